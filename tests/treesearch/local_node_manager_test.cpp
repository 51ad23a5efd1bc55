// The depth-first local node manager: which nodes a subtree keeps, in which order it takes them,
// when it stops and in which order it hands the rest back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tree_search_support.h"

namespace {

using treesearch::AbstractNode;
using treesearch::DfsLimits;
using treesearch::DfsLocalNodeManager;
using treesearch_test::makeChildren;
using treesearch_test::ToyNode;
using NodePtr = std::shared_ptr<AbstractNode>;

// The limits are filled by position: relative depth, younger siblings, maximum processed, minimum
// processed, depth gap, backtracks. A value of -1 switches a limit off.
struct WalkCase {
  const char *name;
  DfsLimits limits;
  std::vector<std::string> processed;  // in order
  std::vector<std::string> leftover;   // in the order pop_node hands them back
};

// The loop of a subtree task over a binary tree of depth 2 whose nodes all have bound 0.
class DfsWalkTest : public ::testing::TestWithParam<WalkCase> {};

// should_stop is asked before each pop and also ends the loop when no node is left. Once it says
// stop, pop_node still returns the remaining nodes, which is how the leftovers are collected.
TEST_P(DfsWalkTest, ProcessesAndHandsBack) {
  const WalkCase &c = GetParam();
  DfsLocalNodeManager manager(std::make_shared<ToyNode>(), c.limits);
  std::vector<std::string> processed, leftover;
  while (!manager.should_stop()) {
    NodePtr node = manager.pop_node();
    processed.push_back(node->get_name());
    // The tree has 1 + 2 + 4 = 7 nodes. With equal bounds the child pushed last is taken first, so
    // 0,1 comes before 0,0.
    if (node->depth < 2) {
      for (const NodePtr &child : makeChildren(node, 2)) manager.push_node(child);
    }
  }
  // Read before the leftovers are popped, so that it covers the walk alone.
  const int64_t counted = manager.get_number_processed_nodes();
  while (manager.size() > 0) leftover.push_back(manager.pop_node()->get_name());
  EXPECT_EQ(processed, c.processed);
  EXPECT_EQ(leftover, c.leftover);
  EXPECT_EQ(counted, static_cast<int64_t>(processed.size()));
}

// With a depth gap of 0 the walk ends after 0,1,0 at depth 2, because the next node, 0,0, lies at
// depth 1. A minimum of 5 lets that node through as the fifth; the two after it are at depth 2
// again, so all seven are processed. The maximum of 5 wins over a minimum of 10. Taking 0,1,0
// straight after its sibling 0,1,1 is the first backtrack, and going on to 0,0 would be the
// second.
INSTANTIATE_TEST_SUITE_P(
    Limits, DfsWalkTest,
    ::testing::Values(
        WalkCase{"AllOff",
                 {-1, -1, -1, -1, -1, -1},
                 {"0", "0,1", "0,1,1", "0,1,0", "0,0", "0,0,1", "0,0,0"},
                 {}},
        WalkCase{"RelativeDepthZero", {0, -1, -1, -1, -1, -1}, {"0"}, {"0,1", "0,0"}},
        WalkCase{"YoungerSiblingsZero",
                 {-1, 0, -1, -1, -1, -1},
                 {"0", "0,1", "0,1,1"},
                 {"0,1,0", "0,0"}},
        WalkCase{"ProcessedTwo",
                 {-1, -1, 2, -1, -1, -1},
                 {"0", "0,1"},
                 {"0,1,1", "0,1,0", "0,0"}},
        WalkCase{"MaxProcessedBeforeMin",
                 {-1, -1, 5, 10, -1, -1},
                 {"0", "0,1", "0,1,1", "0,1,0", "0,0"},
                 {"0,0,1", "0,0,0"}},
        WalkCase{"DepthGapZero",
                 {-1, -1, -1, -1, 0, -1},
                 {"0", "0,1", "0,1,1", "0,1,0"},
                 {"0,0"}},
        WalkCase{"MinProcessedOverridesDepthGap",
                 {-1, -1, -1, 5, 0, -1},
                 {"0", "0,1", "0,1,1", "0,1,0", "0,0", "0,0,1", "0,0,0"},
                 {}},
        WalkCase{"BacktracksZero",
                 {-1, -1, -1, -1, -1, 0},
                 {"0", "0,1", "0,1,1"},
                 {"0,1,0", "0,0"}},
        WalkCase{"BacktracksOne",
                 {-1, -1, -1, -1, -1, 1},
                 {"0", "0,1", "0,1,1", "0,1,0"},
                 {"0,0"}}),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

// The root itself is at relative depth 0 and passes the limit. Its children are accepted by
// push_node but stay unprocessed.
TEST(DfsLocalNodeManager, RelativeDepthZeroDefersEveryChildOfTheRoot) {
  auto root = std::make_shared<ToyNode>();
  DfsLocalNodeManager manager(root, {0, -1, -1, -1, -1, -1});
  EXPECT_FALSE(manager.should_stop());
  ASSERT_EQ(manager.pop_node(), root);
  for (const NodePtr &child : makeChildren(root, 3)) manager.push_node(child);
  EXPECT_TRUE(manager.should_stop());
  EXPECT_EQ(manager.size(), 3);
  // A node popped after the stop is handed back, not processed, so the count stays at 1.
  manager.pop_node();
  EXPECT_EQ(manager.get_number_processed_nodes(), 1);
}

// The first child follows its own father and is no backtrack; the second follows a sibling and is
// one. A third would make two, which exceeds a limit of 1 but not a limit of 2.
TEST(DfsLocalNodeManager, TwoSiblingsPoppedInARowCountOneBacktrack) {
  for (int64_t limit : {1, 2}) {
    auto root = std::make_shared<ToyNode>();
    DfsLocalNodeManager manager(root, {-1, -1, -1, -1, -1, limit});
    manager.pop_node();  // the first pop is never a backtrack
    for (const NodePtr &child : makeChildren(root, 3)) manager.push_node(child);
    manager.pop_node();
    EXPECT_FALSE(manager.should_stop());
    manager.pop_node();
    // One backtrack so far, and the next sibling would be another.
    EXPECT_EQ(manager.should_stop(), limit == 1) << "max_backtracks " << limit;
  }
}

struct BoundCase {
  const char *name;
  std::vector<double> bounds;  // pushed in this order, all at depth 1
  std::vector<int> popOrder;   // positions in bounds
};

class DfsBoundOrderTest : public ::testing::TestWithParam<BoundCase> {};

// The order alone is tested here, and should_stop is never asked.
TEST_P(DfsBoundOrderTest, LargerBoundIsTakenFirst) {
  const BoundCase &c = GetParam();
  auto root = std::make_shared<ToyNode>();
  DfsLocalNodeManager manager(root, {});
  manager.pop_node();
  std::vector<NodePtr> pushed;
  for (double bound : c.bounds) {
    // Father and depth are set by hand because makeChildren is not used. With equal depths only
    // the bound and the push order can decide.
    auto node = std::make_shared<ToyNode>(bound);
    node->father = root;
    node->depth = 1;
    pushed.push_back(node);
    manager.push_node(node);
  }
  // The pointers are compared, not the bounds, so two nodes with equal bounds can still be told
  // apart.
  for (int expected : c.popOrder) EXPECT_EQ(manager.pop_node(), pushed[expected]);
}

// For 7, 6, 1 each new node goes behind the larger ones already there. Equal bounds leave the
// newest in front, and a NaN pushed after a number comes out after it.
INSTANTIATE_TEST_SUITE_P(
    Pushes, DfsBoundOrderTest,
    ::testing::Values(BoundCase{"SmallerFirst", {3.0, 5.0}, {1, 0}},
                      BoundCase{"LargerFirst", {5.0, 3.0}, {0, 1}},
                      BoundCase{"EqualBoundsLastPushedFirst", {4.0, 4.0}, {1, 0}},
                      BoundCase{"SinksPastSeveral", {7.0, 6.0, 1.0}, {0, 1, 2}},
                      BoundCase{"NanSinks", {2.0, NAN}, {0, 1}}),
    [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

// Depth ranks before bound: the node with bound 1 at depth 2 is taken before the one with bound 9
// at depth 1. Otherwise the walk would leave a branch before finishing it.
TEST(DfsLocalNodeManager, ADeeperNodeDoesNotSinkBelowAShallowerOne) {
  auto root = std::make_shared<ToyNode>();
  DfsLocalNodeManager manager(root, {});
  manager.pop_node();
  auto shallow = std::make_shared<ToyNode>(9.0);
  shallow->father = root;
  shallow->depth = 1;
  manager.push_node(shallow);
  auto deep = std::make_shared<ToyNode>(1.0);
  deep->father = shallow;
  deep->depth = 2;
  manager.push_node(deep);
  EXPECT_EQ(manager.pop_node(), deep);
}

}  // namespace
