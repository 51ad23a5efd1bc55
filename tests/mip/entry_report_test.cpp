// What the solve entry adds around the run: the final report (not for the parallel tree search),
// the MISQP log header, the incumbent handed back after a failed search, and the older
// interface's constant terms of linear constraints.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <float.h>

#include <string>

#include "mip/minlp_log.h"
#include "mip_test_model.h"
#include "support/context_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks what the solve entry points print and leave in the context around the search, not the
// search itself. MipStandIns takes the place of the tree search: a test picks its return code and
// can run a hook on the context in the middle of the solve. The fixture defines a small model and
// sets outlev, tests add their options and call OB_solve, then read the captured output or the
// context fields. The last test goes through the older interface instead, with its own callbacks
// and the context of ContextTest.
class EntryReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defineSmallMilp(h);
    // At outlev 0 the final report stays empty, so a test for a missing report only means
    // something with output switched on.
    setInt("outlev", 1);
  }
  void setInt(const char *name, int value) {
    ASSERT_EQ(OB_set_int_param_by_name(h, name, value), 0) << name;
  }
  MipStandIns standIns;
  ModelContext h;
};

TEST_F(EntryReportTest, MisqpRunPrintsItsHeaderAndTheFinalReport) {
  setInt("mip_method", 3);
  setInt("mip_outlevel", 1);
  // The run ends without an integer point, and the same code selects the EXIT text expected below.
  EXPECT_EQ(OB_solve(h), -413);
  const std::string text = h.takeOutput();
  EXPECT_THAT(text,
              HasSubstr("Ombrix using Mixed-Integer Sequential Quadratic Programming (MISQP) "
                        "method.\n\n"
                        "                                              Best\n"
                        "   Iter    fCount    Objective  FeasError   Incumbent  ||Step||  "
                        "||StepI||\n"));
  EXPECT_THAT(text, HasSubstr("\nEXIT: MISQP algorithm completed. No integer feasible point "
                              "found.\n"));
  EXPECT_THAT(text, HasSubstr("\nFinal Statistics for MIP\n"));
  EXPECT_THAT(text, HasSubstr("\n" + std::string(75, '=') + "\n\n"));
}

TEST_F(EntryReportTest, TreeSearchFailureReturnsTheIncumbentWithoutTheReport) {
  standIns.treeCode = -401;
  // The hook records an incumbent at x0 = 3 and then leaves 7 in the context, so the values read
  // after the solve tell which of the two was handed back.
  standIns.onTreeSearch = [](OBX_context *ctx) {
    const double x[2] = {3.0, 0.0};
    const double lambda[3] = {0.5, 0.0, 0.0};
    const double c[1] = {3.0};
    MINLPupdateIncumbent(ctx->minlp, x, lambda, c, 3.0, 0, 0, 0, 0);
    ctx->app_x[0] = 7.0;  // the last point the search looked at
    ctx->app_obj = 7.0;
  };
  double obj = 0.0;
  EXPECT_EQ(OB_solve(h), -401);
  EXPECT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_EQ(obj, 3.0);
  EXPECT_EQ(h->app_x[0], 3.0);
  EXPECT_EQ(h->app_lambda[0], 0.5);
  EXPECT_EQ(h->app_c[0], 3.0);
  EXPECT_THAT(h.takeOutput(), Not(HasSubstr("Final Statistics for MIP")));
}

// The older interface: x0 + x1 + 2 >= 1 given as a linear function with its constant.
int linearFunc(int, int, int, int, int, const double *x, const double *, double *obj, double *c,
               double *, double *, double *, double *, void *) {
  *obj = x[0] + x[1];
  // At the start point (1, 4) this gives 7 while the gradient times x gives 5; the difference, 2,
  // is the constant the solve has to find.
  c[0] = x[0] + x[1] + 2.0;
  return 0;
}

int linearGrad(int, int, int, int, int, const double *, const double *, double *, double *,
               double *objGrad, double *jac, double *, double *, void *) {
  objGrad[0] = objGrad[1] = 1.0;
  jac[0] = jac[1] = 1.0;
  return 0;
}

class OlderLinearConstantTest : public ContextTest {};

TEST_F(OlderLinearConstantTest, ConstantTermComesFromTheStartPoint) {
  MipStandIns standIns;
  // Starts at a value the constant cannot take, so a hook that never ran fails the last check.
  double seen = -1.0;
  standIns.onTreeSearch = [&seen](OBX_context *ctx) { seen = ctx->app_cConstants[0]; };
  const double lo[2] = {0.0, 0.0}, up[2] = {10.0, 10.0};
  const int cType[1] = {1};
  const double cLo[1] = {1.0}, cUp[1] = {1e20};
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
  const double x0[2] = {1.0, 4.0};
  ASSERT_EQ(OBX_set_int_param_by_name(ctx, "hessopt", 2), 0);
  ASSERT_EQ(OBX_init_problem(ctx, 2, 0, 1, lo, up, 1, cType, cLo, cUp, 2, jacVars, jacCons, 0,
                             nullptr, nullptr, x0, nullptr),
            0);
  // OBX_init_problem gets no variable types here, so the integer column and both mixed-integer
  // flags are set by hand before the solve.
  ctx->app_varType[0] = OBX_VARTYPE_INTEGER;
  ctx->mipHasIntVars = 1;
  ctx->isMip = 1;
  ASSERT_EQ(OBX_set_func_callback(ctx, linearFunc), 0);
  ASSERT_EQ(OBX_set_grad_callback(ctx, linearGrad), 0);
  double x[2] = {0.0, 0.0};
  double lambda[3] = {0.0, 0.0, 0.0};
  double obj = 0.0;
  EXPECT_EQ(OBX_mip_solve(ctx, x, lambda, 0, &obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &out),
            0);
  EXPECT_EQ(standIns.treeCalls, 1);
  EXPECT_EQ(seen, 2.0);
}

}  // namespace
