// The knapsack-cover separator of a node round: which rows it separates (inequalities only, with
// the constraint's constant removed from the bounds), the cut it hands to the pool, and the skip
// rule of option mip_skipfactor.
#include "cuts/knapsack_separation.h"

#include <gtest/gtest.h>

#include <float.h>

#include <string>
#include <vector>

#include "cuts/cut_codes.h"
#include "cuts/separator_fixture.h"

namespace {

struct RowCase {
  const char *name;
  std::vector<double> coefs;  // over binaries x0, x1, x2
  double lo, up, constant;
  int32_t type;  // constraint type, 1 linear
  double x;      // every variable's value
  int32_t rc;    // of CUTSsepKnapsackRow
  int32_t cuts;  // cuts the pool takes from one pass
};

class KnapsackRowTest : public SeparatorParamTest<RowCase> {};

TEST_P(KnapsackRowTest, SeparatesInequalitiesOnly) {
  const RowCase &c = GetParam();
  TestProblem p = binaries(3);
  p.rows.push_back({{0, 1, 2}, c.coefs, c.lo, c.up, c.type, 0.0, c.constant});
  load(p, 0);
  const std::vector<double> x(3, c.x);
  EXPECT_EQ(CUTSsepKnapsackRow(ctx, ctx, 0, x.data(), pool), c.rc);
  EXPECT_EQ(poolNumCuts(pool), c.cuts);
  EXPECT_EQ(CUTSsepKnapsack(ctx, ctx, x.data(), pool, 1), 0);
  ASSERT_EQ(poolNumCuts(pool), 2 * c.cuts);
  for (int32_t i = 0; i < poolNumCuts(pool); i++) {
    EXPECT_EQ(poolGetFamily(pool, i), kCutFamilyKnapsack);
    EXPECT_EQ(poolGetScope(pool, i), kCutScopeLocal);
    EXPECT_EQ(poolGetLoBnd(pool, i), -DBL_MAX);
    // Two of the three items: x_i + x_j <= 1, violated by 0.2.
    EXPECT_EQ(poolGetUpBnd(pool, i), 1.0);
    const std::vector<double> a = cutRow(i, 3);
    EXPECT_DOUBLE_EQ(a[0] + a[1] + a[2], 2.0);
  }
  EXPECT_EQ(stats(kCutStatsKnapsack).nodeCuts, 2 * c.cuts);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KnapsackRowTest,
    ::testing::Values(
        RowCase{"Inequality", {2, 2, 2}, -kNoBound, 3, 0, 1, 0.6, 0, 1},
        RowCase{"RangedRow", {2, 2, 2}, 1, 3, 0, 1, 0.6, 0, 1},
        // 2x0 + 2x1 + 2x2 + 1 <= 4 is the row of the first case; read with the constant left
        // in the bound (<= 4) it would give no cover.
        RowCase{"ConstantLeavesTheBounds", {2, 2, 2}, -kNoBound, 4, 1, 1, 0.6, 0, 1},
        RowCase{"EqualityIsNeverSeparated", {2, 2, 2}, 3, 3, 0, 1, 0.6, -1, 0},
        RowCase{"NonlinearConstraint", {2, 2, 2}, -kNoBound, 3, 0, 2, 0.6, -1, 0},
        // Weights 4, 5, 6 and bound 9 at 0.5: y5 + y6 <= 1 has activity 1, the pool refuses it.
        RowCase{"WorkedExampleNotViolated", {4, 5, 6}, -kNoBound, 9, 0, 1, 0.5, 0, 0}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

TEST_F(SeparatorTest, RowOutsideTheProblemIsNoKnapsackRow) {
  load(binaries(3), 0);
  const double x[3] = {0.5, 0.5, 0.5};
  EXPECT_EQ(CUTSsepKnapsackRow(ctx, ctx, 0, x, pool), -1);
  EXPECT_EQ(CUTSsepKnapsackRow(ctx, ctx, -1, x, pool), -1);
}

// A row's lifting may take many exact knapsack solves (cap6000 under mip_knapsack 2 stayed in one
// root round for minutes past its limit): once a limit of the search has passed, no row is
// separated.
TEST_F(SeparatorTest, NoRowIsSeparatedPastTheTimeLimit) {
  TestProblem p = binaries(3);
  p.rows.push_back({{0, 1, 2}, {2, 2, 2}, -kNoBound, 3});
  load(p, 0);
  const std::vector<double> x(3, 0.6);
  ctx->mip_maxtime_real = 0.0;
  EXPECT_EQ(CUTSsepKnapsack(ctx, ctx, x.data(), pool, 1), 0);
  EXPECT_EQ(poolNumCuts(pool), 0);
  ctx->mip_maxtime_real = 1e8;
  EXPECT_EQ(CUTSsepKnapsack(ctx, ctx, x.data(), pool, 1), 0);
  EXPECT_EQ(poolNumCuts(pool), 1);
}

// Calls (of the first nine) in which the separator runs, seen as the pool growing: the row gives
// a violated cut at every run.
class KnapsackSkipTest : public SeparatorParamTest<SkipCase> {};

TEST_P(KnapsackSkipTest, RunsInTheExpectedCalls) {
  const SkipCase &c = GetParam();
  TestProblem p = binaries(3);
  p.rows.push_back({{0, 1, 2}, {2, 2, 2}, -kNoBound, 3});
  load(p, c.skipfactor);
  const std::vector<double> x(3, 0.6);
  std::vector<int32_t> runs;
  for (int32_t call = 1; call <= 9; call++) {
    const int32_t before = poolNumCuts(pool);
    CUTSsepKnapsack(ctx, ctx, x.data(), pool, c.force);
    if (poolNumCuts(pool) > before) runs.push_back(call);
  }
  EXPECT_EQ(runs, c.runs);
  if (c.skipfactor >= 0) {
    EXPECT_EQ(stats(kCutStatsKnapsack).skipInterval, c.skipfactor);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, KnapsackSkipTest,
    ::testing::Values(SkipCase{"FixedTwo", 2, 0, {3, 6, 9}},
                      SkipCase{"FixedZero", 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      SkipCase{"Forced", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      // The first call runs; its cut makes the interval adaptive:
                      // ceil(3 / (15 * 0.2/sqrt(2) * log10 3)) = 3.
                      SkipCase{"Adaptive", -1, 0, {1, 5, 9}}),
    [](const ::testing::TestParamInfo<SkipCase> &info) { return std::string(info.param.name); });

TEST_F(SeparatorTest, AdaptiveIntervalIs32WhenNoCutEnteredThePool) {
  TestProblem p = binaries(3);
  p.rows.push_back({{0, 1, 2}, {2, 2, 2}, -kNoBound, 3});
  load(p, -1);
  const std::vector<double> x(3, 0.0);
  CUTSsepKnapsack(ctx, ctx, x.data(), pool, 0);
  EXPECT_EQ(poolNumCuts(pool), 0);
  EXPECT_EQ(stats(kCutStatsKnapsack).skipInterval, 32);
}

TEST_F(SeparatorTest, KnapsackRowReadsTheSubproblemBoundsLessTheConstant) {
  TestProblem p = binaries(3);
  p.rows.push_back({{0, 2}, {3, -1}, 2, kNoBound, 1, 0.0, 0.5});
  load(p, 0);
  int32_t count = -1, vars[2];
  double coefs[2], lo, up;
  ASSERT_EQ(CUTSgetKnapsackRow(ctx, ctx, 0, &count, vars, coefs, &lo, &up), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(vars[1], 2);
  EXPECT_EQ(coefs[0], 3.0);
  EXPECT_EQ(lo, 1.5);
  EXPECT_EQ(up, kNoBound);  // an infinite bound keeps its value
  EXPECT_EQ(CUTSgetKnapsackRow(ctx, ctx, 1, &count, vars, coefs, &lo, &up), -1);
}

}  // namespace
