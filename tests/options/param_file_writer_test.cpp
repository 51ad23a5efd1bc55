/*
 * Checks the text that OBX_save_param_file writes and what OBX_load_param_file makes of it. A test
 * changes options in the fixture's context, saves them to a file in the fixture's directory, and
 * then either searches the text for expected lines or loads the file into a second context and
 * compares the fields. The expected lines fix spacing, value names and the order of neighbouring
 * options, so a change in the writer's layout shows up here.
 */
#include <float.h>

#include <string>

#include "core/memory.h"
#include "options_fixture.h"

namespace {

class ParamFileWriterTest : public OptionsTest {
 protected:
  // Writes to the fixed name saved.opt, so a test that calls this can load the same file
  // afterwards. The check inside is non-fatal, so the caller goes on to its own checks after a
  // failed save.
  std::string save() {
    const std::string path = dir.file("saved.opt");
    EXPECT_EQ(OBX_save_param_file(ctx, path.c_str()), 0);
    return readFile(path);
  }
  // Plain substring search. A part that begins and ends with a newline matches a whole line, so a
  // commented-out option cannot pass for a set one.
  static bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(ParamFileWriterTest, DefaultFile) {
  const std::string text = save();
  // Searching backwards from position 0 can match at index 0 alone, which makes this a test of how
  // the file starts.
  EXPECT_EQ(text.rfind("\n# Ombrix 13.1.0 Options file\n\n# Which algorithm to use.\n", 0), 0u);
  EXPECT_TRUE(contains(text, "\nalgorithm     auto\n"));
  EXPECT_TRUE(contains(text, "\noutlev        iter_10\n"));
  EXPECT_TRUE(contains(text, "\nbndrange      1e+20\n"));
  // An unset string option is written as a comment with a dot for its value, so reading the file
  // back leaves it unset.
  EXPECT_TRUE(contains(text, "# Directory for all output files.\n#outdir       .\n"));
  EXPECT_TRUE(contains(text, "#outname      .\n"));
  EXPECT_TRUE(contains(text, "#out_csvname  .\n"));
  EXPECT_FALSE(contains(text, "cplexlibname"));
  EXPECT_FALSE(contains(text, "pre_redundancylevel"));
  EXPECT_FALSE(contains(text, "presolve_dbg"));
  EXPECT_TRUE(contains(text, "\ncg_maxit      -1\n"));
  const std::string end = "\nxtol_iters    0\n\n";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// The label becomes the end of the test name and must be unique in the table. The setup is a plain
// function pointer, so its lambda cannot capture anything.
struct ValueCase {
  const char *label;
  void (*setup)(OBX_context *ctx);
  const char *line;
};
OPTION_CASE_PRINTS_LABEL(ValueCase)

class WrittenValue : public ParamFileWriterTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(WrittenValue, Line) {
  GetParam().setup(ctx);
  EXPECT_TRUE(contains(save(), GetParam().line)) << GetParam().line;
}

// Names are padded to 13 characters and followed by a space, so most values start at character 15.
// Some numbers are also right-aligned in two places: restarts is followed by seven spaces before
// its 5, one more than a value name would get. A name longer than 13 characters gets no padding. A
// number without a name is written as it is, as with hessopt 7, and DBL_MAX needs all 17 digits to
// survive.
INSTANTIATE_TEST_SUITE_P(
    Values, WrittenValue,
    ::testing::Values(
        ValueCase{"NameInRange", [](OBX_context *c) { c->derivcheck = 1; },
                  "\nderivcheck    first\n"},
        ValueCase{"NumberOutsideNamedRange", [](OBX_context *c) { c->derivcheck = 2; },
                  "\nderivcheck    2\n"},
        ValueCase{"HessianNamesEndAtLbfgs", [](OBX_context *c) { c->hessopt = 7; },
                  "\nhessopt       7\n"},
        ValueCase{"NamelessPositionTwoDigits", [](OBX_context *c) { c->presolve_level = 0; },
                  "\npresolve_level  0\n"},
        ValueCase{"CpuplatformNameless", [](OBX_context *c) { c->cpuplatform = 0; },
                  "\ncpuplatform    0\n"},
        ValueCase{"ReaderNames", [](OBX_context *c) { c->cpuplatform = 1; },
                  "\ncpuplatform   compat\n"},
        ValueCase{"NamesStartingAtOne", [](OBX_context *c) { c->mip_heuristic_terminate = 1; },
                  "\nmip_heuristic_terminate feasible\n"},
        ValueCase{"TwoDigitNumber", [](OBX_context *c) { c->restarts = 5; },
                  "\nrestarts       5\n"},
        ValueCase{"DoubleNeedingAllDigits", [](OBX_context *c) { c->xtol = 0.1234567891; },
                  "\nxtol          0.1234567891\n"},
        ValueCase{"LargestDouble", [](OBX_context *c) { c->mip_cutoff = DBL_MAX; },
                  "\nmip_cutoff    1.7976931348623157e+308\n"},
        ValueCase{"OutputDirectory",
                  [](OBX_context *c) { setOwnedString(c, &c->outdir, "/tmp/"); },
                  "# Directory for all output files.\noutdir        /tmp/\n"},
        ValueCase{"BlasLibraryAfterBlasoption",
                  [](OBX_context *c) { setOwnedString(c, &c->blasoptionlib, "my.so"); },
                  "\nblasoption    intel\n\n# Location of the dynamic BLAS/LAPACK "
                  "library.\nblasoptionlib  my.so\n"},
        ValueCase{"TunerFileAfterTuner",
                  [](OBX_context *c) { setOwnedString(c, &c->tuner_optionsfile, "t.opt"); },
                  "\ntuner         off\n\n# Location of the Tuner options file.\n"
                  "tuner_optionsfile t.opt\n"}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return info.param.label; });

// Every written option reads back to its value, except the value-1 names shared with value 0.
TEST_F(ParamFileWriterTest, ReadsBackToTheSameValues) {
  // bar_penaltycons and mip_rounding avoid the value 1, which would be written as none and come
  // back as 0.
  const char *const settings[][2] = {
      {"algorithm", "3"},        {"hessopt", "6"},          {"honorbnds", "2"},
      {"cpuplatform", "4"},      {"linsolver", "8"},        {"mip_method", "3"},
      {"mip_outlevel", "3"},     {"act_qpalg", "2"},        {"bar_penaltycons", "3"},
      {"mip_rounding", "4"},     {"cg_maxit", "12"},        {"maxit", "77"},
      {"feastol", "1.2345678e-7"}, {"mip_cutoff", "123.456"}, {"derivcheck", "3"},
      {"presolve_level", "0"},   {"lmsize", "42"},          {"outlev", "5"},
      {"out_csvname", "a.csv"},  {"outname", "run.log"},    {"xpresslibname", "x.so"},
      {"mip_heuristic_lns", "2"}, {"par_numthreads", "3"},  {"mip_cutting_plane", "1"},
  };
  for (const auto &s : settings)
    ASSERT_EQ(OBX_set_char_param_by_name(ctx, s[0], s[1]), 0) << s[0];
  takeOutput();
  const std::string path = dir.file("saved.opt");
  ASSERT_EQ(OBX_save_param_file(ctx, path.c_str()), 0);

  // With a capture of its own, the loading context must stay silent: a complaint about any written
  // line would appear here.
  OutputCapture freshOut;
  OBX_context *fresh = OBX_new_puts(&OutputCapture::callback, &freshOut);
  ASSERT_EQ(OBX_load_param_file(fresh, path.c_str()), 0);
  EXPECT_EQ(freshOut.text, "");
  // Walking the field table covers an option added later without a change to this test. Doubles
  // are compared exactly, so the writer must print enough digits to restore the same value.
  for (size_t i = 0; i < numOptionFields; i++) {
    const OptionField &f = optionFields[i];
    SCOPED_TRACE(f.id);
    switch (f.type) {
      case kParamInt: EXPECT_EQ(*optionIntField(fresh, &f), *optionIntField(ctx, &f)); break;
      case kParamDouble:
        EXPECT_EQ(*optionDoubleField(fresh, &f), *optionDoubleField(ctx, &f));
        break;
      default: {
        const char *a = *optionStringField(fresh, &f);
        const char *b = *optionStringField(ctx, &f);
        // A null pointer cannot be turned into a std::string, so an unset string is compared
        // through a placeholder.
        EXPECT_EQ(std::string(a ? a : "(unset)"), std::string(b ? b : "(unset)"));
      }
    }
  }
  OBX_free(&fresh);
}

// Value 1 of these options is written with the name of value 0 and reads back as 0.
TEST_F(ParamFileWriterTest, ValueOneSharesTheNameOfZero) {
  ctx->bar_penaltycons = 1;
  ctx->bar_switchrule = 1;
  ctx->mip_heuristic = 1;
  ctx->mip_rounding = 1;
  const std::string text = save();
  EXPECT_TRUE(contains(text, "\nbar_penaltycons none\n"));
  EXPECT_TRUE(contains(text, "\nbar_switchrule never\n"));
  EXPECT_TRUE(contains(text, "\nmip_heuristic none\n"));
  EXPECT_TRUE(contains(text, "\nmip_rounding  none\n"));
  OBX_context *fresh = OBX_new_puts(&OutputCapture::callback, &out);
  ASSERT_EQ(OBX_load_param_file(fresh, dir.file("saved.opt").c_str()), 0);
  EXPECT_EQ(fresh->bar_penaltycons, 0);
  EXPECT_EQ(fresh->bar_switchrule, 0);
  EXPECT_EQ(fresh->mip_heuristic, 0);
  EXPECT_EQ(fresh->mip_rounding, 0);
  OBX_free(&fresh);
}

// Cutting planes at all nodes (2) pass the by-name setter, are written and read back.
TEST_F(ParamFileWriterTest, CuttingPlanesAtAllNodesSurviveSaveAndLoad) {
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "mip_cutting_plane", 2), 0);
  // This call also creates the file that is loaded below, so it has to come first.
  EXPECT_TRUE(contains(save(), "\nmip_cutting_plane all\n"));
  OBX_context *fresh = OBX_new_puts(&OutputCapture::callback, &out);
  EXPECT_EQ(OBX_load_param_file(fresh, dir.file("saved.opt").c_str()), 0);
  EXPECT_EQ(fresh->mip_cutting_plane, 2);
  OBX_free(&fresh);
}

TEST_F(ParamFileWriterTest, UnwritablePath) {
  // The parent directories do not exist and the writer does not create them, so opening the file
  // fails.
  const std::string path = dir.file("missing/dir/x.opt");
  EXPECT_EQ(OBX_save_param_file(ctx, path.c_str()), -505);
  EXPECT_EQ(takeOutput(), "WARNING: Ombrix could not open file '" + path + "' for output.\n");
  EXPECT_EQ(OBX_save_param_file(nullptr, path.c_str()), -516);
}

}  // namespace
