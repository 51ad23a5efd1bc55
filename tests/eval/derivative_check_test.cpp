// The derivative check against one small problem of the older interface:
// f = x0^2 + x0 x1, c0 = x0 + x1, Hessian entries (0,0) = 2 and (0,1) = 1 (plus (1,1) = 0).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "eval/derivative_check.h"
#include "support/context_fixture.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// Errors planted in the user's derivatives.
struct Planted {
  double hessian = 0.0;  // added to entry (0, 1)
};
Planted planted;

int func(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
         double *, double *, double *, double *, void *) {
  *obj = x[0] * x[0] + x[0] * x[1];
  c[0] = x[0] + x[1];
  return 0;
}

int grad(int, int, int, int nnzJ, int, const double *x, const double *, double *, double *,
         double *g, double *jac, double *, double *, void *) {
  g[0] = 2.0 * x[0] + x[1];
  g[1] = x[0];
  for (int k = 0; k < nnzJ; k++) jac[k] = 1.0;
  return 0;
}

int hess(int, int, int, int, int, const double *, const double *, double *, double *, double *,
         double *, double *h, double *, void *) {
  h[0] = 2.0;
  h[1] = 1.0 + planted.hessian;
  h[2] = 0.0;
  return 0;
}

struct CheckCase {
  const char *name;
  int derivcheck;
  int type;
  int hessopt;
  int nnzJ;  // 1 leaves x1 out of the Jacobian pattern
  double hessianError;
  int result;
  const char *text;
};

class DerivativeCheckTest : public ContextParamTest<CheckCase> {};

TEST_P(DerivativeCheckTest, Result) {
  const CheckCase &p = GetParam();
  planted.hessian = p.hessianError;
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", p.hessopt), 0);
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "derivcheck", p.derivcheck), 0);
  const double lo[2] = {-10.0, -10.0}, up[2] = {10.0, 10.0};
  const int cType[1] = {0};
  const double cLo[1] = {1.0}, cUp[1] = {1e20};
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
  const int hessRows[3] = {0, 0, 1}, hessCols[3] = {0, 1, 1};
  const double x[2] = {1.5, -0.5};
  const double lambda[3] = {0.5, 0.0, 0.0};
  ASSERT_EQ(OBX_init_problem(ctx, 2, 0, 0, lo, up, 1, cType, cLo, cUp, p.nnzJ, jacVars, jacCons,
                             3, hessRows, hessCols, x, lambda),
            0);
  OBX_set_func_callback(ctx, func);
  OBX_set_grad_callback(ctx, grad);
  OBX_set_hess_callback(ctx, hess);
  out.text.clear();
  EXPECT_EQ(derivativeCheck(ctx, x, lambda, p.type, &out, 1e-6, 1e-6), p.result);
  EXPECT_THAT(out.text, HasSubstr(p.text));
  EXPECT_EQ(ctx->returnCode, p.result > 0 ? -523 : 0);
  planted.hessian = 0.0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DerivativeCheckTest,
    ::testing::Values(
        CheckCase{"AllCentralPass", 3, 2, 1, 2, 0.0, 0,
                  "Checking all derivatives with central finite differences.\n"
                  "Derivative check performed at user-supplied initial 'x' point.\n"
                  "Derivative check performed at user-supplied initial 'lambda'.\n"},
        CheckCase{"HessianSummary", 3, 1, 1, 2, 0.0, 0,
                  "Maximum relative difference in the Hessian            = "},
        CheckCase{"WrongHessianEntry", 2, 1, 1, 2, 1e-2, 2,
                  "WARNING: The discrepancy for Hessian element hess[1]\n"
                  "     corresponding to\n"
                  "     Var1 Index           0, Var2 Index         1,\n"},
        CheckCase{"MissingJacobianEntry", 1, 1, 2, 1, 0.0, 1,
                  "WARNING: Nonzero constraint derivative found with no Jacobian element.\n"
                  "         Sparsity pattern of Jacobian may be wrong.\n"
                  "         @c[0]/@x[1] =   1.0000000e+00\n"},
        CheckCase{"QuasiNewtonSkipsTheHessian", 2, 1, 2, 2, 0.0, 0,
                  "\nWARNING: Hessian derivative check requires user-supplied Hessian option.\n"
                  "         Skipping the Hessian derivative check.\n"
                  "Derivative check passed.\n"}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

}  // namespace
