// The reduced Hessian of the dense QR path: its forming over the null space of the barrier
// Jacobian, the accumulated diagonal shifts and the Cholesky test.
#include <gtest/gtest.h>

#include <vector>

#include "barrier/step_externals.h"
#include "core/memory.h"
#include "linalg/jacobian_qr.h"
#include "support/context_fixture.h"

namespace {

// x = [x0 x1 | s]: barrier Hessian [[2, 1], [1, 3]] on the variables, barrier diagonal 5 on the
// slack.
class ReducedHessian : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = ctx->barNumVars = 2;
    ctx->barLength = 3;
    ctx->barNumTerms = 1;
    ctx->hessoptUsed = 1;
    ctx->barHessNnz = 3;
    ctx->barHessVal = hess;
    ctx->barHessRow = hessRows;
    ctx->barHessCol = hessCols;
    ctx->barSigma = sigma;
    ctx->qrQ = q.data();
  }
  void TearDown() override {
    ctx->barHessVal = ctx->barSigma = ctx->qrQ = nullptr;
    ctx->barHessRow = ctx->barHessCol = nullptr;
    ContextTest::TearDown();
  }
  // Q of the transposed Jacobian with the given rows (3 entries each).
  void factorRows(const std::vector<double> &rowsByColumns, int32_t numRows) {
    ctx->lambdaLength = numRows;
    std::vector<double> a = rowsByColumns, tau(3), work(66 * 3 + 64);
    std::vector<int32_t> jpvt(3), jpvtInv(3);
    ASSERT_EQ(qrFactorJacobian(ctx, 3, numRows, a.data(), q.data(), 3, 1e-12, jpvt.data(),
                               jpvtInv.data(), tau.data(), &ctx->qrRank, work.data(),
                               static_cast<int32_t>(work.size())),
              0);
  }
  double hess[3] = {2, 1, 3}, sigma[1] = {5};
  int32_t hessRows[3] = {0, 0, 1}, hessCols[3] = {0, 1, 1};
  std::vector<double> q = std::vector<double>(9, 0.0);
};

TEST_F(ReducedHessian, NullSpaceBlockHasTheInvariantsOfTheRestrictedHessian) {
  factorRows({1, 0, 0}, 1);  // the row x0: Z spans x1 and the slack
  ctx->reducedHessCap = 0;   // grows to min(3, 2 + 0)
  denseReducedHessian(ctx, ctx->qrQ + 3 * ctx->qrRank);
  ASSERT_EQ(reducedHessianDim(ctx), 2);
  EXPECT_EQ(ctx->reducedHessCap, 2);
  const double *A = ctx->reducedHess;
  EXPECT_NEAR(A[0] + A[3], 8.0, 1e-12);              // trace of diag(3, 5)
  EXPECT_NEAR(A[0] * A[3] - A[1] * A[2], 15.0, 1e-12);  // and its determinant
  EXPECT_NEAR(A[1], A[2], 1e-12);
  std::vector<double> f(A, A + 4);
  EXPECT_EQ(denseReducedFactor(ctx, 2, f.data()), 0);
}

// With L-BFGS only the internal variable x0 takes γ; x1 (here an auxiliary cone variable) takes
// its barrier Hessian entry, a cone diagonal of 4.
TEST_F(ReducedHessian, LimitedMemoryKeepsTheBarrierTermsOffTheInternalVariables) {
  ctx->n = 1;
  ctx->hessoptUsed = 6;
  ctx->lbfgsGamma = 0.5;
  hess[0] = 4;
  hessRows[0] = hessCols[0] = 1;
  ctx->barHessNnz = 1;
  factorRows({1, 0, 0}, 1);  // Z spans x1 and the slack
  ctx->reducedHessCap = 0;
  denseReducedHessian(ctx, ctx->qrQ + 3 * ctx->qrRank);
  const double *A = ctx->reducedHess;
  EXPECT_NEAR(A[0] + A[3], 9.0, 1e-12);                 // trace of diag(4, 5)
  EXPECT_NEAR(A[0] * A[3] - A[1] * A[2], 20.0, 1e-12);  // and its determinant
}

TEST_F(ReducedHessian, FullRankSquareJacobianLeavesNothingToFactor) {
  factorRows({1, 0, 0, 0, 1, 0, 0, 0, 1}, 3);
  EXPECT_EQ(ctx->qrRank, 3);
  EXPECT_EQ(reducedHessianDim(ctx), 0);
  denseReducedHessian(ctx, ctx->qrQ + 9);
  EXPECT_EQ(ctx->reducedHess, nullptr);
  EXPECT_EQ(denseReducedFactor(ctx, 0, nullptr), 0);
}

TEST_F(ReducedHessian, WithoutRowsTheLimitedMemoryMatrixIsScaledIdentity) {
  ctx->lambdaLength = 0;
  ctx->qrRank = 0;
  ctx->hessoptUsed = 6;
  ctx->lbfgsGamma = 0.5;
  ctx->barHessNnz = 0;  // no internal pattern with L-BFGS
  denseReducedHessian(ctx, ctx->qrQ);
  const std::vector<double> A(ctx->reducedHess, ctx->reducedHess + 9);
  EXPECT_EQ(A, (std::vector<double>{0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5}));
}

TEST_F(ReducedHessian, WithoutRowsTheInternalHessianIsMirrored) {
  ctx->lambdaLength = 0;
  ctx->qrRank = 0;
  denseReducedHessian(ctx, ctx->qrQ);
  const std::vector<double> A(ctx->reducedHess, ctx->reducedHess + 9);
  EXPECT_EQ(A, (std::vector<double>{2, 1, 0, 1, 3, 0, 0, 0, 0}));
}

TEST_F(ReducedHessian, TrialShiftsAccumulateUntilTheFactorSucceeds) {
  std::vector<double> A = {-0.005, 0.0, 0.0, 1.0};
  std::vector<double> f = A;
  EXPECT_EQ(denseReducedFactor(ctx, 2, f.data()), 1);  // non-positive first pivot
  denseAddDiagonal(ctx, 2, A.data(), 1e-4);
  denseAddDiagonal(ctx, 2, A.data(), 1e-2);
  EXPECT_DOUBLE_EQ(A[0] + 0.005, 1.01e-2);
  EXPECT_DOUBLE_EQ(A[3], 1.0101);
  EXPECT_EQ(A[1], 0.0);
  f = A;
  EXPECT_EQ(denseReducedFactor(ctx, 2, f.data()), 0);
  EXPECT_DOUBLE_EQ(f[0] * f[0], A[0]);
}

}  // namespace
