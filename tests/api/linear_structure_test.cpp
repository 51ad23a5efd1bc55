// Linear structure: adding, deleting and changing terms, the solve-time deletion rule and the
// kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/linear_store.h"
#include "api/model.h"
#include "support/model_support.h"

namespace {

class LinearTest : public ::testing::Test {
 protected:
  // Valid variable indexes are 0 to 3 and valid constraint indexes 0 to 2. The error messages
  // below quote these limits.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 4, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 3, nullptr), 0);
  }
  LinearTermStore *store() const { return h->modelInstance->linearStore; }
  ModelContext h;
};

// Zero coefficients are dropped before the indexes are looked at, so constraint 7 or variable 9 is
// no error here. Negative zero compares equal to zero and is dropped as well.
TEST_F(LinearTest, AllZeroCoefficientsChangeNothingEvenWithBadIndexes) {
  const int cons[2] = {7, -1};
  const int vars[2] = {9, 0};
  const double coefs[2] = {0.0, -0.0};
  EXPECT_EQ(OB_add_con_linear_struct(h, 2, cons, vars, coefs), 0);
  EXPECT_EQ(OB_add_con_linear_term(h, 99, 99, 0.0), 0);
  EXPECT_EQ(h.takeOutput(), "");
  EXPECT_EQ(h->modelInstance->jacEntryCount, 0);
  EXPECT_EQ(h->app_cType[0], -1);
}

// The first three terms are valid and the fourth is NaN. The call is all or nothing: the entry
// count, the store's count and the type codes must look as if it had never been made.
TEST_F(LinearTest, UndefinedCoefficientKeepsNoTermOfTheCall) {
  const int cons[4] = {0, 1, 2, 2};
  const int vars[4] = {0, 1, 2, 3};
  const double coefs[4] = {1.0, 2.0, 3.0, NAN};
  EXPECT_EQ(OB_add_con_linear_struct(h, 4, cons, vars, coefs), -507);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Coefficient 3 corresponding to constraint 2 and variable 3.\n"
            "       is undefined.\n");
  EXPECT_EQ(h->modelInstance->jacEntryCount, 0);
  EXPECT_EQ(store()->numConTerms, 0);
  EXPECT_EQ(h->app_cType[0], -1);
  EXPECT_EQ(h->inputError, 1);
  // The earlier error sticks to the model. A valid call is now refused with -515 and logs nothing
  // further.
  EXPECT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), -515);
  EXPECT_EQ(h.takeOutput(), "");
}

// All three values of the term are bad, but one call reports one error, and the code -528 shows
// that the variable is tested first. Index 4 is the first one past the four variables.
TEST_F(LinearTest, VariableIsCheckedBeforeConstraintBeforeCoefficient) {
  const int cons[1] = {5};
  const int vars[1] = {4};
  const double coefs[1] = {INFINITY};
  EXPECT_EQ(OB_add_con_linear_struct(h, 1, cons, vars, coefs), -528);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Variable index 4 outside of range.\n"
            "       The index should be less than 4 and non-negative.\n");
}

TEST_F(LinearTest, TermsSetTypeCodesAndZeroObjectiveTermsAreKept) {
  // Code 0 must survive the linear term added below, whereas constraint 0 goes from -1 to 1.
  h->app_cType[2] = 0;  // listed by a callback
  const int cons[3] = {0, 2, 0};
  const int vars[3] = {1, 1, 3};
  // The zero in the last place is dropped although the other terms of the call are kept, which
  // leaves 2 stored terms out of 3.
  const double coefs[3] = {2.0, 1.0, 0.0};
  ASSERT_EQ(OB_add_con_linear_struct(h, 3, cons, vars, coefs), 0);
  EXPECT_EQ(store()->numConTerms, 2);
  EXPECT_EQ(h->app_cType[0], 1);
  EXPECT_EQ(h->app_cType[1], -1);
  EXPECT_EQ(h->app_cType[2], 0);
  EXPECT_EQ(store()->conHasTerms[0], 1);
  EXPECT_EQ(store()->conHasTerms[1], 0);
  // The objective differs from the constraints here: a zero coefficient is stored as a term and
  // turns the objective type to 1.
  ASSERT_EQ(OB_add_obj_linear_term(h, 2, 0.0), 0);
  EXPECT_EQ(store()->numObjTerms, 1);
  EXPECT_EQ(store()->objVars[0], 2);
  EXPECT_EQ(h->app_objType, 1);
  EXPECT_EQ(h->modelInstance->objAdded, 1);
  // Adding structure before a first solve does not mark the model as changed. After a solve the
  // same kind of call sets this to 1.
  EXPECT_EQ(h->modelState, 0);
}

TEST_F(LinearTest, OneFormsReportCountsUnderTheirOwnName) {
  const int vars[2] = {0, 8};
  const double coefs[2] = {1.0, 1.0};
  EXPECT_EQ(OB_add_con_linear_struct_one(h, -1, 0, vars, coefs), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of nonzero elements passed to OB_add_con_linear_struct_one() must "
            "be non-negative.\n");
  // Each part needs its own model, since the error just provoked would make later calls on h
  // return -515.
  ModelContext g;
  ASSERT_EQ(OB_add_vars(g, 4, nullptr), 0);
  ASSERT_EQ(OB_add_cons(g, 1, nullptr), 0);
  EXPECT_EQ(OB_add_con_linear_struct_one(g, 2, 0, vars, coefs), -528);
  EXPECT_EQ(g.takeOutput(),
            "ERROR: Variable index 8 outside of range.\n"
            "       The index should be less than 4 and non-negative.\n");
  ModelContext ok;
  ASSERT_EQ(OB_add_vars(ok, 4, nullptr), 0);
  ASSERT_EQ(OB_add_cons(ok, 2, nullptr), 0);
  const int vars2[2] = {0, 3};
  // The single constraint index is repeated for each entry, so the second entry becomes the pair
  // (1, 3).
  ASSERT_EQ(OB_add_con_linear_struct_one(ok, 2, 1, vars2, coefs), 0);
  EXPECT_EQ(ok->modelInstance->jacEntryCons[1], 1);
  EXPECT_EQ(ok->modelInstance->jacEntryVars[1], 3);
}

TEST_F(LinearTest, DeleteAndChangeOnlyAfterASolve) {
  // The message names the struct form although the term form was called, because the one-term call
  // shares its checks and their wording.
  EXPECT_EQ(OB_chg_con_linear_term(h, 0, 0, 1.0), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_chg_con_linear_struct() can only be called to modify the existing problem\n"
            "       after an initial solve has been performed.\n");
}

TEST_F(LinearTest, ResidualTermsRefusedAfterASolve) {
  // The residual has to exist before the solve is marked. Index 0 is then valid, and -515 can only
  // come from the solve.
  ASSERT_EQ(OB_add_rsds(h, 1, nullptr), 0);
  h.markSolved();
  EXPECT_EQ(OB_add_rsd_linear_term(h, 0, 0, 1.0), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_rsd_linear_struct() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

TEST_F(LinearTest, ResidualTermsAndTheirErrors) {
  ASSERT_EQ(OB_add_rsds(h, 2, nullptr), 0);
  // As with the objective, a zero coefficient is kept for a residual and sets its type to 1.
  ASSERT_EQ(OB_add_rsd_linear_term(h, 1, 3, 0.0), 0);
  EXPECT_EQ(h->app_rsdType[1], 1);
  EXPECT_EQ(h->app_rsdType[0], -1);
  EXPECT_EQ(store()->numRsdTerms, 1);
  EXPECT_EQ(OB_add_rsd_linear_term(h, 2, 0, 1.0), -532);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Residual index 2 outside of range.\n"
            "       The index should be less than 2 and non-negative.\n");
  ModelContext g;
  ASSERT_EQ(OB_add_vars(g, 1, nullptr), 0);
  ASSERT_EQ(OB_add_rsds(g, 1, nullptr), 0);
  // An undefined coefficient gives -531 for a residual, where a constraint term gives -507.
  EXPECT_EQ(OB_add_rsd_linear_term(g, 0, 0, NAN), -531);
  EXPECT_EQ(g.takeOutput(),
            "ERROR: Coefficient 0 corresponding to residual 0 and variable 0.\n"
            "       is undefined.\n");
}

TEST_F(LinearTest, KernelsAddValuesAndDerivatives) {
  const int cons[3] = {0, 2, 0};
  const int vars[3] = {1, 0, 1};
  const double coefs[3] = {2.0, -1.0, 0.5};  // the two (0, 1) terms share one position
  ASSERT_EQ(OB_add_con_linear_struct(h, 3, cons, vars, coefs), 0);
  const int objVars[2] = {3, 0};
  const double objCoefs[2] = {4.0, 1.0};
  ASSERT_EQ(OB_add_obj_linear_struct(h, 2, objVars, objCoefs), 0);
  ASSERT_EQ(OB_add_rsds(h, 1, nullptr), 0);
  ASSERT_EQ(OB_add_rsd_linear_term(h, 0, 2, 3.0), 0);
  // The derivative kernels write to positions in the assembled pattern, so assembly comes before
  // them. Three terms give two positions, (0, 1) and (2, 0), because the repeated pair is merged.
  const TestPatterns sizes = assembleForTest(h);
  ASSERT_EQ(sizes.nnzJ, 2);
  const double x[4] = {1.0, 2.0, 3.0, 4.0};
  double obj = 10.0;
  double c[3] = {1.0, 1.0, 1.0};
  evalLinearTerms(store(), x, &obj, c);
  // The kernels add to what the caller passes in. The objective is 10 + 4 * 4 + 1 * 1 = 27, row 0
  // is 1 + (2 + 0.5) * 2 = 6, and row 2 is 1 - 1 * 1 = 0.
  EXPECT_EQ(obj, 10.0 + 16.0 + 1.0);
  EXPECT_EQ(c[0], 1.0 + 2.5 * 2.0);
  EXPECT_EQ(c[1], 1.0);
  EXPECT_EQ(c[2], 0.0);
  // The gradient is dense with one value per variable, while the Jacobian has one value per
  // pattern position, hence sizes 4 and 2.
  std::vector<double> grad(4, 0.0), jac(2, 0.0);
  addLinearDerivatives(store(), x, grad.data(), jac.data());
  EXPECT_EQ(grad, (std::vector<double>{1.0, 0.0, 0.0, 4.0}));
  EXPECT_EQ(jac, (std::vector<double>{2.5, -1.0}));
  double rsd = 0.5, rsdJac = 0.0;
  evalLinearRsdTerms(store(), x, &rsd);
  addLinearRsdJacobian(store(), x, &rsdJac);
  // The residual is 0.5 + 3 * 3 = 9.5, again added to the starting value.
  EXPECT_EQ(rsd, 9.5);
  EXPECT_EQ(rsdJac, 3.0);
}

// One entry of the model's Jacobian entry list.
struct Entry {
  int con, var;
  double coef;
  int kind;
  // The comparison covers all four members and is exact for coef, which is fine for the small
  // whole numbers used here.
  bool operator==(const Entry &) const = default;
};

void PrintTo(const Entry &e, std::ostream *os) {
  *os << "(" << e.con << "," << e.var << "," << e.coef << ",k" << e.kind << ")";
}

// After a solve: changes and deletions apply to the terms present at that solve.
class LinearAfterSolve : public LinearTest {
 protected:
  // The base version runs first because the terms need its variables and constraints. Recording
  // the solve last makes these four terms the ones that later deletions can reach.
  void SetUp() override {
    LinearTest::SetUp();
    const int cons[4] = {0, 0, 1, 1};
    const int vars[4] = {1, 2, 1, 1};  // ordered by constraint and variable, as assembled
    const double coefs[4] = {2.0, 1.0, 3.0, 4.0};
    ASSERT_EQ(OB_add_con_linear_struct(h, 4, cons, vars, coefs), 0);
    recordSolveForTest(h);
  }
  // Entries are returned in list order, so the tests also pin down where a kept or new term ends
  // up.
  std::vector<Entry> entries() const {
    const ModelInstance *model = h->modelInstance;
    std::vector<Entry> out;
    for (int64_t e = 0; e < model->jacEntryCount; e++)
      out.push_back({model->jacEntryCons[e], model->jacEntryVars[e], model->jacEntryCoefs[e],
                     model->jacEntryKinds[e]});
    return out;
  }
};

TEST_F(LinearAfterSolve, ChangeReplacesThePairAndAddsMarkTheModelChanged) {
  // A change is a deletion of the pair plus a new term. The old (0, 1) entry with 2.0 goes, the
  // others close up in order, and 5.0 is appended at the end, so the count stays 4.
  ASSERT_EQ(OB_chg_con_linear_term(h, 0, 1, 5.0), 0);
  EXPECT_EQ(h->modelState, 1);
  // Deletions are queued by the calls above and take effect in this step.
  applyLinearTermDeletions(store());
  EXPECT_EQ(entries(), (std::vector<Entry>{{0, 2, 1.0, 1}, {1, 1, 3.0, 1}, {1, 1, 4.0, 1},
                                           {0, 1, 5.0, 1}}));
  EXPECT_EQ(store()->numConTerms, 4);
}

TEST_F(LinearAfterSolve, DeletingEveryTermOfARowMakesItConstantAgain) {
  ASSERT_EQ(OB_del_con_linear_term(h, 1, 1), 0);   // both (1, 1) terms go
  ASSERT_EQ(OB_chg_con_linear_term(h, 0, 3, 0.0), 0);  // no such pair: no effect
  ASSERT_EQ(OB_add_con_linear_term(h, 2, 0, 7.0), 0);
  // The term was added after the recorded solve, so the deletion does not apply to it and (2, 0)
  // is still listed at the end.
  ASSERT_EQ(OB_del_con_linear_term(h, 2, 0), 0);  // added since the solve: stays
  applyLinearTermDeletions(store());
  EXPECT_EQ(entries(), (std::vector<Entry>{{0, 1, 2.0, 1}, {0, 2, 1.0, 1}, {2, 0, 7.0, 1}}));
  // Row 1 has lost both its terms and falls back to -1, while row 0 still has two and keeps 1.
  EXPECT_EQ(h->app_cType[1], -1);
  EXPECT_EQ(h->app_cType[0], 1);
  EXPECT_EQ(store()->conHasTerms[1], 0);
  EXPECT_EQ(store()->conHasTerms[2], 1);
  EXPECT_EQ(h->modelInstance->jacEntryCount, 3);
}

TEST_F(LinearAfterSolve, AddOrDeleteAloneMarksTheModelChanged) {
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.0), 0);
  EXPECT_EQ(h->modelState, 1);
  // A second solve is recorded in between so that the deletion is tried on a model that has been
  // solved again.
  recordSolveForTest(h);
  ASSERT_EQ(OB_del_con_linear_term(h, 0, 2), 0);
  EXPECT_EQ(h->modelState, 1);
}

// With no deletion queued, applying deletions must leave the four old entries in place and still
// give the new fifth one kind 1.
TEST_F(LinearAfterSolve, WithoutDeletionsOnlyTheNewEntriesAreMarkedLinear) {
  ASSERT_EQ(OB_add_con_linear_term(h, 2, 3, 1.0), 0);
  applyLinearTermDeletions(store());
  EXPECT_EQ(entries().size(), 5u);
  EXPECT_EQ(entries().back(), (Entry{2, 3, 1.0, 1}));
}

TEST_F(LinearAfterSolve, ObjectiveDeletionsAreQueued) {
  ASSERT_EQ(OB_add_obj_linear_term(h, 1, 2.0), 0);
  // The change queues a deletion for variable 1 and stores the new term at once. Until the
  // deletions are applied both terms are present, hence the count of 2.
  ASSERT_EQ(OB_chg_obj_linear_term(h, 1, 3.0), 0);
  EXPECT_EQ(store()->numObjDeletions, 1);
  EXPECT_EQ(store()->objDelVars[0], 1);
  EXPECT_EQ(store()->numObjTerms, 2);
  EXPECT_EQ(OB_del_obj_linear_term(h, 4), -528);
}

}  // namespace
