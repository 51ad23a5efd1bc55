// Normal, Cauchy, trial and second-order-correction steps and the row checks that go with them.
#include <math.h>

#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "step_fixture.h"

namespace {

// Two free variables at 0 with the row x0 + x1 - 2 (an equality row, value -2).
AsProblem sumRow(double value) {
  // The row value is passed in rather than computed from x, so a test can choose the violation
  // freely while the row's gradient stays (1, 1).
  AsProblem p = freeProblem({1.0, 1.0});
  p.numEq = 1;
  p.rowCon = {0};
  p.cType = {0};
  p.con = {value};
  // Row and column numbers are one-based here, unlike rowCon above.
  p.jacRows = {1, 1};
  p.jacCols = {1, 2};
  p.jacVals = {1.0, 1.0};
  return p;
}

struct NormalCase {
  const char *name;
  int32_t linsolver;
  double delta;
  // Expected scaling of the full step, and the value both components share by symmetry.
  double factor, component;
};

class NormalStep : public StepParamFixture<NormalCase> {};

// The shortest step with d0 + d1 = 2 is (1, 1), of length sqrt(2). It may use 0.8 of the radius:
// for delta = 0.5 * sqrt(2) that is 0.4 * sqrt(2), hence the factor 0.4. Both linear solvers must
// agree on this.
TEST_P(NormalStep, MinimumNormOntoTheWorkingRow) {
  const NormalCase &c = GetParam();
  prepare(sumRow(-2.0), c.linsolver);
  ASSERT_EQ(setWorkingSet({1}, {0, 0}), 0);
  double step[2], norm = 0;
  double factor = 0;
  // The guarded lambda returns an error code, so the factor is carried out through the captured
  // variable.
  ASSERT_EQ(guardedCall(ctx, [&] {
              factor = computeNormalStep(ctx, 2, 0.8, c.delta, step, &norm, 0);
              return 0;
            }),
            0);
  EXPECT_NEAR(factor, c.factor, 1e-9);
  EXPECT_NEAR(step[0], c.component, 1e-9);
  EXPECT_NEAR(step[1], c.component, 1e-9);
  EXPECT_NEAR(norm, sqrt(2.0) * c.component, 1e-9);
  // The state keeps the norm of the step after the cut, and it is the same number, so no tolerance
  // is needed.
  EXPECT_EQ(as->asNormalStepNorm, norm);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NormalStep,
    ::testing::Values(NormalCase{"Ma57Inside", kLinsolverMa57, 10.0, 1.0, 1.0},
                      NormalCase{"QrInside", kLinsolverQr, 10.0, 1.0, 1.0},
                      NormalCase{"Ma57CutToTheRadius", kLinsolverMa57, 0.5 * sqrt(2.0), 0.4, 0.4},
                      NormalCase{"QrCutToTheRadius", kLinsolverQr, 0.5 * sqrt(2.0), 0.4, 0.4}),
    [](const ::testing::TestParamInfo<NormalCase> &i) { return std::string(i.param.name); });

TEST_F(StepFixture, ZeroNormalStepKeepsFactorOne) {
  prepare(sumRow(0.0));
  ASSERT_EQ(setWorkingSet({1}, {0, 0}), 0);
  // Starting values that differ from the result show that the step and the norm are written even
  // when there is nothing to correct.
  double step[2] = {5, 5}, norm = -1;
  EXPECT_EQ(computeNormalStep(ctx, 2, 0.8, 1.0, step, &norm, 0), 1.0);
  EXPECT_EQ(step[0], 0.0);
  EXPECT_EQ(norm, 0.0);
}

// The full step (1, 1) would take x0 past its upper bound 0.5. The whole step is scaled by 0.5, so
// x1 moves less too although it has no bound, and the direction is kept.
TEST_F(StepFixture, EqpOnlyNormalStepStaysInTheBounds) {
  AsProblem p = sumRow(-2.0);
  p.up[0] = 0.5;
  p.bndType[0] = 2;
  prepare(p);
  ASSERT_EQ(setWorkingSet({1}, {0, 0}), 0);
  double step[2], norm = 0;
  EXPECT_DOUBLE_EQ(computeNormalStep(ctx, 2, 0.8, 10.0, step, &norm, 1), 0.5);
  EXPECT_NEAR(step[0], 0.5, 1e-12);
  EXPECT_NEAR(step[1], 0.5, 1e-12);
}

TEST_F(StepFixture, NormalStepTakesTheBoundRows) {
  // Lower bound of x0 at 1 and upper bound of x1 at -1 in the working set: d = (1, -1).
  AsProblem p = freeProblem({0.0, 0.0});
  p.lo[0] = 1.0;
  p.bndType[0] = 1;
  p.up[1] = -1.0;
  p.bndType[1] = 2;
  prepare(p);
  // The second list marks bounds: -1 puts the lower bound of a variable into the working set, 1
  // the upper bound.
  ASSERT_EQ(setWorkingSet({}, {-1, 1}), 0);
  double step[2], norm = 0;
  computeNormalStep(ctx, 2, 0.8, 10.0, step, &norm, 0);
  EXPECT_NEAR(step[0], 1.0, 1e-12);
  EXPECT_NEAR(step[1], -1.0, 1e-12);
}

// ---- Cauchy step ----

TEST_F(StepFixture, CauchyStepBacktracksAlongTheLpStep) {
  // f = x, H = 4: the model along dLP = -1 is -a + 2a^2 + nu theta; theta = 0 (no rows).
  prepare(freeProblem({1.0}));
  setHessian({0}, {0}, {4.0});
  copyInto(&as->asLpSol, std::vector<double>{-1.0});
  ASSERT_EQ(computeCauchyStep(ctx), 0);
  // a = 1: 1 > 0 - 0.1; a = 0.5: 0 > -0.05; a = 0.25: -0.125 <= -0.025.
  EXPECT_EQ(as->asAlphaLp, 0.25);
  // The length is halved until the model falls by at least a tenth of the linear decrease. At a =
  // 0.25 the model is -0.25 + 2 * 0.0625 = -0.125.
  EXPECT_DOUBLE_EQ(as->asQCauchy, -0.125);
  EXPECT_EQ(as->asCauchyStep[0], -0.25);
  EXPECT_EQ(as->asCauchyNorm, 0.25);
}

// With the parametric radius trials on, the step length is left at 0.7 and no backtracking takes
// place. The models are evaluated at the full LP step: the linear part is -1 and the quadratic
// model -1 + 2 = 1.
TEST_F(StepFixture, CauchyStepOnlyEvaluatedBeforeTheRadiusTrials) {
  prepare(freeProblem({1.0}));
  setHessian({0}, {0}, {4.0});
  copyInto(&as->asLpSol, std::vector<double>{-1.0});
  as->asAlphaLp = 0.7;
  as->parametricOn = as->radiusTrialOn = 1;
  as->lpCauchyTrials = 1;
  ASSERT_EQ(computeCauchyStep(ctx), 0);
  EXPECT_EQ(as->asAlphaLp, 0.7);
  EXPECT_EQ(as->linModelLp, -1.0);
  EXPECT_EQ(as->asQCauchy, 1.0);
}

// Without an LP step the Cauchy step has length zero, so both model values equal the penalty term
// at the current point, 3 * |-2| = 6.
TEST_F(StepFixture, CauchyStepInEqpOnlyMode) {
  prepare(sumRow(-2.0));
  ctx->penaltyParam = 3.0;
  as->asEqpOnly = 1;
  ASSERT_EQ(computeCauchyStep(ctx), 0);
  EXPECT_EQ(as->asAlphaLp, 0.0);
  EXPECT_EQ(as->asQZero, 6.0);
  EXPECT_EQ(as->asQCauchy, 6.0);
}

// ---- Trial step ----

TEST_F(StepFixture, TrialStepStaysInTheBounds) {
  AsProblem p = freeProblem({0.0, 0.0});
  p.up = {1.0, 1.0};
  p.lo = {-1.0, -1.0};
  prepare(p);
  // The segment is scaled by 0.5 in the calls below, to (1, -2), before the bounds come in.
  const double x[2] = {0.0, 0.5}, dC[2] = {0.5, 0.0}, seg[2] = {2.0, -4.0}, dEqp[2] = {1, 2},
               dN[2] = {1, 1};
  double d[2];
  computeTrialStep(ctx, 2, x, dEqp, 0.5, d, dN, dC, seg, 0);
  EXPECT_EQ(d[0], 1.0);   // 0.5 + min(1, 0.5)
  EXPECT_EQ(d[1], -1.5);  // 0 + max(-2, -1.5)
  // With the last argument at 1 the result lies halfway between dN and dEqp, and dC and seg play
  // no part: the second component is 1 + 0.5 * (2 - 1) = 1.5.
  computeTrialStep(ctx, 2, x, dEqp, 0.5, d, dN, dC, seg, 1);
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], 1.5);
}

// ---- Row checks ----

TEST(MarkViolatedRows, OutsideTheWorkingSetOnly) {
  const int32_t ws[5] = {0, 0, 1, 0, 0};
  const double l[5] = {1e-7, -1e-7, 5.0, -1e-7, 5e-9};
  // Filled with 9 to show that each mark is overwritten, including those that become 0.
  int32_t marks[5] = {9, 9, 9, 9, 9};
  markViolatedRows(3, 2, ws, marks, l, 1e-8);
  // The first two rows act as equalities and take the sign of their value. Row 2 is in the working
  // set, so it gets 0 despite its value 5. Row 3 is an inequality below zero and gets 1.
  EXPECT_EQ(std::vector<int32_t>(marks, marks + 5), (std::vector<int32_t>{1, -1, 0, 1, 0}));
}

TEST_F(StepFixture, EqpPointCheckCountsAndLimits) {
  // Rows: equality x0 (unmarked, in no set), inequality x1 (violated at the EQP point), and an
  // inequality row x1 marked by the normal step.
  AsProblem p = freeProblem({0.0, 0.0});
  p.numEq = 1;
  p.rowCon = {0, 1, 2};
  p.cType = {1, 1, 1};
  p.con = {0.0, 0.0, 0.0};
  p.jacRows = {1, 2, 3};
  p.jacCols = {1, 2, 2};
  p.jacVals = {1.0, 1.0, 1.0};
  prepare(p);
  // A row already marked by the normal step is left out of the count, although its value at the
  // EQP point is -1 as well.
  as->asViolMarks[2] = 1;
  // At the EQP point the equality is off by 0.5 and the inequality by 1. Along the segment the
  // inequality falls from 0.4 at a rate of 2, which sets the limit.
  const double seg[2] = {0.0, -2.0}, eqp[2] = {0.5, -1.0}, cauchy[3] = {0.0, 0.4, -1.0};
  double l[3], js[3], worst = 0, limit = 0;
  EXPECT_EQ(asEqpPointCheck(ctx, seg, eqp, cauchy, l, js, &worst, &limit), 2);
  EXPECT_EQ(worst, 1.0);
  EXPECT_DOUBLE_EQ(limit, 0.2);  // 0.4 / 2
  // Once the inequality is in the working set it neither counts nor limits, so the equality's 0.5
  // is the worst and the full length 1 remains.
  as->asConWorkSet[1] = 1;
  EXPECT_EQ(asEqpPointCheck(ctx, seg, eqp, cauchy, l, js, &worst, &limit), 1);
  EXPECT_EQ(worst, 0.5);
  EXPECT_EQ(limit, 1.0);
}

// ---- Second-order correction ----

struct SocCase {
  const char *name;
  int32_t linsolver;
  double up;  // upper bound of both variables
  double component;
};

class SocStep : public StepParamFixture<SocCase> {};

// The correction works from the row value at the trial point, -1, and not from the value 0 at the
// current point. The shortest step with d0 + d1 = 1 is (0.5, 0.5), and an upper bound of 0.25 cuts
// it to (0.25, 0.25).
TEST_P(SocStep, BackOntoTheWorkingRowWithinTheBounds) {
  const SocCase &c = GetParam();
  AsProblem p = sumRow(0.0);
  p.up = {c.up, c.up};
  p.bndType = {2, 2};
  prepare(p, c.linsolver);
  ASSERT_EQ(setWorkingSet({1}, {0, 0}), 0);
  as->asXTrial[0] = as->asXTrial[1] = 0.0;
  as->asConTrial[0] = -1.0;
  double corr[2];
  ASSERT_EQ(guardedCall(ctx, [&] { return computeSocStep(ctx, corr); }), 0);
  EXPECT_NEAR(corr[0], c.component, 1e-9);
  EXPECT_NEAR(corr[1], c.component, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SocStep,
    ::testing::Values(SocCase{"Ma57", kLinsolverMa57, 1e20, 0.5},
                      SocCase{"Qr", kLinsolverQr, 1e20, 0.5},
                      SocCase{"CutToTheBounds", kLinsolverMa57, 0.25, 0.25}),
    [](const ::testing::TestParamInfo<SocCase> &i) { return std::string(i.param.name); });

}  // namespace
