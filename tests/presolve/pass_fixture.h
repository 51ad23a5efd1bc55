// Small linear models for the presolve passes, built through the current interface and handed
// to presolve at the solve's hand-over.
#pragma once

#include <float.h>

#include <string>
#include <vector>

#include "presolve/presolve_fixture.h"

// Stands for a missing bound in the models below and in their rows.
constexpr double kInf = DBL_MAX;

// vars and coefs run in parallel: coefs[k] belongs to variable vars[k].
struct LinearRow {
  std::vector<int> vars;
  std::vector<double> coefs;
  double lo;
  double up;
};

// Tests fill this by position and stop early, so the member order is part of its use: a new member
// belongs at the end, with a default.
struct LinearModel {
  std::vector<double> lo = {}, up = {}, x0 = {};
  std::vector<LinearRow> rows = {};
  std::vector<double> cost = {};  // linear objective, empty for none
  int maximize = 0;
  std::vector<std::string> varNames = {};  // empty: unnamed
  std::vector<std::string> conNames = {};
};

class PresolvePassTest : public PresolveModelTest {
 protected:
  // Variables come first because rows and costs refer to them by index. A failed ASSERT leaves
  // only build(), not the calling test.
  void build(const LinearModel &model) {
    addVars(model.lo, model.up, model.x0);
    for (const LinearRow &row : model.rows) addLinearCon(row.vars, row.coefs, row.lo, row.up);
    for (size_t j = 0; j < model.cost.size(); j++) {
      // Zero costs add no term: {0, 3} gives the objective a single term, on variable 1.
      if (model.cost[j] != 0.0) {
        ASSERT_EQ(OB_add_obj_linear_term(h, static_cast<int>(j), model.cost[j]), 0);
      }
    }
    if (model.maximize) {
      ASSERT_EQ(OB_set_obj_goal(h, 1), 0);
    }
    for (size_t j = 0; j < model.varNames.size(); j++)
      ASSERT_EQ(OB_set_var_name(h, static_cast<int>(j), model.varNames[j].c_str()), 0);
    for (size_t i = 0; i < model.conNames.size(); i++)
      ASSERT_EQ(OB_set_con_name(h, static_cast<int>(i), model.conNames[i].c_str()), 0);
  }

  static std::vector<int> marks(const int32_t *values, int count) {
    return std::vector<int>(values, values + count);
  }
};

// Works for any case struct whose name member converts to std::string.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info) {
  return info.param.name;
}
