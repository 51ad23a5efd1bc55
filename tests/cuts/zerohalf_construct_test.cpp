// Cut construction of the zero-half separator: combining rows, the weakening programme,
// weakening and halving, and the cut list.
#include <gtest/gtest.h>

#include "cuts/zerohalf.h"
#include "cuts/zerohalf_systems.h"
#include "support/context_fixture.h"

namespace {

using ZeroHalfConstructTest = ContextTest;

// A parity image over columns with the given bounds at x, without rows.
struct Image {
  IntSystem sys;
  std::vector<double> x;
  ZHinput in{};
  ZHparity p{};
  Image(OBX_context *ctx, std::vector<int32_t> lo, std::vector<int32_t> up,
        std::vector<double> point)
      : x(std::move(point)) {
    sys.numCols = static_cast<int32_t>(lo.size());
    sys.lower = std::move(lo);
    sys.upper = std::move(up);
    in = sys.input(x);
    EXPECT_EQ(ZHbuildParity(ctx, &in, &p), 0);
  }
  ~Image() { ZHfreeParity(&p); }
};

TEST_F(ZeroHalfConstructTest, WeakenAndHalveFormsTheCut) {
  Image im(ctx, {0, 0}, {1, 1}, {0.75, 0.75});
  int64_t coef[2] = {2, 2}, rhs = 3;
  double violation = 0.0;
  int error = 0;
  ASSERT_EQ(ZHweakenAndHalve(ctx, coef, &rhs, &violation, 1, &error, &im.p, &im.in), 1);
  EXPECT_EQ(coef[0], 1);
  EXPECT_EQ(coef[1], 1);
  EXPECT_EQ(rhs, 1);
  EXPECT_DOUBLE_EQ(violation, 0.5);
  EXPECT_EQ(error, 0);

  // With the error flag set on entry a formed cut still reports -1.
  int64_t again[2] = {2, 2}, rhs2 = 3;
  error = 1;
  EXPECT_EQ(ZHweakenAndHalve(ctx, again, &rhs2, &violation, 1, &error, &im.p, &im.in), -1);
}

TEST_F(ZeroHalfConstructTest, WeakenAndHalveTiesTakeTheEvenWeakening) {
  // x0 + x1 <= 1 over binaries at (0.5, 0.5): every candidate total ties at each column, so
  // both columns keep the even weakening (their lower bounds); the total is 1 and the cut
  // 0 <= 0 is formed with violation 0.
  Image im(ctx, {0, 0}, {1, 1}, {0.5, 0.5});
  int64_t coef[2] = {1, 1}, rhs = 1;
  double violation = -1.0;
  int error = 0;
  ASSERT_EQ(ZHweakenAndHalve(ctx, coef, &rhs, &violation, 0, &error, &im.p, &im.in), 1);
  EXPECT_EQ(coef[0], 0);
  EXPECT_EQ(coef[1], 0);
  EXPECT_EQ(rhs, 0);
  EXPECT_DOUBLE_EQ(violation, 0.0);
  // Limited, the programme stops once both totals pass 0.9999: no cut.
  int64_t limited[2] = {1, 1}, rhs2 = 1;
  EXPECT_EQ(ZHweakenAndHalve(ctx, limited, &rhs2, &violation, 1, &error, &im.p, &im.in), 0);
}

TEST_F(ZeroHalfConstructTest, WeakenAndHalveRejectsLargeSlack) {
  Image im(ctx, {0, 0}, {3, 3}, {0.5, 0.5});
  int64_t coef[2] = {2, 2}, rhs = 5;  // slack 3
  double violation = -9.0;
  int error = 0;
  EXPECT_EQ(ZHweakenAndHalve(ctx, coef, &rhs, &violation, 1, &error, &im.p, &im.in), 0);
  EXPECT_EQ(coef[0], 2);
  EXPECT_EQ(rhs, 5);
  EXPECT_EQ(violation, -9.0);
  error = 1;
  EXPECT_EQ(ZHweakenAndHalve(ctx, coef, &rhs, &violation, 1, &error, &im.p, &im.in), -1);
}

struct WeakeningCase {
  const char *name;
  std::vector<int32_t> lo, up;
  std::vector<double> x;
  int rhsOdd;
  double slack;
  int oddOnly, limited;
  int result;
  double evenTotal, oddTotal;
  std::vector<int16_t> oddBounds;  // of the odd choice, built when the result is 1 or 2
};

class ZeroHalfWeakeningTest : public ContextParamTest<WeakeningCase> {};

TEST_P(ZeroHalfWeakeningTest, ChoosesTheCheapestWeakening) {
  const WeakeningCase &c = GetParam();
  Image im(ctx, c.lo, c.up, c.x);
  std::vector<int32_t> cols;
  for (int32_t j = 0; j < static_cast<int32_t>(c.lo.size()); j++) cols.push_back(j);
  double evenTotal = -1.0, oddTotal = -1.0;
  ZHweakening *even = nullptr, *odd = nullptr;
  const int res = ZHbestWeakening(ctx, static_cast<int32_t>(cols.size()), cols.data(), c.rhsOdd,
                                  &evenTotal, &oddTotal, c.slack, &even, &odd, c.oddOnly,
                                  c.limited, &im.p);
  EXPECT_EQ(res, c.result);
  if (res >= 0) {
    EXPECT_NEAR(evenTotal, c.evenTotal, 1e-12);
    EXPECT_NEAR(oddTotal, c.oddTotal, 1e-12);
  }
  EXPECT_EQ(odd != nullptr, res == 1 || res == 2);
  if (odd) {
    ASSERT_EQ(odd->count, static_cast<int32_t>(c.oddBounds.size()));
    for (int32_t k = 0; k < odd->count; k++) {
      EXPECT_EQ(odd->cols[k], k);
      EXPECT_EQ(odd->bounds[k], c.oddBounds[k]);
    }
  }
  EXPECT_EQ(even != nullptr, res == 0 || res == 2);
  ZHfreeWeakening(&even);
  ZHfreeWeakening(&odd);
}

INSTANTIATE_TEST_SUITE_P(
    Programmes, ZeroHalfWeakeningTest,
    ::testing::Values(
        // No odd column, odd right-hand side: the odd total is the slack, nothing to weaken.
        WeakeningCase{"NoColumnOddRhs", {}, {}, {}, 1, 0.25, 1, 1, 1, 1e9, 0.25, {}},
        // No odd column, even right-hand side: the odd state is never reached.
        WeakeningCase{"NoColumnEvenRhs", {}, {}, {}, 0, 0.25, 1, 1, -1, 0.25, 1e9, {}},
        WeakeningCase{"ColumnWithoutBound", {-3}, {3}, {0.5}, 1, 0.0, 0, 0, -1, 0, 0, {}},
        // Binary at 0.3: even by the lower bound (0.3), odd by the upper bound (0.7).
        WeakeningCase{"BinaryFlipsParity", {0}, {1}, {0.3}, 0, 0.1, 0, 1, 2, 0.4, 0.8, {1}},
        // Equal candidate totals keep the state and take the even weakening (lower bounds).
        WeakeningCase{"TieKeepsState", {0, 0}, {1, 1}, {0.5, 0.5}, 1, 0.0, 1, 0, 1, 1.0, 1.0,
                      {0, 0}},
        // Limited: both totals above 0.9999 after the second column stop the programme.
        WeakeningCase{"LimitedStops", {0, 0}, {1, 1}, {0.6, 0.6}, 1, 0.5, 1, 1, -1, 0, 0, {}},
        // Unlimited: the same combination still builds its odd choice, total 1.3.
        WeakeningCase{"UnlimitedBuildsLargeTotal", {0, 0}, {1, 1}, {0.6, 0.6}, 1, 0.5, 1, 0, 1,
                      1.5, 1.3, {1, 1}}),
    [](const ::testing::TestParamInfo<WeakeningCase> &info) { return info.param.name; });

TEST_F(ZeroHalfConstructTest, CombineRowsDividesNegatesAndChecksSlack) {
  IntSystem sys;
  sys.numCols = 3;
  sys.lower = {0, 0, 0};
  sys.upper = {4, 4, 4};
  sys.rows = {{{0, 1}, {2, 4}, 'L', 4}, {{1, 2}, {1, 3}, 'G', 2}, {{0, 2}, {1, 1}, 'L', 8}};
  const std::vector<double> x = {1.0, 0.5, 0.5};
  ZHinput in = sys.input(x);
  ZHparity p{};
  ASSERT_EQ(ZHbuildParity(ctx, &in, &p), 0);
  int64_t coef[3], rhs;
  const int32_t rows[2] = {0, 1};
  ASSERT_EQ(ZHcombineRows(2, rows, coef, &rhs, 1, &p, &in), 1);
  EXPECT_EQ(coef[0], 1);  // 2/2
  EXPECT_EQ(coef[1], 1);  // 4/2 - 1
  EXPECT_EQ(coef[2], -3);
  EXPECT_EQ(rhs, 0);      // 4/2 - 2

  // Row 2 has slack 6.5: the combination is rejected before anything is written.
  const int32_t withSlack[2] = {0, 2};
  int64_t untouched[3] = {7, 7, 7}, rhs2 = 7;
  EXPECT_EQ(ZHcombineRows(2, withSlack, untouched, &rhs2, 1, &p, &in), 0);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(rhs2, 7);
  EXPECT_EQ(ZHcombineRows(2, withSlack, untouched, &rhs2, 0, &p, &in), 1);
  EXPECT_EQ(untouched[0], 2);
  EXPECT_EQ(rhs2, 10);
  ZHfreeParity(&p);
}

ZHcut *makeCut(OBX_context *ctx, std::vector<int64_t> coef, int64_t rhs) {
  return ZHmakeCut(ctx, static_cast<int32_t>(coef.size()), coef.data(), rhs, 0.25);
}

TEST_F(ZeroHalfConstructTest, CutListKeepsDistinctCuts) {
  ZHcutListOwner list(ZHnewCutList(ctx));
  ZHcut *a = makeCut(ctx, {0, 1, 0, -2}, 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->length, 2);
  EXPECT_EQ(a->cols[0], 1);
  EXPECT_EQ(a->cols[1], 3);
  EXPECT_EQ(a->coefs[1], -2);
  EXPECT_EQ(a->sense, 'L');
  ZHaddCut(list.get(), a);
  ZHaddCut(list.get(), makeCut(ctx, {0, 1, 0, -2}, 4));  // another right-hand side: kept
  ZHaddCut(list.get(), makeCut(ctx, {0, 1, 0, -2}, 3));  // equal: released
  EXPECT_EQ(list.get()->count, 2);
  for (int k = 2; k < 105; k++) ZHaddCut(list.get(), makeCut(ctx, {1, 0, 0, 0}, k));
  EXPECT_EQ(list.get()->count, kZHmaxCuts);
}

TEST_F(ZeroHalfConstructTest, CutsBeyondIntRangeAreNotMade) {
  EXPECT_EQ(makeCut(ctx, {int64_t{1} << 31, 1}, 1), nullptr);
  EXPECT_EQ(makeCut(ctx, {1, 1}, -(int64_t{1} << 32)), nullptr);
  ZHcut *fits = makeCut(ctx, {INT32_MIN, INT32_MAX}, INT32_MIN);
  ASSERT_NE(fits, nullptr);
  ZHfreeCut(&fits);
}

}  // namespace
