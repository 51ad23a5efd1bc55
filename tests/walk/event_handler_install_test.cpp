// Installing the LP event handler of the sub-contexts while each of its allocations fails in
// turn: Clp deletes its old handler before it clones the new one, so a clone that fails inside
// Clp would leave the LP model holding a deleted handler. The failure must come before Clp is
// touched, and the model stays sound (deleting it does not crash).
#include <gtest/gtest.h>

#include <new>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "core/lifecycle.h"
#include "ombrix.h"
#include "support/test_support.h"
#include "tasks/sub_context.h"

namespace {

TEST(EventHandlerInstall, FailedAllocationLeavesTheLpModelSound) {
  ombrix::SubSolveCallbackData data;
  for (long failAt = 0;; failAt++) {
    SCOPED_TRACE(failAt);
    OBX_context *ctx = OBX_new();
    ASSERT_NE(ctx, nullptr);
    activeSetState(ctx)->clpModel = clpNewModel();
    ASSERT_NE(ctx->activeSet->clpModel, nullptr);
    bool refused;
    {
      AllocationFailure failure(failAt, true);
      try {
        ombrix::install_clp_event_handler(ctx, nullptr, nullptr, &data);
      } catch (const std::bad_alloc &) {
      }
      refused = failure.refused();
    }
    OBX_free(&ctx);
    if (!refused) break;
  }
}

}  // namespace
