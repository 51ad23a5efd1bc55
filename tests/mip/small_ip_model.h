// A small integer program with a fractional relaxation, shared by the tree-search tests.
#pragma once

#include <gtest/gtest.h>

#include "ombrix.h"

namespace small_ip {

// maximise 5 x0 + 4 x1 + 3 x2, x integer in [0, 5], 2 x0 + 3 x1 + x2 <= 5.5,
// 4 x0 + x1 + 2 x2 <= 11.5, 3 x0 + 4 x1 + 2 x2 <= 8.5. The relaxation is fractional; the
// integer optimum is x = (2, 0, 1) with objective 13.
inline void defineSmallIp(OB_context *ctx) {
  ASSERT_EQ(OB_add_vars(ctx, 3, nullptr), 0);
  for (int j = 0; j < 3; ++j) {
    ASSERT_EQ(OB_set_var_lobnd(ctx, j, 0.0), 0);
    ASSERT_EQ(OB_set_var_upbnd(ctx, j, 5.0), 0);
    ASSERT_EQ(OB_set_var_type(ctx, j, OBX_VARTYPE_INTEGER), 0);
  }
  ASSERT_EQ(OB_set_obj_goal(ctx, 1), 0);
  ASSERT_EQ(OB_add_cons(ctx, 3, nullptr), 0);
  const double cUp[3] = {5.5, 11.5, 8.5};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(OB_set_con_lobnd(ctx, i, -OBX_INFBOUND), 0);
    ASSERT_EQ(OB_set_con_upbnd(ctx, i, cUp[i]), 0);
  }
  const int cons[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const int vars[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
  const double coefs[9] = {2, 3, 1, 4, 1, 2, 3, 4, 2};
  ASSERT_EQ(OB_add_con_linear_struct(ctx, 9, cons, vars, coefs), 0);
  const double obj[3] = {5, 4, 3};
  ASSERT_EQ(OB_add_obj_linear_struct(ctx, 3, vars, obj), 0);
}

}  // namespace small_ip
