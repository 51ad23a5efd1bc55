// Multistart in the tree search: the initial task's evaluation tasks and their collector, one
// evaluation filling its slot, the collapse of close results within ms_savetol, and the phase-1
// subtrees that the collector starts.
#include "treesearch/multistart_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "prepared_root.h"
#include "solver_support.h"
#include "support/test_constants.h"
#include "tasks/subtree_task_nlpbb.h"

namespace {

using ombrix::MultiStartEvaluationResult;
using ombrix::MultiStartEvaluationTask;
using ombrix::MultiStartTask;

class Search : public solver_test::OpenGlobalData {
 public:
  using OpenGlobalData::OpenGlobalData;
  // The registered tasks that wait (in the order they were added) and the current ones.
  std::vector<treesearch::AbstractTask *> waiting() const {
    std::vector<treesearch::AbstractTask *> tasks;
    for (const auto &entry : not_yet_available_tasks_) tasks.push_back(entry.second->task.get());
    std::sort(tasks.begin(), tasks.end(), [](auto *a, auto *b) {
      return a->get_node()->id < b->get_node()->id;
    });
    return tasks;
  }
  std::vector<std::string> current_names() const {
    std::vector<std::string> names;
    for (const auto &task : current_time_stamp_tasks_) names.push_back(task->get_name());
    std::sort(names.begin(), names.end());
    return names;
  }
};

MultiStartEvaluationResult result(double objective, std::vector<double> x) {
  MultiStartEvaluationResult r;
  r.objective = objective;
  r.x = std::move(x);
  return r;
}

struct DistinctCase {
  const char *name;
  std::vector<MultiStartEvaluationResult> results;
  std::vector<size_t> kept;
};

class DistinctResults : public ::testing::TestWithParam<DistinctCase> {};

// Tolerance 1e-3.
TEST_P(DistinctResults, CloseResultsCollapseToTheLowerSlot) {
  EXPECT_EQ(ombrix::distinct_multistart_results(GetParam().results, 1e-3), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistinctResults,
    ::testing::Values(
        DistinctCase{"WithinInEveryCoordinate", {result(1, {1, 2}), result(1.001, {1.001, 2})}, {0}},
        DistinctCase{"OneCoordinateAbove", {result(1, {1, 2}), result(1, {1, 2.0011})}, {0, 1}},
        DistinctCase{"ObjectiveAbove", {result(1, {1, 2}), result(1.0011, {1, 2})}, {0, 1}},
        // The third is close to the second, which is dropped, but not to the first.
        DistinctCase{"Chain",
                     {result(1, {0}), result(1, {0.0008}), result(1, {0.0016})},
                     {0, 2}},
        DistinctCase{"NanDifferenceCountsAsWithin", {result(kNan, {1}), result(3, {1})}, {0}}),
    [](const ::testing::TestParamInfo<DistinctCase> &info) { return info.param.name; });

// A multistart task whose three results (the first two within ms_savetol) are set by hand.
class MultiStartCollector : public ::testing::TestWithParam<int> {};

TEST_P(MultiStartCollector, StartsOnePhaseOneSubtreePerDistinctResult) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  root->app_objGoal = GetParam();
  root->ms_savetol = 1e-6;
  Search gd(root, solver_test::threads(1));
  gd.open();
  gd.drop_waiting_tasks();
  ombrix::InitialTask creator(&gd);
  auto owned = std::make_unique<MultiStartTask>(creator, 3);
  MultiStartTask &task = *owned;
  EXPECT_EQ(task.get_name(), "multi-start");
  EXPECT_EQ(task.get_targeted_time_stamp_offset(), 1);
  gd.start_running(std::move(owned));
  task.results_[0] = result(5, {1, 2});
  task.results_[1] = result(5 + 1e-7, {1 + 1e-7, 2});
  task.results_[2] = result(7, {3, 4});
  task.run();

  ASSERT_EQ(gd.get_root_nodes().size(), 2u);
  const auto &roots = gd.get_root_nodes()[1];
  ASSERT_EQ(roots.size(), 2u);
  const double sign = GetParam() == 1 ? -1.0 : 1.0;
  EXPECT_EQ(roots[0]->value_, 5.0);
  EXPECT_EQ(roots[0]->bound_, sign * 5.0);
  EXPECT_EQ(roots[1]->value_, 7.0);
  EXPECT_EQ(roots[1]->bound_, sign * 7.0);
  const std::vector<treesearch::AbstractTask *> tasks = gd.waiting();
  ASSERT_EQ(tasks.size(), 2u);
  const std::vector<std::vector<double>> starts = {{1, 2}, {3, 4}};
  for (size_t k = 0; k < 2; ++k) {
    auto *subtree = dynamic_cast<ombrix::SubtreeTaskNLPBB *>(tasks[k]);
    ASSERT_NE(subtree, nullptr);
    EXPECT_EQ(subtree->get_ombrix_task_info().phase_, 1);
    EXPECT_EQ(subtree->get_start_x(), starts[k]);
  }
  EXPECT_EQ(gd.next().restart_phase_, 1);
}

INSTANTIATE_TEST_SUITE_P(Goals, MultiStartCollector, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 0 ? "Minimise" : "Maximise";
                         });

// Evaluation 3 of four solves the relaxation from its start point into slot 3 only. Its presolve
// derives x0 >= 0.5 from the row and, x0 being binary, rounds it up: the point is (1, 0.5).
TEST(MultiStartEvaluation, FillsOnlyItsSlotAndPublishesItsStatistics) {
  solver_test::withPreparedRoot([](OBX_context *root) {
    Search gd(root, solver_test::threads(1));
    gd.open();
    ombrix::InitialTask creator(&gd);
    auto collector = std::make_unique<MultiStartTask>(creator, 4);
    MultiStartTask *slots = collector.get();
    const double start[2] = {0.0, 0.0};
    auto owned = std::make_unique<MultiStartEvaluationTask>(creator, 3, start, slots);
    MultiStartEvaluationTask &task = *owned;
    EXPECT_EQ(task.get_name(), "multistart_3");
    EXPECT_EQ(task.get_targeted_time_stamp_offset(), 2);
    gd.add_task(nullptr, std::move(collector));
    gd.start_running(std::move(owned));
    task.run();

    const MultiStartEvaluationResult &r = slots->results_[3];
    EXPECT_EQ(r.return_code, 0);
    EXPECT_NEAR(r.objective, 2.5, 1e-6);
    ASSERT_EQ(r.x.size(), 2u);
    EXPECT_NEAR(r.x[0], 1.0, 1e-6);
    EXPECT_NEAR(r.x[1], 0.5, 1e-6);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(slots->results_[k].return_code, 0);
      EXPECT_EQ(slots->results_[k].objective, 0.0);
      EXPECT_TRUE(slots->results_[k].x.empty());
    }
    const ombrix::OmbrixNlpStatistics &published = gd.next().statistics_;
    EXPECT_EQ(published.nlp_solves + published.lp_solves, 1);
  });
}

// The initial task draws one start point per evaluation; the multistart task waits for all of
// them, and the phase stays unset until it has run.
TEST(MultiStartInitialTask, OneEvaluationPerStartPointAndTheCollectorLast) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  root->mip_multistart = 1;
  root->ms_maxsolves = 3;
  root->mip_heuristic_misqp = 0;
  OB_set_mip_node_callback(root, solver_test::stopAtFirstReport, nullptr);
  Search gd(root, solver_test::threads(1));
  gd.run();
  EXPECT_EQ(gd.get_task_counter(), 5);
  EXPECT_EQ(gd.current_names(),
            (std::vector<std::string>{"multistart_0", "multistart_1", "multistart_2"}));
  const std::vector<treesearch::AbstractTask *> waiting = gd.waiting();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0]->get_name(), "multi-start");
  EXPECT_EQ(waiting[0]->get_number_of_predecessors(), 3);
  EXPECT_EQ(gd.get_solver_current_time_stamp_data().restart_phase_, -1);
}

}  // namespace
