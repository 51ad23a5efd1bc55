// The initial task of a search: the "INIT" incumbent from a rounded start point, the repair task
// for an application start point, and the first subtree tasks with their phases. Node
// processing is not part of these tests: the application's node callback stops every search at
// its first report, before any subtree task runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "solver_support.h"
#include "tasks/repair_task.h"
#include "tasks/rounding.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solution.h"
#include "treesearch/solver_task.h"

namespace {

using ombrix::MachineGlobalData;

class StartedSearch : public solver_test::OpenGlobalData {
 public:
  using OpenGlobalData::OpenGlobalData;
  // Names and phases of the tasks of the current time stamp and of the queue.
  std::vector<std::string> current_tasks() const {
    std::vector<std::string> names;
    for (const auto &task : current_time_stamp_tasks_) {
      names.push_back(task->get_name() + "/" + std::to_string(ombrix::phase_of(*task)));
    }
    return names;
  }
  int64_t current_time_stamp() const { return current_time_stamp_; }
};

// Two integer variables, the first with lower bound lo; start point (0, 3.2).
class InitialTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    solver_test::makeRoot(root, 2);
    root->mip_outlevel = 1;
    root->mip_opt_gap_rel = -1;
    root->mip_opt_gap_abs = -1;
    root->mip_heuristic_misqp = 0;
    root->mip_multistart = 0;
    OB_set_mip_node_callback(root, solver_test::stopAtFirstReport, nullptr);
    OB_set_var_primal_init_value(root, 0, 0.0);
    OB_set_var_primal_init_value(root, 1, 3.2);
  }

  void start(double lowerBound, double x1 = 3.2, double x0 = 0.0) {
    OB_set_var_lobnd(root, 0, lowerBound);
    root->app_x[0] = x0;
    root->app_x[1] = x1;
    root.takeOutput();
    search = std::make_unique<StartedSearch>(root, solver_test::threads(1));
    search->run();
  }

  std::shared_ptr<ombrix::Solution> best() {
    auto &tsd = search->get_solver_current_time_stamp_data();
    return std::static_pointer_cast<ombrix::Solution>(tsd.solution_pool_->get_best_solution());
  }

  ModelContext root;
  std::unique_ptr<StartedSearch> search;
};

TEST_F(InitialTaskTest, AViolationOf1e9GivesAnInitIncumbentShownInTheFirstLine) {
  start(1e-9);
  ASSERT_NE(best(), nullptr);
  EXPECT_EQ(best()->tag, "INIT");
  EXPECT_EQ(best()->x, (std::vector<double>{0.0, 3.0}));
  EXPECT_DOUBLE_EQ(best()->feasibility_error, 1e-9);
  const std::string out = root.takeOutput();
  const size_t first = out.find('\n', out.find("------") );
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find(" INIT ", first), std::string::npos) << out;
  EXPECT_EQ(root->mipHaveIncumbent, 1);
}

TEST_F(InitialTaskTest, AViolationOf2e8GivesNone) {
  start(2e-8);
  EXPECT_EQ(best(), nullptr);
  EXPECT_EQ(root.takeOutput().find("INIT"), std::string::npos);
}

// The rounded start point (1, 3) meets every bound but not the pair x0·x1 = 0.
TEST_F(InitialTaskTest, AViolatedComplementarityPairGivesNone) {
  const int types[1] = {OB_CCTYPE_VAR}, first[1] = {0}, second[1] = {1};
  ASSERT_EQ(OB_set_compcons(root, 1, types, first, second), 0);
  start(0.0, 3.2, 1.0);
  EXPECT_EQ(best(), nullptr);
}

TEST_F(InitialTaskTest, WithRestartsBothPhasesAreQueuedAndPhaseOneIsHeldBack) {
  root->mip_restart = 1;
  start(0.0);
  EXPECT_EQ(search->current_time_stamp(), 1);
  EXPECT_EQ(search->get_solver_current_time_stamp_data().restart_phase_, 0);
  EXPECT_EQ(search->get_task_counter(), 3);  // initial and two subtree tasks
  EXPECT_EQ(search->current_tasks(), (std::vector<std::string>{"root/0"}));
  EXPECT_EQ(search->manager().size(), 1);
  EXPECT_EQ(search->manager().pop_task(), nullptr);  // phase 1 waits for a restart
  ASSERT_EQ(search->get_root_nodes().size(), 2u);
  EXPECT_EQ(search->get_root_nodes()[0].size(), 1u);
  EXPECT_EQ(search->get_root_nodes()[1].size(), 1u);
}

TEST_F(InitialTaskTest, WithoutRestartsOneSubtreeTaskOfPhaseOne) {
  root->mip_restart = 0;
  start(0.0);
  EXPECT_EQ(search->get_solver_current_time_stamp_data().restart_phase_, 1);
  EXPECT_EQ(search->get_task_counter(), 2);
  EXPECT_EQ(search->current_tasks(), (std::vector<std::string>{"root/1"}));
  EXPECT_EQ(search->manager().size(), 0);
  ASSERT_EQ(search->get_root_nodes().size(), 2u);
  EXPECT_TRUE(search->get_root_nodes()[0].empty());
}

TEST_F(InitialTaskTest, AnApplicationStartPointAlwaysGetsARepairTask) {
  root->mip_restart = 0;
  const double start[2] = {0.0, 4.0};
  OB_set_mip_var_primal_init_values_all(root, start);
  // The current point rounds to its bound 10; the objective x1 makes the start point better.
  const int var = 1;
  const double coef = 1.0;
  ASSERT_EQ(OB_add_obj_linear_struct(root, 1, &var, &coef), 0);
  this->start(0.0, 12.0);
  EXPECT_EQ(search->get_task_counter(), 3);
  const std::vector<std::string> tasks = search->current_tasks();
  EXPECT_NE(std::find(tasks.begin(), tasks.end(), "repair/-1"), tasks.end());
  ASSERT_NE(best(), nullptr);
  EXPECT_EQ(best()->x, (std::vector<double>{0.0, 4.0}));
  // Both start points are feasible solutions.
  EXPECT_EQ(search->get_solver_current_time_stamp_data().solution_pool_->size(), 2);
}

TEST_F(InitialTaskTest, MisqpHeuristicRunsBesideTheFirstSubtreeTask) {
  root->mip_restart = 0;
  root->mip_heuristic_misqp = 1;
  start(0.0);
  EXPECT_EQ(search->get_task_counter(), 3);
  const std::vector<std::string> tasks = search->current_tasks();
  EXPECT_NE(std::find(tasks.begin(), tasks.end(), "misqp/-1"), tasks.end());
  EXPECT_NE(std::find(tasks.begin(), tasks.end(), "root/1"), tasks.end());
}

int failingObjective(OB_context *, EvalCallback *, const EvalRequest *, EvalResult *, void *) {
  return -1;
}

// A failed evaluation leaves untrusted values: no incumbent from it.
TEST_F(InitialTaskTest, AFailedEvaluationGivesNoIncumbent) {
  root->mip_restart = 0;
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback(root, 1, 0, nullptr, failingObjective, &cb), 0);
  start(0.0);
  EXPECT_EQ(best(), nullptr);
}

TEST(RoundAndFixIntegersTest, RoundsIntegersToNearestAndCorrectsTheBounds) {
  ModelContext root;
  solver_test::makeRoot(root, 5);
  OB_set_var_type(root, 4, 0);
  OB_set_var_lobnd(root, 2, 2.0);
  OB_set_var_upbnd(root, 3, 5.0);
  root->mip_integer_tol = 1e-5;
  const double x[5] = {2.5, 3.5, 1.2, 5.7, 0.3};
  const std::vector<double> y = ombrix::roundAndFixIntegers(root, x);
  // Halves to the even integer; below the lower bound up by one; above the upper bound down.
  EXPECT_EQ(y, (std::vector<double>{2.0, 4.0, 2.0, 5.0, 0.3}));
}

// A value more than one unit outside its bounds goes to the bound, not one unit toward it.
TEST(RoundAndFixIntegersTest, ValuesFarOutsideTheBoundsGoToTheBound) {
  ModelContext root;
  solver_test::makeRoot(root, 4);
  OB_set_var_lobnd(root, 0, 2.0);
  OB_set_var_upbnd(root, 1, 5.0);
  OB_set_var_lobnd(root, 2, -1.0);
  OB_set_var_upbnd(root, 2, 1.0);
  OB_set_var_lobnd(root, 3, 3.0);
  root->mip_integer_tol = 1e-5;
  const double x[4] = {-3.4, 9.2, -7.0, 2.99999};
  const std::vector<double> y = ombrix::roundAndFixIntegers(root, x);
  EXPECT_EQ(y, (std::vector<double>{2.0, 5.0, -1.0, 3.0}));
}

}  // namespace
