// The MPEC and MISQP heuristic tasks: names, start points, the solutions they offer ("MPEC",
// "MISQ"), success against the starting incumbent, and what they publish.
#include "tasks/mpec_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "heuristic_support.h"

namespace {

using heuristic_test::RunningSubtree;
using ombrix::MachineGlobalData;

// maximise x0 + x1 + x2, binaries, x0 + x1 + x2 <= 2.5 (and, when infeasible is set,
// x0 + x1 + x2 >= 2.7): the relaxation is fractional, the integer optimum 2.
class HeuristicTaskRun : public ::testing::Test {
 protected:
  // makeRoot supplies the three variables that the loop addresses; the row has to be added before
  // the loop puts its coefficients into it.
  void SetUp() override {
    solver_test::makeRoot(root, 3);
    ASSERT_EQ(OB_add_cons(root, 1, nullptr), 0);
    for (int j = 0; j < 3; ++j) {
      ASSERT_EQ(OB_set_var_type(root, j, 2), 0);
      ASSERT_EQ(OB_set_var_upbnd(root, j, 1.0), 0);
      ASSERT_EQ(OB_add_obj_linear_term(root, j, 1.0), 0);
      ASSERT_EQ(OB_add_con_linear_term(root, 0, j, 1.0), 0);
    }
    ASSERT_EQ(OB_set_obj_goal(root, 1), 0);
    ASSERT_EQ(OB_set_con_lobnd(root, 0, -1e20), 0);
    // The sum of three binaries is a whole number, so at most two of them can be 1, while the
    // relaxation can reach 2.5.
    ASSERT_EQ(OB_set_con_upbnd(root, 0, 2.5), 0);
    root->mip_heuristic_lns = 0;
  }
  // A lower bound of 2.7 above the upper bound of 2.5 leaves the row without a point, even for the
  // relaxation. The tests call this before start(), which builds the search on the root.
  void makeInfeasible() { ASSERT_EQ(OB_set_con_lobnd(root, 0, 2.7), 0); }
  void start() { search = std::make_unique<RunningSubtree>(root); }
  // Needs start() first. The point (1, 1, 0) gives the row the activity 2, and the objective is
  // the caller's choice. It goes into the pool of the current time stamp, whereas published()
  // reads the next one.
  void offerIncumbent(double objective) {
    const double x[3] = {1, 1, 0}, c[1] = {2};
    search->gd->get_solver_current_time_stamp_data().solution_pool_->add_solution(
        std::make_shared<ombrix::Solution>(search->gd.get(), x, c, objective, 0.0, 0.0, "INIT"));
  }
  // The task type is deduced from the factory passed in. The task runs to its end inside this
  // call, so the published data can be read right after it.
  template <class Task>
  Task &run(std::unique_ptr<Task> (*make)(treesearch::AbstractTask &, RunningSubtree &)) {
    auto &task = search->start([&](auto &creator) { return make(creator, *search); });
    task.run();
    return task;
  }
  MachineGlobalData::TimeStampData &published() { return search->gd->next(); }
  // The cast keeps a null pointer null, so the tests can compare the result with nullptr when no
  // solution was offered.
  std::shared_ptr<ombrix::Solution> publishedBest() {
    return std::static_pointer_cast<ombrix::Solution>(
        published().solution_pool_->get_best_solution());
  }

  // Declared before search, so it is destroyed after it and outlives the search built on it.
  ModelContext root;
  std::unique_ptr<RunningSubtree> search;
};

// Without a node and a context the task has an empty start point, as NamesAndStartPoints checks.
std::unique_ptr<ombrix::MisqpTask> misqpWithoutNode(treesearch::AbstractTask &creator,
                                                    RunningSubtree &) {
  return std::make_unique<ombrix::MisqpTask>(creator, nullptr, nullptr);
}

// The node is placed with its relaxation solved before the context is handed over, because the
// task takes its start point from there.
std::unique_ptr<ombrix::MpecTask> mpecAtFirstNode(treesearch::AbstractTask &creator,
                                                  RunningSubtree &search) {
  search.task->place(search.first_node, true);
  return std::make_unique<ombrix::MpecTask>(creator, search.first_node, search.task->context());
}

// The point is written by hand after place(), so the expected start points are known exactly. The
// name's prefix comes from the node: "root_" at the first node, the child's three numbers in
// brackets, and none without a node.
TEST_F(HeuristicTaskRun, NamesAndStartPoints) {
  start();
  search->task->place(search->first_node, false);
  OBX_context *oc = search->task->context();
  oc->app_x[0] = 0.5;
  oc->app_x[1] = 0.25;
  oc->app_x[2] = 1.0;
  const ombrix::MpecTask mpec(*search->task, search->first_node, oc);
  EXPECT_EQ(mpec.get_name(), "root_mpec");
  EXPECT_EQ(mpec.get_targeted_time_stamp_offset(), 2);
  EXPECT_EQ(mpec.get_start_point(), (std::vector<double>{0.5, 0.25, 1.0}));
  const ombrix::MisqpTask bare(*search->task, nullptr, nullptr);
  EXPECT_EQ(bare.get_name(), "misqp");
  EXPECT_TRUE(bare.get_start_point().empty());
  auto child = heuristic_test::childOf(search->first_node, 1, 0, 0);
  const ombrix::MisqpTask atChild(*search->task, child, oc);
  EXPECT_EQ(atChild.get_name(), "(1,0,0)_misqp");
  EXPECT_EQ(atChild.get_start_point(), (std::vector<double>{0.5, 0.25, 1.0}));
}

TEST_F(HeuristicTaskRun, MisqpOffersItsIntegerPoint) {
  start();
  run(misqpWithoutNode);
  ASSERT_NE(publishedBest(), nullptr);
  EXPECT_EQ(publishedBest()->tag, "MISQ");
  EXPECT_NEAR(publishedBest()->objective, 2.0, 1e-6);
  const ombrix::HeuristicStatistics &record =
      published().heuristic_statistics_[ombrix::kHeuristicMisqp];
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.successes, 1);
  EXPECT_GT(record.time, 0.0);
  EXPECT_GE(published().statistics_.nlp_solves + published().statistics_.lp_solves, 1);
}

// The incumbent already has the integer optimum 2, so the task can at best tie with it. The run
// still counts as a call, but a tie is no success.
TEST_F(HeuristicTaskRun, MisqpAgainstABetterIncumbentIsNoSuccess) {
  start();
  offerIncumbent(2.0);
  run(misqpWithoutNode);
  const ombrix::HeuristicStatistics &record =
      published().heuristic_statistics_[ombrix::kHeuristicMisqp];
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.successes, 0);
}

// No point satisfies the rows here, so a success or a published solution could only come from
// mistaking the copied flag for a solution of the task's own.
TEST_F(HeuristicTaskRun, MisqpIgnoresTheIncumbentFlagOfTheRoot) {
  makeInfeasible();
  root->mipHaveIncumbent = 1;  // the search's own incumbent, copied into every sub-context
  start();
  run(misqpWithoutNode);
  EXPECT_EQ(publishedBest(), nullptr);
  const ombrix::HeuristicStatistics &record =
      published().heuristic_statistics_[ombrix::kHeuristicMisqp];
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.successes, 0);
}

TEST_F(HeuristicTaskRun, MpecOffersItsIntegerPoint) {
  start();
  run(mpecAtFirstNode);
  const ombrix::HeuristicStatistics &record =
      published().heuristic_statistics_[ombrix::kHeuristicMpec];
  EXPECT_EQ(record.calls, 1);
  EXPECT_GT(record.time, 0.0);
  EXPECT_GE(published().statistics_.nlp_solves + published().statistics_.lp_solves, 1);
  EXPECT_EQ(record.successes, 1);
  ASSERT_NE(publishedBest(), nullptr);
  EXPECT_EQ(publishedBest()->tag, "MPEC");
  // A local solution of the reformulation: integral, not necessarily the optimum.
  for (double v : publishedBest()->x) EXPECT_NEAR(v, std::round(v), 1e-6);
}

// The call is counted even though the task finds nothing to offer.
TEST_F(HeuristicTaskRun, MpecWithoutAFeasiblePointOffersNothing) {
  makeInfeasible();
  start();
  run(mpecAtFirstNode);
  const ombrix::HeuristicStatistics &record =
      published().heuristic_statistics_[ombrix::kHeuristicMpec];
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.successes, 0);
  EXPECT_EQ(publishedBest(), nullptr);
}

}  // namespace
