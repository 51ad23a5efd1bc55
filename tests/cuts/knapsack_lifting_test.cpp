// Tests of the lifted knapsack-cover separation on rows in knapsack form: the worked example,
// covers and lifting choices (in the knapsack's variables, keeping the more violated of the up-
// and the down-lifted cut), the guards, and validity of every cut on random rows checked against
// all 0-1 points.
#include "cuts/knapsack_lifting.h"

#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/context_fixture.h"

namespace {

// Rhs as the knapsack form hands it over: scaled by 1 + (item count) * 2^-52.
double formRhs(double rhs, int32_t count) { return rhs * (1.0 + count * 0x1p-52); }

struct Cut {
  int32_t rc = 0;
  double rhs = 0.0;
  std::vector<int32_t> vars;
  std::vector<double> coefs;

  double activity(const std::vector<double> &x) const {
    double sum = 0.0;
    for (size_t k = 0; k < vars.size(); k++) sum += coefs[k] * x[vars[k]];
    return sum;
  }
  // Coefficient of variable j, 0 when absent.
  double coef(int32_t j) const {
    for (size_t k = 0; k < vars.size(); k++)
      if (vars[k] == j) return coefs[k];
    return 0.0;
  }
};

Cut separate(OBX_context *ctx, const std::vector<int32_t> &vars, const std::vector<double> &coefs,
             const std::vector<int32_t> &complemented, double rhs, const std::vector<double> &x) {
  const int32_t n = static_cast<int32_t>(vars.size());
  Cut cut;
  cut.vars.resize(n);
  cut.coefs.resize(n);
  int32_t nnz = -1;
  cut.rc = CUTSliftedCoverCut(ctx, n, vars.data(), coefs.data(), complemented.data(), rhs,
                              x.data(), &cut.rhs, &nnz, cut.vars.data(), cut.coefs.data());
  cut.vars.resize(nnz);
  cut.coefs.resize(nnz);
  return cut;
}

using KnapsackLiftingTest = ContextTest;

// Weights 4, 5, 6, bound 9, point 0.5: cover {5, 6}, the item of weight 4 lifts to 0, the item
// of weight 6 is down-lifted back with coefficient 1: y5 + y6 <= 1 with activity 1, which the
// pool would not take.
TEST_F(KnapsackLiftingTest, WorkedExample) {
  const std::vector<double> x = {0.5, 0.5, 0.5};
  const Cut cut = separate(ctx, {0, 1, 2}, {4, 5, 6}, {0, 0, 0}, formRhs(9, 3), x);
  EXPECT_EQ(cut.rc, 0);
  ASSERT_EQ(cut.vars.size(), 2u);
  EXPECT_EQ(cut.coef(1), 1.0);
  EXPECT_EQ(cut.coef(2), 1.0);
  EXPECT_EQ(cut.rhs, 1.0);
  EXPECT_EQ(cut.activity(x), 1.0);
}

TEST_F(KnapsackLiftingTest, CoverWeighsMoreThanCeilingOfRhs) {
  const std::vector<int32_t> vars = {0, 1, 2};
  const std::vector<double> coefs = {4, 5, 6}, xbar = {0.5, 0.5, 0.5};
  std::vector<int32_t> cover(3);
  ASSERT_EQ(CUTSseparateCover(ctx, 3, vars.data(), coefs.data(), xbar.data(), formRhs(9, 3),
                              cover.data()),
            2);
  std::sort(cover.begin(), cover.begin() + 2);
  EXPECT_EQ(cover[0], 1);
  EXPECT_EQ(cover[1], 2);
}

// Every complemented value at 1 gives profits 0: the solver leaves every item out, so the
// whole row is the cover.
TEST_F(KnapsackLiftingTest, PointAtOneMakesWholeRowTheCover) {
  const std::vector<int32_t> vars = {0, 1, 2};
  const std::vector<double> coefs = {2, 3, 4}, xbar = {1, 1, 1};
  std::vector<int32_t> cover(3);
  EXPECT_EQ(CUTSseparateCover(ctx, 3, vars.data(), coefs.data(), xbar.data(), formRhs(5, 3),
                              cover.data()),
            3);
}

struct NoCutCase {
  std::string name;
  std::vector<double> coefs;
  double rhs;
};

class KnapsackNoCutTest : public ContextParamTest<NoCutCase> {};

TEST_P(KnapsackNoCutTest, RowGivesNoCut) {
  const NoCutCase &p = GetParam();
  const int32_t n = static_cast<int32_t>(p.coefs.size());
  std::vector<int32_t> vars(n), complemented(n, 0);
  for (int32_t j = 0; j < n; j++) vars[j] = j;
  const std::vector<double> x(n, 0.9);
  const Cut cut = separate(ctx, vars, p.coefs, complemented, p.rhs, x);
  EXPECT_TRUE(cut.vars.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnapsackNoCutTest,
    ::testing::Values(NoCutCase{"unsatisfiableRow", {2, 3, 4}, -1.0},
                      NoCutCase{"rhsBeyond32Bits", {1e9, 2e9, 3e9}, 3.5e9},
                      NoCutCase{"coefficientSumBeyond32Bits", {6e8, 6e8, 6e8}, 1e9},
                      NoCutCase{"everythingFits", {1, 1, 1}, formRhs(3, 3)}),
    [](const ::testing::TestParamInfo<NoCutCase> &info) { return info.param.name; });

// An item at least as heavy as the rhs meets a knapsack of capacity 0 or less and is never
// lifted.
TEST_F(KnapsackLiftingTest, HeavyItemNeverLifted) {
  const std::vector<double> x = {0.6, 0.6, 0.6, 0.0};
  const Cut cut = separate(ctx, {0, 1, 2, 3}, {4, 5, 6, 20}, {0, 0, 0, 0}, formRhs(9, 4), x);
  EXPECT_EQ(cut.coef(3), 0.0);
  const std::vector<double> weights = {5, 6}, coefs = {1, 1};
  EXPECT_EQ(CUTSliftCoefficient(ctx, 2, weights.data(), coefs.data(), 9.0, 1.0, 9.0), -1.0);
}

// Up-lifting appends the active candidate with the largest x times coefficient, the first in
// candidate order on ties; its coefficient is then recomputed for the others.
struct UpLiftCase {
  std::string name;
  double x0, x1;
  int32_t firstLifted;
};

class KnapsackUpLiftTest : public ContextParamTest<UpLiftCase> {};

TEST_P(KnapsackUpLiftTest, ChoosesLargestProduct) {
  const UpLiftCase &p = GetParam();
  const std::vector<int32_t> itemVars = {0, 1, 2, 3}, cutVars = {2, 3};
  const std::vector<double> weights = {5, 5, 6, 6}, cutCoefs = {1, 1};
  const std::vector<double> x = {p.x0, p.x1, 0.5, 0.5};
  std::vector<int32_t> outVars(6);
  std::vector<double> outCoefs(6);
  double outRhs = 0.0;
  int32_t outNnz = 0;
  EXPECT_EQ(CUTSliftCoverUp(ctx, 4, itemVars.data(), weights.data(), 2, 10.0, 1.0, cutVars.data(),
                            cutCoefs.data(), x.data(), &outRhs, &outNnz, outVars.data(),
                            outCoefs.data()),
            0);
  ASSERT_EQ(outNnz, 3);
  EXPECT_EQ(outVars[0], 2);
  EXPECT_EQ(outVars[1], 3);
  EXPECT_EQ(outVars[2], p.firstLifted);
  EXPECT_EQ(outCoefs[2], 1.0);
  EXPECT_EQ(outRhs, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnapsackUpLiftTest,
                         ::testing::Values(UpLiftCase{"tieTakesFirst", 0.5, 0.5, 0},
                                           UpLiftCase{"largerProductFirst", 0.5, 0.6, 1}),
                         [](const ::testing::TestParamInfo<UpLiftCase> &info) {
                           return info.param.name;
                         });

TEST_F(KnapsackLiftingTest, DownLiftWithoutVariables) {
  const int32_t itemVars[] = {0};
  const double weights[] = {1}, x[] = {0.5};
  int32_t outVars[2];
  double outCoefs[2], outRhs, gamma;
  int32_t outNnz;
  EXPECT_EQ(CUTSliftCoverDown(ctx, 1, itemVars, weights, 0, 1.0, 0.0, nullptr, nullptr, x,
                              &outRhs, &outNnz, outVars, outCoefs, &gamma),
            -1);
}

TEST(KnapsackUncomplement, ComplementedCoefficientsFlip) {
  const int32_t itemVars[] = {4, 7, 9}, complemented[] = {0, 1, 1}, cutVars[] = {9, 4};
  double coefs[] = {2.0, 1.0}, rhs = 3.0;
  CUTSuncomplementCut(3, itemVars, complemented, 2, cutVars, coefs, &rhs);
  EXPECT_EQ(coefs[0], -2.0);
  EXPECT_EQ(coefs[1], 1.0);
  EXPECT_EQ(rhs, 1.0);
}

// Weights 2, 3, 6, 10, bound 13, point (0, 1, 0.75, 0.5), which the row allows: the cover
// {3, 6, 10} lifts up to y2 + y3 + y6 + y10 <= 2 (excess 0.25 at the point); down-lifting the
// item of weight 10 gives y2 + y3 + y6 + 2 y10 <= 3, which the point satisfies. The up-lifted
// cut is handed on.
TEST_F(KnapsackLiftingTest, KeepsTheUpLiftedCutWhenDownLiftingLosesTheViolation) {
  const std::vector<double> x = {0.0, 1.0, 0.75, 0.5};
  const Cut cut = separate(ctx, {0, 1, 2, 3}, {2, 3, 6, 10}, {0, 0, 0, 0}, formRhs(13, 4), x);
  ASSERT_FALSE(cut.vars.empty());
  EXPECT_NEAR(cut.activity(x) - cut.rhs, 0.25, 1e-12);
  EXPECT_EQ(cut.coef(3), 1.0);
}

// A complemented item takes part in the lifting with its knapsack value 1 - x: the row
// 3 y0 + 4 y1 + 6 y2 + 6 y3 + 9 y4 <= 14 at y = (1, 0.5, 1, 0, 0), once over plain variables and
// once with y4 = 1 - x4 (x4 = 1), gives the same cut at the same excess.
TEST_F(KnapsackLiftingTest, ComplementedItemLiftsByItsKnapsackValue) {
  const std::vector<int32_t> vars = {0, 1, 2, 3, 4};
  const std::vector<double> weights = {3, 4, 6, 6, 9}, y = {1.0, 0.5, 1.0, 0.0, 0.0};
  const Cut plain = separate(ctx, vars, weights, {0, 0, 0, 0, 0}, formRhs(14, 5), y);
  std::vector<double> x = y;
  x[4] = 1.0;
  const Cut cut = separate(ctx, vars, weights, {0, 0, 0, 0, 1}, formRhs(14, 5), x);
  ASSERT_FALSE(plain.vars.empty());
  ASSERT_FALSE(cut.vars.empty());
  EXPECT_NEAR(cut.activity(x) - cut.rhs, plain.activity(y) - plain.rhs, 1e-12);
  for (int32_t j = 0; j < 4; j++) EXPECT_EQ(cut.coef(j), plain.coef(j)) << j;
  EXPECT_EQ(cut.coef(4), -plain.coef(4));
}

// Random rows with complemented items and random points: every cut holds at every 0-1 point
// that satisfies the row; some of them cut off the point.
TEST_F(KnapsackLiftingTest, CutsAreValidOnRandomRows) {
  std::mt19937_64 rng(2024);
  int violated = 0, cuts = 0;
  for (int trial = 0; trial < 250; trial++) {
    const int32_t n = 2 + static_cast<int32_t>(rng() % 8);
    std::vector<double> coefs(n);
    for (double &a : coefs)
      a = trial % 2 ? static_cast<double>(1 + rng() % 20) : (1 + rng() % 2000) / 97.0;
    std::sort(coefs.begin(), coefs.end());
    double sum = 0.0;
    for (double a : coefs) sum += a;
    const double rhs = floor(sum * (0.2 + 0.6 * (rng() % 1000) / 1000.0));
    std::vector<int32_t> vars(n), complemented(n);
    for (int32_t j = 0; j < n; j++) {
      vars[j] = n - 1 - j;  // variable indexes in another order than the items
      complemented[j] = static_cast<int32_t>(rng() % 3 == 0);
    }
    std::vector<double> x(n);
    for (double &v : x) v = (rng() % 11) / 10.0;

    const Cut cut = separate(ctx, vars, coefs, complemented, formRhs(rhs, n), x);
    if (cut.vars.empty()) continue;
    cuts++;
    if (cut.rhs - cut.activity(x) < -0.001) violated++;
    for (uint32_t mask = 0; mask < (1u << n); mask++) {
      std::vector<double> point(n);
      double row = 0.0;
      for (int32_t j = 0; j < n; j++) {
        const int32_t var = vars[j];
        point[var] = (mask >> var) & 1;
        row += coefs[j] * (complemented[j] ? 1.0 - point[var] : point[var]);
      }
      if (row > rhs) continue;
      ASSERT_LE(cut.activity(point), cut.rhs + 1e-9) << "trial " << trial << " mask " << mask;
    }
  }
  EXPECT_GT(cuts, 100);
  EXPECT_GT(violated, 20);
}

}  // namespace
