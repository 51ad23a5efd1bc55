// The interior-point main loop: a run that starts at a stationary point, the slack shift and the
// start of a barrier subproblem.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <float.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "barrier/barrier_solve.h"
#include "core/memory.h"
#include "ombrix.h"
#include "support/context_fixture.h"
#include "support/model_support.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// The whole text with its line breaks must appear in the output for the positive test to pass.
constexpr const char *kStationaryWarning =
    "\nWARNING: The initial point is a stationary point and only the first order\n"
    "         optimality conditions have been verified.\n";

// Free variables started at 0 with objective sum of c_j x_j + q x_j^2.
void stationaryModel(ModelContext &h, int n, double linear, double quadratic) {
  // ASSERT_EQ needs a void function here, and a failure leaves only this helper, not the test that
  // called it.
  for (int j = 0; j < n; j++) {
    int index = 0;
    ASSERT_EQ(OB_add_vars(h, 1, &index), 0);
    ASSERT_EQ(OB_set_var_primal_init_value(h, index, 0.0), 0);
    ASSERT_EQ(OB_add_obj_linear_term(h, index, linear), 0);
    // A zero coefficient adds no quadratic term at all, so the model of the linear test stays an
    // LP.
    if (quadratic != 0.0) {
      ASSERT_EQ(OB_add_obj_quadratic_term(h, index, index, quadratic), 0);
    }
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
}

// The gradient 2 x_j is zero at the start x = 0, which is also the minimizer of the sum of
// squares. No step is needed, hence the iteration count of 0.
TEST(BarrierSolveStart, MinimizerStartEndsAtIterationZeroWithTheStationaryWarning) {
  ModelContext h;
  stationaryModel(h, 3, 0.0, 1.0);
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->numIters, 0);
  EXPECT_THAT(h.takeOutput(), HasSubstr(kStationaryWarning));
}

// The gradient (1, 1) equals the constraint row (1, 1), so gradient minus row times multiplier
// vanishes at multiplier 1, and the start 0 + 0 = 0 is feasible.
TEST(BarrierSolveStart, LinearProgramGetsNoStationaryWarning) {
  ModelContext h;
  stationaryModel(h, 2, 1.0, 0.0);
  // x0 + x1 = 0 makes it an LP whose start is optimal (least-squares multiplier 1).
  int index = 0;
  ASSERT_EQ(OB_add_cons(h, 1, &index), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, index, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, index, 1, 1.0), 0);
  // Equal lower and upper bounds turn the row into an equality.
  ASSERT_EQ(OB_set_con_lobnd(h, index, 0.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, index, 0.0), 0);
  // Presolve is off so that the main loop itself meets this start with its row in place.
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->numIters, 0);
  // The search uses a short fragment, so a warning with other wording around it would fail the
  // test as well.
  EXPECT_THAT(h.takeOutput(), Not(HasSubstr("stationary point")));
}

// x = [x | s0 | b0]: one slack row and one bound; lambda = [slack row | bound row].
class ShiftSlacksTest : public ContextTest {
 protected:
  // The sizes must agree with each other: length 3 is one variable plus two barrier terms, and the
  // 2 multipliers are one row plus one bound.
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = 1;
    ctx->barNumVars = 1;
    ctx->barNumSlacks = 1;
    ctx->barNumBounds = 1;
    ctx->barNumTerms = 2;
    ctx->barNumRows = 1;
    ctx->barLength = 3;
    ctx->lambdaLength = 2;
    allocIntArray(ctx, &ctx->barBoundVar, 1);
    allocDoubleArray(ctx, &ctx->barLambda, 2);
    ctx->barLambda[0] = 1.0;
    ctx->barLambda[1] = 2.0;
  }
  std::vector<double> x{5.0, 1.0, 2.0};
  std::vector<double> trial = std::vector<double>(3, 0.0);
  std::vector<double> work = std::vector<double>(2, 0.0), lambda = std::vector<double>(2, 0.0);
};

// Adding the margins gives slacks -2 + 5 = 3 and 1 + 5 = 6, and multipliers -3 + 7 = 4 and 3 + 7 =
// 10. The plain variable keeps its value 5 although its step is 7. These numbers are exact in
// binary, so the vectors can be compared with EXPECT_EQ.
TEST_F(ShiftSlacksTest, SlacksAndMultipliersMoveByTheMarginAndNeverDecrease) {
  // Relative slack steps: 1·(1 - 3) = -2 and 2·(1 - 0.5) = 1; the margin is 1 + 2·2 = 5.
  const double step[3] = {7.0, -3.0, -0.5};
  // Shifted multipliers 1 - 4 = -3 and 2 + 1 = 3; their margin is 1 + 2·3 = 7.
  const double dlambda[2] = {-4.0, 1.0};
  shiftSlacks(ctx, trial.data(), step, dlambda, work.data(), lambda.data(), x.data(), 3);
  EXPECT_EQ(trial, (std::vector<double>{5.0, 3.0, 6.0}));
  EXPECT_EQ(lambda, (std::vector<double>{4.0, 10.0}));
}

// The relative steps alone would give 1·(1 - 3) = -2 and 2·(1 + 4) = 10, yet the trial point has
// to equal x. The multipliers are not checked here.
TEST_F(ShiftSlacksTest, FeasibleModeKeepsTheOldSlacks) {
  ctx->feasModeOn = 1;
  const double step[3] = {7.0, -3.0, 4.0};
  const double dlambda[2] = {0.0, 0.0};
  shiftSlacks(ctx, trial.data(), step, dlambda, work.data(), lambda.data(), x.data(), 1);
  EXPECT_EQ(trial, (std::vector<double>{5.0, 1.0, 2.0}));
}

// The stall fields matter in the cases with rule 4; the cases with rule 1 leave them at zero to
// show that the rule alone is enough.
struct SubproblemCase {
  const char *name;
  int32_t murule, stallFlag, stallCount;
  double radius, expected;
};

class StartSubproblemTest : public ContextFixture<::testing::TestWithParam<SubproblemCase>> {};

TEST_P(StartSubproblemTest, MonotoneRuleOrStallEnlargesTheTrustRadius) {
  const SubproblemCase &c = GetParam();
  ctx->algorithmUsed = 2;
  ctx->barMuruleUsed = c.murule;
  ctx->stallFlag = c.stallFlag;
  ctx->stallCount = c.stallCount;
  ctx->trustRadius = c.radius;
  // Both counters start away from zero so that the checks below can tell a reset from an untouched
  // value.
  ctx->subproblemPasses = ctx->subproblemIters = 7;
  ctx->radiusKept = 1;
  startBarrierSubproblem(ctx);
  EXPECT_EQ(ctx->subproblemPasses, 0);
  EXPECT_EQ(ctx->subproblemIters, 0);
  EXPECT_EQ(ctx->barStepKind, 1);
  EXPECT_DOUBLE_EQ(ctx->trustRadius, c.expected);
}

// The enlarged radius is max(1, 5 r): 0.1 gives 0.5 and is raised to 1, while 2 gives 10. Under
// rule 4 a stall count of 2 enlarges it and a count of 1 does not. Five times DBL_MAX would
// overflow to infinity, so that radius has to stay as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartSubproblemTest,
    ::testing::Values(SubproblemCase{"MonotoneAtLeastOne", 1, 0, 0, 0.1, 1.0},
                      SubproblemCase{"MonotoneFivefold", 1, 0, 0, 2.0, 10.0},
                      SubproblemCase{"LongStall", 4, 1, 2, 2.0, 10.0},
                      SubproblemCase{"ShortStallUnchanged", 4, 1, 1, 2.0, 2.0},
                      SubproblemCase{"HugeRadiusUnchanged", 1, 0, 0, DBL_MAX, DBL_MAX}),
    [](const ::testing::TestParamInfo<SubproblemCase> &info) { return std::string(info.param.name); });

// The new-point step on a one-variable internal problem that coincides with the user's.
class NewPointTest : public ContextTest {
 protected:
  // Equal sizes and scale 0 make both spaces coincide, so values can be compared without
  // conversion. The bounds of ±1e20 leave the variable free.
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = ctx->app_n = 1;
    ctx->scale = 0;
    ctx->barNumVars = ctx->barLength = 1;
    for (double **p : {&ctx->x, &ctx->lambda, &ctx->objGrad, &ctx->app_x, &ctx->app_lambda,
                       &ctx->app_objGrad, &ctx->barX, &ctx->barVarLo, &ctx->barVarUp})
      allocDoubleArray(ctx, p, 1);
    ctx->barVarLo[0] = -1e20;
    ctx->barVarUp[0] = 1e20;
    // Output goes to the test's own directory, where the file checks look for it.
    ASSERT_EQ(OBX_set_char_param_by_name(ctx, "outdir", dir.path().c_str()), 0);
  }
  TempDir dir;
};

// A return of 0 from access means that the file exists; the test below expects a nonzero result
// with only the option changed.
TEST_F(NewPointTest, NewPointFileIsWrittenAndTheRunGoesOn) {
  ctx->newpoint = 1;
  ctx->numIters = 1;
  EXPECT_EQ(barrierNewPoint(ctx), 0);
  EXPECT_EQ(access(dir.file("ombrix_newpoint.log").c_str(), F_OK), 0);
}

TEST_F(NewPointTest, NoFileWithoutTheOption) {
  ctx->newpoint = 0;
  ctx->numIters = 1;
  EXPECT_EQ(barrierNewPoint(ctx), 0);
  EXPECT_NE(access(dir.file("ombrix_newpoint.log").c_str(), F_OK), 0);
}

// A finished run reports the restored best point as one point (x with its objective and errors);
// a re-run continues from the current iterate.
struct WrapUpCase {
  const char *name;
  int32_t rerun;
  double expectedX;
};

// The parameter interface is added to the existing fixture, so these cases reuse its SetUp and its
// one-variable problem.
class WrapUpTest : public NewPointTest, public ::testing::WithParamInterface<WrapUpCase> {};

TEST_P(WrapUpTest, FinalPointIsTheRestoredOne) {
  // The shared SetUp does not allocate bestX, so it is done here before the value is stored.
  allocDoubleArray(ctx, &ctx->bestX, 1);
  ctx->bestX[0] = 2.0;
  ctx->bestObj = 4.0;
  ctx->bestOptError = 1e-3;
  // The current iterate 5 differs from the best point 2, so ctx->x shows which of them was
  // reported. Objective and optimality error are expected from the best point in both cases.
  ctx->barX[0] = 5.0;
  ctx->barRerun = GetParam().rerun;
  barrierWrapUp(ctx);
  EXPECT_EQ(ctx->x[0], GetParam().expectedX);
  EXPECT_EQ(ctx->app_obj, 4.0);
  EXPECT_EQ(ctx->absOptError, 1e-3);
  EXPECT_EQ(ctx->status, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapUpTest,
    ::testing::Values(WrapUpCase{"Finished", 0, 2.0}, WrapUpCase{"Rerun", 1, 5.0}),
    [](const ::testing::TestParamInfo<WrapUpCase> &info) { return std::string(info.param.name); });

}  // namespace
