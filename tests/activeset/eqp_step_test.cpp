// EQP step: the shift sequence of the direct path, the CG path through the augmented system or
// its QR factors, the multiplier scatter, tauEQP and the line searches.
#include "activeset/eqp_step.h"

#include <math.h>

#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "kkt/projected_cg.h"
#include "step_fixture.h"

namespace {

// ---- Shift sequence of the direct path ----

struct ShiftCase {
  const char *name;
  double curvature;  // H = curvature * I on two free variables
  double lastShift;  // shift that ended the previous sequence
  int32_t forms;     // factorizations made
  double endShift;
  // One when the sequence ends without a usable factorization. The call still returns 0 then, so
  // the failure shows only in asKktShiftFailed and asEqpComputed.
  int32_t failed;
};

class EqpShifts : public StepParamFixture<ShiftCase> {};

// With nothing in the working set the matrix is (curvature + shift) * I, which is positive
// definite once the shift outweighs a negative curvature. For -50 the shift must exceed 50, which
// 100 and 204.8 do; for -1e6 neither sequence gets far enough.
TEST_P(EqpShifts, SequenceAndGiveUp) {
  const ShiftCase &c = GetParam();
  prepare(freeProblem({1.0, -2.0}));
  setHessian({0, 1}, {0, 1}, {c.curvature, c.curvature});
  ASSERT_EQ(setWorkingSet({}, {0, 0}), 0);
  as->asEqpDirect = 1;
  as->asKktLastShift = c.lastShift;
  const double gE[2] = {1.0, -2.0};
  // The outputs start at values that no case expects, so a step or norm left unwritten fails the
  // checks below.
  double step[2] = {7.0, 7.0}, norm = -1.0;
  ASSERT_EQ(guardedCall(ctx, [&] { return computeEqpStep(ctx, 2, 10.0, gE, step, &norm); }), 0);
  EXPECT_EQ(ctx->numKktForms, c.forms);
  // The tolerance is relative: for an expected shift of 0 it is 0 as well, so a leftover shift of
  // 1 from the previous sequence would be caught.
  EXPECT_NEAR(as->asKktLastShift, c.endShift, 1e-9 * c.endShift);
  EXPECT_EQ(as->asKktShiftFailed, c.failed);
  EXPECT_EQ(as->asEqpComputed, 1 - c.failed);
  // After giving up there is no step to compare, and the factorizations made must not count as a
  // solve.
  if (c.failed) {
    EXPECT_EQ(ctx->numEqpSolves, 0);
    return;
  }
  // (H + sigma I) d = -gE.
  const double diag = c.curvature + c.endShift;
  // For curvature -50 and shift 100 the diagonal is 50: the step is (-0.02, 0.04) with norm about
  // 0.045, well inside the radius of 10.
  EXPECT_NEAR(step[0], -1.0 / diag, 1e-12);
  EXPECT_NEAR(step[1], 2.0 / diag, 1e-12);
  EXPECT_NEAR(norm, sqrt(5.0) / diag, 1e-12);
  EXPECT_EQ(ctx->numEqpSolves, 1);
}

// A lastShift of 0 gives a fresh sequence, a positive one a reused sequence. From the fifth to the
// sixth factorization the shift grows a hundredfold when fresh (100 to 1e4) and eightfold when
// reused (204.8 to 1638.4), and the sixth is the last. The single factorization in the first two
// cases means the unshifted matrix is tried first, whatever the last shift was.
INSTANTIATE_TEST_SUITE_P(
    Direct, EqpShifts,
    ::testing::Values(ShiftCase{"PositiveDefiniteNoShift", 2.0, 0.0, 1, 0.0, 0},
                      ShiftCase{"PositiveDefiniteAfterAShift", 2.0, 1.0, 1, 0.0, 0},
                      ShiftCase{"FreshSequenceReaches100", -50.0, 0.0, 5, 100.0, 0},
                      ShiftCase{"ReusedSequenceReaches204p8", -50.0, 1.0, 5, 204.8, 0},
                      ShiftCase{"FreshSequenceGivesUpAt1e4", -1e6, 0.0, 6, 1e4, 1},
                      ShiftCase{"ReusedSequenceGivesUpAt1638p4", -1e6, 1.0, 6, 1638.4, 1}),
    [](const ::testing::TestParamInfo<ShiftCase> &i) { return std::string(i.param.name); });

// ---- The step by each path ----

struct PathCase {
  const char *name;
  int32_t linsolver;
  int32_t direct;
};

// Each solver and path gets the same small problem, so one set of expected numbers holds for them
// all.
class EqpPaths : public StepParamFixture<PathCase> {
 protected:
  // Two variables, H = diag(1, 2), the working row x0 + x1 (an equality row).
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it has to be called here, before prepare uses
    // the fixture.
    StepParamFixture<PathCase>::SetUp();
    AsProblem p = freeProblem({1.0, -1.0});
    p.numEq = 1;
    p.rowCon = {0};
    p.cType = {1};
    p.con = {0.0};
    p.jacRows = {1, 1};
    p.jacCols = {1, 2};
    p.jacVals = {1.0, 1.0};
    prepare(p, GetParam().linsolver);
    setHessian({0, 1}, {0, 1}, {1.0, 2.0});
    // Rows are numbered from 1, as in jacRows; the two zeros keep both variable bounds out of the
    // working set.
    ASSERT_EQ(setWorkingSet({1}, {0, 0}), 0);
    as->asEqpDirect = GetParam().direct;
  }
};

// Along (1, -1) the linear term is gE.d = 2t and the curvature d^T H d = 3 t^2. The minimizer has
// norm 0.943, so the radius of 10 does not cut it.
TEST_P(EqpPaths, MinimizerOnTheNullSpace) {
  // d = t (1, -1) minimizes 2t + 1.5 t^2: t = -2/3.
  const double gE[2] = {1.0, -1.0};
  double step[2] = {0, 0}, norm = 0;
  ASSERT_EQ(guardedCall(ctx, [&] { return computeEqpStep(ctx, 2, 10.0, gE, step, &norm); }), 0);
  EXPECT_NEAR(step[0], -2.0 / 3.0, 1e-8);
  EXPECT_NEAR(step[1], 2.0 / 3.0, 1e-8);
  EXPECT_NEAR(norm, sqrt(8.0) / 3.0, 1e-8);
  // g + H d = (1/3, 1/3) = A^T lambda: the row's multiplier 1/3.
  EXPECT_NEAR(as->asEqpLambda[0], 1.0 / 3.0, 1e-8);
}

using EqpCgPaths = EqpPaths;

// The alias makes a separate gtest suite with its own parameter list, while sharing the problem
// set up in EqpPaths. The full minimizer has norm 0.943, so a radius of 0.1 must stop CG on the
// boundary.
TEST_P(EqpCgPaths, StopsOnTheRadius) {
  const double gE[2] = {1.0, -1.0};
  double step[2] = {0, 0}, norm = 0;
  ASSERT_EQ(guardedCall(ctx, [&] { return computeEqpStep(ctx, 2, 0.1, gE, step, &norm); }), 0);
  EXPECT_NEAR(norm, 0.1, 1e-12);
  // Opposite components keep x0 + x1 unchanged: the shortened step still lies in the null space of
  // the working row.
  EXPECT_NEAR(step[0], -step[1], 1e-12);
  EXPECT_EQ(as->asCgStatus, kCgLeftRegion);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EqpPaths,
    ::testing::Values(PathCase{"DirectMa57", kLinsolverMa57, 1},
                      PathCase{"CgMa57", kLinsolverMa57, 0}, PathCase{"CgMa27", kLinsolverMa27, 0},
                      PathCase{"CgQr", kLinsolverQr, 0}),
    [](const ::testing::TestParamInfo<PathCase> &i) { return std::string(i.param.name); });

// Direct cases stay out of this list because the test checks asCgStatus, the outcome of the CG
// iteration.
INSTANTIATE_TEST_SUITE_P(
    Paths, EqpCgPaths,
    ::testing::Values(PathCase{"CgMa57", kLinsolverMa57, 0}, PathCase{"CgQr", kLinsolverQr, 0}),
    [](const ::testing::TestParamInfo<PathCase> &i) { return std::string(i.param.name); });

struct TimeLimitCase {
  const char *name;
  int32_t feasible;
  int32_t code;
};

class EqpTimeLimit : public StepParamFixture<TimeLimitCase> {};

TEST_P(EqpTimeLimit, CodeByFeasibility) {
  // Three free variables with H = diag(1, 2, 3): CG needs more than one iteration.
  prepare(freeProblem({1.0, 1.0, 1.0}));
  setHessian({0, 1, 2}, {0, 1, 2}, {1.0, 2.0, 3.0});
  ASSERT_EQ(setWorkingSet({}, {0, 0, 0}), 0);
  // With no CPU time allowed, the limit is already used up when CG checks it between iterations.
  ctx->maxtime_cpu = 0.0;
  ctx->solutionFeasible = GetParam().feasible;
  const double gE[3] = {1.0, 1.0, 1.0};
  double step[3], norm = 0;
  // The return value 1 only tells the caller to stop; the reason is in ctx->returnCode, -401 with
  // a feasible point at hand and -411 without one.
  EXPECT_EQ(computeEqpStep(ctx, 3, 10.0, gE, step, &norm), 1);
  EXPECT_EQ(ctx->returnCode, GetParam().code);
  EXPECT_EQ(as->asCgStatus, kCgTimeLimit);
  // An interrupted CG run does not count as an EQP solve.
  EXPECT_EQ(ctx->numEqpSolves, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cg, EqpTimeLimit,
    ::testing::Values(TimeLimitCase{"Feasible", 1, -401}, TimeLimitCase{"Infeasible", 0, -411}),
    [](const ::testing::TestParamInfo<TimeLimitCase> &i) { return std::string(i.param.name); });

// ---- Multiplier scatter ----

struct ScatterCase {
  const char *name;
  int32_t direct;
  // The cases use -1 for the lower bound, 1 for the upper bound and -2 for a fixed variable.
  int32_t boundMark;  // of x2
  double boundLambda;
};

class EqpScatter : public StepParamFixture<ScatterCase> {};

// Working set: equality row x0, inequality row x1, the bound of x2; with H = I every direction
// is fixed, so the multipliers are gE itself: (2, -3, -4).
TEST_P(EqpScatter, SignsAndClipping) {
  const ScatterCase &c = GetParam();
  AsProblem p = freeProblem({2.0, -3.0, -4.0});
  // x2 is fixed at 0 in each case, so the different results for its multiplier come from the mark
  // alone.
  p.lo[2] = 0.0;
  p.up[2] = 0.0;
  p.bndType[2] = 4;
  p.numEq = 1;
  p.rowCon = {0, 1};
  p.cType = {1, 1};
  p.con = {0.0, 0.0};
  p.jacRows = {1, 2};
  p.jacCols = {1, 2};
  p.jacVals = {1.0, 1.0};
  prepare(p);
  setHessian({0, 1, 2}, {0, 1, 2}, {1.0, 1.0, 1.0});
  ASSERT_EQ(setWorkingSet({1, 2}, {0, 0, c.boundMark}), 0);
  as->asEqpDirect = c.direct;
  const double gE[3] = {2.0, -3.0, -4.0};
  double step[3], norm = 0;
  ASSERT_EQ(guardedCall(ctx, [&] { return computeEqpStep(ctx, 3, 10.0, gE, step, &norm); }), 0);
  EXPECT_NEAR(as->asEqpLambda[0], 2.0, 1e-8);
  EXPECT_EQ(as->asEqpLambda[1], 0.0) << "a negative inequality multiplier is dropped";
  // The array holds the two row multipliers first and then one per variable, so x2's bound is at 2
  // + 2. The raw value -4 becomes 0 under a lower mark, stays -4 under a fixed mark and turns into
  // 4 under an upper mark.
  EXPECT_NEAR(as->asEqpLambda[2 + 2], c.boundLambda, 1e-8);
  // The bound of x0 is not in the working set, so its multiplier has to be zero and not a stale
  // value.
  EXPECT_EQ(as->asEqpLambda[2 + 0], 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Scatter, EqpScatter,
    ::testing::Values(ScatterCase{"DirectLowerBoundClipped", 1, -1, 0.0},
                      ScatterCase{"DirectFixedKeepsSign", 1, -2, -4.0},
                      ScatterCase{"DirectUpperBoundRowIsNegated", 1, 1, 4.0},
                      ScatterCase{"CgFixedKeepsSign", 0, -2, -4.0}),
    [](const ::testing::TestParamInfo<ScatterCase> &i) { return std::string(i.param.name); });

// ---- tauEQP ----

struct TauCase {
  const char *name;
  // The point checked against the bound is x + dC + tau * p, with p as the direction from the
  // Cauchy point.
  double x, dC, p, up;
  int32_t mark;  // bound mark of the variable
  double tau;
  int32_t block;
};

class TauEqp : public StepParamFixture<TauCase> {};

// HalfWay: the Cauchy point is at 0.5 and p = 1, so the upper bound 1 is met at tau = 0.5.
// BlockedAtOnce starts on the bound and moves outward, giving tau = 0 and block = 1.
TEST_P(TauEqp, LargestBoundSafeFraction) {
  const TauCase &c = GetParam();
  prepare(freeProblem({0.0}));
  as->asBndWorkSet[0] = c.mark;
  const double lo = -1e20, up = c.up;
  double tau = -1;
  int32_t block = 9;
  computeTauEqp(ctx, 1, &c.dC, &c.p, &c.x, &lo, &up, &tau, &block, 1);
  EXPECT_DOUBLE_EQ(tau, c.tau);
  EXPECT_EQ(block, c.block);
}

// The third case overshoots the bound by 5e-9 and still gets the full step. The last repeats the
// numbers of BlockedAtOnce with the variable marked as active, and such a variable no longer
// limits tau.
INSTANTIATE_TEST_SUITE_P(
    Segment, TauEqp,
    ::testing::Values(TauCase{"InsideBounds", 0.0, 0.5, 0.4, 1.0, 0, 1.0, 0},
                      TauCase{"HalfWay", 0.0, 0.5, 1.0, 1.0, 0, 0.5, 0},
                      TauCase{"BeyondByLessThanTolerance", 0.0, 0.5, 0.5 + 5e-9, 1.0, 0, 1.0, 0},
                      TauCase{"BlockedAtOnce", 0.0, 1.0, 1.0, 1.0, 0, 0.0, 1},
                      TauCase{"InTheWorkingSet", 0.0, 1.0, 1.0, 1.0, 1, 1.0, 0}),
    [](const ::testing::TestParamInfo<TauCase> &i) { return std::string(i.param.name); });

// The final argument 0 says that no EQP step exists. These numbers would otherwise block at once,
// since x + dC already sits on the upper bound; instead tau is 1 and block is left untouched.
TEST_F(StepFixture, TauEqpWithoutAnEqpStepIsOne) {
  prepare(freeProblem({0.0}));
  const double x = 0, dC = 1, p = 5, lo = -1, up = 1;
  double tau = 0;
  int32_t block = 7;
  computeTauEqp(ctx, 1, &dC, &p, &x, &lo, &up, &tau, &block, 0);
  EXPECT_EQ(tau, 1.0);
  EXPECT_EQ(block, 7);
}

// ---- Line searches ----

TEST_F(StepFixture, ModelBacktrackNeverWorseThanTheReference) {
  // q(alpha) = alpha > 0 for every alpha > 0: no halving succeeds.
  prepare(freeProblem({1.0}));
  const double p = 1.0;
  double alpha = -1, q = -1, trial = -1, l = -1;
  ASSERT_EQ(eqpModelBacktrack(ctx, nullptr, &p, 1.0, 0.0, 0.0, 1.0, &alpha, &q, &trial, &l), 0);
  EXPECT_EQ(alpha, 0.0);
  EXPECT_EQ(q, 0.0);
  EXPECT_EQ(trial, 0.0);
  // A descent direction takes the full step.
  as->asGrad[0] = -1.0;
  // With the gradient -1 the model is q(alpha) = -alpha, so the first trial gives -1, below the
  // reference 0, and is taken without halving.
  ASSERT_EQ(eqpModelBacktrack(ctx, nullptr, &p, 1.0, 0.0, 0.1, 1.0, &alpha, &q, &trial, &l), 0);
  EXPECT_EQ(alpha, 1.0);
  EXPECT_EQ(q, -1.0);
  EXPECT_EQ(l, -1.0);
}

TEST_F(StepFixture, ModelBacktrackFromABaseKeepsTheFirstLinearModel) {
  // q(u + a p) with g = (1), H = 2, u = 1, p = -1: C = 2, G = -3, Q = 1; R = 0.5 accepts a = 1
  // only after halving? q(1) = 0 <= 0.5.
  prepare(freeProblem({1.0}));
  setHessian({0}, {0}, {2.0});
  const double u = 1.0, p = -1.0;
  double alpha = 0, q = 0, trial = 0, l = 0;
  ASSERT_EQ(eqpModelBacktrack(ctx, &u, &p, 1.0, 0.5, 0.0, 1.0, &alpha, &q, &trial, &l), 0);
  EXPECT_EQ(alpha, 1.0);
  EXPECT_DOUBLE_EQ(q, 0.0);
  EXPECT_DOUBLE_EQ(trial, 0.0);
  // The linear part alone at u + p is g (u + p) = 1 * (1 - 1) = 0, without the Hessian term.
  EXPECT_DOUBLE_EQ(as->asLinModelFirst, 0.0);
}

struct ProjectedCase {
  const char *name;
  double grad, alpha0, qCauchy;
  double alpha;
  int32_t trials;
};

class ProjectedSearch : public StepParamFixture<ProjectedCase> {};

// ExtrapolatesUpToOne tries 0.3, 0.6 and then 1 in place of 1.2. In FlooredThenUpToOne trial k has
// length 1e-8 * 2^(k - 2) from the second on; trial 28 is still 0.67, and trial 29 is cut to 1.
TEST_P(ProjectedSearch, TrialsAndLength) {
  const ProjectedCase &c = GetParam();
  prepare(freeProblem({c.grad}));
  const double dC = 0.0, p = 1.0;
  double alpha = -1, q = 0, theta = -1;
  ASSERT_EQ(eqpProjectedSearch(ctx, &dC, &p, 1.0, c.qCauchy, c.alpha0, &alpha, &q, &theta), 0);
  EXPECT_DOUBLE_EQ(alpha, c.alpha);
  EXPECT_EQ(as->asProjTrials, c.trials);
  EXPECT_LE(as->asProjTrials, 30);
  EXPECT_LE(alpha, 1.0);
  // theta went in as -1, so a zero here was written by the search.
  EXPECT_EQ(theta, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Segment, ProjectedSearch,
    ::testing::Values(
        // q = -alpha: doubling from 0.3 to 0.6 and 1, never beyond.
        ProjectedCase{"ExtrapolatesUpToOne", -1.0, 0.3, 0.0, 1.0, 3},
        // From 1e-12 the next length is floored at 1e-8; the doubling reaches 1 at trial 29.
        ProjectedCase{"FlooredThenUpToOne", -1.0, 1e-12, 0.0, 1.0, 29},
        // q = 0 = qCauchy at the first trial: taken as it stands.
        ProjectedCase{"EqualFirstTrialTaken", 0.0, 0.5, 0.0, 0.5, 1},
        // q = alpha > 0 > qCauchy everywhere: the halving ends at 30 trials with nothing.
        ProjectedCase{"NothingBetterGivesZero", 1.0, 0.5, -1e-3, 0.0, 30}),
    [](const ::testing::TestParamInfo<ProjectedCase> &i) { return std::string(i.param.name); });

// Both branches end at alpha = 1 because the model falls along the whole step. The trial count
// tells them apart: the projected search starts at 0.25 and tries 0.25, 0.5 and 1.
TEST_F(StepFixture, EqpLineSearchPicksBySegmentFraction) {
  prepare(freeProblem({-1.0}));
  as->asCauchyStep[0] = 0.0;
  as->asSegment[0] = 1.0;
  as->asQCauchy = 0.0;
  double alpha = 0;
  as->asSegMaxAlpha = 1.0;  // full segment: model backtracking from 1
  ASSERT_EQ(eqpLineSearch(ctx, &alpha), 0);
  EXPECT_EQ(alpha, 1.0);
  EXPECT_EQ(as->asProjTrials, 0);
  as->asSegMaxAlpha = 0.25;  // cut segment: projected search
  ASSERT_EQ(eqpLineSearch(ctx, &alpha), 0);
  EXPECT_EQ(alpha, 1.0);
  EXPECT_EQ(as->asProjTrials, 3);
  EXPECT_EQ(as->asAlphaEqp, 1.0);
  EXPECT_EQ(as->asQd, -1.0);
}

// ---- SQP merit backtracking ----

struct MeritStepCase {
  const char *name;
  int32_t type, radiusFlag;
  double delta, norm;
  std::vector<double> alphas;  // step lengths after each backtrack from 1
};

class MeritBacktrack : public ::testing::TestWithParam<MeritStepCase> {};

TEST_P(MeritBacktrack, Lengths) {
  const MeritStepCase &c = GetParam();
  double alpha = 1.0, prevPhi = 0, prevAlpha = 0, first = 0;
  int32_t count = 0;
  // phi(alpha) = 1 + alpha - 2 alpha (slope -1 at 0), always above phi(0) = 0 along the trials.
  for (double expected : c.alphas) {
    // The merit value passed in is at least 1 while the value at the start is 0, so each length
    // tried calls for another reduction.
    const double phiA = 1.0 + alpha * alpha;
    // The previous value, previous length and count carry over from call to call, so they must be
    // set up once before the loop and not inside it.
    EXPECT_DOUBLE_EQ(reduceMeritStep(c.type, c.radiusFlag, c.delta, c.norm, -1.0, 0.0, phiA,
                                     &prevPhi, &prevAlpha, &count, &first, &alpha),
                     expected);
  }
  EXPECT_EQ(count, static_cast<int32_t>(c.alphas.size()));
}

// The radius sets only the first cut, to delta / norm = 0.1; after that the length is halved. A
// radius beyond the step (3 / 1) or a zero norm falls back to halving from the start.
INSTANTIATE_TEST_SUITE_P(
    Sqp, MeritBacktrack,
    ::testing::Values(MeritStepCase{"HalvingWithoutRadius", 1, 0, 0.1, 1.0, {0.5, 0.25, 0.125}},
                      MeritStepCase{"FirstByTheRadius", 1, 1, 0.1, 1.0, {0.1, 0.05, 0.025}},
                      MeritStepCase{"RadiusLargerThanTheStep", 1, 1, 3.0, 1.0, {0.5, 0.25}},
                      MeritStepCase{"ZeroStepNorm", 1, 1, 0.1, 0.0, {0.5, 0.25}}),
    [](const ::testing::TestParamInfo<MeritStepCase> &i) { return std::string(i.param.name); });

// The first reduction is a plain halving to 0.5, also for type 2. The second must fall between
// 0.01 * 0.5 = 0.005 and 0.9 * 0.5 = 0.45, and the trial just rejected becomes the stored previous
// one.
TEST(MeritBacktrackInterpolation, LaterTrialsStayInTheSafeguard) {
  double alpha = 1.0, prevPhi = 0, prevAlpha = 0, first = 0;
  int32_t count = 0;
  reduceMeritStep(2, 0, 1.0, 1.0, -1.0, 0.0, 2.0, &prevPhi, &prevAlpha, &count, &first, &alpha);
  EXPECT_EQ(alpha, 0.5);
  const double a = alpha;
  reduceMeritStep(2, 0, 1.0, 1.0, -1.0, 0.0, 0.3, &prevPhi, &prevAlpha, &count, &first, &alpha);
  EXPECT_GE(alpha, 0.01 * a);
  EXPECT_LE(alpha, 0.9 * a);
  EXPECT_EQ(prevAlpha, a);
  EXPECT_EQ(prevPhi, 0.3);
}

// ---- Model gradients ----

TEST_F(StepFixture, PenaltyAndModelGradients) {
  AsProblem p = freeProblem({1.0, 1.0});
  p.numEq = 1;
  p.rowCon = {0, 1};
  p.cType = {0, 0};
  p.con = {1.0, -1.0};
  p.jacRows = {1, 2};
  p.jacCols = {1, 2};
  p.jacVals = {2.0, 3.0};
  prepare(p);
  const int32_t marks[2] = {-1, 1};
  double out[2];
  // Row 1 with mark -1 and row 2 with mark 1 both subtract penalty times gradient: 10 * 2 from the
  // first entry and 10 * 3 from the second.
  penaltyModelGradient(ctx, 2, 10.0, marks, as->asGrad, out);
  EXPECT_DOUBLE_EQ(out[0], 1.0 - 20.0);
  EXPECT_DOUBLE_EQ(out[1], 1.0 - 30.0);
  // The off-diagonal entry is stored once but acts on both variables: H d = (2 + 1, 1) = (3, 1),
  // and adding the gradient (1, 1) gives (4, 2).
  setHessian({0, 0}, {0, 1}, {2.0, 1.0});
  const double d[2] = {1.0, 1.0};
  ASSERT_EQ(modelGradientAtStep(ctx, 2, d, as->asGrad, out), 0);
  EXPECT_DOUBLE_EQ(out[0], 4.0);
  EXPECT_DOUBLE_EQ(out[1], 2.0);
}

}  // namespace
