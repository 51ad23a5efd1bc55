// The parity image of the zero-half separator: column classes, row slacks and parities,
// deleted and duplicate rows.
#include <gtest/gtest.h>

#include "cuts/zerohalf.h"
#include "cuts/zerohalf_systems.h"
#include "support/context_fixture.h"

namespace {

struct ColumnCase {
  const char *name;
  int32_t lower, upper;
  double x;
  int16_t colDeleted, weakKind, evenBound, oddBound;
  double evenLoss, oddLoss, minLoss;
};

class ZeroHalfColumnTest : public ContextParamTest<ColumnCase> {};

TEST_P(ZeroHalfColumnTest, ClassifiesTheColumn) {
  const ColumnCase &c = GetParam();
  IntSystem sys;
  sys.numCols = 1;
  sys.lower = {c.lower};
  sys.upper = {c.upper};
  const std::vector<double> x = {c.x};
  ZHinput in = sys.input(x);
  ZHparity p{};
  ASSERT_EQ(ZHbuildParity(ctx, &in, &p), 0);
  EXPECT_EQ(p.colDeleted[0], c.colDeleted);
  EXPECT_EQ(p.weakKind[0], c.weakKind);
  EXPECT_EQ(p.evenWeakBound[0], c.evenBound);
  EXPECT_EQ(p.oddWeakBound[0], c.oddBound);
  EXPECT_DOUBLE_EQ(p.evenWeakLoss[0], c.evenLoss);
  EXPECT_DOUBLE_EQ(p.oddWeakLoss[0], c.oddLoss);
  EXPECT_DOUBLE_EQ(p.minWeakLoss[0], c.minLoss);
  ZHfreeParity(&p);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ZeroHalfColumnTest,
    ::testing::Values(
        ColumnCase{"FixedAtEvenUpper", 0, 2, 2.0 - 5e-7, 1, 0, 1, 0, 0.0, 0.0, 0.0},
        ColumnCase{"FixedAtOddUpper", 0, 3, 3.0, 1, 1, 0, 1, 0.0, 0.0, 0.0},
        ColumnCase{"FixedAtOddLower", 1, 4, 1.0 + 5e-7, 1, 1, 0, 0, 0.0, 0.0, 0.0},
        ColumnCase{"FixedAtEvenLower", -2, 4, -2.0, 1, 0, 0, 0, 0.0, 0.0, 0.0},
        ColumnCase{"BinaryEitherBound", 0, 1, 0.3, 0, 2, 0, 1, 0.3, 0.7, 0.3},
        ColumnCase{"UpperAloneServes", 2, 4, 3.5, 0, 0, 1, 0, 0.5, 0.0, 0.5},
        ColumnCase{"TiedOddBoundsTakeLower", 1, 3, 2.0, 0, 1, 0, 0, 0.0, 1.0, 1.0},
        ColumnCase{"NearerEvenUpper", 0, 2, 1.25, 0, 0, 1, 0, 0.75, 0.0, 0.75},
        ColumnCase{"BothBoundsTooFar", -3, 3, 0.5, 0, -1, 0, 0, 0.0, 0.0, 2.5}),
    [](const ::testing::TestParamInfo<ColumnCase> &info) { return info.param.name; });

using ZeroHalfParityTest = ContextTest;

// Builds the parity image of sys at x; returns ZHbuildParity's result.
int buildParity(OBX_context *ctx, IntSystem &sys, const std::vector<double> &x, ZHparity *p) {
  ZHinput in = sys.input(x);
  return ZHbuildParity(ctx, &in, p);
}

TEST_F(ZeroHalfParityTest, RowSlackDecidesViolationAndDeletion) {
  struct Case {
    char sense;
    int32_t rhs;
    double x;
    int result;
    int16_t deleted;
  };
  // One row 1·x0 (sense) rhs with x0 free in [0, 3].
  const Case cases[] = {
      {'E', 1, 1.0 - 2e-6, 1, 0},   // equation with slack 2e-6
      {'L', 1, 1.0 + 2e-6, 1, 0},   // slack -2e-6
      {'L', 1, 1.0 + 5e-7, 0, 0},   // slack -5e-7 is accepted
      {'L', 1, 0.00005, 0, 1},      // slack 0.99995: deleted
      {'L', 1, 0.0001, 0, 0},       // slack 0.9999 stays in
      {'G', 1, 1.0 + 0.5, 0, 0},    // a 'G' row's slack is a.x - rhs
      {'G', 1, 1.0 - 2e-6, 1, 0},
  };
  for (const Case &c : cases) {
    IntSystem sys;
    sys.numCols = 1;
    sys.lower = {0};
    sys.upper = {3};
    sys.rows = {{{0}, {1}, c.sense, c.rhs}};
    ZHparity p{};
    EXPECT_EQ(buildParity(ctx, sys, {c.x}, &p), c.result) << c.sense << " " << c.x;
    if (c.result == 0) {
      EXPECT_EQ(p.rowDeleted[0], c.deleted) << c.sense << " " << c.x;
    }
    ZHfreeParity(&p);
  }
}

TEST_F(ZeroHalfParityTest, DivisorParitiesAndFixedColumns) {
  IntSystem sys;
  sys.numCols = 4;
  sys.lower = {0, 0, 0, 0};
  sys.upper = {3, 3, 1, 1};
  sys.rows = {
      {{0, 1}, {2, 4}, 'L', 6},        // divisor 2: x0 odd, x1 even, rhs 3 odd
      {{0, 2}, {1, 1}, 'L', 2},        // x2 fixed at 1 (odd): parity flips to odd
      {{0, 3}, {1, 1}, 'L', 1},        // x3 fixed at 0 (even): parity stays odd
      {{0, 1}, {0, 0}, 'L', 0},        // a row of zeros: divisor 1, deleted
  };
  ZHparity p{};
  ASSERT_EQ(buildParity(ctx, sys, {0.5, 0.5, 1.0, 0.0}, &p), 0);
  EXPECT_EQ(p.gcd[0], 2);
  EXPECT_EQ(p.rhsOdd[0], 1);
  ASSERT_EQ(p.rowLengths[0], 1);
  EXPECT_EQ(p.colIndices[p.rowStarts[0]], 0);
  EXPECT_EQ(p.rhsOdd[1], 1);
  EXPECT_EQ(p.rowLengths[1], 1);
  EXPECT_EQ(p.rhsOdd[2], 1);
  EXPECT_EQ(p.gcd[3], 1);
  EXPECT_EQ(p.rowLengths[3], 0);
  EXPECT_EQ(p.nnz, 3);
  // Row 0 has slack 3; rows 1 and 2 now share pattern and parity with equal slack 0.5, so the
  // lower-numbered one goes; the row of zeros takes no part.
  EXPECT_EQ(p.rowDeleted[0], 1);
  EXPECT_EQ(p.rowDeleted[1], 1);
  EXPECT_EQ(p.rowDeleted[2], 0);
  EXPECT_EQ(p.rowDeleted[3], 1);
  ZHfreeParity(&p);
}

TEST_F(ZeroHalfParityTest, DuplicateRowsKeepTheLeastSlack) {
  IntSystem sys;
  sys.numCols = 3;
  sys.lower = {0, 0, 0};
  sys.upper = {1, 1, 1};
  sys.rows = {
      {{0, 1}, {1, 1}, 'L', 1},             // slack 0.25
      {{0, 1, 2}, {1, 1, -2}, 'L', 1},      // same odd pattern and parity, slack 0.75: goes
      {{0, 1}, {-1, 1}, 'L', 0},            // even right-hand side: another pattern
      {{1, 2}, {1, 1}, 'L', 1},             // slack 0.5
      {{1, 2}, {1, 1}, 'L', 1},             // equal slack: the lower-numbered row goes
  };
  ZHparity p{};
  ASSERT_EQ(buildParity(ctx, sys, {0.5, 0.25, 0.25}, &p), 0);
  EXPECT_EQ(p.rowDeleted[0], 0);
  EXPECT_EQ(p.rowDeleted[1], 1);
  EXPECT_EQ(p.rowDeleted[2], 0);
  EXPECT_EQ(p.rowDeleted[3], 1);
  EXPECT_EQ(p.rowDeleted[4], 0);
  ZHfreeParity(&p);
}

}  // namespace
