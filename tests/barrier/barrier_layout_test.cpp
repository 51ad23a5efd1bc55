// The barrier layout of a small internal problem: sizes, index maps, bounds, the fixed rows and
// bound list, and the order of the barrier Jacobian's structure and values.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "barrier/barrier_derivs.h"
#include "barrier/barrier_layout.h"
#include "barrier_problem.h"
#include "core/memory.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

// n = 3: x0 in [0, 1], x1 fixed at 2, x2 free; m = 2: c0 = 1 (equality), c1 in [cLo1, 5].
// Internal Jacobian entries deliberately interleave the rows: (c1,x1) (c0,x0) (c1,x2) (c0,x2).
InternalProblem threeByTwo(double cLo1 = 0.0) {
  InternalProblem p;
  p.xLo = {0.0, 2.0, -kInf};
  p.xUp = {1.0, 2.0, kInf};
  p.cLo = {1.0, cLo1};
  p.cUp = {1.0, 5.0};
  p.jacCons = {1, 0, 1, 0};
  p.jacVars = {1, 0, 2, 2};
  p.x = {0.5, 2.0, 3.0};
  p.c = {1.0, 0.0};
  return p;
}

using Entry = std::pair<int32_t, int32_t>;

std::vector<Entry> structure(const OBX_context *ctx) {
  std::vector<Entry> e;
  for (int64_t k = 0; k < ctx->barJacNnz; k++) e.emplace_back(ctx->barJacRow[k], ctx->barJacCol[k]);
  return e;
}

TEST_F(ContextTest, LayoutOfEqualityRangedFixedAndFreeParts) {
  loadInternalProblem(ctx, threeByTwo());
  buildLayout(ctx);
  EXPECT_EQ(ctx->barNumEqRows, 1);
  EXPECT_EQ(ctx->barNumSlacks, 1);
  EXPECT_EQ(ctx->barNumBounds, 2);
  EXPECT_EQ(ctx->barNumFixed, 1);
  EXPECT_EQ(ctx->barNumVars, 3);
  EXPECT_EQ(ctx->barLength, 6);
  EXPECT_EQ(ctx->lambdaLength, 5);
  EXPECT_EQ(ctx->barNumTerms, 3);
  EXPECT_EQ(ctx->barNumRows, 2);
  // Equality entries first, kinds 0..3 from barEqJacNnz on, then fixed, bound, slack and
  // bound-slack entries.
  const std::vector<Entry> expected = {{0, 0}, {0, 2}, {1, 1}, {1, 2}, {2, 1},
                                       {3, 0}, {4, 0}, {1, 3}, {3, 4}, {4, 5}};
  EXPECT_EQ(structure(ctx), expected);
  EXPECT_EQ(ctx->barJacNnz, 10);  // 2 + 2 + fixed 1 + NB 2 + (NS + NB) 3
  const std::vector<int64_t> starts(ctx->barJacColStart, ctx->barJacColStart + 7);
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 3, 5, 7, 8, 9, 10}));
  EXPECT_EQ(ctx->barFixedVar[0], 1);
  EXPECT_EQ(ctx->barFixedValue[0], 2.0);
  EXPECT_EQ(ctx->barBoundIsLower[0], 1);
  EXPECT_EQ(ctx->barBoundIsLower[1], 0);
  EXPECT_EQ(ctx->barBoundValue[1], 1.0);
  const std::vector<int32_t> upper(ctx->barIsUpper, ctx->barIsUpper + 5);
  EXPECT_EQ(upper, (std::vector<int32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(ctx->barRowLo[1], 0.0);
  EXPECT_EQ(ctx->barRowUp[1], 5.0);
}

// Values follow the structure exactly; a row measured against its upper bound is negated.
struct ValueCase {
  const char *name;
  double cLo1;
  double sign;  // of the slack row's internal entries
};

class BarrierJacobianValues : public ContextParamTest<ValueCase> {};

TEST_P(BarrierJacobianValues, FollowTheStructureOrder) {
  loadInternalProblem(ctx, threeByTwo(GetParam().cLo1));
  for (int64_t k = 0; k < 4; k++) ctx->jac[k] = static_cast<double>(k + 1);
  buildLayout(ctx);
  const double x[6] = {0.5, 2.0, 3.0, 7.0, 0.25, 0.75};
  const double grad[3] = {1.0, -2.0, 3.0};
  std::vector<double> g(6), v(static_cast<size_t>(ctx->barJacNnz));
  double norm = 0.0;
  ctx->barRelaxColStart = 3;
  ASSERT_EQ(formBarrierDerivs(ctx, x, grad, ctx->jac, g.data(), v.data(), 0.1, &norm), 0);
  const double s = GetParam().sign;
  const std::vector<double> expected = {2.0, 4.0, s * 1.0, s * 3.0, 1.0,
                                        1.0, -1.0, -7.0, -0.25, -0.75};
  EXPECT_EQ(v, expected);
  EXPECT_EQ(g, (std::vector<double>{1.0, -2.0, 3.0, -0.1, -0.1, -0.1}));
  EXPECT_EQ(norm, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Rows, BarrierJacobianValues,
                         ::testing::Values(ValueCase{"Ranged", 0.0, 1.0},
                                           ValueCase{"UpperOnly", -kInf, -1.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContextTest, UndefinedInternalDerivativesGiveTheGeneralMessages) {
  loadInternalProblem(ctx, threeByTwo());
  buildLayout(ctx);
  const double x[6] = {0.5, 2.0, 3.0, 1.0, 1.0, 1.0};
  double grad[3] = {0.0, NAN, 0.0};
  std::vector<double> g(6), v(static_cast<size_t>(ctx->barJacNnz));
  double norm = 0.0;
  EXPECT_EQ(formBarrierDerivs(ctx, x, grad, ctx->jac, g.data(), v.data(), 0.1, &norm), -502);
  EXPECT_EQ(out.text,
            "\nERROR: Objective gradient undefined at current point.\n"
            "       No further progress can be made.\n");
  out.text.clear();
  grad[1] = 0.0;
  ctx->jac[2] = INFINITY;
  EXPECT_EQ(formBarrierDerivs(ctx, x, grad, ctx->jac, g.data(), v.data(), 0.1, &norm), -502);
  EXPECT_EQ(out.text,
            "\nERROR: Jacobian undefined at current point.\n"
            "       No further progress can be made.\n");
}

// Bounds against bndrange and the fixed-variable tolerance.
struct BoundCase {
  const char *name;
  double lo0, up0, bndrange;
  int32_t fixed, bounds;
};

class LayoutBounds : public ContextParamTest<BoundCase> {};

TEST_P(LayoutBounds, DecideFixedRowsAndBoundList) {
  const BoundCase &c = GetParam();
  ctx->bndrange = c.bndrange;
  InternalProblem p = threeByTwo();
  p.xLo[0] = c.lo0;
  p.xUp[0] = c.up0;
  loadInternalProblem(ctx, p);
  buildLayout(ctx);
  EXPECT_EQ(ctx->barNumFixed, c.fixed);
  EXPECT_EQ(ctx->barNumBounds, c.bounds);
  EXPECT_EQ(ctx->lambdaLength, 2 + c.fixed + c.bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutBounds,
    ::testing::Values(BoundCase{"BoundBeyondRangeIsInfinite", 0.0, 5e10, 1e10, 1, 1},
                      BoundCase{"EqualWithinToleranceIsFixed", 1.0, 1.0 + 2.2e-16, 1e20, 2, 0},
                      BoundCase{"DistinctBoundsGiveTwoEntries", 1.0, 1.0 + 1e-12, 1e20, 1, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// An upper-triangular internal Hessian pattern is read in place; any other is copied as (min,
// max) pairs. Letting go of a pattern read in place leaves the internal one whole.
struct HessPatternCase {
  const char *name;
  std::vector<int32_t> rows, cols;
  bool shared;
};

class BarrierHessianPattern : public ContextParamTest<HessPatternCase> {};

TEST_P(BarrierHessianPattern, ReadInPlaceOnlyWhenUpper) {
  const HessPatternCase &c = GetParam();
  loadInternalProblem(ctx, threeByTwo());
  buildLayout(ctx);
  const int64_t nnz = static_cast<int64_t>(c.rows.size());
  ctx->hessoptUsed = 1;
  ctx->nnzH = nnz;
  allocIntArray(ctx, &ctx->hessIndexRows, c.rows.size());
  allocIntArray(ctx, &ctx->hessIndexCols, c.cols.size());
  std::copy(c.rows.begin(), c.rows.end(), ctx->hessIndexRows);
  std::copy(c.cols.begin(), c.cols.end(), ctx->hessIndexCols);
  buildBarrierHessianPattern(ctx);
  ASSERT_EQ(ctx->barHessNnz, nnz);
  EXPECT_EQ(ctx->barHessRow == ctx->hessIndexRows, c.shared);
  EXPECT_EQ(ctx->barHessCol == ctx->hessIndexCols, c.shared);
  for (int64_t k = 0; k < nnz; k++) {
    EXPECT_EQ(ctx->barHessRow[k], std::min(c.rows[k], c.cols[k]));
    EXPECT_EQ(ctx->barHessCol[k], std::max(c.rows[k], c.cols[k]));
    EXPECT_EQ(ctx->barHessVal[k], 0.0);
  }
  releaseBarrierHessianPattern(ctx);
  EXPECT_EQ(ctx->barHessRow, nullptr);
  EXPECT_EQ(ctx->barHessCol, nullptr);
  EXPECT_EQ(std::vector<int32_t>(ctx->hessIndexRows, ctx->hessIndexRows + nnz), c.rows);
  EXPECT_EQ(std::vector<int32_t>(ctx->hessIndexCols, ctx->hessIndexCols + nnz), c.cols);
  // A second build after the release is as the first.
  buildBarrierHessianPattern(ctx);
  EXPECT_EQ(ctx->barHessRow == ctx->hessIndexRows, c.shared);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, BarrierHessianPattern,
    ::testing::Values(HessPatternCase{"Upper", {0, 0, 1, 2}, {0, 2, 1, 2}, true},
                      HessPatternCase{"OneEntryBelowTheDiagonal", {0, 2, 1}, {0, 0, 1}, false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
