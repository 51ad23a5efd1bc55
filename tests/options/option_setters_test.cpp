/*
 * Drives the public calls that set and read options, by numeric id and by name, and pins down
 * return code, stored value and message for each situation. Calls by id are checked for clamping,
 * wrong types, removed ids and contexts that refuse changes; calls by name add aliases, conversion
 * of numbers and the parser's own messages. The tests put the context into a state by writing its
 * flags directly, make the call, then read the field and take the captured output. Taking the
 * output empties it, so each comparison covers just the calls since the previous one.
 */
#include <string.h>
#include <unistd.h>

#include <string>

#include "options_fixture.h"

namespace {

using OptionSetterTest = OptionsTest;

// An output level outside 0 to 6 or a mode outside 0 to 2 is stored as the nearest limit and the
// call still returns 0, so callers get no sign of the change.
TEST_F(OptionSetterTest, OutputLevelIsClamped) {
  EXPECT_EQ(OBX_set_int_param(ctx, 1015, 100), 0);
  EXPECT_EQ(ctx->outlev, 6);
  EXPECT_EQ(OBX_set_int_param(ctx, 1015, -3), 0);
  EXPECT_EQ(ctx->outlev, 0);
  EXPECT_EQ(OBX_set_int_param(ctx, 1016, 9), 0);
  EXPECT_EQ(ctx->outmode, 2);
  EXPECT_EQ(OBX_set_int_param(ctx, 1016, -1), 0);
  EXPECT_EQ(ctx->outmode, 0);
}

TEST_F(OptionSetterTest, RemovedIdWarnsAndReleasesTheLock) {
  EXPECT_EQ(OBX_set_int_param(ctx, 1018, 1), -521);
  EXPECT_EQ(takeOutput(), "WARNING:  Option 'shiftinit' deprecated, please use 'honorbnds'.\n");
  // A second setter on the same context must go through, which it could not do if the refused call
  // had left by a path that keeps the lock.
  EXPECT_EQ(OBX_set_int_param(ctx, 1014, 7), 0);
  EXPECT_EQ(ctx->maxit, 7);
  int value = 5;
  EXPECT_EQ(OBX_get_int_param(ctx, 1018, &value), -521);
  // For a removed id the getter overwrites the caller's variable with -1. An unknown id leaves it
  // alone, as the next test shows.
  EXPECT_EQ(value, -1);
  EXPECT_EQ(takeOutput(), "WARNING:  Option 'shiftinit' deprecated, please use 'honorbnds'.\n");
}

// An id belongs to one type: 1022 is accepted by the double setter in other tests but is unknown
// to the integer one. The message names the call that was made.
TEST_F(OptionSetterTest, WrongTypeIsUnknown) {
  EXPECT_EQ(OBX_set_double_param(ctx, 1031, 1.0), -521);
  EXPECT_EQ(takeOutput(), "OBX_set_double_param() Unknown parameter 1031\n");
  EXPECT_EQ(OBX_set_int_param(ctx, 1022, 1), -521);
  EXPECT_EQ(takeOutput(), "OBX_set_int_param() Unknown parameter 1022\n");
  int value = 9;
  EXPECT_EQ(OBX_get_int_param(ctx, 999, &value), -521);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(takeOutput(), "OBX_get_int_param() Unknown parameter 999\n");
  double x = 2;
  EXPECT_EQ(OBX_get_double_param(ctx, 1014, &x), -521);
  EXPECT_EQ(takeOutput(), "OBX_get_double_param() Unknown parameter 1014\n");
}

TEST_F(OptionSetterTest, HiddenAndSecondIds) {
  // The setter accepts id 999 although the integer getter reports the same id as unknown, so the
  // test reads the field itself.
  EXPECT_EQ(OBX_set_int_param(ctx, 999, 4), 0);
  EXPECT_EQ(ctx->option999, 4);
  EXPECT_EQ(OBX_set_double_param(ctx, 1084, 0.5), 0);
  EXPECT_EQ(ctx->linsolver_inexacttol, 0.5);
  int value = 0;
  // 1133 and 3001 reach the same option, as do 3005 and 1137. Writing through one id and reading
  // through the other proves it, in both directions.
  EXPECT_EQ(OBX_set_int_param(ctx, 1133, 4), 0);
  ASSERT_EQ(OBX_get_int_param(ctx, 3001, &value), 0);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(OBX_set_int_param(ctx, 3005, 2), 0);
  ASSERT_EQ(OBX_get_int_param(ctx, 1137, &value), 0);
  EXPECT_EQ(value, 2);
  double x = 0;
  ASSERT_EQ(OBX_get_double_param(ctx, 1084, &x), 0);
  EXPECT_EQ(x, 0.5);
}

// Deprecated differs from removed: the value is stored and 0 returned, with a warning on top.
TEST_F(OptionSetterTest, DeprecatedHeuristicStillStored) {
  EXPECT_EQ(OBX_set_int_param(ctx, 2022, 3), 0);
  EXPECT_EQ(ctx->mip_heuristic, 3);
  EXPECT_EQ(takeOutput(),
            "WARNING:  Option 'mip_heuristic' deprecated, please use 'mip_heuristic_strategy'.\n");
}

TEST_F(OptionSetterTest, DerivativeOptionsFixedAfterOlderDefinition) {
  // Imitates a context whose problem was defined through the older interface. The setters then
  // return 0 yet leave the field as it was, so the warning is the caller's only sign.
  ctx->initialized = 1;
  EXPECT_EQ(OBX_set_int_param(ctx, 1008, 2), 0);
  EXPECT_EQ(ctx->hessopt, 0);
  EXPECT_EQ(OBX_set_int_param(ctx, 1007, 2), 0);
  EXPECT_EQ(ctx->gradopt, 1);
  EXPECT_EQ(takeOutput(),
            "WARNING:  Cannot change 'hessopt' after calling OBX_init_problem.\n"
            "WARNING:  Cannot change 'gradopt' after calling OBX_init_problem.\n");
  ctx->isMultistartSub = 1;
  EXPECT_EQ(OBX_set_int_param(ctx, 1008, 2), 0);
  EXPECT_EQ(ctx->hessopt, 2);
  // Cleared again so that the next call succeeds because of newApi alone.
  ctx->isMultistartSub = 0;
  ctx->newApi = 1;
  EXPECT_EQ(OBX_set_int_param(ctx, 1007, 3), 0);
  EXPECT_EQ(ctx->gradopt, 3);
}

TEST_F(OptionSetterTest, RefusedWhileSolvingExceptMetaSolverRuns) {
  ctx->solving = 1;
  EXPECT_EQ(OBX_set_int_param(ctx, 1014, 3), -515);
  EXPECT_EQ(OBX_set_double_param(ctx, 1022, 0.1), -515);
  EXPECT_EQ(takeOutput(),
            "WARNING: Cannot call OBX_set_int_param while solving.\n"
            "WARNING: Cannot call OBX_set_double_param while solving.\n");
  // The text setter refuses with the same code but prints nothing, unlike the two numeric setters
  // above.
  EXPECT_EQ(OBX_set_char_param(ctx, 1105, "x"), -515);
  EXPECT_EQ(takeOutput(), "");
  int value = 0;
  EXPECT_EQ(OBX_get_int_param(ctx, 1014, &value), 0);  // getters look at no state
  // A run started by the tuner may still change its options although solving remains set.
  ctx->isTunerSub = 1;
  EXPECT_EQ(OBX_set_int_param(ctx, 1014, 3), 0);
  EXPECT_EQ(ctx->maxit, 3);
}

TEST_F(OptionSetterTest, InputErrorRefusesSettersById) {
  // This state is refused with the same -515 as a running solve, but without a message.
  ctx->inputError = 1;
  EXPECT_EQ(OBX_set_int_param(ctx, 1014, 3), -515);
  EXPECT_EQ(OBX_set_double_param(ctx, 1022, 0.1), -515);
  EXPECT_EQ(OBX_set_char_param(ctx, 1105, "x"), 0);  // the text setter does not look
  EXPECT_EQ(takeOutput(), "");
}

TEST_F(OptionSetterTest, TextSetter) {
  // Null and empty text both give -1, an id that takes no text gives -2, and a null context gives
  // -516.
  EXPECT_EQ(OBX_set_char_param(ctx, 1105, nullptr), -1);
  EXPECT_EQ(OBX_set_char_param(ctx, 1105, ""), -1);
  EXPECT_EQ(OBX_set_char_param(ctx, 1046, "x"), -2);
  EXPECT_EQ(OBX_set_char_param(nullptr, 1105, "x"), -516);
  EXPECT_EQ(OBX_set_char_param(ctx, 1105, "first"), 0);
  EXPECT_EQ(OBX_set_char_param(ctx, 1105, "second"), 0);
  EXPECT_STREQ(ctx->outname, "second");
  // Pretends that a library is loaded. Naming another one must clear the mark, or the loaded state
  // would no longer match the option.
  ctx->blasLoaded = 1;
  EXPECT_EQ(OBX_set_char_param(ctx, 1045, "lib.so"), 0);
  EXPECT_EQ(ctx->blasLoaded, 0);
  const std::string missing = dir.file("missing");
  // A directory that does not exist is no error for the caller: the call returns 0 and the warning
  // says where output goes instead.
  EXPECT_EQ(OBX_set_char_param(ctx, 1047, missing.c_str()), 0);
  EXPECT_EQ(takeOutput(), "WARNING: Could not find outdir '" + missing +
                              "'.\n         Unix error = ENOENT (no such entry).\n"
                              "         Output files will be in the current directory.\n");
}

TEST_F(OptionSetterTest, TunerFileThroughTextSetter) {
  const std::string path = dir.file("tuner.opt");
  writeFile(path, "soc\n");
  EXPECT_EQ(OBX_set_char_param(ctx, 1071, path.c_str()), 0);
  // Setting the file name also reads the file, so the table exists right after the call and an
  // absent file is reported at once with -505.
  ASSERT_NE(ctx->tunerTable, nullptr);
  EXPECT_STREQ(ctx->tuner_optionsfile, path.c_str());
  EXPECT_EQ(OBX_set_char_param(ctx, 1071, dir.file("absent").c_str()), -505);
}

TEST(OptionSetterLogTest, OutputLevelFromZeroOpensLogFile) {
  TempDir dir;
  OBX_context *ctx = OBX_new();
  ASSERT_EQ(OBX_set_char_param(ctx, 1047, dir.path().c_str()), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, 1015, 0), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, 1016, 1), 0);
  // Mode 1 asks for a log file, but level 0 holds it back; raising the level to 3 is what opens
  // it. The directory was set first, so the file lands there under its default name.
  EXPECT_EQ(ctx->logFile, nullptr);
  ASSERT_EQ(OBX_set_int_param(ctx, 1015, 3), 0);
  EXPECT_NE(ctx->logFile, nullptr);
  OBX_free(&ctx);
  EXPECT_EQ(access(dir.file("ombrix.log").c_str(), F_OK), 0);
}

TEST_F(OptionSetterTest, ResetKeepsQpAlgorithm) {
  // Id 1092 sets act_qpalg, which survives the reset, while maxit goes from 3 back to 0.
  ASSERT_EQ(OBX_set_int_param(ctx, 1092, 3), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, 1014, 3), 0);
  ASSERT_EQ(OBX_reset_params_to_defaults(ctx), 0);
  EXPECT_EQ(ctx->act_qpalg, 3);
  EXPECT_EQ(ctx->maxit, 0);
}

TEST(ReleaseTextTest, BoundedCopyWithTerminator) {
  char buffer[20];
  memset(buffer, 'x', sizeof buffer);
  // The text has 13 characters, so with a limit of 14 the copy fills up with zeros to index 13 and
  // puts the terminator at index 14. It writes 15 bytes in all, one more than the limit, and a
  // caller's buffer needs that extra byte.
  OBX_get_release(14, buffer);
  EXPECT_EQ(std::string(buffer, 15), std::string("Ombrix 13.1.0\0\0", 15));
  EXPECT_EQ(buffer[15], 'x');
  memset(buffer, 'x', sizeof buffer);
  OBX_get_release(3, buffer);
  EXPECT_EQ(std::string(buffer, 5), std::string("Omb\0x", 5));
  memset(buffer, 'x', sizeof buffer);
  // Even a limit of 0 writes one byte, the terminator.
  OBX_get_release(0, buffer);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0x", 2));
}

// The by-name calls: codes differ by call, messages come from the options-file parser.
struct ByNameCase {
  const char *label;
  int (*call)(OBX_context *ctx);
  int code;
  const char *option;  // checked value, or NULL
  // What the option holds after the call. For a refused call this is the old value, which proves
  // that nothing was stored.
  double value;
  const char *output;
};
OPTION_CASE_PRINTS_LABEL(ByNameCase)

class OptionByName : public OptionsTest, public ::testing::WithParamInterface<ByNameCase> {};

TEST_P(OptionByName, Sets) {
  const ByNameCase &c = GetParam();
  EXPECT_EQ(c.call(ctx), c.code);
  // Cases whose name leads to no readable option leave this null and check code and output alone.
  if (c.option) {
    EXPECT_EQ(optionValue(ctx, c.option), c.value);
  }
  EXPECT_EQ(takeOutput(), c.output);
}

// Numbers given for integer options are cut toward zero, 12.9 to 12 and -1.7 to -1, and held to
// the int range, so 1e12 becomes 2147483647. An alias may have a narrower range than its option
// and keeps it: 2 is refused for "feasible". Codes for an unusable name depend on the call and the
// name: -521, -516 or 1, and a removed name given to the integer call even returns 0.
INSTANTIATE_TEST_SUITE_P(
    Calls, OptionByName,
    ::testing::Values(
        ByNameCase{"ParamAliasTruncates",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "maxcgit", 12.9); }, 0,
                   "cg_maxit", 12, ""},
        ByNameCase{"ParamNegativeTruncatesTowardZero",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "restarts", -1.7); }, 0,
                   "restarts", -1, ""},
        ByNameCase{"ParamHugeValueSaturates",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "maxit", 1e12); }, 0,
                   "maxit", 2147483647, ""},
        ByNameCase{"ParamStringOption",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "outdir", 1); }, -521,
                   nullptr, 0, ""},
        ByNameCase{"ParamUnknown",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "bogus", 1); }, -521,
                   nullptr, 0, ""},
        ByNameCase{"ParamRemoved",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "shiftinit", 1); },
                   -516, nullptr, 0,
                   "WARNING:  Option 'shiftinit' deprecated, please use 'honorbnds'.\n"},
        ByNameCase{"ParamNewerOption",
                   [](OBX_context *c) {
                     return OBX_set_param_by_name(c, "pre_redundancylevel", 2);
                   },
                   0, "pre_redundancylevel", 2, ""},
        ByNameCase{"ParamThreadSecondName",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "par_numthreads", 3); },
                   0, "numthreads", 3,
                   "WARNING:  Option 'par_numthreads' deprecated, please use 'numthreads'.\n"},
        ByNameCase{"ParamDeprecatedHeuristic",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "mip_heuristic", 2); },
                   0, "mip_heuristic", 2,
                   "WARNING:  Option 'mip_heuristic' deprecated, please use "
                   "'mip_heuristic_strategy'.\n"},
        ByNameCase{"ParamDeprecatedGap",
                   [](OBX_context *c) {
                     // The old name writes into the option that replaces it, so the value is read
                     // back as mip_opt_gap_abs.
                     return OBX_set_param_by_name(c, "mip_integral_gap_abs", 0.5);
                   },
                   0, "mip_opt_gap_abs", 0.5,
                   "WARNING:  Option 'mip_integral_gap_abs' deprecated, please use "
                   "'mip_opt_gap_abs'.\n"},
        ByNameCase{"ParamAliasKeepsOwnMaximum",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "feasible", 2); }, 1,
                   "bar_feasible", 0,
                   "OBX_set_param finds value 2 for 'feasible' out of range (maximum is 1)\n"},
        ByNameCase{"ParamDouble",
                   [](OBX_context *c) { return OBX_set_param_by_name(c, "pivot", 0.25); }, 0,
                   "linsolver_pivottol", 0.25, ""},
        ByNameCase{"DoubleTableSpellingUnknown",
                   [](OBX_context *c) {
                     // This spelling is unknown to the double setter, so maxtime_cpu stays at 1e8;
                     // the next case succeeds with the underscore.
                     return OBX_set_double_param_by_name(c, "maxtimecpu", 5);
                   },
                   -516, "maxtime_cpu", 1e8, ""},
        ByNameCase{"DoublePublicSpelling",
                   [](OBX_context *c) {
                     return OBX_set_double_param_by_name(c, "maxtime_cpu", 5);
                   },
                   0, "maxtime_cpu", 5, ""},
        ByNameCase{"IntRemovedNameCountsAsSet",
                   [](OBX_context *c) { return OBX_set_int_param_by_name(c, "direct", 1); }, 0,
                   "algorithm", 0,
                   "WARNING:  Option 'direct' deprecated, please use 'algorithm'.\n"},
        ByNameCase{"IntRefusedByParser",
                   [](OBX_context *c) { return OBX_set_int_param_by_name(c, "lmsize", 101); },
                   1, "lmsize", 10,
                   "OBX_set_param finds value 101 for 'lmsize' out of range (maximum is 100)\n"},
        ByNameCase{"IntReachesDoubleOption",
                   [](OBX_context *c) { return OBX_set_int_param_by_name(c, "xtol", 3); }, 0,
                   "xtol", 3, ""},
        ByNameCase{"CharValueName",
                   [](OBX_context *c) {
                     // Value names work as well as numbers: "active" is stored as 3.
                     return OBX_set_char_param_by_name(c, "algorithm", "active");
                   },
                   0, "algorithm", 3, ""},
        ByNameCase{"CharUnknown",
                   [](OBX_context *c) { return OBX_set_char_param_by_name(c, "bogus", "1"); },
                   1, nullptr, 0, "OBX_set_param found unknown token 'bogus'\n"}),
    [](const ::testing::TestParamInfo<ByNameCase> &info) { return info.param.label; });

TEST_F(OptionSetterTest, TextByNameKeepsBlanks) {
  // Two blanks in a row must come through unchanged, so the text can't have been split into words
  // and joined again.
  EXPECT_EQ(OBX_set_char_param_by_name(ctx, "outname", "a  b"), 0);
  EXPECT_STREQ(ctx->outname, "a  b");
}

TEST_F(OptionSetterTest, ByNameRefusedStates) {
  ctx->solving = 1;
  EXPECT_EQ(OBX_set_char_param_by_name(ctx, "maxit", "1"), -515);
  EXPECT_EQ(OBX_set_int_param_by_name(ctx, "maxit", 1), -515);
  EXPECT_EQ(OBX_set_double_param_by_name(ctx, "xtol", 1), -515);
  // For an integer option the general call reports under the name of the integer call, which is
  // why that name stands twice in the expected output.
  EXPECT_EQ(OBX_set_param_by_name(ctx, "maxit", 1), -515);
  EXPECT_EQ(takeOutput(),
            "WARNING: Cannot call OBX_set_char_param_by_name while solving.\n"
            "WARNING: Cannot call OBX_set_int_param_by_name while solving.\n"
            "WARNING: Cannot call OBX_set_double_param_by_name while solving.\n"
            "WARNING: Cannot call OBX_set_int_param_by_name while solving.\n");
  ctx->solving = 0;
  ctx->inputError = 1;
  EXPECT_EQ(OBX_set_param_by_name(ctx, "maxit", 1), -515);
  EXPECT_EQ(OBX_set_char_param_by_name(ctx, "maxit", "1"), -515);
  EXPECT_EQ(takeOutput(), "");
  EXPECT_EQ(OBX_set_param_by_name(nullptr, "maxit", 1), -516);
}

TEST_F(OptionSetterTest, GettersByName) {
  int value = -1;
  ctx->numthreads = 5;
  EXPECT_EQ(OBX_get_int_param_by_name(ctx, "lpsolver", &value), -521);
  // The failed lookup still writes to the caller's variable: it held -1 and now holds 0.
  EXPECT_EQ(value, 0);
  EXPECT_EQ(OBX_get_int_param_by_name(ctx, "par_numthreads", &value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(takeOutput(),
            "WARNING:  Option 'par_numthreads' deprecated, please use 'numthreads'.\n");
  ctx->pre_improvecoefficients = 1;
  EXPECT_EQ(OBX_get_int_param_by_name(ctx, "pre_improvecoefficients", &value), 0);
  EXPECT_EQ(value, 1);
  // A removed name gives -516 and a warning, while the unknown "lpsolver" above gives -521 and
  // none.
  EXPECT_EQ(OBX_get_int_param_by_name(ctx, "iprint", &value), -516);
  EXPECT_EQ(takeOutput(), "WARNING:  Option 'iprint' deprecated, please use 'outlev'.\n");
  double x = -1;
  EXPECT_EQ(OBX_get_double_param_by_name(ctx, "feastolabs", &x), 0);
  EXPECT_EQ(x, 1e-3);
  EXPECT_EQ(OBX_get_double_param_by_name(ctx, "maxtimecpu", &x), -516);
  EXPECT_EQ(x, 0.0);
  // The option can be set and read by id 1084, but its name is not known to this getter.
  EXPECT_EQ(OBX_get_double_param_by_name(ctx, "linsolver_inexacttol", &x), -516);
  EXPECT_EQ(takeOutput(), "");
}

}  // namespace
