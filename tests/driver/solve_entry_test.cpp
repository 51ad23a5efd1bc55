// The continuous solve entry: its entry checks, and the explicit refusal while the solve
// algorithms are not part of the build.
#include <gtest/gtest.h>

#include <pthread.h>

#include "support/model_support.h"

namespace {

int solve(OBX_context *ctx) {
  return OBX_solve(ctx, ctx ? ctx->app_x : nullptr, ctx ? ctx->app_lambda : nullptr, 0,
                   ctx ? &ctx->app_obj : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
}

TEST(SolveEntryTest, BadHandle) { EXPECT_EQ(solve(nullptr), -516); }

TEST(SolveEntryTest, ContextWithoutAProblemIsRefused) {
  OBX_context *ctx = OBX_new();
  EXPECT_EQ(solve(ctx), -515);
  EXPECT_EQ(ctx->returnCode, -515);
  EXPECT_EQ(ctx->status, 0);
  OBX_free(&ctx);
}

TEST(SolveEntryTest, ReportsThatNoSolveDriverIsAvailable) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  h->app_obj = 4.0;
  EXPECT_EQ(solve(h), -600);
  EXPECT_EQ(h.takeOutput(), "ERROR: The continuous solve driver is not available in this build.\n");
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(h->solving, 0);
  EXPECT_EQ(h->returnCode, -600);
  EXPECT_EQ(h->app_obj, 4.0);
  EXPECT_EQ(pthread_mutex_trylock(&h->mutex), 0);
  pthread_mutex_unlock(&h->mutex);
  // A finished solve is not repeated without a restart.
  EXPECT_EQ(solve(h), -515);
  EXPECT_EQ(h.takeOutput(), "");
}

}  // namespace
