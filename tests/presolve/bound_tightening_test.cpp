// The passes over the bounds of linear rows: singleton, forcing, redundant and emptied rows,
// the reports of infeasible rows and bounds, and the bounds that rows imply.
#include "presolve/pass_fixture.h"
#include "support/context_fixture.h"

namespace {

constexpr int kPresolveInitpt = 1127;

// What presolve did to each row and variable.
struct RowCase {
  const char *name;
  LinearModel model;
  int initpt;  // presolve_initpt in effect
  // One code for each row, 0 for a row that stays. In these cases 1 marks a row turned into a
  // bound, 2 and 3 a row forced at its largest or smallest activity, 4 a redundant row, and 5 a
  // row emptied when another row fixed its variables.
  std::vector<int> conElimKind;
  std::vector<int> varEliminated;
  // In these cases 2 stands for a variable fixed by a singleton equality and 3 for one fixed by a
  // forcing row; 0 goes with a variable that is not eliminated.
  std::vector<int> varElimKind;
  // The bounds after presolve, also for eliminated variables, where both equal the fixed value.
  // For x - y >= 1 with both in [0, 1], the largest activity is 1 - 0 = 1, so x is fixed at 1 and
  // y at 0.
  std::vector<double> presolveLo;
  std::vector<double> presolveUp;
};

// Two cases change the bounds without eliminating the variable. With initpt 0, the row x = 3 sets
// both bounds of x to 3 but leaves x in the problem, while 2 removes it. And x + y >= 2 over [0,
// 1] forces both variables to 1, yet y stays live because it is the last one left.
class RowReductionTest : public PresolvePassTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowReductionTest, RowsBecomeBoundsOrFixVariables) {
  const RowCase &c = GetParam();
  build(c.model);
  const int n = static_cast<int>(c.model.lo.size());
  const int m = static_cast<int>(c.model.rows.size());
  solve([&](OBX_context *ctx) {
    // Must be set before the analysis, which decides by it whether a variable may be removed.
    ctx->presolveInitptUsed = c.initpt;
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(marks(ctx->conElimKind, m), c.conElimKind);
    EXPECT_EQ(marks(ctx->varEliminated, n), c.varEliminated);
    EXPECT_EQ(marks(ctx->varElimKind, n), c.varElimKind);
    // Compared without a tolerance, which works because the cases use small whole numbers.
    EXPECT_EQ(std::vector<double>(ctx->app_xLoPresolve, ctx->app_xLoPresolve + n), c.presolveLo);
    EXPECT_EQ(std::vector<double>(ctx->app_xUpPresolve, ctx->app_xUpPresolve + n), c.presolveUp);
  });
}

// x, y in [0, 10] unless a case says otherwise; the second row keeps y in the problem.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowReductionTest,
    ::testing::Values(
        RowCase{"SingletonSetsAnUpperBound",
                {{0, 0}, {10, 10}, {1, 1}, {{{0}, {2}, -kInf, 4}, {{0, 1}, {1, 1}, 1, kInf}}},
                2, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 10}},
        RowCase{"SingletonEqualityFixes",
                {{0, 0}, {10, 10}, {1, 1}, {{{0}, {1}, 3, 3}, {{0, 1}, {1, 1}, 1, kInf}}},
                2, {1, 4}, {1, 0}, {2, 0}, {3, 0}, {3, 10}},
        RowCase{"StartValueKeepsTheVariable",
                {{0, 0}, {10, 10}, {1, 1}, {{{0}, {1}, 3, 3}, {{0, 1}, {1, 1}, 1, kInf}}},
                0, {1, 4}, {0, 0}, {0, 0}, {3, 0}, {3, 10}},
        RowCase{"ForcingAtMaximumActivity",
                {{0, 0, 0}, {1, 1, 10}, {0, 0, 1}, {{{0, 1}, {1, 1}, 2, kInf}, {{2}, {1}, -kInf, 5}}},
                2, {2, 1}, {1, 1, 0}, {3, 3, 0}, {1, 1, 0}, {1, 1, 5}},
        RowCase{"ForcingKeepsTheLastVariableLive",
                {{0, 0}, {1, 1}, {0, 0}, {{{0, 1}, {1, 1}, 2, kInf}}},
                2, {2}, {1, 0}, {3, 0}, {1, 1}, {1, 1}},
        RowCase{"ForcingAtMinimumActivity",
                {{0, 0, 0}, {1, 1, 10}, {0, 0, 1}, {{{0, 1}, {1, 1}, -kInf, 0}, {{2}, {1}, -kInf, 5}}},
                2, {3, 1}, {1, 1, 0}, {3, 3, 0}, {0, 0, 0}, {0, 0, 5}},
        RowCase{"NegativeCoefficientForcedToItsLowerBound",
                {{0, 0, 0}, {1, 1, 10}, {0, 0, 1}, {{{0, 1}, {1, -1}, 1, kInf}, {{2}, {1}, -kInf, 5}}},
                2, {2, 1}, {1, 1, 0}, {3, 3, 0}, {1, 0, 0}, {1, 0, 5}},
        RowCase{"RedundantRow",
                {{0, 0, 0}, {1, 1, 10}, {0, 0, 1}, {{{0, 1}, {1, 1}, -kInf, 5}, {{2}, {1}, -kInf, 5}}},
                2, {4, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 5}},
        RowCase{"RowEmptiedByAForcingRow",
                {{0, 0, 0},
                 {1, 1, 10},
                 {0, 0, 1},
                 {{{0, 1}, {1, -1}, 0, 0}, {{0, 1}, {1, 1}, 2, kInf}, {{2}, {1}, -kInf, 5}}},
                2, {5, 2, 1}, {1, 1, 0}, {3, 3, 0}, {1, 1, 0}, {1, 1, 5}}),
    caseName<RowCase>);

TEST_F(PresolvePassTest, EmptyRowIsRemovedWithARecordWithoutVariable) {
  // Both bounds of x are 2.5, so x leaves the problem and row 0 becomes the constant 2 * 2.5 = 5,
  // which lies within [1, 6]. With no variable left, the row is still recorded as a singleton,
  // with -1 in place of the variable.
  build({{2.5, 0}, {2.5, 10}, {2.5, 1}, {{{0}, {2}, 1, 6}, {{0, 1}, {1, 1}, 5, kInf}}});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->conElimKind[0], 1);
    const PresolveData *pd = ctx->presolveData;
    // At least one and not exactly one, because row 1 is left with y alone and can add a record of
    // its own. The check is fatal since the first record is read next.
    ASSERT_GE(pd->numSingletonRows, 1);
    EXPECT_EQ(pd->singletonRows[0].row, 0);
    EXPECT_EQ(pd->singletonRows[0].var, -1);
    EXPECT_EQ(postsolveEntry(pd, 1)->kind, kPostsolveSingletonRow);  // after the fixed variable
  });
}

TEST_F(PresolvePassTest, IntegerBoundFromASingletonRowIsRoundedInwards) {
  // Row 0 reads 2x <= 5 and gives x <= 2.5, which is rounded down to 2 once x is an integer.
  build({{0, 0}, {10, 10}, {1, 1}, {{{0}, {2}, -kInf, 5}, {{0, 1}, {1, 1}, 1, kInf}}});
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  solve([&](OBX_context *ctx) {
    // Makes sure that the type set above has reached the solve; without it the bound would stay
    // 2.5.
    ASSERT_EQ(ctx->isMip, 1);
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->app_xUpPresolve[0], 2.0);
    EXPECT_EQ(ctx->conElimKind[0], 1);
  });
}

// Proved infeasibility or unboundedness: the message, the code and the error report.
struct FailureCase {
  const char *name;
  LinearModel model;
  // In the cases below, -204 reports a row that cannot be satisfied, -205 crossed bounds of a
  // variable, -301 an unbounded variable beside constraints and -300 one without constraints.
  int code;
  const char *output;
  // 3 where the report is about a row and 1 where it is about a variable; the index counts within
  // that kind.
  int component;
  int index;
  // The distance by which the row or the bounds miss, and 0 for an unbounded variable.
  double violation;
};

class PresolveFailureTest : public PresolvePassTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PresolveFailureTest, EndsTheSolveWithTheErrorReport) {
  const FailureCase &c = GetParam();
  build(c.model);
  // Drops what building the model may have printed, so that the later comparison sees the output
  // of the solve alone.
  h.takeOutput();
  solve([&](OBX_context *ctx) {
    EXPECT_EQ(presolveAnalyze(ctx), c.code);
    EXPECT_EQ(ctx->presolveDone, 0);
  });
  EXPECT_EQ(h.takeOutput(), c.output);
  int component = 0, index = 0, error = 0;
  // Starts at -1 because some cases expect 0, which would otherwise pass without having been
  // written.
  double viol = -1;
  EXPECT_EQ(OB_get_presolve_error(h, &component, &index, &error, &viol), 1);
  EXPECT_EQ(component, c.component);
  EXPECT_EQ(index, c.index);
  EXPECT_EQ(error, c.code);
  EXPECT_DOUBLE_EQ(viol, c.violation);
}

// Both bounds of x are 2, so a row in x alone has the constant value 2 and is checked against its
// limits instead of becoming a bound. With x >= 3 it misses by 1.
LinearModel withFixedX(const LinearRow &row) {
  return {{2, 0}, {2, 1}, {2, 0}, {row}};
}

// The violations follow from the bounds. For -x + y <= -1.5 over [0, 1], the smallest activity is
// -1, which is 0.5 too large. 2x >= 30 asks for x >= 15 against an upper bound of 10, which is 5
// too much; -2x <= -30 gives the same, since dividing by a negative number turns the inequality
// round. In the case with two rows, the first fixes x at 3 and the second then finds 3 above its
// limit of 2. Messages use a given name, or else x[i] or c[i].
INSTANTIATE_TEST_SUITE_P(
    Failures, PresolveFailureTest,
    ::testing::Values(
        FailureCase{"ActivityBelowTheLowerBound",
                    {{0, 0}, {1, 1}, {0, 0}, {{{0, 1}, {1, 1}, 3, kInf}}},
                    -204,
                    "Ombrix presolver has deduced that constraint c[0] cannot be satisfied.\n",
                    3, 0, 1.0},
        FailureCase{"NamedActivityAboveTheUpperBound",
                    {{0, 0}, {1, 1}, {1, 1}, {{{0, 1}, {-1, 1}, -kInf, -1.5}}, {}, 0, {}, {"cap"}},
                    -204,
                    "Ombrix presolver has deduced that constraint cap cannot be satisfied.\n",
                    3, 0, 0.5},
        FailureCase{"FixedRowBelowItsLowerBound", withFixedX({{0}, {1}, 3, kInf}), -204,
                    "ERROR: Infeasible constraint deduced from presolve.\n"
                    "       Deduced constraint value: c[0] =     2.00000000000000e+00\n"
                    "       violates the constraint lower bound =     3.00000000000000e+00\n",
                    3, 0, 1.0},
        FailureCase{"NamedFixedRowAboveItsUpperBound",
                    {{2, 0}, {2, 1}, {2, 0}, {{{0}, {1}, -kInf, 1.5}}, {}, 0, {}, {"cap"}}, -204,
                    "ERROR: Infeasible constraint deduced from presolve.\n"
                    "       Deduced constraint value: cap =     2.00000000000000e+00\n"
                    "       violates the constraint upper bound =     1.50000000000000e+00\n",
                    3, 0, 0.5},
        FailureCase{"RowOfAVariableFixedEarlierInThePass",
                    {{0, 0}, {10, 1}, {0, 0}, {{{0}, {1}, 3, 3}, {{0}, {1}, -kInf, 2}}}, -204,
                    "ERROR: Infeasible constraint deduced from presolve.\n"
                    "       Deduced constraint value: c[1] =     3.00000000000000e+00\n"
                    "       violates the constraint upper bound =     2.00000000000000e+00\n",
                    3, 1, 1.0},
        FailureCase{"SingletonBoundsCross",
                    {{0, 0}, {10, 1}, {0, 0}, {{{0}, {2}, 30, kInf}}}, -205,
                    "ERROR: Infeasible variable bound deduced from presolve.\n"
                    "       Variable: x[0]\n"
                    "       deduced upper bound =     1.00000000000000e+01 is less than\n"
                    "       deduced lower bound =     1.50000000000000e+01\n",
                    1, 0, 5.0},
        FailureCase{"NamedSingletonBoundsCross",
                    {{0, 0}, {10, 1}, {0, 0}, {{{0}, {-2}, -kInf, -30}}, {}, 0, {"speed"}}, -205,
                    "ERROR: Infeasible variable bound deduced from presolve.\n"
                    "       Variable: speed\n"
                    "       deduced upper bound =     1.00000000000000e+01 is less than\n"
                    "       deduced lower bound =     1.50000000000000e+01\n",
                    1, 0, 5.0},
        FailureCase{"UnboundedBesideConstraints",
                    {{-kInf, 0, 0}, {5, 10, 10}, {0, 1, 1}, {{{1, 2}, {1, 1}, 1, kInf}}, {3, 0, 0}},
                    -301,
                    "ERROR: Unbounded variable deduced from presolve.\n"
                    "       Variable x[0] appearing linearly in the objective is unbounded.\n"
                    "       Problem is unbounded if feasible.\n",
                    1, 0, 0.0},
        FailureCase{"UnboundedWithoutConstraints",
                    {{0, -kInf}, {5, 5}, {0, 0}, {}, {0, 3}}, -300,
                    "ERROR: Unbounded variable deduced from presolve.\n"
                    "       Variable x[1] appearing linearly in the objective is unbounded.\n",
                    1, 1, 0.0},
        FailureCase{"NamedUnboundedWhenMaximised",
                    {{0, 0}, {5, kInf}, {0, 0}, {}, {0, 3}, 1, {"a", "b"}}, -300,
                    "ERROR: Unbounded variable deduced from presolve.\n"
                    "       Variable b appearing linearly in the objective is unbounded.\n",
                    1, 1, 0.0}),
    caseName<FailureCase>);

// Bounds that a row implies over the tight bounds of its other variables.
struct ImpliedCase {
  const char *name;
  double coef;   // of x and y in x + y <= coef
  int honourX;   // honorbnds of x
  // Two where the row tightens, one for the upper bound of x and one for that of y.
  int records;
  double tightUpX;
  // Infinite where the explicit bound is dropped because the row already implies it.
  double presolveUpX;
};

class ImpliedBoundTest : public PresolvePassTest, public ::testing::WithParamInterface<ImpliedCase> {};

TEST_P(ImpliedBoundTest, RowImpliesTighterBounds) {
  // The first row gives x <= (1 - 0) / 1 = 1, using the lower bound 0 of y. The second, x - y >=
  // -5, implies nothing tighter than the bounds already there.
  const ImpliedCase &c = GetParam();
  // x and y in two rows each, so that no column-singleton reduction applies first.
  build({{0, 0}, {10, 10}, {0, 0}, {{{0, 1}, {c.coef, c.coef}, -kInf, c.coef}, {{0, 1}, {1, -1}, -5, kInf}}});
  const int honour[2] = {c.honourX, 0};
  ASSERT_EQ(OB_set_var_honorbnds_all(h, honour), 0);
  solve([&](OBX_context *ctx) {
    // Switches on the tightening and has to come before the analysis.
    ctx->presolveTightenUsed = 1;
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    const PresolveData *pd = ctx->presolveData;
    ASSERT_EQ(pd->numImpliedBounds, c.records);
    EXPECT_EQ(ctx->app_xUpTight[0], c.tightUpX);
    EXPECT_EQ(ctx->app_xUpPresolve[0], c.presolveUpX);
    // Leaves just the lambda. Without records there is no first entry to read below.
    if (c.records == 0) return;
    const ImpliedBoundRecord &r = pd->impliedBounds[0];
    EXPECT_EQ(r.var, 0);
    // Here 1 marks an upper bound.
    EXPECT_EQ(r.side, 1);
    EXPECT_EQ(r.row, 0);
    EXPECT_EQ(r.bound, 1.0);
    // The top of the stack is an implied bound, so these records are pushed after those of the
    // other reductions.
    EXPECT_EQ(postsolveEntry(pd, pd->stack->top)->kind, kPostsolveImpliedBound);
  });
}

// Honouring x changes the presolve bound but not the tight one: the row still implies 1, while the
// explicit 10 is kept. With coefficients of 0.5 the row 0.5x + 0.5y <= 0.5 describes the same
// region, yet it gives no record and both bounds stay at 10.
INSTANTIATE_TEST_SUITE_P(
    Implied, ImpliedBoundTest,
    ::testing::Values(ImpliedCase{"DropsTheExplicitBound", 1.0, 0, 2, 1.0, kInf},
                      ImpliedCase{"HonouredBoundStays", 1.0, 1, 2, 1.0, 10.0},
                      ImpliedCase{"SmallCoefficientsImplyNothing", 0.5, 0, 0, 10.0, 10.0}),
    caseName<ImpliedCase>);

}  // namespace

namespace {

using OlderInterfacePresolveTest = ContextTest;

TEST_F(OlderInterfacePresolveTest, RowConstantFromTheStartPointMakesTheRowForcing) {
  // c0 = x0 + x1 + 1 >= 3 and c1 = x0 + x2 <= 5, the Jacobian not in constraint order.
  const double lo[3] = {0, 0, 0}, up[3] = {1, 1, 10}, x0[3] = {0.5, 0.5, 0.5};
  const int cType[2] = {1, 1};
  const double cLo[2] = {3, -1e20}, cUp[2] = {1e20, 5};
  // Read in pairs, the entries are x0 in c1, x1 in c0, x2 in c1 and x0 in c0, so the rows are
  // mixed and the analysis has to group them itself.
  const int vars[4] = {0, 1, 2, 0}, cons[4] = {1, 0, 1, 0};
  ASSERT_EQ(OBX_init_problem(ctx, 3, 0, 1, lo, up, 2, cType, cLo, cUp, 4, vars, cons, 0, nullptr,
                             nullptr, x0, nullptr),
            0);
  for (int e = 0; e < 4; e++) ctx->app_jac[e] = 1.0;
  // The value of c0 at the start point, constant included. Its linear part there is 0.5 + 0.5 = 1,
  // so the analysis must find the constant 2 - 1 = 1. For c1 the value 1 equals the linear part,
  // which leaves no constant.
  ctx->app_c[0] = 2.0;
  ctx->app_c[1] = 1.0;
  ctx->presolveLevelUsed = 2;
  ctx->presolveInitptUsed = 2;
  // This test calls the analysis directly and not through a solve, so it fills in the derivatives,
  // the levels and the presolve bounds itself beforehand.
  initPresolveBounds(ctx);
  ASSERT_EQ(presolveAnalyze(ctx), 1);
  EXPECT_EQ(ctx->app_cConstants[0], 1.0);
  // Without its constant the row reads x0 + x1 >= 2, which is the largest activity over [0, 1], so
  // both variables are forced to 1.
  EXPECT_EQ(ctx->conElimKind[0], 2);
  EXPECT_EQ(ctx->varElimKind[0], 3);
  EXPECT_EQ(ctx->varElimKind[1], 3);
  EXPECT_EQ(ctx->app_xLoPresolve[1], 1.0);
  EXPECT_EQ(ctx->conElimKind[1], 1);  // x0 fixed: x2 <= 4 remains
  EXPECT_EQ(ctx->app_xUpPresolve[2], 4.0);
}

}  // namespace
