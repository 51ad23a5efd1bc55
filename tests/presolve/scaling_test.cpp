// Scaling: the factors fixed at the first mapping of a solve, the scaled bounds, the vector
// helpers, and the multipliers under variable factors.
#include <float.h>
#include <math.h>

#include "presolve/presolve_fixture.h"
#include "presolve/scaling.h"

namespace {

// Checks how a solve takes its scaling factors and applies them to bounds, derivatives and
// multipliers. The parameterised test builds a model of one row and two variables, plants
// derivatives in the user arrays and maps them inwards with toInternalSpace, which fixes the
// factors on its first call. cScaleFactors holds the constraint factors first and the objective's
// after them, so its index equals the number of constraints. The later tests set variable factors
// as well, or call the vector and Hessian helpers directly with small numbers that can be worked
// out by hand.
struct FactorCase {
  const char *name;
  int scale;
  double conUser;  // 0: not given
  double objUser;  // 0: not given
  double jacMax;
  double gradMax;
  double conFactor;
  double objFactor;
};

class ScaleFactorTest : public PresolveModelTest, public ::testing::WithParamInterface<FactorCase> {};

// The expected computed factor is 100 over the largest absolute derivative, capped at 1 and
// floored at 1e-8: a row maximum of 1e4 gives 0.01, 50 would give 2 and is cut to 1, and 1e12
// would give 1e-10 and is raised to 1e-8. A zero row or gradient gives 1.
TEST_P(ScaleFactorTest, FactorsComeFromTheStartDerivativesOrTheUser) {
  const FactorCase &c = GetParam();
  addVars({0, 0}, {10, 10}, {1, 1});
  addLinearCon({0, 1}, {1, 1}, 2, DBL_MAX);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  ASSERT_EQ(OB_set_int_param(h, kScale, c.scale), 0);
  if (c.conUser != 0) {
    const int i = 0;
    ASSERT_EQ(OB_set_con_scalings(h, 1, &i, &c.conUser), 0);
  }
  if (c.objUser != 0) {
    ASSERT_EQ(OB_set_obj_scaling(h, c.objUser), 0);
  }
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    // The largest entry is negative here and in the gradient below, so a factor taken from the
    // signed maximum instead of the magnitude would come out four times, or twice, too large.
    evaluateLinearJacobian(ctx, {-c.jacMax, c.jacMax / 4});
    ctx->app_objGrad[0] = c.gradMax / 2;
    ctx->app_objGrad[1] = -c.gradMax;
    ctx->app_obj = 3.0;
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->cScaleFactors[0], c.conFactor);
    EXPECT_DOUBLE_EQ(ctx->cScaleFactors[1], c.objFactor);
    EXPECT_DOUBLE_EQ(ctx->cLoBnds[0], 2 * c.conFactor);
    EXPECT_DOUBLE_EQ(ctx->obj, 3 * c.objFactor);
    EXPECT_DOUBLE_EQ(ctx->jac[0], -c.jacMax * c.conFactor);
    // Fixed for the solve: a second mapping neither recomputes them nor rescales the bounds.
    ctx->app_jac[0] = 1e6;
    // Recomputing from the planted 1e6 would turn the factor into 1e-4, and scaling the bound
    // again would give 2 * 0.01 * 0.01 in the first case.
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->cScaleFactors[0], c.conFactor);
    EXPECT_DOUBLE_EQ(ctx->cLoBnds[0], 2 * c.conFactor);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Factors, ScaleFactorTest,
    ::testing::Values(
        FactorCase{"RowMax1e4", 1, 0, 0, 1e4, 250, 0.01, 0.4},
        FactorCase{"RowMax50IsCapped", 1, 0, 0, 50, 250, 1.0, 0.4},
        FactorCase{"RowMax1e12IsFloored", 1, 0, 0, 1e12, 1e12, 1e-8, 1e-8},
        FactorCase{"ZeroRowAndGradient", 1, 0, 0, 0, 0, 1.0, 1.0},
        FactorCase{"TinyUserFactorIgnored", 1, 1e-17, 0, 1e4, 250, 0.01, 0.4},
        FactorCase{"UserFactorsWin", 1, 5, 3, 1e4, 250, 5.0, 3.0},
        FactorCase{"UserNoneWithoutFactors", 2, 0, 0, 1e4, 250, 1.0, 1.0},
        FactorCase{"UserNoneWithFactors", 2, 5, 3, 1e4, 250, 5.0, 3.0},
        FactorCase{"InternalIgnoresUser", 3, 5, 3, 1e4, 250, 0.01, 0.4}),
    [](const ::testing::TestParamInfo<FactorCase> &info) { return std::string(info.param.name); });

using ScalingTest = PresolveModelTest;

// The inner value is (x - centre) / factor: the upper bound 5 becomes (5 - 1) / 2 = 2 and the
// start 0 becomes -0.5, while the infinite lower bound must stay exactly -1e20 to be recognised as
// infinite.
TEST_F(ScalingTest, VariableBoundsTakeCentreAndFactorOnlyWhereFinite) {
  addVars({-1e20, 0}, {5, 1}, {0, 0});
  ASSERT_EQ(OB_set_var_scaling(h, 0, 2.0, 1.0), 0);
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    EXPECT_EQ(ctx->xLoBnds[0], -1e20);
    EXPECT_EQ(ctx->xUpBnds[0], 2.0);
    EXPECT_EQ(ctx->x[0], -0.5);
  });
}

TEST_F(ScalingTest, VectorHelpersInvertEachOther) {
  const double factor = 2.0, centre = 3.0;
  double v = 1.0;
  // Unscaling multiplies first and then shifts, 1 * 2 + 3 = 5; scaling undoes this in reverse
  // order. Null factors and centres leave the vector as it is.
  unscaleVector(h, 1, &factor, &centre, &v);
  EXPECT_EQ(v, 5.0);
  scaleVector(h, 1, &factor, &centre, &v);
  EXPECT_EQ(v, 1.0);
  unscaleVector(h, 1, nullptr, nullptr, &v);
  EXPECT_EQ(v, 1.0);
}

// With variable factors the bound multipliers carry d_j too, so a stationary user point
// (gradient + bound multipliers = 0) stays stationary inside and comes back unchanged.
TEST_F(ScalingTest, BoundMultipliersFollowTheVariableFactors) {
  addVars({0, 0}, {10, 10}, {0, 0});
  const double factors[2] = {4.0, 0.5};
  ASSERT_EQ(OB_set_var_scalings_all(h, factors, nullptr), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  ASSERT_EQ(OB_set_int_param(h, 1059, 0), 0);  // presolve would fix x0 at its lower bound
  solve([&](OBX_context *ctx) {
    ASSERT_EQ(presolveAnalyze(ctx), 1);
    ctx->app_objGrad[0] = 250.0;
    ctx->app_objGrad[1] = -3.0;
    ctx->app_lambda[0] = -250.0;
    ctx->app_lambda[1] = 3.0;
    ctx->status = 4;
    toInternalSpace(ctx, ctx->presolveData);
    // The objective factor is 100 / 250, from the user gradient; the variable factor 4 does not
    // enter it, or it would be 0.1.
    ASSERT_DOUBLE_EQ(ctx->cScaleFactors[0], 0.4);
    EXPECT_NEAR(ctx->objGrad[0] + ctx->lambda[0], 0.0, 1e-12);
    EXPECT_NEAR(ctx->objGrad[1] + ctx->lambda[1], 0.0, 1e-12);
    ctx->status = 1;
    toUserSpace(ctx, ctx->presolveData);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[0], -250.0);
    EXPECT_DOUBLE_EQ(ctx->app_lambda[1], 3.0);
  });
}

TEST_F(ScalingTest, HessianTakesVariableFactorsThenTheObjectiveFactor) {
  const double d[2] = {2.0, 3.0};
  const double s[2] = {7.0, 0.5};  // one constraint factor, then the objective's
  double values[2] = {1.0, 1.0};
  const int32_t rows[2] = {0, 0};
  const int32_t cols[2] = {0, 1};
  // Each entry is multiplied by the factors of its row and column and by the last element of s: 1
  // * 2 * 2 * 0.5 = 2 and 1 * 2 * 3 * 0.5 = 3. The constraint factor 7 must leave no trace.
  scaleHessian(h, d, 1, s, 2, values, rows, cols);
  EXPECT_DOUBLE_EQ(values[0], 2.0);
  EXPECT_DOUBLE_EQ(values[1], 3.0);
}

}  // namespace
