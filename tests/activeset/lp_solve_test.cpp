// LP subproblem solve: the update modes, the Clp engine (cleaning, limits, warm start, status
// and basis mapping, failures) and the dispatch (objective, counters, basis mirror, radius).
#include "activeset/lp_solve.h"

#include <float.h>

#include <string>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/lp_start_basis.h"
#include "activeset/lp_subproblem.h"
#include "clp_events.h"
#include "core/debug_files.h"
#include "core/error_exit.h"
#include "core/timers.h"

namespace {

// ---- Update modes ----

struct ModeCase {
  const char *name;
  int32_t reload, rowsChanged, solves, trials, iterDone;
  int32_t mode;
};

class LpUpdateModes : public ActiveSetParamFixture<ModeCase> {};

TEST_P(LpUpdateModes, FromFlagsAndPhaseCounters) {
  const ModeCase &c = GetParam();
  as = activeSetState(ctx);
  as->lpReloadModel = c.reload;
  as->lpRowsChanged = c.rowsChanged;
  as->lpPhaseSolves = c.solves;
  as->lpCauchyTrials = c.trials;
  as->asIterDone = c.iterDone;
  EXPECT_EQ(lpUpdateMode(ctx), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, LpUpdateModes,
    ::testing::Values(ModeCase{"ReloadFirst", 1, 1, 2, 1, 1, 0},
                      ModeCase{"RowsChanged", 0, 1, 2, 2, 1, 3},
                      ModeCase{"FirstSolveNewIterate", 0, 0, 1, 1, 1, 3},
                      ModeCase{"FirstSolveOfARadiusTrial", 0, 0, 1, 2, 1, 1},
                      ModeCase{"FirstSolveSameIterate", 0, 0, 1, 1, 0, 1},
                      ModeCase{"LaterSolveOfATrial", 0, 0, 2, 2, 1, 1},
                      ModeCase{"PenaltyResolve", 0, 0, 2, 1, 1, 2},
                      ModeCase{"NoPhaseSolveYet", 0, 0, 0, 1, 1, 3}),
    [](const ::testing::TestParamInfo<ModeCase> &i) { return std::string(i.param.name); });

// ---- Clp engine on explicit LPs ----

// An LP in the engine's arrays: columns with 64-bit starts, rows, bounds, objective and basis.
struct EngineLp {
  std::vector<int64_t> starts;
  std::vector<int32_t> index;
  std::vector<double> values, colLower, colUpper, obj, rowLower, rowUpper;
  std::vector<int32_t> basis;
  std::vector<double> sol, duals, reduced;
  int32_t cols() const { return static_cast<int32_t>(colLower.size()); }
  int32_t rows() const { return static_cast<int32_t>(rowLower.size()); }
};

// min -3x - 2y  s.t.  -x - y >= -4,  -x - 3y >= -7,  0 <= x <= 3,  y >= 0: optimum -11 at (3, 1),
// x at its upper bound, y basic, row 0 active, row 1 basic.
EngineLp smallLp() {
  EngineLp lp;
  lp.starts = {0, 2, 4};
  lp.index = {0, 1, 0, 1};
  lp.values = {-1, -1, -1, -3};
  lp.colLower = {0, 0};
  lp.colUpper = {3, DBL_MAX};
  lp.obj = {-3, -2};
  lp.rowLower = {-4, -7};
  lp.rowUpper = {DBL_MAX, DBL_MAX};
  return lp;
}

// min -sum x_j  s.t.  -sum x_j >= -1,  0 <= x_j <= 1.
EngineLp wideLp(int32_t cols) {
  EngineLp lp;
  for (int32_t j = 0; j <= cols; j++) lp.starts.push_back(j);
  lp.index.assign(static_cast<size_t>(cols), 0);
  lp.values.assign(static_cast<size_t>(cols), -1.0);
  lp.colLower.assign(static_cast<size_t>(cols), 0.0);
  lp.colUpper.assign(static_cast<size_t>(cols), 1.0);
  lp.obj.assign(static_cast<size_t>(cols), -1.0);
  lp.rowLower = {-1};
  lp.rowUpper = {DBL_MAX};
  return lp;
}

template <class Base>
class EngineFixtureT : public ActiveSetFixtureT<Base> {
 protected:
  // Runs the engine on lp in the given mode; returns the code of the call (0 or the exit code).
  int solve(EngineLp &lp, int32_t mode) {
    lp.basis.resize(static_cast<size_t>(lp.cols() + lp.rows()), kLpBasic);
    lp.sol.resize(static_cast<size_t>(lp.cols() + lp.rows() + 1), 0.0);
    lp.duals.resize(static_cast<size_t>(lp.rows() + 1), 0.0);
    lp.reduced.resize(static_cast<size_t>(lp.cols() + lp.rows() + 1), 0.0);
    OBX_context *c = this->ctx;
    this->as = activeSetState(c);
    return guardedCall(c, [&] {
      solveLpSubproblem(c, lp.cols(), lp.rows(), 0, &status, &objValue, lp.sol.data(),
                        lp.duals.data(), lp.reduced.data(), mode, lp.rowLower.data(),
                        lp.obj.data(), lp.starts.data(), lp.index.data(), lp.values.data(),
                        lp.colLower.data(), lp.colUpper.data(), lp.rowUpper.data(),
                        static_cast<int64_t>(lp.values.size()), lp.basis.data(), &iterations);
      return 0;
    });
  }
  // Attaches handler to every solve through the tree search's callback slot.
  void attach(TestEventHandler *handler) {
    this->ctx->lpSolveCallback = attachTestHandler;
    this->ctx->lpSolveUserParams = handler;
  }
  // Opens the active-set debug files in a temporary folder.
  void openDebugFiles() {
    this->ctx->debug = 1;
    this->ctx->outlev = 1;
    setOwnedString(this->ctx, &this->ctx->outdir, (dir.path() + "/").c_str());
    ASSERT_EQ(openActiveSetDebugFiles(this->ctx), 1);
  }
  std::string summaryDebugText() {
    fflush(this->ctx->asDebugFiles->files[kAsDebugSummary]);
    return readFile(dir.file("odbg_summAS.log"));
  }

  TempDir dir;
  int32_t status = -1, iterations = -1;
  double objValue = 0;
};

using ClpEngine = EngineFixtureT<::testing::Test>;

TEST_F(ClpEngine, SolvesAndMapsTheBasis) {
  EngineLp lp = smallLp();
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(status, kLpOptimal);
  EXPECT_DOUBLE_EQ(objValue, -11.0);
  EXPECT_DOUBLE_EQ(lp.sol[0], 3.0);
  EXPECT_DOUBLE_EQ(lp.sol[1], 1.0);
  EXPECT_DOUBLE_EQ(lp.duals[0], 2.0);
  EXPECT_DOUBLE_EQ(lp.reduced[0], -1.0);
  EXPECT_GT(iterations, 0);
  EXPECT_EQ(lp.basis, (std::vector<int32_t>{kLpAtUpper, kLpBasic, kLpAtLower, kLpBasic}));
  EXPECT_EQ(as->lpReloadModel, 0);
}

TEST_F(ClpEngine, CleansTinyValuesAndInvertedBounds) {
  EngineLp lp = smallLp();
  lp.obj[1] = 1e-16;
  lp.values[1] = -4e-16;
  lp.colLower[0] = 1;
  lp.colUpper[0] = 0.5;
  lp.rowLower[1] = 3e-16;
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(lp.obj[1], 0.0);
  EXPECT_EQ(lp.values[1], 0.0);
  EXPECT_EQ(lp.colUpper[0], 1.0);
  EXPECT_EQ(lp.rowLower[1], 0.0);
  EXPECT_EQ(status, kLpOptimal);
  EXPECT_DOUBLE_EQ(lp.sol[0], 1.0);
}

// Limits and tolerances as Clp sees them during the solve.
struct LimitCase {
  const char *name;
  int32_t columns;
  int32_t simplexMaxit;
  double maxtime;
  int32_t mip;
  double lpfeastol;
  int maxIterations;
  double seconds;
  double primalTol;
};

class ClpEngineLimits : public EngineFixtureT<::testing::TestWithParam<LimitCase>> {};

TEST_P(ClpEngineLimits, AsClpSeesThem) {
  const LimitCase &c = GetParam();
  FakeClock clock;
  FakeClock::set(50, 0);
  cpuTimerStart(ctx->timers, kCpuSolve);
  ctx->simplex_maxit = c.simplexMaxit;
  ctx->maxtime_cpu = c.maxtime;
  ctx->maxtime_real = 1e8;
  ctx->isMip = c.mip;
  ctx->act_lpfeastol = c.lpfeastol;
  ClpEventLog log;
  TestEventHandler handler(EventAction::Record, &log);
  attach(&handler);
  EngineLp lp = wideLp(c.columns);
  const double before = CoinCpuTime();
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  const double after = CoinCpuTime();
  ASSERT_GT(log.events, 0);
  EXPECT_EQ(log.maxIterations, c.maxIterations);
  // Clp turns the limit into a deadline when its solve starts, between the two clock readings;
  // a limit no solve can reach is none (a negative deadline), so Clp reads no clock.
  constexpr double kClockTol = 1e-6;
  if (c.seconds < 0) {
    EXPECT_LT(log.deadline, 0.0);
  } else {
    EXPECT_LE(log.deadline - after, c.seconds + kClockTol);
    EXPECT_GE(log.deadline - before, c.seconds - kClockTol);
  }
  EXPECT_DOUBLE_EQ(log.primalTol, c.primalTol);
  EXPECT_DOUBLE_EQ(log.dualTol, 1e-8);
  EXPECT_EQ(status, kLpOptimal);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ClpEngineLimits,
    ::testing::Values(
        LimitCase{"FiftyColumnsAutomaticLimit", 50, 0, 100, 0, 1e-6, 1000, 100, 1e-6},
        LimitCase{"ThreeHundredColumns", 300, 0, 100, 0, 1e-6, 3000, 100, 1e-6},
        LimitCase{"SimplexMaxitOption", 50, 77, 100, 0, 1e-8, 77, 100, 1e-8},
        LimitCase{"AlmostNoTimeLeft", 50, 0, 0.005, 0, 1e-6, 1000, 0.01, 1e-6},
        LimitCase{"DefaultTimeLimitIsNoneForClp", 50, 0, 1e8, 0, 1e-6, 1000, -1, 1e-6},
        LimitCase{"MixedIntegerTightensPrimalTolerance", 50, 0, 100, 1, 1e-6, 1000, 100, 1e-10},
        LimitCase{"MixedIntegerKeepsATighterTolerance", 50, 0, 100, 1, 1e-12, 1000, 100, 1e-12}),
    [](const ::testing::TestParamInfo<LimitCase> &i) { return std::string(i.param.name); });

TEST_F(ClpEngine, InfeasibleLpIsStatusFourWithDebugLines) {
  openDebugFiles();
  EngineLp lp = smallLp();
  lp.colLower[1] = 5;  // y >= 5 contradicts x + y <= 4
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(status, kLpInfeasible);
  EXPECT_EQ(summaryDebugText(), "***LP subproblem is infeasible!\nError in LP solve: status=4\n");
}

// A master LP of Hybrid QG (an objective row with gradient noise of 4.4e-16 and 5.6e-16): the
// scale factors that the 5.6e-16 entry gives make Clp's dual simplex end primal infeasible, from
// the initial solve and from its basis alike; optimal at 0.25238708 without scaling.
TEST_F(ClpEngine, FeasibleLpWithNoiseEntriesIsNotInfeasible) {
  EngineLp lp;
  lp.starts = {0, 4, 8, 10};
  lp.index = {0, 1, 2, 3, 0, 1, 2, 3, 0, 2};
  lp.values = {0.60988357553166828, -1.1335235973931681, 4.4408920985006262e-16,
               -0.10623334998306611, 0.66925834643863991, -1.2438769609052174,
               5.5511151231257827e-16, -3.3174383007837527, 1, 1};
  lp.colLower = {-DBL_MAX, 0, -DBL_MAX};
  lp.colUpper = {1, 3, DBL_MAX};
  lp.obj = {0, 0, 1};
  lp.rowLower = {0.71304027385614299, -0.85616547419481637, -0.16582991936928376,
                 -4.0364953336493024};
  lp.rowUpper = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(status, kLpOptimal);
  EXPECT_NEAR(objValue, 0.25238708424, 1e-9);
}

TEST_F(ClpEngine, EventHandlerStopIsAnError) {
  ClpEventLog log;
  TestEventHandler handler(EventAction::Stop, &log);
  attach(&handler);
  EngineLp lp = smallLp();
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(status, kLpError);
}

// A crossover run starts Clp from the stored basis: the optimal basis needs no iteration.
struct WarmCase {
  const char *name;
  int32_t crossover;
  bool noIterations;
};

class ClpWarmStart : public EngineFixtureT<::testing::TestWithParam<WarmCase>> {};

TEST_P(ClpWarmStart, FromTheStoredBasisInCrossover) {
  ctx->inCrossover = GetParam().crossover;
  EngineLp lp = smallLp();
  // Row 0 written as x + y in [-1e6, 4]. Optimal basis: column 0 at upper, column 1 basic,
  // row 0 at its upper bound (stored 1), row 1 basic.
  lp.values = {1, -1, 1, -3};
  lp.rowLower[0] = -1e6;
  lp.rowUpper[0] = 4;
  lp.basis = {kLpAtUpper, kLpBasic, kLpAtUpper, kLpBasic};
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(status, kLpOptimal);
  EXPECT_DOUBLE_EQ(objValue, -11.0);
  EXPECT_EQ(iterations == 0, GetParam().noIterations);
  EXPECT_EQ(lp.basis[2], kLpAtLower);  // any non-basic row comes back as 0
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ClpWarmStart,
    ::testing::Values(WarmCase{"Crossover", 1, true}, WarmCase{"NoCrossover", 0, false}),
    [](const ::testing::TestParamInfo<WarmCase> &i) { return std::string(i.param.name); });

// A basis handed over from another context starts the next solve when the sizes match, and is
// used once: the optimal basis of the same LP needs no iteration.
struct StartBasisCase {
  const char *name;
  int32_t extraRows;  // rows the handed basis claims beyond the LP's
  bool noIterations;
};

class ClpStartBasis : public EngineFixtureT<::testing::TestWithParam<StartBasisCase>> {};

TEST_P(ClpStartBasis, UsedOnceWhereTheSizesMatch) {
  const StartBasisCase &c = GetParam();
  EngineLp lp = smallLp();
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  ASSERT_GT(iterations, 0);
  int32_t cols = 0, rows = 0;
  ASSERT_TRUE(lpModelBasisSize(ctx, &cols, &rows));
  ASSERT_EQ(cols, 2);
  ASSERT_EQ(rows, 2);
  std::vector<int8_t> statuses(static_cast<size_t>(cols + rows + c.extraRows), kClpBasic);
  lpReadModelBasis(ctx, statuses.data());
  // A fresh model, as a new context has.
  clpDeleteModel(as->clpModel);
  as->clpModel = nullptr;
  lpSetStartBasis(ctx, statuses.data(), cols, rows + c.extraRows);
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(status, kLpOptimal);
  EXPECT_DOUBLE_EQ(objValue, -11.0);
  EXPECT_EQ(iterations == 0, c.noIterations);
  EXPECT_EQ(as->lpStartBasis, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ClpStartBasis,
    ::testing::Values(StartBasisCase{"SameSizes", 0, true},
                      StartBasisCase{"OtherRowCount", 1, false}),
    [](const ::testing::TestParamInfo<StartBasisCase> &i) { return std::string(i.param.name); });

TEST_F(ClpEngine, ExceptionInAResolveGivesStatusThreeAndAFreshModel) {
  openDebugFiles();
  EngineLp lp = smallLp();
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  ClpEventLog log;
  TestEventHandler handler(EventAction::ThrowOther, &log);
  attach(&handler);
  lp.obj = {-1, -5};
  ASSERT_EQ(solve(lp, kLpObjOnly), 0);
  EXPECT_EQ(status, kLpError);
  EXPECT_EQ(iterations, 0);
  EXPECT_EQ(objValue, 0.0);
  EXPECT_EQ(lp.sol, std::vector<double>(5, 0.0));
  EXPECT_EQ(as->lpReloadModel, 1);
  EXPECT_EQ(lpUpdateMode(ctx), kLpLoadAll);
  EXPECT_EQ(clpGetNumRows(as->clpModel), 0);
  EXPECT_EQ(summaryDebugText(), "ERROR: Exception in LP solve.\n");
  ctx->lpSolveCallback = nullptr;
  ASSERT_EQ(solve(lp, kLpLoadAll), 0);
  EXPECT_EQ(status, kLpOptimal);
  EXPECT_NEAR(objValue, -35.0 / 3.0, 1e-9);
}

// Failures that end the call with -503.
struct MemoryCase {
  const char *name;
  bool oversized;
  const char *text;
};

class ClpEngineMemory : public EngineFixtureT<::testing::TestWithParam<MemoryCase>> {};

TEST_P(ClpEngineMemory, EndsTheCallWithOutOfMemory) {
  const MemoryCase &c = GetParam();
  ctx->outlev = 1;
  ClpEventLog log;
  TestEventHandler handler(EventAction::ThrowBadAlloc, &log);
  EngineLp lp = smallLp();
  int32_t mode = kLpLoadAll;
  if (c.oversized) {
    lp.starts.back() = 3000000000LL;  // beyond Clp's 32-bit starts; no element is read
  } else {
    // Clp itself leaks when an exception leaves its initial solve: break a re-solve instead.
    ASSERT_EQ(solve(lp, kLpLoadAll), 0);
    attach(&handler);
    mode = kLpObjOnly;
  }
  EXPECT_EQ(solve(lp, mode), -503);
  EXPECT_EQ(ctx->returnCode, -503);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ClpEngineMemory,
    ::testing::Values(MemoryCase{"ClpOutOfMemory", false, "Not enough memory (LP solver).\n"},
                      MemoryCase{"StartsBeyond32Bits", true,
                                 "LP subproblem has more matrix elements than the LP solver can "
                                 "index.\nNot enough memory (LP solver).\n"}),
    [](const ::testing::TestParamInfo<MemoryCase> &i) { return std::string(i.param.name); });

// ---- Dispatch on the active-set LP ----

// The small LP as an active-set problem at x = 0 (rows -x - y >= -4, -x - 3y >= -7).
AsProblem smallProblem() {
  AsProblem p;
  p.lo = {0, 0};
  p.up = {3, 1e20};
  p.bndType = {3, 1};
  p.x = {0, 0};
  p.grad = {-3, -2};
  p.numEq = 0;
  p.rowCon = {0, 1};
  p.cType = {1, 1};
  p.con = {4, 7};
  p.jacRows = {1, 1, 2, 2};
  p.jacCols = {1, 2, 1, 2};
  p.jacVals = {-1, -1, -1, -3};
  return p;
}

class LpDispatch : public EngineFixtureT<::testing::Test> {
 protected:
  int dispatch() {
    return guardedCall(ctx, [&] { return solveLpSubproblemDispatch(ctx); });
  }
};

TEST_F(LpDispatch, SolvesMirrorsTheUserBasisAndCounts) {
  load(smallProblem());
  ctx->problemClass = 1;
  ctx->app_n = 2;
  ctx->app_m = 2;
  allocIntArray(ctx, &ctx->app_xStatus, 2);
  allocIntArray(ctx, &ctx->app_cStatus, 2);
  setupLpSubproblem(ctx, 0);
  as->lpReloadModel = 1;
  as->lpPhaseSolves = 2;
  as->lpCauchyTrials = 2;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
  EXPECT_DOUBLE_EQ(as->lpObjValue, -11.0);
  EXPECT_DOUBLE_EQ(as->asLpSol[0], 3.0);
  EXPECT_EQ(std::vector<int32_t>(ctx->app_xStatus, ctx->app_xStatus + 2),
            (std::vector<int32_t>{kLpAtUpper, kLpBasic}));
  EXPECT_EQ(std::vector<int32_t>(ctx->app_cStatus, ctx->app_cStatus + 2),
            (std::vector<int32_t>{kLpAtLower, kLpBasic}));
  const int32_t it = as->lpIters;
  EXPECT_GT(it, 0);
  EXPECT_EQ(ctx->numLpSolves, 1);
  EXPECT_EQ(ctx->numLpIters, it);
  EXPECT_EQ(ctx->numPenaltyLpSolves, 1);
  EXPECT_EQ(ctx->numPenaltyLpIters, it);
  EXPECT_EQ(ctx->numCauchyLpSolves, 1);
  EXPECT_EQ(as->lpPhaseIters, it);
  EXPECT_EQ(as->lpPhaseEngineSolves, 1);
  EXPECT_EQ(as->lpSolvedThisIter, 1);
}

TEST_F(LpDispatch, UserStatusArraysOfAnotherSizeAreLeftAlone) {
  load(smallProblem());
  ctx->problemClass = 1;
  ctx->app_n = 1;  // presolve removed a variable: the user arrays do not match the LP
  ctx->app_m = 2;
  allocIntArray(ctx, &ctx->app_xStatus, 1);
  allocIntArray(ctx, &ctx->app_cStatus, 2);
  ctx->app_xStatus[0] = 2;
  ctx->app_cStatus[0] = ctx->app_cStatus[1] = 2;
  setupLpSubproblem(ctx, 0);
  as->lpReloadModel = 1;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
  EXPECT_EQ(ctx->app_xStatus[0], 2);
  EXPECT_EQ(ctx->app_cStatus[1], 2);
}

struct ObjectiveCase {
  const char *name;
  int32_t feasState;
  std::vector<double> objective;
};

class LpDispatchObjective : public EngineFixtureT<::testing::TestWithParam<ObjectiveCase>> {};

TEST_P(LpDispatchObjective, ByFeasibilityState) {
  load(mixedProblem());
  ctx->penaltyParam = 7.0;
  setupLpSubproblem(ctx, 2);
  as->lpReloadModel = 1;
  as->lpFeasState = GetParam().feasState;
  ASSERT_EQ(guardedCall(ctx, [&] { return solveLpSubproblemDispatch(ctx); }), 0);
  EXPECT_EQ(std::vector<double>(as->lpObjective, as->lpObjective + 6), GetParam().objective);
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, LpDispatchObjective,
    ::testing::Values(ObjectiveCase{"Normal", 1, {1, -1, 2, 7, 7, 7}},
                      ObjectiveCase{"Feasibility", 2, {0, 0, 0, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<ObjectiveCase> &i) { return std::string(i.param.name); });

// Only nonlinear rows penalised and the linear row infeasible in the box: the radius grows
// a thousandfold per solve while it is below 1e12.
struct DispatchCase {
  const char *name;
  double upper;  // bound of the single variable; x = 5 is the linear row
  double radius;
  int32_t solves;
  int32_t status;
};

class LpDispatchRadius : public EngineFixtureT<::testing::TestWithParam<DispatchCase>> {};

TEST_P(LpDispatchRadius, GrowsUntilFeasibleOrTheCeiling) {
  const DispatchCase &c = GetParam();
  AsProblem p;
  p.lo = {-1e20};
  p.up = {c.upper};
  p.bndType = {c.upper < 1e20 ? 2 : 0};
  p.x = {0};
  p.grad = {1};
  p.numEq = 1;
  p.rowCon = {0};
  p.cType = {1};
  p.con = {-5};
  p.jacRows = {1};
  p.jacCols = {1};
  p.jacVals = {1};
  p.radius = 1.0;
  load(p);
  setupLpSubproblem(ctx, 2);
  as->lpReloadModel = 1;
  as->lpFeasState = 2;
  ASSERT_EQ(guardedCall(ctx, [&] { return solveLpSubproblemDispatch(ctx); }), 0);
  EXPECT_EQ(ctx->numLpSolves, c.solves);
  EXPECT_EQ(as->asLpTrustRadius, c.radius);
  EXPECT_EQ(as->lpStatus, c.status);
  EXPECT_EQ(as->lpFeasState, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, LpDispatchRadius,
    ::testing::Values(DispatchCase{"FeasibleAfterOneEnlargement", 1e20, 1000, 2, kLpOptimal},
                      DispatchCase{"InfeasibleUpToTheCeiling", 1, 1e12, 5, kLpInfeasible}),
    [](const ::testing::TestParamInfo<DispatchCase> &i) { return std::string(i.param.name); });

// A node relaxation re-solved with a kept model (resolveMode 2): the rows the model lacks are
// appended from the Jacobian entries beyond its element count; an entry of an old row there is
// reported and left out of the append.
TEST_F(LpDispatch, KeptModelGetsTheNewRowsAppended) {
  AsProblem p = smallProblem();
  p.lo.push_back(0);
  p.up.push_back(0);
  p.bndType.push_back(4);
  p.x.push_back(0);
  p.grad.push_back(0);
  AsProblem first = p;
  first.rowCon = {0};
  first.con = {4};
  first.jacRows = {1, 1};
  first.jacCols = {1, 2};
  first.jacVals = {-1, -1};
  ctx->problemClass = 1;
  load(first);
  setupLpSubproblem(ctx, 0);
  as->lpReloadModel = 1;
  ASSERT_EQ(dispatch(), 0);
  ASSERT_EQ(clpGetNumRows(as->clpModel), 1);

  p.jacRows.push_back(1);  // an entry of row 1 after the element count of the model
  p.jacCols.push_back(3);
  p.jacVals.push_back(1);
  load(p);
  setupLpSubproblem(ctx, 0);
  ctx->resolveMode = 2;
  ctx->modelState = 1;
  ctx->debug = 1;
  as->lpRowsChanged = 1;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(clpGetNumRows(as->clpModel), 2);
  EXPECT_EQ(clpGetNumElements(as->clpModel), 5);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
  EXPECT_DOUBLE_EQ(as->lpObjValue, -11.0);
  EXPECT_EQ(out.text, "ERROR: Bad row value in LP subproblem!\n");
}

// Several rows appended to a kept model, their Jacobian entries given interleaved, make the same
// LP as a fresh load.
TEST_F(LpDispatch, KeptModelTakesSeveralNewRowsAsAFreshLoadDoes) {
  AsProblem first = smallProblem();
  first.rowCon = {0};
  first.cType = {1};
  first.con = {4};
  first.jacRows = {1, 1};
  first.jacCols = {1, 2};
  first.jacVals = {-1, -1};
  AsProblem full = smallProblem();
  full.rowCon = {0, 1, 2};
  full.cType = {1, 1, 1};
  full.con = {4, 7, 5};
  full.jacRows = {1, 1, 2, 3, 2, 3};
  full.jacCols = {1, 2, 1, 1, 2, 2};
  full.jacVals = {-1, -1, -1, -2, -3, -1};
  ctx->problemClass = 1;

  load(full);
  setupLpSubproblem(ctx, 0);
  as->lpReloadModel = 1;
  ASSERT_EQ(dispatch(), 0);
  const double freshObj = as->lpObjValue;
  const int64_t freshElems = clpGetNumElements(as->clpModel);

  freeActiveSetState(ctx);
  load(first);
  setupLpSubproblem(ctx, 0);
  as->lpReloadModel = 1;
  ASSERT_EQ(dispatch(), 0);
  ASSERT_EQ(clpGetNumRows(as->clpModel), 1);
  load(full);
  setupLpSubproblem(ctx, 0);
  ctx->resolveMode = 2;
  ctx->modelState = 1;
  as->lpRowsChanged = 1;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(clpGetNumRows(as->clpModel), 3);
  EXPECT_EQ(clpGetNumElements(as->clpModel), freshElems);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
  EXPECT_NEAR(as->lpObjValue, freshObj, 1e-9);  // same LP, same optimum
}

TEST_F(LpDispatch, UnconstrainedProblemSolvesNoLp) {
  load(smallProblem());
  setupLpSubproblem(ctx, 0);
  ctx->isUnconstrained = 1;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(ctx->numLpSolves, 0);
  EXPECT_EQ(as->clpModel, nullptr);
}

TEST_F(LpDispatch, EngineOtherThanClpEndsTheSolve) {
  ctx->act_lpsolver = 2;
  load(smallProblem());
  setupLpSubproblem(ctx, 0);
  EXPECT_EQ(dispatch(), -501);
  EXPECT_EQ(ctx->status, 5);
}

// ---- SQP QP through the inner instance ----

// smallProblem with an identity Hessian block, in an SQP iteration.
class SqpDispatch : public EngineFixtureT<::testing::Test> {
 protected:
  void SetUp() override {
    EngineFixtureT<::testing::Test>::SetUp();
    load(smallProblem());
    cpuTimerStart(ctx->timers, kCpuSolve);
    wallTimerStart(ctx->timers, kWallSolve);
    ctx->hessoptUsed = 1;
    ctx->actQpalgUsed = 1;
    as->asQpPenalty = 0;
    as->asSqpStep = 1;
    as->asEqpDirect = 1;
    copyInto(&as->asKktRows, std::vector<int32_t>{0, 1});
    copyInto(&as->asKktCols, std::vector<int32_t>{0, 1});
    copyInto(&as->asKktVals, std::vector<double>{1, 1});
    as->asQpHessNnz = 2;
    setupLpSubproblem(ctx, kPenaltyNone);
    as->lpPhaseSolves = 1;
  }
  int dispatch() {
    return guardedCall(ctx, [&] { return solveLpSubproblemDispatch(ctx); });
  }
};

// min -3 dx - 2 dy + (dx^2 + dy^2) / 2 on the two rows: (2.5, 1.5), a descent direction.
TEST_F(SqpDispatch, QpStepOfDescentStands) {
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(as->asSqpStep, 1);
  EXPECT_EQ(as->sqpQpResult, 0);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
  // Both rows are active at the solution; the inner solve stops within its own tolerances.
  EXPECT_NEAR(as->asLpSol[0], 2.5, 1e-4);
  EXPECT_NEAR(as->asLpSol[1], 1.5, 1e-4);
  EXPECT_EQ(ctx->numIqpSolves, 1);
  EXPECT_EQ(ctx->numLpSolves, 0);
  EXPECT_EQ(as->lpBasis[0], kLpBasic);
}

// With a zero gradient at a feasible point the QP step is zero, no descent direction: the
// iteration takes the LP instead, with the penalty parameter of the iteration's start.
TEST_F(SqpDispatch, NoDescentFallsBackToTheLp) {
  std::fill(as->asGrad, as->asGrad + 2, 0.0);
  ctx->penaltyParam = 50.0;
  as->asPrevPenalty = 10.0;
  ASSERT_EQ(dispatch(), 0);
  EXPECT_EQ(ctx->numIqpSolves, 1);
  EXPECT_EQ(as->asSqpStep, 0);
  EXPECT_EQ(as->asEqpDirect, 0);
  EXPECT_EQ(ctx->penaltyParam, 10.0);
  EXPECT_EQ(as->lpResolve, 1);
  EXPECT_EQ(as->lpPhaseSolves, 1);
  EXPECT_EQ(ctx->numLpSolves, 1);
  EXPECT_EQ(as->lpStatus, kLpOptimal);
}

// Every failed allocation during the QP solve ends the run with the code of the failing call
// (out of memory, the internal error when the inner context cannot be made, or the refusal of a
// model-building call), never with a half-solved QP taken as a step.
TEST_F(SqpDispatch, FailedAllocationsEndTheRun) {
  int32_t result = -1;
  for (long failAt = 0; result != 0 && failAt < 5000; failAt++) {
    ctx->returnCode = 0;
    ctx->status = 0;
    int code = 0;
    {
      AllocationFailure failure(failAt);
      code = dispatch();
    }
    result = code;
    if (code != 0) {
      EXPECT_TRUE(code == -503 || (code == -1 && ctx->returnCode < 0 && ctx->status == 5))
          << failAt << ": " << code << " " << ctx->returnCode;
    }
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(as->asSqpStep, 1);
}

}  // namespace
