// Root knapsack covers: the knapsack form of a row, fixings, the extended and dependent-set
// covers, the candidate rules, the unsatisfiable-row warning, the debug trace and time limits.
#include <gtest/gtest.h>

#include <float.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/error_exit.h"
#include "cuts/knapsack_cover.h"
#include "cuts/linear_test_problem.h"
#include "cuts/separation.h"
#include "mip/lincons_store.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

// Runs the root knapsack derivation on small rows over binaries and compares what reaches the
// constraint store with covers worked out by hand. The fixture loads a problem, creates the store,
// runs the derivation and copies the stored rows into this plain form, so that tests can compare
// vectors. Three tests call the conversion to knapsack form directly, because its capacity and
// complement flags do not show in the stored rows. Store and trace file belong to the fixture and
// are released at teardown. Columns are numbered from 0 in the checks.
struct StoredRow {
  std::vector<int32_t> cols;
  std::vector<double> vals;
  double lo;
  double up;
  int32_t family;
};

// Copies everything out, so the result does not depend on the store staying alive or unchanged.
std::vector<StoredRow> storedRows(const MINLPlinCons *store) {
  std::vector<StoredRow> out;
  for (int32_t s = 0; s < MINLPlinConsNumRows(store); s++) {
    // s numbers the stored rows, while r->row is the index into the bound arrays; the two must not
    // be interchanged.
    const MINLPlinConsRow *r = MINLPlinConsGetRow(store, s);
    StoredRow row{{}, {}, MINLPlinConsLoBnds(store)[r->row], MINLPlinConsUpBnds(store)[r->row],
                  r->family};
    for (int32_t k = 0; k < r->count; k++) {
      // Column indices and values have separate offsets, so colStart cannot be used to read the
      // values.
      row.cols.push_back(MINLPlinConsColIndices(store)[r->colStart + k]);
      row.vals.push_back(MINLPlinConsValues(store)[r->valStart + k]);
    }
    out.push_back(row);
  }
  return out;
}

class KnapsackTest : public ContextTest {
 protected:
  void TearDown() override {
    // The store is released before the base teardown because freeing it still needs the context.
    if (store) MINLPlinConsFree(store, ctx);
    if (debugFile) fclose(debugFile);
    ContextTest::TearDown();
  }
  // Loads p, runs the root knapsack derivation and returns the rows it stored.
  std::vector<StoredRow> run(const TestProblem &p, int32_t debug = 0) {
    loadTestProblem(ctx, p);
    // Teardown releases only the store held last, so a test calls this once.
    store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
    // Without the debug flag no file is opened and the derivation receives a null pointer.
    if (debug) debugFile = tmpfile();
    CUTSaddKnapsack(ctx, ctx->app_jac, debug, debugFile, store, &candidates, &added);
    return storedRows(store);
  }
  std::string debugText() {
    std::string text;
    // After the trace is written the position is at the end of the file, so reading has to start
    // with a rewind. The file must have been opened, by a run with debug or by the test itself.
    rewind(debugFile);
    for (int c; (c = fgetc(debugFile)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  MINLPlinCons *store = nullptr;
  FILE *debugFile = nullptr;
  // Both counters start at -1, so a 0 in a check proves that the derivation wrote it.
  int32_t candidates = -1;
  int32_t added = -1;
};

// Builds lo <= sum a_j x_j <= up over n binaries, with 1e20 or -1e20 for an open side; a must hold
// n coefficients.
TestProblem oneRow(int32_t n, std::vector<double> a, double lo, double up) {
  TestProblem p = binaries(n);
  std::vector<int32_t> cols;
  for (int32_t j = 0; j < n; j++) cols.push_back(j);
  p.rows.push_back({cols, a, lo, up});
  return p;
}

// With y = 1 - x the row 2x0 + 3x1 + 4x2 >= 5 becomes 2y0 + 3y1 + 4y2 <= 9 - 5 = 4. Any two items
// weigh at least 5, so y0 + y1 + y2 <= 1, and going back to x gives -x0 - x1 - x2 <= -2.
TEST_F(KnapsackTest, CoveringRowGivesTheComplementedExtendedCover) {
  const auto rows = run(oneRow(3, {2, 3, 4}, 5, 1e20));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cols, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(rows[0].vals, (std::vector<double>{-1, -1, -1}));
  EXPECT_EQ(rows[0].lo, -DBL_MAX);
  EXPECT_EQ(rows[0].up, -2.0);
  EXPECT_EQ(rows[0].family, 2);
  EXPECT_EQ(candidates, 1);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(ctx->cutStats[kCutStatsKnapsack].rootCuts, 1);
}

TEST_F(KnapsackTest, KnapsackFormOfACoveringRowUsesTheLowerSide) {
  const TestProblem p = oneRow(3, {2, 3, 4}, 5, 1e20);
  loadTestProblem(ctx, p);
  const int32_t vars[3] = {0, 1, 2};
  const double coefs[3] = {2, 3, 4};
  int32_t count = 0, itemVars[3], flags[3], status[3], workFlags[3];
  double rhs = 0, itemCoefs[3], workCoefs[3];
  ASSERT_EQ(CUTSknapsackForm(ctx, 3, vars, coefs, ctx->app_varType, ctx->app_xLoBnds, 5, 1e20,
                             ctx->app_xUpBnds, &rhs, &count, itemVars, itemCoefs, flags, status,
                             workCoefs, workFlags),
            1);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(rhs, 4.0 * (1.0 + 3 * kMachineEpsilon));  // scaled by 1 + count 2^-52, exactly
  EXPECT_EQ(std::vector<double>(itemCoefs, itemCoefs + 3), (std::vector<double>{2, 3, 4}));
  // A flag of 1 says that the item stands for 1 - x; with only the lower side finite, all three
  // are complemented.
  EXPECT_EQ(std::vector<int32_t>(flags, flags + 3), (std::vector<int32_t>{1, 1, 1}));
}

// A binary fixed at one is shifted out twice: 2 x1 + 2 x2 - 2 x3 <= 0 with x3 = 1 becomes a
// knapsack of capacity 4 (not 2) over x1 and x2.
TEST_F(KnapsackTest, BinaryFixedAtOneReceivesTheShiftTwice) {
  TestProblem p = oneRow(3, {2, 2, -2}, -1e20, 0);
  // Index 2 is the x3 of the comment above; its upper bound is 1, so the raised lower bound fixes
  // it.
  p.xLo[2] = 1.0;
  loadTestProblem(ctx, p);
  const int32_t vars[3] = {0, 1, 2};
  const double coefs[3] = {2, 2, -2};
  int32_t count = 0, itemVars[3], flags[3], status[3], workFlags[3];
  double rhs = 0, itemCoefs[3], workCoefs[3];
  ASSERT_EQ(CUTSknapsackForm(ctx, 3, vars, coefs, ctx->app_varType, ctx->app_xLoBnds, -1e20, 0,
                             ctx->app_xUpBnds, &rhs, &count, itemVars, itemCoefs, flags, status,
                             workCoefs, workFlags),
            1);
  // The fixed variable is no longer an item, so the widening of the capacity below uses 2 and not
  // 3.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(rhs, 4.0 * (1.0 + 2 * kMachineEpsilon));
}

// -0.005 x0 + 2 x1 = 1.995 holds at (1, 1). Its lower side complements x1 and leaves the
// capacity 2 - 1.995, which computes to just under the weight 0.005 of x0: that item must still
// fit, else x0 is fixed at 0 and the only point of the row is cut off.
TEST_F(KnapsackTest, CapacityLostByCancellationStillHoldsThePointOnTheRow) {
  const TestProblem p = oneRow(2, {-0.005, 2}, 1.995, 1.995);
  loadTestProblem(ctx, p);
  const int32_t vars[2] = {0, 1};
  const double coefs[2] = {-0.005, 2};
  int32_t count = 0, itemVars[2], flags[2], status[2], workFlags[2];
  double rhs = 0, itemCoefs[2], workCoefs[2];
  ASSERT_EQ(CUTSknapsackForm(ctx, 2, vars, coefs, ctx->app_varType, ctx->app_xLoBnds, 1.995,
                             1.995, ctx->app_xUpBnds, &rhs, &count, itemVars, itemCoefs, flags,
                             status, workCoefs, workFlags),
            1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(itemCoefs[0], 0.005);
  EXPECT_GE(rhs, itemCoefs[0]);
  EXPECT_LT(rhs, 0.005 * (1 + 1e-11));  // no more slack than the rounding of the data
  // The complement of x1 weighs 2 against a capacity of about 0.005 and can never be chosen, which
  // fixes x1 at 1. The weight of x0 equals the capacity up to rounding, so x0 must stay free.
  const auto rows = run(p);
  ASSERT_EQ(rows.size(), 1u);  // x1 fixed at 1, and nothing about x0
  EXPECT_EQ(rows[0].cols, (std::vector<int32_t>{1}));
  EXPECT_EQ(rows[0].lo, 1.0);
  EXPECT_EQ(rows[0].up, 1.0);
}

// A pair {1, 2} with five items means x1 + x2 + x3 + x4 <= 2. Describing a cover by its first
// member works because the weights of each case are listed in ascending order.
struct CoverCase {
  const char *name;
  std::vector<double> coefs;  // of a row sum a_j x_j <= capacity over binaries
  double capacity;
  // Expected rows: first member and bound (members run to the last item).
  std::vector<std::pair<int32_t, double>> covers;
};

class KnapsackCoverTest : public KnapsackTest,
                          public ::testing::WithParamInterface<CoverCase> {};

TEST_P(KnapsackCoverTest, AppendsTheExpectedCovers) {
  const CoverCase &c = GetParam();
  const int32_t n = static_cast<int32_t>(c.coefs.size());
  const auto rows = run(oneRow(n, c.coefs, -1e20, c.capacity));
  ASSERT_EQ(rows.size(), c.covers.size());
  for (size_t r = 0; r < rows.size(); r++) {
    std::vector<int32_t> members;
    for (int32_t j = c.covers[r].first; j < n; j++) members.push_back(j);
    EXPECT_EQ(rows[r].cols, members) << "row " << r;
    EXPECT_EQ(rows[r].vals, std::vector<double>(members.size(), 1.0)) << "row " << r;
    EXPECT_EQ(rows[r].up, c.covers[r].second) << "row " << r;
    EXPECT_EQ(rows[r].lo, -DBL_MAX);
  }
  EXPECT_EQ(added, static_cast<int32_t>(c.covers.size()));
}

// For weights 1, 3, 3, 3, 3 and capacity 7, any four items weigh at least 10, so at most 3 fit,
// and three of the last four weigh 9, so at most 2 of those. In the second case the last three
// allow one item since 2 + 3 > 4; adding x1 <= 1 already gives the bound 2 on the last four, so
// that row is not stored. Three equal weights of 2 against 4 would only repeat the row divided by
// two.
INSTANTIATE_TEST_SUITE_P(
    Covers, KnapsackCoverTest,
    ::testing::Values(
        CoverCase{"LastFourDependent", {1, 3, 3, 3, 3}, 7, {{0, 3}, {1, 2}}},
        CoverCase{"LastThreeSupersedesLastFour", {1, 1, 2, 3, 4}, 4, {{0, 3}, {2, 1}}},
        CoverCase{"EqualItemsExactCapacity", {2, 2, 2}, 4, {}},
        CoverCase{"EveryItemFits", {1, 1, 1}, 5, {}},
        CoverCase{"SmallestItemsBoundOne", {2, 3, 4}, 4, {{0, 1}}}),
    [](const ::testing::TestParamInfo<CoverCase> &info) { return info.param.name; });

// Weight 7 exceeds 5, so x2 = 0. The other two weigh exactly 2 + 3 = 5 and fit together, which is
// why no cover joins the fixing.
TEST_F(KnapsackTest, ItemHeavierThanTheCapacityIsFixed) {
  const auto rows = run(oneRow(3, {2, 3, 7}, -1e20, 5));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cols, (std::vector<int32_t>{2}));
  EXPECT_EQ(rows[0].vals, (std::vector<double>{1.0}));
  EXPECT_EQ(rows[0].lo, 0.0);
  EXPECT_EQ(rows[0].up, 0.0);
}

// The capacity is 7 - 5 = 2, which both unit items fill exactly, so the fixing is again the only
// row.
TEST_F(KnapsackTest, ComplementedHeavyItemIsFixedAtOne) {
  // x1 + x2 - 7 x3 <= -5: x3 is complemented with weight 7 against capacity 2, so x3 = 1.
  const auto rows = run(oneRow(3, {1, 1, -7}, -1e20, -5));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cols, (std::vector<int32_t>{2}));
  EXPECT_EQ(rows[0].lo, 1.0);
  EXPECT_EQ(rows[0].up, 1.0);
}

// The length test comes first: although 7 > 5 would force the variable to 0, no fixing is stored.
TEST_F(KnapsackTest, SingleItemRowIsOnlyReportedTooShort) {
  TestProblem p = oneRow(1, {7}, -1e20, 5);
  const auto rows = run(p, 1);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(debugText(),
            "CUTSaddKnapsack is considering 1 candidate constraints.\n"
            "  -- Candidate ignored, too short.\n");
}

// The only cover of x0 + x1 = 1 is x0 + x1 <= 1, which the row states already.
TEST_F(KnapsackTest, EqualityOverBinariesHasNoUsefulCut) {
  const auto rows = run(oneRow(2, {1, 1}, 1, 1), 1);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(debugText(),
            "CUTSaddKnapsack is considering 1 candidate constraints.\n"
            "  -- No useful knapsack cuts exist.\n");
}

// This is the row of the case LastFourDependent; 5 and 4 are the member counts of its two covers.
TEST_F(KnapsackTest, DebugTraceCountsTheCovers) {
  run(oneRow(5, {1, 3, 3, 3, 3}, -1e20, 7), 1);
  EXPECT_EQ(debugText(),
            "CUTSaddKnapsack is considering 1 candidate constraints.\n"
            "  -- Added an extended dependent set cover inequality. NumNnz = 5\n"
            "  -- Added another 1 dependent set covers. NumNnz = 4\n");
}

TEST_F(KnapsackTest, NoTraceWithoutTheDebugFlag) {
  loadTestProblem(ctx, oneRow(2, {1, 1}, 1, 1));
  store = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
  // The file is open while the flag is 0, so the test shows that the flag alone decides. The steps
  // are written out because run opens no file without the flag.
  debugFile = tmpfile();
  CUTSaddKnapsack(ctx, ctx->app_jac, 0, debugFile, store, &candidates, &added);
  EXPECT_EQ(debugText(), "");
}

// The continuous term is at least 0.5, so the binaries can use at most 2 - 0.5 = 1.5. Taking the
// upper bound 3 instead would give -1 and cut off valid points. Two unit items exceed 1.5, hence
// the bound 1.
TEST_F(KnapsackTest, BoundedContinuousVariableIsReplacedByItsRelaxingBound) {
  TestProblem p = binaries(2);
  p.varTypes.push_back(0);
  p.xLo.push_back(0.5);
  p.xUp.push_back(3.0);
  p.rows.push_back({{0, 1, 2}, {1, 1, 1}, -1e20, 2});  // x1 + x2 <= 1.5
  const auto rows = run(p);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cols, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(rows[0].up, 1.0);
}

// With no finite bound to put in place of the continuous term, the binaries alone have no
// capacity, and the row is not even counted.
TEST_F(KnapsackTest, RowWithAFreeContinuousVariableIsNoCandidate) {
  TestProblem p = binaries(2);
  p.varTypes.push_back(0);
  p.xLo.push_back(-1e20);
  p.xUp.push_back(1e20);
  p.rows.push_back({{0, 1, 2}, {2, 3, 1}, -1e20, 4});
  EXPECT_TRUE(run(p).empty());
  EXPECT_EQ(candidates, 0);
}

TEST_F(KnapsackTest, ConstantIsTakenOutOfTheBounds) {
  // 2 x1 + 3 x2 + 4 x3 + 1 >= 6 is the covering row of the first test.
  TestProblem p = oneRow(3, {2, 3, 4}, 6, 1e20);
  p.rows[0].constant = 1.0;
  const auto rows = run(p);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].up, -2.0);
}

// Two binaries reach at most 2, so complementing leaves the capacity 2 - 3 = -1, which no choice
// of items can meet. The second row is the covering row of the first test, so an empty store shows
// that the scan ended before it.
TEST_F(KnapsackTest, UnsatisfiableRowWarnsAndStopsTheScan) {
  TestProblem p = binaries(3);
  p.rows.push_back({{0, 1}, {1, 1}, 3, 1e20});             // x1 + x2 >= 3
  p.rows.push_back({{0, 1, 2}, {2, 3, 4}, 5, 1e20});       // would give a cover
  const auto rows = run(p);
  EXPECT_TRUE(rows.empty());
  // Both rows are counted, including the one the scan never got to.
  EXPECT_EQ(candidates, 2);
  EXPECT_EQ(out.text,
            "WARNING -- constraint 0 may be unsatisfiable, continuing.\n"
            "  Knapsack cut analysis detected infeasibility.\n");
}

TEST_F(KnapsackTest, OnlyTheFirstTenThousandCandidatesAreExamined) {
  TestProblem p = binaries(2);
  // One row more than the cap is loaded, so the counter would end one higher if the cap were not
  // applied.
  for (int32_t i = 0; i < kKnapsackMaxCandidates + 1; i++)
    p.rows.push_back({{0, 1}, {1, 1}, -1e20, 1});
  run(p);
  EXPECT_EQ(candidates, kKnapsackMaxCandidates);
}

// The same row gives a cover in the first test, so the empty result here comes from the limit
// alone.
TEST_F(KnapsackTest, TimeLimitEndsTheScanSilently) {
  ctx->mip_maxtime_cpu = 0.0;
  EXPECT_TRUE(run(oneRow(3, {2, 3, 4}, 5, 1e20)).empty());
  EXPECT_EQ(out.text, "");
}

// Every work array of the derivation may fail to allocate: the error exit returns -503 and
// nothing is left allocated (the sanitizer build checks for leaks).
TEST_F(KnapsackTest, AllocationFailuresLeaveThroughTheErrorExit) {
  ctx->outlev = 0;
  loadTestProblem(ctx, oneRow(5, {1, 3, 3, 3, 3}, -1e20, 7));
  // Each turn makes a later allocation fail, until failAt lies beyond the last one and the
  // derivation completes.
  for (long failAt = 0;; failAt++) {
    // The store is created before the failure object exists and freed after it is gone, so only
    // allocations of the derivation are counted and made to fail.
    MINLPlinCons *fresh = MINLPlinConsCreate(ctx->app_n, ctx->app_m, ctx);
    int rc;
    {
      AllocationFailure failure(failAt);
      rc = guardedCall(ctx, [&] {
        CUTSaddKnapsack(ctx, ctx->app_jac, 0, nullptr, fresh, &candidates, &added);
        return 0;
      });
    }
    MINLPlinConsFree(fresh, ctx);
    if (rc == 0) {
      // Completing at a failAt above 10 means that at least eleven different allocations were made
      // to fail before.
      EXPECT_GT(failAt, 10);
      break;
    }
    EXPECT_EQ(rc, -503);
  }
}

// Zeros rather than -1 show that the counters are written even when there is no row to scan.
TEST_F(KnapsackTest, ProblemWithoutConstraintsDoesNothing) {
  EXPECT_TRUE(run(binaries(2)).empty());
  EXPECT_EQ(candidates, 0);
  EXPECT_EQ(added, 0);
}

}  // namespace
