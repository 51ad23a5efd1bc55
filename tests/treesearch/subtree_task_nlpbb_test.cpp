// The branch-and-bound subtree task: the limits of split-off tasks by selection rule, the
// restart trigger, the depths with cut rounds, the root-node guard of new_subtree_task, the
// stop flags of a task that stops early and a node solve that runs out of memory.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/memory.h"
#include "core/test_hooks.h"
#include "solver_support.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solver_task.h"

namespace {

struct LimitCase {
  const char *name;
  int32_t select_rule;
  int64_t position;
  int64_t max_relative_depth;
  int64_t max_younger_siblings;
};

class SplitLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SplitLimits, ByRuleAndPosition) {
  const LimitCase &c = GetParam();
  const treesearch::DfsLimits limits = ombrix::split_limits(c.select_rule, c.position, 4);
  EXPECT_EQ(limits.max_relative_depth, c.max_relative_depth);
  EXPECT_EQ(limits.max_younger_siblings, c.max_younger_siblings);
  EXPECT_EQ(limits.max_processed_nodes, -1);
  EXPECT_EQ(limits.max_backtracks, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SplitLimits,
    ::testing::Values(LimitCase{"DepthFirstDives", 1, 0, -1, 0},
                      LimitCase{"BestBound", 2, 9, 0, -1},
                      LimitCase{"ComboEarlyTask", 3, 3, 0, -1},
                      LimitCase{"ComboLaterTaskDives", 3, 4, -1, 0}),
    [](const ::testing::TestParamInfo<LimitCase> &info) { return info.param.name; });

TEST(SplitLimits, AnUnknownRuleIsRefused) {
  try {
    ombrix::split_limits(4, 0, 4);
    FAIL();
  } catch (const std::invalid_argument &e) {
    EXPECT_STREQ(e.what(), "Invalid value for 'mip_nSelectRule': '4'");
  }
}

TEST(CutRoundDepth, ZeroAndPowersOfTwo) {
  for (int64_t d : {0, 1, 2, 4, 8, 16}) EXPECT_TRUE(ombrix::cut_round_depth(d)) << d;
  for (int64_t d : {3, 5, 6, 7, 12}) EXPECT_FALSE(ombrix::cut_round_depth(d)) << d;
}

// 40 integer variables in [0, 10]; the first `fractional` of them at 0.5, the rest integral.
struct RestartCase {
  const char *name;
  int fractional;
  int64_t processed;
  bool fires;
};

class RestartTrigger : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartTrigger, FourTimesTheFractionalCountAgainstProcessedNodes) {
  const RestartCase &c = GetParam();
  ModelContext root;
  solver_test::makeRoot(root, 40);
  for (int j = 0; j < 40; ++j)
    ASSERT_EQ(OB_set_var_primal_init_value(root, j, j < c.fractional ? 0.5 : 2.0), 0);
  EXPECT_EQ(ombrix::restart_triggered(root, root, c.processed), c.fires);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RestartTrigger,
    ::testing::Values(RestartCase{"TwentyNineOf120", 29, 120, true},
                      RestartCase{"ThirtyOf120", 30, 120, false},
                      RestartCase{"NoneOfOne", 0, 1, true}),
    [](const ::testing::TestParamInfo<RestartCase> &info) { return info.param.name; });

// A fixed variable does not count even when its value is fractional.
TEST(RestartTrigger, FixedVariablesDoNotCount) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  ASSERT_EQ(OB_set_var_primal_init_value(root, 0, 0.5), 0);
  ASSERT_EQ(OB_set_var_primal_init_value(root, 1, 0.5), 0);
  ASSERT_EQ(OB_set_var_upbnd(root, 1, 0.3), 0);
  EXPECT_FALSE(ombrix::restart_triggered(root, root, 4));
  EXPECT_TRUE(ombrix::restart_triggered(root, root, 5));
}

TEST(NewSubtreeTask, RootNodeIsRejected) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  solver_test::OpenGlobalData gd(root, solver_test::threads(1));
  gd.open();
  ombrix::InitialTask creator(&gd);
  std::shared_ptr<ombrix::NodeNLPBB> first = ombrix::make_root_node(gd, 1);
  ombrix::SubtreeTaskNLPBB task(creator, ombrix::make_local_node_manager(gd, first), {});
  try {
    task.new_subtree_task(first);
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Root node should not be passed as new_subtree_task argument.");
  }
}

// Under mip_selectrule 3 the first tasks to start split one node at a time. What counts is the
// start position, not the id: ids follow the order in which concurrent tasks register their
// tasks, which depends on the speed of the threads.
TEST(NewSubtreeTask, TheSplitOfTheCombinedRuleFollowsTheStartPosition) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  root->mip_selectrule = 3;
  solver_test::OpenGlobalData gd(root, solver_test::threads(4));
  gd.open();
  ombrix::InitialTask creator(&gd);
  std::shared_ptr<ombrix::NodeNLPBB> first = ombrix::make_root_node(gd, 0);
  auto child = std::make_shared<ombrix::NodeNLPBB>();
  child->father = first;
  child->depth = 1;
  auto &task = dynamic_cast<ombrix::SubtreeTaskNLPBB &>(gd.start_running(
      std::make_unique<ombrix::SubtreeTaskNLPBB>(creator, ombrix::make_local_node_manager(gd, first),
                                                 std::vector<double>())));
  ASSERT_GE(task.get_node()->id, 4);  // an id past the thread count, position 0
  std::unique_ptr<treesearch::AbstractTask> split = task.new_subtree_task(child);
  // The split task's manager, read through a member pointer of the base that holds it.
  struct ManagerOf : ombrix::SubtreeTaskNLPBB {
    static auto member() { return &ManagerOf::node_manager_; }
  };
  auto &splitTask = dynamic_cast<treesearch::AbstractSubtreeTask &>(*split);
  const auto &manager =
      dynamic_cast<const treesearch::DfsLocalNodeManager &>(*(splitTask.*ManagerOf::member()));
  EXPECT_EQ(manager.get_limits().max_relative_depth, 0);
  EXPECT_EQ(manager.get_limits().max_younger_siblings, -1);
}

// A node solve that ran out of memory, or whose relaxation is unbounded, stops its task at the
// next node, which the run loop ends without the task's publication; the flag still reaches the
// targeted time stamp, so the search ends with that code instead of waiting for the lost work.
struct EarlyStopCase {
  const char *name;
  bool out_of_memory;
  int32_t unbounded_code;
};

class SubtreeTaskRun : public ::testing::TestWithParam<EarlyStopCase> {};

TEST_P(SubtreeTaskRun, StopFlagIsPublishedWhenTheLoopEndsEarly) {
  struct StoppingTask : ombrix::SubtreeTaskNLPBB {
    StoppingTask(treesearch::AbstractTask &creator,
                 std::unique_ptr<treesearch::AbstractLocalNodeManager> manager,
                 const EarlyStopCase &c)
        : treesearch::AbstractTask(creator.get_global_data()),
          SubtreeTaskNLPBB(creator, std::move(manager), {}),
          case_(c) {}
    std::vector<std::shared_ptr<treesearch::AbstractNode>> process_node(
        const std::shared_ptr<treesearch::AbstractNode> &node) override {
      out_of_memory_ = case_.out_of_memory;
      unbounded_code_ = case_.unbounded_code;
      stop_requested_ = true;
      auto child = std::make_shared<ombrix::NodeNLPBB>();
      child->father = node;
      child->depth = node->depth + 1;
      return {child};
    }
    EarlyStopCase case_;
  };
  const EarlyStopCase &c = GetParam();
  ModelContext root;
  solver_test::makeRoot(root, 2);
  solver_test::OpenGlobalData gd(root, solver_test::threads(1));
  gd.open();
  ombrix::InitialTask creator(&gd);
  std::shared_ptr<ombrix::NodeNLPBB> first = ombrix::make_root_node(gd, 0);
  // No limits: the child stays in the task's own manager, so the loop goes on to it.
  auto manager = std::make_unique<treesearch::DfsLocalNodeManager>(first, treesearch::DfsLimits());
  treesearch::AbstractTask &task = gd.start_running(
      std::make_unique<StoppingTask>(creator, std::move(manager), c));
  task.run();
  EXPECT_EQ(gd.next().out_of_memory_, c.out_of_memory);
  EXPECT_EQ(gd.next().unbounded_code_, c.unbounded_code);
  EXPECT_EQ(gd.next().processed_node_count_, 0);  // the usual publication did not run
}

INSTANTIATE_TEST_SUITE_P(Stops, SubtreeTaskRun,
                         ::testing::Values(EarlyStopCase{"OutOfMemory", true, 0},
                                           EarlyStopCase{"Unbounded", false, -300},
                                           EarlyStopCase{"UnboundedOrInfeasible", false, -301}),
                         [](const ::testing::TestParamInfo<EarlyStopCase> &info) {
                           return info.param.name;
                         });

// Stands in for a node solve that ran out of memory after making the tightened lower bounds
// but before the upper ones.
int halfTightenedOutOfMemory(OBX_context *ctx, int, double *, double *, int, double *, double *,
                             double *, double *, double *, double *, void *) {
  allocDoubleArray(ctx, &ctx->app_xLoTight, static_cast<uint64_t>(ctx->app_n));
  return -503;
}

// Node processing stops the task on the memory code without reading those bounds.
TEST(SubtreeTaskProcessNode, OutOfMemoryWithHalfMadeTightBoundsStopsTheTask) {
  ModelContext root;
  solver_test::makeRoot(root, 2);
  solver_test::OpenGlobalData gd(root, solver_test::threads(1));
  gd.open();
  ombrix::InitialTask creator(&gd);
  std::shared_ptr<ombrix::NodeNLPBB> first = ombrix::make_root_node(gd, 0);
  auto owned = std::make_unique<ombrix::SubtreeTaskNLPBB>(
      creator, ombrix::make_local_node_manager(gd, first), std::vector<double>{});
  ombrix::SubtreeTaskNLPBB &task = *owned;
  gd.start_running(std::move(owned));
  task.start();
  testHooks.solveDriver = halfTightenedOutOfMemory;
  const auto children = task.process_node(first);
  testHooks.solveDriver = nullptr;
  EXPECT_TRUE(children.empty());
  EXPECT_TRUE(task.is_out_of_memory());
}

}  // namespace
