// Merit function of the line search: the penalty choice of the step model, the actual reduction
// with the return to the last accepted penalty, the negligible-reduction ratios and the
// flexible lower penalty.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>

#include "barrier/barrier_merit.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// One variable, one row: d = 1, gradient g, no curvature, residual r at the current point.
class MeritFixture : public ContextFixture<::testing::Test> {
 protected:
  // Builds the smallest state the merit functions read, without a layout or a model. Both step
  // lengths are 1, so the model sees the full step d = 1.
  void SetUp() override {
    ContextFixture::SetUp();
    ctx->barLength = ctx->barNumVars = 1;
    ctx->lambdaLength = 1;
    for (double **p : {&ctx->barDx, &ctx->barGrad, &ctx->cgHvWork, &ctx->barCons,
                       &ctx->barConsTrial})
      allocDoubleArray(ctx, p, 1);
    ctx->barDx[0] = 1.0;
    ctx->stepLength = ctx->alphaP = 1.0;
    ctx->directStepOk = 1;
    ctx->barPenaltyruleUsed = 1;
  }
  // The arrays are freed while the context still exists, hence before the base TearDown.
  void TearDown() override {
    for (double **p : {&ctx->barDx, &ctx->barGrad, &ctx->cgHvWork, &ctx->barCons,
                       &ctx->barConsTrial})
      freeDoubleArray(p);
    ContextFixture::TearDown();
  }
};

struct NuChoiceCase {
  const char *name;
  // nuPrev goes to penaltyParam, the last accepted penalty, and refResidual to the field of the
  // same name.
  double gradient, residual, nuPrev, refResidual;
  int32_t passes;
  double nu, predRed;
  int32_t descent;
};

class PenaltyChoice : public MeritFixture,
                      public ::testing::WithParamInterface<NuChoiceCase> {};

// The predicted reduction is predObj + nu * residual. With predObj = -2 and residual 1, a penalty
// of 10 gives 8 and a penalty of 3 gives 1. With residual 0 the penalty has no influence, and an
// uphill gradient leaves -1.
TEST_P(PenaltyChoice, FollowsThePassAndTheResidual) {
  const NuChoiceCase &c = GetParam();
  ctx->barGrad[0] = c.gradient;
  ctx->barCons[0] = c.residual;
  ctx->penaltyParam = c.nuPrev;
  ctx->refResidual = c.refResidual;
  ctx->subproblemPasses = c.passes;
  // Set beforehand, so a 0 afterwards was written by meritModel.
  ctx->descentOk = 1;
  meritModel(ctx);
  EXPECT_DOUBLE_EQ(ctx->meritPenalty, c.nu);
  EXPECT_DOUBLE_EQ(ctx->predRed, c.predRed);
  EXPECT_EQ(ctx->descentOk, c.descent);
  EXPECT_EQ(ctx->meritPenaltyLow, ctx->meritPenalty);  // single rule
}

// Gradient 2 and residual 1 give predObj -2 and a trial penalty of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PenaltyChoice,
    ::testing::Values(NuChoiceCase{"KeptAfterTheFirstPass", 2, 1, 10, 2, 1, 10, 8, 1},
                      NuChoiceCase{"LoweredAtTheFirstPass", 2, 1, 10, 2, 0, 3, 1, 1},
                      NuChoiceCase{"RaisedAboveTheLastValue", 2, 1, 1, 0.5, 1, 3, 1, 1},
                      NuChoiceCase{"FeasiblePointKeepsTheLastValue", -1, 0, 7, 2, 0, 7, 1, 1},
                      NuChoiceCase{"FeasiblePointUphillIsNoDescent", 1, 0, 7, 2, 0, 7, -1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The prediction -1e-20 is too small to divide by, so its size is lifted to DBL_EPSILON. Keeping
// the minus sign still marks the step as uphill.
TEST_F(MeritFixture, WithoutRowsTheTinyPredictionKeepsItsSign) {
  ctx->lambdaLength = 0;
  ctx->barGrad[0] = 1e-20;  // predObj -1e-20
  meritModel(ctx);
  EXPECT_EQ(ctx->meritPenalty, 0.0);
  EXPECT_EQ(ctx->predRed, -DBL_EPSILON);
}

// The actual reduction is the fall of the objective part plus nu times the fall of the residual.
// At the current penalty 1 that is -1 + 0.5 = -0.5; at the accepted penalty 10 it is -1 + 5 = 4,
// so the step passes after the return to 10.
TEST_F(MeritFixture, SingleRuleReturnsToTheAcceptedPenalty) {
  ctx->meritPenalty = 1.0;
  ctx->penaltyParam = 10.0;
  ctx->barPhi = 0.0;
  ctx->barPhiTrial = 1.0;  // objective part rose by 1
  ctx->barConsNorm = 1.0;
  ctx->barConsTrial[0] = 0.5;  // residual fell by 0.5
  actualReduction(ctx);
  EXPECT_DOUBLE_EQ(ctx->meritPenalty, 10.0);
  EXPECT_DOUBLE_EQ(ctx->actualRed, 4.0);
}

// At the lower penalty 0.1 the trial looks good, with reduction 1 - 0.1 = 0.9, although it is far
// from feasible. The penalty is therefore raised to 1.1 times the value at which the reduction
// just stops being sufficient, about 1.1. That exceeds the upper penalty 0.5, so the upper,
// accepted and current penalties move with it, and the reduction turns to about -0.1.
TEST_F(MeritFixture, FlexibleRuleRaisesTheLowerPenaltyForAFarTooInfeasibleTrial) {
  ctx->barPenaltyruleUsed = 2;
  ctx->meritPenalty = ctx->meritPenaltyHigh = ctx->penaltyParam = 0.5;
  ctx->meritPenaltyLow = 0.1;
  ctx->predRed = 1e-6;
  ctx->barPhi = 1.0;
  ctx->barPhiTrial = 0.0;  // objective part fell by 1
  ctx->barConsNorm = 0.0;
  ctx->barConsTrial[0] = 1.0;  // residual rose by 1
  ctx->initFeasError = 1e-5;
  // The user's variable lands 3 above its upper bound: v = 3 >= max(1, 1e5 F0).
  double x = 5.0, lo = 0.0, up = 2.0;
  ctx->app_n = 1;
  ctx->app_x = &x;
  ctx->app_xLoBnds = &lo;
  ctx->app_xUpBnds = &up;
  actualReduction(ctx);
  // These pointers refer to locals of this test and must leave the context before TearDown runs,
  // when the locals are gone.
  ctx->app_x = ctx->app_xLoBnds = ctx->app_xUpBnds = nullptr;
  ctx->app_n = 0;
  const double need = 1.1 * (1e-8 * 1e-6 - 1.0) / -1.0;
  EXPECT_DOUBLE_EQ(ctx->meritPenaltyLow, need);
  EXPECT_DOUBLE_EQ(ctx->meritPenaltyHigh, need);
  EXPECT_DOUBLE_EQ(ctx->penaltyParam, need);
  EXPECT_DOUBLE_EQ(ctx->meritPenalty, need);
  EXPECT_DOUBLE_EQ(ctx->actualRedNu, 1.0 - need);
  EXPECT_DOUBLE_EQ(ctx->actualRed, 1.0 - need);  // no longer a sufficient reduction
}

// A reduction of 1e-16 against a prediction of 0 is rounding noise and is given ratio 1. The
// counter limits this to five times; from the sixth call on the ratio is 0, so noise cannot pass
// as progress forever.
TEST_F(ContextTest, NegligibleReductionsCountAsFullOnlyFiveTimesPerSolve) {
  ctx->barPenaltyruleUsed = 1;
  ctx->predRed = 0.0;
  ctx->actualRed = 1e-16;
  for (int k = 0; k < 5; k++) {
    reductionRatios(ctx);
    EXPECT_EQ(ctx->meritReductionRatio, 1.0) << k;
  }
  reductionRatios(ctx);
  EXPECT_EQ(ctx->meritReductionRatio, 0.0);
  EXPECT_EQ(ctx->tinyRatioCount, 5);
}

// Without the watchdog flag these numbers would give -5 / 1; the restored point gets ratio 1
// regardless of them.
TEST_F(ContextTest, RestoredWatchdogPointHasRatioOne) {
  ctx->watchdogRestored = 1;
  ctx->stepLength = 0.0;
  ctx->predRed = 1.0;
  ctx->actualRed = -5.0;
  reductionRatios(ctx);
  EXPECT_EQ(ctx->meritReductionRatio, 1.0);
}

// The lower penalty moves on a logarithmic scale: from log 1 = 0 it goes a fifth of the way to log
// 1e5, about 2.303, which gives roughly 10.
TEST_F(ContextTest, FlexibleLowerPenaltyMovesAFifthOfTheLogDistance) {
  ctx->barPenaltyruleUsed = 2;
  ctx->meritPenalty = 1e6;
  ctx->meritPenaltyLow = 1.0;
  ctx->predRed = 0.0;
  ctx->actualRedObj = -1e5;
  ctx->actualRedCons = 1.0;  // needed penalty t = 1e5
  // The step is good for the current penalty (ratio 1) but not for the lower one (ratio 0), the
  // situation in which the lower one is adjusted.
  ctx->redRatioNu = 1.0;
  ctx->redRatioLow = 0.0;
  flexPenaltyLowUpdate(ctx);
  EXPECT_EQ(ctx->penaltyNeeded, 1e5);
  EXPECT_DOUBLE_EQ(ctx->meritPenaltyLow, pow(2.7182812, 0.2 * log(1e5)));
  EXPECT_NEAR(ctx->meritPenaltyLow, 10.0, 1e-5);
  // The base is the shortened constant 2.7182812, not M_E. The results differ in the last digits,
  // and this check fails if the exact constant is put in.
  EXPECT_NE(ctx->meritPenaltyLow, pow(M_E, 0.2 * log(1e5)));
  EXPECT_EQ(ctx->meritReductionRatio, 1e-8);
}

}  // namespace
