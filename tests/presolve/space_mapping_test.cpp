// The space mapping: signs of a maximisation, what each request carries, substituted and
// eliminated variables, the vector maps and the bound classification.
#include <float.h>
#include <math.h>

#include "core/lifecycle.h"
#include "core/memory.h"
#include "presolve/presolve_fixture.h"
#include "presolve/problem_assembly.h"
#include "support/test_support.h"

namespace {

using SpaceMappingTest = PresolveModelTest;

// Inside, the goal is turned into a minimisation, so the objective, its gradient and the
// multipliers change sign as well as scale: with the factor 100 / 250 = 0.4, the objective 10
// becomes -4 and the multiplier 2 becomes -0.8. The two scalar objective maps must invert each
// other, and toUserSpace must bring the multiplier back with its original sign.
TEST_F(SpaceMappingTest, AMaximisationIsCarriedAsTheScaledNegatedObjective) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, DBL_MAX);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 250.0), 0);
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    evaluateLinearJacobian(ctx, {1, 1});
    ctx->app_obj = 10.0;
    ctx->app_objGrad[0] = 250.0;
    ctx->app_lambda[0] = 2.0;
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    const double sf = ctx->cScaleFactors[1];
    ASSERT_DOUBLE_EQ(sf, 0.4);
    EXPECT_DOUBLE_EQ(ctx->obj, -10.0 * sf);
    EXPECT_DOUBLE_EQ(ctx->objGrad[0], -250.0 * sf);
    EXPECT_DOUBLE_EQ(ctx->lambda[0], -2.0 * sf);
    EXPECT_DOUBLE_EQ(toUserObjective(ctx, ctx->obj), 10.0);
    EXPECT_DOUBLE_EQ(toInternalObjective(ctx, 10.0), ctx->obj);
    ctx->status = 1;
    toUserSpace(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], 2.0);
  });
}

TEST_F(SpaceMappingTest, OnlyDerivativeRequestsRefreshTheDerivatives) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, DBL_MAX);
  // With scaling off the factors are 1, so the inner values can be compared exactly with the
  // planted ones.
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    evaluateLinearJacobian(ctx, {1, 2});
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    ctx->app_jac[1] = 5.0;
    ctx->app_objGrad[1] = 5.0;
    // Under status 1 the mapping must leave the inner derivatives alone: they keep the values of
    // the first mapping, 2 and 0, although the user arrays already hold 5. Status 2 then carries
    // the new values in.
    ctx->status = 1;
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_EQ(ctx->jac[1], 2.0);
    EXPECT_EQ(ctx->objGrad[1], 0.0);
    ctx->status = 2;
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_EQ(ctx->jac[1], 5.0);
    EXPECT_EQ(ctx->objGrad[1], 5.0);
  });
}

// Without substitutions the point, its constraint values and its gradient are read from the
// user arrays as they are: the mapping of a function and gradient evaluation allocates nothing.
TEST_F(SpaceMappingTest, WithoutSubstitutionsTheMappingAllocatesNothing) {
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 1, DBL_MAX);
  addLinearCon({0, 1}, {1, -1}, -5, 5);
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    // The record may be absent when presolve removed nothing, so the null test has to come before
    // the count is read.
    ASSERT_EQ(ctx->presolveData == nullptr || ctx->presolveData->numEliminations == 0, true);
    evaluateLinearJacobian(ctx, {1, 1, 1, -1});
    ctx->app_c[0] = 3.0;
    ctx->app_c[1] = -1.0;
    ctx->app_objGrad[0] = 7.0;
    ctx->app_objGrad[1] = -2.0;
    ctx->status = 2;
    // Set up only now, after the model and its analysis, so that it watches the mapping alone and
    // not the allocations made before it.
    AllocationFailure none(0);
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_FALSE(none.refused());
    EXPECT_EQ(ctx->c[0], 3.0);
    EXPECT_EQ(ctx->c[1], -1.0);
    EXPECT_EQ(ctx->objGrad[0], 7.0);
    EXPECT_EQ(ctx->objGrad[1], -2.0);
  });
}

// x1 substituted through the upper-bounded row 0: x0 + 2 x1 <= 4; it also occurs in row 1.
TEST_F(SpaceMappingTest, ASubstitutedVariableFollowsItsRowHeldAtTheBound) {
  addVars({0, 0, 0}, {10, 10, 10}, {1, 0, 0});
  addLinearCon({0, 1}, {1, 2}, -DBL_MAX, 4);
  addLinearCon({1, 2}, {1, 1}, 1, DBL_MAX);
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    // The analysis runs first to set up the arrays; the elimination is then entered by hand, so
    // the test does not depend on which reductions the passes would pick.
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    PresolveData *pd = newPresolveData(ctx);  // a record the passes would have filled
    ctx->varEliminated[1] = 1;
    ctx->varElimKind[1] = 5;
    ctx->conEliminated[0] = 1;
    ctx->conElimKind[0] = 6;
    // The record names row 0 and variable 1; 3.0 and 2.0 agree with the objective gradient of x1
    // and its coefficient in row 0 used below.
    pushElimination(ctx, pd, kPostsolveSubstitution, EliminationRecord{0, 1, 3.0, 2.0, -1, 0, nullptr});
    // Two positions, because x1 has an entry in row 0 and another in row 1. Both are needed to
    // correct the constraint values when x1 moves.
    ASSERT_EQ(collectEliminationJacPositions(ctx, pd), 0);
    EXPECT_EQ(pd->eliminations[0].numJacPos, 2);
    // Must follow the elimination marks: it drops x1 and row 0, which leaves two of three
    // variables and one of two rows.
    compactInternalProblem(ctx, ctx->varShift, ctx->conShift, ctx->app_cLoBnds, ctx->app_cUpBnds);
    ASSERT_EQ(ctx->n, 2);
    ASSERT_EQ(ctx->m, 1);

    evaluateLinearJacobian(ctx, {1, 2, 1, 1});
    // These are the values at the start point (1, 0, 0) for the objective x0 + 3 x1. Moving x1 to
    // 1.5 adds 2 * 1.5 to row 0, 1.5 to row 1 and 3 * 1.5 to the objective, giving the 4, 1.5 and
    // 5.5 expected below in the user arrays.
    ctx->app_c[0] = 1.0;
    ctx->app_c[1] = 0.0;
    ctx->app_obj = 1.0;
    ctx->app_objGrad[0] = 1.0;
    ctx->app_objGrad[1] = 3.0;
    ctx->app_objGrad[2] = 0.0;
    ctx->status = 4;
    toInternalSpace(ctx, pd);
    EXPECT_EQ(ctx->app_x[1], 1.5);  // (4 - 1) / 2
    EXPECT_EQ(ctx->app_c[0], 4.0);
    EXPECT_EQ(ctx->app_c[1], 1.5);
    EXPECT_EQ(ctx->app_obj, 5.5);
    EXPECT_EQ(ctx->obj, 5.5);
    EXPECT_EQ(ctx->c[0], 0.0);          // the value as evaluated
    EXPECT_EQ(ctx->objGrad[0], -0.5);   // 1 - 1 * 3 / 2
    EXPECT_EQ(ctx->objGrad[1], 0.0);
    ctx->status = 1;
    toUserSpace(ctx, pd);
    EXPECT_EQ(ctx->app_x[1], 1.5);
    // The removed row takes the multiplier that makes x1 stationary: 3 + 2 * lambda = 0 gives
    // -1.5. The bound multipliers follow those of the two rows, so x1's is at 2 + 1, and it is
    // zero because the row carries the whole gradient.
    EXPECT_EQ(ctx->app_lambda[0], -1.5);
    EXPECT_EQ(ctx->app_lambda[2 + 1], 0.0);
    // For this request the objective's gradient must not enter the recovered multiplier, so row 0
    // gets 0 instead of -1.5.
    ctx->status = EVALH_NO_F;
    toUserSpace(ctx, pd);
    EXPECT_EQ(ctx->app_lambda[0], 0.0);
    // The return value tells whether a variable moved. Here x1 already meets its row at the bound,
    // 1 + 2 * 1.5 = 4, so nothing changes.
    EXPECT_EQ(updateEliminatedVars(ctx, pd, 0, 0, 0.0), 0);
    // A row value of 2 lies 2 below the bound, so x1 must rise by 2 / 2 = 1, from 1.5 to 2.5.
    ctx->app_c[0] = 2.0;
    EXPECT_EQ(updateEliminatedVars(ctx, pd, 0, 0, 0.0), 1);
    EXPECT_EQ(ctx->app_x[1], 2.5);
  });
}

// A complementarity-doubleton variable added by the reformulation: x0 = L - x1, pushed inside.
struct PushCase {
  // lo and up bound x0, rowLower is the L of the row x0 + x1 >= L, and expected is x0 after the
  // update.
  const char *name;
  double lo, up, rowLower, expected;
};

class PushInsideTest : public PresolveModelTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushInsideTest, RecomputedValueMovesInsideItsBounds) {
  const PushCase &c = GetParam();
  // x1 starts at 1, so the row proposes rowLower - 1 for x0 before the bounds are considered.
  addVars({c.lo, -10}, {c.up, 10}, {0, 1});
  addLinearCon({0, 1}, {1, 1}, c.rowLower, DBL_MAX);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    markAddedVariable(ctx, 0, 1);
    ctx->varEliminated[0] = 0;  // a complementarity doubleton variable stays in the problem
    ctx->varElimKind[0] = 7;
    pushElimination(ctx, newPresolveData(ctx), kPostsolveCompDoubleton,
                    EliminationRecord{0, 0, 0.0, 1.0, -1, 0, nullptr});
    // The last argument is the distance to keep from the bounds; the calls on the substituted
    // variable above pass 0.
    EXPECT_EQ(updateEliminatedVars(ctx, ctx->presolveData, 1, 1, 1e-12), 1);
    EXPECT_DOUBLE_EQ(ctx->app_x[0], c.expected);
    // With presolve off the call must report no change, even though the elimination record is
    // still there.
    ctx->presolve = 0;
    EXPECT_EQ(updateEliminatedVars(ctx, ctx->presolveData, 1, 1, 1e-12), 0);
  });
}

// The row proposes 2, -3 and 0.5. The first box is narrower than the margin 1e-12, so no point
// keeps that distance from both ends and the midpoint 5e-14 is taken; -3 is lifted to 0 + 1e-12;
// 0.5 already lies well inside and stays.
INSTANTIATE_TEST_SUITE_P(Margins, PushInsideTest,
                         ::testing::Values(PushCase{"NarrowBoxTakesMidpoint", 0, 1e-13, 3, 5e-14},
                                           PushCase{"BelowLowerBound", 0, 1, -2, 1e-12},
                                           PushCase{"Inside", 0, 1, 1.5, 0.5}),
                         [](const ::testing::TestParamInfo<PushCase> &info) {
                           return std::string(info.param.name);
                         });

// x0 has equal bounds and leaves the inner problem, so the user vectors have more variables than
// the inner ones. On the way out the gaps are filled from the user problem: x0 from its fixed
// value 2.5, the free row from app_c. On the way in they are skipped.
TEST_F(SpaceMappingTest, VectorMapsFillRemovedItemsFromTheUserProblem) {
  addVars({2.5, 0, 0}, {2.5, 10, 10}, {2.5, 1, 1});
  addLinearCon({1, 2}, {1, 1}, 1, 5);
  addLinearCon({1}, {1}, -DBL_MAX, DBL_MAX);
  ASSERT_EQ(OB_set_int_param(h, kScale, 0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ASSERT_EQ(ctx->n, 2);
    ASSERT_EQ(ctx->m, 2);  // the ranged row carried twice, the free row removed
    ctx->app_c[1] = 42.0;
    const double internalCons[2] = {3.0, 3.0};
    double user[3] = {0, 0, 0};
    toUserConVector(ctx, internalCons, user);
    EXPECT_EQ(user[0], 3.0);
    EXPECT_EQ(user[1], 42.0);
    const double userCons[2] = {7.0, 8.0};
    double internal[2] = {0, 0};
    // Both inner copies of the ranged row receive its user value 7; the 8 of the removed row goes
    // nowhere.
    toInternalConVector(ctx, userCons, internal);
    EXPECT_EQ(internal[0], 7.0);
    EXPECT_EQ(internal[1], 7.0);
    const double internalVars[2] = {4.0, 5.0};
    toUserVarVector(ctx, internalVars, user);
    EXPECT_EQ(user[0], 2.5);
    EXPECT_EQ(user[1], 4.0);
    EXPECT_EQ(user[2], 5.0);
    // Dropping x0 again must return the inner vector that the user vector was made from.
    toInternalVarVector(ctx, user, internal);
    EXPECT_EQ(internal[0], 4.0);
    EXPECT_EQ(internal[1], 5.0);
  });
}

struct BoundCase {
  const char *name;
  double lo, up;
  int type;
};

class ClassifyVarBoundsTest : public PresolveModelTest,
                              public ::testing::WithParamInterface<BoundCase> {};

// classifyVarBounds is called directly on a context with one variable and hand-made bound arrays,
// so no solve is needed.
TEST_P(ClassifyVarBoundsTest, KindAndCounts) {
  const BoundCase &c = GetParam();
  OBX_context *ctx = h;
  ctx->n = 1;
  allocDoubleArray(ctx, &ctx->xLoBnds, 1);
  allocDoubleArray(ctx, &ctx->xUpBnds, 1);
  allocIntArray(ctx, &ctx->varBndType, 1);
  ctx->xLoBnds[0] = c.lo;
  ctx->xUpBnds[0] = c.up;
  classifyVarBounds(ctx);
  EXPECT_EQ(ctx->varBndType[0], c.type);
  EXPECT_EQ(ctx->numFreeVars, c.type == 0 ? 1 : 0);
  EXPECT_EQ(ctx->numFixedVars, c.type == 4 ? 1 : 0);
  // A variable with two separate bounds counts twice and one with a single bound once; free and
  // fixed variables add nothing here and have their own counters.
  EXPECT_EQ(ctx->numVarBounds, c.type == 3 ? 2 : (c.type == 1 || c.type == 2 ? 1 : 0));
}

// Bounds of exactly -1e20 and 1e20 already count as infinite. A gap of 2^-52 at 1 is treated as
// fixed, whereas a gap of 1e-12 still gives two distinct bounds.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClassifyVarBoundsTest,
    ::testing::Values(BoundCase{"FreeAtBndrange", -1e20, 1e20, 0},
                      BoundCase{"LowerOnly", 0, 1e20, 1}, BoundCase{"UpperOnly", -1e20, 0, 2},
                      BoundCase{"BothApartBy1e12", 1, 1 + 1e-12, 3},
                      BoundCase{"FixedWithin2pow52", 1, 1 + 2.220446049250313e-16, 4}),
    [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

}  // namespace
