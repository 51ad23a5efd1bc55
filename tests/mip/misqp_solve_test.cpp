// MISQP end to end: the SQP algorithm on mixed-integer models through the current interface. The
// mixed-integer QP subproblems of nonlinear models are solved by the tree search of an inner
// instance.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "mip/mip_test_model.h"
#include "support/copying_tree_search.h"
#include "support/dense_problems.h"
#include "support/test_constants.h"

namespace {

class MisqpSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    defineSmallMilp(h);
    setInt("mip_method", 3);
  }
  void setInt(const char *name, int value) {
    ASSERT_EQ(OB_set_int_param_by_name(h, name, value), 0);
  }
  ModelContext h;
};

// minimise x0 + 2 x1 with x0 integer, x0 + x1 >= 1: x = (1, 0). MISQP proves nothing, so the
// optimal end of the SQP run is reported by its incumbent.
TEST_F(MisqpSolve, LinearModel) {
  EXPECT_EQ(OB_solve(h), -403) << h.takeOutput();
  EXPECT_NEAR(h->app_obj, 1.0, 1e-6);
  EXPECT_NEAR(h->app_x[0], 1.0, 1e-9);
  EXPECT_NEAR(h->app_x[1], 0.0, 1e-6);
  EXPECT_EQ(h->mipHaveIncumbent, 1);
  EXPECT_NEAR(h->mipIncumbentObj, 1.0, 1e-6);
}

// The computed start point is feasible after rounding: with mip_terminate 1 it is the first
// incumbent and the run stops there.
TEST_F(MisqpSolve, TerminateAtTheFirstIncumbent) {
  setInt("mip_terminate", 1);
  EXPECT_EQ(OB_solve(h), -404) << h.takeOutput();
  EXPECT_EQ(h->numIters, 0);
  EXPECT_EQ(h->mipHaveIncumbent, 1);
  EXPECT_DOUBLE_EQ(h->mipIncumbentObj, h->app_obj);
  EXPECT_EQ(h->app_x[0], 4.0);  // the rounded start
}

// A run stopped by fstopval is a success, not an incumbent report.
TEST_F(MisqpSolve, FstopvalEndsWithSuccess) {
  ASSERT_EQ(OB_set_double_param_by_name(h, "fstopval", 5.0), 0);
  EXPECT_EQ(OB_solve(h), 0) << h.takeOutput();
  EXPECT_EQ(h->fstopvalReached, 1);
  EXPECT_LE(h->app_obj, 5.0);
  EXPECT_EQ(h->mipHaveIncumbent, 1);
}

// maximise x0 + 2 x1 with x0 integer, x0 + x1 <= 3.5, x1 <= 1: x = (2, 1). The point is no
// optimum of the LP relaxation, so the run ends by the LP stall rule (-102), which MISQP reports
// unchanged.
TEST_F(MisqpSolve, Maximisation) {
  ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 1, 1.0), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 0, -OBX_INFBOUND), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 3.5), 0);
  EXPECT_EQ(OB_solve(h), -102) << h.takeOutput();
  EXPECT_NEAR(h->app_x[0], 2.0, 1e-9);
  EXPECT_NEAR(h->app_x[1], 1.0, 1e-6);
  EXPECT_NEAR(h->app_obj, 4.0, 1e-6);
  EXPECT_NEAR(h->mipIncumbentObj, 4.0, 1e-6);
}

// The options MISQP overrides for its SQP run are the user's again afterwards.
TEST_F(MisqpSolve, UserOptionsRestored) {
  setInt("algorithm", 1);
  setInt("presolve", 0);
  EXPECT_EQ(OB_solve(h), -403) << h.takeOutput();
  EXPECT_EQ(h->algorithm, 1);
  EXPECT_EQ(h->presolve, 0);
  EXPECT_NEAR(h->app_obj, 1.0, 1e-6);
}

// minimise (x0 - 1.6)^2 + (x1 - 0.3)^2 - 2.65 with x0 integer, x0 + x1 >= 1: x = (2, 0.3) (the
// rounded-down x0 = 1 gives 0.36 against 0.16). Every QP subproblem is a mixed-integer QP of an
// inner instance, solved by the tree search. The run stops where
// x moves by less than xtol (-101), which MISQP reports unchanged.
TEST_F(MisqpSolve, QuadraticModel) {
  const int vars[2] = {0, 1};
  const double lin[2] = {-3.2 - 1.0, -0.6 - 2.0};  // cancels the small model's x0 + 2 x1
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, vars, lin), 0);
  const double quad[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_obj_quadratic_struct(h, 2, vars, vars, quad), 0);
  EXPECT_EQ(OB_solve(h), -101) << h.takeOutput();
  EXPECT_NEAR(h->app_x[0], 2.0, 1e-9);
  EXPECT_NEAR(h->app_x[1], 0.3, 1e-6);
  EXPECT_NEAR(h->app_obj, 0.16 - 2.65, 1e-6);
  EXPECT_NEAR(h->mipIncumbentObj, 0.16 - 2.65, 1e-6);
}

// The same model with the real tree search's copy path: each mixed-integer QP subproblem is
// copied into a node sub-context while its solve runs, and solved there.
TEST_F(MisqpSolve, QuadraticModelThroughCopiesOfItsSubproblems) {
  CopyingTreeSearch tree(0);
  const int vars[2] = {0, 1};
  const double lin[2] = {-3.2 - 1.0, -0.6 - 2.0};
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, vars, lin), 0);
  const double quad[2] = {1.0, 1.0};
  ASSERT_EQ(OB_add_obj_quadratic_struct(h, 2, vars, vars, quad), 0);
  EXPECT_EQ(OB_solve(h), -101) << h.takeOutput();
  EXPECT_GE(tree.calls, 1);
  EXPECT_EQ(tree.copyCode, 0);
  EXPECT_EQ(tree.solveCode, 0);
  EXPECT_NEAR(h->app_x[0], 2.0, 1e-9);
  EXPECT_NEAR(h->app_x[1], 0.3, 1e-6);
  EXPECT_NEAR(h->app_obj, 0.16 - 2.65, 1e-6);
  EXPECT_NEAR(h->mipIncumbentObj, 0.16 - 2.65, 1e-6);
}

// minimise -x0 x1 subject to x0^2 + x1^2 <= 10 over 0 <= x <= 5 with x0 a general integer, from
// (1, 1): x = (2, sqrt 6) against -3 at x0 = 3. A nonconvex objective and a nonlinear constraint
// with exact derivatives through the callbacks.
dense_problems::DenseProblem productInCircle() {
  dense_problems::DenseProblem p{"ProductInCircle", 2, 1, {0, 0}, {5, 5}, {-kInf},
                                 {10}, {1, 1}, {}, {}, {}, {}, {}, -2.0 * sqrt(6.0)};
  p.f = [](const double *x) { return -x[0] * x[1]; };
  p.c = [](const double *x, double *c) { c[0] = x[0] * x[0] + x[1] * x[1]; };
  p.grad = [](const double *x, double *g) {
    g[0] = -x[1];
    g[1] = -x[0];
  };
  p.jac = [](const double *x, double *j) {
    j[0] = 2 * x[0];
    j[1] = 2 * x[1];
  };
  p.hess = [](const double *, double s, const double *l, double *H) {
    H[0] = H[3] = 2 * l[0];
    H[1] = H[2] = -s;
  };
  return p;
}

struct GoalCase {
  const char *name;
  int goal;  // 0 minimise, 1 maximise the negated objective
};

class MisqpCallbacks : public ::testing::TestWithParam<GoalCase> {};

TEST_P(MisqpCallbacks, NonconvexProductInCircle) {
  dense_problems::DenseProblem p = productInCircle();
  const double sign = GetParam().goal == 1 ? -1.0 : 1.0;
  if (GetParam().goal == 1) {
    // maximise x0 x1: the same problem.
    p.f = [](const double *x) { return x[0] * x[1]; };
    p.grad = [](const double *x, double *g) {
      g[0] = x[1];
      g[1] = x[0];
    };
    p.hess = [](const double *, double s, const double *l, double *H) {
      H[0] = H[3] = 2 * l[0];
      H[1] = H[2] = s;
    };
  }
  ModelContext h;
  dense_problems::define(h, p);
  ASSERT_EQ(OB_set_obj_goal(h, GetParam().goal), 0);
  ASSERT_EQ(OB_set_var_type(h, 0, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 3), 0);
  const int rc = OB_solve(h);
  const std::string log = h.takeOutput();
  EXPECT_EQ(rc, -101) << log;
  EXPECT_NEAR(h->app_x[0], 2.0, 1e-9) << log;
  EXPECT_NEAR(h->app_x[1], sqrt(6.0), 1e-6) << log;
  EXPECT_NEAR(h->app_obj, sign * p.optimum, 1e-6) << log;
  EXPECT_EQ(h->mipHaveIncumbent, 1);
  EXPECT_NEAR(h->mipIncumbentObj, sign * p.optimum, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Goals, MisqpCallbacks,
    ::testing::Values(GoalCase{"Minimise", 0}, GoalCase{"Maximise", 1}),
    [](const ::testing::TestParamInfo<GoalCase> &info) { return info.param.name; });

}  // namespace
