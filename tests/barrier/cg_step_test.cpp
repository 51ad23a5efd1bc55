// The normal and tangential steps of the interior-point CG step on small crafted layouts whose
// minimum-norm solves go through the dense QR factors, and the KKT solve of that dense path with
// the limited-memory BFGS matrix in the Hessian block.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "barrier/barrier_cg.h"
#include "barrier/barrier_loop_arrays.h"
#include "barrier/step_externals.h"
#include "core/memory.h"
#include "eval/quasi_newton.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "support/context_fixture.h"

namespace {

struct Layout {
  int32_t NV, NX, NL;
  std::vector<int32_t> rows, cols;
  std::vector<double> vals, c;
};

// Fills the barrier sizes, Jacobian, constraint values and QR factors of the layout (no
// equality, fixed or bound rows; the entries past NX are slacks).
template <class Base>
class CgLayout : public ContextFixture<Base> {
 protected:
  void load(const Layout &L, double radius) {
    OBX_context *c = this->ctx;
    c->n = c->barNumVars = L.NX;
    c->barLength = L.NV;
    c->lambdaLength = c->barNumRows = c->barNumSlacks = L.NL;
    c->barNumTerms = L.NV - L.NX;
    c->algorithmUsed = 2;
    c->honorbndsUsed = 0;
    c->linsolverUsed = kLinsolverQr;
    c->trustRadius = radius;
    c->tau = 0.995;
    c->barJacNnz = static_cast<int64_t>(L.vals.size());
    rows = L.rows;
    cols = L.cols;
    vals = L.vals;
    cons = L.c;
    c->barJacRow = rows.data();
    c->barJacCol = cols.data();
    c->barJacVal = vals.data();
    c->barCons = cons.data();
    const int32_t big = std::max(L.NV, L.NL);
    qrJac.assign(static_cast<size_t>(L.NV) * std::max(L.NL, 1), 0.0);
    for (size_t k = 0; k < vals.size(); k++)
      qrJac[cols[k] + static_cast<size_t>(rows[k]) * L.NV] = vals[k];
    qrQ.assign(static_cast<size_t>(L.NV) * L.NV, 0.0);
    jpvt.assign(big, 0);
    jpvtInv.assign(std::max(L.NL, 1), 0);
    tau.assign(big, 0.0);
    work.assign(66 * big + 64, 0.0);
    c->qrJac = qrJac.data();
    c->qrQ = qrQ.data();
    c->qrJpvt = jpvt.data();
    c->qrJpvtInv = jpvtInv.data();
    c->qrTau = tau.data();
    c->qrWork = work.data();
    c->qrWorkSize = static_cast<int32_t>(work.size());
    if (L.NL > 0) {
      ASSERT_EQ(qrFactorJacobian(c, L.NV, L.NL, c->qrJac, c->qrQ, L.NV, 1e-12, c->qrJpvt,
                                 c->qrJpvtInv, c->qrTau, &c->qrRank, c->qrWork, c->qrWorkSize),
                0);
    }
    allocCGStepArrays(c);
  }
  void TearDown() override {
    OBX_context *c = this->ctx;
    c->barJacRow = c->barJacCol = nullptr;
    c->barJacVal = c->barCons = c->qrJac = c->qrQ = c->qrTau = c->qrWork = nullptr;
    c->qrJpvt = c->qrJpvtInv = nullptr;
    ContextFixture<Base>::TearDown();
  }
  std::vector<double> step() const {
    const double *v = this->ctx->cgNormalStep;
    return std::vector<double>(v, v + this->ctx->barLength);
  }

  std::vector<int32_t> rows, cols, jpvt, jpvtInv;
  std::vector<double> vals, cons, qrJac, qrQ, tau, work;
};

struct NormalCase {
  const char *name;
  Layout layout;
  double radius;
  std::vector<double> saved;  // a Newton step kept from a rejected pass (empty: fresh)
  int32_t kind;
  std::vector<double> v;
  double cred;
};

class NormalStep : public CgLayout<::testing::TestWithParam<NormalCase>> {};

TEST_P(NormalStep, ChoosesTheKindAndTheStep) {
  const NormalCase &k = GetParam();
  load(k.layout, k.radius);
  if (!k.saved.empty()) {
    ctx->stepRejected = 1;
    std::copy(k.saved.begin(), k.saved.end(), ctx->savedNewtonStep);
  }
  ASSERT_EQ(barrierNormalStep(ctx, 0), 0);
  EXPECT_EQ(ctx->normalStepKind, k.kind);
  const std::vector<double> v = step();
  for (size_t j = 0; j < v.size(); j++) EXPECT_NEAR(v[j], k.v[j], 1e-12) << j;
  EXPECT_NEAR(ctx->cred, k.cred, 1e-12);
  double sq = 0.0;
  for (double e : v) sq += e * e;
  EXPECT_NEAR(ctx->normalStepNormSq, sq, 1e-12);
}

// x and one slack; rows x = 1 and 0.1 s = 0.1: the Newton step (-1, -1) drives the slack entry
// below -tau/2, so the dogleg stops where it reaches -tau/2.
const Layout kSlackLayout{2, 1, 2, {0, 1}, {0, 1}, {1.0, 0.1}, {1.0, 0.1}};
const Layout kOneRow{1, 1, 1, {0}, {0}, {1.0}, {1.0}};

INSTANTIATE_TEST_SUITE_P(
    Kinds, NormalStep,
    ::testing::Values(
        NormalCase{"Zero", {2, 2, 1, {0, 0}, {0, 1}, {1.0, 2.0}, {0.0}}, 1.0, {}, kNormalZero,
                   {0.0, 0.0}, 0.0},
        NormalCase{"Newton", {2, 2, 1, {0}, {0}, {2.0}, {1.0}}, 10.0, {}, kNormalNewton,
                   {-0.5, 0.0}, 1.0},
        // A kept Newton step in the wrong direction: the Cauchy step replaces it.
        NormalCase{"CauchyFallback", kOneRow, 10.0, {3.0}, kNormalCauchyFallback, {-1.0}, 1.0},
        // The scaled wrong Newton step wins over a Cauchy step at the boundary, and nothing
        // is left to fall back on.
        NormalCase{"ZeroFallback", kOneRow, 0.5, {0.5}, kNormalZeroFallback, {0.0}, 0.0}),
    [](const auto &info) { return std::string(info.param.name); });

// The cut dogleg lands exactly on -tau/2 in the slack and keeps reducing the violation.
class NormalStepDogleg : public CgLayout<::testing::Test> {};

TEST_F(NormalStepDogleg, SlackEntryStopsAtHalfTau) {
  load(kSlackLayout, 10.0);
  ASSERT_EQ(barrierNormalStep(ctx, 0), 0);
  EXPECT_EQ(ctx->normalStepKind, kNormalDoglegCut);
  EXPECT_NEAR(ctx->cgNormalStep[1], -0.5 * ctx->tau, 1e-12);
  EXPECT_GT(ctx->cred, 0.0);
  EXPECT_LT(ctx->linConsResNorm, sqrt(1.01));
}

class AlternativeStep : public CgLayout<::testing::Test> {};

TEST_F(AlternativeStep, CauchyStepAtTheBoundaryAndTheCutOfTheCombinedStep) {
  load(kOneRow, 1.0);
  ASSERT_EQ(barrierNormalStepAlt(ctx), 0);
  EXPECT_EQ(ctx->normalStepKind, kNormalCauchy);
  EXPECT_DOUBLE_EQ(ctx->cgNormalStep[0], -0.8);
  EXPECT_DOUBLE_EQ(ctx->cred, 0.8);
  EXPECT_DOUBLE_EQ(ctx->normalStepNormSq, 0.64);
}

TEST_F(AlternativeStep, CombinedStepIsCutAtMinusTau) {
  load(kSlackLayout, 10.0);
  double v[2] = {-1.0, -1.0}, t[2] = {0.0, -0.99}, d[2] = {-1.0, -1.99};
  double alpha = 0.0, vSq = 0.0, cred = 0.0;
  barrierAltStepCut(ctx, &alpha, d, v, t, &vSq, &cred, nullptr);
  EXPECT_DOUBLE_EQ(alpha, 0.5);
  EXPECT_DOUBLE_EQ(d[1], -0.995);
  EXPECT_DOUBLE_EQ(v[0], -0.5);
  EXPECT_DOUBLE_EQ(vSq, 0.5);
  // c + A v = (0.5, 0.05).
  EXPECT_DOUBLE_EQ(ctx->linConsResNorm, sqrt(0.25 + 0.0025));
  EXPECT_DOUBLE_EQ(cred, sqrt(1.01) - sqrt(0.2525));
  d[1] = -0.5;
  barrierAltStepCut(ctx, &alpha, d, v, t, &vSq, &cred, nullptr);
  EXPECT_EQ(alpha, 1.0);
}

// Tangential steps on x and one slack without rows: W = I (the slack block through barSigma).
class TangentialStep : public CgLayout<::testing::Test> {
 protected:
  void SetUp() override {
    CgLayout<::testing::Test>::SetUp();
    load(Layout{2, 1, 0, {}, {}, {}, {}}, 10.0);
    ctx->hessoptUsed = 1;
    ctx->nnzH = 1;
    ctx->hess = hessVal;
    ctx->hessRowStart = hessStart;
    ctx->hessIndexCols = hessCol;
    ctx->barSigma = sigma;
    ctx->barX = x;
  }
  void TearDown() override {
    ctx->hess = ctx->barSigma = ctx->barX = nullptr;
    ctx->hessRowStart = nullptr;
    ctx->hessIndexCols = nullptr;
    CgLayout<::testing::Test>::TearDown();
  }
  double hessVal[1] = {1.0}, sigma[1] = {1.0}, x[2] = {0.0, 1.0};
  int64_t hessStart[2] = {0, 1};
  int32_t hessCol[1] = {0};
};

TEST_F(TangentialStep, OneIterationIsTruncatedAtTheSlackBound) {
  ctx->cgTangentialGrad[0] = 0.0;
  ctx->cgTangentialGrad[1] = 4.0;
  ASSERT_EQ(barrierCGStep(ctx), 0);
  EXPECT_EQ(ctx->cgIterations, 1);
  EXPECT_DOUBLE_EQ(ctx->tangRadiusSq, 100.0);
  EXPECT_EQ(ctx->cgTangentialStep[0], 0.0);
  EXPECT_DOUBLE_EQ(ctx->cgTangentialStep[1], -ctx->tau);
}

TEST_F(TangentialStep, NormalStepBeyondTheRadiusLeavesNoRoom) {
  ctx->debug = 1;
  ctx->normalStepNormSq = 101.0;
  ctx->cgTangentialGrad[0] = -4.0;
  ctx->cgTangentialGrad[1] = 0.0;
  ASSERT_EQ(barrierCGStep(ctx), 0);
  EXPECT_EQ(ctx->tangRadiusSq, 0.0);
  EXPECT_EQ(ctx->cgTangentialStep[0], 0.0);
  EXPECT_EQ(ctx->cgTangentialStep[1], 0.0);
  EXPECT_NE(out.text.find("ERROR: negative trust region radius for tangential step!\n"),
            std::string::npos);
}

TEST_F(TangentialStep, StepInsideTheRadiusIsTheModelMinimizer) {
  ctx->cgTangentialGrad[0] = -4.0;
  ctx->cgTangentialGrad[1] = 0.0;
  ASSERT_EQ(barrierCGStep(ctx), 0);
  EXPECT_DOUBLE_EQ(ctx->cgTangentialStep[0], 4.0);
  EXPECT_EQ(ctx->cgTangentialStep[1], 0.0);
}

// x0, x1 paired (x0 ⟂ x1) at (0.5, 0.4), and x2 with the row x2 = c: the complementarity mode
// treats the pair-product sum 0.2 (gradient (0.4, 0.5, 0)) as one more row.
class ComplementarityMode : public CgLayout<::testing::Test> {
 protected:
  void loadPair(double c, double radius) {
    load(Layout{3, 3, 1, {0}, {2}, {1.0}, {c}}, radius);
    ctx->hasCompPairs = 1;
    ctx->numCompPairs = 1;
    ctx->compVars1 = &first;
    ctx->compVars2 = &second;
    ctx->compGrad = grad;
    ctx->compValue = 0.2;
    ctx->cgNormalStep[0] = 7.0;  // the ordinary step, which the mode must leave alone
    ctx->normalStepKind = kNormalDogleg;
    ctx->cred = 3.0;
  }
  void TearDown() override {
    ctx->compVars1 = ctx->compVars2 = nullptr;
    ctx->compGrad = nullptr;
    CgLayout<::testing::Test>::TearDown();
  }
  void expectOrdinaryStepKept() {
    EXPECT_EQ(ctx->cgNormalStep[0], 7.0);
    EXPECT_EQ(ctx->normalStepKind, kNormalDogleg);
    EXPECT_EQ(ctx->cred, 3.0);
  }
  int32_t first = 0, second = 1;
  double grad[2] = {0.4, 0.5};
};

// A wide region takes the bordered Newton step, which removes both the row and the pair sum.
TEST_F(ComplementarityMode, BorderedNewtonStepClearsRowAndPairSum) {
  loadPair(0.3, 10.0);
  ASSERT_EQ(barrierNormalStep(ctx, 1), 0);
  EXPECT_NEAR(ctx->compViolRef, sqrt(0.09 + 0.04), 1e-15);
  EXPECT_NEAR(ctx->compViolNew, 0.0, 1e-12);
  expectOrdinaryStepKept();
}

// The row is met (c = 0): a small region gives a step along the gradient of the pair sum, which
// must lower the combined violation.
TEST_F(ComplementarityMode, StepInASmallRegionLowersThePairSum) {
  loadPair(0.0, 0.05);
  ASSERT_EQ(barrierNormalStep(ctx, 1), 0);
  EXPECT_NEAR(ctx->compViolRef, 0.2, 1e-15);
  // 0.04 along the unit gradient (0.4, 0.5)/|.| lowers the sum by 0.04·|(0.4, 0.5)|.
  EXPECT_NEAR(ctx->compViolNew, 0.2 - 0.04 * sqrt(0.41), 1e-12);
  expectOrdinaryStepKept();
}

// x0, x1 and one slack; the row x0 + x1 + s = 1; B the L-BFGS matrix of two pairs on (x0, x1).
class DenseLimitedMemory : public CgLayout<::testing::Test> {
 protected:
  void SetUp() override {
    CgLayout<::testing::Test>::SetUp();
    load(Layout{3, 2, 1, {0, 0, 0}, {0, 1, 2}, {1.0, 1.0, 1.0}, {0.0}}, 1.0);
    ctx->hessoptUsed = 6;
    ctx->lmsize = 3;
    ctx->barSigma = sigma;
    quasiNewtonAlloc(ctx);
    const double steps[2][2] = {{1.0, 0.5}, {-0.3, 1.0}};
    for (int k = 0; k < 2; k++) {
      const double *st = steps[k];
      const double y[2] = {4.0 * st[0] + st[1], st[0] + 3.0 * st[1]};
      const double sTy = st[0] * y[0] + st[1] * y[1], yTy = y[0] * y[0] + y[1] * y[1];
      const double sTs = st[0] * st[0] + st[1] * st[1];
      ctx->numIters = k + 1;
      ASSERT_EQ(lbfgsCompactFactor(ctx, 2, 3, 6, st, sTy, yTy, sTs, y, ctx->lbfgsS, ctx->lbfgsY,
                                   ctx->lbfgsW, &ctx->lbfgsGamma, &ctx->lbfgsNumUpdates,
                                   ctx->lbfgsD, ctx->lbfgsSS, ctx->lbfgsL),
                0);
    }
    lbfgsWoodburyAlloc(ctx, ctx->barLength + ctx->lambdaLength);
  }
  void TearDown() override {
    ctx->barSigma = nullptr;
    freeDoubleArray(&ctx->reducedHess);
    freeDoubleArray(&ctx->reducedHessFactor);
    CgLayout<::testing::Test>::TearDown();
  }
  double sigma[1] = {2.0};
};

TEST_F(DenseLimitedMemory, KktSolveCarriesTheLowRankPart) {
  const int32_t nD = reducedHessianDim(ctx);
  ASSERT_EQ(nD, 2);
  denseReducedHessian(ctx, ctx->qrQ + static_cast<int64_t>(ctx->barLength) * ctx->qrRank);
  std::copy(ctx->reducedHess, ctx->reducedHess + nD * nD, ctx->reducedHessFactor);
  ASSERT_EQ(denseReducedFactor(ctx, nD, ctx->reducedHessFactor), 0);
  double rhs[4] = {1.0, -2.0, 0.5, 0.25}, dx[3], dl[1], w1[4], w2[4], w3[4];
  const double r[4] = {1.0, -2.0, 0.5, 0.25};
  barrierKKTsolve(ctx, dx, dl, rhs, w1, w2, w3, 0, 0);
  // [B 0 1; 0 sigma 1; 1ᵀ 0] (dx, -dl) = r, with B the full limited-memory matrix.
  double Bdx[2];
  lbfgsHessVec(ctx, 2, 3, 6, dx, ctx->lbfgsS, ctx->lbfgsY, ctx->lbfgsW, Bdx, ctx->lbfgsGamma,
               ctx->lbfgsNumPairs, ctx->lbfgsFirst);
  const double z = -dl[0];
  EXPECT_NEAR(Bdx[0] + z, r[0], 1e-10);
  EXPECT_NEAR(Bdx[1] + z, r[1], 1e-10);
  EXPECT_NEAR(sigma[0] * dx[2] + z, r[2], 1e-10);
  EXPECT_NEAR(dx[0] + dx[1] + dx[2], r[3], 1e-10);
}

}  // namespace
