// Random generator, integer stack, interpolation steps, row hash, index moves and dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_exit.h"
#include "core/utilities.h"
#include "support/test_support.h"

namespace {

// Each step sets the state to (state * 31415821 + 1) mod 100000000 and returns the new state
// divided by 1e8. From 0 that gives state 1 and the value 1e-8, then 31415822.
TEST(RandomUniform, KnownSequenceFromZero) {
  int32_t state = 0;
  const int32_t states[] = {1, 31415822, 40519863, 62952524};
  for (int32_t expected : states) {
    const double u = randomUniform(&state);
    EXPECT_EQ(state, expected);
    EXPECT_DOUBLE_EQ(u, expected / 1e8);
  }
}

// The products go far beyond 32 bits: 99999999 * 31415821 is about 3.1e15. The reference value is
// computed in 64 bits, where it fits, so an overflow inside the generator would show as a
// different state.
TEST(RandomUniform, MatchesTheExactProductWithoutOverflow) {
  for (int64_t s : {int64_t{99999999}, int64_t{12345678}, int64_t{99990000}, int64_t{9999},
                    int64_t{50000000}}) {
    int32_t state = static_cast<int32_t>(s);
    const double u = randomUniform(&state);
    const int64_t exact = (s * 31415821 + 1) % 100000000;
    EXPECT_EQ(state, exact) << s;
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  // Modulo 1e8 this state equals -1, so the next one is -31415821 + 1 = -31415820, which wraps to
  // 68584180.
  int32_t state = 99999999;
  randomUniform(&state);
  EXPECT_EQ(state, 68584180);
}

// A full stack refuses a push with -1, an empty one answers a pop with -1, and a null stack gives
// -2 for both. A stored -1 cannot be told from an empty stack by the popped value, so such a
// caller has to look at the size first.
TEST(IntStack, FillsToCapacityAndPopsInReverse) {
  ContextPtr ctx(OBX_new());
  IntStack *stack = intStackCreate(ctx.get(), 3);
  EXPECT_EQ(intStackSize(stack), 0);
  EXPECT_EQ(intStackPop(stack), -1);
  for (int v : {7, 8, 9}) EXPECT_EQ(intStackPush(v, stack), 0);
  // The refused item must leave the contents alone: the size stays 3 and the pops below still
  // begin with 9.
  EXPECT_EQ(intStackPush(10, stack), -1);
  EXPECT_EQ(intStackSize(stack), 3);
  for (int v : {9, 8, 7}) EXPECT_EQ(intStackPop(stack), v);
  EXPECT_EQ(intStackPop(stack), -1);
  EXPECT_EQ(intStackSize(stack), 0);
  intStackFree(stack);

  EXPECT_EQ(intStackPush(1, nullptr), -2);
  EXPECT_EQ(intStackPop(nullptr), -2);
  intStackFree(nullptr);
}

// A negative capacity is not an error at creation. The caller gets a record that refuses each push
// like a full stack, and it still has to be freed.
TEST(IntStack, NegativeCapacityHoldsNothing) {
  ContextPtr ctx(OBX_new());
  IntStack *stack = intStackCreate(ctx.get(), -4);
  EXPECT_EQ(intStackPush(1, stack), -1);
  intStackFree(stack);
}

TEST(IntStack, FailedItemAllocationReleasesTheRecord) {
  ContextPtr ctx(OBX_new());
  ctx->outlev = 0;
  AllocationFailure failure(1);  // the record succeeds, the items fail
  // The failed allocation leaves the lambda before its return 0 and comes back from guardedCall as
  // the code -503.
  const int code = guardedCall(ctx.get(), [&] {
    intStackCreate(ctx.get(), 8);
    return 0;
  });
  EXPECT_EQ(code, -503);
}

// The arguments are the slope at 0, the value at 0, the value at the trial step a1, and a1. The
// parabola through them has its minimiser at -d0 * a1^2 / (2 * (f1 - f0 - d0 * a1)); the first
// case gives 1 / (2 * 1) = 0.5. A minimiser below 0.01 a1 is replaced by a1 / 2.
TEST(Interpolation, QuadraticStep) {
  // f(t) = 1 - t + t^2: minimiser 0.5 inside [0.01, 0.9] for a1 = 1.
  EXPECT_DOUBLE_EQ(quadraticInterpolationStep(-1.0, 1.0, 1.0, 1.0), 0.5);
  // f(t) = 1 - t + 2 t^2: minimiser 0.25.
  EXPECT_DOUBLE_EQ(quadraticInterpolationStep(-1.0, 1.0, 2.0, 1.0), 0.25);
  // No curvature: half the step.
  EXPECT_DOUBLE_EQ(quadraticInterpolationStep(-1.0, 1.0, 0.0, 2.0), 1.0);
  // Minimiser 0.001 below 0.01 a1.
  EXPECT_DOUBLE_EQ(quadraticInterpolationStep(-0.002, 1.0, 1.998, 1.0), 0.5);
}

struct CubicCase {
  const char *name;
  // d0 and f0 are slope and value at step 0; f1 and f2 are the values at the trial steps a1 and
  // a2.
  double d0, f0, f1, a1, f2, a2;
  double expected;
};

void PrintTo(const CubicCase &c, std::ostream *os) { *os << c.name; }

class CubicStepTest : public ::testing::TestWithParam<CubicCase> {};

TEST_P(CubicStepTest, Step) {
  const CubicCase &c = GetParam();
  EXPECT_NEAR(cubicInterpolationStep(c.d0, c.f0, c.f1, c.a1, c.f2, c.a2), c.expected, 1e-12);
}

// f(t) = 1 - t + t^2 + t^3 has its minimiser at t = 1/3.
double cubicF(double t) { return 1 - t + t * t + t * t * t; }
// f(t) = 1 - t + 2 t^2 (exactly quadratic) has its minimiser at 0.25.
double quadF(double t) { return 1 - t + 2 * t * t; }

// The first case solves -1 + 2t + 3t^2 = 0, whose positive root is 1/3. Equal steps cannot
// determine a cubic, and the fallback is a1 / 2. In quadraticAlongLine the cubic coefficient is 0,
// so the general root formula would divide by zero and the quadratic minimiser 1/4 is expected.
// The last case has its minimiser at 0.0005, too close to 0, and also falls back to a1 / 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CubicStepTest,
    ::testing::Values(
        CubicCase{"cubicMinimiser", -1, 1, cubicF(1), 1, cubicF(2), 2, 1.0 / 3},
        CubicCase{"equalSteps", -1, 1, 2, 1, 3, 1, 0.5},
        CubicCase{"quadraticAlongLine", -1, 1, quadF(1), 1, quadF(0.5), 0.5, 0.25},
        // f(t) = t + t^3 has no stationary point.
        CubicCase{"negativeDiscriminant", 1, 0, 2, 1, 10, 2, 0.5},
        CubicCase{"candidateTooSmall", -1e-3, 1, 1 - 1e-3 + 1, 1, 1 - 2e-3 + 4, 2, 0.5}),
    [](const ::testing::TestParamInfo<CubicCase> &info) { return std::string(info.param.name); });

// The second row is the first one doubled and listed in reverse. Dividing by the largest value
// turns both into 0.5 at index 3 and 1 at index 7, so equal rows meet in the same hash.
TEST(HashRow, OrderAndPositiveScaleDoNotMatter) {
  const int32_t idxA[] = {3, 7};
  const double valA[] = {2, 4};
  const int32_t idxB[] = {7, 3};
  const double valB[] = {8, 4};
  EXPECT_EQ(hashRow(2, idxA, valA), hashRow(2, idxB, valB));
  EXPECT_EQ(hashRow(2, idxA, valA), 5451375418);  // unsigned wrap and logical shift
}

// The divisor is the largest signed value, not the largest magnitude. For (-2, -4) it is -2 and
// the row becomes (1, 2), the same as for (-1, -2); (2, 4) is divided by 4 and becomes (0.5, 1).
TEST(HashRow, SignedMaximumScalesANegativeRow) {
  const int32_t idx[] = {1, 2};
  const double negative[] = {-2, -4};
  const double halved[] = {-1, -2};
  const double positive[] = {2, 4};
  EXPECT_EQ(hashRow(2, idx, negative), hashRow(2, idx, halved));
  EXPECT_NE(hashRow(2, idx, negative), hashRow(2, idx, positive));
  const int32_t signExtended[] = {-1, 5};
  // The divisor is 1e-300, which turns -3.5 into -3.5e300, still a finite double.
  const double tiny[] = {-3.5, 1e-300};
  EXPECT_EQ(hashRow(2, signExtended, tiny), 4959787477);
}

// The largest signed value of (0, -1) is 0, so the row cannot be scaled: the result is -1 and a
// message goes to standard output. A count of zero or less comes back as the result itself, so -3
// gives -3 and no message.
TEST(HashRow, ZeroMaximumAndEmptyRow) {
  const int32_t idx[] = {0, 1};
  const double val[] = {0, -1};
  testing::internal::CaptureStdout();
  EXPECT_EQ(hashRow(2, idx, val), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR : Max value in cut data is 0.\n");
  EXPECT_EQ(hashRow(0, idx, val), 0);
  EXPECT_EQ(hashRow(-3, idx, val), -3);
}

// The two keys for 1.0 and -1.0 differ in the top bit alone. With fifteen mantissa bits, keys near
// 3 change about every 1.2e-4, so adding 1e-6 keeps the key of 3.0 and adding 0.001 changes it.
// Coefficients that differ by less than a step can thus share a key.
TEST(HashRow, CoefficientKeyKeepsExponentAndFifteenMantissaBits) {
  EXPECT_EQ(static_cast<uint32_t>(coefficientKey(1.0)), 0x40000001u);
  EXPECT_EQ(static_cast<uint32_t>(coefficientKey(-1.0)), 0xC0000001u);
  EXPECT_EQ(coefficientKey(0.0), 0);
  EXPECT_EQ(coefficientKey(3.0), coefficientKey(3.0 + 1e-6));
  EXPECT_NE(coefficientKey(3.0), coefficientKey(3.001));
}

// The range covers positions 1 to 3; its end, 4, is exclusive, so the 9 stays. Within the range 4
// is above the removed index 2 and drops to 3, while 2 itself is not above it and is kept.
TEST(IndexMoves, DecrementAboveRemovedInRange) {
  std::vector<int32_t> idx = {5, 1, 4, 2, 9};
  decrementIndicesAbove(1, 4, 2, idx.data());
  EXPECT_EQ(idx, (std::vector<int32_t>{5, 1, 3, 2, 9}));
}

// The two helpers count differently: the pointer rotation takes zero-based inclusive bounds, the
// long rotation one-based inclusive bounds. A range of one element or a reversed range such as (3,
// 1) leaves the array as it was.
TEST(IndexMoves, PointerAndLongRotations) {
  int x = 0, y = 0, z = 0;
  void *p[] = {&x, &y, &z};
  rotatePointersRight(0, 2, p);
  EXPECT_EQ(p[0], &z);
  EXPECT_EQ(p[1], &x);
  EXPECT_EQ(p[2], &y);
  rotatePointersRight(2, 2, p);
  EXPECT_EQ(p[0], &z);

  int64_t l[] = {10, 20, 30};
  rotateLongsLeft(1, 3, l);
  EXPECT_EQ(l[0], 20);
  EXPECT_EQ(l[1], 30);
  EXPECT_EQ(l[2], 10);
  rotateLongsLeft(3, 1, l);
  EXPECT_EQ(l[0], 20);
}

struct RangeCase {
  const char *name;
  std::vector<int32_t> v;
  // Two neighbouring blocks, a..b and b+1..c with inclusive ends, change places. Index a is stored
  // at position first of the array, so the indices need not start at 0.
  int32_t a, b, c, first;
  std::vector<int32_t> expected;
};

void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class RotateRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RotateRangeTest, ExchangesBlocks) {
  RangeCase c = GetParam();
  rotateIntRange(c.v.data(), c.a, c.b, c.c, c.first);
  EXPECT_EQ(c.v, c.expected);

  std::vector<void *> p;
  // The pointers refer to this separate copy because c.v has already been rotated. The cast just
  // fits the void pointer type; the rotation moves the pointers, not the integers behind them.
  const std::vector<int32_t> original = GetParam().v;
  for (const int32_t &value : original) p.push_back(const_cast<int32_t *>(&value));
  rotatePointerRange(p.data(), c.a, c.b, c.c, c.first);
  for (size_t i = 0; i < p.size(); i++) EXPECT_EQ(*static_cast<int32_t *>(p[i]), c.expected[i]);
}

// Blocks of 2 and 3 form a single cycle of moves, while blocks of 2 and 2 need two cycles, so a
// rotation that followed just one would leave elements behind. In offsetStorage index 5 sits at
// position 1, and the 9s on both sides must survive. The last two cases have an empty block and
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateRangeTest,
    ::testing::Values(RangeCase{"twoThenThree", {1, 2, 3, 4, 5}, 0, 1, 4, 0, {3, 4, 5, 1, 2}},
                      RangeCase{"twoCycles", {1, 2, 3, 4}, 0, 1, 3, 0, {3, 4, 1, 2}},
                      RangeCase{"offsetStorage", {9, 1, 2, 3, 9}, 5, 5, 7, 1, {9, 2, 3, 1, 9}},
                      RangeCase{"emptySecondBlock", {1, 2, 3}, 0, 2, 2, 0, {1, 2, 3}},
                      RangeCase{"reversedBlock", {1, 2, 3}, 2, 1, 2, 0, {1, 2, 3}}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

TEST(Dumps, LogVectorWritesThroughTheLog) {
  // Declared before the context so that it is destroyed after it; the context keeps a pointer to
  // it for the log callback.
  OutputCapture out;
  ContextPtr ctx(OBX_new_puts(OutputCapture::callback, &out));
  const double x[] = {1.5, -2};
  logVector(ctx.get(), x, 2);
  EXPECT_EQ(out.text, "v=\n1.500000\n-2.000000\n");
}

// The last argument of the matrix dumps is the base of the indices passed in. It is subtracted
// before writing, so one-based and zero-based input produce the same kind of file.
TEST(Dumps, FilesAreWrittenZeroBased) {
  TempDir dir;
  const double values[] = {1.5, 2.25, -3};
  dumpVector(2, values, dir.file("v.txt").c_str());
  EXPECT_EQ(readFile(dir.file("v.txt")), "0 ; 1.500000000000\n1 ; 2.250000000000\n");

  const int32_t rows1[] = {1, 2, 2};
  const int32_t cols1[] = {2, 1, 3};
  // With base 1 the first entry, row 1 and column 2, is written as 0 ; 1.
  dumpMatrixCoordinates(3, values, rows1, cols1, dir.file("c.txt").c_str(), 1);
  EXPECT_EQ(readFile(dir.file("c.txt")),
            "0 ; 1 ; 1.500000000000\n1 ; 0 ; 2.250000000000\n1 ; 2 ; -3.000000000000\n");

  // Row 0 has two entries, row 1 none, row 2 one.
  const int32_t rowStart[] = {0, 2, 2, 3};
  const int32_t cols[] = {0, 2, 1};
  // Each header shows the half-open range of entries of the row. Row 1 has start and end 2, so its
  // header stands without a line of entries.
  dumpMatrixByRows(3, values, rowStart, cols, dir.file("r.txt").c_str(), 0);
  EXPECT_EQ(readFile(dir.file("r.txt")),
            "Row 0, (0, 2), \n (0, 1.500000000000) ; (2, 2.250000000000)\n"
            "Row 1, (2, 2), \n"
            "Row 2, (2, 3), \n(1, -3.000000000000)\n");

  // The starts are one-based too: 1, 2, 4 become the ranges (0, 1) and (1, 3), so column 1 owns
  // the last two values.
  const int32_t colStart1[] = {1, 2, 4};
  const int32_t rowIdx1[] = {1, 1, 2};
  dumpMatrixByColumns(2, values, rowIdx1, colStart1, dir.file("k.txt").c_str(), 1);
  EXPECT_EQ(readFile(dir.file("k.txt")),
            "Column 0, (0, 1), \n(0, 1.500000000000)\n"
            "Column 1, (1, 3), \n (0, 2.250000000000) ; (1, -3.000000000000)\n");

  dumpVector(2, values, dir.file("missing/v.txt").c_str());  // not opened, nothing written
}

TEST(WorkRecord, StartsWithTheContextAndStateZero) {
  ContextPtr ctx(OBX_new());
  WorkRecord *record = newWorkRecord(ctx.get());
  EXPECT_EQ(record->ctx, ctx.get());
  EXPECT_EQ(record->state, 0);
  // Freeing the record leaves the context alone, which still belongs to the ContextPtr. A null
  // record is accepted.
  freeWorkRecord(record);
  freeWorkRecord(nullptr);
}

}  // namespace
