/*
 * Checks how OBX_load_tuner_file turns a file into the table of options and values held by the
 * context. A line names an option and may list values; without values the option's default range
 * is used. Accepted lines become rows, and the number of combinations is the product of the rows'
 * value counts. Other tests cover ignored and failing lines, refused states and lack of memory,
 * and check that loading leaves the options themselves alone. The last test covers copying options
 * to a record and back.
 */
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "options/option_record.h"
#include "options/tuner_file.h"
#include "options_fixture.h"

namespace {

class TunerFileTest : public OptionsTest {
 protected:
  // Uses the same path on each call, so a second load in a test reads the new text from the same
  // file name. The code is returned unchecked, because some tests expect a failure.
  int load(const std::string &text) {
    const std::string path = dir.file("tuner.opt");
    writeFile(path, text);
    return OBX_load_tuner_file(ctx, path.c_str());
  }
  // Needs a table from an earlier load and does not check the index.
  const TunerRow &row(int r) { return ctx->tunerTable->rows[r]; }
  // Reads just the numValues slots in use. Values are kept as doubles for integer options too, in
  // the first element of each slot.
  std::vector<double> values(int r) {
    std::vector<double> v;
    for (int64_t k = 0; k < row(r).numValues; k++) v.push_back(row(r).slots[k][0]);
    return v;
  }
};

TEST_F(TunerFileTest, NameAloneSelectsDefaultRange) {
  ASSERT_EQ(load("bar_murule\n"), 0);
  const TunerTable *t = ctx->tunerTable;
  EXPECT_EQ(t->numOptions, 1);
  EXPECT_EQ(t->numCombinations, 6);
  EXPECT_EQ(t->maxValueCount, 6);
  EXPECT_EQ(t->algorithmRowFlag, 0);
  EXPECT_EQ(t->fileLoaded, 1);
  EXPECT_STREQ(row(0).name, "bar_murule");
  EXPECT_EQ(row(0).kind, 1);
  EXPECT_EQ(row(0).stride, 1);
  EXPECT_EQ(values(0), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(TunerFileTest, CuttingPlaneRangeEndsAtAllNodes) {
  ASSERT_EQ(load("mip_cutting_plane\n"), 0);
  EXPECT_EQ(values(0), (std::vector<double>{0, 1, 2}));
}

TEST_F(TunerFileTest, AlgorithmRowComesLast) {
  // The later algorithm line replaces the earlier one, so the values are 1 and 2 and not 3. Its
  // row is moved behind bar_murule, whose 6 values give it a stride of 6, and 6 times 2 makes 12
  // combinations.
  ASSERT_EQ(load("algorithm 3\nbar_murule\nalgorithm 1 2\n"), 0);
  const TunerTable *t = ctx->tunerTable;
  ASSERT_EQ(t->numOptions, 2);
  EXPECT_STREQ(row(1).name, "algorithm");
  EXPECT_EQ(row(1).stride, 6);
  EXPECT_EQ(values(1), (std::vector<double>{1, 2}));
  EXPECT_EQ(t->numCombinations, 12);
  EXPECT_EQ(t->algorithmRowFlag, 1);
  EXPECT_EQ(t->maxValueCount, 6);
}

TEST_F(TunerFileTest, ListedValuesAndStrides) {
  ASSERT_EQ(load("feastol 1e-6 1e-8\nsoc 0 2 x\n"), 0);
  EXPECT_EQ(row(0).kind, 2);
  EXPECT_EQ(values(0), (std::vector<double>{1e-6, 1e-8}));
  // The stride is the product of the value counts of the rows before: feastol has 2 values, so soc
  // gets 2, and its own 3 values bring the total to 6.
  EXPECT_EQ(row(1).stride, 2);
  EXPECT_EQ(values(1), (std::vector<double>{0, 2, 0}));  // a token that is no number reads 0
  EXPECT_EQ(ctx->tunerTable->numCombinations, 6);
}

TEST_F(TunerFileTest, EleventhTokenGivesTenthValue) {
  // Twelve values are listed and the first ten are kept, so the last slot holds 4 and not the
  // final 6. Repeated values are not merged. This limit applies to listed values; a default range
  // may be longer, as the lmsize test shows.
  ASSERT_EQ(load("bar_murule 1 2 3 4 5 6 1 2 3 4 5 6\n"), 0);
  EXPECT_EQ(row(0).numValues, 10);
  EXPECT_EQ(row(0).slots[9][0], 4);
}

struct IgnoredCase {
  const char *label;
  const char *file;
  const char *output;
};
OPTION_CASE_PRINTS_LABEL(IgnoredCase)

class TunerIgnored : public TunerFileTest, public ::testing::WithParamInterface<IgnoredCase> {};

// An ignored line is no error: the load returns 0 and the table exists, but without rows.
TEST_P(TunerIgnored, LeavesNoRow) {
  ASSERT_EQ(load(GetParam().file), 0);
  EXPECT_EQ(ctx->tunerTable->numOptions, 0);
  EXPECT_EQ(takeOutput(), GetParam().output);
}

// Some of these refusals depend on the context: hessopt is accepted once newApi is set, and lmsize
// once hessopt is 6. A removed name prints the warning of the name lookup first and then the
// tuner's own message.
INSTANTIATE_TEST_SUITE_P(
    Lines, TunerIgnored,
    ::testing::Values(
        IgnoredCase{"NoValues", "feastol\n",
                    "Ombrix Tuner ignoring option 'feastol', which has no tuning value "
                    "settings.\n"},
        IgnoredCase{"NotTunable", "outlev 1 2\n",
                    "Ombrix Tuner ignoring option 'outlev', which is not a valid tuning "
                    "option.\n"},
        IgnoredCase{"HessianOfOlderInterface", "hessopt 1 2\n",
                    "Ombrix Tuner ignoring option 'hessopt', which is not a valid tuning "
                    "option.\n"},
        IgnoredCase{"StringOption", "outdir x\n",
                    "Character type option 'outdir' defined in Tuner options file will be "
                    "ignored.\n"},
        IgnoredCase{"LmsizeWithoutLbfgs", "lmsize 5 10\n",
                    "Ombrix Tuner ignoring option 'lmsize', which is only valid for the LBFGS "
                    "Hessian option.\n"},
        IgnoredCase{"RetiredName", "direct 1\n",
                    "WARNING:  Option 'direct' deprecated, please use 'algorithm'.\n"
                    "Ombrix Tuner ignoring option 'direct', which is not a valid tuning "
                    "option.\n"}),
    [](const ::testing::TestParamInfo<IgnoredCase> &info) { return info.param.label; });

// The names are compared without regard to case, while the message quotes the spelling in the
// file. This is the reverse of algorithm, where the last line counts.
TEST_F(TunerFileTest, RepeatedOptionKeepsFirst) {
  ASSERT_EQ(load("soc 0 1\nSOC 2\n"), 0);
  EXPECT_EQ(ctx->tunerTable->numOptions, 1);
  EXPECT_EQ(values(0), (std::vector<double>{0, 1}));
  EXPECT_EQ(takeOutput(),
            "Tuning option 'SOC' has been set multiple times in the Tuner options file.\n"
            "Only the first setting will be used.\n");
}

// The table layout the tuner reads: 150 rows of 100 value slots, names of 50 characters.
TEST_F(TunerFileTest, LimitsOfTheTable) {
  static_assert(kTunerMaxRows == 150 && kTunerMaxValues == 100 && kTunerNameSize == 50);
  // Has to be set before the load, which would otherwise ignore lmsize. The default range then
  // runs up to 100 and fills all the slots of a row.
  ctx->hessopt = 6;
  ASSERT_EQ(load("lmsize\n"), 0);
  EXPECT_EQ(row(0).numValues, 100);
  EXPECT_EQ(row(0).slots[99][0], 100);
  EXPECT_EQ(ctx->tunerTable->maxValueCount, 100);
}

TEST_F(TunerFileTest, LbfgsAndCurrentInterfaceOptions) {
  ctx->hessopt = 6;
  ctx->newApi = 1;
  ASSERT_EQ(load("lmsize 5 10\nhessopt\n"), 0);
  EXPECT_EQ(ctx->tunerTable->numOptions, 2);
  EXPECT_EQ(values(1), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(TunerFileTest, FailedLinesUseTunerPrefix) {
  EXPECT_EQ(load("bogus 1\nbar_murule 7\nsoc 1\n"), -521);
  EXPECT_EQ(ctx->tunerTable->numOptions, 1);
  EXPECT_EQ(takeOutput(),
            "OBX_load_tuner_file found unknown token 'bogus', line 1\n"
            "ERROR: Ombrix option 'bogus', was not set correctly.\n"
            "       This option will be ignored if the optimization continues.\n"
            "OBX_load_tuner_file finds value 7 for 'bar_murule' out of range (maximum is 6), "
            "line 2\n"
            "ERROR: Ombrix option 'bar_murule', was not set correctly.\n"
            "       This option will be ignored if the optimization continues.\n");
}

// The file lists options whose ordinary setting could have effects beyond their own field, such as
// outmode and blasoption. The values set first differ from those in the file, so an option that
// was really applied would change the snapshot.
TEST_F(TunerFileTest, OptionsAndEffectsUntouched) {
  ctx->act_qpalg = 2;
  ctx->infeastol_iters = 7;
  ctx->blasLoaded = 1;
  const std::vector<std::string> before = optionBytes(ctx);
  const std::string text =
      "act_qpalg 1 2\nmip_intvar_strategy 1\nmip_relaxable 0\ninfeastol_iters 3\n"
      "simplex_maxit 4\noutmode 1\noutlev 0 5\nblasoption 2\nfeastol 1e-3 1e-4\n"
      "outdir /nonexistent\nblasoptionlib x.so\nmaxcgit 3\n";
  ASSERT_EQ(load(text), 0);
  setOwnedString(ctx, &ctx->tuner_optionsfile, nullptr);  // the only option the load may set
  EXPECT_EQ(optionBytes(ctx), before);
  EXPECT_EQ(ctx->logFile, nullptr);
  EXPECT_EQ(ctx->blasLoaded, 1);
}

TEST_F(TunerFileTest, RecordsPathWhenUnset) {
  ASSERT_EQ(load("soc\n"), 0);
  EXPECT_STREQ(ctx->tuner_optionsfile, dir.file("tuner.opt").c_str());
  // A path that is already recorded is not replaced, even though another file has just been
  // loaded.
  setOwnedString(ctx, &ctx->tuner_optionsfile, "kept");
  ASSERT_EQ(load("soc\n"), 0);
  EXPECT_STREQ(ctx->tuner_optionsfile, "kept");
}

TEST_F(TunerFileTest, ReloadClearsTable) {
  // Leaves three rows and the algorithm flag behind, so anything the second load fails to clear
  // would show in the counts.
  ASSERT_EQ(load("soc\nbar_murule\nalgorithm\n"), 0);
  ASSERT_EQ(load("scale\n"), 0);
  EXPECT_EQ(ctx->tunerTable->numOptions, 1);
  EXPECT_EQ(ctx->tunerTable->numCombinations, 2);
  EXPECT_EQ(ctx->tunerTable->algorithmRowFlag, 0);
}

// Twenty options with 10 values each would make 10^20 combinations, more than the roughly 9.2 *
// 10^18 that fit in int64_t, so the count stops at the maximum instead of wrapping. The row count
// confirms that none of the names was ignored.
TEST_F(TunerFileTest, CombinationCountSaturates) {
  std::string text;
  const char *names[] = {"numthreads", "cg_maxit",  "cg_pmem",   "restarts",  "xtol",
                         "opttol",     "feastol",   "delta",     "objrange",  "bndrange",
                         "mip_cutoff", "cg_stoptol", "bar_initmu", "restarts_maxit",
                         "presolve_tol", "presolve_passes", "mip_maxnodes", "mip_maxsolves",
                         "mip_numthreads", "linesearch_maxtrials"};
  for (const char *name : names) text += std::string(name) + " 1 2 3 4 5 6 7 8 9 10\n";
  ASSERT_EQ(load(text), 0);
  EXPECT_EQ(ctx->tunerTable->numOptions, 20);
  EXPECT_EQ(ctx->tunerTable->numCombinations, INT64_MAX);
}

TEST_F(TunerFileTest, RefusedStates) {
  EXPECT_EQ(OBX_load_tuner_file(nullptr, "x"), -516);
  const std::string path = dir.file("absent.opt");
  EXPECT_EQ(OBX_load_tuner_file(ctx, path.c_str()), -505);
  EXPECT_EQ(takeOutput(), "WARNING: Ombrix could not open file '" + path + "' for input.\n");
  ctx->solving = 1;
  // The path still names an absent file, so -515 in place of -505 shows that the state is tested
  // before the file is opened.
  EXPECT_EQ(OBX_load_tuner_file(ctx, path.c_str()), -515);
  EXPECT_EQ(takeOutput(), "WARNING: Cannot call OBX_load_tuner_file while solving.\n");
  ctx->solving = 0;
  ctx->inputError = 1;
  EXPECT_EQ(OBX_load_tuner_file(ctx, path.c_str()), -515);
  EXPECT_EQ(ctx->tunerTable, nullptr);
}

TEST_F(TunerFileTest, OutOfMemoryForTheTable) {
  const std::string path = dir.file("tuner.opt");
  writeFile(path, "soc\n");
  {
    // Limited to this block, so that the second load below can allocate its table.
    AllocationFailure failure(0);
    EXPECT_EQ(OBX_load_tuner_file(ctx, path.c_str()), -503);
  }
  EXPECT_EQ(ctx->tunerTable, nullptr);
  EXPECT_EQ(OBX_load_tuner_file(ctx, path.c_str()), 0);  // the mutex was released
}

TEST_F(OptionsTest, RecordRestoresEveryMemberAndOmitsFive) {
  OptionRecord record;
  ctx->maxit = 17;
  setOwnedString(ctx, &ctx->outname, "name");
  copyOptionsToRecord(ctx, &record);
  EXPECT_EQ(record.maxit, 17);
  EXPECT_EQ(record.outname, ctx->outname);  // shared, not copied
  char *outname = ctx->outname;
  // The record now holds the only pointer to the string besides the local copy. Clearing the field
  // without freeing it lets the copy back hand the same string to the context again.
  ctx->outname = nullptr;
  ctx->maxit = 3;
  ctx->feastol = 0.25;
  ctx->act_qpalg = 2;
  ctx->simplex_maxit = 9;
  copyRecordToOptions(ctx, &record);
  EXPECT_EQ(ctx->maxit, 17);
  EXPECT_EQ(ctx->feastol, 1e-6);
  EXPECT_EQ(ctx->outname, outname);
  // act_qpalg and simplex_maxit are not part of the record, so they keep the values set after it
  // was taken.
  EXPECT_EQ(ctx->act_qpalg, 2);
  EXPECT_EQ(ctx->simplex_maxit, 9);
  EXPECT_EQ(optionRecordMember(&record, fieldNamed("act_qpalg")), nullptr);
  EXPECT_EQ(optionRecordMember(&record, fieldNamed("maxit")), &record.maxit);
}

}  // namespace
