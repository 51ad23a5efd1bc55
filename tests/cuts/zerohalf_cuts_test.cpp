// Zero-half cuts at the root (divisibility rule) and the row steps of a node round.
#include <gtest/gtest.h>

#include <string.h>

#include <cmath>

#include "core/memory.h"
#include "core/timers.h"
#include "cuts/zerohalf.h"
#include "cuts/zerohalf_cuts.h"
#include "support/context_fixture.h"

namespace {

// Tests three layers of zero-half cut code: the divisor helpers, the root derivation that halves
// single constraints, and the node steps that turn rows into an integer system and cuts back into
// rows. The tables run the numeric helpers on literal data. The two fixtures write variable types,
// bounds and, for the root, constraints into ctx, which the tested calls then read, so define() or
// SetUp() has to run before them. The last test joins the node steps in working order: mark, fit,
// convert, separate, convert back.
struct GcdCase {
  const char *name;
  std::vector<double> values;  // two values for CUTSgcd, else the array
  bool pair;
  double expected;
};

class ZeroHalfGcdTest : public ::testing::TestWithParam<GcdCase> {};

// The two entry points treat signs differently: CUTSgcd takes 4 and -2 to 4, since a negative
// counts as zero, while CUTSgcdArray works on magnitudes and takes -4 alone to 4. With no nonzero
// value the expected divisor is 1, so dividing by it stays possible. A case with pair set has to
// supply two values, as both are read by index.
TEST_P(ZeroHalfGcdTest, Divisor) {
  const GcdCase &c = GetParam();
  const double g = c.pair ? CUTSgcd(c.values[0], c.values[1])
                          : CUTSgcdArray(c.values.data(), static_cast<int32_t>(c.values.size()));
  EXPECT_DOUBLE_EQ(g, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZeroHalfGcdTest,
    ::testing::Values(GcdCase{"PairBothZero", {0.0, 0.0}, true, 1.0},
                      GcdCase{"PairFirstZero", {0.0, 6.0}, true, 6.0},
                      GcdCase{"PairNegativeCountsAsZero", {4.0, -2.0}, true, 4.0},
                      GcdCase{"PairEuclid", {12.0, 18.0}, true, 6.0},
                      GcdCase{"PairFractions", {1.5, 0.5}, true, 0.5},
                      GcdCase{"ArrayEmpty", {}, false, 1.0},
                      GcdCase{"ArraySingle", {-4.0}, false, 4.0},
                      GcdCase{"ArraySingleZero", {0.0}, false, 1.0},
                      GcdCase{"ArrayMagnitudes", {-6.0, 0.0, 9.0, 12.0}, false, 3.0},
                      GcdCase{"ArrayLeadingZero", {0.0, 4.0, 6.0}, false, 2.0},
                      GcdCase{"ArrayAllZero", {0.0, 0.0}, false, 1.0}),
    [](const ::testing::TestParamInfo<GcdCase> &info) { return info.param.name; });

struct RootRowCase {
  const char *name;
  std::vector<double> coefs;
  double K;
  int result;
  std::vector<double> halves;
  double rhs;
};

class ZeroHalfRootRowTest : public ::testing::TestWithParam<RootRowCase> {};

// The call halves coefs in place, so it gets a copy of the constant parameter. Its output is
// compared on result 1 alone; rejected cases carry an empty halves and a zero rhs as fillers. The
// start value -99 makes an unwritten rhs show up.
TEST_P(ZeroHalfRootRowTest, Derives) {
  const RootRowCase &c = GetParam();
  std::vector<double> coefs = c.coefs;
  double rhs = -99.0;
  ASSERT_EQ(CUTSzeroHalfRootRow(static_cast<int32_t>(coefs.size()), coefs.data(), c.K, &rhs),
            c.result);
  if (c.result) {
    EXPECT_EQ(coefs, c.halves);
    EXPECT_DOUBLE_EQ(rhs, c.rhs);
  }
}

// {6, 6} with K = 9 is divided by 3 to {2, 2} and 3, then halved to {1, 1}, with 1.5 rounded down
// to 1. {2, 4} with K = 6 shows why the division comes first: by 2 it gives {1, 2} and 3, and the
// odd coefficient 1 then rules out a cut.
INSTANTIATE_TEST_SUITE_P(
    Table, ZeroHalfRootRowTest,
    ::testing::Values(RootRowCase{"EvenCoefsOddRhs", {2, 4}, 5, 1, {1, 2}, 2},
                      RootRowCase{"CommonDivisorThree", {6, 6}, 9, 1, {1, 1}, 1},
                      RootRowCase{"OddCoefficient", {2, 3}, 5, 0, {}, 0},
                      RootRowCase{"EvenRhs", {2, 4}, 6, 0, {}, 0},
                      // 4x + 4y >= 2 as -4x - 4y <= -2: the divisor ignores K, -x - y stays odd.
                      RootRowCase{"NegativeRhs", {-4, -4}, -2, 0, {}, 0},
                      // A negative K never gives a cut: the divisor ignores it.
                      RootRowCase{"NegativeOddRhs", {-2, -2}, -3, 0, {}, 0},
                      RootRowCase{"AllZero", {0, 0}, 3, 0, {}, 0}),
    [](const ::testing::TestParamInfo<RootRowCase> &info) { return info.param.name; });

// A master context with linear rows over the given variable types, built directly in the
// context's arrays (released by OBX_free).
class ZeroHalfRootTest : public ContextTest {
 protected:
  // One constraint lo <= vals·vars <= up, with vars and vals parallel. A side of magnitude 1e20
  // stands for no bound. The default type 1 is linear; type 2 marks a constraint the derivation
  // has to skip.
  struct Con {
    std::vector<int32_t> vars;
    std::vector<double> vals;
    double lo, up;
    int32_t type = 1;
  };
  // Coefficient values, entry for entry in the order of app_jacIndexCons and app_jacIndexVars. The
  // derivation takes them as an argument and not through ctx, so they must come from the same
  // define() call as the index arrays.
  std::vector<double> jac;

  void define(const std::vector<int32_t> &types, const std::vector<Con> &cons) {
    const int32_t n = static_cast<int32_t>(types.size()), m = static_cast<int32_t>(cons.size());
    ctx->app_n = n;
    ctx->app_m = m;
    allocIntArray(ctx, &ctx->app_varType, n);
    memcpy(ctx->app_varType, types.data(), sizeof(int32_t) * n);
    allocDoubleArray(ctx, &ctx->app_xLoBnds, n);
    allocDoubleArray(ctx, &ctx->app_xUpBnds, n);
    allocIntArray(ctx, &ctx->app_cType, m);
    allocDoubleArray(ctx, &ctx->app_cLoBnds, m);
    allocDoubleArray(ctx, &ctx->app_cUpBnds, m);
    int64_t nnz = 0;
    for (const Con &c : cons) nnz += static_cast<int64_t>(c.vars.size());
    ctx->app_nnzJ = nnz;
    allocIntArray(ctx, &ctx->app_jacIndexCons, nnz);
    allocIntArray(ctx, &ctx->app_jacIndexVars, nnz);
    jac.clear();
    // Entries interleaved across constraints, as a pattern need not be grouped by row.
    size_t longest = 0;
    for (const Con &c : cons) longest = std::max(longest, c.vars.size());
    int64_t e = 0;
    // Two constraints over {0, 1} are stored as (0, x0), (1, x0), (0, x1), (1, x1). Shorter
    // constraints drop out of the later passes. The two index arrays and jac advance together, so
    // entry e means the same coefficient in all three.
    for (size_t k = 0; k < longest; k++)
      for (int32_t j = 0; j < m; j++)
        if (k < cons[j].vars.size()) {
          ctx->app_jacIndexCons[e] = j;
          ctx->app_jacIndexVars[e++] = cons[j].vars[k];
          jac.push_back(cons[j].vals[k]);
        }
    for (int32_t j = 0; j < m; j++) {
      ctx->app_cType[j] = cons[j].type;
      ctx->app_cLoBnds[j] = cons[j].lo;
      ctx->app_cUpBnds[j] = cons[j].up;
    }
    // The derivation can stop on a time limit, so both solve timers are started here as they would
    // be running during a solve.
    cpuTimerStart(ctx->timers, kCpuMipSolve);
    wallTimerStart(ctx->timers, kWallMipSolve);
  }

  struct Cut {
    std::vector<int32_t> cols;
    std::vector<double> vals;
    double rhs;
  };
  // Callback for the derivation; user is the test's std::vector<Cut>. The columns and values are
  // copied into vectors of their own, so a collected cut does not depend on how long the caller's
  // arrays live.
  static void collect(void *user, int32_t nnz, const int32_t *cols, double rhs,
                      const double *values) {
    static_cast<std::vector<Cut> *>(user)->push_back(
        {std::vector<int32_t>(cols, cols + nnz), std::vector<double>(values, values + nnz), rhs});
  }
};

TEST_F(ZeroHalfRootTest, DerivesFromQualifyingConstraints) {
  const double inf = 1e20;
  define({1, 2, 0},
         {{{0, 1}, {2, 4}, -inf, 5},      // x + 2y <= 2
          {{0, 1}, {6, 6}, -inf, 9},      // x + y <= 1
          {{0, 1}, {2, 3}, -inf, 5},      // odd coefficient: nothing
          {{0, 1}, {4, 4}, 2, inf},       // negative right-hand side: nothing
          {{0, 1}, {1.5, 2}, -inf, 5},    // coefficient 1.5: excluded
          {{0, 2}, {2, 2}, -inf, 5},      // continuous variable: excluded
          {{0, 1}, {2, 2}, -inf, 3, 2},   // quadratic constraint: excluded
          {{0, 1}, {2, 2}, -3, 3}});      // both sides: -x - y <= 1 and x + y <= 1
  std::vector<Cut> cuts;
  int32_t examined = -1;
  ASSERT_EQ(CUTSzeroHalfRootDerive(ctx, jac.data(), &examined, collect, &cuts), 0);
  // Rows 0 to 3 and the last one count as examined whether or not they give a cut; the three
  // excluded rows do not count. Rows 0 and 1 give one cut each and the two-sided last row gives
  // two, which makes four, in constraint order.
  EXPECT_EQ(examined, 5);
  ASSERT_EQ(cuts.size(), 4u);
  EXPECT_EQ(cuts[0].vals, (std::vector<double>{1, 2}));
  EXPECT_DOUBLE_EQ(cuts[0].rhs, 2);
  EXPECT_EQ(cuts[0].cols, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(cuts[1].vals, (std::vector<double>{1, 1}));
  EXPECT_DOUBLE_EQ(cuts[1].rhs, 1);
  // The side -3 <= 2x + 2y is read as -2x - 2y <= 3; halving gives 1.5 on the right, rounded down
  // to 1.
  EXPECT_EQ(cuts[2].vals, (std::vector<double>{-1, -1}));  // lower side first
  EXPECT_DOUBLE_EQ(cuts[2].rhs, 1);
  EXPECT_EQ(cuts[3].vals, (std::vector<double>{1, 1}));
  EXPECT_DOUBLE_EQ(cuts[3].rhs, 1);
}

TEST_F(ZeroHalfRootTest, NothingWithoutConstraintsOrQualifyingRows) {
  std::vector<Cut> cuts;
  int32_t examined = -1;
  // Without constraints, examined must still be written, turning -1 into 0, and the call succeeds
  // with 0, unlike the -1 of a run stopped by time.
  define({1}, {});
  EXPECT_EQ(CUTSzeroHalfRootDerive(ctx, jac.data(), &examined, collect, &cuts), 0);
  EXPECT_EQ(examined, 0);
}

TEST_F(ZeroHalfRootTest, AtMostTenThousandConstraints) {
  // One constraint more than the cap. The rows are identical and still give one cut apiece, so the
  // derivation does not merge duplicates. Here 2 and 1 share no divisor, and the halved right-hand
  // side 0.5 is rounded down to 0.
  std::vector<Con> cons(10001, Con{{0}, {2}, -1e20, 1});  // 2 x0 <= 1 gives x0 <= 0
  define({1}, cons);
  std::vector<Cut> cuts;
  int32_t examined = -1;
  ASSERT_EQ(CUTSzeroHalfRootDerive(ctx, jac.data(), &examined, collect, &cuts), 0);
  EXPECT_EQ(examined, 10000);
  ASSERT_EQ(cuts.size(), 10000u);
  EXPECT_DOUBLE_EQ(cuts[0].rhs, 0);
  EXPECT_EQ(cuts[0].vals, std::vector<double>{1});
}

TEST_F(ZeroHalfRootTest, TimeLimitStops) {
  define({1, 1}, {{{0, 1}, {2, 4}, -1e20, 5}});
  // A limit of zero is used up at once. The row would otherwise give x + 2y <= 2, so the empty
  // list shows that the run ended before a cut was passed on.
  ctx->mip_maxtime_real = 0.0;
  std::vector<Cut> cuts;
  int32_t examined = -1;
  EXPECT_EQ(CUTSzeroHalfRootDerive(ctx, jac.data(), &examined, collect, &cuts), -1);
  EXPECT_TRUE(cuts.empty());
}

// Node round steps on a master with x0, x1 integer, x2 continuous.
class ZeroHalfNodeRowTest : public ContextTest {
 protected:
  // The base SetUp runs first because the lines after it write through ctx. The bounds are chosen
  // for later tests: x0 is wide on its upper side alone, x3 on both sides, and x1 and x2 have
  // small bounds that need no clamping.
  void SetUp() override {
    ContextTest::SetUp();
    ctx->app_n = 4;
    allocIntArray(ctx, &ctx->app_varType, 4);
    const int32_t types[4] = {1, 2, 0, 1};
    memcpy(ctx->app_varType, types, sizeof(types));
    allocDoubleArray(ctx, &ctx->app_xLoBnds, 4);
    allocDoubleArray(ctx, &ctx->app_xUpBnds, 4);
    const double lo[4] = {0, 0, 0, -1e10}, up[4] = {1e10, 1, 5, 1e10};
    memcpy(ctx->app_xLoBnds, lo, sizeof(lo));
    memcpy(ctx->app_xUpBnds, up, sizeof(up));
  }
};

struct MarkCase {
  const char *name;
  std::vector<int32_t> cols;
  std::vector<double> vals;
  double lo, up;
  int32_t mark;
  int32_t rhs;
  char sense;
};

class ZeroHalfMarkTest : public ZeroHalfNodeRowTest,
                         public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ZeroHalfMarkTest, MarksAndConverts) {
  const MarkCase &c = GetParam();
  const int32_t len = static_cast<int32_t>(c.cols.size());
  EXPECT_EQ(CUTSzeroHalfRowMark(ctx, len, c.cols.data(), c.vals.data(), c.lo, c.up), c.mark);
  // A row with mark 0 is not converted, so the rhs and sense in its table entry are fillers that
  // nothing compares.
  if (c.mark == 0) return;
  std::vector<int32_t> ints(len);
  int32_t rhs = -99;
  char sense = '?';
  CUTSzeroHalfIntRow(len, c.vals.data(), c.lo, c.up, ints.data(), &rhs, &sense);
  EXPECT_EQ(rhs, c.rhs);
  EXPECT_EQ(sense, c.sense);
  for (int32_t k = 0; k < len; k++) EXPECT_EQ(ints[k], static_cast<int32_t>(std::round(c.vals[k])));
}

// Sides are loosened to integers, so no point of the row is lost: an upper side 3.5 becomes 4 with
// 'L', a lower side 1.5 becomes 1 with 'G'. An equation cannot be loosened this way, which is why
// 1.5 = 1.5 gets mark 0. Sides of ±1e9 already count as missing, and -3e9 is refused because it
// lies below the int32_t range.
INSTANTIATE_TEST_SUITE_P(
    Table, ZeroHalfMarkTest,
    ::testing::Values(
        MarkCase{"HairAboveTwoIsIntegral", {0, 1}, {2.0000000000000004, 1}, -1e20, 3.5, 2, 4, 'L'},
        // A hair below 2 is 2, not its floor 1.
        MarkCase{"HairBelowTwoIsTwo", {0, 1}, {1.9999999999999998, 1}, -1e20, 3, 2, 3, 'L'},
        MarkCase{"NotIntegral", {0, 1}, {2.01, 1}, -1e20, 3, 0, 0, 'L'},
        MarkCase{"ContinuousVariable", {0, 2}, {1, 1}, -1e20, 3, 0, 0, 'L'},
        MarkCase{"NoSide", {0, 1}, {1, 1}, -1e9, 1e9, 0, 0, 'L'},
        MarkCase{"LowerSide", {0, 1}, {1, -1}, 1.5, 1e20, 2, 1, 'G'},
        MarkCase{"FractionalEquation", {0, 1}, {1, 1}, 1.5, 1.5, 0, 0, 'E'},
        MarkCase{"IntegralEquation", {0, 1}, {1, 1}, 1, 1, 2, 1, 'E'},
        MarkCase{"RangeIsNotAnEquation", {0, 1}, {1, 1}, 1, 3, 0, 0, 'E'},
        MarkCase{"NoCoefficient", {}, {}, -1e20, 3, 0, 0, 'L'},
        MarkCase{"RhsBeyondInt", {0, 1}, {1, 1}, -1e20, -3e9, 0, 0, 'L'}),
    [](const ::testing::TestParamInfo<MarkCase> &info) { return info.param.name; });

TEST_F(ZeroHalfNodeRowTest, RowFitsTheBoundsAndThePoint) {
  const int32_t cols[2] = {0, 1}, wide[2] = {0, 3};
  const double vals[2] = {1, 1}, x[4] = {0.5, 0.5, 0.0, 0.5};
  // The activity at x is exactly 0.5 + 0.5 = 1. It fits a side of 1 but not 1 - 1e-12, so the
  // comparison has no tolerance. The wide upper bound of x0 does not remove the row, since its
  // lower bound is 0.
  EXPECT_EQ(CUTSzeroHalfRowFits(ctx, 2, cols, vals, -1e20, 1, x), 1);
  EXPECT_EQ(CUTSzeroHalfRowFits(ctx, 2, cols, vals, -1e20, 1 - 1e-12, x), 0);
  EXPECT_EQ(CUTSzeroHalfRowFits(ctx, 2, cols, vals, 1.5, 1e20, x), 0);
  // x3 has bounds [-1e10, 1e10]: the row is removed.
  EXPECT_EQ(CUTSzeroHalfRowFits(ctx, 2, wide, vals, -1e20, 1, x), 0);
}

TEST_F(ZeroHalfNodeRowTest, ColumnBoundsAndCutRows) {
  int32_t lo[4], up[4];
  // Bounds are clamped to ±1e9 so that they fit an int32_t, which 1e10 would not.
  CUTSzeroHalfColBounds(ctx, lo, up);
  EXPECT_EQ(lo[0], 0);
  EXPECT_EQ(up[0], 1000000000);  // [0, 1e10]
  EXPECT_EQ(up[2], 5);
  EXPECT_EQ(lo[3], -1000000000);

  const int32_t ints[2] = {1, -2};
  double vals[2], rhs;
  // A row comes back in <= form, so the 'G' cut x0 - 2 x1 >= 3 is negated to -x0 + 2 x1 <= -3,
  // right-hand side included; an 'L' cut is copied as it stands.
  CUTSzeroHalfCutToRow(2, ints, 3, 'G', vals, &rhs);
  EXPECT_EQ(vals[0], -1.0);
  EXPECT_EQ(vals[1], 2.0);
  EXPECT_EQ(rhs, -3.0);
  CUTSzeroHalfCutToRow(2, ints, 3, 'L', vals, &rhs);
  EXPECT_EQ(vals[1], -2.0);
  EXPECT_EQ(rhs, 3.0);
}

// The node steps chained on the triangle over x0, x1, x3 at 0.5: marked rows become an integer
// system, the engine finds x0 + x1 + x3 <= 1, and it comes back as a row.
TEST_F(ZeroHalfNodeRowTest, ChainFromRowsToCutRows) {
  // x3 has to become binary first: with the fixture's wide bounds, CUTSzeroHalfRowFits would
  // remove both rows that contain it and the triangle would be broken.
  ctx->app_xLoBnds[3] = 0;
  ctx->app_xUpBnds[3] = 1;
  struct Row {
    std::vector<int32_t> cols;
    std::vector<double> vals;
    double lo, up;
  };
  const std::vector<Row> rows = {{{0, 1}, {1, 1}, -1e20, 1},
                                 {{1, 3}, {-1, -1}, -1, 1e20},  // -x1 - x3 >= -1
                                 {{0, 3}, {1, 1}, -1e20, 1},
                                 {{0, 2}, {1, 1}, -1e20, 1}};  // continuous x2: not marked
  const double x[4] = {0.5, 0.5, 0.0, 0.5};
  std::vector<int32_t> starts, lengths, cols, vals, rhs;
  std::string sense;
  for (const Row &r : rows) {
    const int32_t len = static_cast<int32_t>(r.cols.size());
    if (!CUTSzeroHalfRowMark(ctx, len, r.cols.data(), r.vals.data(), r.lo, r.up)) continue;
    if (!CUTSzeroHalfRowFits(ctx, len, r.cols.data(), r.vals.data(), r.lo, r.up, x)) continue;
    // The start is the number of entries stored so far, so it has to be taken before this row's
    // columns are appended.
    starts.push_back(static_cast<int32_t>(cols.size()));
    lengths.push_back(len);
    std::vector<int32_t> ints(len);
    int32_t b;
    char s;
    CUTSzeroHalfIntRow(len, r.vals.data(), r.lo, r.up, ints.data(), &b, &s);
    cols.insert(cols.end(), r.cols.begin(), r.cols.end());
    vals.insert(vals.end(), ints.begin(), ints.end());
    rhs.push_back(b);
    sense.push_back(s);
  }
  ASSERT_EQ(starts.size(), 3u);
  int32_t lo[4], up[4];
  CUTSzeroHalfColBounds(ctx, lo, up);
  int count = 0, total = 0;
  int *begin = nullptr, *length = nullptr, *index = nullptr, *value = nullptr, *cutRhs = nullptr;
  char *cutSense = nullptr;
  // With the 'G' row negated, the three rows add up to 2 x0 + 2 x1 + 2 x3 <= 3. Halving and
  // rounding 1.5 down gives x0 + x1 + x3 <= 1, which the point exceeds by 0.5.
  ASSERT_EQ(separateZeroHalfCuts(ctx, 3, 4, static_cast<int>(cols.size()), starts.data(),
                                 lengths.data(), cols.data(), vals.data(), lo, up, rhs.data(),
                                 sense.data(), x, 0, &count, &total, &begin, &length, &index,
                                 &value, &cutRhs, &cutSense),
            1);
  ASSERT_EQ(count, 1);
  std::vector<double> row(length[0]);
  double rowRhs;
  CUTSzeroHalfCutToRow(length[0], value + begin[0], cutRhs[0], cutSense[0], row.data(), &rowRhs);
  EXPECT_EQ(std::vector<int32_t>(index, index + length[0]), (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(row, (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(rowRhs, 1.0);
  // The separator allocates its six output arrays and hands them over, so the caller releases
  // them.
  freeIntArray(&begin);
  freeIntArray(&length);
  freeIntArray(&index);
  freeIntArray(&value);
  freeIntArray(&cutRhs);
  freeCharArray(&cutSense);
}

}  // namespace
