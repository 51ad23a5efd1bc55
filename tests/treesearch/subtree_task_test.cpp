// The subtree task loop: nodes processed under the node manager's limits, unprocessed nodes split
// off as new subtree tasks in pop order, and the counters each task publishes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tree_search_support.h"
#include "treesearch/abstract_subtree_task.h"

namespace {

using namespace treesearch_test;
using treesearch::AbstractNode;
using treesearch::AbstractSubtreeTask;
using treesearch::DfsLimits;
using treesearch::DfsLocalNodeManager;
using NodePtr = std::shared_ptr<AbstractNode>;
using TimeStampData = AbstractMachineGlobalData::AbstractTimeStampData;

struct Published {
  int64_t processed = 0;
  int64_t created = 0;
  int64_t highest_depth = 0;
  int64_t child_index = 0;  // of the task in the task tree
};

// What the toy tasks of one search saw and published, by task name.
struct Recorder {
  int64_t max_depth = 2;           // nodes at this depth have no children
  DfsLimits split_limits;          // limits of every split-off task
  int64_t stop_after_node = -1;    // processed-node count at which a task requests its stop
  std::mutex mutex;
  std::vector<std::string> processed;  // node names in processing order
  std::vector<std::string> split;      // node names in splitting order
  std::vector<std::pair<std::string, Published>> published;  // in publishing order

  // The record of the task named name that published last.
  const Published &of(const std::string &name) const {
    for (auto it = published.rbegin(); it != published.rend(); ++it) {
      if (it->first == name) return it->second;
    }
    throw std::out_of_range(name);
  }
};

class ToySubtreeTask : public AbstractSubtreeTask {
 public:
  ToySubtreeTask(AbstractMachineGlobalData *gd, Recorder &recorder, NodePtr node,
                 const DfsLimits &limits)
      : AbstractTask(gd),
        AbstractSubtreeTask(std::make_unique<DfsLocalNodeManager>(std::move(node), limits)),
        recorder_(recorder) {}

  int64_t get_targeted_time_stamp_offset() const override { return 1; }

  std::vector<NodePtr> process_node(const NodePtr &node) override {
    {
      std::lock_guard<std::mutex> lock(recorder_.mutex);
      recorder_.processed.push_back(node->get_name());
    }
    if (recorder_.stop_after_node == processed_node_count_ + 1) stop_requested_ = true;
    if (node->depth >= recorder_.max_depth) return {};
    return makeChildren(node, 2);
  }

  std::unique_ptr<AbstractTask> new_subtree_task(const NodePtr &node) override {
    {
      std::lock_guard<std::mutex> lock(recorder_.mutex);
      recorder_.split.push_back(node->get_name());
    }
    return std::make_unique<ToySubtreeTask>(global_data_, recorder_, node, recorder_.split_limits);
  }

  // Runs under the global mutex.
  void update_time_stamp_data(TimeStampData &) override {
    recorder_.published.push_back({get_name(),
                                   {processed_node_count_, created_node_count_, highest_depth_,
                                    get_node()->child_index}});
  }

 private:
  Recorder &recorder_;
};

const DfsLimits kAllOff{-1, -1, -1, -1, -1, -1};
const DfsLimits kRootOnly{0, -1, -1, -1, -1, -1};

// Runs one search whose first task starts from a fresh root with the given limits.
std::unique_ptr<QuietGlobalData> runSearch(Recorder &recorder, const DfsLimits &first,
                                           int64_t threads) {
  auto gd = std::make_unique<QuietGlobalData>(parameters(threads, 4));
  gd->add_task(nullptr, std::make_unique<ToySubtreeTask>(gd.get(), recorder,
                                                         std::make_shared<ToyNode>(), first));
  gd->run();
  return gd;
}

TEST(SubtreeTask, AManagerThatStopsAtOnceHandsBackItsRootAndPublishesZeros) {
  Recorder r;
  r.split_limits = kAllOff;
  auto gd = runSearch(r, {-1, -1, 0, -1, -1, -1}, 1);
  EXPECT_EQ(r.split, std::vector<std::string>{"0"});
  EXPECT_EQ(r.processed,
            (std::vector<std::string>{"0", "0,1", "0,1,1", "0,1,0", "0,0", "0,0,1", "0,0,0"}));
  ASSERT_EQ(r.published.size(), 2u);
  const Published &first = r.published[0].second;
  EXPECT_EQ(first.processed, 0);
  EXPECT_EQ(first.created, 0);
  EXPECT_EQ(first.highest_depth, 0);
  // The task made from the root counts the root, which has no father, when it pops it.
  const Published &second = r.published[1].second;
  EXPECT_EQ(second.processed, 7);
  EXPECT_EQ(second.created, 7);
  EXPECT_EQ(second.highest_depth, 2);
  const TimeStampData &totals = gd->get_current_time_stamp_data();
  EXPECT_EQ(totals.processed_node_count_, 7);
  EXPECT_EQ(totals.created_node_count_, 7);
}

TEST(SubtreeTask, RootOnlyLimitsProcessOneNodeAndSplitLastCreatedChildFirst) {
  Recorder r;
  r.split_limits = kRootOnly;
  r.max_depth = 1;
  auto gd = runSearch(r, kRootOnly, 1);
  EXPECT_EQ(r.split, (std::vector<std::string>{"0,1", "0,0"}));
  const Published &root = r.of("0");
  EXPECT_EQ(root.processed, 1);
  EXPECT_EQ(root.created, 3);  // the root itself and its two children
  EXPECT_EQ(root.highest_depth, 0);
  // The split tasks got consecutive child indices in splitting order, and neither counts its
  // first node, which has a father, as created.
  EXPECT_EQ(r.of("0,1").child_index, 0);
  EXPECT_EQ(r.of("0,0").child_index, 1);
  EXPECT_EQ(r.of("0,0").created, 0);
  EXPECT_EQ(r.of("0,0").processed, 1);
  EXPECT_EQ(r.of("0,0").highest_depth, 1);
  EXPECT_EQ(gd->get_current_time_stamp_data().created_node_count_, 3);
}

struct LimitsCase {
  const char *name;
  DfsLimits limits;
  bool publishes;
  std::vector<std::string> split;
};

class SubtreeStopTest : public ::testing::TestWithParam<LimitsCase> {};

// process_node requests the stop at the first node and returns two children.
TEST_P(SubtreeStopTest, StopRequestEndsTheTask) {
  const LimitsCase &c = GetParam();
  Recorder r;
  r.stop_after_node = 1;
  r.max_depth = 1;
  r.split_limits = kRootOnly;
  auto gd = runSearch(r, c.limits, 1);
  EXPECT_EQ(r.processed.front(), "0");
  EXPECT_EQ(!r.published.empty() && r.published.front().first == "0", c.publishes);
  EXPECT_EQ(r.split, c.split);
  EXPECT_EQ(gd->get_current_time_stamp_data().created_node_count_, c.publishes ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SubtreeStopTest,
    ::testing::Values(LimitsCase{"ManagerWouldGoOn", kAllOff, false, {}},
                      LimitsCase{"ManagerStopsToo", {-1, -1, 1, -1, -1, -1}, true, {"0,1", "0,0"}}),
    [](const ::testing::TestParamInfo<LimitsCase> &info) { return std::string(info.param.name); });

TEST(SubtreeTask, EveryNodeIsCountedOnceWhateverTheThreadCount) {
  for (int64_t threads : {1, 3}) {
    Recorder r;
    r.max_depth = 4;
    r.split_limits = kRootOnly;
    auto gd = runSearch(r, kRootOnly, threads);
    const TimeStampData &totals = gd->get_current_time_stamp_data();
    EXPECT_EQ(totals.processed_node_count_, 31) << threads << " threads";
    EXPECT_EQ(totals.created_node_count_, 31) << threads << " threads";
    EXPECT_EQ(totals.highest_depth_, 4) << threads << " threads";
    EXPECT_EQ(r.published.size(), 31u) << threads << " threads";
  }
}

}  // namespace
