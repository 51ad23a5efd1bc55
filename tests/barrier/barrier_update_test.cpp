// The barrier objective and gradient after a step, and the watchdog copy of an iterate.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "barrier/barrier_update.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// n = 1 variable, one elastic column, one slack and one bound slack: x = [x e | s b].
class UpdatefgTest : public ContextTest {
 protected:
  // The sizes must agree with the layout: barNumVars counts x and e, the two barrier terms are s
  // and b at indices 2 and 3, and barLength covers all four.
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = 1;
    ctx->numElasticVars = 1;
    ctx->barNumVars = 2;
    // Equal to barNumVars, so the range of relaxation columns is empty unless a test lowers it.
    ctx->barRelaxColStart = 2;
    ctx->barLength = 4;
    ctx->lambdaLength = 2;
    ctx->barNumSlacks = 1;
    ctx->barNumBounds = 1;
    ctx->barNumTerms = 2;
    ctx->penaltyWeight = 10.0;
    ctx->penaltyObjWeight = 0.5;
    allocDoubleArray(ctx, &ctx->objGrad, 1);
    ctx->objGrad[0] = 3.0;
  }
  // Sizes and weights are read from ctx at the call, so a test must change ctx or x before calling
  // this.
  void run() {
    updatefg(ctx, &ctx->barNumVars, &ctx->barLength, &ctx->lambdaLength, &ctx->barNumTerms, &mu,
             &f, &objPart, &phi, grad, x);
  }
  double x[4] = {2.0, 0.25, 0.5, 4.0};
  double grad[4] = {};
  double mu = 0.1, f = 7.0, objPart = 0.0, phi = 0.0;
};

TEST_F(UpdatefgTest, WithoutPenaltyTheObjectiveStaysAndSlacksAddTheBarrier) {
  run();
  EXPECT_DOUBLE_EQ(objPart, 7.0);
  EXPECT_DOUBLE_EQ(phi, 7.0 - 0.1 * (log(0.5) + log(4.0)));
  EXPECT_DOUBLE_EQ(grad[0], 3.0);
  EXPECT_DOUBLE_EQ(grad[1], 10.0);  // the elastic column takes the penalty weight
  // Both slack entries are -mu although s = 0.5 and b = 4: the gradient is scaled by the slack, s
  // * (-mu / s) = -mu.
  EXPECT_DOUBLE_EQ(grad[2], -0.1);
  EXPECT_DOUBLE_EQ(grad[3], -0.1);
}

TEST_F(UpdatefgTest, PenaltyWeightsTheObjectiveAndAddsTheElasticSum) {
  ctx->penaltyActive = 1;
  run();
  // 3.5 from the weighted objective plus 2.5 from the elastic variable gives 6.
  EXPECT_DOUBLE_EQ(objPart, 0.5 * 7.0 + 10.0 * 0.25);
  EXPECT_DOUBLE_EQ(grad[0], 1.5);
}

TEST_F(UpdatefgTest, FeasibilityPhaseWithoutProximalTermDropsTheObjective) {
  ctx->penaltyActive = 1;
  ctx->feasPhaseActive = 1;
  ctx->barPhase = 3;
  ctx->bar_switchobj = 0;
  run();
  EXPECT_DOUBLE_EQ(objPart, 10.0 * 0.25);
  EXPECT_DOUBLE_EQ(grad[0], 0.0);
}

TEST_F(UpdatefgTest, NonPositiveSlackIsLeftOutOfTheBarrierButKeepsItsGradient) {
  // The logarithm of -1 is undefined, so only b = 4 may contribute to phi.
  x[2] = -1.0;
  run();
  EXPECT_DOUBLE_EQ(phi, 7.0 - 0.1 * log(4.0));
  EXPECT_DOUBLE_EQ(grad[2], -0.1);
}

TEST_F(UpdatefgTest, RelaxationColumnsGetZeroGradient) {
  // Column 1, the elastic one, now falls in the relaxation range and loses its penalty weight of
  // 10.
  ctx->barRelaxColStart = 1;
  run();
  EXPECT_DOUBLE_EQ(grad[1], 0.0);
}

struct WatchdogCase {
  const char *name;
  int32_t allLinear, directOk, sinceClean, count, iterations;
  // Serves both as the return value and as the increase in watchdogCount, so it must be 0 or 1.
  int expected;
};

class WatchdogSaveTest : public ContextFixture<::testing::TestWithParam<WatchdogCase>> {};

TEST_P(WatchdogSaveTest, StartsOnlyWhenEveryConditionHolds) {
  const WatchdogCase &c = GetParam();
  ctx->barLength = 2;
  ctx->lambdaLength = 1;
  for (double **p : {&ctx->barX, &ctx->barGrad, &ctx->barDx})
    allocDoubleArray(ctx, p, 2);
  for (double **p : {&ctx->barLambda, &ctx->barCons, &ctx->barDlambda})
    allocDoubleArray(ctx, p, 1);
  ctx->allConsLinear = c.allLinear;
  ctx->directStepOk = c.directOk;
  ctx->sinceCleanDirect = c.sinceClean;
  ctx->watchdogCount = c.count;
  ctx->numIters = c.iterations;
  EXPECT_EQ(watchdogSave(ctx), c.expected);
  EXPECT_EQ(ctx->watchdogCount, c.count + c.expected);
  if (c.expected) {
    EXPECT_EQ(ctx->sinceCleanDirect, 0);
  }
}

// Each refused case breaks a single condition. The limits are pinned from both sides: sinceClean 5
// starts and 4 does not, count 9 starts and 10 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchdogSaveTest,
    ::testing::Values(WatchdogCase{"Starts", 0, 1, 5, 9, 3, 1},
                      WatchdogCase{"AllLinear", 1, 1, 5, 0, 3, 0},
                      WatchdogCase{"NoDirectStep", 0, 0, 5, 0, 3, 0},
                      WatchdogCase{"TooSoonAfterCleanStep", 0, 1, 4, 0, 3, 0},
                      WatchdogCase{"TenAlreadyStarted", 0, 1, 5, 10, 3, 0},
                      WatchdogCase{"IterationZero", 0, 1, 5, 0, 0, 0}),
    [](const ::testing::TestParamInfo<WatchdogCase> &info) { return std::string(info.param.name); });

TEST_F(ContextTest, WatchdogRestorePutsTheSavedIterateBack) {
  ctx->barLength = 2;
  ctx->lambdaLength = 1;
  for (double **p : {&ctx->barX, &ctx->barGrad, &ctx->barDx})
    allocDoubleArray(ctx, p, 2);
  for (double **p : {&ctx->barLambda, &ctx->barCons, &ctx->barDlambda})
    allocDoubleArray(ctx, p, 1);
  ctx->barX[0] = 1.0;
  ctx->barX[1] = 2.0;
  ctx->barLambda[0] = 3.0;
  ctx->barPhi = 4.0;
  ctx->trustRadius = 5.0;
  ctx->barStepKind = 2;
  watchdogSaveAlways(ctx);
  // Overwriting everything saved ensures that the checks below pass only if the restore writes the
  // values back.
  ctx->barX[0] = ctx->barX[1] = ctx->barLambda[0] = ctx->barPhi = ctx->trustRadius = -1.0;
  ctx->barStepKind = 1;
  // Changed after the save to show that the restore ends with a full step length of 1.
  ctx->stepLength = 0.25;
  watchdogRestore(ctx);
  EXPECT_EQ(ctx->barX[0], 1.0);
  EXPECT_EQ(ctx->barX[1], 2.0);
  EXPECT_EQ(ctx->barLambda[0], 3.0);
  EXPECT_EQ(ctx->barPhi, 4.0);
  EXPECT_EQ(ctx->trustRadius, 5.0);
  EXPECT_EQ(ctx->barStepKind, 2);
  EXPECT_EQ(ctx->directStepOk, 1);
  EXPECT_EQ(ctx->stepLength, 1.0);
}

}  // namespace
