// Substitutions of column singletons and doubleton rows, empty columns, complementarity
// doubletons and coefficient improvement.
#include "core/memory.h"
#include "presolve/pass_fixture.h"

namespace {

// Checks presolve reductions on linear models small enough to work out by hand. A test hands build
// the bounds, starting point, rows and, where needed, costs and a maximise flag, and some tests
// then set parameters. Inside the solve callback it runs presolveAnalyze and reads the outcome
// from the context (elimination marks, kinds and presolved bounds) and from the records in
// PresolveData. Integer types are not part of the model, so tests that need them write them into
// the context before presolveAnalyze.
constexpr int kImproveCoefficients = 4007;

// y appears only in row 0 (x + 2y in [lo, up]); x also appears in row 1.
struct SingletonCase {
  const char *name;
  double lo, up;
  double cost;  // of y
  int maximize;
  // Substituting y out also removes these bounds, so a finite one has to follow from row 0 and the
  // bounds of x.
  double yLo, yUp;
  bool substituted;
  double costX;  // objective coefficient of x after presolve
};

class ColumnSingletonTest : public PresolvePassTest,
                            public ::testing::WithParamInterface<SingletonCase> {};

// The cost decides which side of row 0 holds at the optimum. Minimising 3y pushes y down onto x +
// 2y >= 4, so y = (4 - x) / 2, and 3y = 6 - 1.5x leaves x with the cost -1.5. An equality needs no
// cost to settle this; an inequality without cost stays, and a ranged row is passed over even with
// one.
TEST_P(ColumnSingletonTest, FreeSingletonIsSubstitutedWhenTheRowSideIsSettled) {
  const SingletonCase &c = GetParam();
  build({{0, c.yLo, 0},
         {10, c.yUp, 10},
         {1, 1, 1},
         {{{0, 1}, {1, 2}, c.lo, c.up}, {{0, 2}, {1, 1}, 1, kInf}},
         {0, c.cost, 0},
         c.maximize});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    const PresolveData *pd = ctx->presolveData;
    EXPECT_EQ(pd->objGrad[0], c.costX);
    if (!c.substituted) {
      EXPECT_EQ(ctx->varEliminated[1], 0);
      EXPECT_EQ(ctx->conEliminated[0], 0);
      // Leaves only the callback; control goes back to solve. A failing ASSERT in here does the
      // same.
      return;
    }
    EXPECT_EQ(ctx->varElimKind[1], 5);
    EXPECT_EQ(ctx->conElimKind[0], 6);
    EXPECT_EQ(ctx->n, 2);
    ASSERT_EQ(pd->numEliminations, 1);
    const EliminationRecord &r = pd->eliminations[0];
    EXPECT_EQ(r.row, 0);
    EXPECT_EQ(r.var, 1);
    // The cost is recorded as given: the maximising case expects -3 here, not 3.
    EXPECT_EQ(r.objCoef, c.cost);
    EXPECT_EQ(r.coef, 2.0);
    // No bounds moved to another variable; after a doubleton this is an index into boundTransfers.
    EXPECT_EQ(r.transferIndex, -1);
    ASSERT_EQ(r.numJacPos, 1);  // its entry in row 0
    // Entries count from 0 along the rows, so x of row 0 is at 0 and y at 1.
    EXPECT_EQ(r.jacPos[0], 1);
    EXPECT_EQ(postsolveEntry(pd, 0)->kind, kPostsolveSubstitution);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Singletons, ColumnSingletonTest,
    ::testing::Values(
        SingletonCase{"Equality", 4, 4, 3, 0, -kInf, kInf, true, -1.5},
        SingletonCase{"EqualityWithoutCost", 4, 4, 0, 0, -kInf, kInf, true, 0},
        SingletonCase{"LowerSideFromPositiveCost", 4, kInf, 3, 0, -kInf, kInf, true, -1.5},
        SingletonCase{"LowerSideAgainstNegativeCost", 4, kInf, -3, 0, -kInf, kInf, false, 0},
        SingletonCase{"UpperSideFromNegativeCost", -kInf, 4, -3, 0, -kInf, kInf, true, 1.5},
        SingletonCase{"InequalityWithoutCost", 4, kInf, 0, 0, -kInf, kInf, false, 0},
        SingletonCase{"MaximisingReversesTheSide", 4, kInf, -3, 1, -kInf, kInf, true, 1.5},
        SingletonCase{"RangedRowIsNeverUsed", 1, 4, 3, 0, -kInf, kInf, false, 0},
        SingletonCase{"LowerBoundImpliedByTheRow", 4, kInf, 3, 0, -100, kInf, true, -1.5},
        SingletonCase{"LowerBoundNotImplied", 4, kInf, 3, 0, 0, kInf, false, 0}),
    caseName<SingletonCase>);

// The implied bound and the bound of the presolved problem live in separate arrays. The original
// bound of -100 is dropped from the latter, as the row already holds y at (4 - 10) / 2 = -3 or
// above.
TEST_F(PresolvePassTest, ImpliedBoundOfASubstitutedSingletonStaysTight) {
  build({{0, -100, 0}, {10, kInf, 10}, {1, 1, 1}, {{{0, 1}, {1, 2}, 4, kInf}, {{0, 2}, {1, 1}, 1, kInf}}, {0, 3}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->varElimKind[1], 5);
    EXPECT_EQ(ctx->app_xLoTight[1], -3.0);  // x + 2y >= 4 with x <= 10
    EXPECT_EQ(ctx->app_xLoPresolve[1], -kInf);
  });
}

// x appears in no constraint; y + z >= 1 keeps the problem constrained.
struct EmptyColumnCase {
  const char *name;
  double lo, up, cost;
  int maximize;
  bool fixed;
  // Not read when fixed is false.
  double value;
};

class EmptyColumnTest : public PresolvePassTest,
                        public ::testing::WithParamInterface<EmptyColumnCase> {};

TEST_P(EmptyColumnTest, FixedAtTheBoundTheObjectivePrefers) {
  const EmptyColumnCase &c = GetParam();
  // The starting value 2 of x differs from both possible results, 1 and 5, so a value merely kept
  // from the start would be noticed.
  build({{c.lo, 0, 0}, {c.up, 10, 10}, {2, 1, 1}, {{{1, 2}, {1, 1}, 1, kInf}}, {c.cost}, c.maximize});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    if (!c.fixed) {
      EXPECT_EQ(ctx->varEliminated[0], 0);
      EXPECT_EQ(ctx->app_xLoPresolve[0], c.lo);
      EXPECT_EQ(ctx->app_xUpPresolve[0], c.up);
      return;
    }
    EXPECT_EQ(ctx->varEliminated[0], 1);
    EXPECT_EQ(ctx->varElimKind[0], 1);
    EXPECT_EQ(ctx->app_xLoPresolve[0], c.value);
    EXPECT_EQ(ctx->app_xUpPresolve[0], c.value);
    const PresolveData *pd = ctx->presolveData;
    ASSERT_EQ(pd->numFixedVars, 1);
    EXPECT_EQ(pd->fixedVars[0].value, c.value);
    // Passes count from 0, so the column goes in the first one.
    EXPECT_EQ(pd->fixedVars[0].pass, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(
    EmptyColumns, EmptyColumnTest,
    ::testing::Values(EmptyColumnCase{"MinimisedAtTheLowerBound", 1, 5, 3, 0, true, 1},
                      EmptyColumnCase{"NegativeCostAtTheUpperBound", 1, 5, -3, 0, true, 5},
                      EmptyColumnCase{"MaximisedAtTheUpperBound", 1, 5, 3, 1, true, 5},
                      EmptyColumnCase{"WithoutCostLeftAlone", 1, 5, 0, 0, false, 0},
                      EmptyColumnCase{"InfiniteBoundTheObjectiveIgnores", 1, kInf, 3, 0, true, 1}),
    caseName<EmptyColumnCase>);

// The row makes w equal to f, so f must lie in both ranges: from max(0, 1) = 1 to min(3, 10) = 3.
TEST_F(PresolvePassTest, DoubletonMovesTheBoundsOfTheSubstitutedVariable) {
  // w - f = 0 with w in [0, 3] only here; f in [1, 10] also in f + z >= 5.
  build({{0, 1, 0}, {3, 10, 10}, {1, 1, 1}, {{{0, 1}, {1, -1}, 0, 0}, {{1, 2}, {1, 1}, 5, kInf}}, {2}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->varElimKind[0], 5);
    EXPECT_EQ(ctx->conElimKind[0], 6);
    EXPECT_EQ(ctx->app_xLoPresolve[1], 1.0);
    EXPECT_EQ(ctx->app_xUpPresolve[1], 3.0);
    // The limits of w are now carried by f, so w itself is left free.
    EXPECT_EQ(ctx->app_xLoPresolve[0], -kInf);
    EXPECT_EQ(ctx->app_xUpPresolve[0], kInf);
    const PresolveData *pd = ctx->presolveData;
    ASSERT_EQ(pd->numBoundTransfers, 1);
    const BoundTransferRecord &t = pd->boundTransfers[0];
    EXPECT_EQ(t.row, 0);
    EXPECT_EQ(t.var, 0);
    EXPECT_EQ(t.partner, 1);
    EXPECT_EQ(t.changed, 2);  // only the upper bound of f moved
    // These are the bounds of f after the move; before it they were 1 and 10.
    EXPECT_EQ(t.partnerLower, 1.0);
    EXPECT_EQ(t.partnerUpper, 3.0);
    ASSERT_EQ(pd->numEliminations, 1);
    // Ties the elimination to boundTransfers[0], checked above.
    EXPECT_EQ(pd->eliminations[0].transferIndex, 0);
    EXPECT_EQ(pd->eliminations[0].objCoef, 2.0);
    EXPECT_EQ(pd->objGrad[1], 2.0);  // f takes over the cost of w
  });
}

// w + s f = rhs with w in [0.5, 1.4] substituted and f integer in [0, 10] on a relaxed node
// context: the bounds moved onto f are rounded inwards and meet.
struct IntegerPartnerCase {
  const char *name;
  double fCoef, rhs;
  bool third;  // a third variable keeps the problem alive besides f
  int fEliminated;
  int n;
};

class IntegerPartnerTest : public PresolvePassTest,
                           public ::testing::WithParamInterface<IntegerPartnerCase> {};

// Solved for f, the row gives f = w in [0.5, 1.4] for s = -1 and rhs = 0, and f = 2 - w in [0.6,
// 1.5] for s = 1 and rhs = 2, where the sign swaps the ends. Rounding the lower end up and the
// upper end down gives [1, 1] both times.
TEST_P(IntegerPartnerTest, MovedBoundsAreRoundedInwardsAndTheLastVariableStays) {
  const IntegerPartnerCase &c = GetParam();
  LinearModel model{{0.5, 0}, {1.4, 10}, {1, 1}, {{{0, 1}, {1, c.fCoef}, c.rhs, c.rhs}}};
  // The third variable has a row of its own, so it does not touch the reduction of w and f.
  if (c.third) {
    model.lo.push_back(0);
    model.up.push_back(10);
    model.x0.push_back(1);
    model.rows.push_back({{2}, {1}, -kInf, 5});
  }
  build(model);
  solve([&](OBX_context *ctx) {
    // The types must be in place before presolveAnalyze, since the rounding applies to f as an
    // integer.
    allocIntArray(ctx, &ctx->mipVarTypes, ctx->app_n);
    for (int j = 0; j < ctx->app_n; j++) ctx->mipVarTypes[j] = j == 1 ? 1 : 0;
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->varElimKind[0], 5);
    EXPECT_EQ(ctx->varEliminated[1], c.fEliminated);
    EXPECT_EQ(ctx->app_xLoPresolve[1], 1.0);
    EXPECT_EQ(ctx->app_xUpPresolve[1], 1.0);
    EXPECT_EQ(ctx->n, c.n);
    // f is down to a single point but stays live, because without it no variable would be left. It
    // moves from index 1 to internal index 0.
    if (c.fEliminated == 0) {
      EXPECT_EQ(ctx->varMapInternal[1], 0);
      EXPECT_EQ(ctx->xLoBnds[0], 1.0);
      EXPECT_EQ(ctx->xUpBnds[0], 1.0);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    IntegerPartners, IntegerPartnerTest,
    ::testing::Values(IntegerPartnerCase{"OppositeSigns", -1, 0, true, 1, 1},
                      IntegerPartnerCase{"SameSigns", 1, 2, true, 1, 1},
                      IntegerPartnerCase{"LastVariableStaysLive", -1, 0, false, 0, 1}),
    caseName<IntegerPartnerCase>);

// w + f = 2, w paired with p, f also in f + z >= 5.
struct CompCase {
  const char *name;
  int presolve;
  // Above zero it forces p to 0, since the two members of a pair cannot both be positive.
  double wLo;
  int wEliminated;
  double partnerUp;
};

class CompDoubletonTest : public PresolvePassTest, public ::testing::WithParamInterface<CompCase> {};

// The kinds 7 and 8 and the record are expected in both cases, but only with the parameter at 0 is
// w taken out and its pair removed. There w >= 1 pulls the upper bound of p from 10 down to 0. Row
// 0 stays either way, unlike in the ordinary doubleton.
TEST_P(CompDoubletonTest, PairedSingletonTakesTheRowBoundsAndTheRowStays) {
  const CompCase &c = GetParam();
  build({{c.wLo, 1, 0, 0}, {3, 10, 10, 10}, {1, 1, 1, 1}, {{{0, 1}, {1, 1}, 2, 2}, {{1, 3}, {1, 1}, 5, kInf}}});
  // One pair, joining variable 0 (w) to variable 2 (p).
  const int types[1] = {0}, first[1] = {0}, second[1] = {2};
  ASSERT_EQ(OB_set_compcons(h, 1, types, first, second), 0);
  ASSERT_EQ(OB_set_int_param(h, kPresolve, c.presolve), 0);
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->varEliminated[0], c.wEliminated);
    EXPECT_EQ(ctx->varElimKind[0], 7);
    EXPECT_EQ(ctx->conElimKind[0], 8);
    EXPECT_EQ(ctx->conEliminated[0], 0);
    EXPECT_EQ(ctx->app_xUpPresolve[2], c.partnerUp);
    EXPECT_EQ(ctx->compPairRemoved[0], c.wEliminated);
    const PresolveData *pd = ctx->presolveData;
    ASSERT_EQ(pd->numEliminations, 1);
    EXPECT_EQ(pd->eliminations[0].row, 0);
    EXPECT_EQ(postsolveEntry(pd, pd->stack->top)->kind, kPostsolveCompDoubleton);
  });
  if (c.presolve == 0) {
    EXPECT_EQ(h.takeOutput(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    CompDoubletons, CompDoubletonTest,
    ::testing::Values(CompCase{"WithoutPresolveFixedAboveZeroClearsThePartner", 0, 1, 1, 0},
                      CompCase{"WithPresolveOnlyMarked", 1, 0, 0, 10}),
    caseName<CompCase>);

// c1 x1 + c2 x2 in [lo, up] with x1 in [0, 1] and x2 integer in [0, x2Up] on a relaxed node
// context; the improved coefficient and side are read in internal space.
struct CoefCase {
  const char *name;
  double c1, c2, lo, up, x2Up;
  int x2Type;
  // With 0 records, coef and bound repeat the input numbers.
  int records;
  double coef;   // internal coefficient of x2
  double bound;  // the row's finite internal bound
};

class ImproveCoefficientTest : public PresolvePassTest,
                               public ::testing::WithParamInterface<CoefCase> {};

// At x2 = 0, x1 + 10 x2 <= 5 reaches at most 1, a slack of 4. Taking 4 off both the coefficient
// and the side gives x1 + 6 x2 <= 1, which still means x1 <= -5 at x2 = 1 and allows all of [0, 1]
// at x2 = 0. Integer points are unaffected; fractional x2 is cut more tightly.
TEST_P(ImproveCoefficientTest, RowIsTightenedOnItsIntegerVariable) {
  const CoefCase &c = GetParam();
  build({{0, 0}, {1, c.x2Up}, {0, 0}, {{{0, 1}, {c.c1, c.c2}, c.lo, c.up}}});
  ASSERT_EQ(OB_set_int_param(h, kImproveCoefficients, 1), 0);
  // Scaling could alter the internal numbers compared below.
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    ctx->nodePresolveLimited = 1;
    allocIntArray(ctx, &ctx->mipVarTypes, 2);
    ctx->mipVarTypes[0] = 0;
    ctx->mipVarTypes[1] = c.x2Type;
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    const PresolveData *pd = ctx->presolveData;
    ASSERT_EQ(pd->numCoefChanges, c.records);
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->jac[1], c.coef);
    // A case has one finite side, so the lower one is read if it is finite and the upper one
    // otherwise.
    EXPECT_DOUBLE_EQ(c.lo > -kInf ? ctx->cLoBnds[0] : ctx->cUpBnds[0], c.bound);
  });
}

// In GeneralInteger, x2 = 2 reaches 1 + 20 = 21, a slack of 4 to 25, so the coefficient becomes 10
// - 4 = 6 and the side 25 - 4 * 3 = 13. A side of 40 is beyond the largest activity 1 + 30 = 31,
// and with a side of 0.5 there is no slack even at x2 = 0.
INSTANTIATE_TEST_SUITE_P(
    Coefficients, ImproveCoefficientTest,
    ::testing::Values(CoefCase{"UpperSide", 1, 10, -kInf, 5, 1, 2, 1, 6, 1},
                      CoefCase{"LowerSide", -1, -10, -5, kInf, 1, 2, 1, -6, -1},
                      CoefCase{"GeneralInteger", 1, 10, -kInf, 25, 3, 1, 1, 6, 13},
                      CoefCase{"RedundantSideLeftAlone", 1, 10, -kInf, 40, 3, 1, 0, 10, 40},
                      CoefCase{"ActiveSideLeftAlone", 1, 10, -kInf, 0.5, 1, 2, 0, 10, 0.5},
                      CoefCase{"ContinuousLeftAlone", 1, 10, -kInf, 5, 1, 0, 0, 10, 5}),
    caseName<CoefCase>);

// Shifts are stored as old minus new: 10 - 6 for the coefficient and 5 - 1 for the upper side. The
// row has no lower side, so that shift is 0.
TEST_F(PresolvePassTest, CoefficientChangeRecordsItsShifts) {
  build({{0, 0}, {1, 1}, {0, 0}, {{{0, 1}, {1, 10}, -kInf, 5}}});
  ASSERT_EQ(OB_set_int_param(h, kImproveCoefficients, 1), 0);
  solve([&](OBX_context *ctx) {
    ctx->nodePresolveLimited = 1;
    allocIntArray(ctx, &ctx->mipVarTypes, 2);
    ctx->mipVarTypes[0] = 0;
    ctx->mipVarTypes[1] = 2;
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    const CoefChangeRecord &r = ctx->presolveData->coefChanges[0];
    EXPECT_EQ(r.jacPos, 1);
    EXPECT_EQ(r.dCoef, 4.0);
    EXPECT_EQ(r.dUpper, 4.0);
    EXPECT_EQ(r.dLower, 0.0);
  });
}

}  // namespace
