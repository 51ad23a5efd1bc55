// Dual postsolve: the multipliers of removed variables and rows make the user Lagrangian
// gradient vanish, record by record.
#include <float.h>

#include "core/sparse_measures.h"
#include "presolve/dual_postsolve.h"
#include "presolve/pass_fixture.h"

namespace {

constexpr double kTol = 1e-12;  // sums of a few exact binary fractions

class DualPostsolveTest : public PresolvePassTest {
 protected:
  // Lagrangian gradient of the user problem at the context's multipliers.
  static std::vector<double> gradient(OBX_context *ctx) {
    std::vector<double> r(ctx->app_n);
    lagrangianGradient(ctx, ctx->app_n, ctx->app_m, ctx->app_nnzJ, ctx->app_jacIndexCons,
                       ctx->app_jacIndexVars, ctx->app_jac, ctx->app_objGrad, ctx->app_lambda,
                       nullptr, r.data());
    return r;
  }
  static void expectStationary(OBX_context *ctx) {
    const std::vector<double> r = gradient(ctx);
    for (size_t j = 0; j < r.size(); j++) EXPECT_NEAR(r[j], 0.0, kTol) << "variable " << j;
  }
  // The point an algorithm would have returned: x and multipliers (m rows, then n bounds).
  static void setSolution(OBX_context *ctx, const std::vector<double> &x,
                          const std::vector<double> &lambda) {
    for (size_t j = 0; j < x.size(); j++) ctx->app_x[j] = x[j];
    for (size_t k = 0; k < lambda.size(); k++) ctx->app_lambda[k] = lambda[k];
  }
  static double mu(OBX_context *ctx, int j) { return ctx->app_lambda[ctx->app_m + j]; }
};

TEST_F(DualPostsolveTest, FixedVariablesTakeTheirGradientAlsoOnASecondCall) {
  // x0 fixed by its bounds before the passes, x1 fixed in a pass (no constraint, cost 3).
  build({{2.5, 1, 0, 0},
         {2.5, 5, 10, 10},
         {2.5, 2, 1, 1},
         {{{0, 2, 3}, {1, 1, 1}, 5, kInf}},
         {2, 3, 1, 0.5}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->varEliminated[0], -1);
    ASSERT_EQ(ctx->varEliminated[1], 1);
    setSolution(ctx, {2.5, 1, 0, 2.5}, {-0.5, 0, 0, -0.5, 0});
    for (int call = 0; call < 2; call++) {
      postsolveMultipliers(ctx, ctx->presolveData);
      EXPECT_DOUBLE_EQ(mu(ctx, 0), -1.5);
      EXPECT_DOUBLE_EQ(mu(ctx, 1), -3.0);
      expectStationary(ctx);
      EXPECT_EQ(ctx->presolveData->stack->top, -1);
      EXPECT_EQ(ctx->varEliminated[0], -1);
      EXPECT_EQ(ctx->varEliminated[1], 1);
    }
  });
}

TEST_F(DualPostsolveTest, SubstitutionRowTakesMinusCostOverCoefficient) {
  // y (cost 3) substituted through x + 2y = 4; x also in x + z >= 1.
  build({{0, -kInf, 0}, {10, kInf, 10}, {1, 1, 1}, {{{0, 1}, {1, 2}, 4, 4}, {{0, 2}, {1, 1}, 1, kInf}}, {0, 3}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->varElimKind[1], 5);
    // x carries the cost -1.5 inside; its lower bound is active.
    setSolution(ctx, {0, 2, 1}, {0, 0, 1.5, 0, 0});
    postsolveMultipliers(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], -1.5);
    EXPECT_EQ(mu(ctx, 1), 0.0);
    expectStationary(ctx);
    EXPECT_EQ(ctx->conEliminated[0], 1);
  });
}

// 2x <= 4 made the upper bound 2 of x; x + y >= 1 keeps x and y.
struct SingletonRowCase {
  const char *name;
  double x, cost, mu;
  double rowMultiplier, boundMultiplier;
};

class SingletonRowPostsolveTest : public DualPostsolveTest,
                                  public ::testing::WithParamInterface<SingletonRowCase> {};

TEST_P(SingletonRowPostsolveTest, RowTakesTheBoundMultiplierOnlyAtTheBoundItGave) {
  const SingletonRowCase &c = GetParam();
  build({{0, 0}, {10, 10}, {1, 1}, {{{0}, {2}, -kInf, 4}, {{0, 1}, {1, 1}, 1, kInf}}, {c.cost}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->conElimKind[0], 1);
    setSolution(ctx, {c.x, 1}, {0, 0, c.mu, 0});
    postsolveMultipliers(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], c.rowMultiplier);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), c.boundMultiplier);
    expectStationary(ctx);
  });
}

INSTANTIATE_TEST_SUITE_P(
    SingletonRows, SingletonRowPostsolveTest,
    ::testing::Values(SingletonRowCase{"AtTheBoundFromTheRow", 2, -1, 1, 0.5, 0},
                      SingletonRowCase{"AtItsOwnBound", 0, 1, -1, 0, -1}),
    caseName<SingletonRowCase>);

// One variable x0 with a singleton row lo <= x0 <= up over it (x1 keeps a second variable live):
// the sign of the bound multiplier tells the active side, and the row takes the multiplier only
// when it gave that side.
struct SingletonSideCase {
  const char *name;
  double xLo, xUp, rowLo, rowUp, cost;
  double x, mu;  // the point of the run; mu is 0 when presolve removed x0
  double rowMultiplier, boundMultiplier;
};

class SingletonRowSideTest : public DualPostsolveTest,
                             public ::testing::WithParamInterface<SingletonSideCase> {};

TEST_P(SingletonRowSideTest, RowTakesTheMultiplierOfTheSideItGave) {
  const SingletonSideCase &c = GetParam();
  build({{c.xLo, 0}, {c.xUp, 1}, {c.x, 0}, {{{0}, {1}, c.rowLo, c.rowUp}}, {c.cost}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->conElimKind[0], 1);
    setSolution(ctx, {c.x, 0}, {0, c.mu, 0});
    postsolveMultipliers(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], c.rowMultiplier);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), c.boundMultiplier);
    expectStationary(ctx);
  });
}

INSTANTIATE_TEST_SUITE_P(
    SingletonRows, SingletonRowSideTest,
    ::testing::Values(
        // Fixed at 7 by the row's lower side, and pushed up against its own upper bound 7.
        SingletonSideCase{"FixedVariableAtItsOwnBound", 0, 7, 7, 8, -1, 7, 0, 0, 1},
        // The unset lower side -10 lies far off: x0 sits on its own lower bound 0.
        SingletonSideCase{"OwnBoundUnderALooserRowSide", 0, 10, -10, 3, 1, 0, -1, 0, -1},
        SingletonSideCase{"RowSideUnderItsOwnBound", 0, 10, 2, 30, 1, 2, -1, -1, 0}),
    caseName<SingletonSideCase>);

// x + y forced to one end (x, y in [0, 1]); z <= 5 is a singleton row.
struct ForcingCase {
  const char *name;
  double lo, up;
  double costX, costY;
  int maximize;
  double rowMultiplier, muX, muY;
};

class ForcingRowPostsolveTest : public DualPostsolveTest,
                                public ::testing::WithParamInterface<ForcingCase> {};

TEST_P(ForcingRowPostsolveTest, RowMultiplierIsTheExtremeRatio) {
  const ForcingCase &c = GetParam();
  build({{0, 0, 0},
         {1, 1, 10},
         {0, 0, 1},
         {{{0, 1}, {1, 1}, c.lo, c.up}, {{2}, {1}, -kInf, 5}},
         {c.costX, c.costY, 0},
         c.maximize});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->conEliminated[0], 1);
    ASSERT_EQ(ctx->varElimKind[0], 3);
    setSolution(ctx, {ctx->app_xLoPresolve[0], ctx->app_xLoPresolve[1], 0}, {0, 0, 0, 0, 0});
    postsolveMultipliers(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], c.rowMultiplier);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), c.muX);
    EXPECT_DOUBLE_EQ(mu(ctx, 1), c.muY);
    expectStationary(ctx);
    EXPECT_EQ(ctx->conEliminated[0], 1);
    EXPECT_EQ(ctx->varEliminated[0], 1);
  });
}

INSTANTIATE_TEST_SUITE_P(
    ForcingRows, ForcingRowPostsolveTest,
    ::testing::Values(
        ForcingCase{"LowerSideTakesTheSmallestRatio", 2, kInf, 1, 2, 0, -2, 1, 0},
        ForcingCase{"LowerSideAtMostZero", 2, kInf, -1, -2, 0, 0, 1, 2},
        ForcingCase{"EqualityStartsFromTheLargestDouble", 2, 2, -1, -2, 0, 1, 0, 1},
        ForcingCase{"UpperSideAtLeastZero", -kInf, 0, -1, -2, 0, 2, -1, 0},
        ForcingCase{"MaximisingTakesTheOtherExtreme", 2, kInf, 1, 2, 1, 0, -1, -2}),
    caseName<ForcingCase>);

TEST_F(DualPostsolveTest, ForcingRowLeavesVariablesFixedBeforeItToTheirOwnRecords) {
  // x0 fixed at 0 by its bounds; x0 - x3 <= -2 becomes the bound x3 >= 2; x0 + x1 + x2 >= 2
  // forces x1 and x2 to 1. Only x3 (cost 1) stays, on the bound the singleton row gave.
  build({{0, 0, 0, 0},
         {0, 1, 1, 10},
         {0, 1, 1, 2},
         {{{0, 1, 2}, {1, 1, 1}, 2, kInf}, {{0, 3}, {1, -1}, -kInf, -2}},
         {0, -1, -1, 1}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->varEliminated[0], -1);
    ASSERT_EQ(ctx->conElimKind[0], 2);
    ASSERT_EQ(ctx->conElimKind[1], 1);
    setSolution(ctx, {0, 1, 1, 2}, {0, 0, 0, 0, 0, -1});
    postsolveMultipliers(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], 0.0);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[1], 1.0);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), -1.0);
    EXPECT_DOUBLE_EQ(mu(ctx, 1), 1.0);
    EXPECT_DOUBLE_EQ(mu(ctx, 2), 1.0);
    EXPECT_DOUBLE_EQ(mu(ctx, 3), 0.0);
    expectStationary(ctx);
  });
}

TEST_F(DualPostsolveTest, ForcingEqualityOverVariablesFixedBeforeItNeedsNoMultiplier) {
  // x0 + x1 >= 2 forces both to 1; the equality x0 + x1 = 2 after it is then forcing too.
  build({{0, 0, 0},
         {1, 1, 10},
         {1, 1, 1},
         {{{0, 1}, {1, 1}, 2, kInf}, {{0, 1}, {1, 1}, 2, 2}},
         {-1, -2}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->conElimKind[0], 2);
    ASSERT_EQ(ctx->conElimKind[1], 2);
    setSolution(ctx, {1, 1, 1}, {0, 0, 0, 0, 0});
    postsolveMultipliers(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[1], 0.0);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), 1.0);
    EXPECT_DOUBLE_EQ(mu(ctx, 1), 2.0);
    expectStationary(ctx);
  });
}

// w = x0 substituted through its doubleton row 0 with f = x1, which carries a bound of w: the
// sign of f's bound multiplier tells whether that bound or f's own one is active.
struct PartnerCase {
  const char *name;
  LinearModel model;
  std::vector<double> x, lambda;  // the point of the run (rows, then bounds)
  int partnerKind;                // varElimKind of f after presolve
  double rowMultiplier, muW, muF;
};

class DoubletonPartnerTest : public DualPostsolveTest,
                             public ::testing::WithParamInterface<PartnerCase> {};

TEST_P(DoubletonPartnerTest, RowTakesThePartnersMultiplierOnlyAtTheCarriedBound) {
  const PartnerCase &c = GetParam();
  build(c.model);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->varElimKind[0], 5);
    ASSERT_EQ(ctx->varElimKind[1], c.partnerKind);
    setSolution(ctx, c.x, c.lambda);
    postsolveMultipliers(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], c.rowMultiplier);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), c.muW);
    EXPECT_DOUBLE_EQ(mu(ctx, 1), c.muF);
    expectStationary(ctx);
  });
}

// w - f = 0 with w in [0, 3] (cost -1): f in [1, 10] carries the upper bound 3 and stays.
const LinearModel kCarriedUpper{
    {0, 1, 0}, {3, 10, 10}, {1, 1, 1}, {{{0, 1}, {1, -1}, 0, 0}, {{1, 2}, {1, 1}, 5, kInf}}, {-1}};
// x0 - x1 + x2 = 0 becomes x1 = x0 + 1 once x2 + x3 >= 2 has forced x2 to 1: x0 in [0, inf)
// gives x1 in [-5, 1] the lower bound 1, which fixes it (no record of its own); x4 stays.
LinearModel fixedPartner(double cost) {
  return {{0, -5, 0, 0, 0},
          {kInf, 1, 1, 1, 1},
          {0, 1, 1, 1, 0},
          {{{0, 1, 2}, {1, -1, 1}, 0, 0}, {{2, 3}, {1, 1}, 2, kInf}},
          {0, cost}};
}

INSTANTIATE_TEST_SUITE_P(
    Partners, DoubletonPartnerTest,
    ::testing::Values(
        PartnerCase{"CarriedUpperBound", kCarriedUpper, {3, 3, 2}, {0, 0, 0, 1, 0}, 0, 0, 1, 0},
        PartnerCase{"FixedAtTheCarriedLowerBound", fixedPartner(1), {0, 1, 1, 1, 0},
                    std::vector<double>(7, 0.0), 2, 1, -1, 0},
        PartnerCase{"FixedAtItsOwnUpperBound", fixedPartner(-1), {0, 1, 1, 1, 0},
                    std::vector<double>(7, 0.0), 2, 0, 0, 1}),
    caseName<PartnerCase>);

// x + y <= 1 implied the bound of x (record side +1); x - y >= -5 is a second row.
struct ImpliedPostsolveCase {
  const char *name;
  double presolveLo, presolveUp, x, mu, rowMultiplier, rowValue;
  double expRow, expMuX, expMuY;
  int maximize = 0;
};

class ImpliedBoundPostsolveTest : public DualPostsolveTest,
                                  public ::testing::WithParamInterface<ImpliedPostsolveCase> {};

TEST_P(ImpliedBoundPostsolveTest, MultiplierMovesBetweenTheBoundAndTheRow) {
  const ImpliedPostsolveCase &c = GetParam();
  build({{0, 0},
         {10, 10},
         {0, 0},
         {{{0, 1}, {1, 1}, -kInf, 1}, {{0, 1}, {1, -1}, -5, kInf}},
         {},
         c.maximize});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ctx->app_xLoPresolve[0] = c.presolveLo;
    ctx->app_xUpPresolve[0] = c.presolveUp;
    setSolution(ctx, {c.x, 0}, {c.rowMultiplier, 0, c.mu, 0});
    ctx->app_c[0] = c.rowValue;
    std::vector<double> r = gradient(ctx);
    const std::vector<double> before = r;
    postsolveImpliedBound(ctx, ImpliedBoundRecord{0, 1, 0, 1.0, 1.0}, r.data(), ctx->app_lambda);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], c.expRow);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), c.expMuX);
    EXPECT_DOUBLE_EQ(mu(ctx, 1), c.expMuY);
    const std::vector<double> after = gradient(ctx);
    for (int j = 0; j < 2; j++) EXPECT_NEAR(after[j], before[j], kTol);
  });
}

INSTANTIATE_TEST_SUITE_P(
    ImpliedBounds, ImpliedBoundPostsolveTest,
    ::testing::Values(
        ImpliedPostsolveCase{"BoundMultiplierMovesToTheRow", 0, 1, 1, 0.5, 0, 1, 0.5, 0, -0.5},
        ImpliedPostsolveCase{"NegligibleMultiplierStays", 0, 1, 1, 1e-7, 0, 1, 0, 1e-7, 0},
        ImpliedPostsolveCase{"NearerTheLowerBoundStays", 0, 1, 0.2, 0.5, 0, 0.2, 0, 0.5, 0},
        ImpliedPostsolveCase{"FixedWithTheRowAtItsBound", 1, 1, 1, 0.5, 0, 1, 0.5, 0, -0.5},
        ImpliedPostsolveCase{"MaximisingFixedWithTheRowAtItsBound", 1, 1, 1, -0.5, 0, 1, -0.5, 0,
                             0.5, 1},
        ImpliedPostsolveCase{"FixedWithTheRowInsideTakesTheRowMultiplier", 1, 1, 1, 0.5, 0.2, 0.5,
                             0, 0.7, 0.2}),
    caseName<ImpliedPostsolveCase>);

TEST_F(DualPostsolveTest, WithoutPresolveDataOnlyThePrePassFixingsAreDone) {
  build({{2.5, 0}, {2.5, 10}, {2.5, 1}, {{{0, 1}, {1, 1}, 5, kInf}}, {2, 0}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    setSolution(ctx, {2.5, 2.5}, {-0.5, 0, 0});
    postsolveMultipliers(ctx, nullptr);
    EXPECT_DOUBLE_EQ(mu(ctx, 0), -1.5);
    EXPECT_EQ(ctx->varEliminated[0], -1);
  });
}

}  // namespace
