// Redundant linear rows: the removals of a whole presolve at each redundancy level, the tests
// of one group (parallel rows, dominance, the two-row LP) and the MinHash signatures.
#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include <vector>

#include "core/memory.h"
#include "presolve/pass_fixture.h"
#include "presolve/problem_assembly.h"
#include "presolve/redundant_rows.h"

// Checks the removal of linear rows whose sides follow from other rows, first through a whole
// presolve and then test by test. The removal cases run presolveAnalyze at a given level and
// compare marks, remaining bounds and messages. The group cases go through runGroup, which
// prepares the context, calls one test directly on all rows and returns the appended entries for
// comparison with the table. The last tests cover the level settings and the hash signatures
// without a model. The comparison of entries stands outside the unnamed namespace so that
// comparing vectors can find it by argument-dependent lookup.
inline bool operator==(const RedundantRowEntry &a, const RedundantRowEntry &b) {
  return a.row == b.row && a.sideFlag == b.sideFlag;
}

namespace {

constexpr int kRedundancyLevel = 4006;
// Number of columns the LP gets in these tests; two rows that span three columns together do not
// fit.
constexpr int32_t kLpWidth = 2;

// Two variables on [lo, up] and the given rows, presolved at a redundancy level.
struct RemovalCase {
  const char *name;
  int level;
  double lo, up;
  std::vector<LinearRow> rows;
  std::vector<int> eliminated;  // conEliminated after presolve
  // Internal bounds of the first row (checked while it stays and is not ranged; NaN: skipped).
  double firstLo, firstUp;
  const char *message;  // expected in the output, "" for none
};

class RedundantRowRemovalTest : public PresolvePassTest,
                                public ::testing::WithParamInterface<RemovalCase> {};

// A side that is implied on a row that stays is opened up to infinity. For example, x + y = 4 next
// to x + y <= 3 loses its upper side and ends with the internal bounds [4, inf].
TEST_P(RedundantRowRemovalTest, RemovesRowsWhoseFiniteSidesAreAllImplied) {
  const RemovalCase &c = GetParam();
  build({{c.lo, c.lo}, {c.up, c.up}, {0, 0}, c.rows});
  ASSERT_EQ(OB_set_int_param(h, kRedundancyLevel, c.level), 0);
  // Drops what was printed so far, so that the search below sees only the output of the solve.
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    const int m = static_cast<int>(c.rows.size());
    EXPECT_EQ(marks(ctx->conEliminated, m), c.eliminated);
    // Kind 9 goes with a removed row, kind 0 with one that stays.
    for (int i = 0; i < m; i++)
      EXPECT_EQ(ctx->conElimKind[i], c.eliminated[i] ? 9 : 0) << "row " << i;
    // Infinite bounds are valid expectations here, so NaN marks the cases without a check. It
    // needs isnan, as NaN is not equal even to itself.
    if (c.eliminated[0] == 0 && !std::isnan(c.firstLo)) {
      const int k = ctx->conMapInternal[0];
      EXPECT_EQ(ctx->cLoBnds[k], c.firstLo);
      EXPECT_EQ(ctx->cUpBnds[k], c.firstUp);
    }
  });
  const std::string out = h.takeOutput();
  // An empty message demands that no removal is reported at all.
  if (*c.message)
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  else
    EXPECT_EQ(out.find("redundant constraint"), std::string::npos) << out;
}

// Parallel rows are compared after scaling: 2x + 2y <= 10 means x + y <= 5, which x + y <= 4
// implies. Of the ranged rows [1, 4] and [2, 10], each implies one side of the other, so neither
// can go. In the LP cases x + y <= 4 and y <= 3 hold x + 2y to at most 7, below 8.5, and the same
// rows are kept at level 1 and reduced at level 2.
INSTANTIATE_TEST_SUITE_P(
    Removals, RedundantRowRemovalTest,
    ::testing::Values(
        RemovalCase{"ParallelUpperSide", 1, 0, 10,
                    {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {2, 2}, -kInf, 10}},
                    {0, 1}, -kInf, 4,
                    "Ombrix presolve detected redundant constraint c[1].\n"},
        RemovalCase{"NothingImpliedWithoutTheLevel", 0, 0, 10,
                    {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {2, 2}, -kInf, 10}},
                    {0, 0}, -kInf, 4, ""},
        // Only the upper side of the ranged row 1 is implied by row 0.
        RemovalCase{"RangedRowWithOneSideImpliedStays", 1, 0, 10,
                    {{{0, 1}, {1, 1}, 1, 4}, {{0, 1}, {1, 1}, 2, 10}},
                    {0, 0}, NAN, NAN, ""},
        RemovalCase{"RangedRowInsideAnotherGoes", 1, 0, 10,
                    {{{0, 1}, {1, 1}, 1, 4}, {{0, 1}, {2, 2}, 0, 10}},
                    {0, 1}, NAN, NAN, "c[1].\n"},
        // x + y = 4 with x + y <= 3: the equality keeps x + y >= 4, so the problem stays
        // infeasible instead of losing the row.
        RemovalCase{"EqualityKeepsItsLowerSide", 1, 0, 10,
                    {{{0, 1}, {1, 1}, 4, 4}, {{0, 1}, {1, 1}, -kInf, 3}},
                    {0, 0}, 4, kInf, ""},
        // An upper bound at bndrange (1e20) is no side: x + y >= 4 must not be lost to it.
        RemovalCase{"BoundAtTheInfinityThresholdIsNoSide", 1, 0, 10,
                    {{{0, 1}, {1, 1}, 4, 1e20}, {{0, 1}, {1, 1}, -kInf, 10}},
                    {0, 0}, 4, kInf, ""},
        RemovalCase{"EqualEqualitiesLeaveOne", 1, 0, 10,
                    {{{0, 1}, {1, 1}, 4, 4}, {{0, 1}, {3, 3}, 12, 12}},
                    {0, 1}, 4, 4, "c[1].\n"},
        // x + 2y <= 10 follows from x + y <= 4 and y <= 3; no parallel row and negative
        // lower bounds leave it to the LP, which runs from level 2.
        RemovalCase{"ImpliedOnlyByTheLpAtLevelOne", 1, -1, 3,
                    {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {1, 2}, -kInf, 8.5}},
                    {0, 0}, -kInf, 4, ""},
        RemovalCase{"ImpliedByTheLpAtLevelTwo", 2, -1, 3,
                    {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {1, 2}, -kInf, 8.5}},
                    {0, 1}, -kInf, 4, "c[1].\n"}),
    caseName<RemovalCase>);

// The message shows the name where an unnamed row would appear as c[1].
TEST_F(PresolvePassTest, RemovedRowIsNamedWhenItHasAName) {
  build({{0, 0}, {10, 10}, {0, 0}, {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {2, 2}, -kInf, 10}}});
  ASSERT_EQ(OB_set_con_name(h, 1, "cap"), 0);
  ASSERT_EQ(OB_set_int_param(h, kRedundancyLevel, 1), 0);
  h.takeOutput();
  solve([&](OBX_context *ctx) { ASSERT_EQ(presolveAnalyze(ctx), 1); });
  EXPECT_NE(h.takeOutput().find("Ombrix presolve detected redundant constraint cap.\n"),
            std::string::npos);
}

// The tests of one group, run on every row of a small model after the presolve set-up.
struct GroupCase {
  const char *name;
  std::vector<double> lo, up;  // variable bounds
  std::vector<LinearRow> rows;
  // An entry is a row and a side flag: 1 for an implied upper side, -1 for a lower side, 0 for
  // both.
  std::vector<RedundantRowEntry> entries;
};

class RedundancyGroupTest : public PresolvePassTest {
 protected:
  // Runs test on the group of all rows and returns the entries it appended.
  template <class Test>
  std::vector<RedundantRowEntry> runGroup(const GroupCase &c, Test &&test) {
    const size_t n = c.lo.size();
    build({c.lo, c.up, std::vector<double>(n, 0.0), c.rows});
    std::vector<RedundantRowEntry> found;
    // EXPECT is used because ASSERT needs a function returning void, and this one returns the
    // entries.
    EXPECT_EQ(OB_set_int_param(h, kRedundancyLevel, 2), 0);
    solve([&](OBX_context *ctx) {
      // Must be set before test runs, since the tests below pass ctx->bigBound on.
      ctx->bigBound = presolveBigBound(ctx);
      presolveSetup(ctx, 0);
      PresolveData *pd = newPresolveData(ctx);
      const RowView view{ctx->jacRowValues, ctx->jacRowCols, ctx->jacRowStart};
      // The flags start at 0, so a flag found set afterwards comes from the test.
      std::vector<int32_t> rows, removed(c.rows.size(), 0);
      for (size_t i = 0; i < c.rows.size(); i++) rows.push_back(static_cast<int32_t>(i));
      const int32_t count = test(ctx, pd, view, rows.data(), static_cast<int32_t>(rows.size()),
                                 removed.data());
      // The records are new, so their total must equal the number the test says it appended.
      EXPECT_EQ(count, pd->numRedundantRows);
      for (int32_t k = 0; k < pd->numRedundantRows; k++) {
        found.push_back(pd->redundantRows[k]);
        EXPECT_EQ(removed[pd->redundantRows[k].row], 1);
      }
    });
    return found;
  }
};

class DominanceTest : public RedundancyGroupTest,
                      public ::testing::WithParamInterface<GroupCase> {};

// For x >= 0 a row is bounded by the largest coefficient ratio times the other row. From x + y <=
// 4 follows x + 2y <= 2 * 4 = 8, which is within 10, while x + 3y is only held to 3 * 4 = 12,
// which is not.
TEST_P(DominanceTest, UpperSideImpliedOnlyForNonnegativeRows) {
  const GroupCase &c = GetParam();
  const auto found = runGroup(c, [](OBX_context *ctx, PresolveData *pd, const RowView &view,
                                    const int32_t *rows, int32_t count, int32_t *removed) {
    // Work space with one ratio per variable. It goes in filled with HUGE_VAL and must come back
    // that way, which the loop after the call checks, so that it can be used again without
    // refilling.
    std::vector<double> ratio(ctx->app_n, HUGE_VAL);
    const int32_t appended =
        redundantDominatedRows(ctx, pd, view, rows, count, removed, ctx->bigBound, ratio.data());
    for (double r : ratio) EXPECT_EQ(r, HUGE_VAL);
    return appended;
  });
  EXPECT_EQ(found, c.entries);
}

// In the last case x may be -1, and then x + 2y is larger than 2(x + y), so the ratio argument
// fails and no entry is expected.
INSTANTIATE_TEST_SUITE_P(
    Dominance, DominanceTest,
    ::testing::Values(
        GroupCase{"ScaledCoefficientsWithinTheRatio", {0, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {1, 2}, -kInf, 10}},
                  {{1, 1}}},
        GroupCase{"RatioExceeded", {0, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {1, 3}, -kInf, 10}},
                  {}},
        // -x1 - x2 <= -1 and -x1 <= -1 over x >= 0: x = (0, 1) meets the first only.
        GroupCase{"CoveringRowsAreNotCompared", {0, 0}, {10, 10},
                  {{{0, 1}, {-1, -1}, -kInf, -1}, {{0}, {-1}, -kInf, -1}},
                  {}},
        // x3 is not in the first row, so nothing bounds it there.
        GroupCase{"ColumnOutsideTheFirstRow", {0, 0, 0}, {10, 10, 10},
                  {{{0, 1}, {1, 1}, -kInf, 1}, {{0, 2}, {1, 1}, -kInf, 1e10}},
                  {}},
        GroupCase{"NegativeLowerBoundLeavesTheTest", {-1, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {1, 2}, -kInf, 10}},
                  {}}),
    caseName<GroupCase>);

class ParallelRowsTest : public RedundancyGroupTest,
                         public ::testing::WithParamInterface<GroupCase> {};

// Rows with proportional coefficients of the same sign differ only in their scaled sides, so the
// looser side is the implied one, whichever row comes first.
TEST_P(ParallelRowsTest, ImpliedSides) {
  const GroupCase &c = GetParam();
  const auto found = runGroup(c, [](OBX_context *ctx, PresolveData *pd, const RowView &view,
                                    const int32_t *rows, int32_t count, int32_t *removed) {
    return redundantParallelRows(ctx, pd, view, rows, count, removed, ctx->bigBound);
  });
  EXPECT_EQ(found, c.entries);
}

// In the first case 2x + 2y >= 4 means x + y >= 2, so the side x + y >= 1 of row 0 is implied and
// the entry is {0, -1}. The equalities with sides 4 and 8 coincide after scaling; both sides of
// row 1 go into one entry with flag 0, and row 0 is kept. With opposite signs, x - y <= 4 and -x +
// y <= 10 bound x - y from different sides, so neither implies the other.
INSTANTIATE_TEST_SUITE_P(
    Parallel, ParallelRowsTest,
    ::testing::Values(
        GroupCase{"LowerAndUpperSidesOfDifferentRows", {0, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, 1, kInf}, {{0, 1}, {2, 2}, 4, kInf}},
                  {{0, -1}}},
        GroupCase{"BothSidesOfOneRowMakeOneEntry", {0, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, 4, 4}, {{0, 1}, {2, 2}, 8, 8}},
                  {{1, 0}}},
        GroupCase{"OppositeSignsAreNotParallel", {0, 0}, {10, 10},
                  {{{0, 1}, {1, -1}, -kInf, 4}, {{0, 1}, {-1, 1}, -kInf, 10}},
                  {}},
        // Scaled by |1 / -1| and |1 / -2|: -x - y <= 4 implies -x - y <= 5.
        GroupCase{"NegativeRowsScaleByTheirLargestValue", {0, 0}, {10, 10},
                  {{{0, 1}, {-1, -1}, -kInf, 4}, {{0, 1}, {-2, -2}, -kInf, 10}},
                  {{1, 1}}}),
    caseName<GroupCase>);

class LpTestTest : public RedundancyGroupTest,
                   public ::testing::WithParamInterface<GroupCase> {};

// Two rows and the variable bounds decide a case. With x + y <= 4 and y <= 3, x + 2y reaches at
// most 7, so pushing it beyond 10 is infeasible and row 0 gets flag 1. These coefficients are not
// parallel.
TEST_P(LpTestTest, SideImpliedWhenPushingBeyondItIsInfeasible) {
  const GroupCase &c = GetParam();
  const auto found = runGroup(c, [](OBX_context *ctx, PresolveData *pd, const RowView &view,
                                    const int32_t *rows, int32_t count, int32_t *removed) {
    RedundancyLp lp(ctx, kLpWidth);
    return redundantRowsByLp(ctx, pd, view, rows, count, removed, ctx->bigBound, &lp, 0x1p-52);
  });
  EXPECT_EQ(found, c.entries);
}

// For the lower side, x + y >= 5 with y >= 0 gives x + 3y >= 5, which covers 4. In NeitherImplied
// the point (4, 0) meets x + y <= 4 but gives x - y = 4, above 1, and (0, 10) meets the second row
// but not the first. The last two cases expect no entry although a side is implied, because ranged
// rows and pairs wider than the LP are skipped.
INSTANTIATE_TEST_SUITE_P(
    Lp, LpTestTest,
    ::testing::Values(
        GroupCase{"UpperSideOfTheSecondRow", {-kInf, -kInf}, {kInf, kInf},
                  {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {1, 1}, -kInf, 10}},
                  {{1, 1}}},
        GroupCase{"UpperSideOfTheFirstRow", {-1, -1}, {3, 3},
                  {{{0, 1}, {1, 2}, -kInf, 10}, {{0, 1}, {1, 1}, -kInf, 4}},
                  {{0, 1}}},
        GroupCase{"LowerSideOfTheSecondRow", {0, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, 5, kInf}, {{0, 1}, {1, 3}, 4, kInf}},
                  {{1, -1}}},
        GroupCase{"NeitherImplied", {0, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 1}, {1, -1}, -kInf, 1}},
                  {}},
        GroupCase{"RangedRowsAreLeftOut", {0, 0}, {10, 10},
                  {{{0, 1}, {1, 1}, 1, 4}, {{0, 1}, {1, 1}, 0, 10}},
                  {}},
        GroupCase{"WiderThanTheLp", {0, 0, 0}, {10, 10, 10},
                  {{{0, 1}, {1, 1}, -kInf, 4}, {{0, 2}, {1, 1}, -kInf, 100}},
                  {}}),
    caseName<GroupCase>);

struct LevelCase {
  const char *name;
  int level;
  int32_t sigLength;
  double similarity;
  bool lpTest;
  // The two sizes probe both ends: at level 1, 10 rows give 20 groups, more than there are rows,
  // while 100000 rows give just 100.
  int32_t groups[2];  // for 10 and 100000 rows
  // With 5 variables the width is the number of variables; with 100000 it is held to 100 or 1000,
  // depending on the level.
  int32_t width[2];   // for 5 and 100000 variables
};

class RedundancyLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RedundancyLevelTest, SettingsOfTheLevel) {
  const LevelCase &c = GetParam();
  const RedundancyParams par = redundancyParams(c.level);
  EXPECT_EQ(par.sigLength, c.sigLength);
  EXPECT_EQ(par.similarity, c.similarity);
  EXPECT_EQ(par.lpTest, c.lpTest);
  EXPECT_EQ(redundancyGroupCount(par, 10), c.groups[0]);
  EXPECT_EQ(redundancyGroupCount(par, 100000), c.groups[1]);
  EXPECT_EQ(redundancyLpWidth(par, 5), c.width[0]);
  EXPECT_EQ(redundancyLpWidth(par, 100000), c.width[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, RedundancyLevelTest,
    ::testing::Values(LevelCase{"Soft", 1, 5, 0.95, false, {20, 100}, {5, 100}},
                      LevelCase{"Medium", 2, 5, 0.95, true, {20, 100}, {5, 100}},
                      LevelCase{"Full", 3, 10, 0.9, true, {40, 1000}, {5, 1000}}),
    caseName<LevelCase>);

// The expected weights are computed from rand here, not written out, because the sequence differs
// between C libraries.
TEST(MinHash, WeightsFollowTheGeneratorSeededWithZero) {
  for (int d : {5, 10}) {
    int64_t weights[10];
    minHashWeights(d, weights);
    // Starts the sequence again; the loop then has to draw one number per weight, in the same
    // order.
    srand(0);
    // The product is formed in 64 bits, since 10 times a large rand value can overflow an int.
    for (int t = 0; t < d; t++) EXPECT_EQ(weights[t], int64_t{d} * rand() + 32) << t;
  }
}

// A signature holds, for each hash, the least value over the columns of a row. The order of the
// columns therefore does not matter, and rows that share many columns tend to agree in many
// places.
TEST(MinHash, SignatureIsTheLeastOverTheColumns) {
  int64_t weights[5];
  minHashWeights(5, weights);
  const int32_t cols[] = {3, 17, 2};
  int32_t whole[5], single[3][5];
  minHashSignature(5, weights, 3, cols, whole);
  // Hashes one column at a time, which gives the values that the minimum is taken over.
  for (int k = 0; k < 3; k++) minHashSignature(5, weights, 1, cols + k, single[k]);
  for (int t = 0; t < 5; t++) {
    EXPECT_EQ(whole[t], std::min({single[0][t], single[1][t], single[2][t]}));
    // Different columns hash apart.
    EXPECT_FALSE(single[0][t] == single[1][t] && single[1][t] == single[2][t]);
  }
  int32_t empty[5];
  // With no columns the minimum keeps its starting value, the largest 32-bit integer, so rows
  // without columns get equal signatures.
  minHashSignature(5, weights, 0, cols, empty);
  for (int t = 0; t < 5; t++) EXPECT_EQ(empty[t], 2147483647);
}

}  // namespace
