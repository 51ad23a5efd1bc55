// Relaxation rows of a separation round: ranking, split and flipped rows, the cap on constraint
// rows, pool rows, the relaxation step with its row filters, the row test and the time limit.
#include <gtest/gtest.h>

#include <float.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "cuts/linear_test_problem.h"
#include "cuts/relaxation.h"
#include "driver/solve_memory.h"
#include "support/context_fixture.h"

namespace {

constexpr double kB = 1e20;  // option bndrange: a bound of exactly -kB still counts as finite

// One row in plain containers, for comparing with expected values.
struct Row {
  std::vector<int32_t> cols;
  std::vector<double> vals;
  double lo;
  double up;
  // Exact and sensitive to order: a stored zero coefficient still counts, so 2*x0 + 0*x1 differs
  // from 2*x0 alone.
  bool operator==(const Row &o) const {
    return cols == o.cols && vals == o.vals && lo == o.lo && up == o.up;
  }
};

// Lets googletest print a differing row as its bounds and terms.
std::ostream &operator<<(std::ostream &os, const Row &r) {
  os << "[" << r.lo << ", " << r.up << "]:";
  for (size_t k = 0; k < r.cols.size(); k++) os << " " << r.vals[k] << "*x" << r.cols[k];
  return os;
}

std::vector<Row> rowsOf(const CUTSrelaxation &rel) {
  std::vector<Row> out;
  for (int32_t r = 0; r < rel.count; r++) {
    Row row{{}, {}, rel.loBnds[r], rel.upBnds[r]};
    // The length bounds the loop, so an empty slot yields a row without terms and its column and
    // value arrays are not read.
    for (int32_t k = 0; k < rel.lengths[r]; k++) {
      row.cols.push_back(rel.colIndices[r][k]);
      row.vals.push_back(rel.values[r][k]);
    }
    out.push_back(row);
  }
  return out;
}

class RelaxationTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // rel has no initialiser, and both setRows and TearDown pass it to CUTSfreeRelaxation, so it
    // has to be cleared before anything else uses it.
    CUTSclearRelaxation(&rel);
  }
  void TearDown() override {
    // The relaxation and the pool were allocated through ctx, so they go before the base class
    // tears the context down.
    CUTSfreeRelaxation(&rel);
    if (pool) {
      poolDestroy(&pool);
    }
    ContextTest::TearDown();
  }
  int32_t build(const TestProblem &p, int32_t type) {
    loadTestProblem(ctx, p);
    // pool is null unless addPoolCut ran first, so pool cuts have to be added before the build.
    return CUTSbuildRelaxation(ctx, ctx, &rel, pool, nullptr, type);
  }
  // Rows written straight into the relaxation, for the relaxation step and the row test.
  void setRows(const std::vector<Row> &rows) {
    // Releases earlier rows, so a test can set rows again on a relaxation that is already filled.
    CUTSfreeRelaxation(&rel);
    const uint64_t count = rows.size();
    rel.count = static_cast<int32_t>(count);
    allocIntArray(ctx, &rel.lengths, count);
    allocMemory(ctx, &rel.colIndices, count * sizeof(int32_t *));
    allocMemory(ctx, &rel.values, count * sizeof(double *));
    allocDoubleArray(ctx, &rel.loBnds, count);
    allocDoubleArray(ctx, &rel.upBnds, count);
    for (uint64_t r = 0; r < count; r++) {
      rel.lengths[r] = static_cast<int32_t>(rows[r].cols.size());
      // A row may have no columns, in which case the length is 0 and nothing is copied.
      allocIntArray(ctx, &rel.colIndices[r], rows[r].cols.size());
      allocDoubleArray(ctx, &rel.values[r], rows[r].cols.size());
      for (size_t k = 0; k < rows[r].cols.size(); k++) {
        rel.colIndices[r][k] = rows[r].cols[k];
        rel.values[r][k] = rows[r].vals[k];
      }
      rel.loBnds[r] = rows[r].lo;
      rel.upBnds[r] = rows[r].up;
    }
  }
  void addPoolCut(const std::vector<int32_t> &cols, const std::vector<double> &vals, double lo,
                  double up) {
    // Created on first use, so tests without cuts build with a null pool.
    if (!pool) pool = poolCreate(ctx, nullptr, kCutPoolGlobal, 10);
    int32_t i = -1;
    // The pool picks the slot and returns its index through i; the cut is then written to that
    // slot.
    poolNewCut(pool, &i);
    poolSetCut(pool, static_cast<int32_t>(cols.size()), i, cols.data(), vals.data(), lo, up);
  }

  CUTSrelaxation rel;
  CUTSpool *pool = nullptr;
};

// Two continuous variables x, y in [0, 10] and the given rows.
TestProblem twoVars(std::vector<TestRow> rows) {
  return TestProblem{{0, 0}, {0, 0}, {10, 10}, std::move(rows)};
}

TEST_F(RelaxationTest, RangedConstraintIsSplit) {
  ASSERT_EQ(build(twoVars({{{0, 1}, {1, 1}, 1, 3}}), kRelaxConstraintRows), 0);
  // 1 <= x + y <= 3 keeps both of its bounds, and its lower side is added again as -x - y <= -1.
  EXPECT_EQ(rowsOf(rel), (std::vector<Row>{{{0, 1}, {1, 1}, 1, 3}, {{0, 1}, {-1, -1}, -kB, -1}}));
}

TEST_F(RelaxationTest, RowWithoutUpperBoundIsFlipped) {
  ASSERT_EQ(build(twoVars({{{0, 1}, {1, 1}, 1, kB}}), kRelaxConstraintRows), 0);
  // x + y >= 1 becomes the single row -x - y <= -1, since an upper bound of kB counts as absent.
  EXPECT_EQ(rowsOf(rel), (std::vector<Row>{{{0, 1}, {-1, -1}, -kB, -1}}));
}

TEST_F(RelaxationTest, ConstraintsAreRankedByDistanceFromTheNearerBound) {
  TestProblem p = twoVars(
      {{{0}, {1}, -kNoBound, 5}, {{1}, {1}, -kNoBound, 5}, {{0, 1}, {2, 1}, -kNoBound, 5}});
  // The lower sides are absent, so the distance is 5 - value. Sorting 5, 1 and 2 in ascending
  // order puts constraint 1 first, then 2, then 0.
  p.rows[0].value = 0;  // distance 5
  p.rows[1].value = 4;  // distance 1
  p.rows[2].value = 3;  // distance 2
  ASSERT_EQ(build(p, kRelaxConstraintRows), 0);
  const auto rows = rowsOf(rel);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].cols, (std::vector<int32_t>{1}));
  EXPECT_EQ(rows[1].cols, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(rows[2].cols, (std::vector<int32_t>{0}));
}

TEST_F(RelaxationTest, CapCountsARangedFirstConstraintTwice) {
  // The first constraint fills two row slots, and both are kept although the cap is 1; the second
  // constraint is then left out.
  ctx->mip_maxsepcons = 1;
  TestProblem p = twoVars({{{0, 1}, {1, 1}, 1, 3}, {{0}, {1}, -kNoBound, 9}});
  // The value lies on the upper bound, so the distance is 0 and this constraint ranks ahead of the
  // other, whose distance is 9.
  p.rows[0].value = 3;
  ASSERT_EQ(build(p, kRelaxConstraintRows), 0);
  EXPECT_EQ(rowsOf(rel), (std::vector<Row>{{{0, 1}, {1, 1}, 1, 3}, {{0, 1}, {-1, -1}, -kB, -1}}));
}

// A lower bound of exactly -bndrange counts as finite but is not split: the row slot counted for
// the split stays empty with bounds 0.
TEST_F(RelaxationTest, LowerBoundAtMinusBndrangeLeavesAnEmptyRow) {
  ASSERT_EQ(build(twoVars({{{0, 1}, {1, 1}, -kB, 3}}), kRelaxConstraintRows), 0);
  EXPECT_EQ(rowsOf(rel), (std::vector<Row>{{{0, 1}, {1, 1}, -kB, 3}, {{}, {}, 0, 0}}));
}

TEST_F(RelaxationTest, NonlinearConstraintsGiveNoRow) {
  TestProblem p = twoVars({{{0, 1}, {1, 1}, -kNoBound, 3}, {{0, 1}, {1, 1}, -kNoBound, 3}});
  // The two rows are otherwise identical, so the type alone decides which one is dropped.
  p.rows[0].type = 3;
  ASSERT_EQ(build(p, kRelaxConstraintRows), 0);
  EXPECT_EQ(rowsOf(rel).size(), 1u);
}

TEST_F(RelaxationTest, NodeRelaxationAppendsThePoolCutsAsStored) {
  // Pool cuts are taken over unchanged: -DBL_MAX is not replaced by -kB, and the second cut, with
  // only a lower side, is not flipped as a constraint would be.
  addPoolCut({1}, {3}, -DBL_MAX, 7);
  addPoolCut({0, 1}, {1, -1}, 2, kB);
  ASSERT_EQ(build(twoVars({{{0}, {1}, -kNoBound, 5}}), kRelaxConstraintAndPoolRows), 0);
  EXPECT_EQ(rowsOf(rel), (std::vector<Row>{{{0}, {1}, -kNoBound, 5},
                                           {{1}, {3}, -DBL_MAX, 7},
                                           {{0, 1}, {1, -1}, 2, kB}}));
}

TEST_F(RelaxationTest, RootRelaxationLeavesThePoolOut) {
  addPoolCut({1}, {3}, -DBL_MAX, 7);
  ASSERT_EQ(build(twoVars({{{0}, {1}, -kNoBound, 5}}), kRelaxConstraintRows), 0);
  EXPECT_EQ(rowsOf(rel).size(), 1u);
}

TEST_F(RelaxationTest, ProblemWithoutConstraintsGivesNoRows) {
  ASSERT_EQ(build(twoVars({}), kRelaxConstraintAndPoolRows), 0);
  EXPECT_EQ(rel.count, 0);
}

TEST_F(RelaxationTest, TimeLimitStopsTheBuild) {
  // loadTestProblem starts the clocks, and a limit of 0 is already used up when the build checks
  // it.
  ctx->mip_maxtime_cpu = 0.0;
  EXPECT_EQ(build(twoVars({{{0}, {1}, -kB, 5}}), kRelaxConstraintRows), -1);
}

TEST_F(RelaxationTest, ChecksumIsStoredBeforeTheConstraintValuesAreRead) {
  ctx->debug = 2;
  ctx->solving = 1;
  // A build that compared this value before storing a new one would report corruption in the
  // output searched below.
  ctx->checksum = 12345;  // stale
  ASSERT_EQ(build(twoVars({{{0}, {1}, -kB, 5}}), kRelaxConstraintRows), 0);
  EXPECT_EQ(ctx->checksum, contextChecksum(ctx));
  EXPECT_EQ(out.text.find("corrupted"), std::string::npos) << out.text;
  ctx->solving = 0;
}

struct StepCase {
  const char *name;
  Row row;
  double yLo;  // bounds of the continuous variable y (x is integer in [0, 5])
  double yUp;
  Row expected;
};

class RelaxStepTest : public RelaxationTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RelaxStepTest, MovesContinuousTermsIntoTheBounds) {
  const StepCase &c = GetParam();
  // The loaded constraint makes position 0 that of a linear constraint, which the root step
  // requires; the coefficients and bounds under test come from setRows.
  loadTestProblem(ctx, TestProblem{{1, 0}, {0, c.yLo}, {5, c.yUp}, {{{0, 1}, {1, 1}, 0, 1}}});
  setRows({c.row});
  const double x[2] = {1, 2};
  CUTSrelaxRootRows(ctx, ctx, &rel, x);
  EXPECT_EQ(rowsOf(rel)[0], c.expected);
}

// The continuous term leaves at its extreme values. In RangedRow y lies in [0, 10], so the upper
// bound is 4 - 0 = 4 and the lower 1 - 10 = -9. With coefficient -1 the upper bound grows to 4 +
// 10 = 14. An infinite variable bound makes the row's side infinite. The coefficient becomes 0 in
// place and the row keeps its length.
INSTANTIATE_TEST_SUITE_P(
    Steps, RelaxStepTest,
    ::testing::Values(
        StepCase{"UpperBoundLessLowerTerm", {{0, 1}, {2, 1}, -kB, 4}, 0, 10,
                 {{0, 1}, {2, 0}, -kB, 4}},
        StepCase{"InfiniteLowerVariableBound", {{0, 1}, {2, 1}, -kB, 4}, -kB, 10,
                 {{0, 1}, {2, 0}, -kB, kB}},
        StepCase{"RangedRow", {{0, 1}, {2, 1}, 1, 4}, 0, 10, {{0, 1}, {2, 0}, -9, 4}},
        StepCase{"NegativeCoefficient", {{0, 1}, {2, -1}, -1, 4}, 0, 10,
                 {{0, 1}, {2, 0}, -1, 14}},
        StepCase{"FreeRowStays", {{0, 1}, {2, 1}, -kB, kB}, 0, 10, {{0, 1}, {2, 1}, -kB, kB}}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.name; });

TEST_F(RelaxationTest, FixedBinaryAtItsValueMovesIntoTheBounds) {
  TestProblem p = binaries(2);
  p.xLo[0] = 1.0;
  p.rows.push_back({{0, 1}, {1, 1}, -kB, 1});
  loadTestProblem(ctx, p);
  setRows({{{0, 1}, {1, 1}, -kB, 1}});
  const double x[2] = {1, 0.5};
  CUTSrelaxNodeRows(ctx, ctx, &rel, x);
  // x0 is fixed at 1, so its term moves over and the upper bound becomes 1 - 1 = 0; x1 is not
  // fixed and keeps its coefficient.
  EXPECT_EQ(rowsOf(rel)[0], (Row{{0, 1}, {0, 1}, -kB, 0}));
}

// The filters take the row's position as a constraint number: the negated half of a split
// ranged constraint sits at position 1 >= m = 1, which the root filter leaves alone.
TEST_F(RelaxationTest, RootFilterTakesOnlyThePositionsOfLinearConstraints) {
  const TestProblem p{{1, 0}, {0, 0}, {5, 10}, {{{0, 1}, {2, 1}, 1, 4}}};
  const double x[2] = {1, 2};
  ASSERT_EQ(build(p, kRelaxConstraintRows), 0);
  CUTSrelaxRootRows(ctx, ctx, &rel, x);
  EXPECT_EQ(rowsOf(rel), (std::vector<Row>{{{0, 1}, {2, 0}, -9, 4}, {{0, 1}, {-2, -1}, -kB, -1}}));
  // The root step changed the rows in place, so the node step needs a freshly built relaxation.
  CUTSfreeRelaxation(&rel);
  ASSERT_EQ(build(p, kRelaxConstraintRows), 0);
  CUTSrelaxNodeRows(ctx, ctx, &rel, x);
  // The node step does treat position 1: in -2x - y <= -1 the term -y can be as low as -10, which
  // gives the upper bound -1 + 10 = 9.
  EXPECT_EQ(rowsOf(rel)[1], (Row{{0, 1}, {-2, 0}, -kB, 9}));
}

struct UsableCase {
  const char *name;
  Row row;
  // A value of 0 fixes x0 at zero, which matters when the row's leading term is on x0.
  double x0Up;  // upper bound of x0 (lower bound 0)
  int32_t usable;
};

class RowUsableTest : public RelaxationTest, public ::testing::WithParamInterface<UsableCase> {};

TEST_P(RowUsableTest, Decides) {
  const UsableCase &c = GetParam();
  loadTestProblem(ctx, TestProblem{{1, 1}, {0, 0}, {c.x0Up, 1}, {}});
  setRows({c.row});
  const double x[2] = {0.5, 0.5};
  EXPECT_EQ(CUTSrowUsable(ctx, &rel, x, 0), c.usable);
}

// At (0.5, 0.5) the activity of x0 + x1 is 1, and an upper bound smaller by 1e-15 already rejects
// the row, so no tolerance of that size applies. A leading zero coefficient rejects the row when
// x0 is fixed at 0 but not when x0 may reach 1; a leading -1 is accepted even with x0 fixed.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowUsableTest,
    ::testing::Values(
        UsableCase{"SatisfiedAtTheBound", {{0, 1}, {1, 1}, -kB, 1}, 1, 1},
        UsableCase{"ActivityJustAboveUpper", {{0, 1}, {1, 1}, -kB, 1 - 1e-15}, 1, 0},
        UsableCase{"ActivityBelowLower", {{0, 1}, {1, 1}, 1.5, kB}, 1, 0},
        UsableCase{"AllCoefficientsZero", {{0, 1}, {0, 0}, -kB, 1}, 1, 0},
        UsableCase{"NoCoefficients", {{}, {}, -kB, 1}, 1, 0},
        UsableCase{"LedByZeroTermOnVariableFixedAtZero", {{0, 1}, {0, 1}, -kB, 1}, 0, 0},
        UsableCase{"LedByZeroTermOnFreeBinary", {{0, 1}, {0, 1}, -kB, 1}, 1, 1},
        UsableCase{"LedByNegativeTerm", {{0, 1}, {-1, 1}, -kB, 1}, 0, 1}),
    [](const ::testing::TestParamInfo<UsableCase> &info) { return info.param.name; });

TEST_F(RelaxationTest, GetLinearRowCopiesCoefficientsAndBounds) {
  loadTestProblem(ctx, twoVars({{{1}, {4}, -kB, 2}, {{0, 1}, {2, 3}, -1, 6}}));
  // Starting at -1 shows that the call really writes the count.
  int32_t count = -1, cols[2];
  double vals[2], lo = 0, up = 0;
  ASSERT_EQ(CUTSgetLinearRow(ctx, 1, &count, vals, cols, &lo, &up), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::vector<int32_t>(cols, cols + 2), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(std::vector<double>(vals, vals + 2), (std::vector<double>{2, 3}));
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(up, 6);
  // Row 2 is one past the last of two constraints: the call returns -1 and sets the count to 0, so
  // a loop over the terms would do nothing.
  EXPECT_EQ(CUTSgetLinearRow(ctx, 2, &count, vals, cols, &lo, &up), -1);
  EXPECT_EQ(count, 0);
}

}  // namespace
