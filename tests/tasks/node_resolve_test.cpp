// A node's relaxation re-solved on the sub-context of its father, as node processing does for a
// child of the node processed last: the branching bound is applied, the father's solution is the
// start point, and the solve must answer for the child's own bounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "heuristic_support.h"
#include "ombrix.h"
#include "support/model_support.h"
#include "tasks/node_nlpbb.h"
#include "tasks/sub_context.h"
#include "treesearch/solver_support.h"
#include "treesearch/solver_task.h"

namespace {

using heuristic_test::PlainTask;

// The local-branching neighbourhood of the point (2, 0, 1) in the integer program
// maximise 5 x0 + 4 x1 + 3 x2, x integer in [0, 5], 2 x0 + 3 x1 + x2 <= 5.5,
// 4 x0 + x1 + 2 x2 <= 11.5, 3 x0 + 4 x1 + 2 x2 <= 8.5: the continuous x3, x4 (x5, x6) measure how
// far x0 (x2) moves up and down, x0 - x3 + x4 = 2, x2 - x5 + x6 = 1, and the distance
// (x1 + x3 + x4 + x5 + x6) / 5 lies in [1, 10].
constexpr int kVars = 7;
constexpr int kRowCount = 6;
constexpr double kObjective[kVars] = {5, 4, 3, 0, 0, 0, 0};
constexpr double kVarUp[kVars] = {5, 5, 5, 3, 2, 4, 1};
constexpr double kRows[kRowCount][kVars] = {{2, 3, 1, 0, 0, 0, 0},         {4, 1, 2, 0, 0, 0, 0},
                                            {3, 4, 2, 0, 0, 0, 0},         {0, .2, 0, .2, .2, .2, .2},
                                            {1, 0, 0, -1, 1, 0, 0},        {0, 0, 1, 0, 0, -1, 1}};
constexpr double kRowLo[kRowCount] = {-OBX_INFBOUND, -OBX_INFBOUND, -OBX_INFBOUND, 1, 2, 1};
constexpr double kRowUp[kRowCount] = {5.5, 11.5, 8.5, 10, 2, 1};

struct ResolveCase {
  int presolve;
  // x2 of the child's relaxation. A node's presolve derives no bound from row activity (its
  // sub-context is re-solved under other bounds), so it does not round 1.25 down to 1.
  double x2;
};

class NodeResolveTest : public ::testing::TestWithParam<ResolveCase> {
 protected:
  void SetUp() override {
    solver_test::makeRoot(root, kVars);
    for (int j = 0; j < kVars; ++j) {
      if (j > 2) OB_set_var_type(root, j, 0);
      OB_set_var_upbnd(root, j, kVarUp[j]);
    }
    OB_set_obj_goal(root, 1);
    OB_add_cons(root, kRowCount, nullptr);
    const int vars[kVars] = {0, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < kRowCount; ++i) {
      OB_set_con_lobnd(root, i, kRowLo[i]);
      OB_set_con_upbnd(root, i, kRowUp[i]);
      OB_add_con_linear_struct_one(root, kVars, i, vars, kRows[i]);
    }
    OB_add_obj_linear_struct(root, kVars, vars, kObjective);
    // Node relaxations by the active-set method.
    root->mip_nodealg = 3;
    ASSERT_EQ(OB_set_int_param_by_name(root, "presolve", GetParam().presolve), 0);
    gd = std::make_unique<solver_test::OpenGlobalData>(root, solver_test::threads(1));
    gd->open();
    data.global_data = gd.get();
    data.task = &gd->start_running(std::make_unique<PlainTask>(gd.get()));
  }
  void TearDown() override {
    if (sub != nullptr) OB_free(&sub);
  }

  // A relaxation solve of sub from its current point, variable types relaxed meanwhile.
  int solveRelaxation() {
    std::vector<double> start(sub->app_x, sub->app_x + kVars);
    OB_set_var_primal_init_values_all(sub, start.data());
    for (int j = 0; j < kVars; ++j) sub->app_varType[j] = 0;
    const int rc = OB_solve(sub);
    for (int j = 0; j < kVars; ++j) sub->app_varType[j] = sub->mipVarTypes[j];
    return rc;
  }

  ModelContext root;
  std::unique_ptr<solver_test::OpenGlobalData> gd;
  ombrix::SubSolveCallbackData data;
  OBX_context *sub = nullptr;
};

// The father x1 = 0, x0 <= 2 has its relaxation optimum at (2, 0, 1.25). Its child x0 = 2 is
// solved from the father's point: the solve must give the child's optimum, (2, 0, 1.25), and the
// objective and row values of that point.
TEST_P(NodeResolveTest, AChildOfTheLastNodeIsSolvedForItsOwnBounds) {
  auto first = std::make_shared<ombrix::NodeNLPBB>();
  auto father = std::make_shared<ombrix::NodeNLPBB>();
  father->father = first;
  father->depth = 1;
  sub = ombrix::create_sub_context(&data, father.get(), nullptr);
  OB_set_var_upbnd(sub, 1, 0.0);
  OB_set_var_upbnd(sub, 0, 2.0);
  ASSERT_EQ(solveRelaxation(), 0);
  ASSERT_NEAR(sub->app_obj, 13.75, 1e-9);
  ASSERT_NEAR(sub->app_x[2], 1.25, 1e-9);

  OB_set_var_lobnd(sub, 0, 2.0);
  ASSERT_EQ(solveRelaxation(), 0);
  const double *x = sub->app_x;
  EXPECT_NEAR(x[0], 2.0, 1e-9);
  EXPECT_NEAR(x[1], 0.0, 1e-9);
  EXPECT_NEAR(x[2], GetParam().x2, 1e-9);
  double objective = 0.0;
  for (int j = 0; j < kVars; ++j) objective += kObjective[j] * x[j];
  EXPECT_NEAR(sub->app_obj, objective, 1e-9);
  for (int i = 0; i < kRowCount; ++i) {
    double row = 0.0;
    for (int j = 0; j < kVars; ++j) row += kRows[i][j] * x[j];
    EXPECT_NEAR(sub->app_c[i], row, 1e-9) << "row " << i;
    EXPECT_GE(row, kRowLo[i] - 1e-6) << "row " << i;
    EXPECT_LE(row, kRowUp[i] + 1e-6) << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Presolve, NodeResolveTest,
                         ::testing::Values(ResolveCase{1, 1.25}, ResolveCase{0, 1.25}),
                         [](const ::testing::TestParamInfo<ResolveCase> &info) {
                           return info.param.presolve != 0 ? std::string("On")
                                                           : std::string("Off");
                         });

}  // namespace
