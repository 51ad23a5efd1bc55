// Evaluation callbacks: registration, derivative patterns, settings, count getters, record
// copies and the handle test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "api/eval_callback.h"
#include "api/model.h"
#include "support/callback_fixture.h"
#include "support/model_support.h"

namespace {

// Checks registration of evaluation callbacks, the derivative patterns and settings attached to
// them, and copying of their records, on a small model that the expected values show to have three
// variables, two constraints and two residuals. Registering a callback adds a record to the
// model's list. Pattern calls then append entries to arrays shared by the whole model, and the
// record keeps the positions of its own entries there. Tests read these fields directly and
// compare printed text through takeOutput(), which hands back only what was printed since its last
// call. Variables, and residuals for residual callbacks, must exist before registration, and
// registration must precede a solve.
TEST_F(CallbackTest, RegistrationListsConstraintsAndMarksThemGeneral) {
  EvalCallback *cb = nullptr;
  const int cons[1] = {1};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, routineA, &cb), 0);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->index, 0);
  EXPECT_EQ(cb->evalObj, 1);
  EXPECT_EQ(h->app_objType, 0);
  // Only constraint 1 is in the list, so it alone has type 0; the unlisted constraint 0 is at -1.
  EXPECT_EQ(h->app_cType[0], -1);
  EXPECT_EQ(h->app_cType[1], 0);
  EXPECT_EQ(model()->numCallbacks, 1);
  EXPECT_EQ(model()->callbacks[0], cb);
  int nC = -1;
  EXPECT_EQ(OB_get_cb_number_cons(h, cb, &nC), 0);
  EXPECT_EQ(nC, 1);
  // A second callback may list the same constraint.
  EvalCallback *second = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineB, &second), 0);
  EXPECT_EQ(second->index, 1);
  // The _all form takes both constraints and the objective, so constraint 1 now belongs to two
  // callbacks and neither call refuses it.
  EXPECT_EQ(second->numCons, 2);
  EXPECT_EQ(second->evalObj, 1);
  EXPECT_EQ(h.takeOutput(), "");
}

TEST_F(CallbackTest, OneFormForTheObjectiveAloneOrOneConstraint) {
  EvalCallback *objOnly = nullptr;
  // Index -1 selects the objective without constraints. An index from 0 up selects that one
  // constraint and leaves the objective out.
  ASSERT_EQ(OB_add_eval_callback_one(h, -1, routineA, &objOnly), 0);
  int nC = -1;
  ASSERT_EQ(OB_get_cb_number_cons(h, objOnly, &nC), 0);
  EXPECT_EQ(nC, 0);
  EXPECT_EQ(objOnly->evalObj, 1);
  EvalCallback *conOnly = nullptr;
  ASSERT_EQ(OB_add_eval_callback_one(h, 1, routineA, &conOnly), 0);
  EXPECT_EQ(conOnly->evalObj, 0);
  ASSERT_EQ(conOnly->numCons, 1);
  EXPECT_EQ(conOnly->cons[0], 1);
  // With two constraints the accepted range is -1 to 1, so 2 is the first index refused.
  EXPECT_EQ(OB_add_eval_callback_one(h, 2, routineA, &conOnly), -510);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Index 2 passed to OB_add_eval_callback_one() outside of range.\n"
            "       The index should be less than 2 and greater than or equal to -1.\n");
  // The refusal puts the context into its error state, where later calls fail too, so this step
  // has to come last in the test.
  EXPECT_EQ(h->inputError, 1);
}

TEST_F(CallbackTest, EmptyListNeedsNoArrayButTooManyIsRefusedBeforeReadingIt) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback(h, 0, 0, nullptr, routineA, &cb), 0);
  // The array is null as well, so getting -526 shows that the count 3 is compared with the 2
  // constraints before the array is looked at.
  EXPECT_EQ(OB_add_eval_callback(h, 0, 3, nullptr, routineA, &cb), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of elements nC passed to OB_add_eval_callback() cannot be greater "
            "than 2.\n");
  // The refused registration keeps its record in the list.
  EXPECT_EQ(model()->numCallbacks, 2);
}

TEST_F(CallbackTest, RepeatedConstraintInOneList) {
  const int cons[2] = {1, 1};
  // Index 1 is valid in itself; the second occurrence causes the refusal, with the same code as an
  // index out of range.
  EXPECT_EQ(OB_add_eval_callback(h, 0, 2, cons, routineA, nullptr), -510);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Constraint index 1 is specified more than once\n"
            "       in the array indexCons passed to OB_add_eval_callback().\n");
}

TEST_F(CallbackTest, MissingRoutineIsRefusedWithTheCallsName) {
  EvalCallback *cb = nullptr;
  // The text names OB_add_eval_callback() although the _all form was called, because the routine
  // is checked under the name of the list form.
  EXPECT_EQ(OB_add_eval_callback_all(h, nullptr, &cb), -517);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Function callback pointer funcCallback passed to OB_add_eval_callback() is "
            "NULL.\n");
}

TEST_F(CallbackTest, LeastSquaresRegistration) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_lsq_eval_callback_one(h, 1, routineA, &cb), 0);
  // As with constraints, the listed residual 1 gets type 0 and the unlisted residual 0 is at -1.
  EXPECT_EQ(h->app_rsdType[0], -1);
  EXPECT_EQ(h->app_rsdType[1], 0);
  int nR = 0;
  ASSERT_EQ(OB_get_cb_number_rsds(h, cb, &nR), 0);
  EXPECT_EQ(nR, 1);
  // There is no -1 form here, since a residual callback has no objective to select. The range is 0
  // to 1, and the refusal has its own code, -532 instead of -510.
  EXPECT_EQ(OB_add_lsq_eval_callback_one(h, 2, routineA, &cb), -532);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Index 2 passed to OB_add_lsq_eval_callback_one() outside of range.\n"
            "       The index should be less than 2 and non-negative.\n");
}

TEST(CallbackOrder, RegistrationNeedsVariablesAndResidualCallbacksNeedResiduals) {
  ModelContext h;
  EXPECT_EQ(OB_add_eval_callback_all(h, routineA, nullptr), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_var*() must be called before OB_add_eval_callback_all().\n");
  // A second context is needed because the first is now in the error state and would refuse every
  // later step for that reason.
  ModelContext g;
  ASSERT_EQ(OB_add_vars(g, 1, nullptr), 0);
  // Variables exist here, so the refusal concerns the residuals alone, and it comes even though
  // the list is empty.
  EXPECT_EQ(OB_add_lsq_eval_callback(g, 0, nullptr, routineA, nullptr), -515);
  EXPECT_EQ(g.takeOutput(),
            "ERROR: OB_add_rsd*() must be called before OB_add_lsq_eval_callback().\n");
}

TEST_F(CallbackTest, FrozenAfterASolveWhileSettingsStillChange) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  // From here on the guards treat the model as solved, without a solver having to run.
  h.markSolved();
  int user = 0;
  EXPECT_EQ(OB_set_cb_user_params(h, cb, &user), 0);
  EXPECT_EQ(cb->userParams, &user);
  EXPECT_EQ(OB_set_cb_gradopt(h, cb, 0), 0);
  // The same arguments are accepted before a solve, so only the solved state can cause this
  // refusal. It comes last because it leaves the context in the error state.
  EXPECT_EQ(OB_add_eval_callback(h, 0, 0, nullptr, routineA, &cb), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_eval_callback() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

// One dense pattern code with the (constraint, variable) pairs it must produce, in order.
struct DenseCase {
  const char *name;
  // Goes in the argument that otherwise holds the number of entries; negative values ask for a
  // full block instead of a list.
  int64_t code;
  std::vector<std::pair<int, int>> entries;
};

// Joins the fixture with the parameter interface, so the test body has both the prepared context
// and GetParam().
class DenseJacobian : public CallbackTest, public ::testing::WithParamInterface<DenseCase> {};

TEST_P(DenseJacobian, ListsTheFullBlockInTheCodesOrder) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  // A count of -1 with a null list puts all three variables in the objective gradient. The dense
  // code likewise needs no index arrays: 2 constraints times 3 variables give 6 entries.
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, GetParam().code, nullptr, nullptr, routineB), 0);
  EXPECT_EQ(jacEntries(), GetParam().entries);
  EXPECT_EQ(cb->numObjGrad, 3);
  EXPECT_EQ(cb->objGradVars[2], 2);
  int64_t nnzJ = 0;
  ASSERT_EQ(OB_get_cb_jacobian_nnz(h, cb, &nnzJ), 0);
  EXPECT_EQ(nnzJ, 6);
  for (int64_t k = 0; k < 6; k++) {
    // The model had no Jacobian entries before, so the positions kept in the record run from 0 to
    // 5 and equal k.
    EXPECT_EQ(cb->jacEntries[k], k);
    EXPECT_EQ(model()->jacEntryKinds[k], kEntryCallback);
    EXPECT_EQ(model()->jacEntryCoefs[k], 0.0);
  }
  EXPECT_EQ(cb->gradCallback, routineB);
  EXPECT_EQ(cb->gradSet, 1);
}

// Code -2 finishes one constraint before the next, so entry 1 is (0, 1). Code -3 finishes one
// variable first, so entry 1 is (1, 0). Both list the same six pairs.
INSTANTIATE_TEST_SUITE_P(
    Codes, DenseJacobian,
    ::testing::Values(DenseCase{"ByConstraint", -2, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
                      DenseCase{"ByVariable", -3, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}}),
    [](const ::testing::TestParamInfo<DenseCase> &info) { return info.param.name; });

TEST_F(CallbackTest, JacobianEntriesFollowTheEntriesAlreadyInTheModel) {
  // This linear term takes position 0 of the shared Jacobian arrays, which moves the callback's
  // two entries to positions 1 and 2.
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 2, 4.0), 0);
  EvalCallback *cb = nullptr;
  const int con[1] = {1};
  ASSERT_EQ(OB_add_eval_callback(h, 0, 1, con, routineA, &cb), 0);
  const int jc[2] = {1, 1}, jv[2] = {2, 0};
  ASSERT_EQ(OB_set_cb_grad(h, cb, 0, nullptr, 2, jc, jv, nullptr), 0);
  // The pairs stay in the order given, variable 2 before variable 0; they are not sorted.
  EXPECT_EQ(jacEntries(1), (std::vector<std::pair<int, int>>{{1, 2}, {1, 0}}));
  EXPECT_EQ(cb->jacEntries[0], 1);
  EXPECT_EQ(cb->jacEntries[1], 2);
  EXPECT_EQ(model()->jacEntryKinds[0], kEntryLinear);
}

TEST_F(CallbackTest, ObjectivePatternWithoutTheObjectiveIsIgnoredWithAWarning) {
  EvalCallback *cb = nullptr;
  const int cons[2] = {0, 1};
  ASSERT_EQ(OB_add_eval_callback(h, 0, 2, cons, routineA, &cb), 0);
  const int vars[2] = {0, 1};
  const int jc[1] = {1}, jv[1] = {2};
  // The two objective variables are dropped with a warning, but the call succeeds and its single
  // Jacobian entry is still stored.
  ASSERT_EQ(OB_set_cb_grad(h, cb, 2, vars, 1, jc, jv, nullptr), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: The objective function is not part of the callback in OB_set_cb_grad() "
            "(evalObj is FALSE),\n"
            "         however nV is positive.  The objective gradient sparsity pattern will be "
            "ignored.\n");
  EXPECT_EQ(cb->numObjGrad, 0);
  EXPECT_EQ(cb->nnzJ, 1);
}

TEST_F(CallbackTest, SecondPatternCallOnlyReplacesTheRoutineWhenEmpty) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, -2, nullptr, nullptr, routineA), 0);
  // Zero counts mark a call that brings no new pattern, which is allowed after the first one and
  // swaps the routine.
  ASSERT_EQ(OB_set_cb_grad(h, cb, 0, nullptr, 0, nullptr, nullptr, routineB), 0);
  EXPECT_EQ(cb->gradCallback, routineB);
  // This first Hessian call has an empty pattern but still uses up the one pattern call, so the
  // pair offered below is refused.
  ASSERT_EQ(OB_set_cb_hess(h, cb, 0, nullptr, nullptr, routineA), 0);
  EXPECT_EQ(cb->hessCallback, routineA);
  const int v[1] = {0};
  EXPECT_EQ(OB_set_cb_hess(h, cb, 1, v, v, routineB), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_set_cb_hess() has already been called for this callback structure,\n"
            "       and should only be called once.\n");
  // The refused call must not leave its routine behind, so routineA is still in place.
  EXPECT_EQ(cb->hessCallback, routineA);
}

TEST_F(CallbackTest, HessianPairsAreKeptInTheUpperTriangle) {
  // Three more variables make six, so that index 5 exists.
  ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  const int v1[2] = {5, 1}, v2[2] = {2, 1};
  ASSERT_EQ(OB_set_cb_hess(h, cb, 2, v1, v2, routineB), 0);
  // The pair (5, 2) is stored swapped as (2, 5), the smaller index first. The diagonal pair (1, 1)
  // needs no change, and the order of the pairs is kept.
  EXPECT_EQ(hessEntries(), (std::vector<std::pair<int, int>>{{2, 5}, {1, 1}}));
  EXPECT_EQ(model()->hessEntryKinds[0], kEntryCallback);
  EXPECT_EQ(model()->hessEntryOwners[1], 2);
  EXPECT_EQ(cb->hessPos[1], 1);
  int64_t nnzH = 0;
  ASSERT_EQ(OB_get_cb_hessian_nnz(h, cb, &nnzH), 0);
  EXPECT_EQ(nnzH, 2);
}

TEST_F(CallbackTest, DenseHessianListsTheUpperTriangle) {
  EvalCallback *byRow = nullptr, *byColumn = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &byRow), 0);
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &byColumn), 0);
  // Three variables give 3 * 4 / 2 = 6 pairs. Code -2 lists them row by row and -3 column by
  // column, so the fourth pair is (1, 1) in one and (0, 2) in the other.
  ASSERT_EQ(OB_set_cb_hess(h, byRow, -2, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(OB_set_cb_hess(h, byColumn, -3, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(hessEntries(), (std::vector<std::pair<int, int>>{{0, 0},
                                                             {0, 1},
                                                             {0, 2},
                                                             {1, 1},
                                                             {1, 2},
                                                             {2, 2},
                                                             {0, 0},
                                                             {0, 1},
                                                             {1, 1},
                                                             {0, 2},
                                                             {1, 2},
                                                             {2, 2}}));
  // The second callback starts after the six entries of the first. Equal pairs of different
  // callbacks are listed again, not merged.
  EXPECT_EQ(byColumn->hessPos[0], 6);
}

TEST_F(CallbackTest, ResidualJacobianPattern) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_lsq_eval_callback_all(h, routineA, &cb), 0);
  ASSERT_EQ(OB_set_cb_rsd_jac(h, cb, -3, nullptr, nullptr, routineB), 0);
  ASSERT_EQ(model()->rsdJacEntryCount, 6);
  // Code -3 runs through the residuals of one variable first, so entry 1 is residual 1 with
  // variable 0.
  EXPECT_EQ(model()->rsdJacEntryRsds[1], 1);
  EXPECT_EQ(model()->rsdJacEntryVars[1], 0);
  EXPECT_EQ(model()->rsdJacEntryKinds[5], kEntryCallback);
  int64_t nnz = 0;
  ASSERT_EQ(OB_get_cb_rsd_jacobian_nnz(h, cb, &nnz), 0);
  EXPECT_EQ(nnz, 6);
  EXPECT_EQ(cb->rsdJacCallback, routineB);
}

TEST_F(CallbackTest, SettingsAndRelativeSteps) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  // A null pointer is accepted with a warning and does not count as an error.
  EXPECT_EQ(OB_set_cb_user_params(h, cb, nullptr), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: userParams structure passed to OB_set_cb_user_params() is NULL.\n");
  EXPECT_EQ(OB_set_cb_gradopt(h, cb, 5), 0);
  EXPECT_EQ(cb->gradopt, 5);
  // Setting one step leaves an array that covers every variable, with zero for the others. A
  // negative step keeps its sign.
  EXPECT_EQ(OB_set_cb_relstepsize(h, cb, 1, -1e-4), 0);
  ASSERT_NE(cb->relStepSizes, nullptr);
  EXPECT_EQ(cb->relStepSizes[0], 0.0);
  EXPECT_EQ(cb->relStepSizes[1], -1e-4);
  // Variables added later have no step.
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  // With 3 + 2 variables the array must have grown to five elements, or this read would go past
  // its end.
  EXPECT_EQ(cb->relStepSizes[4], 0.0);
  const double steps[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(OB_set_cb_relstepsizes_all(h, cb, steps), 0);
  EXPECT_EQ(cb->relStepSizes[4], 5.0);
}

TEST_F(CallbackTest, StepsBeforeARefusedOneStay) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  const int vars[3] = {2, 0, 1};
  const double steps[3] = {0.5, NAN, 0.25};
  // Steps are applied in list order: variable 2 gets 0.5, then the NaN at list position 1 stops
  // the call, so variable 1 is never reached and stays at 0.0.
  EXPECT_EQ(OB_set_cb_relstepsizes(h, cb, 3, vars, steps), -521);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Parameter xRelStepSizes[1] corresponding to variable 0.\n"
            "       is undefined.\n");
  EXPECT_EQ(cb->relStepSizes[2], 0.5);
  EXPECT_EQ(cb->relStepSizes[1], 0.0);
}

TEST_F(CallbackTest, GettersRefuseANullHandleWithoutRecordingIt) {
  int64_t nnz = 0;
  EXPECT_EQ(OB_get_cb_jacobian_nnz(h, nullptr, &nnz), -517);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Callback structure cb passed to OB_get_cb_jacobian_nnz() is NULL.\n");
  EXPECT_EQ(h->inputError, 0);
  EXPECT_EQ(h->returnCode, 0);
  // Success here proves that the context is not in the error state. It also shows that the caller
  // may decline the returned handle.
  EXPECT_EQ(OB_add_eval_callback_all(h, routineA, nullptr), 0);
}

// A handle of another context is refused and never written through.
TEST_F(CallbackTest, ForeignHandleIsRefused) {
  ModelContext other;
  ASSERT_EQ(OB_add_vars(other, 3, nullptr), 0);
  EvalCallback *foreign = nullptr;
  ASSERT_EQ(OB_add_eval_callback_one(other, -1, routineA, &foreign), 0);
  int64_t nnz = 0;
  EXPECT_EQ(OB_get_cb_hessian_nnz(h, foreign, &nnz), -517);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Callback structure cb passed to OB_get_cb_hessian_nnz() is not part of this "
            "model.\n");
  // This call still prints its own message, which it would not do had the getter's refusal above
  // put the context into the error state. The setter's refusal does so.
  EXPECT_EQ(OB_set_cb_hess(h, foreign, -2, nullptr, nullptr, routineB), -517);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Callback structure cb passed to OB_set_cb_hess() is not part of this "
            "model.\n");
  EXPECT_EQ(h->inputError, 1);
  // Neither side may change: the foreign record keeps its empty Hessian fields, and this model
  // gains no entries.
  EXPECT_EQ(foreign->hessSet, 0);
  EXPECT_EQ(foreign->hessCallback, nullptr);
  EXPECT_EQ(h->modelInstance->hessEntryCount, 0);
}
TEST_F(CallbackTest, FailedPatternCallStillCountsAsMade) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  const int outOfRange[1] = {3};
  EXPECT_EQ(OB_set_cb_grad(h, cb, 1, outOfRange, 0, nullptr, nullptr, routineB), -528);
  // The mark is set before the index lists are checked, so it tells that a call was made, not that
  // it succeeded. Index 3 is past the last variable, 2, and the routine is not stored.
  EXPECT_EQ(cb->gradSet, 1);
  EXPECT_EQ(cb->gradCallback, nullptr);
}

TEST_F(CallbackTest, CopyOwnsEveryArray) {
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_all(h, routineA, &cb), 0);
  ASSERT_EQ(OB_set_cb_grad(h, cb, -1, nullptr, -2, nullptr, nullptr, routineB), 0);
  ASSERT_EQ(OB_set_cb_hess(h, cb, -2, nullptr, nullptr, routineA), 0);
  ASSERT_EQ(OB_set_cb_relstepsize(h, cb, 2, 1e-5), 0);
  ModelContext other;
  ASSERT_EQ(OB_add_vars(other, 3, nullptr), 0);
  EvalCallback *copy = newEvalCallback(other, other->modelInstance);
  ASSERT_NE(copy, nullptr);
  copyEvalCallback(other, cb, copy);
  EXPECT_EQ(copy->nnzJ, 6);
  EXPECT_EQ(copy->nnzH, 6);
  EXPECT_EQ(copy->numCons, 2);
  // The arrays must be separate, since a shared one would be released with each of the two
  // records.
  ASSERT_NE(copy->jacEntries, cb->jacEntries);
  // Positions are copied as plain values, although the receiving model has no constraints of its
  // own.
  EXPECT_EQ(copy->jacEntries[5], 5);
  EXPECT_NE(copy->relStepSizes, cb->relStepSizes);
  EXPECT_EQ(copy->relStepSizes[2], 1e-5);
  EXPECT_EQ(copy->jacPos, nullptr);
  EXPECT_EQ(copy->gradCallback, routineB);
  EXPECT_EQ(copy->hessCallback, routineA);
  // The test releases this record itself, apart from the contexts.
  freeEvalCallback(copy);
}

// Every allocation failure ends the call with -503 (or -517 when the record itself could not be

}  // namespace
