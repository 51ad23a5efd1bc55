// Choices of the barrier initialization: linear solvers, linear-system form and storage, the
// relaxation amounts and the undefined start point.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "barrier/barrier_init.h"
#include "core/memory.h"
#include "kkt/linsolver.h"
#include "support/context_fixture.h"

namespace {

struct SolverCase {
  const char *name;
  int32_t linsolver, n, m;
  // Expected solver ids for the augmented and the KKT system.
  int32_t aug, kkt;
};

class LinearSolverChoice : public ContextParamTest<SolverCase> {};

TEST_P(LinearSolverChoice, FollowsTheSolverInEffectAndTheSize) {
  const SolverCase &c = GetParam();
  ctx->linsolverUsed = c.linsolver;
  ctx->n = c.n;
  ctx->m = c.m;
  chooseLinearSolvers(ctx);
  EXPECT_EQ(ctx->augLinsolverId, c.aug);
  EXPECT_EQ(ctx->kktLinsolverId, c.kkt);
}

// The two hybrid cases differ by a single row: n + m is 9999 and then 10000. That moves the
// augmented system from id 4 to 5, while the KKT system has id 5 in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearSolverChoice,
    ::testing::Values(SolverCase{"HybridSmall", kLinsolverHybrid, 9000, 999, 4, 5},
                      SolverCase{"HybridLarge", kLinsolverHybrid, 9000, 1000, 5, 5},
                      SolverCase{"Pardiso", kLinsolverPardiso, 10, 10, 6, 6}),
    [](const auto &info) { return std::string(info.param.name); });

struct FormCase {
  const char *name;
  int32_t option, slacks, fixed, bounds, algorithm;
  int32_t form, single;
};

class LinsysForm : public ContextParamTest<FormCase> {};

TEST_P(LinsysForm, FallsBackWhenTheInequalityFormDoesNotApply) {
  const FormCase &c = GetParam();
  ctx->bar_linsys = c.option;
  // Single storage is requested in every case, so an expected single of 0 means the choice
  // overrode the request.
  ctx->bar_linsys_storage = 1;
  ctx->barNumSlacks = c.slacks;
  ctx->barNumFixed = c.fixed;
  ctx->barNumBounds = c.bounds;
  ctx->algorithmUsed = c.algorithm;
  ctx->hessoptUsed = 1;
  ctx->linsolverUsed = kLinsolverMa57;
  chooseLinsysForm(ctx);
  EXPECT_EQ(ctx->barLinsysUsed, c.form);
  EXPECT_EQ(ctx->augForm, c.form);
  EXPECT_EQ(ctx->kktForm, c.form);
  EXPECT_EQ(ctx->singleSysStorage, c.single);
}

// Form 3 is kept only in the case with slack rows and no fixed variable. One fixed variable turns
// it into form 1 with 4 bounds and into form 2 with 10001. A request for form 2 falls back to form
// 1 when there are no bounds to eliminate.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinsysForm,
    ::testing::Values(FormCase{"InequalityForm", 3, 2, 0, 4, 1, 3, 0},
                      FormCase{"FixedVariableGivesForm1", 3, 2, 1, 4, 1, 1, 1},
                      FormCase{"FixedVariableManyBoundsGivesForm2", 3, 2, 1, 10001, 1, 2, 1},
                      FormCase{"NoSlackRowsGivesForm2", 3, 0, 0, 4, 2, 2, 0},
                      FormCase{"BoundsForm", 2, 2, 0, 4, 1, 2, 1},
                      FormCase{"BoundsFormWithoutBounds", 2, 2, 0, 0, 1, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// The three calls share one context, so each setting holds until it is changed. The last call
// still runs with feastol = 1e-20.
TEST_F(ContextTest, RelaxationAmountsFollowTheOptionAndTolerances) {
  ctx->bar_relaxcons = 3;
  ctx->feastol = 1e-6;
  ctx->feastol_abs = 1e-3;
  setRelaxationAmounts(ctx);
  EXPECT_EQ(ctx->eqRelax, 1e-10);
  EXPECT_EQ(ctx->ineqRelax, 1e-10);
  ctx->feasModeOn = 1;
  ctx->feastol = 1e-20;
  setRelaxationAmounts(ctx);
  // The equality amount stops at 2^-52 however small the tolerance is, while the inequality amount
  // may drop to zero.
  EXPECT_EQ(ctx->eqRelax, 2.220446049250313e-16);
  EXPECT_EQ(ctx->ineqRelax, 0.0);
  ctx->bar_relaxcons = 2;
  ctx->feasModeOn = 0;
  setRelaxationAmounts(ctx);
  // Option 2 relaxes inequalities only.
  EXPECT_EQ(ctx->eqRelax, 0.0);
  EXPECT_GT(ctx->ineqRelax, 0.0);
}

class UndefinedStart : public ContextParamTest<bool> {};

// Only the second constraint is made NaN, so the message must pick out index 1: by its name if
// names were given, otherwise as c[1].
TEST_P(UndefinedStart, NamesTheConstraintAndEndsWith502) {
  ctx->m = ctx->app_m = 2;
  allocDoubleArray(ctx, &ctx->c, 2);
  ctx->c[1] = NAN;
  if (GetParam()) {
    ctx->app_namesGiven = 1;
    allocMemory(ctx, &ctx->app_conNames, 2 * sizeof(char *));
    setOwnedString(ctx, &ctx->app_conNames[0], "first");
    setOwnedString(ctx, &ctx->app_conNames[1], "second");
  }
  EXPECT_EQ(checkStartDefined(ctx), -1);
  EXPECT_EQ(ctx->returnCode, -502);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(ctx->evalDefined, 0);
  const std::string name = GetParam() ? "second" : "c[1]";
  EXPECT_EQ(out.text, "\nERROR: Constraint " + name + " is undefined at the initial point.\n"
                      "       Please choose an initial point where all functions are defined.\n");
  // The strings go before the array that holds their pointers, which would otherwise be lost. The
  // flag is cleared so that it does not outlive the names.
  if (GetParam()) {
    freeCharArray(&ctx->app_conNames[0]);
    freeCharArray(&ctx->app_conNames[1]);
    freeMemory(&ctx->app_conNames);
    ctx->app_namesGiven = 0;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, UndefinedStart, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Named" : "Unnamed"; });

// The first two entries are variables and take the step as it is: 1 + 0.5 and 2 - 0.5. The other
// two are slacks and are multiplied by 1 + d: 4 * 1.25 = 5, and 3 * (1 - 2) = -3, which is
// replaced by slackFloor. The debug message shows the value before the floor.
TEST_F(ContextTest, ScaledStepMovesSlacksRelativelyWithAFloor) {
  ctx->barNumSlacks = 1;
  ctx->barNumBounds = 1;
  ctx->slackFloor = 5e-16;
  ctx->debug = 1;
  double y[4] = {1.0, 2.0, 4.0, 3.0};
  const double d[4] = {0.5, -0.5, 0.25, -2.0};
  applyScaledStep(ctx, 2, 4, d, y);
  EXPECT_EQ(y[0], 1.5);
  EXPECT_EQ(y[1], 1.5);
  EXPECT_EQ(y[2], 5.0);
  EXPECT_EQ(y[3], 5e-16);
  EXPECT_EQ(out.text, "ERROR: non-positive slack! xTrial[3]=-3\n");
}

}  // namespace
