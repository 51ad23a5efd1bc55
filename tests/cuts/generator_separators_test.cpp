// Clique cuts at the root and the clique and MIR separators of a node round: what reaches the
// linear-constraint store and the pool, the cap of ten cliques per round, the skip rule after a
// run that found nothing, and the release of every array when an allocation fails.
#include <gtest/gtest.h>

#include <float.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/error_exit.h"
#include "cuts/clique_cuts.h"
#include "cuts/cut_codes.h"
#include "cuts/separator_fixture.h"
#include "support/test_support.h"

namespace {

// count disjoint triangles x_a + x_b <= 1 over 3 * count binaries.
TestProblem triangles(int32_t count) {
  TestProblem p = binaries(3 * count);
  for (int32_t t = 0; t < count; t++) {
    const int32_t a = 3 * t, b = a + 1, c = a + 2;
    for (auto [i, j] : {std::pair{a, b}, std::pair{b, c}, std::pair{a, c}})
      p.rows.push_back({{i, j}, {1, 1}, -kNoBound, 1, 1, 1.0});
  }
  return p;
}

class CliqueRootTest : public SeparatorTest {
 protected:
  void TearDown() override {
    if (store) MINLPlinConsFree(store, ctx);
    SeparatorTest::TearDown();
  }
  int addClique() {
    store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
    return CUTSaddClique(ctx, ctx->app_jac, 0, nullptr, store, &examined, &derived);
  }
  MINLPlinCons *store = nullptr;
  int32_t examined = -1, derived = -1;
};

TEST_F(CliqueRootTest, TriangleCliqueEntersTheStoreWithFamilyFive) {
  load(triangles(1), -1);
  ASSERT_EQ(addClique(), 0);
  EXPECT_EQ(examined, 3);
  ASSERT_EQ(derived, MINLPlinConsNumCons(store));
  ASSERT_GE(derived, 1);
  EXPECT_EQ(stats(kCutStatsClique).rootCuts, derived);
  bool triangle = false;
  for (int32_t r = 0; r < derived; r++) {
    const MINLPlinConsRow *row = MINLPlinConsGetRow(store, r);
    EXPECT_EQ(row->family, kCutFamilyClique);
    const int64_t start = row->start;
    std::vector<int32_t> cols(MINLPlinConsColIndices(store) + start,
                              MINLPlinConsColIndices(store) + start + row->count);
    std::sort(cols.begin(), cols.end());
    triangle = triangle || (cols == std::vector<int32_t>{0, 1, 2} &&
                            MINLPlinConsUpBnds(store)[row->row] == 1.0);
  }
  EXPECT_TRUE(triangle);
}

TEST_F(CliqueRootTest, SummaryLineOfTheRootDerivation) {
  load(triangles(1), -1);
  ctx->mip_clique = 1;
  int32_t inUse = 0;
  store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
  ASSERT_EQ(CUTSaddAtRoot(3, 3, ctx, ctx->app_jac, store, 0, nullptr, &inUse), 0);
  EXPECT_EQ(out.text, "Ombrix derived 1 clique cut after examining 3 constraints\n");
  EXPECT_EQ(inUse, 1);
}

TEST_F(CliqueRootTest, NoConstraintsOrTimeLimitGiveMinusOneAndNothing) {
  load(binaries(3), -1);
  EXPECT_EQ(addClique(), -1);
  EXPECT_EQ(examined, 0);
  EXPECT_EQ(derived, 0);
  MINLPlinConsFree(store, ctx);
  load(triangles(1), -1);
  ctx->mip_maxtime_real = 0.0;
  EXPECT_EQ(addClique(), -1);
  EXPECT_EQ(derived, 0);
  EXPECT_EQ(MINLPlinConsNumCons(store), 0);
}

TEST_F(SeparatorTest, AtMostTenCliquesOfARoundReachThePool) {
  load(triangles(25), -1);
  ctx->mip_clique = 2;
  EXPECT_EQ(round(std::vector<double>(75, 0.5), 0, 0), 0);
  ASSERT_EQ(poolNumCuts(pool), 10);
  for (int32_t i = 0; i < 10; i++) {
    EXPECT_EQ(poolGetFamily(pool, i), kCutFamilyClique);
    EXPECT_EQ(poolGetUpBnd(pool, i), 1.0);
    EXPECT_EQ(poolGetLoBnd(pool, i), -DBL_MAX);
  }
  EXPECT_EQ(stats(kCutStatsClique).nodeCuts, 10);
  EXPECT_EQ(stats(kCutStatsClique).calls, 1);
}

// With the adaptive skip factor, a run that finds no clique makes the separator sit out the next
// 32 rounds; the rounds still build their relaxation, since the other two expensive separators
// are off.
TEST_F(SeparatorTest, NoCliqueFoundSkipsTheNext32Rounds) {
  load(triangles(2), -1);
  ctx->mip_clique = 2;
  const std::vector<double> integral(6, 0.0);
  round(integral, 0, 0);
  EXPECT_EQ(stats(kCutStatsClique).calls, 1);
  EXPECT_EQ(stats(kCutStatsClique).skipInterval, 32);
  for (int32_t k = 0; k < 32; k++) round(std::vector<double>(6, 0.5), 0, 0);
  EXPECT_EQ(stats(kCutStatsClique).calls, 1);
  EXPECT_EQ(poolNumCuts(pool), 0);
  round(std::vector<double>(6, 0.5), 0, 0);
  EXPECT_EQ(stats(kCutStatsClique).calls, 2);
  EXPECT_EQ(poolNumCuts(pool), 2);
}

// x0 integer and x1 continuous in [0, 10], x0 - x1 <= 1.5 at (1.5, 0): the rounding generator
// sees the continuous term (the separator runs before the relaxation step) and its cut enters
// the pool as family 6.
TEST_F(SeparatorTest, MirCutOfAMixedRowReachesThePool) {
  load(TestProblem{{1, 0}, {0, 0}, {10, 10}, {{{0, 1}, {1, -1}, -kNoBound, 1.5, 1, 1.5}}}, -1);
  ctx->mip_mir = 1;
  const std::vector<double> x = {1.5, 0};
  EXPECT_EQ(round(x, 1, 0), 0);
  ASSERT_GE(poolNumCuts(pool), 1);
  for (int32_t i = 0; i < poolNumCuts(pool); i++) {
    EXPECT_EQ(poolGetFamily(pool, i), kCutFamilyMir);
    const std::vector<double> a = cutRow(i, 2);
    EXPECT_GT(a[0] * x[0] + a[1] * x[1] - poolGetUpBnd(pool, i), 0.001);
  }
  EXPECT_EQ(stats(kCutStatsMir).calls, 1);
  EXPECT_EQ(stats(kCutStatsMir).nodeCuts, poolNumCuts(pool));
}

TEST_F(SeparatorTest, MirWithOnlyFreeRowsPassesNothingAndSkips32) {
  load(TestProblem{{1, 0}, {0, 0}, {10, 10}, {{{0, 1}, {1, -1}, -kNoBound, kNoBound}}}, -1);
  ctx->mip_mir = 1;
  round({1.5, 0}, 1, 0);
  EXPECT_EQ(poolNumCuts(pool), 0);
  EXPECT_EQ(stats(kCutStatsMir).calls, 1);
  EXPECT_EQ(stats(kCutStatsMir).skipInterval, 32);
}

// Every allocation of a round with the clique, MIR and zero-half separators may fail: the round
// leaves through the error exit with -503, and the generator inputs and the cut lists the engines
// returned are released (the sanitizer build checks for leaks). An error exit ends the solve, so
// every attempt gets a fresh pool.
TEST_F(SeparatorTest, AllocationFailuresReleaseTheCutLists) {
  ctx->outlev = 0;
  TestProblem p = triangles(2);
  p.rows.push_back({{0, 3}, {1, 1}, -kNoBound, 1.5, 1, 1.0});
  load(p, -1);
  ctx->mip_clique = 2;
  ctx->mip_zerohalf = 2;
  ctx->mip_mir = 1;
  const std::vector<double> x(6, 0.5);
  auto attempt = [&](long failAt, long *allocations) {
    CUTSpool *fresh = poolCreate(ctx, nullptr, kCutPoolGlobal, 10);
    int rc;
    {
      AllocationFailure failure(failAt);
      rc = guardedCall(ctx, [&] {
        return CUTSaddToNode(ctx, ctx, 0, fresh, x.data(), nullptr, nullptr, 1);
      });
      *allocations = failure.count();
    }
    const int32_t cuts = poolNumCuts(fresh);
    poolDestroy(&fresh);
    return rc == 0 ? cuts : rc;
  };
  long total = 0;
  ASSERT_GT(attempt(-1, &total), 0);
  for (long failAt = 0; failAt < total; failAt++) {
    long seen;
    const int rc = attempt(failAt, &seen);
    EXPECT_TRUE(rc == -503 || rc >= 0) << "failAt " << failAt;
  }
}

}  // namespace
