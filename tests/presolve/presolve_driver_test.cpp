// The presolve driver: what it removes, what it reports, the internal problem it leaves and the
// ranged-constraint split seen through the space mapping.
#include <float.h>
#include <math.h>

#include "presolve/presolve_fixture.h"
#include "presolve/problem_assembly.h"

namespace {

using PresolveDriverTest = PresolveModelTest;

// Follows 1 <= x0 + x1 <= 5 through the split: first the two one-sided halves and their links,
// then values and multipliers carried to the internal space, back to the user space and in again.
TEST_F(PresolveDriverTest, RangedRowWithoutPresolveIsSplitAndItsMultipliersAdd) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, 5);
  ASSERT_EQ(OB_set_int_param(h, kPresolve, 0), 0);
  // With scaling off, the internal numbers can be compared directly with the user's.
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->m, 2);
    EXPECT_EQ(ctx->firstSplitCon, 1);
    EXPECT_EQ(ctx->numSplitRangeCons, 1);
    EXPECT_EQ(ctx->numRangedCons, 0);  // both halves are one-sided
    EXPECT_EQ(ctx->cLoBnds[0], 1.0);
    EXPECT_EQ(ctx->cUpBnds[0], DBL_MAX);
    EXPECT_EQ(ctx->cLoBnds[1], -DBL_MAX);
    EXPECT_EQ(ctx->cUpBnds[1], 5.0);
    EXPECT_EQ(ctx->splitPartner[0], 1);
    EXPECT_EQ(ctx->splitPartner[1], 0);
    // The two nonzeros of the row are copied behind the originals, so entries 2 and 3 belong to
    // the new row 1 and keep their variables.
    ASSERT_EQ(ctx->nnzJ, 4);
    EXPECT_EQ(ctx->firstSplitNz, 2);
    EXPECT_EQ(ctx->jacIndexCons[2], 1);
    EXPECT_EQ(ctx->jacIndexCons[3], 1);
    EXPECT_EQ(ctx->jacIndexVars[3], 1);

    ctx->app_c[0] = 2.0;
    // Multipliers are stored rows first, then bounds. With one user row x1 sits at 1 + 1 = 2; with
    // two internal rows it moves to 2 + 1 = 3.
    ctx->app_lambda[2] = 0.7;  // bound multiplier of x1: moved behind both halves
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_EQ(ctx->c[1], 2.0);
    EXPECT_EQ(ctx->lambda[3], 0.7);
    // The user row gets the sum of both halves, 0.3 - 0.1 = 0.2. That sum is not exact in binary,
    // hence the DOUBLE_EQ comparisons.
    ctx->lambda[0] = 0.3;
    ctx->lambda[1] = -0.1;
    ctx->status = 1;
    toUserSpace(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], 0.2);
    // On the way back the sum is not divided again: here the first half takes the whole 0.2 and
    // its partner gets 0, so a further sum would still give 0.2.
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->lambda[0], 0.2);
    EXPECT_EQ(ctx->lambda[1], 0.0);
  });
  // With presolve switched off no summary line is printed.
  EXPECT_EQ(h.takeOutput(), "");
}

TEST_F(PresolveDriverTest, RangedRowWithAnInfiniteSideIsNotSplit) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, 5);
  ASSERT_EQ(OB_set_int_param(h, kPresolve, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ctx->app_cUpBnds[0] = DBL_MAX;  // as if presolve had dropped the upper side
    // The analysis has already split the row, so the problem is set up and compacted again before
    // the split is repeated. Only then does the split see the changed upper bound, and the row
    // count stays at 1 instead of 2.
    presolveSetup(ctx, 0);
    compactInternalProblem(ctx, ctx->varShift, ctx->conShift, ctx->app_cLoBnds,
                           ctx->app_cUpBnds);
    splitRangedConstraints(ctx);
    EXPECT_EQ(ctx->m, 1);
    EXPECT_EQ(ctx->numSplitRangeCons, 0);
    EXPECT_EQ(ctx->conSplit[0], 0);
    EXPECT_EQ(ctx->splitPartner[0], -1);
  });
}

// Variables fixed by their bounds and constraints without finite bounds -> summary line.
struct SummaryCase {
  const char *name;
  int fixedVars;
  int freeCons;
  const char *text;
};

class PresolveSummaryTest : public PresolveModelTest,
                            public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(PresolveSummaryTest, CountsTakeTheirSingularForms) {
  const SummaryCase &c = GetParam();
  std::vector<double> lo = {0, 0, 0, 0}, up = {10, 10, 10, 10}, x0 = {1, 1, 1, 1};
  // Fixes variables from the front. Rows use x2 and x3, so fixedVars must stay at 2 or below to
  // leave them free to move.
  for (int j = 0; j < c.fixedVars; j++) lo[j] = up[j] = x0[j] = 2.5;
  addVars(lo, up, x0);
  // With x2 and x3 in [0, 10] the sum can be as low as 0, so this row is not redundant and stays
  // out of the removed count.
  addLinearCon({2, 3}, {1, 1}, 1, kNoBound);
  for (int i = 0; i < c.freeCons; i++) addLinearCon({3}, {1}, -kNoBound, kNoBound);
  solve([&](OBX_context *ctx) { ASSERT_EQ(presolveAnalyze(ctx), 1); });
  EXPECT_EQ(h.takeOutput(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PresolveSummaryTest,
    ::testing::Values(
        SummaryCase{"Nothing", 0, 0, "Ombrix presolve eliminated 0 variables and 0 constraints.\n\n"},
        SummaryCase{"One", 1, 1, "Ombrix presolve eliminated 1 variable and 1 constraint.\n\n"},
        SummaryCase{"Two", 2, 2, "Ombrix presolve eliminated 2 variables and 2 constraints.\n\n"}),
    [](const ::testing::TestParamInfo<SummaryCase> &info) { return std::string(info.param.name); });

// Traces one removed variable all the way: its marks and index maps, its single postsolve record,
// the values restored in user space, and the summary and error query after the solve.
TEST_F(PresolveDriverTest, FixedVariableReadsBackAtItsValueWithoutBoundMultiplier) {
  addVars({2.5, 0, 0}, {2.5, 10, 10}, {2.5, 1, 1});
  addLinearCon({0, 1, 2}, {1, 1, 1}, 5, kNoBound);  // not redundant: 2.5 + x1 + x2 >= 5
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->n, 2);
    EXPECT_EQ(ctx->varEliminated[0], -1);
    EXPECT_EQ(ctx->varElimKind[0], 1);
    // -1 says x0 has no internal index. x2 moves down by the one variable removed before it, from
    // 2 to 1.
    EXPECT_EQ(ctx->varMapInternal[0], -1);
    EXPECT_EQ(ctx->varMapInternal[2], 1);
    EXPECT_EQ(ctx->varShift[0], 1);  // removed items up to and including the index
    EXPECT_EQ(ctx->varShift[2], 1);
    EXPECT_EQ(ctx->nnzJ, 2);
    EXPECT_EQ(ctx->jacIndexVars[1], 1);
    const PresolveData *pd = ctx->presolveData;
    ASSERT_EQ(pd->numFixedVars, 1);
    EXPECT_EQ(pd->fixedVars[0].boundKind, 4);
    EXPECT_EQ(pd->fixedVars[0].pass, -1);
    // top is the index of the last entry, so 0 means one record and -1 an empty stack.
    ASSERT_EQ(pd->stack->top, 0);
    EXPECT_EQ(postsolveEntry(pd, 0)->kind, kPostsolveFixedVar);
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    // Wrong values are planted before each return to user space and must be overwritten both
    // times, which shows that the postsolve does not use up its record.
    for (int round = 0; round < 2; round++) {
      ctx->app_x[0] = -7.0;
      ctx->app_lambda[1] = 3.0;  // bound multiplier of x0
      ctx->status = 1;
      toUserSpace(ctx, ctx->presolveData);
      EXPECT_EQ(ctx->app_x[0], 2.5);
      EXPECT_EQ(ctx->app_lambda[1], 0.0);
      toInternalSpace(ctx, ctx->presolveData);
    }
  });
  EXPECT_EQ(h.takeOutput(), "Ombrix presolve eliminated 1 variable and 0 constraints.\n\n");
  // The 7s make sure that each output is really written. Without an error the index is -1 and the
  // other outputs are 0.
  int component = 7, index = 7, error = 7;
  double viol = 7;
  EXPECT_EQ(OB_get_presolve_error(h, &component, &index, &error, &viol), 0);
  EXPECT_EQ(component, 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(viol, 0.0);
}

TEST_F(PresolveDriverTest, ASolveWithoutPresolveDropsTheRecordOfAnEarlierOne) {
  addVars({2.5, 0, 0}, {2.5, 10, 10}, {2.5, 1, 1});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_NE(ctx->presolveData, nullptr);
  });
  ASSERT_EQ(OB_set_int_param(h, kPresolve, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->presolveData, nullptr);
    // x0 is still fixed at 2.5 by its bounds, but without presolve it stays in the problem, so all
    // three variables are counted.
    EXPECT_EQ(ctx->n, 3);
  });
}

// A node re-solve (resolveMode 2) keeps the marks of its last build; without presolve the free
// row they removed stays out of the internal problem, so the ranged row after it keeps its split
// partner (a mapping by the marks over an unreduced problem wrote before the arrays).
TEST_F(PresolveDriverTest, ANodeResolveWithoutPresolveKeepsTheFreeRowOut) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 2}, -kNoBound, kNoBound);
  addLinearCon({0, 1}, {1, 1}, 1, 5);
  ASSERT_EQ(OB_set_int_param(h, kPresolve, 0), 0);
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    // Pass 0 is the normal build and pass 1 the node re-solve, prepared at the end of pass 0. The
    // same expectations have to hold in both.
    for (int pass = 0; pass < 2; pass++) {
      SCOPED_TRACE(pass);
      ASSERT_EQ(presolveAnalyze(ctx), 1);
      ASSERT_EQ(ctx->m, 2);
      EXPECT_EQ(ctx->conEliminated[0], 1);
      // User row 1 becomes internal row 0 because the free row before it is gone, and its second
      // half is internal row 1. That is why app_c[1] must arrive in both c[0] and c[1].
      EXPECT_EQ(ctx->conMapInternal[1], 0);
      EXPECT_EQ(ctx->splitPartner[0], 1);
      ctx->app_c[1] = 2.0;
      ctx->status = 4;
      toInternalSpace(ctx, ctx->presolveData);
      EXPECT_EQ(ctx->c[0], 2.0);
      EXPECT_EQ(ctx->c[1], 2.0);
      ctx->resolveMode = 2;
      ctx->modelState = 1;
      // Without this the second call would reuse the finished presolve and the rebuild would not
      // be tested.
      ctx->presolveOutdated = 1;
    }
  });
}

// Variables added after a solve: the free row is taken out before this solve's presolve bounds
// are made, while those of the last solve cover only the old variables; the new ones keep their
// own bounds (a read past the old bounds before).
TEST_F(PresolveDriverTest, VariablesAddedAfterASolveWithAFreeRowKeepTheirBounds) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 2}, -kNoBound, kNoBound);
  solve([&](OBX_context *ctx) { ASSERT_EQ(presolveAnalyze(ctx), 1); });
  // No indices are asked for; the new variables follow the existing two as 2 and 3.
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const int added[2] = {2, 3};
  const double lo[2] = {1, 2}, up[2] = {3, 4};
  ASSERT_EQ(OB_set_var_lobnds(h, 2, added, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds(h, 2, added, up), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->n, 4);
    EXPECT_EQ(ctx->m, 0);
    for (int k = 0; k < 2; k++) {
      EXPECT_EQ(ctx->xLoBnds[2 + k], lo[k]);
      EXPECT_EQ(ctx->xUpBnds[2 + k], up[k]);
    }
  });
}

// Both variables are fixed by their bounds, but the internal problem keeps one: x0 is removed,
// while x1 stays as internal variable 0 with both bounds at 2. With no constraints left it counts
// as bound constrained.
TEST_F(PresolveDriverTest, TheLastVariableIsOnlyFixedInItsBounds) {
  addVars({1, 2}, {1, 2}, {1, 2});
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->n, 1);
    EXPECT_EQ(ctx->varEliminated[0], -1);
    EXPECT_EQ(ctx->varEliminated[1], 0);
    EXPECT_EQ(ctx->xLoBnds[0], 2.0);
    EXPECT_EQ(ctx->xUpBnds[0], 2.0);
    EXPECT_EQ(ctx->varBndType[0], 4);
    EXPECT_EQ(ctx->isBoundConstrained, 1);
  });
}

TEST_F(PresolveDriverTest, ASecondSolveReusesADonePresolveUntilOutdated) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, kNoBound);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    // 99 is an impossible count used as a marker: it survives a call that reuses the finished
    // presolve, and a real rebuild puts it back to 2.
    ctx->n = 99;
    EXPECT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->n, 99);
    ctx->presolveOutdated = 1;
    EXPECT_EQ(presolveAnalyze(ctx), 1);
    EXPECT_EQ(ctx->n, 2);
    EXPECT_EQ(ctx->presolveOutdated, 0);
  });
}

// x0 has only a lower bound and x1 only an upper one, so each adds to a different count in the
// dump. The comparison is exact, so spacing and number format are part of the test.
TEST_F(PresolveDriverTest, DebugDumpListsTheUserProblem) {
  addVars({0, -kNoBound}, {kNoBound, 3}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, 5);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  ASSERT_EQ(OB_set_int_param(h, 1053, 2), 0);  // presolve_dbg
  ASSERT_EQ(OB_set_int_param(h, kPresolve, 0), 0);
  solve([&](OBX_context *ctx) { ASSERT_EQ(presolveAnalyze(ctx), 1); });
  EXPECT_EQ(h.takeOutput(),
            "--- -- Application problem definition --\n"
            "--- ------------------------------------\n"
            "--- Minimize, objType=L\n"
            "--- 2 vars:  0 free, 1 lo bnd, 1 up bnd, 0 both bnds\n"
            "---     0.00000000000e+00 <= x[       0]\n"
            "---                          x[       1] <=   3.00000000000e+00\n"
            "--- 1 constraints\n"
            "---   (L)   1.00000000000e+00 <= c[       0] <=   5.00000000000e+00\n"
            "--- 2 Jacobian nonzeroes\n"
            "--- 0 Hessian nonzeroes (hessopt=1)\n"
            "--- 0 complementarity constraints\n"
            "--- \n");
}

// The stack starts with room for 4 entries. Two rounds of two pushes fill it, and the fifth push
// makes it grow to 1004 while the earlier entries stay readable.
TEST_F(PresolveDriverTest, PostsolveStackGrowsByAThousandEntries) {
  addVars({0, 0}, {1, 1}, {0, 0});
  solve([&](OBX_context *ctx) {
    ctx->presolveTightenUsed = 1;
    PresolveData *pd = newPresolveData(ctx);
    EXPECT_EQ(pd->stack->capacity, 4);
    EXPECT_EQ(pd->stack->top, -1);
    EXPECT_EQ(pd->errorIndex, -1);
    for (int k = 0; k < 2; k++) {
      pushFixedVar(ctx, pd, FixedVarRecord{k, 1.0, 0, 0});
      pushElimination(ctx, pd, kPostsolveSubstitution, EliminationRecord{0, k, 0, 1, -1, 0, nullptr});
    }
    pushImpliedBound(ctx, pd, ImpliedBoundRecord{0, 1, 0, 1.0, 1.0});
    EXPECT_EQ(pd->stack->capacity, 1004);
    EXPECT_EQ(pd->stack->top, 4);
    EXPECT_EQ(postsolveEntry(pd, 3)->kind, kPostsolveSubstitution);
    // recordIndex counts within one kind of record: entry 3 on the stack is the second
    // substitution, so its index is 1 and it points at eliminations[1].
    EXPECT_EQ(postsolveEntry(pd, 3)->recordIndex, 1);
    EXPECT_EQ(postsolveEntry(pd, 3)->record, &pd->eliminations[1]);
    EXPECT_EQ(postsolveEntry(pd, 4)->kind, kPostsolveImpliedBound);
    // Asking for an entry above top gives null.
    EXPECT_EQ(postsolveEntry(pd, 5), nullptr);
  });
}

// maximise c·x over one row whose multiplier 1.93 or 1.35 makes c exactly proportional to it:
// substituting the first variable cancels the cost of the second, which is left in no row. A
// rounding residue of that cost made it an unbounded variable (-301); the optimum is the row's
// bound times the multiplier.
struct CancelledCostCase {
  const char *name;
  std::vector<double> lo, up, cost, row;
  double rowLo, rowUp, optimum;
};

class CancelledCost : public ::testing::TestWithParam<CancelledCostCase> {};

TEST_P(CancelledCost, LeavesTheProblemBounded) {
  const CancelledCostCase &c = GetParam();
  ModelContext h;
  const int vars[2] = {0, 1};
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, c.lo.data()), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, c.up.data()), 0);
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, vars, c.cost.data()), 0);
  int i = -1;
  ASSERT_EQ(OB_add_con(h, &i), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, i, c.rowLo), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, i, c.rowUp), 0);
  ASSERT_EQ(OB_add_con_linear_struct_one(h, 2, i, vars, c.row.data()), 0);
  ASSERT_EQ(OB_solve(h), 0) << h.takeOutput();
  // NAN fails the comparison below if no value is written.
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, c.optimum, 1e-6 * fabs(c.optimum));
}

// In the first case the cost is -1.93 times the row: -1.93 * -1.77 = 3.4161 and -1.93 * 0.31 =
// -0.5983. The row is fixed at -4.827, so the optimum is 1.93 * 4.827. In the second the factor is
// 1.35 and the row's upper bound 3.8353 limits the maximum. The long cost literals keep the
// rounding of these products, so they should not be shortened.
INSTANTIATE_TEST_SUITE_P(
    DualDegenerate, CancelledCost,
    ::testing::Values(
        CancelledCostCase{"DoubletonEquality", {1.34, -1e20}, {1e20, 1e20},
                          {3.4161000000000001, -0.59829999999999994}, {-1.77, 0.31}, -4.827,
                          -4.827, 1.93 * 4.827},
        CancelledCostCase{"FreeColumnSingleton", {-1e20, -1e20}, {1e20, 3.39},
                          {1.7550000000000001, -0.90450000000000008}, {1.3, -0.67}, -1e20,
                          3.8353, 1.35 * 3.8353}),
    [](const ::testing::TestParamInfo<CancelledCostCase> &info) { return info.param.name; });

}  // namespace
