// Shared by the evaluation-callback tests: two routines that do nothing and a model of
// 3 variables, 2 constraints and 2 residuals.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "api/eval_callback.h"
#include "api/model.h"
#include "support/model_support.h"

inline int routineA(OB_context *, EvalCallback *, const EvalRequest *, EvalResult *, void *) {
  return 0;
}
inline int routineB(OB_context *, EvalCallback *, const EvalRequest *, EvalResult *, void *) {
  return 0;
}

// A model of 3 variables, 2 constraints and 2 residuals.
class CallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_rsds(h, 2, nullptr), 0);
  }
  ModelInstance *model() const { return h->modelInstance; }
  // The model's Jacobian entries (constraint, variable) from the given list position on.
  std::vector<std::pair<int, int>> jacEntries(int64_t from = 0) const {
    std::vector<std::pair<int, int>> out;
    for (int64_t e = from; e < model()->jacEntryCount; e++)
      out.emplace_back(model()->jacEntryCons[e], model()->jacEntryVars[e]);
    return out;
  }
  std::vector<std::pair<int, int>> hessEntries() const {
    std::vector<std::pair<int, int>> out;
    for (int64_t e = 0; e < model()->hessEntryCount; e++)
      out.emplace_back(model()->hessEntryVars1[e], model()->hessEntryVars2[e]);
    return out;
  }
  ModelContext h;
};
