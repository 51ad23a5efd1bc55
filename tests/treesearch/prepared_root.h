// The root context of a tree search as the mixed-integer solve hands it over (patterns
// assembled, timers running): OB_solve with mip_method 1 runs a test body in place of the search.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "core/test_hooks.h"
#include "ombrix.h"
#include "support/model_support.h"

namespace solver_test {

// Binary x0 and x1 in [0, 1] with x0 + x1 = 1.5, minimising 2 x0 + x1: the relaxation is
// (0.5, 1) with objective 2; x0 <= 0 is infeasible, x0 >= 1 gives (1, 0.5) with objective 2.5.
inline void defineBinaryModel(ModelContext &root) {
  ASSERT_EQ(OB_add_vars(root, 2, nullptr), 0);
  ASSERT_EQ(OB_set_var_type(root, 0, OBX_VARTYPE_BINARY), 0);
  ASSERT_EQ(OB_set_var_lobnd(root, 1, 0.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(root, 1, 1.0), 0);
  ASSERT_EQ(OB_add_cons(root, 1, nullptr), 0);
  ASSERT_EQ(OB_set_con_lobnd(root, 0, 1.5), 0);
  ASSERT_EQ(OB_set_con_upbnd(root, 0, 1.5), 0);
  const int cons[2] = {0, 0};
  const int vars[2] = {0, 1};
  const double ones[2] = {1.0, 1.0};
  const double costs[2] = {2.0, 1.0};
  ASSERT_EQ(OB_add_con_linear_struct(root, 2, cons, vars, ones), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(root, 2, vars, costs), 0);
}

inline std::function<void(OBX_context *)> *preparedBody = nullptr;

inline int runPreparedBody(OBX_context *ctx) {
  (*preparedBody)(ctx);
  return 0;
}

// Runs body on the binary model's root context in place of the tree search; no heuristics,
// no restarts, no log.
inline void withPreparedRoot(const std::function<void(OBX_context *)> &body) {
  ModelContext h;
  defineBinaryModel(h);
  for (const char *name :
       {"mip_rounding", "mip_heuristic_strategy", "mip_heuristic", "mip_restart", "mip_outlevel"})
    ASSERT_EQ(OB_set_int_param_by_name(h, name, 0), 0) << name;
  ASSERT_EQ(OB_set_int_param_by_name(h, "mip_method", 1), 0);
  std::function<void(OBX_context *)> copy = body;
  preparedBody = &copy;
  testHooks.mipTreeSearch = runPreparedBody;
  OB_solve(h);
  testHooks.mipTreeSearch = nullptr;
  preparedBody = nullptr;
}

}  // namespace solver_test
