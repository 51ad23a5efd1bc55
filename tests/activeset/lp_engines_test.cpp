// The CPLEX and XPRESS engines against a fake engine library: loading (absent library, absent
// entry point, default names), the calls and numbers of each update mode, status and basis
// mappings, the time limit, the deletion of elastic columns and the release of the objects.
#include "activeset/lp_engines.h"

#include <dlfcn.h>
#include <string.h>

#include <string>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/lp_solve.h"
#include "activeset/lp_subproblem.h"
#include "core/error_exit.h"
#include "core/timers.h"
#include "fake_engine/fake_lp_engine.h"
#include "fake_engine_fixture.h"

namespace {

using namespace fake_engine_fixture;

// ---- Loading ----

struct NoLibraryCase {
  const char *name;
  int32_t engine;
  // The loader's message quotes the dlopen error of the last name it tried, so the case must name
  // that one.
  const char *lastDefault;
  const char *header;
  const char *tried;
};

// No library name is set, so the loader has only its default names to try. The test needs a
// machine where none of them opens; openError would otherwise give "(opened)" and the texts would
// differ.
class EngineLoaderNoLibrary : public ActiveSetParamFixture<NoLibraryCase> {};

TEST_P(EngineLoaderNoLibrary, ReportsTheDefaultNamesAndEndsWith501) {
  const NoLibraryCase &c = GetParam();
  ctx->act_lpsolver = c.engine;
  EXPECT_EQ(loadEngine(ctx, c.engine), -501);
  EXPECT_EQ(ctx->status, 5);
  // The header ends with an open quote that is closed here after the dlopen error. The whole text
  // is compared, so any extra output fails the test.
  EXPECT_EQ(out.text, std::string("\n") + c.header + openError(c.lastDefault) + "'.\n" + c.tried);
  // A failed load must leave both function tables null, because a non-null table is what marks an
  // engine as usable in these tests.
  EXPECT_EQ(ctx->cplexFns, nullptr);
  EXPECT_EQ(ctx->xpressFns, nullptr);
}

// CPLEX has three default names, so its error comes from the third, libcplex1280.so. XPRESS has
// one name, which is both first and last.
INSTANTIATE_TEST_SUITE_P(
    Loader, EngineLoaderNoLibrary,
    ::testing::Values(
        NoLibraryCase{"Cplex", kCplex, "libcplex1280.so",
                      "ERROR: Failed to load CPLEX library, error '",
                      "       Tried libcplex12100.so, libcplex1290.so, libcplex1280.so\n"},
        NoLibraryCase{"Xpress", kXpress, "libxprs.so",
                      "ERROR: Failed to load XPRESS library, error '",
                      "       Tried libxprs.so\n"}),
    [](const ::testing::TestParamInfo<NoLibraryCase> &i) { return std::string(i.param.name); });

// With a library name set, the message names that library and quotes its own dlopen error. The
// error of a default name does not appear, and neither does the "Tried" line.
TEST_F(ActiveSetFixture, EngineLoaderNamesTheOptionsLibraryWhenNothingOpens) {
  const char *path = "/nonexistent/libengine.so";
  setOwnedString(ctx, &ctx->xpresslibname, path);
  EXPECT_EQ(loadEngine(ctx, kXpress), -501);
  EXPECT_EQ(out.text,
            "\nERROR: Failed to load XPRESS library '/nonexistent/libengine.so', error '" +
                openError(path) + "'.\n");
}

// A library that lacks one entry point: the loader reports it, and a second attempt fails the
// same way instead of counting the library as loaded with empty entries.
struct MissingCase {
  const char *name;
  int32_t engine;
  // The entry point that the incomplete library does not export and that the loader must name in
  // its message.
  const char *symbol;
};

class EngineLoaderMissingEntry : public ActiveSetParamFixture<MissingCase> {};

TEST_P(EngineLoaderMissingEntry, FailsEveryTime) {
  const MissingCase &c = GetParam();
  setOwnedString(ctx, c.engine == kCplex ? &ctx->cplexlibname : &ctx->xpresslibname,
                 OMBRIX_FAKE_LP_ENGINE_INCOMPLETE);
  // This is the wording dlsym errors have on Linux with glibc: library path, "undefined symbol",
  // then the name. The loader is expected to print it unchanged with only a newline added.
  const std::string expected =
      std::string(OMBRIX_FAKE_LP_ENGINE_INCOMPLETE) + ": undefined symbol: " + c.symbol + "\n";
  for (int attempt = 0; attempt < 2; attempt++) {
    // Cleared so that the second attempt is compared with its own message and not with both joined
    // together.
    out.text.clear();
    EXPECT_EQ(loadEngine(ctx, c.engine), -501) << "attempt " << attempt;
    EXPECT_EQ(out.text, expected);
    // The tables stay null after each attempt. A table left half filled by the first attempt would
    // make the second look like a library already loaded.
    EXPECT_EQ(ctx->cplexFns, nullptr);
    EXPECT_EQ(ctx->xpressFns, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loader, EngineLoaderMissingEntry,
    ::testing::Values(MissingCase{"CplexLastEntry", kCplex, "CPXLdelsetcols"},
                      MissingCase{"XpressThirtyTwoBitCoefficientChange", kXpress, "XPRSchgmcoef"}),
    [](const ::testing::TestParamInfo<MissingCase> &i) { return std::string(i.param.name); });

class EngineLoaderLoads : public FakeEngineParam<int32_t> {};

TEST_P(EngineLoaderLoads, EveryEntryPoint) {
  const int32_t engine = GetParam();
  openEngine(engine);
  const void *table = engine == kCplex ? static_cast<const void *>(ctx->cplexFns)
                                       : static_cast<const void *>(ctx->xpressFns);
  // The table is read as a plain array of pointers, so a new entry point in the struct is checked
  // without a change here. This works only while the struct holds nothing but pointers.
  const size_t fields = (engine == kCplex ? sizeof(CplexFunctions) : sizeof(XpressFunctions)) /
                        sizeof(void *);
  ASSERT_NE(table, nullptr);
  for (size_t k = 0; k < fields; k++) {
    void *entry;
    // memcpy reads the stored function pointer as bytes, which avoids accessing the struct through
    // a pointer of an unrelated type.
    memcpy(&entry, static_cast<const char *>(table) + k * sizeof(void *), sizeof entry);
    EXPECT_NE(entry, nullptr) << "field " << k;
  }
  EXPECT_EQ(out.text, "");
}

INSTANTIATE_TEST_SUITE_P(Loader, EngineLoaderLoads, ::testing::Values(kCplex, kXpress),
                         [](const ::testing::TestParamInfo<int32_t> &i) {
                           return std::string(engineName(i.param));
                         });

// The option names a missing file, and the second default name is a library already known to
// the process under that name: the load succeeds. Run in a child process, so that the library
// of that name stays unknown to the other tests.
TEST(EngineLoaderDefaultNamesDeathTest, OptionMissingButSecondDefaultNameLoads) {
  // In this style the child runs the test program afresh instead of continuing from a fork, so
  // libraries opened by earlier tests are not already present in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child first opens the fake under its default name, which lets a later dlopen of the bare
  // name find it. It exits with 0 only if that open worked, the loader returned 0 and the CPLEX
  // table was filled.
  EXPECT_EXIT(
      {
        OutputCapture capture;
        OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &capture);
        const bool known = dlopen(OMBRIX_FAKE_LP_ENGINE_DEFAULT_NAME, RTLD_NOW) != nullptr;
        setOwnedString(ctx, &ctx->cplexlibname, "/nonexistent/libcplex.so");
        const bool loaded = known && loadEngine(ctx, kCplex) == 0 && ctx->cplexFns != nullptr;
        OBX_free(&ctx);
        exit(loaded ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- Engine paths through the dispatch ----

TEST_F(FakeEngine, CplexFullLoadSetsItsParametersAndCopiesTheSolution) {
  // The nine columns are three variables and six elastic columns: two for each of the two E rows
  // and one for each of the two G rows, 3 + 4 + 2 = 9.
  setUpLp(kCplex);
  ASSERT_EQ(dispatch(), 0);
  // The full trace fixes the order as well as the values: settings go in before the LP is copied,
  // and 1062, which selects the algorithm, is set just before the solve. The 1e-06 sent as 1016 is
  // act_lpfeastol from the fixture.
  EXPECT_EQ(trace(),
            "CPXLsetintparam 1056 0\n"
            "CPXLsetintparam 1030 0\n"
            "CPXLsetintparam 1020 1000\n"
            "CPXLsetdblparam 1016 1e-06\n"
            "CPXLsetdblparam 1014 1e-08\n"
            "CPXLcopylp 9 4 1 EEGG nnz=12 range0=0\n"
            "CPXLsetintparam 1062 2\n"
            "CPXLlpopt\n"
            "CPXLsolution\n");
  // A successful load clears the flag, and later solves may then change the loaded problem in
  // place instead of copying it again.
  EXPECT_EQ(as->lpReloadModel, 0);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
  // The objective value -4.5 and the 17 iterations are the answers the fixture stored in the fake
  // during SetUp.
  EXPECT_EQ(as->lpObjValue, -4.5);
  EXPECT_EQ(as->lpIters, 17);
  EXPECT_EQ(ctx->numLpIters, 17);
  // Solution, duals and slacks each have their own run of values, so swapped arrays or an index
  // off by one would show up.
  EXPECT_EQ(std::vector<double>(as->asLpSol, as->asLpSol + 9),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(std::vector<double>(as->lpRowDuals, as->lpRowDuals + 4),
            (std::vector<double>{-1, -2, -3, -4}));
  EXPECT_EQ(std::vector<double>(as->lpRowSlack, as->lpRowSlack + 4),
            (std::vector<double>{10, 11, 12, 13}));
  EXPECT_EQ(as->lpReducedCosts[2], -1.0);
}

TEST_F(FakeEngine, XpressFullLoadSetsItsControlsAndTimeLimit) {
  setUpLp(kXpress);
  ASSERT_EQ(dispatch(), 0);
  // The time limit is sent after the load and right before the solve, as the negated number of
  // seconds. The fixture allows 100 seconds on the real clock, so -100 appears only if less than
  // half a second has passed since SetUp.
  EXPECT_EQ(trace(),
            "XPRSsetcheckedmode 0\n"
            "XPRSsetintcontrol64 8035 0\n"
            "XPRSsetintcontrol64 8011 0\n"
            "XPRSsetintcontrol64 8023 2\n"
            "XPRSsetintcontrol64 8007 1000\n"
            "XPRSsetdblcontrol 7003 1e-06\n"
            "XPRSsetdblcontrol 7006 1e-08\n"
            "XPRSloadlp64 lp 9 4 EEGG nnz=12 range=none\n"
            "XPRSsetintcontrol64 8020 -100\n"
            "XPRSlpoptimize d\n");
  EXPECT_EQ(as->lpReloadModel, 0);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
  EXPECT_EQ(as->lpObjValue, -4.5);
  EXPECT_EQ(as->lpIters, 17);
  // The last column and the last row are checked, which a copy that stops too early would miss.
  EXPECT_EQ(as->asLpSol[8], 9.0);
  EXPECT_EQ(as->lpRowDuals[3], -4.0);
}

// What each update mode changes in a loaded problem.
struct EngineModeCase {
  const char *name;
  int32_t engine;
  int32_t mode;
  // The complete list of calls after the first solve. Comparing all of it also catches updates the
  // mode does not need.
  const char *trace;
};

class EngineUpdateModes : public FakeEngineParam<EngineModeCase> {};

TEST_P(EngineUpdateModes, ChangeOnlyWhatTheModeNames) {
  const EngineModeCase &c = GetParam();
  setUpLp(c.engine);
  // The first solve loads the LP and empties the trace, so what is recorded below belongs to the
  // in-place update alone.
  solveThenSetMode(c.mode);
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(trace(), c.trace);
}

// The counts follow the problem's size: 9 objective entries, 12 coefficients, 4 right-hand sides
// and the bounds of the 3 variables. Only the objective-only mode picks the primal algorithm: rows
// and bounds are untouched there, so the previous optimal basis is still primal feasible. The
// other two modes use the dual.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineUpdateModes,
    ::testing::Values(
        EngineModeCase{"CplexBounds", kCplex, kLpObjAndColBounds,
                       "CPXLchgobj 9\nCPXLchgbds 3 L\nCPXLchgbds 3 U\nCPXLsetintparam 1062 2\n"
                       "CPXLlpopt\nCPXLsolution\n"},
        EngineModeCase{"CplexObjectiveOnly", kCplex, kLpObjOnly,
                       "CPXLchgobj 9\nCPXLsetintparam 1062 1\nCPXLlpopt\nCPXLsolution\n"},
        EngineModeCase{"CplexNewLinearisation", kCplex, kLpNewLinearisation,
                       "CPXLchgobj 9\nCPXLchgcoeflist 12\nCPXLchgrhs 4\nCPXLchgbds 3 L\n"
                       "CPXLchgbds 3 U\nCPXLsetintparam 1062 2\nCPXLlpopt\nCPXLsolution\n"},
        EngineModeCase{"XpressBounds", kXpress, kLpObjAndColBounds,
                       "XPRSchgobj 9\nXPRSchgbounds 3 L\nXPRSchgbounds 3 U\n"
                       "XPRSsetintcontrol64 8020 -100\nXPRSlpoptimize d\n"},
        EngineModeCase{"XpressObjectiveOnly", kXpress, kLpObjOnly,
                       "XPRSchgobj 9\nXPRSsetintcontrol64 8020 -100\nXPRSlpoptimize p\n"},
        EngineModeCase{"XpressNewLinearisation", kXpress, kLpNewLinearisation,
                       "XPRSchgobj 9\nXPRSchgmcoef 12\nXPRSchgrhs 4\nXPRSchgbounds 3 L\n"
                       "XPRSchgbounds 3 U\nXPRSsetintcontrol64 8020 -100\nXPRSlpoptimize d\n"}),
    [](const ::testing::TestParamInfo<EngineModeCase> &i) { return std::string(i.param.name); });

struct FeasTolCase {
  const char *name;
  int32_t engine;
  double lpfeastol;
  int32_t mip;
  const char *line;
};

class EngineFeasibilityTolerance : public FakeEngineParam<FeasTolCase> {};

TEST_P(EngineFeasibilityTolerance, AsTheEngineReceivesIt) {
  const FeasTolCase &c = GetParam();
  setUpLp(c.engine);
  // Set before the first dispatch, because the tolerance is sent with the full load; the traces of
  // the update modes contain no tolerance call.
  ctx->act_lpfeastol = c.lpfeastol;
  ctx->isMip = c.mip;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_NE(trace().find(c.line), std::string::npos) << trace();
}

// CPLEX gets 1e-12 raised to 1e-9 and 1e-3 lowered to 1e-4, while XPRESS gets both unchanged. With
// isMip set, 1e-6 reaches XPRESS as 1e-10, and CPLEX again gets 1e-9.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineFeasibilityTolerance,
    ::testing::Values(
        FeasTolCase{"CplexRaisesATinyTolerance", kCplex, 1e-12, 0, "CPXLsetdblparam 1016 1e-09\n"},
        FeasTolCase{"XpressKeepsATinyTolerance", kXpress, 1e-12, 0,
                    "XPRSsetdblcontrol 7003 1e-12\n"},
        FeasTolCase{"CplexLowersALooseTolerance", kCplex, 1e-3, 0, "CPXLsetdblparam 1016 0.0001\n"},
        FeasTolCase{"XpressKeepsALooseTolerance", kXpress, 1e-3, 0,
                    "XPRSsetdblcontrol 7003 0.001\n"},
        FeasTolCase{"CplexMixedIntegerWithinItsRange", kCplex, 1e-6, 1,
                    "CPXLsetdblparam 1016 1e-09\n"},
        FeasTolCase{"XpressMixedInteger", kXpress, 1e-6, 1, "XPRSsetdblcontrol 7003 1e-10\n"}),
    [](const ::testing::TestParamInfo<FeasTolCase> &i) { return std::string(i.param.name); });

struct AlgorithmCase {
  const char *name;
  int32_t engine;
  int32_t lpalg;
  int32_t mode;
  const char *line;
};

class EngineLpAlgorithm : public FakeEngineParam<AlgorithmCase> {};

TEST_P(EngineLpAlgorithm, FromOptionAndMode) {
  const AlgorithmCase &c = GetParam();
  setUpLp(c.engine);
  // A nonzero option replaces the choice by mode. The fixture's value 0 leaves the choice to the
  // mode.
  ctx->act_lpalg = c.lpalg;
  solveThenSetMode(c.mode);
  ASSERT_EQ(dispatch(), 0);
  EXPECT_NE(trace().find(c.line), std::string::npos) << trace();
}

// The cases pair each simplex option with the mode that would pick the other one: primal with a
// new linearisation, dual with an objective-only update. A loader that ignored the option would
// therefore fail. Barrier is 4 for CPLEX and "b" for XPRESS.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineLpAlgorithm,
    ::testing::Values(
        AlgorithmCase{"CplexPrimal", kCplex, 1, kLpNewLinearisation, "CPXLsetintparam 1062 1\n"},
        AlgorithmCase{"CplexDual", kCplex, 2, kLpObjOnly, "CPXLsetintparam 1062 2\n"},
        AlgorithmCase{"CplexBarrier", kCplex, 3, kLpObjOnly, "CPXLsetintparam 1062 4\n"},
        AlgorithmCase{"XpressPrimal", kXpress, 1, kLpNewLinearisation, "XPRSlpoptimize p\n"},
        AlgorithmCase{"XpressDual", kXpress, 2, kLpObjOnly, "XPRSlpoptimize d\n"},
        AlgorithmCase{"XpressBarrier", kXpress, 3, kLpObjOnly, "XPRSlpoptimize b\n"}),
    [](const ::testing::TestParamInfo<AlgorithmCase> &i) { return std::string(i.param.name); });

struct StatusCase {
  const char *name;
  int32_t engine;
  int engineStatus;
  int32_t problemClass;
  int32_t lpStatus;
  int32_t unbounded;
};

class EngineStatus : public FakeEngineParam<StatusCase> {};

TEST_P(EngineStatus, MapsToTheLpStatus) {
  const StatusCase &c = GetParam();
  setUpLp(c.engine);
  ctx->problemClass = c.problemClass;
  // Both engines' answers are set so that one body serves either; only the engine under test is
  // asked.
  fake->cplexStats[0] = c.engineStatus;
  fake->xprsStatus = c.engineStatus;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(as->lpStatus, c.lpStatus);
  EXPECT_EQ(as->lpUnbounded, c.unbounded);
}

// The engines number their statuses differently: 2 is unbounded for CPLEX but infeasible for
// XPRESS. lpUnbounded becomes 1 only when an unbounded status meets problem class 1. CPLEX status
// 4 is tried here with class 0 alone, since class 1 leads to a second solve, tested further down.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineStatus,
    ::testing::Values(StatusCase{"CplexOptimal", kCplex, 1, 0, kLpOptimal, 0},
                      StatusCase{"CplexInfeasible", kCplex, 3, 0, kLpInfeasible, 0},
                      StatusCase{"CplexUnbounded", kCplex, 2, 0, kLpUnbounded, 0},
                      StatusCase{"CplexUnboundedLp", kCplex, 2, 1, kLpUnbounded, 1},
                      StatusCase{"CplexInfeasibleOrUnbounded", kCplex, 4, 0, kLpDualInfeasible, 0},
                      StatusCase{"CplexIterationLimit", kCplex, 10, 0, kLpLimit, 0},
                      StatusCase{"CplexTimeLimit", kCplex, 11, 0, kLpLimit, 0},
                      StatusCase{"CplexNumericalTrouble", kCplex, 12, 0, kLpError, 0},
                      StatusCase{"CplexOtherLowStatus", kCplex, 5, 0, kLpDualInfeasible, 0},
                      StatusCase{"XpressOptimal", kXpress, 1, 0, kLpOptimal, 0},
                      StatusCase{"XpressInfeasible", kXpress, 2, 0, kLpInfeasible, 0},
                      StatusCase{"XpressUnfinished", kXpress, 4, 0, kLpLimit, 0},
                      StatusCase{"XpressUnbounded", kXpress, 5, 0, kLpUnbounded, 0},
                      StatusCase{"XpressUnboundedLp", kXpress, 5, 1, kLpUnbounded, 1},
                      StatusCase{"XpressOther", kXpress, 3, 0, kLpError, 0}),
    [](const ::testing::TestParamInfo<StatusCase> &i) { return std::string(i.param.name); });

class EngineBasis : public FakeEngineParam<int32_t> {};

TEST_P(EngineBasis, MapsColumnAndRowStatuses) {
  setUpLp(GetParam());
  // The first four columns take each engine code once, and the four rows do the same. The other
  // columns stay at code 0.
  const int colStat[] = {0, 1, 2, 3, 0, 0, 0, 0, 0};
  const int rowStat[] = {0, 1, 2, 3};
  memcpy(fake->colStat, colStat, sizeof colStat);
  memcpy(fake->rowStat, rowStat, sizeof rowStat);
  ASSERT_EQ(dispatch(), 0);
  // Columns: basic 3, at upper 1, superbasic 2. Rows: CPLEX basic is 1; XPRESS basic 1 and 3.
  const std::vector<int32_t> rows =
      GetParam() == kCplex ? std::vector<int32_t>{0, 3, 0, 0} : std::vector<int32_t>{0, 3, 0, 3};
  // Column codes 0, 1, 2, 3 become 0, 3, 1, 2 for both engines. Only the row mapping depends on
  // the engine.
  std::vector<int32_t> expected = {0, 3, 1, 2, 0, 0, 0, 0, 0};
  // lpBasis holds the 9 column statuses first and the 4 row statuses after them, 13 in all.
  expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_EQ(std::vector<int32_t>(as->lpBasis, as->lpBasis + 13), expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineBasis, ::testing::Values(kCplex, kXpress),
                         [](const ::testing::TestParamInfo<int32_t> &i) {
                           return std::string(engineName(i.param));
                         });

// Status 4 does not say which of the two holds, so for problem class 1 the LP is solved again with
// the primal algorithm, and the second status decides.
TEST_F(FakeEngine, CplexInfeasibleOrUnboundedLpGetsExactlyOnePrimalResolve) {
  setUpLp(kCplex);
  ctx->problemClass = 1;
  fake->cplexStats[0] = 4;
  // The second answer is unbounded, so the final result can only come from the repeated solve.
  fake->cplexStats[1] = 2;
  ASSERT_EQ(dispatch(), 0);
  const std::string t = trace();
  EXPECT_NE(t.find("CPXLsetintparam 1062 2\nCPXLlpopt\nCPXLsolution\n"
                   "CPXLsetintparam 1062 1\nCPXLlpopt\nCPXLsolution\n"),
            std::string::npos)
      << t;
  // One status query per solve: two in total means the repeat happened once and did not start
  // another.
  EXPECT_EQ(fake->getstatCalls, 2);
  EXPECT_EQ(as->lpStatus, kLpUnbounded);
  EXPECT_EQ(as->lpUnbounded, 1);
}

struct TimeCase {
  const char *name;
  // Time remaining when the LP is solved; a negative value means the limit has already passed.
  double secondsLeft;
  const char *line;
};

class XpressTimeLimit : public FakeEngineParam<TimeCase> {};

TEST_P(XpressTimeLimit, IsTheRoundedTimeLeftAndAtLeastOneSecond) {
  FakeClock clock;
  FakeClock::set(1000, 0);
  setUpLp(kXpress);
  // SetUp started this timer on the real clock, so it is started again under the fake one. Without
  // this the elapsed time would mix two clocks.
  wallTimerStart(ctx->timers, kWallSolve);
  FakeClock::set(1030, 0);  // 30 seconds of the solve are gone
  // The 30 seconds already used are added back: for 10.4 seconds left the limit is 40.4, and 40.4
  // - 30 rounds to 10.
  ctx->maxtime_real = 30 + GetParam().secondsLeft;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_NE(trace().find(GetParam().line), std::string::npos) << trace();
}

// 0.2 would round to 0 and -5 is below it, so both are lifted to 1. The limit of 1e300 is cut to
// 1e15, as it would not fit a 64-bit integer. The newline in each expected text keeps "-1" from
// matching "-10" or "-11".
INSTANTIATE_TEST_SUITE_P(
    Engine, XpressTimeLimit,
    ::testing::Values(TimeCase{"AFifthOfASecond", 0.2, "8020 -1\n"},
                      TimeCase{"RoundsDown", 10.4, "8020 -10\n"},
                      TimeCase{"RoundsUp", 10.6, "8020 -11\n"},
                      TimeCase{"Exhausted", -5, "8020 -1\n"},
                      TimeCase{"NoPracticalLimit", 1e300, "8020 -1000000000000000\n"}),
    [](const ::testing::TestParamInfo<TimeCase> &i) { return std::string(i.param.name); });

struct FailureCase {
  const char *name;
  int32_t engine;
  const char *call;
  int32_t debug;
  const char *stderrText;
};

class EngineCallFailure : public FakeEngineParam<FailureCase> {};

TEST_P(EngineCallFailure, IsReportedOnlyInDebugModeAndTheSolveGoesOn) {
  const FailureCase &c = GetParam();
  setUpLp(c.engine);
  ctx->debug = c.debug;
  ctx->outlev = 1;
  // The fake makes the call of this name return 7. The copy is bounded by the 32-byte field and
  // always ends in a null character.
  snprintf(fake->failCall, sizeof fake->failCall, "%s", c.call);
  ::testing::internal::CaptureStderr();
  const int rc = dispatch();
  // Reading the captured text also ends the capture, so it comes before the other checks.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrText);
  // A failed load is not an error of the dispatch: it returns 0 whether or not debug mode printed
  // the message.
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(as->lpReloadModel, 1);  // the next solve loads the LP again
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineCallFailure,
    ::testing::Values(
        FailureCase{"CplexDebug", kCplex, "CPXLcopylp", 1, "Failed to copy problem. 7\n"},
        FailureCase{"CplexQuiet", kCplex, "CPXLcopylp", 0, ""},
        FailureCase{"XpressDebug", kXpress, "XPRSloadlp64", 1, "Failed to copy problem. 7\n"},
        FailureCase{"XpressQuiet", kXpress, "XPRSloadlp64", 0, ""}),
    [](const ::testing::TestParamInfo<FailureCase> &i) { return std::string(i.param.name); });

TEST_F(FakeEngine, DispatchLeavesTheCplexRangesAtZero) {
  setUpLp(kCplex);
  // The array has to exist before it can be filled with values the dispatch must overwrite.
  allocLpEngineArrays(ctx);
  std::fill(as->lpRangeValues, as->lpRangeValues + 4, 3.0);
  ASSERT_EQ(dispatch(), 0);
  EXPECT_NE(trace().find("range0=0\n"), std::string::npos) << trace();
  // All four entries are checked because the trace shows only the first one.
  EXPECT_EQ(std::vector<double>(as->lpRangeValues, as->lpRangeValues + 4),
            std::vector<double>(4, 0.0));
}

// ---- Penalty switch and release ----

struct DeleteCase {
  const char *name;
  int32_t engine;
  const char *failCall;
  int32_t result;
  const char *trace;
  const char *stderrText;
};

class EngineStopPenalizingLinear : public FakeEngineParam<DeleteCase> {};

// Linear equality row 0 drops columns 3 and 5, linear inequality row 2 drops column 7; the
// nonlinear row 1 and the complementarity row 3 keep theirs.
TEST_P(EngineStopPenalizingLinear, DeletesTheElasticColumnsOfLinearRows) {
  const DeleteCase &c = GetParam();
  setUpLp(c.engine);
  // The deletion acts on a loaded problem, so the LP is solved once first. The failing call is
  // named only after this solve, which keeps the solve itself unaffected.
  ASSERT_EQ(dispatch(), 0);
  fake->trace[0] = '\0';
  ctx->debug = 1;
  ctx->outlev = 1;
  snprintf(fake->failCall, sizeof fake->failCall, "%s", c.failCall);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(stopPenalizingLinear(ctx), c.result);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrText);
  EXPECT_EQ(trace(), c.trace);
  // Three of the nine columns go, leaving six. The count is the same whether or not the engine
  // call fails.
  EXPECT_EQ(as->asNumLpCols, 6);
  // The loaded problem stays in use after the deletion, with no full load requested.
  EXPECT_EQ(as->lpReloadModel, 0);
  // A failed deletion, unlike a failed load, ends the run: the function returns -1 and the return
  // code becomes -501.
  EXPECT_EQ(ctx->returnCode, c.result == 0 ? 0 : -501);
}

// CPLEX receives one flag per column, with ones at positions 3, 5 and 7; XPRESS receives the
// indices themselves. The fake records a call even when it makes it fail, so the failing cases
// expect the same trace.
INSTANTIATE_TEST_SUITE_P(
    Penalty, EngineStopPenalizingLinear,
    ::testing::Values(
        DeleteCase{"Cplex", kCplex, "", 0, "CPXLdelsetcols 000101010\n", ""},
        DeleteCase{"Xpress", kXpress, "", 0, "XPRSdelcols 3 5 7\n", ""},
        DeleteCase{"CplexFails", kCplex, "CPXLdelsetcols", -1, "CPXLdelsetcols 000101010\n",
                   "Failed to delete columns in CPLEX model.\n"},
        DeleteCase{"XpressFails", kXpress, "XPRSdelcols", -1, "XPRSdelcols 3 5 7\n",
                   "Failed to delete columns in XPRESS model.\n"}),
    [](const ::testing::TestParamInfo<DeleteCase> &i) { return std::string(i.param.name); });

// Leaving penalty mode 0 again adds elastic columns the loaded problem lacks: the LP is loaded
// whole instead of being changed column by column.
class EngineColumnCount : public FakeEngineParam<int32_t> {};

TEST_P(EngineColumnCount, NewColumnCountLoadsTheWholeLp) {
  setUpLp(GetParam());
  // The LP is built again without penalties and solved, which leaves the smaller problem loaded
  // and the reload flag cleared.
  setupLpSubproblem(ctx, 0);
  ASSERT_EQ(dispatch(), 0);
  setupLpSubproblem(ctx, 1);
  // The solve before cleared the flag, so the value 1 comes from the set-up noticing the larger
  // column count.
  EXPECT_EQ(as->lpReloadModel, 1);
  fake->trace[0] = '\0';
  ASSERT_EQ(dispatch(), 0);
  EXPECT_NE(trace().find(GetParam() == kCplex ? "CPXLcopylp 9 4" : "XPRSloadlp64 lp 9 4"),
            std::string::npos)
      << trace();
}

INSTANTIATE_TEST_SUITE_P(Penalty, EngineColumnCount, ::testing::Values(kCplex, kXpress),
                         [](const ::testing::TestParamInfo<int32_t> &i) {
                           return std::string(engineName(i.param));
                         });

// Both engines are opened in one context and share the fake's counters. The fixture's own dlopen
// handle is never closed, so the counters can still be read after the release.
TEST_F(FakeEngine, ReleaseFreesTheProblemsAndClosesTheEnvironments) {
  openEngine(kCplex);
  openEngine(kXpress);
  int status = 0;
  // The second slot of each engine is filled as well, so a release that handles only slot 0 would
  // be noticed.
  as->cplexEnv[1] = ctx->cplexFns->CPXLopenCPLEX(&status);
  as->cplexLp[1] = ctx->cplexFns->CPXLcreateprob(as->cplexEnv[1], &status, "cplexlp2");
  ASSERT_EQ(ctx->xpressFns->XPRScreateprob(&as->xpressProb[1]), 0);
  freeActiveSetState(ctx);
  // Two CPLEX and two XPRESS problems make 4. Each CPLEX slot has its own environment, while
  // XPRESS was started once and is therefore freed once.
  EXPECT_EQ(fake->probsFreed, 4);
  EXPECT_EQ(fake->envsClosed, 2);
  EXPECT_EQ(fake->xprsFreed, 1);
}

}  // namespace
