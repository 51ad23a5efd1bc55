// The l1 merit function: reductions, slope, the step ratio's budgets, acceptance, and the trust
// radius and penalty updates.
#include "activeset/as_merit.h"

#include <float.h>
#include <math.h>

#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "step_fixture.h"

namespace {

// One equality row x0 - 1 and one inequality row x1 (values at x = 0: -1, 0).
AsProblem twoRows() {
  // The row order matters: the first numEq rows are equalities. rowCon counts from 0, whereas
  // jacRows and jacCols count from 1.
  AsProblem p = freeProblem({1.0, 1.0});
  p.numEq = 1;
  p.rowCon = {0, 1};
  p.cType = {1, 1};
  p.con = {-1.0, 0.0};
  p.jacRows = {1, 2};
  p.jacCols = {1, 2};
  p.jacVals = {1.0, 1.0};
  return p;
}

TEST(AsActualReduction, InfeasibilityAndObjective) {
  // The first row is an equality and counts by magnitude; the two inequality rows count only when
  // negative. With penalty 10 and the objective falling from 5 to 4, the reduction is (5 - 4) + 10
  // (3 - 1.5) = 16.
  const double cOld[3] = {2.0, -1.0, 3.0}, cNew[3] = {-0.5, 0.5, -1.0};
  double infeas = 0;
  // theta_old = 2 + 1 + 0 = 3, theta_new = 0.5 + 0 + 1 = 1.5.
  EXPECT_DOUBLE_EQ(asActualReduction(1, 2, cOld, cNew, 10.0, 5.0, 4.0, &infeas), 16.0);
  EXPECT_DOUBLE_EQ(infeas, 1.5);
}

struct PredictionCase {
  const char *name;
  int32_t eqpOnly;
  double d0, d1;
  double pred;
  int32_t linFeasible;
};

class Prediction : public StepParamFixture<PredictionCase> {};

TEST_P(Prediction, FlooredOutsideEqpOnlyMode) {
  const PredictionCase &c = GetParam();
  prepare(twoRows());
  // The single Hessian entry makes the model reduction q = -(d0 + d1 + d0 * d0); the prediction
  // adds 10 times the drop r in linearized infeasibility.
  setHessian({0}, {0}, {2.0});
  as->asEqpOnly = c.eqpOnly;
  const double d[2] = {c.d0, c.d1};
  double pred = 0, hd[2], l[2];
  // Starts at a value that is neither answer, so the check proves the flag was written.
  int32_t feasible = -1;
  ASSERT_EQ(asPredictedReduction(ctx, 2, 10.0, d, as->asGrad, as->asCon, &pred, hd, l, &feasible),
            0);
  EXPECT_DOUBLE_EQ(pred, c.pred);
  EXPECT_EQ(feasible, c.linFeasible);
}

// Only d = (1, 0) brings the linearized equality -1 + d0 to zero, hence the flag 1 there and 0 in
// the other cases. For d = (0, -1) the prediction is 1 + 10 * 0 = 1 normally and 1 - 10 = -9 in
// EQP-only mode.
INSTANTIATE_TEST_SUITE_P(
    Merit, Prediction,
    ::testing::Values(
        // d = (1, 0): q = -(1 + 1) = -2, r = 1: 8.
        PredictionCase{"TowardsFeasibility", 0, 1.0, 0.0, 8.0, 1},
        // d = (0, 1): q = -1, r = 0: the floor.
        PredictionCase{"NegativeIsFloored", 0, 0.0, 1.0, 2.220446049250313e-16, 0},
        // d = (0, -1): q = 1, r = -1 counted as 0 outside EQP-only mode, as -10 inside.
        PredictionCase{"WorseInfeasibilityIgnored", 0, 0.0, -1.0, 1.0, 0},
        PredictionCase{"EqpOnlyUnfloored", 1, 0.0, -1.0, -9.0, 0}),
    [](const ::testing::TestParamInfo<PredictionCase> &i) { return std::string(i.param.name); });

TEST_F(StepFixture, MeritSlopeByRowState) {
  // Equality rows with c > 0, c < 0, c = 0; inequality rows with c < 0, c = 0, c > 0; all with
  // J d = -1.
  AsProblem p = freeProblem({2.0});
  // Rows with c = 0 sit at the kink of the penalty term: an equality leaves zero in either
  // direction and an inequality becomes negative when J d < 0, so both add to the slope. A
  // satisfied inequality with c > 0 adds nothing.
  p.numEq = 3;
  p.rowCon = {0, 1, 2, 3, 4, 5};
  p.cType = {1, 1, 1, 1, 1, 1};
  p.con = {1.0, -1.0, 0.0, -1.0, 0.0, 1.0};
  p.jacRows = {1, 2, 3, 4, 5, 6};
  p.jacCols = {1, 1, 1, 1, 1, 1};
  p.jacVals = {-1, -1, -1, -1, -1, -1};
  prepare(p);
  const double d = 1.0;
  double jd[6];
  // 2 + nu(-1) + nu(1) + nu(1) + nu(1) + nu(1) + 0 = 2 + 3 nu.
  EXPECT_DOUBLE_EQ(asMeritSlope(ctx, &d, jd, 10.0), 32.0);
}

// ---- The ratio and its budgets ----

TEST_F(StepFixture, RatioOfNegligibleReductionsAtMostFiveTimes) {
  prepare(freeProblem({0.0}));
  ctx->evalDefined = 1;
  int32_t small = 0;
  // The plain quotient is -1, yet the first five calls answer 1; the sixth finds the budget used
  // up and returns the quotient.
  for (int k = 0; k < 5; k++) {
    as->asPred = 1e-16;
    as->asAred = -1e-16;
    EXPECT_EQ(asStepRatio(ctx, &small), 1.0);
  }
  EXPECT_DOUBLE_EQ(asStepRatio(ctx, &small), -1.0);
  // Both reductions are now negative and their quotient would be +1, so the expected -1 shows that
  // a negative prediction is never read as a good step.
  as->asPred = -1e-16;
  EXPECT_EQ(asStepRatio(ctx, &small), -1.0);
}

TEST_F(StepFixture, SmallStepBudgetSharedWithTheBarrier) {
  prepare(freeProblem({0.0}));
  ctx->evalDefined = 1;
  ctx->absFeasError = ctx->absOptError = 1e-6;
  as->asPred = 1.0;
  as->asAred = -1e-3;
  as->asStepNorm = 1e-6;
  as->asXNorm = 1.0;
  as->asMeritCur = as->asMeritTrial = 1.0;
  ctx->lsTinyAcceptCount = 4;  // four used by the interior-point line search
  int32_t small = 0;
  // This call takes the fifth and last place in the shared budget. The next one is refused and
  // leaves the counter at 5.
  asStepRatio(ctx, &small);
  EXPECT_EQ(small, 1);
  asStepRatio(ctx, &small);
  EXPECT_EQ(small, 0);
  EXPECT_EQ(ctx->lsTinyAcceptCount, 5);
  // An undefined trial point gives ratio -1 and overwrites asAred as well, whatever the reductions
  // were.
  ctx->evalDefined = 0;
  EXPECT_EQ(asStepRatio(ctx, &small), -1.0);
  EXPECT_EQ(as->asAred, -1.0);
}

// ---- Trust radii ----

struct RadiusCase {
  const char *name;
  int32_t accepted, sqp, misqp, eqpOnly;
  double rho, stepNorm, stepMax, alphaLp, intStep;
  // Expected values after one update from the starting radii 1, 1 and 3.
  double delta, lpRadius, misqpRadius;  // expected
};

class TrustRadii : public StepParamFixture<RadiusCase> {};

TEST_P(TrustRadii, Update) {
  const RadiusCase &c = GetParam();
  prepare(freeProblem({0.0}));
  ctx->asMisqp = c.misqp;
  as->asSqpStep = c.sqp;
  as->asEqpOnly = c.eqpOnly;
  as->asRatio = c.rho;
  as->asStepNorm = c.stepNorm;
  as->asStepMax = c.stepMax;
  as->asAlphaLp = c.alphaLp;
  as->asCauchyNorm = 0.0;
  as->asMisqpIntStep = c.intStep;
  as->asTrustRadius = 1.0;
  as->asLpTrustRadius = 1.0;
  as->asMisqpRadius = 3.0;
  updateTrustRadii(ctx, c.accepted);
  EXPECT_DOUBLE_EQ(as->asTrustRadius, c.delta);
  EXPECT_DOUBLE_EQ(as->asLpTrustRadius, c.lpRadius);
  EXPECT_DOUBLE_EQ(as->asMisqpRadius, c.misqpRadius);
  // The MISQP radius has to stay a whole number: a rejection from 3 gives 1, not 1.5.
  EXPECT_EQ(as->asMisqpRadius, floor(as->asMisqpRadius));
}

INSTANTIATE_TEST_SUITE_P(
    Radii, TrustRadii,
    ::testing::Values(
        RadiusCase{"RejectedHalvesTheShorter", 0, 0, 0, 0, -1, 0.6, 0.6, 1, 0, 0.3, 0.3, 0.0},
        RadiusCase{"RejectedLpFloor", 0, 0, 0, 0, -1, 3.0, 0.01, 1, 0, 0.5, 0.1, 0.0},
        RadiusCase{"VeryGoodGrowsSevenfold", 1, 0, 0, 0, 0.95, 0.5, 0.5, 1, 0, 3.5, 0.6, 3.0},
        RadiusCase{"GoodGrowsTwofold", 1, 0, 0, 0, 0.5, 0.8, 0.5, 0.5, 0, 1.6, 0.6, 3.0},
        RadiusCase{"PoorKeeps", 1, 0, 0, 0, 0.1, 0.8, 0.5, 1, 0, 1.0, 0.6, 3.0},
        RadiusCase{"SqpTwiceTheStep", 1, 1, 0, 0, 0.1, 0.25, 10, 1, 0, 0.5, 7.0, 3.0},
        RadiusCase{"EqpOnlyLpMayGrow", 1, 0, 0, 1, 0.5, 0.8, 10, 0, 0, 1.6, 7.0, 3.0},
        RadiusCase{"MisqpRejectedByStepMax", 0, 1, 1, 0, -1, 1e-3, 3, 1, 3, 0.5, 1.0, 1.0},
        RadiusCase{"MisqpAcceptedAtLeastOne", 1, 1, 1, 0, 0.1, 0.2, 0.2, 1, 0, 1.0, 0.24, 3.0},
        RadiusCase{"MisqpVeryGood", 1, 1, 1, 0, 0.95, 0.2, 0.2, 1, 1, 1.4, 0.24, 7.0}),
    [](const ::testing::TestParamInfo<RadiusCase> &i) { return std::string(i.param.name); });

TEST_F(StepFixture, MisqpRadiusNeverBelowOneAfterAcceptance) {
  prepare(freeProblem({0.0}));
  ctx->asMisqp = 1;
  as->asMisqpRadius = 0.0;  // a rejection floored it to 0
  // A ratio this low causes no growth, so the 1 below comes from the lower bound on accepted
  // steps. Without that bound a radius of 0 could not grow by multiplication.
  as->asRatio = 0.1;
  updateTrustRadii(ctx, 1);
  EXPECT_EQ(as->asMisqpRadius, 1.0);
}

TEST_F(StepFixture, ResetTrustRadii) {
  prepare(freeProblem({0, 0, 0, 0}));
  ctx->delta = 2.5;
  resetTrustRadii(ctx);
  EXPECT_DOUBLE_EQ(as->asTrustRadius, 5.0);
  EXPECT_EQ(as->asMisqpRadius, 5.0);
  EXPECT_EQ(as->asMisqpRadiusPrev, 5.0);
  // The LP radius is 0.4 of the trust radius, 2 of 5 here and 0.4 of 1 after the penalty raise in
  // the next test.
  EXPECT_DOUBLE_EQ(as->asLpTrustRadius, 2.0);
}

// ---- Penalty ----

TEST_F(StepFixture, PenaltyRaiseIsCappedAndResetsTheRadii) {
  prepare(freeProblem({0, 0, 0, 0}));
  // Close enough to the limit that the raise lands exactly on 1e20. The radii of 9 make their
  // reset visible.
  ctx->penaltyParam = 5e19;
  as->asPenaltyRaise = 1;
  as->asTrustRadius = 9.0;
  as->asLpTrustRadius = 9.0;
  EXPECT_EQ(activeSetUpdatePenalty(ctx), 1);
  EXPECT_EQ(ctx->penaltyParam, 1e20);
  EXPECT_EQ(as->asTrustRadius, 1.0);
  EXPECT_DOUBLE_EQ(as->asLpTrustRadius, 0.4);
  EXPECT_EQ(as->asPenaltyRaise, 0);
  // The first call cleared the raise request, so a second call changes nothing.
  EXPECT_EQ(activeSetUpdatePenalty(ctx), 0);
}

TEST_F(StepFixture, PenaltyDecreasedAtMostThreeTimes) {
  prepare(freeProblem({0.0}));
  ctx->penaltyParam = 1e6;
  as->asMultMax = 1.0;
  ctx->solutionFeasible = 1;
  int32_t changes = 0;
  for (int it = 0; it < 40; it++) {
    // Equal penalties mean that asAcceptStep sees no rise, which would restart its count of
    // iterations with a large penalty.
    as->asPrevPenalty = ctx->penaltyParam;
    as->asStepKind = 1;
    asAcceptStep(ctx);
    if (activeSetUpdatePenalty(ctx)) {
      changes++;
      // The new penalty is 1.2 times the largest multiplier, here 1, plus 1e-8.
      EXPECT_DOUBLE_EQ(ctx->penaltyParam, 1.2 * (1e-8 + 1.0));
      // With 1e6 restored the penalty is again far too large in the later rounds, so only the
      // limit of three decreases can stop further changes.
      ctx->penaltyParam = 1e6;  // raised again by the termination test
    }
  }
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(as->asPenaltyDecreases, 3);
}

TEST_F(StepFixture, BigPenaltyCountClearedAtAnInfeasiblePoint) {
  prepare(freeProblem({0.0}));
  as->asBigPenaltyCount = 5;
  as->asIterDone = 1;
  // Infeasibility alone must clear the count; the penalty stays as it is and the call reports no
  // change.
  ctx->solutionFeasible = 0;
  EXPECT_EQ(activeSetUpdatePenalty(ctx), 0);
  EXPECT_EQ(as->asBigPenaltyCount, 0);
}

TEST_F(StepFixture, AcceptStepMovesTheIterate) {
  prepare(twoRows());
  ctx->penaltyParam = 1.0;
  as->asPrevPenalty = 0.5;  // the penalty rose during the iteration
  as->asPenaltyRaise = 1;
  as->asBigPenaltyCount = 3;  // restarts, then counts this iteration (nu far above 0)
  as->asXTrial[0] = 3.0;
  as->asXTrial[1] = 4.0;
  as->asConTrial[0] = 2.0;
  as->asConTrial[1] = 4.0;
  as->asObjTrial = 7.0;
  as->asInfeasTrial = 2.0;
  // With this kind the correction is part of the step: (1, 1) + (2, 0) = (3, 1), hence the norm
  // sqrt(10) and the largest component 3 checked below.
  as->asStepKind = 3;
  as->asStep[0] = as->asStep[1] = 1.0;
  as->asSocStep[0] = 2.0;
  as->asSqpStep = 1;
  asAcceptStep(ctx);
  EXPECT_EQ(as->asX[1], 4.0);
  EXPECT_EQ(as->asCon[0], 2.0);
  EXPECT_EQ(as->asObj, 7.0);
  // The objective is kept in two places, and acceptance has to update both.
  EXPECT_EQ(ctx->obj, 7.0);
  EXPECT_EQ(as->asInfeas, 2.0);
  EXPECT_DOUBLE_EQ(as->asXNorm, 5.0);
  EXPECT_EQ(as->asPenaltyRaise, 0);
  EXPECT_EQ(as->asBigPenaltyCount, 1);
  EXPECT_DOUBLE_EQ(as->asStepNorm, sqrt(10.0));
  EXPECT_EQ(as->asStepMax, 3.0);
  EXPECT_EQ(as->asLastStepKind, 2);
  EXPECT_EQ(as->asIterDone, 1);
  EXPECT_EQ(as->asTrialPending, 0);
}

struct ScaleCase {
  const char *name;
  int32_t hessopt;
  double target;
  bool scaled;
  double first;
};

class QuasiNewtonScale : public StepParamFixture<ScaleCase> {};

// Both quasi-Newton modes scale by 0.25 for target 4, taking the first entry from 4 to 1. An exact
// Hessian, a target the matrix already meets and a tiny target all return false and leave the
// entry at 4.
TEST_P(QuasiNewtonScale, DownToTheTarget) {
  const ScaleCase &c = GetParam();
  prepare(freeProblem({0, 0}));
  ctx->hessoptUsed = c.hessopt;
  double packed[3] = {4.0, -8.0, 2.0};
  EXPECT_EQ(scaleQuasiNewtonMatrix(ctx, 2, packed, c.target), c.scaled);
  EXPECT_DOUBLE_EQ(packed[0], c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Penalty, QuasiNewtonScale,
    ::testing::Values(ScaleCase{"Bfgs", 2, 4.0, true, 1.0}, ScaleCase{"Sr1", 3, 4.0, true, 1.0},
                      ScaleCase{"ExactUntouched", 1, 4.0, false, 4.0},
                      ScaleCase{"AlreadySmall", 2, 20.0, false, 4.0},
                      ScaleCase{"TinyTarget", 2, 1e-9, false, 4.0}),
    [](const ::testing::TestParamInfo<ScaleCase> &i) { return std::string(i.param.name); });

}  // namespace
