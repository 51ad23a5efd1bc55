// Whole solves that pass through the feasibility phase: a start from which the linearized
// constraints cannot reduce the violation makes the optimality run switch into the feasibility
// phase; that run maps the point into its layout (elastic variables for every row) and either
// reaches the feasible region and maps its point back into the layout of the optimality run,
// which then finds the solution, or stops at an infeasible stationary point of the rows.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "support/model_support.h"
#include "support/test_constants.h"

namespace {

// min x0 s.t. x0² − x1 = 1, x0 − x2 = 0.5, x1, x2 ≥ 0 from (−2, 1, 1): the solution is (1, 0, 0.5).
// Between the start and the solution lies |x0| < 1, where the first row needs x1 < 0, so the
// iteration stalls at x0 ≈ −1 with a linearization that cannot reduce the violation.
void defineStuckStart(OB_context *h) {
  const double lo[3] = {-kInf, 0.0, 0.0}, up[3] = {kInf, kInf, kInf}, x0[3] = {-2.0, 1.0, 1.0};
  ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, x0), 0);
  ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  const double eq[2] = {1.0, 0.5};
  ASSERT_EQ(OB_set_con_eqbnds_all(h, eq), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 0, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, -1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 2, -1.0), 0);
}

struct PhaseCase {
  const char *name;
  int algorithm;
  int linsolver;  // 0: the automatic choice
  int code;       // of the solve
  int lastPhase;  // 2: back in the optimality phase; 3: ended in the feasibility phase
};

class FeasPhaseSolve : public ::testing::TestWithParam<PhaseCase> {};

// The stuck start with the case's algorithm and linear solver, switching on.
void defineCase(OB_context *h, const PhaseCase &c) {
  defineStuckStart(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", c.algorithm), 0);
  if (c.linsolver != 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "linsolver", c.linsolver), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_switchrule", 3), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
}

TEST_P(FeasPhaseSolve, SwitchesIntoTheFeasibilityPhase) {
  const PhaseCase &c = GetParam();
  ModelContext h;
  defineCase(h, c);
  const int rc = OB_solve(h);
  const std::string log = h.takeOutput();
  EXPECT_EQ(rc, c.code) << log;
  EXPECT_GE(h->numPhaseSwitches, 1) << log;
  EXPECT_GT(h->numRestorationIters, 0) << log;  // steps were made in the feasibility phase
  EXPECT_EQ(h->barPhase, c.lastPhase) << log;
  if (c.code != 0) return;
  double x[3] = {NAN, NAN, NAN}, obj = NAN;
  ASSERT_EQ(OB_get_var_primal_values_all(h, x), 0);
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 1.0, 1e-6) << log;
  EXPECT_NEAR(x[1], 0.0, 1e-6);
  EXPECT_NEAR(x[2], 0.5, 1e-6);
}

// The optimality errors of the iteration lines (fourth column) and of the final report keep the
// scale of the run while and after the feasibility phase weighs the objective by 2^-52: its
// multipliers are bounded by the elastic penalty weight (at most 1e6), so honest errors stay far
// below 1e10, and dividing the multipliers by the objective weight inflates them by 4.5e15.
TEST_P(FeasPhaseSolve, OptimalityErrorsKeepTheScaleOfTheProblem) {
  const PhaseCase &c = GetParam();
  ModelContext h;
  defineCase(h, c);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 3), 0);
  EXPECT_EQ(OB_solve(h), c.code);
  const std::string log = h.takeOutput();
  double largest = 0.0;
  int lines = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int iter = 0;
    double obj = 0.0, feas = 0.0, opt = 0.0;
    if (!(fields >> iter >> obj >> feas >> opt)) continue;
    largest = std::max(largest, opt);
    lines++;
  }
  EXPECT_GT(lines, 10) << log;
  EXPECT_LT(largest, 1e10) << log;
  double finalError = NAN;
  ASSERT_EQ(OB_get_abs_opt_error(h, &finalError), 0);
  EXPECT_LT(finalError, 1e10) << log;
}

// Without switching the same start is solved in the optimality phase alone.
TEST(FeasPhaseSolveOff, SwitchRuleNeverStaysInTheOptimalityPhase) {
  ModelContext h;
  defineStuckStart(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_switchrule", 0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  OB_solve(h);
  EXPECT_EQ(h->switchEnabled, 0);
  EXPECT_EQ(h->numPhaseSwitches, 0);
  EXPECT_EQ(h->numRestorationIters, 0);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, FeasPhaseSolve,
                         ::testing::Values(PhaseCase{"Direct", 1, 0, 0, 2},
                                           PhaseCase{"CG", 2, 0, 0, 2},
                                           // The feasibility run stops at the infeasible
                                           // stationary point x0 = -1 of the rows.
                                           PhaseCase{"DirectQr", 1, 3, -200, 3}),
                         [](const ::testing::TestParamInfo<PhaseCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
