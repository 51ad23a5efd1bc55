// The internal problem of a context of the older interface: its own row-wise Jacobian copy,
// the constants of its linear rows and the finite infinity of its split rows.
#include <gtest/gtest.h>

#include "core/context.h"
#include "presolve/presolve_data.h"
#include "presolve/presolve_driver.h"
#include "presolve/space_mapping.h"
#include "support/context_fixture.h"

namespace {

using OlderInterfaceTest = ContextTest;

TEST_F(OlderInterfaceTest, RowCopyFollowsTheCoordinateOrderAndIsRefreshed) {
  const double xLo[2] = {0, 0}, xUp[2] = {10, 10};
  const int cType[2] = {1, 1};
  const double cLo[2] = {1, 2}, cUp[2] = {5, 1e20};
  const int vars[4] = {0, 1, 1, 0}, cons[4] = {1, 0, 1, 0};
  const double x0[2] = {1, 2};
  ASSERT_EQ(OBX_init_problem(ctx, 2, 0, 1, xLo, xUp, 2, cType, cLo, cUp, 4, vars, cons, 0,
                             nullptr, nullptr, x0, nullptr),
            0);
  ctx->scale = 0;
  // Row 0: 3 x1 + 4 x0 + 1 = 11 at x0; row 1: x0 + x1 = 3.
  const double jac[4] = {1, 3, 1, 4};
  for (int k = 0; k < 4; k++) ctx->app_jac[k] = jac[k];
  ctx->app_c[0] = 11.0;
  ctx->app_c[1] = 3.0;
  initPresolveBounds(ctx);
  ASSERT_EQ(presolveAnalyze(ctx), 1);
  EXPECT_EQ(ctx->app_cConstants[0], 1.0);
  EXPECT_EQ(ctx->app_cConstants[1], 0.0);
  ASSERT_EQ(ctx->jacRowViewOwned, 1);
  EXPECT_EQ(ctx->jacRowStart[1], 2);
  EXPECT_EQ(ctx->jacRowCols[0], 1);
  EXPECT_EQ(ctx->jacRowCols[1], 0);
  EXPECT_EQ(ctx->jacRowUserPos[1], 3);
  EXPECT_EQ(ctx->jacRowValues[1], 4.0);
  // The ranged row 0 is split with the older interface's infinity.
  ASSERT_EQ(ctx->m, 3);
  EXPECT_EQ(ctx->cUpBnds[0], 1e20);
  EXPECT_EQ(ctx->cLoBnds[2], -1e20);
  ctx->app_jac[3] = 8.0;
  ctx->status = 4;
  toInternalSpace(ctx, ctx->presolveData);
  EXPECT_EQ(ctx->jacRowValues[1], 8.0);
  EXPECT_EQ(ctx->jacRowFill[0], 2);
}

}  // namespace
