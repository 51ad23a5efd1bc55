// Vector kernels and numeric tests.
#include <gtest/gtest.h>

#include <math.h>

#include <limits>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/vector.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

using VectorKernelTest = ContextTest;

// With a negative increment the walk begins at the far end of the array although the pointer
// passed in is still its start, so x[0] lands in y[3].
TEST_F(VectorKernelTest, CopyWithOppositeIncrementsReverses) {
  const std::vector<double> x = {1, 2, 3, 4};
  std::vector<double> y(4, 0.0);
  copyDoubleVector(ctx, 4, x.data(), 1, y.data(), -1);
  EXPECT_EQ(y, (std::vector<double>{4, 3, 2, 1}));
  std::vector<int64_t> yl(4, 0);
  const std::vector<int64_t> xl = {1, 2, 3, 4};
  copyLongVector(ctx, 4, xl.data(), 1, yl.data(), -1);
  EXPECT_EQ(yl, (std::vector<int64_t>{4, 3, 2, 1}));
}

// Both walks begin at their last element and go down together, so x[2] goes to y[2] and the order
// is kept.
TEST_F(VectorKernelTest, CopyWithBothIncrementsNegativeIsAForwardCopy) {
  const std::vector<int32_t> x = {1, 2, 3};
  std::vector<int32_t> y(3, 0);
  copyIntVector(ctx, 3, x.data(), -1, y.data(), -1);
  EXPECT_EQ(y, x);
}

// Step 2 on the source reads positions 0, 2 and 4 and skips the 9s. Step 2 on the target writes
// positions 0 and 2, so the gap at 1 keeps its null.
TEST_F(VectorKernelTest, StridedCopiesTouchOnlyTheirElements) {
  const std::vector<int32_t> x = {1, 9, 2, 9, 3};
  std::vector<int32_t> y(3, 0);
  copyIntVector64(ctx, 3, x.data(), 2, y.data(), 1);
  EXPECT_EQ(y, (std::vector<int32_t>{1, 2, 3}));
  int a = 1, b = 2;
  void *from[2] = {&a, &b};
  void *to[3] = {nullptr, nullptr, nullptr};
  copyPointerVector(ctx, 2, from, 1, to, 2);
  EXPECT_EQ(to[0], &a);
  EXPECT_EQ(to[1], nullptr);
  EXPECT_EQ(to[2], &b);
}

// Negative and positive zero compare equal, so the sign bit has to be looked at directly. The
// strided call writes positions 0, 3 and 6 of the seven elements.
TEST_F(VectorKernelTest, FillWithNegativeZeroStoresPositiveZero) {
  std::vector<double> x(7, 5.0);
  fillDoubleVector(ctx, 7, -0.0, x.data(), 1);
  for (double v : x) EXPECT_FALSE(signbit(v));
  fillDoubleVector64(ctx, 3, -0.0, x.data(), 3);
  for (double v : x) EXPECT_FALSE(signbit(v));
}

TEST_F(VectorKernelTest, FillsSetOnlyTheAddressedElements) {
  // One element more than is filled: the last one stays 0 and would reveal a write past the count.
  std::vector<double> x(13, 0.0);
  fillDoubleVector(ctx, 12, 2.5, x.data(), 1);
  EXPECT_EQ(x[11], 2.5);
  EXPECT_EQ(x[12], 0.0);
  std::vector<int32_t> xi(5, 0);
  fillIntVector(ctx, 3, 7, xi.data(), 2);
  EXPECT_EQ(xi, (std::vector<int32_t>{7, 0, 7, 0, 7}));
  std::vector<int64_t> xl(3, 1);
  fillLongVector(ctx, 3, 0, xl.data(), 1);
  EXPECT_EQ(xl, (std::vector<int64_t>{0, 0, 0}));
}

// An increment below 1 would address memory before the array: such a fill does nothing.
TEST_F(VectorKernelTest, FillWithNonPositiveIncrementDoesNothing) {
  std::vector<double> x(3, 1.0);
  // Steps of -1 from element 2 would reach 2, 1 and 0, so a fill that did take place would show as
  // changed values.
  fillDoubleVector(ctx, 3, 4.0, x.data() + 2, -1);
  fillDoubleVector64(ctx, 3, 4.0, x.data(), 0);
  EXPECT_EQ(x, (std::vector<double>{1, 1, 1}));
}

// With debug set, the kernels count their calls in blasCallCount. The three calls with a count of
// zero or less return before counting and before touching the pointers, which is why null is
// accepted; the two calls on one element then bring the counter to 2.
TEST_F(VectorKernelTest, EmptyCopiesAndFillsAreNeitherDoneNorCounted) {
  ctx->debug = 1;
  double x = 3.0;
  copyDoubleVector(ctx, 0, &x, 1, &x, 1);
  fillDoubleVector(ctx, -1, 1.0, &x, 1);
  copyIntVector(ctx, 0, nullptr, 1, nullptr, 1);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(ctx->blasCallCount, 0);
  fillDoubleVector(ctx, 1, 1.0, &x, 1);
  copyLongVector(ctx, 1, &ctx->app_nnzJ, 1, &ctx->app_nnzH, 1);
  EXPECT_EQ(ctx->blasCallCount, 2);
}

// The single increment applies to source and target alike: x[0] and x[2] go, tripled, to y[0] and
// y[2].
TEST_F(VectorKernelTest, ScaleCopyAndElementwiseProduct) {
  const std::vector<double> x = {1, 2, 3, 4};
  std::vector<double> y(4, -1.0);
  scaleCopyVector(ctx, 2, x.data(), 2, y.data(), 3.0);
  EXPECT_EQ(y, (std::vector<double>{3, -1, 9, -1}));
  const std::vector<double> a = {2, -1, 0.5, 0};
  // Starting from NaN exposes an element that is not written, since NaN equals nothing.
  std::vector<double> z(4, kNan);
  elementwiseProduct(ctx, 4, a.data(), x.data(), z.data());
  EXPECT_EQ(z, (std::vector<double>{2, -2, 1.5, 0}));
}

// The result is a magnitude, so the tied -3 and 3 both give 3.0. The second call looks at -3 alone
// to show that the sign is dropped.
TEST_F(VectorKernelTest, MaxAbsElementTakesTheFirstLargest) {
  const std::vector<double> x = {1, -3, 3};
  EXPECT_EQ(maxAbsElement(ctx, 3, x.data(), 1), 3.0);
  EXPECT_EQ(maxAbsElement(ctx, 1, x.data() + 1, 1), 3.0);
}

// An empty vector has no element to read.
TEST_F(VectorKernelTest, MaxAbsElementOfEmptyVectorIsZero) {
  EXPECT_EQ(maxAbsElement(ctx, 0, nullptr, 1), 0.0);
  EXPECT_EQ(maxAbsElement(ctx, -2, nullptr, 1), 0.0);
}

// The answer is 1 unless a later element is strictly smaller, so ties pass. (2, 3, 1) passes with
// length 1 and fails with length 3 because of the final 1. An empty array passes without being
// read.
TEST(FirstIsMinimum, ComparesWithTheFirstElement) {
  const int64_t equal[] = {2, 2, 2};
  const int64_t smallerLater[] = {2, 3, 1};
  EXPECT_EQ(firstIsMinimum(1, smallerLater), 1);
  EXPECT_EQ(firstIsMinimum(3, equal), 1);
  EXPECT_EQ(firstIsMinimum(3, smallerLater), 0);
  EXPECT_EQ(firstIsMinimum(0, nullptr), 1);
  const int32_t ints[] = {5, 6, 4};
  EXPECT_EQ(firstIsMinimumInt(2, ints), 1);
  EXPECT_EQ(firstIsMinimumInt(3, ints), 0);
}

struct EqualityCase {
  std::string name;
  double a, b, t;
  // The result is not a plain boolean: it is 2 when the difference is within tolerance relative to
  // both values, 1 when it is so for one of them, and 0 otherwise.
  int expected, expectedMixed;
};

class NearlyEqualTest : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(NearlyEqualTest, GivesTheCountOfRelativeMatches) {
  const EqualityCase &c = GetParam();
  EXPECT_EQ(nearlyEqual(c.a, c.b, c.t), c.expected);
  EXPECT_EQ(nearlyEqualMixed(c.a, c.b, c.t), c.expectedMixed);
}

// In RelativeToTheLargerOnly the difference 1.1 exceeds 0.1 * 10 = 1 but not 0.1 * 11.1 = 1.11,
// which gives 1. Tolerances of 0 and NaN both act as machine epsilon. The mixed form treats
// magnitudes below 1 as 1, so 1e-300 matches 0 there although it fails the purely relative test.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearlyEqualTest,
    ::testing::Values(EqualityCase{"ToleranceFlooredAtMachineEpsilon", 1, 1 + 0x1p-52, 0, 2, 2},
                      EqualityCase{"ZeroComparesExactly", 1e-300, 0, 1e-10, 0, 2},
                      EqualityCase{"ZeroEqualsZero", 0, 0, 1e-10, 2, 2},
                      EqualityCase{"TinyValuesAbsoluteBelowOne", 1e-20, 0, 1e-10, 0, 2},
                      EqualityCase{"BeyondTolerance", 1, 1 + 1.5e-10, 1e-10, 0, 0},
                      EqualityCase{"RelativeToTheLargerOnly", 10, 11.1, 0.1, 1, 1},
                      EqualityCase{"NotANumber", kNan, 1, 1e-10, 0, 0},
                      EqualityCase{"NaNTolerance", 1, 1 + 0x1p-52, kNan, 2, 2},
                      EqualityCase{"Different", 1, 2, 1e-10, 0, 0}),
    [](const ::testing::TestParamInfo<EqualityCase> &info) { return info.param.name; });

struct IntegralCase {
  std::string name;
  double tol, x;
  int expected;
  int32_t k;  // expected k (or the untouched start value -7)
};

class IsIntegralTest : public ::testing::TestWithParam<IntegralCase> {};

TEST_P(IsIntegralTest, TestsFloorThenCeiling) {
  const IntegralCase &c = GetParam();
  // A start value that no case expects as a result, so a failed test that wrote to k anyway would
  // be noticed.
  int32_t k = -7;
  EXPECT_EQ(isIntegral(&k, c.tol, c.x), c.expected);
  EXPECT_EQ(k, c.k);
}

// For 2.9999999 the floor is too far away and the ceiling is 1e-7 off, which gives 3. At 2.5 with
// tolerance 0.5 both neighbours qualify and the floor, tried first, wins. 3e9 is a whole number
// but exceeds the largest int32_t, so it is rejected and k is not written.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsIntegralTest,
    ::testing::Values(IntegralCase{"CeilingWithinTolerance", 1e-6, 2.9999999, 1, 3},
                      IntegralCase{"HalfNotIntegral", 1e-9, 2.5, 0, -7},
                      IntegralCase{"HalfGoesToFloor", 0.5, 2.5, 1, 2},
                      IntegralCase{"Negative", 1e-9, -4.0, 1, -4},
                      IntegralCase{"NaN", 0.5, kNan, 0, -7},
                      IntegralCase{"BeyondInt32", 0.5, 3e9, 0, -7}),
    [](const ::testing::TestParamInfo<IntegralCase> &info) { return info.param.name; });

// A plain cast of NaN or of a value outside the int32_t range is undefined behaviour, so the
// function defines these results itself: 0 for NaN and the nearest limit for the rest. Halves go
// to the even neighbour, hence 2.5 to 2 but 3.5 to 4.
TEST(RoundToInt, RoundsHalfToEvenAndSaturates) {
  EXPECT_EQ(roundToInt(2.5), 2);
  EXPECT_EQ(roundToInt(-1.5), -2);
  EXPECT_EQ(roundToInt(3.5), 4);
  EXPECT_EQ(roundToInt(-2.7), -3);
  EXPECT_EQ(roundToInt(1e12), INT32_MAX);
  EXPECT_EQ(roundToInt(-1e12), INT32_MIN);
  EXPECT_EQ(roundToInt(kNan), 0);
}

}  // namespace
