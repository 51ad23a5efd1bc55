// The algorithm loop with stand-in algorithms: barrier re-runs, the crossover to the active
// set and its hand-over, the raise of bar_maxcrossit in node subproblems and fatal ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/test_hooks.h"
#include "driver_fixture.h"
#include "support/model_support.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// What the stand-in algorithms saw on each run.
struct AlgorithmRun {
  int activeSet;
  int inCrossover;
  int numMinorIters;
  int barrierReturnCode;
  double crossoverStepSize;
  double penaltyParam;
  bool barDxPresent;
};

// Each call of the hook is recorded first and only then given an outcome: an active-set call ends
// at once with activeSetCode, any other call is passed to the barrier callback that the test
// supplies. The order and number of entries in runs is therefore the path the driver's loop took.
class AlgorithmLoopTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // The hook is a static member and has no this, so it reaches the running fixture through
    // current, which must be set before the first solve.
    current = this;
    testHooks.continuousAlgorithm = &AlgorithmLoopTest::algorithm;
    setInt("scale", 0);
    // Level 2 is enough for the crossover line that the tests look for;
    // CrossoverLineNeedsOutputLevelTwo lowers it again.
    setInt("outlev", 2);
  }
  void TearDown() override {
    // The hook is global. Left installed, a later solve in the same process would call algorithm
    // with current null.
    testHooks.continuousAlgorithm = nullptr;
    current = nullptr;
    DriverTest::TearDown();
  }

  static void algorithm(OBX_context *c, int activeSet) {
    AlgorithmLoopTest *t = current;
    // Recording comes before any change, so the entry holds what the driver handed over and not
    // what this run produces.
    t->runs.push_back(AlgorithmRun{activeSet, c->inCrossover, c->numMinorIters, c->barrierReturnCode,
                          c->crossoverStepSize, c->penaltyParam, c->barDx != nullptr});
    if (activeSet) {
      c->status = 5;
      c->returnCode = t->activeSetCode;
      return;
    }
    c->barRerun = 0;  // as the interior-point entry does once a run is prepared
    // The run is already in runs, so the callback counts from 1. It has to set barRerun itself to
    // ask for another run, since the flag was cleared just above.
    if (t->barrier) t->barrier(c, static_cast<int>(t->runs.size()));
  }

  // A barrier run that ends with code rc, multipliers of largest magnitude lambdaMax and a last
  // primal step (1, -3).
  void finishBarrier(OBX_context *c, int rc, double lambdaMax, int lambdaLength) {
    c->status = 5;
    c->returnCode = rc;
    // Set apart from the array contents: with length 0 the entries of lambda are still written,
    // but the driver is told there are no multipliers.
    c->lambdaLength = lambdaLength;
    allocDoubleArray(c, &c->barDx, 2);
    c->barDx[0] = 1.0;
    // The negative entry is the larger in magnitude, so the crossover step size comes out as 3
    // only if absolute values are compared; a signed maximum would give 1.
    c->barDx[1] = -3.0;
    for (int i = 0; i < c->m + c->n; i++) c->lambda[i] = 0.0;
    // The m row multipliers come first, so this is the bound multiplier of the second variable.
    // Its minus sign again makes the magnitude count.
    c->lambda[c->m + 1] = -lambdaMax;
  }

  static AlgorithmLoopTest *current;
  std::vector<AlgorithmRun> runs;
  std::function<void(OBX_context *, int)> barrier;
  int activeSetCode = 0;
};

AlgorithmLoopTest *AlgorithmLoopTest::current = nullptr;

TEST_F(AlgorithmLoopTest, BarrierRerunStartsAgainWithMinorIterationsCleared) {
  barrier = [this](OBX_context *c, int run) {
    // Written on every run, so the zero seen at the start of runs 2 and 3 can only come from a
    // reset between the runs.
    c->numMinorIters = 7;
    // Runs 1 and 2 ask for a repeat and set no status; run 3 finishes, which gives the three
    // entries checked below.
    if (run < 3) {
      c->barRerun = 1;
      return;
    }
    finishBarrier(c, 0, 1.0, 3);
  };
  define(kStart);
  EXPECT_EQ(solve(), 0);
  ASSERT_EQ(runs.size(), 3u);
  for (const AlgorithmRun &r : runs) {
    EXPECT_EQ(r.activeSet, 0);
    EXPECT_EQ(r.numMinorIters, 0);
  }
  EXPECT_EQ(ctx->barRerun, 0);
  EXPECT_THAT(probe.text, Not(HasSubstr("Starting crossover mode...")));
}

class FatalCodeTest : public AlgorithmLoopTest, public ::testing::WithParamInterface<int> {};

TEST_P(FatalCodeTest, EndsTheSolveAsAFailure) {
  const int code = GetParam();
  barrier = [code](OBX_context *c, int) {
    c->status = 5;
    c->returnCode = code;
  };
  define(kStart);
  EXPECT_EQ(solve(), code);
  // One entry shows that a fatal code leads neither to a barrier re-run nor to a crossover.
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(ctx->inputError, 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, FatalCodeTest, ::testing::Values(-503, -505),
                         [](const ::testing::TestParamInfo<int> &info) {
                           // Every code other than -503 gets the second name, so a third value in
                           // the list needs its own name here; test names within a suite must be
                           // unique.
                           return info.param == -503 ? std::string("OutOfMemory")
                                                     : std::string("FileError");
                         });

// The multipliers of what presolve removed are recovered only after a finished run: x1 is fixed
// at 3 and removed, so its bound multiplier balances its objective coefficient.
class PostsolveTest : public ::testing::TestWithParam<int> {
 protected:
  // Done here rather than in the test body, because a failed ASSERT leaves the body early.
  void TearDown() override { testHooks.continuousAlgorithm = nullptr; }
  ModelContext h;
};

TEST_P(PostsolveTest, OnlyAfterAFinishedRun) {
  // Static so that the lambda can read it without a capture. The assignment is separate because a
  // static initializer runs once per process and would keep the first parameter for the second
  // case.
  static int status;
  status = GetParam();
  testHooks.continuousAlgorithm = [](OBX_context *c, int) {
    c->status = status;
    c->returnCode = 0;
  };
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 0, 0.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 0, 10.0), 0);
  ASSERT_EQ(OB_set_var_fxbnd(h, 1, 3.0), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 1, 2.0), 0);
  OB_solve(h);
  // The model has no rows, so index 1 is the bound multiplier of x1. Only its size is checked,
  // against the cost 2.
  if (status == 5)
    EXPECT_EQ(fabs(h->app_lambda[1]), 2.0);
  else
    EXPECT_EQ(h->app_lambda[1], 0.0);
}

INSTANTIATE_TEST_SUITE_P(Status, PostsolveTest, ::testing::Values(5, 4),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 5 ? std::string("Finished")
                                                  : std::string("NotFinished");
                         });

// A model with complementarity pairs and linear rows is presolved also with presolve 0: x2,
// fixed at 3 by its bounds, is removed, and its bound multiplier balances its cost 2 and the
// row multiplier 0.5 that the run left.
TEST(PostsolveWithPresolveOffTest, RecoversTheMultipliersOfWhatPresolveRemoved) {
  ModelContext h;
  testHooks.continuousAlgorithm = [](OBX_context *c, int) {
    c->status = 5;
    c->returnCode = 0;
    // The run sets only the row multiplier; the one for x2 has to be worked out from it
    // afterwards.
    c->lambda[0] = 0.5;
  };
  ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
  const double lo[3] = {0.0, 0.0, 3.0}, up[3] = {10.0, 10.0, 3.0};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  const int types[1] = {OB_CCTYPE_VAR}, first[1] = {0}, second[1] = {1};
  ASSERT_EQ(OB_set_compcons(h, 1, types, first, second), 0);
  int row = -1;
  ASSERT_EQ(OB_add_con(h, &row), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, row, 4.0), 0);
  const int vars[2] = {0, 2};
  const double coefs[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct_one(h, 2, row, vars, coefs), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 2, 2.0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  OB_solve(h);
  // This test has no fixture to clear the hook, so it is cleared before the checks, any of which
  // may end the test.
  testHooks.continuousAlgorithm = nullptr;
  ASSERT_EQ(h->varEliminated[2], -1);
  EXPECT_EQ(h->app_lambda[0], 0.5);
  // One row precedes the bound multipliers, hence 1 + 2. Stationarity for x2 reads 2 + 0.5 * 1 +
  // multiplier = 0, which gives -2.5.
  EXPECT_EQ(h->app_lambda[1 + 2], -2.5);
}

// Crossover decision after a finished barrier run.
struct CrossCase {
  const char *name;
  int maxcrossit;
  int rc;
  int lambdaLength;
  int mipNode;
  double feasError;
  bool crossover;
  // The limit left in the context after the solve; it differs from maxcrossit only where a node
  // subproblem raised it.
  int maxcrossitAfter;
};

class CrossoverTest : public AlgorithmLoopTest, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossoverTest, Decision) {
  const CrossCase &p = GetParam();
  ctx->isMipNodeSub = p.mipNode;
  setInt("bar_maxcrossit", p.maxcrossit);
  barrier = [this, &p](OBX_context *c, int) {
    finishBarrier(c, p.rc, 1.0, p.lambdaLength);
    c->absFeasError = p.feasError;
  };
  activeSetCode = 0;
  define(kStart);
  solve();
  // An ASSERT, since runs[1] is read further down.
  ASSERT_EQ(runs.size(), p.crossover ? 2u : 1u);
  EXPECT_EQ(countOf(probe.text, "Starting crossover mode...\n"), p.crossover ? 1 : 0);
  EXPECT_EQ(ctx->bar_maxcrossit, p.maxcrossitAfter);
  if (!p.crossover) return;
  const AlgorithmRun &r = runs[1];
  EXPECT_EQ(r.activeSet, 1);
  EXPECT_EQ(r.inCrossover, 1);
  // The barrier's own code is kept for the crossover, while returnCode at the end is that of the
  // active-set run: in NodeAnyCode -400 is handed over and the solve still ends with 0.
  EXPECT_EQ(r.barrierReturnCode, p.rc);
  EXPECT_EQ(r.crossoverStepSize, 3.0);
  EXPECT_FALSE(r.barDxPresent);
  EXPECT_EQ(ctx->algorithmUsed, 3);
  EXPECT_EQ(ctx->returnCode, 0);
}

// Outside a node the crossover needs a positive limit, multipliers and a good barrier code. In a
// node a positive limit is enough even after -400. With limit 0, an error of 0.005 raises the
// limit to 5 and starts the crossover, while 0.02 leaves it at 0. A limit of 7 is already above 5
// and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossoverTest,
    ::testing::Values(CrossCase{"DefaultHasNone", 0, 0, 3, 0, 0.0, false, 0},
                      CrossCase{"OptimalBarrier", 1, 0, 3, 0, 0.0, true, 1},
                      CrossCase{"FailedBarrier", 1, -400, 3, 0, 0.0, false, 1},
                      CrossCase{"NoMultipliers", 1, 0, 0, 0, 0.0, false, 1},
                      CrossCase{"NodeAnyCode", 1, -400, 3, 1, 0.0, true, 1},
                      CrossCase{"NodeNearlyFeasible", 0, -200, 3, 1, 0.005, true, 5},
                      CrossCase{"NodeInfeasible", 0, -200, 3, 1, 0.02, false, 0},
                      CrossCase{"NodeKeepsHigherLimit", 7, -200, 3, 1, 0.005, true, 7}),
    [](const ::testing::TestParamInfo<CrossCase> &info) { return std::string(info.param.name); });

// The penalty parameter handed to the crossover: min(max(p, 10 max|lambda|), 1e10).
struct PenaltyCase {
  const char *name;
  double initpenalty;
  double lambdaMax;
  double expected;
};

class CrossoverPenaltyTest : public AlgorithmLoopTest,
                             public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(CrossoverPenaltyTest, Raised) {
  const PenaltyCase &p = GetParam();
  setInt("bar_maxcrossit", 1);
  setDouble("initpenalty", p.initpenalty);
  barrier = [this, &p](OBX_context *c, int) { finishBarrier(c, 0, p.lambdaMax, 3); };
  define(kStart);
  solve();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_DOUBLE_EQ(runs[1].penaltyParam, p.expected);
}

// With p = 10, a multiplier of 2 gives max(10, 20) = 20 and one of 0.5 gives max(10, 5) = 10. A
// multiplier of 1e12 gives 1e13, cut to 1e10. The cap also lowers a starting value of 1e11, the
// one case where the result is below p.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossoverPenaltyTest,
    ::testing::Values(PenaltyCase{"RaisedByMultipliers", 10.0, 2.0, 20.0},
                      PenaltyCase{"NeverLowered", 10.0, 0.5, 10.0},
                      PenaltyCase{"CappedFromMultipliers", 10.0, 1e12, 1e10},
                      PenaltyCase{"CappedFromAbove", 1e11, 1.0, 1e10}),
    [](const ::testing::TestParamInfo<PenaltyCase> &info) { return std::string(info.param.name); });

TEST_F(AlgorithmLoopTest, CrossoverLineNeedsOutputLevelTwo) {
  setInt("outlev", 1);
  setInt("bar_maxcrossit", 1);
  barrier = [this](OBX_context *c, int) { finishBarrier(c, 0, 1.0, 3); };
  define(kStart);
  solve();
  // The crossover still takes place; the lower output level only silences its line.
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_THAT(probe.text, Not(HasSubstr("Starting crossover mode...")));
}

}  // namespace
