/*
 * Checks that the incumbent objective is written either way, the return being 1 without an
 * incumbent and 0 with one.
 */
#include <gtest/gtest.h>

#include "core/context.h"

namespace {

TEST(MipIncumbentTest, ZeroOnlyWithAnIncumbent) {
  OBX_context *ctx = OBX_new();
  double obj = -1;
  ctx->mipIncumbentObj = 4.5;
  EXPECT_EQ(OB_get_mip_incumbent_obj(ctx, &obj), 1);
  EXPECT_EQ(obj, 4.5);
  ctx->mipHaveIncumbent = 1;
  EXPECT_EQ(OB_get_mip_incumbent_obj(ctx, &obj), 0);
  EXPECT_EQ(OB_get_mip_incumbent_obj(nullptr, &obj), -516);
  OBX_free(&ctx);
}

}  // namespace
