// Row measures, zero fills, multiplier signs and the Lagrangian gradient.
#include "core/sparse_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/context_fixture.h"

namespace {

using std::vector;
using SparseMeasuresTest = ContextTest;

TEST_F(SparseMeasuresTest, EuclideanNormsAndSquareSums) {
  const double values[] = {3, 4, -2, 7};
  const int32_t idx0[] = {1, 1, 0, 5};  // 5 lies outside the 3 outputs and is skipped
  const int32_t idx1[] = {2, 2, 1, 6};
  // The 9s show that the outputs are reset and not added to; entry 2, which no index reaches, must
  // become 0.
  double out[3] = {9, 9, 9};
  // The flag after the context is the index base. Output 1 collects 3 and 4, giving sqrt(9 + 16) =
  // 5; output 0 takes only -2.
  sparseEuclideanNorms(ctx, 0, 3, 4, values, idx0, nullptr, out);
  EXPECT_EQ(vector<double>(out, out + 3), (vector<double>{2, 5, 0}));
  // The same entries with every index raised by one and base 1 must give the same norms; 6 is then
  // the index outside.
  sparseEuclideanNorms(ctx, 1, 3, 4, values, idx1, nullptr, out);
  EXPECT_EQ(vector<double>(out, out + 3), (vector<double>{2, 5, 0}));
  sparseSquareSums(ctx, 0, 3, 4, values, idx0, nullptr, out);
  EXPECT_EQ(vector<double>(out, out + 3), (vector<double>{4, 25, 0}));
}

TEST_F(SparseMeasuresTest, AbsSumsUseOneBasedIndexes) {
  const double values[] = {3, -4, -2};
  const int32_t idx[] = {2, 2, 1};
  double out[2];
  // There is no base argument here. Index 2 means out[1], which gets |3| + |-4| = 7.
  sparseAbsSums(ctx, 2, 3, values, idx, nullptr, out);
  EXPECT_EQ(vector<double>(out, out + 2), (vector<double>{2, 7}));
}

TEST_F(SparseMeasuresTest, ZeroFillsCountAsBlasCallsUnderDebug) {
  // The context must be in debug mode for the calls to be counted.
  ctx->debug = 1;
  int64_t longs[] = {5, 6};
  int32_t ints[] = {7, 8};
  zeroLongVector(ctx, 2, 0, longs);
  zeroIntVector(ctx, 2, 0, ints);
  zeroIntVector(ctx, 0, 0, ints);  // nothing to do: not counted
  EXPECT_EQ(ctx->blasCallCount, 2);
  // The bitwise or is zero only if both elements are zero.
  EXPECT_EQ(longs[0] | longs[1], 0);
  EXPECT_EQ(ints[0] | ints[1], 0);
}

struct SignCase {
  std::string name;
  // Kind 0 has no bound and forces the multiplier to 0, 1 has a lower bound and lets only negative
  // ones stand, 2 an upper bound and lets only positive ones stand. Kind 3 has both and follows
  // the nearer bound, with a tie going to the lower one; 4 is left unchanged.
  int32_t kind;
  double value, lo, up;
  double multiplier;
  double expected;
};
void PrintTo(const SignCase &c, std::ostream *os) { *os << c.name; }

class MultiplierSignTest : public ContextParamTest<SignCase> {};

// The same rule for a constraint and for a variable.
TEST_P(MultiplierSignTest, ClipsByBoundKind) {
  const SignCase &c = GetParam();
  // One slot is for the constraint and one for the variable. Both get the same bounds and value,
  // so they must be corrected alike.
  double lambda[2] = {c.multiplier, c.multiplier};
  // Each single field serves as an array of length one.
  correctMultiplierSigns(ctx, 1, &c.kind, &c.lo, &c.up, &c.value, 1, &c.kind, &c.lo, &c.up,
                         &c.value, lambda);
  EXPECT_EQ(lambda[0], c.expected);
  EXPECT_EQ(lambda[1], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MultiplierSignTest,
    ::testing::Values(SignCase{"NoBound", 0, 1, 0, 2, 3, 0},
                      SignCase{"LowerKeepsNegative", 1, 1, 0, 2, -3, -3},
                      SignCase{"LowerClipsPositive", 1, 1, 0, 2, 3, 0},
                      SignCase{"UpperClipsNegative", 2, 1, 0, 2, -3, 0},
                      SignCase{"UpperKeepsPositive", 2, 1, 0, 2, 3, 3},
                      SignCase{"BothHalfwayActsAsLower", 3, 1, 0, 2, 3, 0},
                      SignCase{"BothNearUpper", 3, 1.5, 0, 2, -3, 0},
                      SignCase{"BothNearLower", 3, 0.5, 0, 2, -3, -3},
                      SignCase{"EqualityUnchanged", 4, 1, 1, 1, 3, 3}),
    [](const ::testing::TestParamInfo<SignCase> &info) { return info.param.name; });

TEST_F(SparseMeasuresTest, LagrangianGradient) {
  // f gradient (1, 2); J = [[1 2] [0 3]]; lambda = (1, -1 | 0.5, 0).
  const int32_t cons[] = {0, 0, 1, 7};  // the last entry is out of range and skipped
  const int32_t vars[] = {0, 1, 1, 0};
  const double jac[] = {1, 2, 3, 100};
  const double objGrad[] = {1, 2};
  // The constraint multipliers come first, then those of the variables.
  const double lambda[] = {1, -1, 0.5, 0};
  double g[2];
  const double largest = lagrangianGradient(nullptr, 2, 2, 4, cons, vars, jac, objGrad, lambda,
                                            nullptr, g);
  // The result is the objective gradient plus J^T times the constraint multipliers plus the
  // variable multipliers: 1 + 1*1 + 0.5 = 2.5, and for the second 2 + 2*1 - 3*1 + 0 = 1.
  EXPECT_EQ(g[0], 2.5);
  EXPECT_EQ(g[1], 1.0);
  EXPECT_EQ(largest, 2.5);
  // With no variables and no entries, no array is read and the largest entry is 0.
  EXPECT_EQ(lagrangianGradient(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
            0.0);
}

}  // namespace
