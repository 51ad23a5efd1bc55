// Refused calls of the evaluation callbacks (codes, messages, error state) and their
// out-of-memory paths.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "api/eval_callback.h"
#include "api/model.h"
#include "support/callback_fixture.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// Refused pattern and setting calls: code, messages, and the error state they leave.
struct RefusedCase {
  // Becomes the suffix of the test name, so it has to be unique in the table and made of letters,
  // digits or underscores.
  const char *name;
  int code;
  // Compared with the whole captured output, so the text needs every line, the indentation and the
  // final newline.
  std::string message;
  // Runs the call on the model of CallbackTest with its callbacks: obj (objective and
  // constraint 0), lsq (residual 0).
  std::function<int(OB_context *, EvalCallback *obj, EvalCallback *lsq)> call;
};

// Prints the case by name in reports; the default would dump the bytes of the struct, including
// those of its std::function.
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class RefusedCall : public CallbackTest, public ::testing::WithParamInterface<RefusedCase> {};

// Both callbacks are registered before the refused call, so each case can pick the kind it needs.
// A refusal has to show in four places: the returned code, the printed text, the inputError flag
// and the stored returnCode.
TEST_P(RefusedCall, IsRecordedAsAnInputError) {
  EvalCallback *obj = nullptr, *lsq = nullptr;
  const int con[1] = {0};
  ASSERT_EQ(OB_add_eval_callback(h, 1, 1, con, routineA, &obj), 0);
  ASSERT_EQ(OB_add_lsq_eval_callback_one(h, 0, routineA, &lsq), 0);
  EXPECT_EQ(GetParam().call(h, obj, lsq), GetParam().code);
  EXPECT_EQ(h.takeOutput(), GetParam().message);
  EXPECT_EQ(h->inputError, 1);
  EXPECT_EQ(h->returnCode, GetParam().code);
}

const int kVars01[2] = {0, 1};
const int kVars11[2] = {1, 1};
// The first index past the end of a model with 3 variables.
const int kVar3[1] = {3};
const int kCon0[1] = {0};
// A valid constraint of the model, but not one that the obj callback was registered for; index 2
// below is outside the model altogether.
const int kCon1[1] = {1};
const int kCon2[1] = {2};

// Each entry breaks one rule or fixes which of several broken rules is reported first. The order
// of the argument checks is therefore part of what is tested: moving a check can change both the
// code and the message.
INSTANTIATE_TEST_SUITE_P(
    Patterns, RefusedCall,
    ::testing::Values(
        RefusedCase{"NullHandle", -517,
                    "ERROR: Callback structure cb passed to OB_set_cb_grad() is NULL.\n"
                    "       First call OB_add_eval_callback() to define a callback structure.\n",
                    [](OB_context *h, EvalCallback *, EvalCallback *) {
                      return OB_set_cb_grad(h, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"NullLsqHandle", -517,
                    "ERROR: Callback structure cb passed to OB_set_cb_rsd_jac() is NULL.\n"
                    "       First call OB_add_lsq_eval_callback() to define a callback "
                    "structure.\n",
                    [](OB_context *h, EvalCallback *, EvalCallback *) {
                      // The hint in the message depends on the kind of callback: a residual setter
                      // points to the least-squares registration call.
                      return OB_set_cb_rsd_jac(h, nullptr, 0, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"NegativeNV", -526,
                    "ERROR: The number of elements nV passed to OB_set_cb_grad() must be "
                    "non-negative.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // The value is -2 because -1 is accepted as a request for the dense
                      // objective gradient, as the DensePatterns case below uses it.
                      return OB_set_cb_grad(h, o, -2, nullptr, 0, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"TooLargeNV", -526,
                    "ERROR: The number of elements nV passed to OB_set_cb_grad() cannot be "
                    "greater than 3.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // The list is null as well, yet the answer is -526 and not -517: the count
                      // is checked before the pointer.
                      return OB_set_cb_grad(h, o, 4, nullptr, 0, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"NullObjGradList", -517,
                    "ERROR: Parameter objGradIndexVars passed to OB_set_cb_grad() is NULL.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      return OB_set_cb_grad(h, o, 1, nullptr, 0, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"ObjGradVariableOutOfRange", -528,
                    "ERROR: Variable index 3 outside of range.\n"
                    "       The index should be less than 3 and non-negative.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      return OB_set_cb_grad(h, o, 1, kVar3, 0, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"ObjGradVariableTwice", -528,
                    "ERROR: Variable index 1 is specified more than once\n"
                    "       in the array objGradIndexVars passed to OB_add_eval_callback().\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // A variable may appear only once in the objective gradient list. The
                      // Jacobian pattern has no such rule; repeated entries there are accepted and
                      // their values added up.
                      return OB_set_cb_grad(h, o, 2, kVars11, 0, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"NegativeNnzJ", -526,
                    "ERROR: The number of nonzero elements nnzJ passed to OB_set_cb_grad() must "
                    "be non-negative.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // Only -1 is used as a bad count here, since -2 and -3 with null lists are
                      // accepted as dense pattern requests.
                      return OB_set_cb_grad(h, o, 0, nullptr, -1, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"NullJacobianVariables", -517,
                    "ERROR: Parameter jacIndexVars passed to OB_set_cb_grad() is NULL, but nnzJ "
                    "is positive\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // The constraint list is valid, so the missing variable list is the only
                      // reason for the refusal.
                      return OB_set_cb_grad(h, o, 0, nullptr, 1, kCon0, nullptr, nullptr);
                    }},
        RefusedCase{"JacobianVariableOutOfRange", -528,
                    "ERROR: Variable index 3 for sparse Jacobian element 0 outside of range.\n"
                    "       The index should be less than 3 and non-negative.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      return OB_set_cb_grad(h, o, 0, nullptr, 1, kCon0, kVar3, nullptr);
                    }},
        RefusedCase{"JacobianConstraintOutOfRange", -510,
                    "ERROR: Constraint index 2 for sparse Jacobian element 0 outside of range.\n"
                    "       The index should be less than 2 and non-negative.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // An index outside the model gets the range message; the check against the
                      // callback's own constraint list has a different text, shown by the next
                      // case.
                      return OB_set_cb_grad(h, o, 0, nullptr, 1, kCon2, kVar0, nullptr);
                    }},
        RefusedCase{"JacobianConstraintNotListed", -510,
                    "ERROR: Constraint index 1 for sparse Jacobian element 0 was not set\n"
                    "       as part of the callback through parameter indexCons passed to "
                    "OB_add_eval_callback().\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // Constraint 1 passes the range check, as the model has 2 constraints, but
                      // the callback was registered for constraint 0 only.
                      return OB_set_cb_grad(h, o, 0, nullptr, 1, kCon1, kVar0, nullptr);
                    }},
        RefusedCase{"SecondGradientPattern", -515,
                    "ERROR: OB_set_cb_grad() has already been called for this callback "
                    "structure,\n"
                    "       and should only be called once.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // The first call sets only the objective gradient and the second only the
                      // Jacobian, so nothing overlaps. The second is still refused: both patterns
                      // have to be given in one call.
                      OB_set_cb_grad(h, o, 1, kVar0, 0, nullptr, nullptr, nullptr);
                      return OB_set_cb_grad(h, o, 0, nullptr, 1, kCon0, kVar0, nullptr);
                    }},
        RefusedCase{"NegativeNnzH", -526,
                    "ERROR: The number of nonzero elements nnzH passed to OB_set_cb_hess() must "
                    "be non-negative.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // As with the Jacobian, -1 is refused although other negative counts have a
                      // meaning; DensePatterns passes -2.
                      return OB_set_cb_hess(h, o, -1, nullptr, nullptr, nullptr);
                    }},
        RefusedCase{"NullHessianSecondList", -517,
                    "ERROR: Parameter hessIndexVars2 passed to OB_set_cb_hess() is NULL, but "
                    "nnzH is positive.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      return OB_set_cb_hess(h, o, 1, kVar0, nullptr, nullptr);
                    }},
        RefusedCase{"HessianVariableOutOfRange", -528,
                    "ERROR: Variable index 3 in hessIndexVars2[0] outside of range.\n"
                    "       The index should be less than 3 and non-negative.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // The first list is valid, so the message has to name the second list and
                      // the offending element, here hessIndexVars2[0].
                      return OB_set_cb_hess(h, o, 1, kVar0, kVar3, nullptr);
                    }},
        RefusedCase{"ResidualNotListed", -532,
                    "ERROR: Residual index 1 for sparse Jacobian element 1 was not set\n"
                    "       as part of the callback through parameter indexRsds passed to "
                    "OB_add_lsq_eval_callback().\n",
                    [](OB_context *h, EvalCallback *, EvalCallback *l) {
                      // Element 0 refers to residual 0, which the callback does hold, so the scan
                      // passes it and reports element 1.
                      const int rsds[2] = {0, 1};
                      return OB_set_cb_rsd_jac(h, l, 2, rsds, kVars01, nullptr);
                    }},
        RefusedCase{"GradoptOutOfRange", -521,
                    "ERROR: Value gradopt=6 passed to OB_set_cb_gradopt() is invalid.\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // The message repeats the rejected value, so changing the number here means
                      // changing the expected text too.
                      return OB_set_cb_gradopt(h, o, 6);
                    }},
        RefusedCase{"StepVariableTwice", -528,
                    "ERROR: Variable index 1 is specified more than once\n"
                    "       in the array indexVars passed to OB_set_cb_relstepsizes().\n",
                    [](OB_context *h, EvalCallback *o, EvalCallback *) {
                      // Both step sizes are valid, which leaves the repeated variable as the only
                      // thing to refuse.
                      const double steps[2] = {1e-3, 1e-3};
                      return OB_set_cb_relstepsizes(h, o, 2, kVars11, steps);
                    }},
        RefusedCase{"StepCountBeforeHandle", -526,
                    "ERROR: The number of elements nV passed to OB_set_cb_relstepsizes() cannot "
                    "be greater than 3.\n",
                    [](OB_context *h, EvalCallback *, EvalCallback *) {
                      // Handle, lists and count are all bad. The count is reported, which shows
                      // that it is checked before the handle; the reverse order would give -517.
                      return OB_set_cb_relstepsizes(h, nullptr, 4, nullptr, nullptr);
                    }},
        RefusedCase{"SingleStepNamesThePlural", -517,
                    "ERROR: Callback structure cb passed to OB_set_cb_relstepsizes() is NULL.\n",
                    [](OB_context *h, EvalCallback *, EvalCallback *) {
                      return OB_set_cb_relstepsize(h, nullptr, 0, 1.0);
                    }}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

// made), releases the lock and leaves a consistent model, also when it strikes after a nested
// call has returned.
using Call = std::function<int(OB_context *)>;

// The prepare step runs with normal allocation and must succeed; only the call step runs with a
// failure injected. Setup needed by a case belongs in prepare, or its allocations become failure
// points too.
struct MemoryCase {
  const char *name;
  Call prepare;
  Call call;
};

void PrintTo(const MemoryCase &c, std::ostream *os) { *os << c.name; }

class OutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

// Tries the call with allocation 0 failing, then 1, and so on, until the failure point lies beyond
// the last allocation and the call succeeds. A call that makes 5 allocations fails for 0 to 4 and
// passes at 5. No case has to state its allocation count, so the test keeps covering a call whose
// allocations change.
TEST_P(OutOfMemory, EveryFailurePointEndsTheCallCleanly) {
  bool succeeded = false;
  for (long failAt = 0; !succeeded && failAt < 200; failAt++) {
    // A fresh context for every failure point, so that nothing left by one failed call can hide or
    // cause a problem in the next.
    ModelContext h;
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
    ASSERT_EQ(GetParam().prepare(h), 0);
    const int32_t callbacksBefore = h->modelInstance->numCallbacks;
    int code;
    {
      // The inner block limits the injected failure to the call under test, so the checks that
      // follow run with normal allocation.
      AllocationFailure failure(failAt);
      code = GetParam().call(h);
    }
    succeeded = code == 0;
    if (!succeeded) {
      // Out of memory is -503 and leaves the model usable: the same call then succeeds.
      EXPECT_EQ(code, -503) << "failAt " << failAt;
      EXPECT_EQ(h->returnCode, code);
      // Running out of memory is no input error: the flag stays 0 here, whereas a refused argument
      // sets it to 1.
      EXPECT_EQ(h->inputError, 0) << "failAt " << failAt;
    }
    // A trylock returns at once whether or not the mutex is free, so the loop cannot hang here.
    // The unlock that follows undoes the successful trylock.
    ASSERT_EQ(pthread_mutex_trylock(&h->mutex), 0) << "failAt " << failAt;
    pthread_mutex_unlock(&h->mutex);
    const ModelInstance *model = h->modelInstance;
    // The count may have grown, because a registration can be complete when a later allocation of
    // the same call fails. What must not happen is a counted slot without a callback, which the
    // loop below looks for.
    ASSERT_GE(model->numCallbacks, callbacksBefore);
    for (int32_t k = 0; k < model->numCallbacks; k++) ASSERT_NE(model->callbacks[k], nullptr);
  }
  // Fails if all 200 failure points were used up without one successful run, so that a call which
  // can never succeed does not pass unnoticed.
  EXPECT_TRUE(succeeded);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, OutOfMemory,
    ::testing::Values(
        MemoryCase{"RegisterAll", [](OB_context *) { return 0; },
                   [](OB_context *h) { return OB_add_eval_callback_all(h, routineA, nullptr); }},
        MemoryCase{"DensePatterns",
                   [](OB_context *h) { return OB_add_eval_callback_all(h, routineA, nullptr); },
                   [](OB_context *h) {
                     // The prepare step passed no address for the handle, so the callback is taken
                     // from slot 0, where the only registration put it.
                     EvalCallback *cb = h->modelInstance->callbacks[0];
                     // Two setters in a row: late failure points strike in the Hessian call, after
                     // the gradient pattern is already in place. The first nonzero code is
                     // returned, so the loop sees -503 from whichever call ran out.
                     const int a = OB_set_cb_grad(h, cb, -1, nullptr, -3, nullptr, nullptr, nullptr);
                     return a != 0 ? a : OB_set_cb_hess(h, cb, -2, nullptr, nullptr, nullptr);
                   }},
        MemoryCase{"RelativeStepsAll",
                   [](OB_context *h) { return OB_add_eval_callback_all(h, routineA, nullptr); },
                   [](OB_context *h) {
                     // One step size for each of the 3 variables of the model, as this call takes
                     // no count.
                     const double steps[3] = {1, 2, 3};
                     return OB_set_cb_relstepsizes_all(h, h->modelInstance->callbacks[0], steps);
                   }},
        MemoryCase{"VariablesAfterSteps",
                   [](OB_context *h) {
                     EvalCallback *cb = nullptr;
                     const int a = OB_add_eval_callback_all(h, routineA, &cb);
                     // A step size is set before the call under test, so going from 3 to 7
                     // variables is tried on a callback that already has such settings.
                     return a != 0 ? a : OB_set_cb_relstepsize(h, cb, 0, 1e-3);
                   },
                   [](OB_context *h) { return OB_add_vars(h, 4, nullptr); }}),
    [](const ::testing::TestParamInfo<MemoryCase> &info) { return info.param.name; });

}  // namespace
