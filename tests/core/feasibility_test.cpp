// Feasibility test against per-item tolerances and the bound-violation measures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/feasibility.h"
#include "core/memory.h"
#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

// Two variables and two constraints; bounds, values and per-item tolerances are set per test.
class FeasibilityTest : public ContextTest {
 protected:
  int feasible(double feasError, double tol) {
    return isFeasiblePoint(ctx, 2, 2, x.data(), xLo.data(), xUp.data(), feasError, tol, c.data(),
                           cLo.data(), cUp.data());
  }
  void giveTolerances(std::vector<double> cTols, std::vector<double> xTols) {
    ctx->app_feastolsGiven = 1;
    allocDoubleArray(ctx, &ctx->app_cFeastols, 2);
    allocDoubleArray(ctx, &ctx->app_xFeastols, 2);
    for (int i = 0; i < 2; i++) {
      ctx->app_cFeastols[i] = cTols[i];
      ctx->app_xFeastols[i] = xTols[i];
    }
  }

  // Three of the four items miss a bound by exactly 1, a value doubles hold exactly, so a
  // tolerance of 1.0 sits right on the limit.
  std::vector<double> x{0.0, 5.0}, xLo{0.0, -kInf}, xUp{1.0, 4.0};
  std::vector<double> c{3.0, -1.0}, cLo{-kInf, 0.0}, cUp{2.0, kInf};
};

TEST_F(FeasibilityTest, WithoutToleranceArraysOnlyTheErrorCounts) {
  // The point violates bounds by 1, yet only feasError <= tol is looked at.
  EXPECT_EQ(feasible(1e-7, 1e-6), 1);
  EXPECT_EQ(feasible(1e-6, 1e-6), 1);
  EXPECT_EQ(feasible(2e-6, 1e-6), 0);
}

struct ToleranceCase {
  std::string name;
  std::vector<double> cTols;
  std::vector<double> xTols;
  double tol;
  int expected;
};

class ToleranceTest : public FeasibilityTest,
                      public ::testing::WithParamInterface<ToleranceCase> {};

// feasError is passed as 0.0, so a result of 0 can only come from the checks per item.
TEST_P(ToleranceTest, EachItemUsesItsOwnPositiveToleranceOrTol) {
  giveTolerances(GetParam().cTols, GetParam().xTols);
  // Violations: c0 by 1 (upper), c1 by 1 (lower), x1 by 1 (upper); x0 inside.
  EXPECT_EQ(feasible(0.0, GetParam().tol), GetParam().expected);
}

// An entry of zero or below is replaced by tol: ZeroEntriesUseTol passes because 1 <= 1.0, even
// for the entry -1.0, and ZeroEntriesWithSmallTol fails because c1 is off by 1 against 0.5. In
// OneVariableTooTight the violation of 1 exceeds 0.99.
INSTANTIATE_TEST_SUITE_P(
    Feasibility, ToleranceTest,
    ::testing::Values(ToleranceCase{"ExactlyAtTolerance", {1.0, 1.0}, {1.0, 1.0}, 0.0, 1},
                      ToleranceCase{"OneConstraintTooTight", {1.0, 0.5}, {1.0, 1.0}, 0.0, 0},
                      ToleranceCase{"OneVariableTooTight", {1.0, 1.0}, {1.0, 0.99}, 0.0, 0},
                      ToleranceCase{"ZeroEntriesUseTol", {0.0, -1.0}, {0.0, 0.0}, 1.0, 1},
                      ToleranceCase{"ZeroEntriesWithSmallTol", {1.0, 0.0}, {1.0, 1.0}, 0.5, 0}),
    [](const ::testing::TestParamInfo<ToleranceCase> &info) { return info.param.name; });

// Tolerances of 1.0 let all the bounds pass, so the complementarity pair alone decides.
TEST_F(FeasibilityTest, ComplementarityPairsAreCheckedAgainstTheirTolerance) {
  giveTolerances({1.0, 1.0}, {1.0, 1.0});
  ctx->app_numCompCons = 1;
  allocIntArray(ctx, &ctx->app_compConsIndex1, 1);
  allocIntArray(ctx, &ctx->app_compConsIndex2, 1);
  ctx->app_compConsIndex1[0] = 0;
  ctx->app_compConsIndex2[0] = 1;
  x[0] = 0.25;  // min(x0, x1) = 0.25
  EXPECT_EQ(feasible(0.0, 0.2), 0);
  EXPECT_EQ(feasible(0.0, 0.25), 1);
  allocDoubleArray(ctx, &ctx->app_ccFeastols, 1);
  // The pair's own tolerance now replaces tol: 0.25 is above 0.2 but within 0.3.
  ctx->app_ccFeastols[0] = 0.3;
  EXPECT_EQ(feasible(0.0, 0.2), 1);
}

// The sum runs over all four items, 0.5 + 3 + 0.5 + 2 = 6, split into 3.5 for the variables and
// 2.5 for the constraints; the maximum is max(3, 2) = 3. The second call overwrites varOut and
// conOut and does not add to them.
TEST_F(FeasibilityTest, SumAndMaximumOfTheViolations) {
  x = {-0.5, 7.0};  // x0 below 0 by 0.5, x1 above 4 by 3
  c = {2.5, -2.0};  // c0 above 2 by 0.5, c1 below 0 by 2
  // No violation is negative, so a -1.0 left in an output would show that it was not written.
  double varOut = -1.0, conOut = -1.0;
  EXPECT_DOUBLE_EQ(sumBoundViolation(ctx, 2, 2, x.data(), xLo.data(), xUp.data(), c.data(),
                                     cLo.data(), cUp.data(), &varOut, &conOut),
                   6.0);
  EXPECT_DOUBLE_EQ(varOut, 3.5);
  EXPECT_DOUBLE_EQ(conOut, 2.5);
  EXPECT_DOUBLE_EQ(maxBoundViolation(ctx, 2, 2, x.data(), xLo.data(), xUp.data(), c.data(),
                                     cLo.data(), cUp.data(), &varOut, &conOut),
                   3.0);
  EXPECT_DOUBLE_EQ(varOut, 3.0);
  EXPECT_DOUBLE_EQ(conOut, 2.0);
}

// x1, c0 and c1 lie exactly on a bound, which counts as no violation; the results must be exactly
// 0.0.
TEST_F(FeasibilityTest, FeasiblePointHasNoViolation) {
  x = {0.5, 4.0};
  c = {2.0, 0.0};
  double varOut = -1.0, conOut = -1.0;
  EXPECT_EQ(maxBoundViolation(ctx, 2, 2, x.data(), xLo.data(), xUp.data(), c.data(), cLo.data(),
                              cUp.data(), &varOut, &conOut),
            0.0);
  EXPECT_EQ(varOut, 0.0);
  EXPECT_EQ(conOut, 0.0);
}

// x1 and c0 lie about 1e30 past bounds of magnitude 1e20; if these bounds counted as finite, the
// sum would be about 2e30 instead of 0.
TEST_F(FeasibilityTest, BoundsAtBndrangeAreInfinite) {
  x = {0.5, 1e30};
  xUp = {1.0, 1e20};
  c = {-1e30, 0.0};
  cLo = {-1e20, 0.0};
  cUp = {1e20, 1e20};
  double varOut = -1.0, conOut = -1.0;
  EXPECT_EQ(sumBoundViolation(ctx, 2, 2, x.data(), xLo.data(), xUp.data(), c.data(), cLo.data(),
                              cUp.data(), &varOut, &conOut),
            0.0);
  EXPECT_EQ(maxBoundViolation(ctx, 2, 2, x.data(), xLo.data(), xUp.data(), c.data(), cLo.data(),
                              cUp.data(), &varOut, &conOut),
            0.0);
  giveTolerances({1e-9, 1e-9}, {1e-9, 1e-9});
  EXPECT_EQ(feasible(0.0, 1e-9), 1);

  // A smaller bndrange turns a bound of 5e10 infinite too.
  xUp[1] = 5e10;
  EXPECT_EQ(feasible(0.0, 1e-9), 0);
  // x1 = 1e30 breaks the bound of 5e10 while that bound is finite; with bndrange at 1e10 the bound
  // lies beyond the range and is ignored.
  ctx->bndrange = 1e10;
  EXPECT_EQ(feasible(0.0, 1e-9), 1);
}

}  // namespace
