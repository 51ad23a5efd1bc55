// The task order and the best-first task queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tree_search_support.h"
#include "treesearch/machine_task_manager.h"

namespace {

using treesearch::AbstractTask;
using treesearch::BfsMachineTaskManager;
using treesearch::has_lower_priority;
using treesearch_test::ToyTask;
using Node = AbstractTask::TaskNode;

std::shared_ptr<Node> node(int64_t id, std::shared_ptr<Node> father = nullptr, int64_t index = 0) {
  auto n = std::make_shared<Node>();
  n->id = id;
  if (father) {
    n->depth = father->depth + 1;
    n->child_index = index;
    n->father = std::move(father);
  }
  return n;
}

std::unique_ptr<ToyTask> task(std::vector<double> priority, std::shared_ptr<Node> n) {
  auto t = std::make_unique<ToyTask>(nullptr, 1, ToyTask::Body{}, std::move(priority));
  t->get_node() = std::move(n);
  return t;
}

// The first node's id, then the child index of every node below it.
TEST(TaskNode, PositionStringRunsFromTheFirstNodeDown) {
  auto first = node(7);
  EXPECT_EQ(first->get_position_string(), "7");
  auto leaf = node(3, node(9, node(4, first, 0), 12), 3);
  EXPECT_EQ(leaf->get_position_string(), "7,0,12,3");
}

TEST(BfsMachineTaskManager, EmptyManager) {
  BfsMachineTaskManager manager(nullptr);
  EXPECT_EQ(manager.size(), 0);
  EXPECT_EQ(manager.get_top_task(), nullptr);
  EXPECT_EQ(manager.pop_task(), nullptr);
}

// Smaller vector first, a proper prefix before its extensions, the empty vector first of all;
// the sequence of pops does not depend on the order of pushes.
TEST(BfsMachineTaskManager, PopsByPriorityWhateverThePushOrder) {
  const std::vector<std::vector<double>> expected = {
      {}, {0, 1}, {0, 1, 4.0}, {0, 1, 4.0, -2}, {0, 1, 5.0, -3}};
  std::vector<size_t> order = {4, 2, 0, 3, 1};
  std::sort(order.begin(), order.end());
  do {
    BfsMachineTaskManager manager(nullptr);
    for (size_t i : order) manager.push_task(task(expected[i], node(static_cast<int64_t>(i))));
    ASSERT_EQ(manager.size(), 5);
    for (const auto &priority : expected) {
      ASSERT_EQ(manager.get_top_task()->get_priority(), priority);
      EXPECT_EQ(manager.pop_task()->get_priority(), priority);
    }
    EXPECT_EQ(manager.pop_task(), nullptr);
  } while (std::next_permutation(order.begin(), order.end()));
}

// Ties between equal priorities, on this task tree:
//   r0 (id 0): c0 (index 0), c1 (index 1) -> g0 (index 0);   r1 (id 1): x0 (index 0)
struct TieCase {
  const char *name;
  const char *a;
  const char *b;
  bool aIsLower;
};

class TaskOrderTie : public ::testing::TestWithParam<TieCase> {};

TEST_P(TaskOrderTie, DecidedOnTheTaskTree) {
  auto r0 = node(0), r1 = node(1);
  auto c0 = node(2, r0, 0), c1 = node(3, r0, 1), x0 = node(4, r1, 0);
  auto g0 = node(5, c1, 0);
  auto byName = [&](const std::string &n) {
    if (n == "r0") return r0;
    if (n == "r1") return r1;
    if (n == "c0") return c0;
    if (n == "c1") return c1;
    if (n == "x0") return x0;
    return g0;
  };
  const TieCase &c = GetParam();
  auto a = task({1.0, 2.0}, byName(c.a));
  auto b = task({1.0, 2.0}, byName(c.b));
  EXPECT_EQ(has_lower_priority(*a, *b), c.aIsLower);
  EXPECT_EQ(has_lower_priority(*b, *a), !c.aIsLower);
}

INSTANTIATE_TEST_SUITE_P(
    Ties, TaskOrderTie,
    ::testing::Values(TieCase{"LaterSiblingAfterEarlier", "c1", "c0", true},
                      TieCase{"EarlierSiblingFirst", "c0", "c1", false},
                      TieCase{"LaterRootAfterEarlier", "r1", "r0", true},
                      TieCase{"DeeperFirst", "g0", "c0", false},
                      TieCase{"ShallowerAfterDeeper", "r0", "c0", true},
                      TieCase{"CousinsByTheirAncestors", "x0", "c1", true}),
    [](const ::testing::TestParamInfo<TieCase> &info) { return info.param.name; });

// A NaN position is skipped: the next position decides.
TEST(TaskOrder, UnorderedPositionIsSkipped) {
  auto a = task({NAN, 2.0}, node(0));
  auto b = task({NAN, 1.0}, node(1));
  EXPECT_TRUE(has_lower_priority(*a, *b));
  EXPECT_FALSE(has_lower_priority(*b, *a));
}

}  // namespace
