// Least-squares gradient, sign flips, complementarity sum, upper triangles and debug printers.
#include "linalg/sparse_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

using std::vector;
using SparseHelpersTest = ContextTest;

// Compares bytes, because == takes 0.0 and -0.0 as equal and a NaN as unequal to itself.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One evaluation result of m = 1, n = 2 with every part set to 1.
struct EvalParts {
  double obj = 1;
  double grad[2] = {1, 1};
  double hess[3] = {1, 1, 1};
  // There are m + n = 3 multipliers. The last is 0.0 to catch a negation that skips zeros.
  double lambda[3] = {1, 1, 0.0};
  double hessVec[2] = {1, 1};
};

// The three numbers go into the context before the call; the three flags say which arrays must
// then change sign. The objective and the multipliers have no flag, as they flip in each case.
struct FlipCase {
  std::string name;
  int32_t status;
  int32_t evalFcga;
  int32_t hessoptUsed;
  bool grad, hess, hessVec;
};
void PrintTo(const FlipCase &c, std::ostream *os) { *os << c.name; }

class FlipObjectiveTest : public ContextParamTest<FlipCase> {};

TEST_P(FlipObjectiveTest, NegatesTheRequestedParts) {
  const FlipCase &c = GetParam();
  ctx->status = c.status;
  ctx->eval_fcga = c.evalFcga;
  ctx->hessoptUsed = c.hessoptUsed;
  EvalParts e;
  flipObjectiveSign(ctx, 1, 2, &e.obj, e.grad, 3, e.hess, e.lambda, nullptr, e.hessVec);
  EXPECT_EQ(e.obj, -1.0);
  EXPECT_EQ(e.lambda[0], -1.0);
  EXPECT_TRUE(std::signbit(e.lambda[2]));  // 0.0 becomes -0.0
  // The last element is checked, so a loop that stops short would show.
  EXPECT_EQ(e.grad[1], c.grad ? -1.0 : 1.0);
  EXPECT_EQ(e.hess[2], c.hess ? -1.0 : 1.0);
  EXPECT_EQ(e.hessVec[1], c.hessVec ? -1.0 : 1.0);
}

// The first two cases differ in eval_fcga alone, and that decides the gradient. For the
// second-order parts the request is not enough: hessoptUsed 1 and 7 flip the matrix and 5 flips
// the product, while 2 leaves both as they are under the same EVALH and EVALHV.
INSTANTIATE_TEST_SUITE_P(
    Requests, FlipObjectiveTest,
    ::testing::Values(FlipCase{"FunctionOnly", EVALFC, 0, 1, false, false, false},
                      FlipCase{"FunctionWithEvalFcga", EVALFC, 1, 1, true, false, false},
                      FlipCase{"Gradient", EVALGA, 0, 1, true, false, false},
                      FlipCase{"AlgorithmStart", 4, 0, 1, true, false, false},
                      FlipCase{"ExactHessian", EVALH, 0, 1, false, true, false},
                      FlipCase{"GaussNewtonHessianNoF", EVALH_NO_F, 0, 7, false, true, false},
                      FlipCase{"HessianProduct", EVALHV, 0, 5, false, false, true},
                      FlipCase{"HessianProductNoF", EVALHV_NO_F, 0, 5, false, false, true},
                      FlipCase{"QuasiNewtonHessian", EVALH, 0, 2, false, false, false},
                      FlipCase{"QuasiNewtonProduct", EVALHV, 0, 2, false, false, false}),
    [](const ::testing::TestParamInfo<FlipCase> &info) { return info.param.name; });

// Negation has to act on the sign bit: computing 0 - x would turn 0.0 into 0.0 and fail the first
// check. The array holds 2 + 3 multipliers, and the other arrays may be null.
TEST_F(SparseHelpersTest, FlippingMultipliersTwiceIsBitIdentical) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double original[] = {0.0, -0.0, 1.5, nan, -std::numeric_limits<double>::infinity()};
  double lambda[5];
  std::memcpy(lambda, original, sizeof lambda);
  flipMultiplierSigns(ctx, 2, 3, nullptr, nullptr, nullptr, nullptr, lambda);
  EXPECT_TRUE(std::signbit(lambda[0]));
  EXPECT_TRUE(std::signbit(lambda[3]));  // the sign bit of a NaN flips too
  flipMultiplierSigns(ctx, 2, 3, nullptr, nullptr, nullptr, nullptr, lambda);
  for (int k = 0; k < 5; k++) EXPECT_TRUE(sameBits(lambda[k], original[k])) << k;
}

TEST_F(SparseHelpersTest, CompProductSum) {
  EXPECT_EQ(compProductSum(ctx, nullptr), 0.0);
  vector<double> x(18);
  for (size_t i = 0; i < x.size(); i++) x[i] = 0.1 * static_cast<double>(i) - 0.7;
  vector<int32_t> first(9), second(9);
  double plain = 0.0;
  // The pairs (0, 17), (1, 16) up to (8, 9) use each of the 18 variables once. Nine pairs leave a
  // remainder for sums taken in blocks of 2, 4 or 8.
  for (int k = 0; k < 9; k++) {
    first[k] = k;
    second[k] = 17 - k;
    plain += x[first[k]] * x[second[k]];
  }
  ctx->numCompPairs = 9;
  ctx->compVars1 = first.data();
  ctx->compVars2 = second.data();
  // Partial sums change the order of additions: equal within a few roundings of the terms.
  EXPECT_NEAR(compProductSum(ctx, x.data()), plain, 1e-14);
  // The context points into the local vectors, which are gone by the time the fixture tears it
  // down, so the pointers are cleared here.
  ctx->numCompPairs = 0;
  ctx->compVars1 = nullptr;
  ctx->compVars2 = nullptr;
}

TEST_F(SparseHelpersTest, LsqGradientSkipsResidualsOutOfRange) {
  ctx->debug = 1;
  ctx->app_r = 2;
  ctx->app_lsqN = 2;
  ctx->app_nnzRsdJac = 3;
  // These arrays come from the context's allocator because the context releases them; pointers to
  // the local arrays below would not do.
  allocDoubleArray(ctx, &ctx->app_rsd, 2);
  allocDoubleArray(ctx, &ctx->app_rsdJac, 3);
  allocLongArray(ctx, &ctx->app_rsdJacIndexRsds, 3);
  allocLongArray(ctx, &ctx->app_rsdJacIndexVars, 3);
  ctx->isLsq = 1;  // the context releases the residual arrays
  const double rsd[] = {2, 3};
  const double jac[] = {1, 10, 100};
  const int64_t rsds[] = {0, 1, 2};  // residual 2 equals app_r: skipped
  const int64_t vars[] = {1, 1, 0};
  std::memcpy(ctx->app_rsd, rsd, sizeof rsd);
  std::memcpy(ctx->app_rsdJac, jac, sizeof jac);
  std::memcpy(ctx->app_rsdJacIndexRsds, rsds, sizeof rsds);
  std::memcpy(ctx->app_rsdJacIndexVars, vars, sizeof vars);
  double g[2] = {7, 7};
  lsqGradient(ctx, g);
  EXPECT_EQ(g[0], 0.0);
  // Both valid entries are in variable 1: 1 * 2 + 10 * 3 = 32. Variable 0 has only the skipped
  // entry, yet its old 7 must become 0.
  EXPECT_EQ(g[1], 32.0);
  EXPECT_EQ(ctx->numATvProducts, 1);
}

TEST_F(SparseHelpersTest, CopyUpperTriangle) {
  const double values[] = {1, 2, 3, 4};
  const int64_t idx1[] = {0, 1, 1, 2};
  const int64_t idx2[] = {0, 0, 2, 2};
  double outValues[4];
  int32_t out1[4], out2[4];
  int64_t count = -1;
  // (1, 0) lies below the diagonal and is dropped; the other three keep their order while their
  // indices narrow to 32 bits.
  copyUpperTriangle32(ctx, values, idx1, idx2, outValues, out1, out2, 4, &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(vector<double>(outValues, outValues + 3), (vector<double>{1, 3, 4}));
  EXPECT_EQ(vector<int32_t>(out1, out1 + 3), (vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(vector<int32_t>(out2, out2 + 3), (vector<int32_t>{0, 2, 2}));
}

TEST_F(SparseHelpersTest, CsrUpperPatternAndValues) {
  // Full 1-based [[1 2] [2 3]] in rows: row 1 (1, 2), row 2 (1, 2).
  const int64_t starts[] = {1, 3, 5};
  const int64_t cols[] = {2, 1, 1, 2};
  const double values[] = {2, 1, 2, 3};
  int64_t outStarts[3], outNnz = -1;
  int32_t outCols[4];
  double outValues[4];
  // Row 1 keeps its columns in the given order 2, 1, and row 2 loses column 1. Lengths 2 and 1
  // give the starts 1, 3, 4, still 1-based.
  EXPECT_EQ(csrUpperPattern(ctx, 2, 4, starts, cols, outStarts, outCols, &outNnz), 4);
  EXPECT_EQ(outNnz, 3);
  EXPECT_EQ(vector<int64_t>(outStarts, outStarts + 3), (vector<int64_t>{1, 3, 4}));
  EXPECT_EQ(vector<int32_t>(outCols, outCols + 3), (vector<int32_t>{2, 1, 2}));
  // The values are filtered in a separate pass that must drop the same entries as the pattern,
  // here the 2 at (2, 1), or values and columns would no longer match.
  csrUpperValues(ctx, 2, 4, starts, cols, values, outValues);
  EXPECT_EQ(vector<double>(outValues, outValues + 3), (vector<double>{2, 1, 3}));
}

TEST_F(SparseHelpersTest, DebugPrinters) {
  const std::string rule(40, '=');
  const double values[] = {1.5, -2, 0.25, 4};
  const int32_t rows[] = {0, 3};
  const int32_t cols[] = {1, 2};
  // The count 2 limits the output to the first two of the four values. Indices are printed as
  // given, with no base added.
  printCooMatrix(ctx, 2, values, rows, cols);
  EXPECT_EQ(out.text, rule + "\nrow=0, col=1, val=1.500000\nrow=3, col=2, val=-2.000000\n" +
                          rule + "\n");
  out.text.clear();
  printDenseMatrix(ctx, 4, 2, values);
  EXPECT_EQ(out.text, rule + "\n1.500000 -2.000000 \n0.250000 4.000000 \n" + rule + "\n");
}

}  // namespace
