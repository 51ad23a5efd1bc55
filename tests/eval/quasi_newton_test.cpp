// Quasi-Newton approximations: the dense BFGS and SR1 updates of the packed triangle against the
// formulas written densely, their skip rules and resets, the L-BFGS ring and compact form
// against B = γI − [Y γS]·M⁻¹·[Yᵀ; γSᵀ] formed densely, the undo of a failed factorization, and
// the Woodbury solve against B⁻¹.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "eval/quasi_newton.h"
#include "support/context_fixture.h"

namespace {

using ::testing::HasSubstr;
using Matrix = std::vector<std::vector<double>>;

// Solves A x = b by Gaussian elimination with partial pivoting.
std::vector<double> denseSolve(Matrix A, std::vector<double> b) {
  // A and b are copies, since elimination overwrites both. A must be nonsingular because each
  // pivot is divided by. An empty system gives an empty vector.
  const size_t n = b.size();
  for (size_t c = 0; c < n; c++) {
    size_t p = c;
    for (size_t r = c + 1; r < n; r++)
      if (fabs(A[r][c]) > fabs(A[p][c])) p = r;
    std::swap(A[c], A[p]);
    std::swap(b[c], b[p]);
    for (size_t r = c + 1; r < n; r++) {
      const double f = A[r][c] / A[c][c];
      for (size_t j = c; j < n; j++) A[r][j] -= f * A[c][j];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (size_t i = n; i-- > 0;) {
    double s = b[i];
    for (size_t j = i + 1; j < n; j++) s -= A[i][j] * x[j];
    x[i] = s / A[i][i];
  }
  return x;
}

double dot(const std::vector<double> &a, const std::vector<double> &b) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); i++) s += a[i] * b[i];
  return s;
}

class QuasiNewtonTest : public ContextTest {
 protected:
  static constexpr int32_t n = 3;
  // Called by the tests with the method to try, once the framework's own SetUp has run.
  // quasiNewtonAlloc takes nothing but the context, so sizes and method must be in place before
  // it. With m = 0 and lambda zero, y is the weighted change of the objective gradient.
  void setUp(int32_t hessopt, int32_t lmsize = 3) {
    ctx->n = n;
    ctx->m = 0;
    ctx->nnzJ = 0;
    ctx->hessoptUsed = hessopt;
    ctx->lmsize = lmsize;
    allocDoubleArray(ctx, &ctx->objGrad, n);
    allocDoubleArray(ctx, &ctx->lambda, n);
    for (int i = 0; i < n; i++) ctx->lambda[i] = 0.0;
    allocDoubleArray(ctx, &ctx->hess, n * (n + 1) / 2);
    quasiNewtonAlloc(ctx);
  }
  // One update at the given iteration with the step s and gradients gNew, gOld (so y = gNew − gOld).
  void update(int32_t iteration, std::vector<double> s, const std::vector<double> &gNew,
              const std::vector<double> &gOld) {
    for (int i = 0; i < n; i++) {
      ctx->objGrad[i] = gNew[i];
      ctx->prevObjGrad[i] = gOld[i];
    }
    ctx->numIters = iteration;
    quasiNewtonUpdate(ctx, n, ctx->qnGradNew, ctx->qnGradOld, s.data(), ctx->hess, &ctx->numIters,
                      ctx->qnY, ctx->qnBs, ctx->qnYmBs, ctx->lmsize, ctx->lbfgsS, ctx->lbfgsY,
                      ctx->lbfgsW, 2 * ctx->lmsize, ctx->hessoptUsed, &ctx->lbfgsGamma,
                      &ctx->lbfgsNumUpdates);
  }
  void updateWithStep(int32_t iteration, const std::vector<double> &s, const std::vector<double> &y) {
    update(iteration, s, y, {0.0, 0.0, 0.0});
  }
  // Unpacks the upper triangle stored row by row, (0,0), (0,1), (0,2), (1,1), (1,2), (2,2), and
  // mirrors it into a full matrix.
  Matrix dense() const {
    Matrix B(n, std::vector<double>(n));
    int p = 0;
    for (int i = 0; i < n; i++)
      for (int j = i; j < n; j++, p++) B[i][j] = B[j][i] = ctx->hess[p];
    return B;
  }
  std::vector<double> hessVec(const std::vector<double> &v) {
    std::vector<double> out(n);
    lbfgsHessVec(ctx, n, ctx->lmsize, 2 * ctx->lmsize, v.data(), ctx->lbfgsS, ctx->lbfgsY,
                 ctx->lbfgsW, out.data(), ctx->lbfgsGamma, ctx->lbfgsNumPairs, ctx->lbfgsFirst);
    return out;
  }
  // B by the compact formula from the stored pairs, in age order.
  Matrix compactReference() const {
    const int m = ctx->lbfgsNumPairs, lm = ctx->lmsize;
    const double g = ctx->lbfgsGamma;
    std::vector<std::vector<double>> S(m, std::vector<double>(n)), Y = S;
    for (int a = 0; a < m; a++) {
      // lbfgsFirst is a 1-based slot and a counts from the oldest pair. With lm = 3 and first = 2,
      // ages 0, 1, 2 are in slots 1, 2, 0 counted from zero.
      const int slot = (ctx->lbfgsFirst - 1 + a) % lm;
      for (int j = 0; j < n; j++) {
        // The lm values of one variable lie next to each other, so a step in j moves by lm and a
        // step in slot by one.
        S[a][j] = ctx->lbfgsS[j * lm + slot];
        Y[a][j] = ctx->lbfgsY[j * lm + slot];
      }
    }
    // Builds the middle matrix [−D Lᵀ; L γSᵀS]. D holds sᵢᵀyᵢ and L the products sᵢᵀyⱼ with pair i
    // newer than pair j, which is why the pairs have to be in age order first.
    Matrix M(2 * m, std::vector<double>(2 * m, 0.0));
    for (int i = 0; i < m; i++) {
      M[i][i] = -dot(S[i], Y[i]);
      for (int j = 0; j < m; j++) {
        if (i > j) M[m + i][j] = M[j][m + i] = dot(S[i], Y[j]);
        M[m + i][m + j] = g * dot(S[i], S[j]);
      }
    }
    Matrix B(n, std::vector<double>(n, 0.0));
    // Column c of B is γ times the unit vector minus [Y γS] times the solution for row c of [Y
    // γS]. With no pairs the sums are empty and B is γI.
    for (int c = 0; c < n; c++) {
      std::vector<double> t(2 * m);
      for (int a = 0; a < m; a++) {
        t[a] = Y[a][c];
        t[m + a] = g * S[a][c];
      }
      const std::vector<double> w = denseSolve(M, t);
      for (int r = 0; r < n; r++) {
        double v = r == c ? g : 0.0;
        for (int a = 0; a < m; a++) v -= w[a] * Y[a][r] + g * w[m + a] * S[a][r];
        B[r][c] = v;
      }
    }
    return B;
  }
};

// Pairs with positive curvature: y = A s for a fixed symmetric positive definite A.
std::vector<double> curvedChange(const std::vector<double> &s) {
  return {4.0 * s[0] + 1.0 * s[1], 1.0 * s[0] + 3.0 * s[1] + 0.5 * s[2], 0.5 * s[1] + 2.0 * s[2]};
}
// The tests index this by update number, so a case may ask for at most five updates.
const std::vector<std::vector<double>> kSteps = {
    {1.0, 0.5, -0.25}, {-0.3, 1.0, 0.2}, {0.1, -0.2, 1.0}, {0.7, 0.4, 0.3}, {-0.5, 0.6, -0.8}};

struct FirstBfgsCase {
  const char *name;
  int32_t scaling;
};
class FirstBfgsUpdate : public QuasiNewtonTest,
                        public ::testing::WithParamInterface<FirstBfgsCase> {};

TEST_P(FirstBfgsUpdate, ScalesThenUpdates) {
  setUp(kQnDenseBfgs);
  ctx->bfgs_scaling = GetParam().scaling;
  const std::vector<double> s = {1.0, 0.5, -0.25}, y = {0.3, 0.2, 0.1};
  updateWithStep(1, s, y);
  const double sTy = dot(s, y), sTs = dot(s, s), yTy = dot(y, y);
  // Here sᵀy = 0.375, sᵀs = 1.3125 and yᵀy = 0.14, so scaling 1 gives 0.14 / 0.375 ≈ 0.373 and the
  // others 0.375 / 1.3125 ≈ 0.286. Both are below the cap of 1.
  const double g0 = GetParam().scaling == 1 ? std::min(1.0, yTy / sTy) : std::min(1.0, sTy / sTs);
  const double sBs = g0 * sTs;
  const Matrix B = dense();
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const double expected =
          (i == j ? g0 : 0.0) - g0 * s[i] * g0 * s[j] / sBs + y[i] * y[j] / sTy;
      EXPECT_NEAR(B[i][j], expected, 1e-14) << i << "," << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Scalings, FirstBfgsUpdate,
                         ::testing::Values(FirstBfgsCase{"Dynamic", 0}, FirstBfgsCase{"InvHess", 1},
                                           FirstBfgsCase{"Hess", 2}),
                         [](const auto &info) { return std::string(info.param.name); });

struct SkipCase {
  const char *name;
  int32_t hessopt;
  std::vector<double> s, y;
};
class NoUpdate : public QuasiNewtonTest, public ::testing::WithParamInterface<SkipCase> {};

// After a reset the update must leave the matrix (or the ring) untouched.
TEST_P(NoUpdate, LeavesTheApproximation) {
  const SkipCase &c = GetParam();
  setUp(c.hessopt);
  // Iteration 0 resets whatever pair is given. The second call uses iteration 2 rather than 1,
  // where the dense BFGS matrix is scaled before its first update.
  updateWithStep(0, c.s, c.y);
  const Matrix before = dense();
  updateWithStep(2, c.s, c.y);
  EXPECT_EQ(dense(), before);
  EXPECT_EQ(ctx->lbfgsNumUpdates, 0);
  EXPECT_EQ(ctx->lbfgsNumPairs, 0);
}

// With B = I, Sr1ZeroChange has b = −s and bᵀs = −14, so its denominator is far from small; the
// row covers a separate rule that skips a zero gradient change.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoUpdate,
    ::testing::Values(SkipCase{"BfgsZeroStep", kQnDenseBfgs, {0, 0, 0}, {1, 2, 3}},
                      SkipCase{"BfgsZeroChange", kQnDenseBfgs, {1, 2, 3}, {0, 0, 0}},
                      SkipCase{"Sr1ZeroChange", kQnDenseSr1, {1, 2, 3}, {0, 0, 0}},
                      SkipCase{"LbfgsZeroStep", kQnLbfgs, {0, 0, 0}, {1, 2, 3}},
                      // sᵀy ≤ 0 and sᵀy = 1e-9·‖s‖·‖y‖: no clearly positive curvature.
                      SkipCase{"LbfgsNegativeCurvature", kQnLbfgs, {1, 0, 0}, {-0.5, 0.2, 0}},
                      SkipCase{"LbfgsVanishingCurvature", kQnLbfgs, {1, 0, 0}, {1e-9, 1, 0}},
                      // b = y − s has bᵀs = 1e-6 < 1e-4·‖b‖·‖s‖.
                      SkipCase{"Sr1SmallDenominator", kQnDenseSr1, {1, 0, 0}, {1.000001, 1, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QuasiNewtonTest, BfgsWithoutCurvatureUsesYtY) {
  setUp(kQnDenseBfgs);
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  const std::vector<double> s = {1, 0, 0}, y = {-1, 1, 0};  // sᵀy = -1, yᵀy = 2
  updateWithStep(2, s, y);
  const Matrix B = dense();
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      EXPECT_NEAR(B[i][j], (i == j ? 1.0 : 0.0) - s[i] * s[j] + y[i] * y[j] / 2.0, 1e-15);
}

// One SR1 update must give B s = y. Starting from I, b = y − s = (−0.7, −0.3, 0.35) and bᵀs =
// −0.9375: a negative denominator is accepted when its size is not small against ‖b‖·‖s‖.
TEST_F(QuasiNewtonTest, Sr1MeetsTheSecantCondition) {
  setUp(kQnDenseSr1);
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  const std::vector<double> s = {1.0, 0.5, -0.25}, y = {0.3, 0.2, 0.1};
  updateWithStep(2, s, y);
  const Matrix B = dense();
  for (int i = 0; i < n; i++) EXPECT_NEAR(dot(B[i], s), y[i], 1e-14);
}

TEST_F(QuasiNewtonTest, GradientChangeIsTheLagrangianGradientChange) {
  setUp(kQnDenseSr1);
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  // Objective weight 2 in force: y = 2·(gNew − gOld).
  ctx->barObjWeightOn = 1;
  ctx->barObjWeight = 2.0;
  // A nonzero old gradient is used so that the difference is tested as well: 2 · (0.3, 0.2, 0.1) =
  // (0.6, 0.4, 0.2).
  update(2, {1.0, 0.5, -0.25}, {1.3, 0.7, 0.1}, {1.0, 0.5, 0.0});
  EXPECT_NEAR(ctx->qnY[0], 0.6, 1e-15);
  EXPECT_NEAR(ctx->qnY[1], 0.4, 1e-15);
  EXPECT_NEAR(ctx->qnY[2], 0.2, 1e-15);
}

TEST_F(QuasiNewtonTest, PhaseStartResets) {
  setUp(kQnDenseBfgs);
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  updateWithStep(2, {1.0, 0.5, -0.25}, {0.3, 0.2, 0.1});
  ctx->barPhase = 3;
  ctx->feasPhaseIters = 0;
  updateWithStep(5, {1.0, 0.5, -0.25}, {0.3, 0.2, 0.1});
  const Matrix B = dense();
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) EXPECT_EQ(B[i][j], i == j ? 1.0 : 0.0);
}

struct RingCase {
  const char *name;
  int32_t lmsize;
  int32_t updates;
  int32_t pairs, first, last;
};
class LbfgsRing : public QuasiNewtonTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(LbfgsRing, CountersAndCompactForm) {
  const RingCase &c = GetParam();
  setUp(kQnLbfgs, c.lmsize);
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  for (int k = 0; k < c.updates; k++) updateWithStep(k + 1, kSteps[k], curvedChange(kSteps[k]));
  EXPECT_EQ(ctx->lbfgsNumUpdates, c.updates);
  EXPECT_EQ(ctx->lbfgsNumPairs, c.pairs);
  EXPECT_EQ(ctx->lbfgsFirst, c.first);
  EXPECT_EQ(ctx->lbfgsLast, c.last);
  const Matrix B = compactReference();
  const std::vector<double> v = {0.3, -1.2, 0.7};
  const std::vector<double> Bv = hessVec(v);
  for (int i = 0; i < n; i++) EXPECT_NEAR(Bv[i], dot(B[i], v), 1e-12) << i;
  // The newest pair satisfies the secant condition.
  const std::vector<double> &s = kSteps[c.updates - 1];
  const std::vector<double> Bs = hessVec(s), y = curvedChange(s);
  for (int i = 0; i < n; i++) EXPECT_NEAR(Bs[i], y[i], 1e-12) << i;
}

// With three slots, updates 1 to 5 go to slots 1, 2, 3, 1, 2. After the fourth the newest pair is
// in 1 and the oldest in 2; after the fifth they are in 2 and 3. A single slot is overwritten by
// each update.
INSTANTIATE_TEST_SUITE_P(Cases, LbfgsRing,
                         ::testing::Values(RingCase{"SinglePairStaysOne", 1, 3, 1, 1, 1},
                                           RingCase{"Filling", 3, 2, 2, 1, 2},
                                           RingCase{"OneBeyondFull", 3, 4, 3, 2, 1},
                                           RingCase{"TwoBeyondFull", 3, 5, 3, 3, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// γ of the pair s = (1, 0, 0), y = (0.5, 0.2, 0) (or y0 = −0.5): sᵀy/sᵀs = 0.5, yᵀy/sᵀy = 0.58.
struct GammaCase {
  const char *name;
  int32_t scaling;
  int32_t iteration;  // lmsize is 1: from iteration 2 on the buffer is past its first fill
  double previous;
  double y0;
  double gamma;
};
class LbfgsGamma : public QuasiNewtonTest, public ::testing::WithParamInterface<GammaCase> {};

TEST_P(LbfgsGamma, Rule) {
  const GammaCase &c = GetParam();
  setUp(kQnLbfgs, 1);
  ctx->bfgs_scaling = c.scaling;
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  // Set after the reset so that the reset cannot replace the old value the rule is to start from.
  ctx->lbfgsGamma = c.previous;
  updateWithStep(c.iteration, {1, 0, 0}, {c.y0, 0.2, 0});
  EXPECT_NEAR(ctx->lbfgsGamma, c.gamma, 1e-15);
  EXPECT_EQ(ctx->lbfgsNumPairs, 1);
}

// Scaling 2 gives sᵀy/sᵀs and scaling 1 yᵀy/sᵀy whatever the old value. Scaling 0 recomputes at
// iterations 1 and 20; at 21 it keeps the old value but forces it into [0.5, 0.58]: 0.3 becomes
// 0.5, 3.0 becomes 0.58 and 0.55 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, LbfgsGamma,
    ::testing::Values(GammaCase{"EarlyDynamic", 0, 1, 3.0, 0.5, 0.5},
                      GammaCase{"EarlyInvHess", 1, 1, 3.0, 0.5, 0.58},
                      GammaCase{"HessLater", 2, 21, 3.0, 0.5, 0.5},
                      GammaCase{"InvHessLater", 1, 21, 3.0, 0.5, 0.58},
                      GammaCase{"DynamicRecomputedOnTens", 0, 20, 3.0, 0.5, 0.5},
                      GammaCase{"DynamicRaisedToTheLowerRatio", 0, 21, 0.3, 0.5, 0.5},
                      GammaCase{"DynamicClampedByTheUpperRatio", 0, 21, 3.0, 0.5, 0.58},
                      GammaCase{"DynamicKeptInBetween", 0, 21, 0.55, 0.5, 0.55}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QuasiNewtonTest, LbfgsWithoutPairsReturnsV) {
  setUp(kQnLbfgs);
  // Shows that γ is not applied while the ring is empty: the product is v, not 7v.
  ctx->lbfgsGamma = 7.0;
  const std::vector<double> v = {0.3, -1.2, 0.7};
  EXPECT_EQ(hessVec(v), v);
}

TEST_F(QuasiNewtonTest, FailedFactorizationRestoresEverything) {
  setUp(kQnLbfgs, 3);
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  // Fills the three slots, so the failing fourth pair has to displace the oldest one and the undo
  // must bring that back.
  for (int k = 0; k < 3; k++) updateWithStep(k + 1, kSteps[k], curvedChange(kSteps[k]));
  auto snapshot = [&] {
    std::vector<double> all(ctx->lbfgsS, ctx->lbfgsS + 9);
    all.insert(all.end(), ctx->lbfgsY, ctx->lbfgsY + 9);
    all.insert(all.end(), ctx->lbfgsW, ctx->lbfgsW + 36);
    all.insert(all.end(), ctx->lbfgsD, ctx->lbfgsD + kLbfgsMaxPairs);
    all.insert(all.end(), ctx->lbfgsSS, ctx->lbfgsSS + 3 * kLbfgsMaxPairs);
    all.insert(all.end(), ctx->lbfgsL, ctx->lbfgsL + 3 * kLbfgsMaxPairs);
    // Walks the counters as neighbouring int32_t fields of the context, so it depends on their
    // staying together, lbfgsNumUpdates first and lbfgsLast last.
    for (int32_t *c = &ctx->lbfgsNumUpdates; c <= &ctx->lbfgsLast; c++) all.push_back(*c);
    all.push_back(ctx->lbfgsGamma);
    return all;
  };
  const std::vector<double> before = snapshot();
  // sᵀs = −1 makes γ negative: the middle matrix has no Cholesky factor.
  const std::vector<double> s = kSteps[3], y = curvedChange(s);
  ctx->debug = 1;
  // Called directly, because the inner products must contradict the vectors: no real step has a
  // negative sᵀs.
  const int32_t info = lbfgsCompactFactor(ctx, n, 3, 6, s.data(), 1.0, dot(y, y), -1.0, y.data(),
                                          ctx->lbfgsS, ctx->lbfgsY, ctx->lbfgsW, &ctx->lbfgsGamma,
                                          &ctx->lbfgsNumUpdates, ctx->lbfgsD, ctx->lbfgsSS,
                                          ctx->lbfgsL);
  EXPECT_GT(info, 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_THAT(out.text, HasSubstr("Cholesky info = " + std::to_string(info) + "\n"));
}

TEST_F(QuasiNewtonTest, OverflowingStepIsSkippedWithDebugMessage) {
  setUp(kQnLbfgs, 3);
  ctx->debug = 1;
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  updateWithStep(1, {1e200, 0, 0}, {1, 0, 0});  // sᵀs overflows: γ·SᵀS is not a number
  EXPECT_EQ(ctx->lbfgsNumPairs, 0);
  EXPECT_THAT(out.text, HasSubstr("Skipping L-BFGS update: Cholesky=1\n"));
}

TEST_F(QuasiNewtonTest, UndefinedMethodIsReportedUnderDebug) {
  setUp(kQnDenseBfgs);
  ctx->debug = 1;
  // The work arrays were allocated for a valid method; 4 is set afterwards. The ring arrays are
  // null in the call, so the branch for an undefined method must not touch them.
  ctx->hessoptUsed = 4;
  ctx->numIters = 2;
  const std::vector<double> s = {1, 0, 0};
  quasiNewtonUpdate(ctx, n, ctx->qnGradNew, ctx->qnGradOld, s.data(), ctx->hess, &ctx->numIters,
                    ctx->qnY, ctx->qnBs, ctx->qnYmBs, 3, nullptr, nullptr, nullptr, 6, 4,
                    &ctx->lbfgsGamma, &ctx->lbfgsNumUpdates);
  EXPECT_THAT(out.text, HasSubstr("ERROR: undefined Quasi-Newton method!\n"));
}

struct WoodburyCase {
  const char *name;
  int32_t lmsize;
  int32_t updates;  // pairs below 0.25·lmsize use dot products, others one matrix product
};
class UnconstrainedWoodbury : public QuasiNewtonTest,
                              public ::testing::WithParamInterface<WoodburyCase> {};

TEST_P(UnconstrainedWoodbury, SolvesWithTheFullMatrix) {
  const WoodburyCase &c = GetParam();
  setUp(kQnLbfgs, c.lmsize);
  ctx->isUnconstrained = 1;
  updateWithStep(0, {0, 0, 0}, {0, 0, 0});
  for (int k = 0; k < c.updates; k++) updateWithStep(k + 1, kSteps[k], curvedChange(kSteps[k]));
  // Order matters: allocation supplies the arrays, setup fills them from the stored pairs and γ,
  // and the solve reads the result. Another update would call for a new setup.
  lbfgsWoodburyAlloc(ctx, n);
  lbfgsWoodburySetup(ctx, n, c.lmsize, 2 * c.lmsize, ctx->lbfgsLd, n, ctx->lbfgsS, ctx->lbfgsY,
                     ctx->lbfgsW, ctx->lbfgsCap, ctx->lbfgsZ, ctx->lbfgsX, ctx->lbfgsWork,
                     ctx->lbfgsGamma, ctx->lbfgsNumPairs, ctx->lbfgsFirst);
  const std::vector<double> r = {1.0, -2.0, 0.5};
  std::vector<double> z(n);
  for (int i = 0; i < n; i++) z[i] = r[i] / ctx->lbfgsGamma;  // K0 = γI
  // Corrects its argument in place: z goes in as K0⁻¹r and comes out as B⁻¹r.
  lbfgsWoodburySolve(ctx, ctx->lbfgsLd, n, ctx->lbfgsCap, ctx->lbfgsZ, ctx->lbfgsX, z.data(),
                     ctx->lbfgsNumPairs);
  const std::vector<double> expected = denseSolve(compactReference(), r);
  for (int i = 0; i < n; i++) EXPECT_NEAR(z[i], expected[i], 1e-12) << i;
}

// DotProducts has 2 pairs against 0.25 · 10 = 2.5, below the switch; MatrixProduct has 3 against
// 1. AfterWrap puts five updates into two slots, leaving the newest in slot 1 and the oldest in
// slot 2, so age order differs from slot order.
INSTANTIATE_TEST_SUITE_P(Cases, UnconstrainedWoodbury,
                         ::testing::Values(WoodburyCase{"DotProducts", 10, 2},
                                           WoodburyCase{"MatrixProduct", 4, 3},
                                           WoodburyCase{"AfterWrap", 2, 5}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
