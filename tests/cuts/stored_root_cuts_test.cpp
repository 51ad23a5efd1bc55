/*
 * Moves cuts that a relaxation stored on its own context into the cut pool of a master context,
 * and checks which rows are taken and what is recorded. Most tests fill the stored arrays by hand,
 * giving both families the same rows, so differences in the result come from the acceptance tests
 * of the two move routines. Counters change on the master, the moved status on the subproblem. The
 * last test solves a real relaxation and runs the separation round twice, where that status must
 * stop a second insertion.
 */
#include <gtest/gtest.h>

#include <float.h>

#include <vector>

#include "core/memory.h"
#include "core/timers.h"
#include "cuts/cut_pool.h"
#include "cuts/root_cut_models.h"
#include "cuts/separation.h"
#include "cuts/stored_root_cuts.h"

namespace {

// A subproblem context with n user variables at x, the given stored cuts, and a master.
class StoredCutsTest : public ::testing::Test {
 protected:
  // The subproblem is not made here because its number of variables differs from test to test;
  // each test calls makeSub, then store if it needs rows.
  void SetUp() override {
    ASSERT_EQ(OB_new(&master_), 0);
    for (CUTSstats &s : master_->cutStats) CUTSinitStats(master_, &s);
    pool_ = poolCreate(master_, nullptr, kCutPoolGlobal, 10);
  }
  void TearDown() override {
    poolDestroy(&pool_);
    // Still null if the test stopped before makeSub.
    if (sub_) OB_free(&sub_);
    OB_free(&master_);
  }
  // Stands in for a solve: the point is written straight into app_x, where the move routines read
  // it to compute the activity of a row.
  void makeSub(int n, double xValue) {
    ASSERT_EQ(OB_new(&sub_), 0);
    ASSERT_EQ(OB_add_vars(sub_, n, nullptr), 0);
    ASSERT_EQ(sub_->app_n, n);
    allocDoubleArray(sub_, &sub_->app_x, static_cast<uint64_t>(n));
    for (int j = 0; j < n; j++) sub_->app_x[j] = xValue;
    // The near-tolerance cases below are built on this value, so changing it changes which of them
    // count as violated.
    sub_->feastol_abs = 1e-6;
  }
  // Stores the rows as both families' cuts.
  void store(const std::vector<std::vector<double>> &rows, const std::vector<double> &rhs) {
    // Needs makeSub first, and n entries in every row. Coefficients are stored dense, row after
    // row: with n = 3, column 2 of row 1 is at 1 * 3 + 2 = 5.
    const int n = sub_->app_n, count = static_cast<int>(rows.size());
    for (double **coefs : {&sub_->nlpMirCoefs, &sub_->liftProjectCoefs})
      allocDoubleArray(sub_, coefs, static_cast<uint64_t>(count * n));
    for (double **r : {&sub_->nlpMirRhs, &sub_->liftProjectRhs})
      allocDoubleArray(sub_, r, static_cast<uint64_t>(count));
    for (int i = 0; i < count; i++) {
      for (int j = 0; j < n; j++) {
        sub_->nlpMirCoefs[i * n + j] = rows[i][j];
        sub_->liftProjectCoefs[i * n + j] = rows[i][j];
      }
      sub_->nlpMirRhs[i] = rhs[i];
      sub_->liftProjectRhs[i] = rhs[i];
    }
    sub_->nlpMirCount = sub_->liftProjectCount = count;
  }
  // Entries may come in any order, as each is written to its own column.
  std::vector<double> row(int n, std::initializer_list<std::pair<int, double>> entries) {
    std::vector<double> r(static_cast<size_t>(n), 0.0);
    for (const auto &e : entries) r[e.first] = e.second;
    return r;
  }

  OBX_context *master_ = nullptr;
  OBX_context *sub_ = nullptr;
  CUTSpool *pool_ = nullptr;
};

// One stored cut over n variables at x = 1 and whether each family takes it.
struct TransferCase {
  const char *name;
  int n;
  // Must hold exactly n values, since store reads that many.
  std::vector<double> coefs;
  double rhs;
  bool mirIn;
  bool liftProjectIn;
};

class StoredCutsCases : public StoredCutsTest, public ::testing::WithParamInterface<TransferCase> {};

std::vector<double> firstOnes(int n, int count, double value = 1.0) {
  std::vector<double> r(static_cast<size_t>(n), 0.0);
  for (int j = 0; j < count; j++) r[j] = value;
  return r;
}

// The pool is not emptied between the two moves, so the second check expects the sum. A case taken
// by both families gives 2 although the rows are equal, so equal rows of different families both
// stay.
TEST_P(StoredCutsCases, ViolationRangeAndDensityTests) {
  const TransferCase &c = GetParam();
  makeSub(c.n, 1.0);
  store({c.coefs}, {c.rhs});
  CUTSpoolAddStoredMIR(master_, sub_, pool_);
  EXPECT_EQ(poolNumCuts(pool_), c.mirIn ? 1 : 0);
  CUTSpoolAddStoredLiftProject(master_, sub_, pool_);
  EXPECT_EQ(poolNumCuts(pool_), (c.mirIn ? 1 : 0) + (c.liftProjectIn ? 1 : 0));
}

// Only lift-and-project cuts face the range and density limits. The range case has 1e3 / 1e-3 =
// 1e6. With 20 variables, 7 nonzeros (0.35) pass and 8 (0.4) do not, while 9 of 9 pass because the
// model is small. Both density rows are violated by 1, so violation does not decide them.
INSTANTIATE_TEST_SUITE_P(
    Cuts, StoredCutsCases,
    ::testing::Values(
        // activity 2 at x = 1
        TransferCase{"Satisfied", 2, {1.0, 1.0}, 2.0, false, false},
        // the tolerance is max(1, |2|) * 1e-6: a violation of 1.5e-6 is not enough, 3e-6 is
        TransferCase{"ViolatedWithinTolerance", 2, {1.0, 1.0}, 2.0 - 1.5e-6, false, false},
        TransferCase{"ViolatedBeyondTolerance", 2, {1.0, 1.0}, 2.0 - 3e-6, true, true},
        TransferCase{"ZeroRow", 2, {0.0, 0.0}, 0.0, false, false},
        // ratio 1e6 between the largest and the smallest magnitude
        TransferCase{"WideRange", 2, {1e-3, 1e3}, 0.0, true, false},
        TransferCase{"DensityAtLimit", 20, firstOnes(20, 7), 6.0, true, true},
        TransferCase{"DensityBeyondLimit", 20, firstOnes(20, 8), 7.0, true, false},
        TransferCase{"DenseButFewVariables", 9, firstOnes(9, 9), 8.0, true, true}),
    [](const ::testing::TestParamInfo<TransferCase> &info) { return std::string(info.param.name); });

// At x = 1 the first row has activity 1 + 2 = 3 > 2.5 and enters; the second has 1 <= 5 and stays
// out. The zero in column 1 is dropped, leaving columns 0 and 2 in ascending order.
TEST_F(StoredCutsTest, InsertedAsGlobalRowsOfTheirFamilyAndCounted) {
  makeSub(3, 1.0);
  store({row(3, {{2, 2.0}, {0, 1.0}}), row(3, {{1, 1.0}})}, {2.5, 5.0});
  CUTSpoolAddStoredMIR(master_, sub_, pool_);
  ASSERT_EQ(poolNumCuts(pool_), 1);
  EXPECT_EQ(poolGetFamily(pool_, 0), kCutFamilyMir);
  EXPECT_EQ(poolGetScope(pool_, 0), kCutScopeGlobal);
  EXPECT_EQ(poolGetLoBnd(pool_, 0), -DBL_MAX);
  EXPECT_EQ(poolGetUpBnd(pool_, 0), 2.5);
  const int64_t *starts = poolGetStarts(pool_);
  ASSERT_EQ(starts[1] - starts[0], 2);
  EXPECT_EQ(poolGetIndices(pool_)[starts[0]], 0);
  EXPECT_EQ(poolGetIndices(pool_)[starts[0] + 1], 2);
  EXPECT_EQ(poolGetValues(pool_)[starts[0] + 1], 2.0);
  const CUTSstats *mir = CUTSstatsOf(master_, kCutFamilyMir);
  // One move is one call however many rows it looks at, and nodeCuts counts only the row that was
  // inserted.
  EXPECT_EQ(mir->calls, 1);
  EXPECT_EQ(mir->nodeCuts, 1);
  EXPECT_EQ(sub_->nlpMirStatus, 1);
  CUTSpoolAddStoredLiftProject(master_, sub_, pool_);
  EXPECT_EQ(poolGetFamily(pool_, 1), kCutFamilyLiftProject);
  EXPECT_EQ(CUTSstatsOf(master_, kCutFamilyLiftProject)->nodeCuts, 1);
  EXPECT_EQ(sub_->liftProjectStatus, 1);
}

// The status must change even with no rows, or later rounds would try the move again.
TEST_F(StoredCutsTest, NothingStoredStillCountsTheCallAndMarksTheCutsMoved) {
  makeSub(2, 0.5);
  sub_->liftProjectStatus = 0;
  CUTSpoolAddStoredLiftProject(master_, sub_, pool_);
  EXPECT_EQ(poolNumCuts(pool_), 0);
  EXPECT_EQ(CUTSstatsOf(master_, kCutFamilyLiftProject)->calls, 1);
  EXPECT_EQ(sub_->liftProjectStatus, 1);
}

// The separation round moves the cuts of a solved relaxation once.
TEST(StoredRootCutsRound, ASecondRoundInsertsNothing) {
  // Both cut families are requested, so the solve itself computes them. Status 0 afterwards means
  // they are ready and not yet moved.
  Relaxation r(knapsackModel(), true, true);
  ASSERT_EQ(r.solve(), 0);
  ASSERT_EQ(r->nlpMirStatus, 0);
  ASSERT_EQ(r->liftProjectStatus, 0);
  // With the other separators off, whatever reaches the pool comes from the stored cuts.
  r->mip_knapsack = r->mip_zerohalf = r->mip_clique = 0;
  r->mip_mir = 2;
  r->mip_liftproject = 1;
  for (CUTSstats &s : r->cutStats) CUTSinitStats(r.get(), &s);
  // The round checks the mixed-integer time limits.
  cpuTimerStart(r->timers, kCpuMipSolve);
  wallTimerStart(r->timers, kWallMipSolve);
  CUTSpool *pool = poolCreate(r.get(), nullptr, kCutPoolGlobal, 10);
  std::vector<double> x(r->app_x, r->app_x + r->app_n);
  EXPECT_EQ(CUTSaddToNode(r.get(), r.get(), 1, pool, x.data(), nullptr, nullptr, 1), 0);
  const int32_t first = poolNumCuts(pool);
  // The pool was empty, so these are all moved cuts; fewer than two would leave the second round
  // little to prove.
  EXPECT_GE(first, 2);
  EXPECT_EQ(r->nlpMirStatus, 1);
  EXPECT_EQ(r->liftProjectStatus, 1);
  // The point has not changed, so the stored cuts are as violated as before, and it is the status
  // that must keep them from being inserted twice.
  CUTSaddToNode(r.get(), r.get(), 1, pool, x.data(), nullptr, nullptr, 1);
  EXPECT_EQ(poolNumCuts(pool), first);
  // Released before r goes out of scope, as its destructor frees the context the pool was created
  // on.
  poolDestroy(&pool);
}

}  // namespace
