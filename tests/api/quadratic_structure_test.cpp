// Quadratic structure: storage convention, linear terms given as quadratic ones, the Jacobian
// entries of quadratic constraints and the kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/linear_store.h"
#include "api/model.h"
#include "api/quadratic_store.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

class QuadraticTest : public ::testing::Test {
 protected:
  // The arrays in the tests rely on these sizes: gradients and products have 6 elements, and
  // lambda has 2 + 6 = 8 with the constraint multipliers first.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 6, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  }
  QuadraticTermStore *store() const { return h->modelInstance->quadraticStore; }
  ModelContext h;
};

TEST_F(QuadraticTest, ObjectiveSquareTermValueGradientAndHessian) {
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 2, 2, 3.0), 0);
  EXPECT_EQ(h->app_objType, 2);
  EXPECT_EQ(h->modelInstance->objHasQuadratic, 1);
  // The store keeps second derivatives and not the coefficients as given: 3 x2^2 has the second
  // derivative 2 * 3 = 6. At x2 = 2 the value is 3 * 4 = 12 and the gradient 6 * 2 = 12.
  EXPECT_EQ(h->modelInstance->hessEntryCoefs[0], 6.0);
  const TestPatterns sizes = assembleForTest(h);
  ASSERT_EQ(sizes.nnzH, 1);
  const double x[6] = {0, 0, 2.0, 0, 0, 0};
  double obj = 0.0;
  double c[2] = {0, 0};
  evalQuadraticTerms(store(), x, &obj, c);
  EXPECT_EQ(obj, 12.0);
  std::vector<double> grad(6, 0.0);
  // The caller passes null for the part it does not want, here the Jacobian; the constraint tests
  // do the reverse.
  addQuadraticGradient(store(), x, grad.data(), nullptr);
  EXPECT_EQ(grad[2], 12.0);
  const double lambda[8] = {};
  double hess = 0.0;
  addQuadraticHessian(store(), EVALH, x, lambda, 1.0, nullptr, &hess, nullptr);
  EXPECT_EQ(hess, 6.0);
  // The kernel adds to its output, so the 6.0 of the first call has to be cleared before checking
  // that the request without the objective contributes nothing.
  hess = 0.0;
  addQuadraticHessian(store(), EVALH_NO_F, x, lambda, 0.0, nullptr, &hess, nullptr);
  EXPECT_EQ(hess, 0.0);
}

// The products x1 x3 and x3 x1 are the same term, so the two coefficients of 2 act together as 4
// x1 x3. They share one Hessian position, while the Jacobian row has an entry for each of the two
// variables.
TEST_F(QuadraticTest, SwappedPairsShareOneEntryPosition) {
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 1, 3, 2.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 3, 1, 2.0), 0);
  EXPECT_EQ(h->app_cType[0], 2);
  const TestPatterns sizes = assembleForTest(h);
  ASSERT_EQ(sizes.nnzH, 1);
  ASSERT_EQ(sizes.nnzJ, 2);
  const double x[6] = {0, 1.5, 0, 2.0, 0, 0};
  double obj = 0.0;
  double c[2] = {0.0, 0.0};
  evalQuadraticTerms(store(), x, &obj, c);
  EXPECT_EQ(c[0], 4.0 * 1.5 * 2.0);
  EXPECT_EQ(c[1], 0.0);
  std::vector<double> jac(2, 0.0);
  addQuadraticGradient(store(), x, nullptr, jac.data());
  EXPECT_EQ(jac, (std::vector<double>{4.0 * 2.0, 4.0 * 1.5}));  // d/dx1, d/dx3
  // Only the multiplier of constraint 0 may count. The 9.0 belongs to constraint 1, which has no
  // terms, and would spoil the result if the wrong one were used.
  const double lambda[8] = {0.5, 9.0};
  double hess = 0.0;
  addQuadraticHessian(store(), EVALH_NO_F, x, lambda, 0.0, nullptr, &hess, nullptr);
  EXPECT_EQ(hess, 4.0 * 0.5);
  const double v[6] = {0, 1.0, 0, 3.0, 0, 0};
  std::vector<double> hv(6, 0.0);
  addQuadraticHessian(store(), EVALHV_NO_F, x, lambda, 0.0, v, nullptr, hv.data());
  // The entry off the diagonal is stored once but acts on both rows: element 1 gets 0.5 * 4 * v3 =
  // 6 and element 3 gets 0.5 * 4 * v1 = 2.
  EXPECT_EQ(hv, (std::vector<double>{0, 0.5 * 4.0 * 3.0, 0, 0.5 * 4.0 * 1.0, 0, 0}));
}

TEST_F(QuadraticTest, HessianVectorProductOfObjectiveAndConstraints) {
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 1, 1.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 1, 4, 4, 2.0), 0);
  assembleForTest(h);
  const double lambda[8] = {0.0, 3.0};
  const double v[6] = {1.0, 2.0, 0, 0, 5.0, 0};
  std::vector<double> hv(6, 0.0);
  // No point is passed, since the second derivatives of quadratic terms are constant. The
  // objective x0 x1 swaps the first two elements of v into 2 and 1, and 2 x4^2 in constraint 1
  // gives 3 * 4 * 5 = 60.
  addQuadraticHessian(store(), EVALHV, nullptr, lambda, 1.0, v, nullptr, hv.data());
  EXPECT_EQ(hv, (std::vector<double>{2.0, 1.0, 0, 0, 3.0 * 4.0 * 5.0, 0}));
}

// A term with second variable -1 goes to the linear store, and the type codes become 1 as for any
// linear term; nothing is left in the quadratic store.
TEST_F(QuadraticTest, NegativeSecondVariableGivesALinearTerm) {
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 4, -1, 5.0), 0);
  EXPECT_EQ(store()->numTerms, 0);
  const LinearTermStore *linear = h->modelInstance->linearStore;
  ASSERT_EQ(linear->numConTerms, 1);
  EXPECT_EQ(h->modelInstance->jacEntryVars[0], 4);
  EXPECT_EQ(h->modelInstance->jacEntryCoefs[0], 5.0);
  EXPECT_EQ(h->app_cType[0], 1);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 3, -1, 2.0), 0);
  EXPECT_EQ(linear->numObjTerms, 1);
  EXPECT_EQ(h->app_objType, 1);
}

TEST_F(QuadraticTest, ZeroCoefficientsDroppedForConstraintsKeptForTheObjective) {
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 1, 2, 0.0), 0);
  EXPECT_EQ(store()->numConTerms, 0);
  // The dropped term leaves no trace in the type either: the constraint still has the code of one
  // without structure.
  EXPECT_EQ(h->app_cType[0], -1);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 2, 0.0), 0);
  EXPECT_EQ(store()->numObjTerms, 1);
}

TEST_F(QuadraticTest, TypeCodeTransitions) {
  // Written by hand in place of registering a callback. Such a constraint must keep code 0 when
  // structure is added, whereas the linear constraint 0 rises from 1 to 2.
  h->app_cType[1] = 0;  // evaluated by a callback
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 0, 1, 1.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 1, 0, 1, 1.0), 0);
  EXPECT_EQ(h->app_cType[0], 2);
  EXPECT_EQ(h->app_cType[1], 0);
}

TEST_F(QuadraticTest, JacobianEntriesPerVariableInOrderOfAppearance) {
  const int cons[3] = {1, 1, 1};
  const int v1[3] = {2, 5, 2};
  const int v2[3] = {5, 5, 2};
  const double q[3] = {1.0, 1.0, 1.0};
  // The terms are x2 x5, x5^2 and x2^2. Each variable gets one Jacobian entry however many terms
  // use it, in the order first met: 2, then 5.
  ASSERT_EQ(OB_add_con_quadratic_struct(h, 3, cons, v1, v2, q), 0);
  assembleForTest(h);
  EXPECT_EQ(store()->numJacEntries, 2);
  const ModelInstance *model = h->modelInstance;
  ASSERT_EQ(model->jacEntryCount, 2);
  EXPECT_EQ(model->jacEntryCons[0], 1);
  EXPECT_EQ(model->jacEntryVars[0], 2);
  EXPECT_EQ(model->jacEntryVars[1], 5);
  EXPECT_EQ(model->jacEntryKinds[1], 2);
}

struct RefusedQuadCase {
  const char *name;
  // For an objective case con is not passed on, so its value has no effect.
  int con, v1, v2;
  double coef;
  bool objective;
  int code;
  std::string message;
};

// gtest finds this overload and prints the case name in place of the raw bytes of the struct.
void PrintTo(const RefusedQuadCase &c, std::ostream *os) { *os << c.name; }

class RefusedQuadratic : public QuadraticTest,
                         public ::testing::WithParamInterface<RefusedQuadCase> {};

TEST_P(RefusedQuadratic, ReportsTheEntry) {
  const RefusedQuadCase &c = GetParam();
  const int cons[2] = {0, c.con};
  const int v1[2] = {0, c.v1};
  const int v2[2] = {-1, c.v2};  // entry 0 is a linear term, kept even when entry 1 fails
  const double q[2] = {1.0, c.coef};
  const int rc = c.objective ? OB_add_obj_quadratic_struct(h, 2, v1, v2, q)
                             : OB_add_con_quadratic_struct(h, 2, cons, v1, v2, q);
  EXPECT_EQ(rc, c.code);
  EXPECT_EQ(h.takeOutput(), c.message);
  EXPECT_EQ(h->inputError, 1);
  // A bad entry anywhere refuses all quadratic terms of the call, and no Hessian entry is left
  // behind.
  EXPECT_EQ(store()->numTerms, 0);
  EXPECT_EQ(h->modelInstance->hessEntryCount, 0);
}

// Indices 2 and 6 are the first ones out of range for 2 constraints and 6 variables. Coefficients
// that are not a number or infinite are refused too, with separate codes for constraints (-507)
// and the objective (-529).
INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedQuadratic,
    ::testing::Values(
        RefusedQuadCase{"Constraint", 2, 0, 1, 1.0, false, -510,
                        "ERROR: Constraint index 2 in indexCons[1] outside of range.\n"
                        "       The index should be less than 2 and non-negative.\n"},
        RefusedQuadCase{"FirstVariable", 0, 6, 1, 1.0, false, -528,
                        "ERROR: Variable index 6 in indexVars1[1] outside of range.\n"
                        "       The index should be less than 6 and non-negative.\n"},
        RefusedQuadCase{"SecondVariable", 0, 1, 6, 1.0, false, -528,
                        "ERROR: Variable index 6 in indexVars2[i] outside of range.\n"
                        "       The index should be less than 6.\n"},
        RefusedQuadCase{"Coefficient", 1, 1, 2, NAN, false, -507,
                        "ERROR: Constraint quadratic coefficient 1 corresponding to\n"
                        "       constraint index=1, variable1 index=1, variable2 index=2 is "
                        "undefined.\n"},
        RefusedQuadCase{"ObjectiveSecondVariable", 0, 1, 7, 1.0, true, -528,
                        "ERROR: Variable index 7 in indexVars2[1] outside of range.\n"
                        "       The index should be less than 6.\n"},
        RefusedQuadCase{"ObjectiveCoefficient", 0, 1, 2, INFINITY, true, -529,
                        "ERROR: Objective quadratic coefficient 1 corresponding to\n"
                        "       variable1 index=1, variable2 index=2 is undefined.\n"}),
    [](const ::testing::TestParamInfo<RefusedQuadCase> &info) { return info.param.name; });

TEST_F(QuadraticTest, RefusedAfterASolve) {
  h.markSolved();
  EXPECT_EQ(OB_add_obj_quadratic_term(h, 0, 0, 1.0), -515);
  // The message names the array function although the single-term one was called, as the latter
  // passes its term on to the former.
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_obj_quadratic_struct() cannot be called to modify the existing "
            "problem\n"
            "       after a solve.\n");
}

TEST_F(QuadraticTest, OutOfMemoryInTheNestedLinearTermReleasesTheLock) {
  // Entry 0 is quadratic, entry 1 a linear term whose storage runs out.
  const int cons[2] = {0, 1};
  const int v1[2] = {0, 3};
  const int v2[2] = {1, -1};
  const double q[2] = {1.0, 2.0};
  // This range is meant to reach the allocations of the nested linear call. It depends on how many
  // allocations come before, so a change in storage growth can shift it; a round without a failure
  // returns 0 and fails the test.
  for (long failAt = 5; failAt < 9; failAt++) {
    int rc;
    {
      AllocationFailure failure(failAt);
      rc = OB_add_con_quadratic_struct(h, 2, cons, v1, v2, q);
    }
    EXPECT_EQ(rc, -503);
    // Running out of memory is not an error in the model data, so the context is not marked and
    // the same call can be repeated.
    EXPECT_EQ(h->inputError, 0);
    // Entry 0 had already been accepted when the linear part failed, so its quadratic term must be
    // taken back as well.
    EXPECT_EQ(store()->numTerms, 0);
    EXPECT_EQ(h->modelInstance->hessEntryCount, 0);
  }
  h.takeOutput();
  // The same call on the same context now succeeds and stores one term of each kind, which shows
  // that the failed rounds left no lock held and no partial terms to be counted twice.
  ASSERT_EQ(OB_add_con_quadratic_struct(h, 2, cons, v1, v2, q), 0);
  EXPECT_EQ(store()->numTerms, 1);
  EXPECT_EQ(h->modelInstance->linearStore->numConTerms, 1);
}

}  // namespace
