// Second-order cone algebra: the repairs of cone blocks, the square root and inverse through the
// Jordan product, the products with the scaling point, the cone map and the parallel mode.
#include "linalg/socone.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// Rounding of a few products and square roots of numbers of order 1.
constexpr double kTol = 1e-13;

// Cones of the given sizes in the context (freed with the context).
void setCones(OBX_context *ctx, const std::vector<int32_t> &sizes) {
  const int32_t K = static_cast<int32_t>(sizes.size());
  allocIntArray(ctx, &ctx->coneSize, K);
  // With one entry more than there are cones, cone i owns coneStart[i] up to but not including
  // coneStart[i + 1], the last cone too. Sizes {3, 2, 4} give 0, 3, 5, 9, and the final 9 is also
  // the total dimension.
  allocIntArray(ctx, &ctx->coneStart, K + 1);
  ctx->coneStart[0] = 0;
  for (int32_t i = 0; i < K; i++) {
    ctx->coneSize[i] = sizes[i];
    ctx->coneStart[i + 1] = ctx->coneStart[i] + sizes[i];
  }
  ctx->numSOCones = K;
  ctx->coneDimTotal = ctx->coneStart[K];
}

struct RepairCase {
  const char *name;
  std::vector<double> in, infeasibleToZero, shiftedByHalf;
};

class ConeRepair : public ContextParamTest<RepairCase> {};

TEST_P(ConeRepair, MovesOnlyTheBlocksOutsideTheirRegion) {
  const RepairCase &c = GetParam();
  setCones(ctx, {static_cast<int32_t>(c.in.size())});
  std::vector<double> x = c.in;
  SOConeSetInfeasibleToZero(ctx, x.data());
  for (size_t k = 0; k < x.size(); k++) EXPECT_DOUBLE_EQ(x[k], c.infeasibleToZero[k]) << k;
  // The first repair worked in place, so the second starts again from the input.
  x = c.in;
  SOConeShiftByMargin(ctx, x.data(), 0.5);
  for (size_t k = 0; k < x.size(); k++) EXPECT_NEAR(x[k], c.shiftedByHalf[k], kTol) << k;
  double det = 0.0;
  SOConeDet(ctx, x.data(), &det);
  // A repaired block lands exactly on the bound (16.25 - 16 for NegativeHead), hence the allowance
  // for rounding.
  EXPECT_GE(det, 0.25 - kTol);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ConeRepair,
    ::testing::Values(RepairCase{"NegativeHead", {-3, 4}, {4, 4}, {sqrt(16.25), 4}},
                      RepairCase{"TailTooLong", {1, 2}, {2, 2}, {sqrt(4.25), 2}},
                      RepairCase{"Interior", {2, 1}, {2, 1}, {2, 1}},
                      RepairCase{"NearBoundary", {1.1, 1, 0}, {1.1, 1, 0}, {sqrt(1.25), 1, 0}}),
    [](const ::testing::TestParamInfo<RepairCase> &info) { return std::string(info.param.name); });

class ConeAlgebra : public ContextTest {};

// Each block must lie strictly inside its cone for the roots and the inverse to exist: head
// squared minus tail squared is 9 - 5, 4 - 0 and 25 - 2.25.
TEST_F(ConeAlgebra, SquareRootSquaresBackAndInverseRootGivesTheIdentity) {
  setCones(ctx, {3, 2, 4});
  const std::vector<double> x = {3, 1, -2, 2, 0, 5, 0.5, 1, -1};
  std::vector<double> r(9), ri(9), p(9);
  SOConeSqrt(ctx, x.data(), r.data(), 0);
  SOConeSqrt(ctx, x.data(), ri.data(), 1);
  SOConeProduct(ctx, r.data(), r.data(), p.data());
  for (int k = 0; k < 9; k++) EXPECT_NEAR(p[k], x[k], kTol) << k;
  SOConeProduct(ctx, r.data(), ri.data(), p.data());
  // The identity of the Jordan product has a 1 at the head of each cone, here at 0, 3 and 5, and
  // zeros in the tails.
  const std::vector<double> e = {1, 0, 0, 1, 0, 1, 0, 0, 0};
  for (int k = 0; k < 9; k++) EXPECT_NEAR(p[k], e[k], kTol) << k;
  SOConeInv(ctx, x.data(), ri.data());
  SOConeProduct(ctx, x.data(), ri.data(), p.data());
  for (int k = 0; k < 9; k++) EXPECT_NEAR(p[k], e[k], kTol) << k;
}

// Normalizing a tail of length 0 would divide by zero. Any unit direction serves instead, because
// both eigenvalues of (4, 0, 0) are 4 and the tail of the root is scaled by (2 - 2) / 2 = 0.
TEST_F(ConeAlgebra, ZeroTailTakesTheFirstUnitDirection) {
  setCones(ctx, {3});
  const double x[3] = {4, 0, 0};
  double r[3], ri[3];
  SOConeSqrt(ctx, x, r, 0);
  SOConeSqrt(ctx, x, ri, 1);
  EXPECT_DOUBLE_EQ(r[0], 2.0);
  EXPECT_DOUBLE_EQ(ri[0], 0.5);
  for (int k = 1; k < 3; k++) {
    EXPECT_DOUBLE_EQ(r[k], 0.0);
    EXPECT_DOUBLE_EQ(ri[k], 0.0);
  }
}

TEST_F(ConeAlgebra, IdentityScalingLeavesEveryProductUnchanged) {
  setCones(ctx, {2, 3});
  allocDoubleArray(ctx, &ctx->coneW, 5);
  allocDoubleArray(ctx, &ctx->coneWSqrt, 5);
  allocDoubleArray(ctx, &ctx->coneDetW, 2);
  // Only the heads, at 0 and 2, are written; the tails have to be zero from the allocation for
  // both arrays to be the identity.
  for (double *w : {ctx->coneW, ctx->coneWSqrt}) {
    w[0] = 1.0;
    w[2] = 1.0;
  }
  ctx->coneDetW[0] = ctx->coneDetW[1] = 1.0;
  const double y[5] = {0.3, -1, 2, 0.5, 7};
  double out[5];
  for (auto product : {SOConeMultiplyToP, SOConeMultiplyToPInv, SOConeMultiplyToP2,
                       SOConeMultiplyToP2Inv}) {
    product(ctx, y, out);
    for (int k = 0; k < 5; k++) EXPECT_NEAR(out[k], y[k], kTol) << k;
  }
}

// Row 2 holds column 1 twice and becomes (2 + 3) * 10 = 50, row 0 becomes -1 * 4, and row 1, which
// has no entry, must lose its old 9.
TEST_F(ConeAlgebra, MapProductAddsRepeatedEntriesAndClearsTheRest) {
  setCones(ctx, {3});
  ctx->coneNnz = 3;
  allocIntArray(ctx, &ctx->coneMapCol, 3);
  allocIntArray(ctx, &ctx->coneMapRow, 3);
  allocDoubleArray(ctx, &ctx->coneMapVal, 3);
  const int32_t cols[3] = {1, 1, 0}, rows[3] = {2, 2, 0};
  const double vals[3] = {2, 3, -1};
  for (int k = 0; k < 3; k++) {
    ctx->coneMapCol[k] = cols[k];
    ctx->coneMapRow[k] = rows[k];
    ctx->coneMapVal[k] = vals[k];
  }
  const double x[2] = {4, 10};
  double out[3] = {9, 9, 9};
  SOConeMapProduct(ctx, x, out);
  EXPECT_DOUBLE_EQ(out[0], -4.0);
  EXPECT_DOUBLE_EQ(out[1], 0.0);
  EXPECT_DOUBLE_EQ(out[2], 50.0);
}

TEST_F(ConeAlgebra, ParallelLoopsGiveTheSerialNumbers) {
  std::vector<int32_t> sizes(40);
  for (int i = 0; i < 40; i++) sizes[i] = 2 + i % 5;
  setCones(ctx, sizes);
  const int32_t D = ctx->coneDimTotal;
  std::vector<double> x(D);
  for (int i = 0; i < 40; i++) {
    const int32_t s = ctx->coneStart[i];
    // A head of at least 10 against at most five sines in the tail keeps each block inside its
    // cone, so the inverse root is defined.
    x[s] = 10.0 + i;
    for (int32_t k = s + 1; k < ctx->coneStart[i + 1]; k++) x[k] = sin(1.0 + k);
  }
  std::vector<double> serial(D), parallel(D);
  SOConeSqrt(ctx, x.data(), serial.data(), 1);
  ctx->coneParallel = 1;
  ctx->coneNumThreads = 3;
  ctx->coneMklThreads = 1;
  SOConeSqrt(ctx, x.data(), parallel.data(), 1);
  for (int32_t k = 0; k < D; k++) EXPECT_DOUBLE_EQ(parallel[k], serial[k]) << k;
}

}  // namespace
