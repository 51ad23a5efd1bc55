// Getters of results, counters and errors, and the status words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "support/test_support.h"

namespace {

// 2 variables, 3 constraints, 2 Jacobian and 1 Hessian entries.
ContextPtr contextWithSmallProblem(int hessopt) {
  ContextPtr ctx(OBX_new());
  ctx->outlev = 0;
  // hessopt goes in before OBX_init_problem runs, so the problem is defined under the option the
  // test asks for.
  ctx->hessopt = hessopt;
  const int cType[] = {0, 0, 0};
  const double cLo[] = {0, 0, 0};
  const double cUp[] = {1, 1, 1};
  const int jacVars[] = {0, 1};
  // Read together with jacVars, the entries are (constraint 0, variable 0) and (constraint 2,
  // variable 1), so constraint 1 has none.
  const int jacCons[] = {0, 2};
  const int hessRows[] = {0};
  const int hessCols[] = {1};
  // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and this
  // function must return the context.
  EXPECT_EQ(OBX_init_problem(ctx.get(), 2, 0, 0, nullptr, nullptr, 3, cType, cLo, cUp, 2, jacVars,
                             jacCons, 1, hessRows, hessCols, nullptr, nullptr),
            0);
  return ctx;
}

TEST(Getters, CountersAndBadHandles) {
  ContextPtr ctx(OBX_new());
  // Each counter gets its own value, so a getter that reads a neighbouring field fails.
  ctx->numFCEvals = 3;
  ctx->numGAEvals = 4;
  ctx->numHEvals = 5;
  ctx->numHVEvals = 6;
  ctx->numIters = 7;
  ctx->numMinorIters = 8;
  ctx->numCGIters = 9;
  EXPECT_EQ(OBX_get_number_FC_evals(ctx.get()), 3);
  EXPECT_EQ(OBX_get_number_GA_evals(ctx.get()), 4);
  EXPECT_EQ(OBX_get_number_H_evals(ctx.get()), 5);
  EXPECT_EQ(OBX_get_number_HV_evals(ctx.get()), 6);
  EXPECT_EQ(OBX_get_number_iters(ctx.get()), 7);
  // Major iterations come from the same counter as OBX_get_number_iters, hence 7 again.
  EXPECT_EQ(OBX_get_number_major_iters(ctx.get()), 7);
  EXPECT_EQ(OBX_get_number_minor_iters(ctx.get()), 8);
  EXPECT_EQ(OBX_get_number_cg_iters(ctx.get()), 9);

  // The relative error is the absolute error divided by its scale: 2.0 / 4.0 = 0.5 and 3.0 / 2.0 =
  // 1.5. These values are exact in binary, so EXPECT_EQ is enough.
  ctx->absFeasError = 2.0;
  ctx->absFeasErrorScale = 4.0;
  ctx->absOptError = 3.0;
  ctx->absOptErrorScale = 2.0;
  EXPECT_EQ(OBX_get_abs_feas_error(ctx.get()), 2.0);
  EXPECT_EQ(OBX_get_rel_feas_error(ctx.get()), 0.5);
  EXPECT_EQ(OBX_get_abs_opt_error(ctx.get()), 3.0);
  EXPECT_EQ(OBX_get_rel_opt_error(ctx.get()), 1.5);

  testing::internal::CaptureStderr();
  EXPECT_EQ(OBX_get_number_iters(nullptr), -516);
  // Getters that return a double report a bad handle through the same code, converted to double.
  EXPECT_EQ(OBX_get_abs_feas_error(nullptr), -516.0);
  EXPECT_EQ(OBX_get_rel_opt_error(nullptr), -516.0);
  double c[1];
  EXPECT_EQ(OBX_get_constraint_values(nullptr, c), -516);
  EXPECT_EQ(OBX_getConStatus(nullptr, 0), -516);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(Getters, SolutionAndValueArrays) {
  ContextPtr ctx = contextWithSmallProblem(0);
  ctx->returnCode = -100;
  ctx->app_obj = 2.5;
  ctx->app_x[1] = 7;
  // The multipliers cover 3 constraints plus 2 variables, so index 4 is the last of 5.
  ctx->app_lambda[4] = 9;
  ctx->app_c[2] = 4;
  ctx->app_objGrad[0] = -1;
  ctx->app_jac[1] = 6;
  int status = 0;
  double obj = 0, x[2] = {}, lambda[5] = {};
  EXPECT_EQ(OBX_get_solution(ctx.get(), &status, &obj, x, lambda), 0);
  EXPECT_EQ(status, -100);
  EXPECT_EQ(obj, 2.5);
  EXPECT_EQ(x[1], 7.0);
  EXPECT_EQ(lambda[4], 9.0);
  // Null arrays mean "not wanted" here, whereas the single-array getters below refuse a null
  // pointer with -517.
  EXPECT_EQ(OBX_get_solution(ctx.get(), &status, &obj, nullptr, nullptr), 0);

  double c[3] = {}, grad[2] = {}, jac[2] = {};
  EXPECT_EQ(OBX_get_constraint_values(ctx.get(), c), 0);
  EXPECT_EQ(c[2], 4.0);
  EXPECT_EQ(OBX_get_objgrad_values(ctx.get(), grad), 0);
  EXPECT_EQ(grad[0], -1.0);
  EXPECT_EQ(OBX_get_jacobian_values(ctx.get(), jac), 0);
  EXPECT_EQ(jac[1], 6.0);
  EXPECT_EQ(OBX_get_constraint_values(ctx.get(), nullptr), -517);
  EXPECT_EQ(OBX_get_objgrad_values(ctx.get(), nullptr), -517);
  EXPECT_EQ(OBX_get_jacobian_values(ctx.get(), nullptr), -517);
  // The null check applies even though this problem has no residual Jacobian to copy.
  EXPECT_EQ(OBX_lsq_get_jacobian_values(ctx.get(), nullptr), -517);
  double untouched[1] = {42};
  EXPECT_EQ(OBX_lsq_get_jacobian_values(ctx.get(), untouched), 0);  // no residual Jacobian
  EXPECT_EQ(untouched[0], 42.0);
}

TEST(Getters, ValuesBeforeAnyDefinitionCopyNothing) {
  ContextPtr ctx(OBX_new());
  // Status and objective start nonzero and the arrays hold 5, so the checks can tell a written
  // value from an untouched one.
  int status = 1;
  double obj = 1, x[1] = {5}, c[1] = {5};
  EXPECT_EQ(OBX_get_solution(ctx.get(), &status, &obj, x, nullptr), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x[0], 5.0);
  EXPECT_EQ(OBX_get_constraint_values(ctx.get(), c), 0);
  EXPECT_EQ(c[0], 5.0);
}

struct HessianCase {
  const char *name;
  int hessopt;
  int presolve;
  // Expected return code: 0 for a successful call, 1 when no Hessian is held for this combination
  // of options.
  int code;
  double expected;  // the first output value afterwards (-1 = untouched)
};

// gtest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const HessianCase &c, std::ostream *os) { *os << c.name; }

class HessianGetterTest : public ::testing::TestWithParam<HessianCase> {};

TEST_P(HessianGetterTest, CopiesOnlyAHeldHessian) {
  const HessianCase &c = GetParam();
  ContextPtr ctx = contextWithSmallProblem(c.hessopt);
  ctx->presolve = c.presolve;
  // app_hess gets 3.0 and hess gets 8.0, so the first output value shows which array was copied.
  // With "bfgsInternal" (hessopt 2, presolve 0) 8.0 is expected; with presolve 1 nothing may be
  // copied.
  if (ctx->app_hess) ctx->app_hess[0] = 3.0;
  allocDoubleArray(ctx.get(), &ctx->hess, 3);
  ctx->nnzH = 3;
  ctx->hess[0] = 8.0;
  double out[3] = {-1, -1, -1};
  EXPECT_EQ(OBX_get_hessian_values(ctx.get(), out), c.code);
  EXPECT_EQ(out[0], c.expected);
  // The null check has priority: -517 is expected even in the cases that otherwise return 1.
  EXPECT_EQ(OBX_get_hessian_values(ctx.get(), nullptr), -517);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HessianGetterTest,
    ::testing::Values(HessianCase{"exact", 1, 1, 0, 3.0},
                      HessianCase{"limitedMemory", 6, 1, 1, -1},
                      HessianCase{"products", 5, 0, 1, -1},
                      HessianCase{"bfgsPresolved", 2, 1, 1, -1},
                      HessianCase{"bfgsInternal", 2, 0, 0, 8.0},
                      HessianCase{"sr1Internal", 3, 0, 0, 8.0}),
    [](const ::testing::TestParamInfo<HessianCase> &info) {
      return std::string(info.param.name);
    });

TEST(Getters, GaussNewtonWithSparseHandlesHoldsNoHessian) {
  ContextPtr ctx(OBX_new());
  // This sets hessoptUsed directly, as no problem is defined; for value 7 the answer then turns on
  // lsqJtJSparse alone.
  ctx->hessoptUsed = 7;
  ctx->lsqJtJSparse = 1;
  double out[1] = {-1};
  EXPECT_EQ(OBX_get_hessian_values(ctx.get(), out), 1);
  ctx->lsqJtJSparse = 0;
  EXPECT_EQ(OBX_get_hessian_values(ctx.get(), out), 0);  // no app_hess yet
  EXPECT_EQ(out[0], -1.0);
}

TEST(StatusWords, NeedADefinedProblemAndAnIndexInRange) {
  ContextPtr ctx(OBX_new());
  EXPECT_EQ(OBX_getConStatus(ctx.get(), 0), -515);
  EXPECT_EQ(OBX_setVarStatus(ctx.get(), 0, 1), -515);

  ContextPtr defined = contextWithSmallProblem(0);
  EXPECT_EQ(OBX_setConStatus(defined.get(), 2, 11), 0);
  EXPECT_EQ(OBX_getConStatus(defined.get(), 2), 11);
  EXPECT_EQ(OBX_setVarStatus(defined.get(), 1, 12), 0);
  EXPECT_EQ(OBX_getVarStatus(defined.get(), 1), 12);
  // Setting the word of variable 1 must leave variable 0 at its initial 0.
  EXPECT_EQ(OBX_getVarStatus(defined.get(), 0), 0);
  // With 3 constraints the valid indices are 0 to 2, so -1 and 3 lie just outside on either side.
  for (int bad : {-1, 3, 1 << 30}) {
    EXPECT_EQ(OBX_getConStatus(defined.get(), bad), -510);
    EXPECT_EQ(OBX_setConStatus(defined.get(), bad, 1), -510);
  }
  // With 2 variables index 2 is already out of range, and variables have their own code, -528
  // instead of -510.
  for (int bad : {-1, 2}) {
    EXPECT_EQ(OBX_getVarStatus(defined.get(), bad), -528);
    EXPECT_EQ(OBX_setVarStatus(defined.get(), bad, 1), -528);
  }
  // Index 1 worked above, so the refusal comes from the error state and not from the index.
  defined->inputError = 1;
  EXPECT_EQ(OBX_getVarStatus(defined.get(), 1), -515);
}

}  // namespace
