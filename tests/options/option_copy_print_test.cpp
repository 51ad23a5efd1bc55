/*
 * Checks how option values travel from one solver context to another and how values that differ
 * from their defaults are listed. The copy tests set fields straight on the source, run a copy
 * function and read the destination, whose own messages go to a separate capture. The print tests
 * set fields on the fixture's context, run the printers and compare the whole captured text, so
 * spacing, labels and line order count as much as values. Both halves rest on one idea: a value
 * equal to its default normally counts as not set, and the tests single out the exceptions.
 */
#include <float.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/lifecycle.h"
#include "core/memory.h"
#include "options/option_copy.h"
#include "options/option_print.h"
#include "options/option_record.h"
#include "options_fixture.h"

namespace {

// Adds a second context as the destination. Its messages land in dstOut, so a test can tell a
// warning raised on the destination from one raised on ctx.
class OptionCopyTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    dst = newInternalContext(&OutputCapture::callback, &dstOut, kOwnerMultiAlg);
  }
  void TearDown() override {
    // The destination goes first, while dstOut, whose address it was given as callback data, is
    // still alive.
    OBX_free(&dst);
    OptionsTest::TearDown();
  }
  OutputCapture dstOut;
  OBX_context *dst = nullptr;
};

TEST_F(OptionCopyTest, DefaultsCopyNothing) {
  // Taken before the two copies, so one comparison covers whatever optionBytes reports instead of
  // a hand-kept list of fields.
  const std::vector<std::string> before = optionBytes(dst);
  copyUserOptions(ctx, dst);
  copyThreadOptions(ctx, dst);
  EXPECT_EQ(optionBytes(dst), before);
  EXPECT_EQ(dstOut.text, "");
}

TEST_F(OptionCopyTest, HessianInEffectReplacesOption) {
  // The source's own hessopt stays at its default. The destination must receive the value in
  // effect, here 2, as its plain option.
  ctx->hessoptUsed = 2;
  copyUserOptions(ctx, dst);
  EXPECT_EQ(dst->hessopt, 2);
}

TEST_F(OptionCopyTest, MixedIntegerSourceAlwaysCopiesFeastolAbs) {
  OBX_context *node = newInternalContext(nullptr, nullptr, kOwnerMipNode);
  // A node context starts from 1e-6 while ctx holds 1e-3. With isMip set, the source's 1e-3 must
  // be copied although it is the source's default; otherwise the node would keep 1e-6.
  EXPECT_EQ(node->feastol_abs, 1e-6);
  ctx->isMip = 1;
  copyUserOptions(ctx, node);
  EXPECT_EQ(node->feastol_abs, 1e-3);
  OBX_free(&node);
}

TEST_F(OptionCopyTest, MultistartOptionsFollowTheSwitch) {
  ctx->ms_maxsolves = 5;
  // A marker value: while ms_enable is off in the source, the 5 set there must not replace this 7.
  dst->ms_maxsolves = 7;
  copyUserOptions(ctx, dst);
  EXPECT_EQ(dst->ms_maxsolves, 7);
  ctx->ms_enable = 1;
  ctx->ms_maxsolves = 0;
  ctx->ms_seed = 4;
  copyUserOptions(ctx, dst);
  EXPECT_EQ(dst->ms_enable, 1);
  EXPECT_EQ(dst->ms_maxsolves, 0);  // copied even at its default
  EXPECT_EQ(dst->ms_seed, 4);
}

TEST_F(OptionCopyTest, OnlyTheLibraryOfTheEngineInUse) {
  setOwnedString(ctx, &ctx->cplexlibname, "cplex.so");
  setOwnedString(ctx, &ctx->xpresslibname, "xprs.so");
  // Engine 3 goes with xpresslibname, so cplexlibname stays null in the destination although the
  // source has both names set.
  ctx->act_lpsolver = 3;
  copyUserOptions(ctx, dst);
  EXPECT_EQ(dst->cplexlibname, nullptr);
  EXPECT_STREQ(dst->xpresslibname, "xprs.so");
  EXPECT_EQ(dst->act_lpsolver, 3);
}

TEST_F(OptionCopyTest, CutoffAtLargestDoubleIsDefault) {
  // The source still has its default cutoff, so this 5 has to survive the first copy. An ordinary
  // number such as 1e10 then counts as set and is copied.
  dst->mip_cutoff = 5;
  copyUserOptions(ctx, dst);
  EXPECT_EQ(dst->mip_cutoff, 5);
  ctx->mip_cutoff = 1e10;
  ctx->mip_opt_gap_rel = 0.5;
  copyMipOptions(ctx, dst);
  EXPECT_EQ(dst->mip_cutoff, 1e10);
  EXPECT_EQ(dst->mip_opt_gap_rel, 0.5);
}

TEST_F(OptionCopyTest, ThreadsAndHiddenOptions) {
  ctx->numthreads = 3;
  ctx->mip_numthreads = 2;
  ctx->concurrent_evals = 0;
  ctx->mip_heuristic = 2;
  ctx->ma_outsub = 1;
  ctx->simplex_maxit = 9;
  ctx->linsolver_inexacttol = 0.5;
  ctx->act_qpalg = 2;
  copyUserOptions(ctx, dst);
  // The expected -1, 0, -1 and 0 are the destination's untouched defaults: thread counts are left
  // to copyThreadOptions, and mip_heuristic and ma_outsub are not carried over here. The three
  // values after them do arrive.
  EXPECT_EQ(dst->numthreads, -1);
  EXPECT_EQ(dst->mip_numthreads, 0);
  EXPECT_EQ(dst->mip_heuristic, -1);
  EXPECT_EQ(dst->ma_outsub, 0);
  EXPECT_EQ(dst->simplex_maxit, 9);
  EXPECT_EQ(dst->linsolver_inexacttol, 0.5);
  EXPECT_EQ(dst->act_qpalg, 2);
  copyThreadOptions(ctx, dst);
  EXPECT_EQ(dst->numthreads, 3);
  EXPECT_EQ(dst->mip_numthreads, 2);
  EXPECT_EQ(dst->concurrent_evals, 0);
}

TEST_F(OptionCopyTest, RefusedOptionsAreSkipped) {
  OBX_context *older = newInternalContext(&OutputCapture::callback, &dstOut, kOwnerMipNode);
  // Marks the destination as already defined, so it refuses a new gradopt and warns on its own
  // output. The copy has to go on after the refusal, which maxit shows.
  older->initialized = 1;
  ctx->gradopt = 2;
  ctx->maxit = 4;
  copyUserOptions(ctx, older);
  EXPECT_EQ(older->gradopt, 1);
  EXPECT_EQ(older->maxit, 4);
  EXPECT_EQ(dstOut.text, "WARNING:  Cannot change 'gradopt' after calling OBX_init_problem.\n");
  OBX_free(&older);
}

// The destination opens its log file where the copied output options say.
TEST(OptionCopyLogTest, OutputOptionsComeLast) {
  TempDir dir;
  OBX_context *src = OBX_new();
  OBX_context *dst = newInternalContext(nullptr, nullptr, kOwnerMultistart);
  setOwnedString(src, &src->outdir, (dir.path() + "/").c_str());
  setOwnedString(src, &src->outname, "sub.log");
  // Asks for a log file. The mode has to take effect after directory and name, or the file would
  // open somewhere else.
  src->outmode = 1;
  copyUserOptions(src, dst);
  EXPECT_NE(dst->logFile, nullptr);
  OBX_free(&dst);
  OBX_free(&src);
  EXPECT_EQ(access(dir.file("sub.log").c_str(), F_OK), 0);
}

using OptionPrintTest = OptionsTest;

TEST_F(OptionPrintTest, DefaultsPrintNothing) {
  printNonDefaultOptions(ctx);
  printNonDefaultMipOptions(ctx);
  EXPECT_EQ(takeOutput(), "");
}

// One printing case. The setup is a plain function pointer, so the lambdas in the table can't
// capture anything.
struct PrintCase {
  const char *label;
  void (*setup)(OBX_context *ctx);
  const char *output;
};
OPTION_CASE_PRINTS_LABEL(PrintCase)

class PrintNonDefault : public OptionsTest, public ::testing::WithParamInterface<PrintCase> {};

// Runs both printers in every case, general options first, so a line printed by the wrong one, or
// by both, changes the text.
TEST_P(PrintNonDefault, Lines) {
  GetParam().setup(ctx);
  printNonDefaultOptions(ctx);
  printNonDefaultMipOptions(ctx);
  EXPECT_EQ(takeOutput(), GetParam().output);
}

// Labels are padded so that the value starts after 25 characters: "honorbnds:" has 10 and is
// followed by 15 blanks.
INSTANTIATE_TEST_SUITE_P(
    Options, PrintNonDefault,
    ::testing::Values(
        PrintCase{"TwoDigitField", [](OBX_context *c) { c->honorbnds = 1; },
                  "honorbnds:               1\n"},
        PrintCase{"MultistartListsMaxsolves", [](OBX_context *c) { c->ms_enable = 1; },
                  "ms_enable:               1\nms_maxsolves:            0\n"},
        PrintCase{"MultistartOff", [](OBX_context *c) { c->ms_seed = 3; }, ""},
        PrintCase{"LibraryOfOtherEngine",
                  [](OBX_context *c) { setOwnedString(c, &c->cplexlibname, "cplex.so"); }, ""},
        PrintCase{"LibraryOfEngineInUse",
                  [](OBX_context *c) {
                    // Engine 2 is what brings the cplexlibname line out; the case above sets the
                    // same name without it and prints nothing.
                    c->act_lpsolver = 2;
                    setOwnedString(c, &c->cplexlibname, "cplex.so");
                  },
                  "act_lpsolver:            2\ncplexlibname:            cplex.so\n"},
        PrintCase{"NoColonLabels",
                  [](OBX_context *c) {
                    c->act_lpfeastol = 1e-3;
                    c->mip_cutoff = 5;
                    c->mip_mir = 2;
                  },
                  "act_lpfeastol            0.001\nmip_cutoff               5\n"
                  "mip_mir:                 2\n"},
        PrintCase{"ShiftTolLabel", [](OBX_context *c) { c->bar_initshifttol = 0.5; },
                  "bar_initshiftol:         0.5\n"},
        PrintCase{"BarrierMuWhenPositive",
                  [](OBX_context *c) {
                    c->bar_initmu = 0.5;
                    c->bar_slackboundpush = 0.25;
                  },
                  "bar_initmu:              0.5\nbar_slackboundpush       0.25\n"},
        PrintCase{"BarrierMuNegative", [](OBX_context *c) { c->bar_initmu = -2; }, ""},
        PrintCase{"FeastolAbsOfMixedInteger",
                  [](OBX_context *c) {
                    c->isMip = 1;
                    // Equal to the default of an ordinary context, yet printed, because with isMip
                    // set the value is compared with 1e-6. The next case shows 1e-6 staying
                    // silent.
                    c->feastol_abs = 1e-3;
                  },
                  "feastol_abs:             0.001\n"},
        PrintCase{"FeastolAbsOfMixedIntegerDefault",
                  [](OBX_context *c) {
                    c->isMip = 1;
                    c->feastol_abs = 1e-6;
                  },
                  ""},
        PrintCase{"DefaultWithinLastBits",
                  [](OBX_context *c) { c->feastol = 1e-6 * (1 + 0x1p-53); }, ""},
        PrintCase{"FiniteDifferenceOptionsNeedFiniteDifferences",
                  [](OBX_context *c) { c->findiff_numthreads = 2; }, ""},
        PrintCase{"FiniteDifferenceOptions",
                  [](OBX_context *c) {
                    // The thread count for finite differences is listed because gradopt is 2; the
                    // case before sets the count alone and gets no line.
                    c->gradopt = 2;
                    c->findiff_numthreads = 2;
                  },
                  "findiff_numthreads:      2\ngradopt:                 2\n"},
        PrintCase{"TunerOptions",
                  [](OBX_context *c) {
                    c->tuner = 1;
                    c->tuner_terminate = 2;
                    // Set last but printed first: the order of lines belongs to the printer, not
                    // to the order of assignment.
                    setOwnedString(c, &c->outname, "x.log");
                  },
                  "outname:                 x.log\ntuner:                   1\n"
                  "tuner_terminate:         2\n"}),
    [](const ::testing::TestParamInfo<PrintCase> &info) { return info.param.label; });

TEST_F(OptionPrintTest, RecordUsesItsOwnLabels) {
  ctx->bar_initshifttol = 0.5;
  ctx->mip_numthreads = 3;
  ctx->mip_cutfactor = 0.5;
  ctx->act_lpfeastol = 1e-3;
  ctx->act_qpalg = 2;
  ctx->maxtime_cpu = 5;
  ctx->honorbnds = 2;
  ctx->mip_mir = 1;
  // The record's printer has labels and columns of its own: most values here start after 22
  // characters, but mip_cutfactor and mip_mir after 25, and mip_cutfactor has five fixed decimals.
  // act_qpalg and maxtime_cpu are set above and yield no line.
  OptionRecord record;
  copyOptionsToRecord(ctx, &record);
  writeOptionDefaults(ctx);  // the record alone decides
  printOptionRecord(ctx, &record);
  EXPECT_EQ(takeOutput(),
            "act_lpfeastol:        0.001\n"
            "bar_initshifttol:     0.5\n"
            "honorbnds:            2\n"
            "mip_cutfactor:           0.50000\n"
            "mip_mir:                 1\n"
            "mip_numthreads:       3\n");
}

}  // namespace
