// Trust-radius rules, the complementarity measure, the progress filter and the termination
// tests of the interior-point method.
#include <gtest/gtest.h>

#include <float.h>

#include <string>
#include <vector>

#include "barrier/barrier_termination.h"
#include "core/memory.h"
#include "core/timers.h"
#include "support/context_fixture.h"

namespace {

struct AcceptCase {
  const char *name;
  int32_t direct;
  double ratio, radius, step, expected;
  int32_t kept;
};

class RadiusAfterAcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(RadiusAfterAcceptTest, GrowsWithTheReductionRatio) {
  const AcceptCase &c = GetParam();
  int32_t kept = -1;
  EXPECT_DOUBLE_EQ(radiusAfterAccept(c.ratio, c.radius, &kept, c.direct, c.step), c.expected);
  if (c.kept >= 0) {
    EXPECT_EQ(kept, c.kept);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RadiusAfterAcceptTest,
    ::testing::Values(AcceptCase{"DirectTwiceTheStep", 1, 0.0, 10.0, 1.0, 2.0, -1},
                      AcceptCase{"VeryGoodGrowsSevenfold", 0, 0.9, 1.0, 1.0, 7.0, 0},
                      AcceptCase{"VeryGoodKeptWhenLarger", 0, 0.95, 10.0, 1.0, 10.0, 1},
                      AcceptCase{"GoodGrowsTwofold", 0, 0.3, 1.0, 1.0, 2.0, 0},
                      AcceptCase{"GoodKeptWhenLarger", 0, 0.5, 3.0, 1.0, 3.0, 1},
                      AcceptCase{"PoorUnchanged", 0, 0.29, 3.0, 1.0, 3.0, -1},
                      AcceptCase{"CappedAtLargestDouble", 0, 0.95, 1.0, DBL_MAX, DBL_MAX, 0}),
    [](const ::testing::TestParamInfo<AcceptCase> &info) { return std::string(info.param.name); });

struct RejectCase {
  const char *name;
  int32_t kind, rejects;
  double expected;
};

class RadiusAfterRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RadiusAfterRejectTest, ShrinksFasterFromTheSeventhRejection) {
  const RejectCase &c = GetParam();
  int32_t kept = 1;
  // min(previous radius 4, step 2) = 2.
  EXPECT_DOUBLE_EQ(radiusAfterReject(8.0, &kept, c.kind, c.rejects, 4.0, 2.0), c.expected);
  EXPECT_EQ(kept, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RadiusAfterRejectTest,
    ::testing::Values(RejectCase{"FirstHalves", 1, 1, 1.0}, RejectCase{"SixthHalves", 3, 6, 1.0},
                      RejectCase{"SeventhQuarters", 1, 7, 0.5},
                      RejectCase{"EighthEighths", 1, 8, 0.25},
                      RejectCase{"DirectUnchanged", 2, 7, 8.0}),
    [](const ::testing::TestParamInfo<RejectCase> &info) { return std::string(info.param.name); });

// x = [x | s | b], lambda = [slack row | bound row]: one slack row and one bound.
class CompMeasureTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->barNumVars = 1;
    ctx->barNumSlacks = 1;
    ctx->barNumBounds = 1;
    ctx->barNumTerms = 2;
    ctx->barNumRows = 1;
    ctx->barLength = 3;
    ctx->lambdaLength = 2;
  }
  const double x[3] = {9.0, 2.0, 0.5};
  const double lambda[2] = {0.1, 4.0};
  const double r[3] = {100.0, -0.3, 0.2};  // the first entry is not complementarity
};

TEST_F(CompMeasureTest, LargeMuUsesTheResidualsOfTheSlackColumns) {
  EXPECT_DOUBLE_EQ(barrierCompMeasure(ctx, x, lambda, r, 0.01), 0.3);
}

TEST_F(CompMeasureTest, SmallMuTakesTheSmallerOfResidualAndProductMeasure) {
  // min(l s, l, s) - mu: min(0.2, 0.1, 2) and min(2, 4, 0.5) less 1e-4.
  EXPECT_DOUBLE_EQ(barrierCompMeasure(ctx, x, lambda, r, 1e-4), 0.3);
  const double small[3] = {0.0, 0.9, 0.0};
  EXPECT_DOUBLE_EQ(barrierCompMeasure(ctx, x, lambda, small, 1e-4), 0.5 - 1e-4);
  ctx->barNumTerms = 0;
  EXPECT_DOUBLE_EQ(barrierCompMeasure(ctx, x, lambda, r, 1e-4), 0.0);
}

class ProgressFilterTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->filterCap = 3;
    allocDoubleArray(ctx, &ctx->filterObj, 3);
    allocDoubleArray(ctx, &ctx->filterFeas, 3);
    ctx->feasScale = ctx->optScale = 1.0;
    ctx->algorithmUsed = 1;
  }
  void point(double f, double h) {
    ctx->objCur = f;
    ctx->absFeasError = h;
    progressFilter(ctx);
    ctx->numMinorIters++;
  }
};

TEST_F(ProgressFilterTest, FirstCheckResetsTheFilter) {
  ctx->noProgressCount = ctx->stallFlag = ctx->stallCount = 4;
  point(1.0, 1.0);
  EXPECT_EQ(ctx->filterCount, 1);
  EXPECT_EQ(ctx->noProgressCount, 0);
  EXPECT_EQ(ctx->stallFlag, 0);
}

TEST_F(ProgressFilterTest, DominatingPointReplacesThePairsItBeats) {
  point(1.0, 1.0);
  point(2.0, 0.5);  // better feasibility: kept next to the first
  EXPECT_EQ(ctx->filterCount, 2);
  point(0.5, 0.1);  // beats both
  EXPECT_EQ(ctx->filterCount, 1);
  EXPECT_EQ(ctx->filterObj[0], 0.5);
  EXPECT_EQ(ctx->noProgressCount, 0);
}

TEST_F(ProgressFilterTest, FullFilterRestartsFromTheNewestPair) {
  point(1.0, 3.0);
  point(2.0, 2.0);
  point(3.0, 1.0);
  EXPECT_EQ(ctx->filterCount, 3);
  point(4.0, 0.5);
  EXPECT_EQ(ctx->filterCount, 1);
  EXPECT_EQ(ctx->filterObj[0], 4.0);
  EXPECT_EQ(ctx->filterFeas[0], 0.5);
}

TEST_F(ProgressFilterTest, StallFollowsMoreThanLimitChecksWithoutProgress) {
  point(1.0, 1.0);
  for (int k = 1; k <= 5; k++) {
    point(2.0, 2.0);
    EXPECT_EQ(ctx->stallFlag, 0) << k;
  }
  point(2.0, 2.0);
  EXPECT_EQ(ctx->noProgressCount, 6);
  EXPECT_EQ(ctx->stallFlag, 1);
  EXPECT_EQ(ctx->stallCount, 1);
  point(2.0, 2.0);
  EXPECT_EQ(ctx->stallCount, 2);
  point(0.0, 0.0);
  EXPECT_EQ(ctx->stallFlag, 0);
  EXPECT_EQ(ctx->stallCount, 0);
}

// An unconstrained problem of one variable (no rows): the optimality error is |gradient|.
class CheckTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = ctx->app_n = 1;
    ctx->scale = 0;  // internal and user space coincide
    ctx->barNumVars = ctx->barLength = 1;
    ctx->lambdaLength = 0;
    ctx->maxitUsed = 100;
    ctx->xtolItersUsed = 3;
    ctx->ftol_iters = 5;
    ctx->filterCap = 10;
    ctx->mu = ctx->muPrev = 1e-3;
    ctx->muMin = 1e-9;
    ctx->muMerit = 1e-3;
    for (double **p : {&ctx->x, &ctx->objGrad, &ctx->app_x, &ctx->app_objGrad, &ctx->app_xLoBnds,
                       &ctx->app_xUpBnds, &ctx->lambda, &ctx->app_lambda, &ctx->barX,
                       &ctx->barGrad, &ctx->barDx, &ctx->barLambda})
      allocDoubleArray(ctx, p, 1);
    ctx->app_xLoBnds[0] = -1e20;
    ctx->app_xUpBnds[0] = 1e20;
    ctx->barX[0] = 1.0;
    cpuTimerStart(ctx->timers, kCpuSolve);
    wallTimerStart(ctx->timers, kWallSolve);
  }
  // One check after a pass with the given outcome, gradient and step.
  void check(int32_t mode, double gradient, double step) {
    ctx->barIterMode = mode;
    ctx->barGrad[0] = gradient;
    ctx->barDx[0] = step;
    ctx->stepNorm = step;
    barrierOptimalityCheck(ctx);
  }
};

TEST_F(CheckTest, StationaryStartEndsAtIterationZero) {
  check(1, 0.0, 0.0);
  EXPECT_EQ(ctx->barDone, 1);
  EXPECT_EQ(ctx->returnCode, 0);
}

TEST_F(CheckTest, OptimalPointWinsOverAPassedTimeLimit) {
  ctx->numMinorIters = ctx->numIters = 4;
  ctx->maxtime_cpu = ctx->maxtime_real = -1.0;
  check(1, 1e-9, 1.0);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(ctx->barDone, 1);
}

TEST_F(CheckTest, TimeLimitOverridesUnboundedness) {
  ctx->numMinorIters = ctx->numIters = 4;
  ctx->objCur = -1e21;
  check(1, 1.0, 1.0);
  EXPECT_EQ(ctx->returnCode, -300);
  ctx->maxtime_cpu = -1.0;
  check(1, 1.0, 1.0);
  EXPECT_EQ(ctx->returnCode, -401);
}

struct LimitCase {
  const char *name;
  bool feasible, iterationLimit, timeLimit;
  int expected;
};

class LimitCodeTest : public CheckTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitCodeTest, LimitCodeFollowsTheFeasibilityOfThePoint) {
  const LimitCase &c = GetParam();
  ctx->numMinorIters = ctx->numIters = 1;
  if (c.iterationLimit) ctx->maxitUsed = 1;
  if (c.timeLimit) ctx->maxtime_real = -1.0;
  if (!c.feasible) ctx->feastol_abs = -1.0;  // no point meets a negative target
  check(1, 1.0, 1.0);
  EXPECT_EQ(ctx->barFeasible, c.feasible ? 1 : 0);
  EXPECT_EQ(ctx->returnCode, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitCodeTest,
    ::testing::Values(LimitCase{"IterationsFeasible", true, true, false, -400},
                      LimitCase{"IterationsInfeasible", false, true, false, -410},
                      LimitCase{"TimeFeasible", true, false, true, -401},
                      LimitCase{"TimeOverridesIterations", false, true, true, -411},
                      LimitCase{"NoneReached", true, false, false, 0}),
    [](const ::testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

TEST_F(CheckTest, NegligibleStepForcesABarrierParameterCutCountedAsIteration) {
  ctx->barNumTerms = 1;  // barrier terms present (no rows are needed for the test itself)
  ctx->barFeasible = 1;
  ctx->numMinorIters = ctx->numIters = 3;
  check(2, 1.0, 0.0);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(ctx->numIters, 4);
  EXPECT_EQ(ctx->barIterMode, 4);
  EXPECT_EQ(ctx->barPrevIterMode, 4);
  EXPECT_EQ(ctx->barMuruleUsed, 1);
  EXPECT_DOUBLE_EQ(ctx->mu, 1e-8);
  EXPECT_EQ(ctx->muUpdateDue, 1);
  EXPECT_EQ(ctx->muResetCount, 1);
  // Reaching the limit by that count ends the run.
  ctx->maxitUsed = 5;
  check(2, 1.0, 0.0);
  EXPECT_EQ(ctx->returnCode, -400);
}

TEST_F(CheckTest, NegligibleDirectStepIsRetriedOnceThenEndsTheRun) {
  ctx->numMinorIters = ctx->numIters = 3;
  ctx->lastStepType = 2;
  check(1, 5e-5, 0.0);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_EQ(ctx->barIterMode, 5);
  EXPECT_EQ(ctx->lastStepType, 5);
  EXPECT_EQ(ctx->refactorRequested, 1);
  check(1, 5e-5, 0.0);
  EXPECT_EQ(ctx->returnCode, -100);  // within 100 times the optimality target
}

struct StallCase {
  const char *name;
  double gradient;
  int32_t xtolCount;
  int expected;
};

class StallCodeTest : public CheckTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallCodeTest, NegligibleStepWithoutRetryGivesTheStallCode) {
  const StallCase &c = GetParam();
  ctx->numMinorIters = ctx->numIters = 3;
  ctx->subproblemPasses = 1;
  check(1, c.gradient, 1.0);  // measured and saved as the best point
  ctx->xtolCount = c.xtolCount;
  check(2, c.gradient, 0.0);
  EXPECT_EQ(ctx->returnCode, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StallCodeTest,
    ::testing::Values(StallCase{"NearlyOptimal", 5e-5, 0, -100},
                      StallCase{"XStalled", 1.0, 3, -101}, StallCase{"Other", 1.0, 0, -102}),
    [](const ::testing::TestParamInfo<StallCase> &info) { return std::string(info.param.name); });

// An LP whose run met the feasibility target and then drifted off it (the iterates of a
// fallback step far from the feasible region): its stalls and limits at the infeasible points
// end on the best feasible point with its code, never with an infeasibility code. Without a
// feasible point the codes stay those of the infeasible one.
struct DriftCase {
  const char *name;
  bool metTarget;
  double feasibleGradient;  // optimality error of the feasible point
  bool iterationLimit;      // else the steps stall by xtol
  int expected;
};

class DriftCodeTest : public CheckTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(DriftCodeTest, DriftedRunEndsOnTheBestFeasiblePoint) {
  const DriftCase &c = GetParam();
  ctx->isConvex = 1;
  ctx->problemClass = 1;
  ctx->allConsLinear = 1;
  ctx->infeastol_iters = 50;
  // A boxed variable: no ray to test.
  allocDoubleArray(ctx, &ctx->xLoBnds, 1);
  allocDoubleArray(ctx, &ctx->xUpBnds, 1);
  ctx->xLoBnds[0] = -10.0;
  ctx->xUpBnds[0] = 10.0;
  ctx->numMinorIters = ctx->numIters = 3;
  ctx->subproblemPasses = 1;
  if (c.metTarget) {
    check(1, 2.0 * c.feasibleGradient, 1.0);
    check(1, c.feasibleGradient, 1.0);
    ASSERT_EQ(ctx->barFeasible, 1);
  }
  ctx->feastol_abs = -1.0;  // no later point meets the target
  if (c.iterationLimit) ctx->maxitUsed = 6;
  for (int k = 0; k < 3 && ctx->returnCode == 0; k++) {
    ctx->numIters++;
    check(1, 1.0, 1e-13);
  }
  EXPECT_EQ(ctx->returnCode, c.expected);
  if (c.metTarget) {
    EXPECT_DOUBLE_EQ(ctx->absOptError, c.feasibleGradient);
    EXPECT_DOUBLE_EQ(ctx->bestOptError, c.feasibleGradient);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriftCodeTest,
    ::testing::Values(DriftCase{"NearlyOptimalPoint", true, 5e-5, false, -100},
                      DriftCase{"XStalled", true, 0.5, false, -101},
                      DriftCase{"IterationLimit", true, 0.5, true, -400},
                      DriftCase{"NeverFeasible", false, 0.0, false, -201},
                      DriftCase{"NeverFeasibleIterationLimit", false, 0.0, true, -410}),
    [](const ::testing::TestParamInfo<DriftCase> &info) { return std::string(info.param.name); });

TEST_F(CheckTest, ObjectiveHistoryMaximumOnlyAfterAHundredIterations) {
  ctx->numMinorIters = 1;
  ctx->objCur = -5.0;
  for (int k = 0; k < 100; k++) {
    ctx->numIters = k + 1;
    check(1, 1.0, 1.0);
    EXPECT_EQ(ctx->objHistMaxAbs, -DBL_MAX);
  }
  ctx->numIters = 101;
  check(1, 1.0, 1.0);
  EXPECT_EQ(ctx->objHistMaxAbs, 5.0);
}

TEST_F(CheckTest, GrownErrorAfterAParameterUpdateKeepsTheSavedPoint) {
  ctx->numMinorIters = ctx->numIters = 3;
  ctx->subproblemPasses = 1;
  check(1, 1e-2, 1.0);  // saved
  EXPECT_DOUBLE_EQ(ctx->bestOptError, 1e-2);
  ctx->subproblemPasses = 0;  // first check after an update
  check(1, 1.0, 1.0);
  EXPECT_DOUBLE_EQ(ctx->bestOptError, 1e-2);
  EXPECT_DOUBLE_EQ(ctx->absOptError, 1e-2);  // the user-space errors are the saved ones
}

TEST_F(CheckTest, CheckAfterARefinementEndsTheRunOnTheSavedPoint) {
  ctx->numMinorIters = ctx->numIters = 3;
  ctx->subproblemPasses = 1;
  check(1, 1e-2, 1.0);
  ctx->refinementCount = 1;
  check(1, 1.0, 1.0);
  EXPECT_EQ(ctx->barDone, 1);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_DOUBLE_EQ(ctx->absOptError, 1e-2);
}

// The stationary-point stop at an infeasible point: one variable x and barrier rows given by
// their Jacobian and residuals, checked twice after a pass without a measured point, as after
// the first pass of a run (the stop needs two occurrences).
struct StationaryCase {
  const char *name;
  int32_t length;                         // barrier variables: x, and a slack when 2
  std::vector<double> residuals;          // barCons
  std::vector<double> rowNormsSq;         // squared Jacobian row norms
  std::vector<int32_t> rows, cols;        // Jacobian entries
  std::vector<double> values;
  int expected;
};

class StationaryStopTest : public ContextTest,
                           public ::testing::WithParamInterface<StationaryCase> {};

TEST_P(StationaryStopTest, OnlyAStationaryPointOfTheViolationIsInfeasible) {
  const StationaryCase &c = GetParam();
  const int32_t NL = static_cast<int32_t>(c.residuals.size());
  ctx->n = ctx->app_n = 1;
  ctx->scale = 0;
  ctx->barNumVars = 1;
  ctx->barLength = c.length;
  ctx->lambdaLength = NL;
  ctx->maxitUsed = 100;
  ctx->infeastol_iters = 50;
  for (double **p : {&ctx->x, &ctx->objGrad, &ctx->app_x, &ctx->lambda, &ctx->app_lambda})
    allocDoubleArray(ctx, p, 1);
  for (double **p : {&ctx->barX, &ctx->barGrad, &ctx->barDx}) allocDoubleArray(ctx, p, 2);
  for (double **p : {&ctx->barCons, &ctx->rowNormSq, &ctx->barLambda})
    allocDoubleArray(ctx, p, NL);
  ctx->barJacNnz = static_cast<int64_t>(c.values.size());
  allocIntArray(ctx, &ctx->barJacRow, ctx->barJacNnz);
  allocIntArray(ctx, &ctx->barJacCol, ctx->barJacNnz);
  allocDoubleArray(ctx, &ctx->barJacVal, ctx->barJacNnz);
  for (int64_t k = 0; k < ctx->barJacNnz; k++) {
    ctx->barJacRow[k] = c.rows[k];
    ctx->barJacCol[k] = c.cols[k];
    ctx->barJacVal[k] = c.values[k];
  }
  for (int32_t i = 0; i < NL; i++) {
    ctx->barCons[i] = c.residuals[i];
    ctx->rowNormSq[i] = c.rowNormsSq[i];
  }
  ctx->barX[0] = 1.5;
  ctx->stepNorm = 1.0;
  ctx->barDx[0] = 1.0;
  cpuTimerStart(ctx->timers, kCpuSolve);
  wallTimerStart(ctx->timers, kWallSolve);
  for (int pass = 0; pass < 2; pass++) {
    ctx->numMinorIters = 1;
    ctx->numIters = 3 + pass;
    ctx->barIterMode = 2;  // the point is not measured again
    barrierOptimalityCheck(ctx);
  }
  EXPECT_EQ(ctx->returnCode, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationaryStopTest,
    ::testing::Values(
        // x = 1 and x = 2 at x = 1.5: Jᵀc = 0.5 - 0.5 vanishes.
        StationaryCase{"ContradictoryRows", 1, {0.5, -0.5}, {1.0, 1.0}, {0, 1}, {0, 0},
                       {1.0, 1.0}, -200},
        // A row with its slack at 1e9 (its column of J holds -s): Jᵀc is the slack term
        // 1e9 · 1e-5 itself, nothing near zero, though far below (1 + |J_i|²)|c_i| = 1e13.
        StationaryCase{"FarSlackRow", 2, {1e-5}, {1.0 + 1e18}, {0, 0}, {0, 1}, {1.0, -1e9},
                       0}),
    [](const ::testing::TestParamInfo<StationaryCase> &info) {
      return std::string(info.param.name);
    });

}  // namespace
