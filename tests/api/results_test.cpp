// Result calls: per-item values and their errors, violations, derivatives in the assembled
// patterns, counters, times, errors, the solution and the presolve report.
#include <gtest/gtest.h>

#include <float.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "core/timers.h"
#include "presolve/presolve_data.h"
#include "support/model_support.h"
#include "support/solve_standin.h"

namespace {

// A model of 3 variables, 2 constraints and 2 residuals with values set as a solve leaves them.
class ResultTest : public ::testing::Test {
 protected:
  // Each array starts from its own base, so a getter that reads the wrong one returns a value from
  // another decade. The five multipliers hold the 2 constraint duals first and then the 3 variable
  // duals: constraint 0 has 40.0 and variable 0 has lambda[2 + 0] = 42.0.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_rsds(h, 2, nullptr), 0);
    for (int j = 0; j < 3; j++) h->app_x[j] = 10.0 + j;
    for (int i = 0; i < 2; i++) h->app_c[i] = 20.0 + i;
    for (int i = 0; i < 2; i++) h->app_rsd[i] = 30.0 + i;
    for (int k = 0; k < 5; k++) h->app_lambda[k] = 40.0 + k;
  }
  ModelContext h;
};

// One value family through its plural form: (count, list, out) -> code.
using Plural = std::function<int(OB_context *, int, const int *, double *)>;

// The strings are the parts of the error texts that differ between families. Everything else in
// the messages is built in the test body, so a new family needs only a new row with the exact
// function and parameter names.
struct FamilyCase {
  const char *name;
  Plural plural;
  const char *pluralName;
  const char *countWord;
  int items;
  int badIndexCode;
  const char *indexLine;
  const char *listName;
  const char *valuesName;
  double first;  // value of item 0
};

class ValueFamilyTest : public ResultTest, public ::testing::WithParamInterface<FamilyCase> {};

// The list asks for item 1 before item 0, so out[0] must hold first + 1 and out[1] must hold
// first. Results follow the order of the list, not the order of the items.
TEST_P(ValueFamilyTest, ReadsAndRefuses) {
  const FamilyCase &c = GetParam();
  double out[3] = {0, 0, 0};
  const int list[2] = {1, 0};
  // A count of 0 succeeds before the pointers are checked, so both may be null.
  EXPECT_EQ(c.plural(h, 0, nullptr, nullptr), 0);
  ASSERT_EQ(c.plural(h, 2, list, out), 0);
  EXPECT_EQ(out[1], c.first);
  EXPECT_EQ(out[0], c.first + 1);

  EXPECT_EQ(c.plural(h, -1, list, out), -526);
  EXPECT_EQ(h.takeOutput(), std::string("ERROR: The number of ") + c.countWord + " passed to " +
                                c.pluralName + "() must be non-negative.\n");
  // The count is one more than the items that exist, for example 4 for three variables. The list
  // has only two entries, so the refusal has to come before the list is read.
  EXPECT_EQ(c.plural(h, c.items + 1, list, out), -526);
  EXPECT_EQ(h.takeOutput(), std::string("ERROR: The number of ") + c.countWord + " passed to " +
                                c.pluralName + "() must not exceed " + std::to_string(c.items) +
                                ".\n");
  EXPECT_EQ(c.plural(h, 1, nullptr, out), -517);
  EXPECT_EQ(h.takeOutput(), std::string("ERROR: Parameter ") + c.listName + " passed to " +
                                c.pluralName + "() is NULL.\n");
  EXPECT_EQ(c.plural(h, 1, list, nullptr), -517);
  EXPECT_EQ(h.takeOutput(), std::string("ERROR: Parameter ") + c.valuesName + " passed to " +
                                c.pluralName + "() is NULL.\n");

  // A bad index stops the call; the entries before it are written.
  out[0] = out[1] = 0.0;
  // The second index equals the number of items, the smallest value that is out of range, and
  // follows a good one to show how far the call gets.
  const int bad[2] = {0, c.items};
  EXPECT_EQ(c.plural(h, 2, bad, out), c.badIndexCode);
  EXPECT_EQ(out[0], c.first);
  EXPECT_EQ(h.takeOutput(), std::string(c.indexLine) + std::to_string(c.items) +
                                " outside of range.\n"
                                "       The index should be less than " +
                                std::to_string(c.items) + " and non-negative.\n");
  // Failed reads leave the context usable.
  EXPECT_EQ(h->inputError, 0);
  // The code of the last failed read stays in returnCode, but inputError is still 0. That is why
  // the bound setter that follows is accepted.
  EXPECT_EQ(h->returnCode, c.badIndexCode);
  EXPECT_EQ(OB_set_var_lobnd(h, 0, 1.0), 0);
}

// The expected first value tells which array is read: 42.0 for the variable duals is lambda[2],
// just behind the two constraint duals, while 40.0 for the constraint duals is lambda[0].
INSTANTIATE_TEST_SUITE_P(
    Families, ValueFamilyTest,
    ::testing::Values(
        FamilyCase{"Primal", OB_get_var_primal_values, "OB_get_var_primal_values", "variables", 3,
                   -528, "ERROR: Variable index ", "indexVars", "values", 10.0},
        FamilyCase{"VariableDual", OB_get_var_dual_values, "OB_get_var_dual_values", "variables", 3,
                   -528, "ERROR: Variable index ", "indexVars", "values", 42.0},
        FamilyCase{"ConstraintValue", OB_get_con_values, "OB_get_con_values", "constraints", 2,
                   -510, "ERROR: Constraint index ", "indexCons", "c", 20.0},
        FamilyCase{"ConstraintDual", OB_get_con_dual_values, "OB_get_con_dual_values",
                   "constraints", 2, -510, "ERROR: Constraint index ", "indexCons", "values", 40.0},
        FamilyCase{"Residual", OB_get_rsd_values, "OB_get_rsd_values", "residuals", 2, -532,
                   "ERROR: Residual index ", "indexRsds", "r", 30.0}),
    [](const ::testing::TestParamInfo<FamilyCase> &info) { return std::string(info.param.name); });

// The message for index 5 has the same wording as in the list form. The last variable dual is
// lambda[2 + 2] = 44.0, which again skips the two constraint duals.
TEST_F(ResultTest, SingleAndAllForms) {
  double v = 0.0;
  EXPECT_EQ(OB_get_var_primal_value(h, 5, &v), -528);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Variable index 5 outside of range.\n"
            "       The index should be less than 3 and non-negative.\n");
  ASSERT_EQ(OB_get_var_primal_value(h, 2, &v), 0);
  EXPECT_EQ(v, 12.0);
  double all[3];
  ASSERT_EQ(OB_get_var_dual_values_all(h, all), 0);
  EXPECT_EQ(all[2], 44.0);
}

// With no constraints, the one item asked for already exceeds the limit of 0, so the count check
// answers with -526 before the index is looked at. The message names OB_get_con_values(), which is
// the plural form the single call goes through.
TEST(ResultNoItemsTest, SingleFormWithoutItemsIsRefused) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  double c = 0.0;
  EXPECT_EQ(OB_get_con_value(h, 0, &c), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of constraints passed to OB_get_con_values() must not exceed 0.\n");
  EXPECT_EQ(h->inputError, 0);
  // Values that do not exist yet are not written.
  double x = -1.0;
  EXPECT_EQ(OB_get_var_primal_value(h, 0, &x), 0);
  EXPECT_EQ(x, 0.0);
  // Variables were added to this model but residuals never were, so the call is refused with -515
  // for the missing step rather than with a count or index error.
  EXPECT_EQ(OB_get_rsd_value(h, 0, &x), -515);
  EXPECT_EQ(h.takeOutput(), "ERROR: OB_add_rsd*() must be called before OB_get_rsd_values().\n");
}

// Violations of variable 0 of type, value and bounds: (flags, violation).
struct ViolationCase {
  // In the expected flags, bound is -1 below the lower bound, 1 above the upper bound and 0
  // otherwise. The integral flag is -1 when the nearest integer lies below the value, 1 when it
  // lies above and 0 when the value counts as integral.
  const char *name;
  int type;
  double value;
  double lo;
  double up;
  int bound;
  int integral;
  double violation;
};

class ViolationTest : public ResultTest, public ::testing::WithParamInterface<ViolationCase> {};

TEST_P(ViolationTest, Variable) {
  const ViolationCase &c = GetParam();
  ASSERT_EQ(OB_set_var_type(h, 0, c.type), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 0, c.lo), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 0, c.up), 0);
  // The value is written straight into the context, so the violation is computed from it without a
  // solve.
  h->app_x[0] = c.value;
  // The outputs start at values no case expects, so an output the call fails to write is noticed.
  int bound = 9;
  int integral = 9;
  double violation = -1.0;
  ASSERT_EQ(OB_get_var_viol(h, 0, &bound, &integral, &violation), 0);
  EXPECT_EQ(bound, c.bound);
  EXPECT_EQ(integral, c.integral);
  // Rounding of the distances to the integers.
  EXPECT_NEAR(violation, c.violation, 1e-12);
}

// Worked values: 2.3 is 0.3 above 2, and 2.7 is 0.3 below 3. Continuous -2.0 is 3.0 under its
// lower bound 1.0, and 7.5 is 2.5 over its upper bound 5.0. For 3.0 + 1e-10 the flag is 0, yet the
// distance is still reported, so a zero flag does not imply a zero violation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViolationTest,
    ::testing::Values(
        ViolationCase{"NearerLowerInteger", 1, 2.3, 0.0, 5.0, 0, -1, 0.3},
        ViolationCase{"NearerUpperInteger", 1, 2.7, 0.0, 5.0, 0, 1, 0.3},
        ViolationCase{"IntegralWithinTolerance", 1, 3.0 + 1e-10, 0.0, 5.0, 0, 0, 1e-10},
        ViolationCase{"ContinuousBelowLower", 0, -2.0, 1.0, 5.0, -1, 0, 3.0},
        ViolationCase{"ContinuousAboveUpper", 0, 7.5, 1.0, 5.0, 1, 0, 2.5},
        ViolationCase{"InfiniteBoundsIgnored", 0, -1e30, -DBL_MAX, DBL_MAX, 0, 0, 0.0}),
    [](const ::testing::TestParamInfo<ViolationCase> &info) {
      return std::string(info.param.name);
    });

// The value 1.5 is 0.5 above the upper bound 1.0, which first raises the flag. A feasibility
// tolerance of 1.0 on this constraint then covers the 0.5: the flag drops to 0 while the violation
// stays 0.5. The tolerance decides the flag, not the distance.
TEST_F(ResultTest, ConstraintViolationsUseTheirOwnTolerance) {
  ASSERT_EQ(OB_set_con_upbnd(h, 1, 1.0), 0);
  h->app_c[1] = 1.5;
  int bound = 0;
  double violation = 0.0;
  ASSERT_EQ(OB_get_con_viol(h, 1, &bound, &violation), 0);
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(violation, 0.5);
  ASSERT_EQ(OB_set_con_feastol(h, 1, 1.0), 0);
  ASSERT_EQ(OB_get_con_viols_all(h, nullptr, nullptr), 0);
  int bounds[2] = {9, 9};
  double viols[2];
  ASSERT_EQ(OB_get_con_viols_all(h, bounds, viols), 0);
  EXPECT_EQ(bounds[1], 0);
  EXPECT_EQ(viols[1], 0.5);
}

// With all outputs null the index 7 goes unnoticed and the call returns 0. One output is enough to
// have it checked and refused. In the last call the count 3 exceeds the 2 constraints, which is
// refused before the one-entry list is read.
TEST_F(ResultTest, ViolationCallsWithoutOutputsLookAtNoIndex) {
  const int bad[1] = {7};
  EXPECT_EQ(OB_get_var_viols(h, 1, bad, nullptr, nullptr, nullptr), 0);
  double viol = 0.0;
  EXPECT_EQ(OB_get_var_viols(h, 1, bad, nullptr, nullptr, &viol), -528);
  EXPECT_EQ(OB_get_con_viols(h, 3, bad, nullptr, &viol), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Variable index 7 outside of range.\n"
            "       The index should be less than 3 and non-negative.\n"
            "ERROR: The number of constraints passed to OB_get_con_viols() must not exceed 2.\n");
}

// With hessoptUsed at 6 the reported count is 0 even though app_nnzH is 4, and the values call
// returns 1. A null parameter is still refused with -517, so that check comes before the one for
// the Hessian kind.
TEST_F(ResultTest, HessianUnderLimitedMemoryIsNotReported) {
  h->hessoptUsed = 6;
  h->app_nnzH = 4;
  int64_t nnz = -1;
  ASSERT_EQ(OB_get_hessian_nnz(h, &nnz), 0);
  EXPECT_EQ(nnz, 0);
  int i1[1], i2[1];
  double v[1];
  EXPECT_EQ(OB_get_hessian_values(h, i1, i2, v), 1);
  EXPECT_EQ(OB_get_hessian_values(h, i1, nullptr, v), -517);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Parameter indexVars2 passed to OB_get_hessian_values() is NULL.\n");
}

// The terms are added out of order, but the pattern is sorted by constraint and then by variable:
// (0, 1), (1, 0), (1, 2). Row 1 therefore owns positions 1 and 2.
TEST(ResultJacobianTest, OneConstraint) {
  ModelContext m;
  ASSERT_EQ(OB_add_vars(m, 3, nullptr), 0);
  ASSERT_EQ(OB_add_cons(m, 2, nullptr), 0);
  ASSERT_EQ(OB_add_con_linear_term(m, 1, 2, 4.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(m, 1, 0, 3.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(m, 0, 1, 1.0), 0);
  SolveStandIn solver;
  // Each Jacobian value encodes its position as 100 + k, so the values 101 and 102 read below
  // prove that row 1 was read from the right offset.
  solver.onSolve = [](OBX_context *ctx) {
    for (int64_t k = 0; k < ctx->app_nnzJ; k++) ctx->app_jac[k] = 100.0 + k;
  };
  ASSERT_EQ(OB_solve(m), 0);
  int nnz = 0;
  ASSERT_EQ(OB_get_jacobian_nnz_one(m, 1, &nnz), 0);
  EXPECT_EQ(nnz, 2);
  int vars[2];
  double jac[2];
  ASSERT_EQ(OB_get_jacobian_values_one(m, 1, vars, jac), 0);
  EXPECT_EQ(vars[0], 0);
  EXPECT_EQ(vars[1], 2);
  EXPECT_EQ(jac[0], 101.0);
  EXPECT_EQ(jac[1], 102.0);
  // The 7 must be overwritten: a refused index sets the count to 0, so a caller that ignores the
  // code does not loop over stale entries.
  nnz = 7;
  EXPECT_EQ(OB_get_jacobian_nnz_one(m, 2, &nnz), -510);
  EXPECT_EQ(nnz, 0);
  // Both outputs are null here, but the code is that of the bad index, so the index is checked
  // first.
  EXPECT_EQ(OB_get_jacobian_values_one(m, -1, nullptr, nullptr), -510);
  EXPECT_EQ(OB_get_jacobian_values(m, vars, nullptr, jac), -517);
  EXPECT_EQ(m.takeOutput(),
            "ERROR: Constraint index 2 outside of range.\n"
            "       The index should be less than 2 and non-negative.\n"
            "ERROR: Constraint index -1 outside of range.\n"
            "       The index should be less than 2 and non-negative.\n"
            "ERROR: Parameter indexVars passed to OB_get_jacobian_values() is NULL.\n");
  EXPECT_EQ(m->inputError, 0);
}

// A context fresh from OBX_new has no model yet and gets -515, whereas a null context gets -516.
TEST(ResultContextTest, ObjectiveGradientNeedsAModel) {
  OBX_context *ctx = OBX_new();
  int nnz = 0;
  EXPECT_EQ(OB_get_objgrad_nnz(ctx, &nnz), -515);
  OBX_free(&ctx);
  EXPECT_EQ(OB_get_objgrad_nnz(nullptr, &nnz), -516);
}

// The relative error is derived, not stored: absOptError / absOptErrorScale = 0.25 / 2.0 = 0.125.
// A gap of DBL_MAX is passed on unchanged. A null context leaves the output as the caller set it.
TEST_F(ResultTest, CountersAndMeasuresGoThroughTheirTwins) {
  h->numFCEvals = 7;
  h->numCGIters = 3;
  h->mipNumNodes = 11;
  h->absOptError = 0.25;
  h->absOptErrorScale = 2.0;
  h->mipRelGap = DBL_MAX;
  int count = 0;
  ASSERT_EQ(OB_get_number_FC_evals(h, &count), 0);
  EXPECT_EQ(count, 7);
  ASSERT_EQ(OB_get_number_cg_iters(h, &count), 0);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(OB_get_mip_number_nodes(h, &count), 0);
  EXPECT_EQ(count, 11);
  double value = 0.0;
  ASSERT_EQ(OB_get_rel_opt_error(h, &value), 0);
  EXPECT_EQ(value, 0.125);
  ASSERT_EQ(OB_get_mip_rel_gap(h, &value), 0);
  EXPECT_EQ(value, DBL_MAX);
  count = 5;
  EXPECT_EQ(OB_get_number_iters(nullptr, &count), -516);
  EXPECT_EQ(count, 5);
  value = 5.0;
  EXPECT_EQ(OB_get_abs_feas_error(nullptr, &value), -516);
  EXPECT_EQ(value, 5.0);
}

// The slot depends on isMip, and the processor and wall times do not share a slot number for
// mixed-integer solves: 2 for cpuTotal and 23 for wallTotal. Without isMip both use slot 0. The
// test values are exact in float, so they can be compared as doubles for equality.
TEST_F(ResultTest, SolveTimesComeFromTheSlotOfTheSolveKind) {
  h->timers->cpuTotal[0] = 1.5f;
  h->timers->wallTotal[0] = 2.5f;
  h->timers->cpuTotal[2] = 3.5f;
  h->timers->wallTotal[23] = 4.5f;
  double t = 0.0;
  ASSERT_EQ(OB_get_solve_time_cpu(h, &t), 0);
  EXPECT_EQ(t, 1.5);
  ASSERT_EQ(OB_get_solve_time_real(h, &t), 0);
  EXPECT_EQ(t, 2.5);
  h->isMip = 1;
  ASSERT_EQ(OB_get_solve_time_cpu(h, &t), 0);
  EXPECT_EQ(t, 3.5);
  ASSERT_EQ(OB_get_solve_time_real(h, &t), 0);
  EXPECT_EQ(t, 4.5);
}

TEST_F(ResultTest, SolutionObjectiveAndRelease) {
  h->returnCode = -100;
  h->app_obj = 8.0;
  int status = 0;
  double obj = 0.0;
  double x[3];
  double lambda[5];
  ASSERT_EQ(OB_get_solution(h, &status, &obj, x, lambda), 0);
  EXPECT_EQ(status, -100);
  EXPECT_EQ(obj, 8.0);
  EXPECT_EQ(x[2], 12.0);
  EXPECT_EQ(lambda[4], 44.0);
  int type = 0;
  ASSERT_EQ(OB_get_obj_type(h, &type), 0);
  EXPECT_EQ(type, -1);
  // Once inputError is set, reading the objective is refused with -515. The failed reads in the
  // tests above leave it at 0 for this reason.
  h->inputError = 1;
  EXPECT_EQ(OB_get_obj_value(h, &obj), -515);
  // The length excludes the terminator: 6 lets all six characters of the name through, and the
  // string still ends properly at text[6], so the buffer needs one more byte than the length. A
  // length of 0 is refused but still empties the text, which writes text[0].
  char text[8] = "xxxxxxx";
  EXPECT_EQ(OB_get_release(6, text), 0);
  EXPECT_STREQ(text, "Ombrix");
  EXPECT_EQ(OB_get_release(0, text), -521);
  EXPECT_STREQ(text, "");
}

// Without an incumbent the call returns 1 and x is not filled. The null check comes earlier, since
// it gives -517 in the same state, and unlike the null checks of the value families it prints
// nothing.
TEST_F(ResultTest, MixedIntegerIncumbent) {
  double x[3] = {0, 0, 0};
  EXPECT_EQ(OB_get_mip_incumbent_x(h, x), 1);
  EXPECT_EQ(OB_get_mip_incumbent_x(h, nullptr), -517);
  EXPECT_EQ(h.takeOutput(), "");
  h->mipHaveIncumbent = 1;
  h->mipIncumbentX = static_cast<double *>(calloc(3, sizeof(double)));
  h->mipIncumbentX[1] = 6.0;
  EXPECT_EQ(OB_get_mip_incumbent_x(h, x), 0);
  EXPECT_EQ(x[1], 6.0);
  h->mipRelaxationBnd = -3.0;
  double bound = 0.0;
  ASSERT_EQ(OB_get_mip_relaxation_bnd(h, &bound), 0);
  EXPECT_EQ(bound, -3.0);
}

// Without presolve data the call returns 0 and still replaces every 9 with a neutral value, where
// index -1 means no item. With data it returns 1 and copies the four error fields out.
TEST_F(ResultTest, PresolveErrorReport) {
  int component = 9, index = 9, error = 9;
  double viol = 9.0;
  EXPECT_EQ(OB_get_presolve_error(h, &component, &index, &error, &viol), 0);
  EXPECT_EQ(component, 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(viol, 0.0);
  h->presolveData = static_cast<PresolveData *>(calloc(1, sizeof(PresolveData)));
  h->presolveData->errorComponent = 3;
  h->presolveData->errorIndex = 1;
  h->presolveData->errorCode = -204;
  h->presolveData->errorViolation = 0.5;
  EXPECT_EQ(OB_get_presolve_error(h, &component, &index, &error, &viol), 1);
  EXPECT_EQ(component, 3);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(error, -204);
  EXPECT_EQ(viol, 0.5);
}

}  // namespace
