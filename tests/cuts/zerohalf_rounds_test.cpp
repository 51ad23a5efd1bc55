// Zero-half cuts in the cut rounds: root cuts entering the linear-constraint store as family 3,
// the node separator with either engine on the rows of a round's relaxation, and engine cuts of
// every sense reaching the pool as rows a.x <= rhs.
#include <gtest/gtest.h>

#include <float.h>

#include <string>
#include <vector>

#include "cuts/cut_codes.h"
#include "cuts/separator_fixture.h"
#include "cuts/zerohalf_cuts.h"

namespace {

// x, y integer in [0, 10].
TestProblem integers(std::vector<TestRow> rows) {
  return TestProblem{{1, 1}, {0, 0}, {10, 10}, std::move(rows)};
}

// The triangle x0 + x1 <= 1, x1 + x2 <= 1, x0 + x2 <= 1 over binaries.
TestProblem triangle() {
  TestProblem p = binaries(3);
  p.rows = {{{0, 1}, {1, 1}, -kNoBound, 1}, {{1, 2}, {1, 1}, -kNoBound, 1},
            {{0, 2}, {1, 1}, -kNoBound, 1}};
  return p;
}

class ZeroHalfRootCutsTest : public SeparatorTest {
 protected:
  void TearDown() override {
    if (store) MINLPlinConsFree(store, ctx);
    SeparatorTest::TearDown();
  }
  MINLPlinCons *store = nullptr;
};

TEST_F(ZeroHalfRootCutsTest, DerivedCutsEnterTheStoreWithFamilyThree) {
  load(integers({{{0, 1}, {2, 4}, -kNoBound, 5},    // x + 2y <= 2
                 {{0, 1}, {6, 6}, -kNoBound, 9},    // x + y <= 1
                 {{0, 1}, {2, 3}, -kNoBound, 5},    // nothing
                 {{0, 1}, {4, 4}, 2, kNoBound},     // nothing
                 {{0, 1}, {1.5, 2}, -kNoBound, 5}}),  // not examined
       -1);
  ctx->mip_zerohalf = 1;
  int32_t inUse = 0;
  store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
  ASSERT_EQ(CUTSaddAtRoot(2, 5, ctx, ctx->app_jac, store, 0, nullptr, &inUse), 0);
  EXPECT_EQ(out.text, "Ombrix derived 2 zero-half cuts after examining 4 constraints\n");
  ASSERT_EQ(MINLPlinConsNumCons(store), 2);
  EXPECT_EQ(stats(kCutStatsZeroHalf).rootCuts, 2);
  const double *values = MINLPlinConsValues(store);
  const std::vector<std::vector<double>> expected = {{1, 2}, {1, 1}};
  for (int32_t r = 0; r < 2; r++) {
    const MINLPlinConsRow *row = MINLPlinConsGetRow(store, r);
    EXPECT_EQ(row->family, kCutFamilyZeroHalf);
    EXPECT_EQ(std::vector<double>(values + row->start, values + row->start + row->count),
              expected[r]);
    EXPECT_EQ(MINLPlinConsLoBnds(store)[row->row], -DBL_MAX);
  }
  EXPECT_EQ(MINLPlinConsUpBnds(store)[MINLPlinConsGetRow(store, 0)->row], 2.0);
  EXPECT_EQ(MINLPlinConsUpBnds(store)[MINLPlinConsGetRow(store, 1)->row], 1.0);
}

TEST_F(ZeroHalfRootCutsTest, TimeLimitLeavesTheCountsAtZero) {
  load(integers({{{0, 1}, {2, 4}, -kNoBound, 5}}), -1);
  ctx->mip_maxtime_cpu = 0.0;
  store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
  int32_t examined = -1, derived = -1;
  EXPECT_EQ(CUTSaddZeroHalf(ctx, ctx->app_jac, 0, nullptr, store, &examined, &derived), -1);
  EXPECT_EQ(derived, 0);
  EXPECT_EQ(MINLPlinConsNumCons(store), 0);
}

// The triangle at (0.5, 0.5, 0.5) gives x0 + x1 + x2 <= 1 with either engine.
class ZeroHalfEngineTest : public SeparatorParamTest<int32_t> {};

TEST_P(ZeroHalfEngineTest, TriangleCutReachesThePool) {
  load(triangle(), -1);
  const std::vector<double> x(3, 0.5);
  CUTSrelaxation rel;
  CUTSclearRelaxation(&rel);
  ASSERT_EQ(CUTSbuildRelaxation(ctx, ctx, &rel, pool, x.data(), kRelaxConstraintRows), 0);
  CUTSrelaxRootRows(ctx, ctx, &rel, x.data());
  EXPECT_EQ(CUTSsepZeroHalf(ctx, ctx, x.data(), nullptr, nullptr, pool, GetParam(), &rel, 0), 0);
  CUTSfreeRelaxation(&rel);
  ASSERT_GE(poolNumCuts(pool), 1);
  bool triangleCut = false;
  for (int32_t i = 0; i < poolNumCuts(pool); i++) {
    EXPECT_EQ(poolGetFamily(pool, i), kCutFamilyZeroHalf);
    triangleCut = triangleCut ||
                  (cutRow(i, 3) == std::vector<double>{1, 1, 1} && poolGetUpBnd(pool, i) == 1.0);
  }
  EXPECT_TRUE(triangleCut);
  EXPECT_EQ(stats(kCutStatsZeroHalf).calls, 1);
  EXPECT_EQ(stats(kCutStatsZeroHalf).nodeCuts, poolNumCuts(pool));
}

INSTANTIATE_TEST_SUITE_P(Engines, ZeroHalfEngineTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                           return std::string(info.param == 0 ? "Own" : "Generator");
                         });

TEST_F(SeparatorTest, NodeRoundRunsTheOwnSeparator) {
  load(triangle(), -1);
  ctx->mip_zerohalf = 2;
  EXPECT_EQ(round(std::vector<double>(3, 0.5), 0, 0), 0);
  ASSERT_EQ(poolNumCuts(pool), 1);
  EXPECT_EQ(cutRow(0, 3), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(poolGetUpBnd(pool, 0), 1.0);
}

// A row over a continuous variable is no integer row: nothing reaches an engine, and the
// adaptive interval becomes 32.
TEST_F(SeparatorTest, RowWithAContinuousVariablePassesNothing) {
  load(TestProblem{{1, 0}, {0, 0}, {10, 10}, {{{0, 1}, {2, 2}, -kNoBound, 3}}}, -1);
  ctx->mip_zerohalf = 2;
  round({0.75, 0.75}, 0, 0);
  EXPECT_EQ(poolNumCuts(pool), 0);
  EXPECT_EQ(stats(kCutStatsZeroHalf).calls, 1);
  EXPECT_EQ(stats(kCutStatsZeroHalf).skipInterval, 32);
}

// An engine cut x + y >= 3 at (1, 1) reaches the pool as -x - y <= -3; a satisfied "L" cut does
// not.
TEST_F(SeparatorTest, GreaterCutReachesThePoolNegated) {
  load(integers({}), -1);
  int32_t starts[2] = {0, 2}, lengths[2] = {2, 2}, cols[4] = {0, 1, 0, 1};
  int32_t values[4] = {1, 1, 1, 1}, rhs[2] = {3, 2};
  char sense[2] = {'G', 'L'};
  const CUTSintCutList cuts{2, 4, lengths, cols, starts, values, rhs, sense, nullptr, nullptr};
  const double x[2] = {1, 1};
  CUTSzeroHalfCutsToPool(ctx, ctx, pool, &cuts, x);
  ASSERT_EQ(poolNumCuts(pool), 1);
  EXPECT_EQ(cutRow(0, 2), (std::vector<double>{-1, -1}));
  EXPECT_EQ(poolGetUpBnd(pool, 0), -3.0);
  EXPECT_EQ(poolGetLoBnd(pool, 0), -DBL_MAX);
  EXPECT_EQ(poolGetFamily(pool, 0), kCutFamilyZeroHalf);
  EXPECT_EQ(stats(kCutStatsZeroHalf).nodeCuts, 1);
}

}  // namespace
