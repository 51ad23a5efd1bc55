// Creation and release of a context of the current interface, the call guards, the sticky error
// state and the out-of-memory path of the interface calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/linear_store.h"
#include "api/model.h"
#include "api/quadratic_store.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// Follows a context from OB_new() to OB_free(), including the refusals on the way. A refused call
// stores its code in the context, and later calls return that code silently, so tests that need a
// second refusal with its text create another context. Running out of memory is different: it is
// reported, but the context stays usable. AllocationFailure makes one chosen allocation fail while
// it is in scope, which lets the tests step through the allocations of a call.
TEST(ModelCreate, NewContextHasEmptyModelAndDefaults) {
  OB_context *h = nullptr;
  ASSERT_EQ(OB_new(&h), 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->magic, 0x4aec329a);
  EXPECT_EQ(h->newApi, 1);
  EXPECT_EQ(h->initialized, 1);
  EXPECT_EQ(h->app_objType, -1);
  EXPECT_EQ(h->app_objGoal, 0);
  EXPECT_EQ(h->app_objScaleFactor, 1.0);
  EXPECT_EQ(h->noInitialX, 1);
  EXPECT_EQ(h->noInitialLambda, 1);
  EXPECT_EQ(h->modelState, 0);
  const ModelInstance *model = h->modelInstance;
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->context, h);
  EXPECT_EQ(model->numCallbacks, 0);
  EXPECT_EQ(model->numL2Blocks, 0);
  EXPECT_EQ(*model->objConstant, 0.0);
  EXPECT_EQ(model->varsAdded + model->consAdded + model->objAdded + model->rsdAdded, 0);
  ASSERT_NE(model->linearStore, nullptr);
  EXPECT_EQ(model->linearStore->numObjTerms + model->linearStore->numConTerms, 0);
  ASSERT_NE(model->quadraticStore, nullptr);
  EXPECT_EQ(model->quadraticStore->numTerms, 0);
  // Even an empty store has its first start offset in place, so it can be read before any term is
  // added.
  EXPECT_EQ(model->quadraticStore->conStart[0], 0);
  int n = -1;
  EXPECT_EQ(OB_get_number_vars(h, &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(OB_free(&h), 0);
  EXPECT_EQ(h, nullptr);
  freeModelInstance(nullptr);  // does nothing
}

TEST(ModelCreate, EveryAllocationFailureGivesOutOfMemoryAndNoHandle) {
  // Fail each allocation of OB_new in turn until it goes through; ASan checks for leaks.
  for (long failAt = 0;; failAt++) {
    OB_context *h = nullptr;
    int rc;
    testing::internal::CaptureStdout();
    {
      // The inner scope ends the simulated failure before the output is collected and the handle
      // is released.
      AllocationFailure failure(failAt);
      rc = OB_new(&h);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    if (rc == 0) {
      // Keeps the loop from passing without testing much: allocations 0, 1 and 2 must each have
      // failed before a call may succeed.
      ASSERT_GT(failAt, 2);
      OB_free(&h);
      break;
    }
    EXPECT_EQ(rc, -503);
    EXPECT_EQ(h, nullptr);
    // The text goes to standard output, as no context exists yet that could carry an output
    // callback.
    EXPECT_NE(printed.find("cannot create Ombrix"), std::string::npos) << printed;
  }
}

TEST(ModelFree, NullHandleAddressWarnsAndSecondFreeIsSilent) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(OB_free(nullptr), -516);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: OB_free() was passed a NULL handle (pointer to pointer).\n");

  OB_context *h = nullptr;
  ASSERT_EQ(OB_new(&h), 0);
  ASSERT_EQ(OB_free(&h), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The first release set h to null, so this passes a valid address holding a null handle. It
  // gives the same code as a null address but prints nothing.
  EXPECT_EQ(OB_free(&h), -516);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ModelFree, ContextWithoutTagIsRefused) {
  // Value initialization leaves the tag at zero, which differs from the tag OB_new() sets. The
  // message goes to standard error, not through the context's own output.
  OBX_context fake{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(OB_add_vars(&fake, 1, nullptr), -516);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Fatal: OB_add_vars() passed ombrix context pointer with bad magic number.\n");
}

TEST(ModelGuards, CallOrderRefusalIsStickyAndSilentAfterwards) {
  ModelContext h;
  const double lo[3] = {1, 2, 3};
  EXPECT_EQ(OB_set_var_lobnds_all(h, lo), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_var*() must be called before OB_set_var_lobnds_all().\n");
  EXPECT_EQ(h->inputError, 1);
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->returnCode, -515);
  // Adding variables now would meet the missing condition, yet it is refused as well: the first
  // error cannot be repaired on this context.
  EXPECT_EQ(OB_add_vars(h, 3, nullptr), -515);
  EXPECT_EQ(OB_set_var_lobnds_all(h, lo), -515);
  EXPECT_EQ(OB_add_obj_constant(h, 1.0), -515);
  EXPECT_EQ(h.takeOutput(), "");
}

TEST(ModelGuards, ReleaseSucceedsInTheErrorState) {
  OB_context *h = nullptr;
  ASSERT_EQ(OB_new(&h), 0);
  OutputCapture out;
  h->putsCallback = OutputCapture::callback;
  h->putsUserParams = &out;
  const double lo[1] = {0.0};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), -515);
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), -515);
  // Drops the text of the first refusal, so that the check below covers OB_solve() alone.
  out.text.clear();
  EXPECT_EQ(OB_solve(h), -515);
  EXPECT_EQ(out.text, "");
  // Release is the exception to the sticky error. Otherwise a failed context could not be freed.
  EXPECT_EQ(OB_free(&h), 0);
  EXPECT_EQ(h, nullptr);
}

TEST(ModelGuards, ReadingCallBeforeVariablesLeavesErrorState) {
  ModelContext h;
  double b;
  EXPECT_EQ(OB_get_var_lobnd(h, 0, &b), -515);
  // The message has the plural name although the single form was called, because the single form
  // is checked under that name.
  EXPECT_EQ(h.takeOutput(), "ERROR: OB_add_var*() must be called before OB_get_var_lobnds().\n");
  EXPECT_EQ(h->inputError, 1);
}

TEST(ModelGuards, OlderInterfaceContextIsRefused) {
  OutputCapture out;
  // A context from the older creation call has a valid tag but is not marked for the current
  // interface, so the refusal is printed through its own output callback.
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  EXPECT_EQ(OB_add_vars(ctx, 2, nullptr), -515);
  EXPECT_EQ(out.text, "ERROR: OB_new*() must be called before calling OB_add_vars().\n");
  OBX_free(&ctx);
}

TEST(ModelGuards, ModifyAfterSolveAndNotSolvedMessages) {
  ModelContext h;
  EXPECT_EQ(OB_chg_obj_constant(h, 1.0), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_chg_obj_constant() can only be called to modify the existing problem\n"
            "       after an initial solve has been performed.\n");

  // The first context is in the error state after its refusal, so the opposite case needs a new
  // one.
  ModelContext solved;
  ASSERT_EQ(OB_add_vars(solved, 1, nullptr), 0);
  solved.markSolved();
  EXPECT_EQ(OB_set_var_property(solved, 0, 1), -515);
  EXPECT_EQ(solved.takeOutput(),
            "ERROR: OB_set_var_properties() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

// The out-of-memory exit: -503 comes back with the lock released, blasoption restored, the
// model unchanged and the context not in the error state.
class OutOfMemoryPath : public ::testing::Test {
 protected:
  // Run after each simulated failure. The code is stored in the context, but inputError stays 0,
  // which separates this exit from a sticky refusal. Taking the output also empties it, so the
  // next round sees only its own message.
  void expectUsableAfter(int rc) {
    EXPECT_EQ(rc, -503);
    EXPECT_EQ(h->returnCode, -503);
    EXPECT_EQ(h->inputError, 0);
    EXPECT_EQ(h->blasoption, 1);
    EXPECT_NE(h.takeOutput().find("ERROR: Not enough memory."), std::string::npos);
  }
  ModelContext h;
};

TEST_F(OutOfMemoryPath, AddVarsKeepsTheModelConsistent) {
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 1, -4.0), 0);
  // Unlike the loop over OB_new(), the bound is fixed: each of the first nine allocations must
  // make the call fail, and one that gets through breaks the -503 check.
  for (long failAt = 0; failAt < 9; failAt++) {
    int rc;
    {
      AllocationFailure failure(failAt);
      rc = OB_add_vars(h, 3, nullptr);
    }
    expectUsableAfter(rc);
    EXPECT_EQ(h->app_n, 2);
    EXPECT_EQ(h->modelInstance->numVarsAdded, 2);
    EXPECT_EQ(h->app_xLoBnds[1], -4.0);
  }
  int idx[3];
  ASSERT_EQ(OB_add_vars(h, 3, idx), 0);  // the lock was released on every path
  // The new variables follow the two existing ones directly, so the nine failed attempts used up
  // no indices.
  EXPECT_EQ(idx[0], 2);
  EXPECT_EQ(h->app_xLoBnds[1], -4.0);
  EXPECT_EQ(h->app_xUpBnds[4], 1.7976931348623157e308);
}

TEST_F(OutOfMemoryPath, AllFormIndexList) {
  ASSERT_EQ(OB_add_vars(h, 4, nullptr), 0);
  const double lo[4] = {1, 2, 3, 4};
  int rc;
  {
    // Counting starts at zero, so this fails the index list itself; the next test uses 1 to get
    // past it.
    AllocationFailure failure(0);
    rc = OB_set_var_lobnds_all(h, lo);
  }
  expectUsableAfter(rc);
  // The same call now succeeds, which it could not do if the failure had left the lock held.
  EXPECT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  EXPECT_EQ(h->app_xLoBnds[3], 4.0);
}

TEST_F(OutOfMemoryPath, NestedPluralCallInsideAllForm) {
  // The index list is made, then the plural's name storage runs out: its own boundary
  // catches and the _all form returns its code.
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  const char *names[2] = {"a", "b"};
  int rc;
  {
    AllocationFailure failure(1);
    rc = OB_set_var_names_all(h, names);
  }
  expectUsableAfter(rc);
  EXPECT_EQ(OB_set_var_names_all(h, names), 0);
  EXPECT_STREQ(h->app_varNames[1], "b");
}

}  // namespace
