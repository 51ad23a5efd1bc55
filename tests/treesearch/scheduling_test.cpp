// Worker scheduling: what starts in which time stamp, what a task reads, when the search stops.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"
#include "tree_search_support.h"

namespace {

using namespace treesearch_test;
using TimeStampData = AbstractMachineGlobalData::AbstractTimeStampData;

class IntSolution : public treesearch::AbstractSolution {
 public:
  explicit IntSolution(int64_t value) : value(value) {}
  bool is_better_than(const AbstractSolution &other) const override {
    return value < static_cast<const IntSolution &>(other).value;
  }
  int64_t value;
};

// A task of the toy graph: it records what it reads at its start, sleeps a random time, makes
// two tasks (offsets 1 and 2) below maxDepth and publishes one processed node and a solution.
ToyTask::Body toyBody(int depth, int maxDepth) {
  return [depth, maxDepth](ToyTask &self) {
    AbstractMachineGlobalData &gd = self.global();
    const TimeStampData &start = gd.get_starting_time_stamp_data(self);
    const auto best = start.solution_pool_->get_best_solution();
    self.set_extra(std::to_string(start.processed_node_count_) + "/" +
                   std::to_string(start.solution_pool_->size()) + "/" +
                   (best ? std::to_string(static_cast<IntSolution &>(*best).value) : "-"));
    thread_local std::mt19937 random{std::random_device{}()};
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 800));
    if (depth < maxDepth) {
      addChild(self, 1, toyBody(depth + 1, maxDepth));
      addChild(self, 2, toyBody(depth + 1, maxDepth));
    }
    const int64_t value = (gd.get_task_position(self) * 7) % 23;
    gd.update_targeted_time_stamp_data(self, [value, depth](TimeStampData &d) {
      d.processed_node_count_ += 1;
      d.highest_depth_ = std::max<int64_t>(d.highest_depth_, depth);
      d.solution_pool_->add_solution(std::make_shared<IntSolution>(value));
    });
  };
}

std::vector<std::string> split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

// The Gantt rows without START, END and THREAD, which depend on the speed of the threads.
std::vector<std::string> scheduleRows(const std::string &tasksFile) {
  std::vector<std::string> rows;
  for (const std::string &line : split(readFile(tasksFile), '\n')) {
    std::vector<std::string> f = split(line, ';');
    if (f.size() != 10) continue;
    rows.push_back(f[0] + ";" + f[1] + ";" + f[5] + ";" + f[6] + ";" + f[7] + ";" + f[8] + ";" +
                   f[9]);
  }
  return rows;
}

TEST(TreeSearchSchedule, RepeatedRunsGiveTheSameSchedule) {
  constexpr int kRuns = 20, kMaxDepth = 4;
  constexpr int64_t kTasks = 2 * 31;  // two roots, each a binary tree of depth 4
  TempDir dir;
  std::vector<std::string> first;
  for (int run = 0; run < kRuns; ++run) {
    QuietGlobalData gd(parameters(3, 6, dir.file("trace")));
    addRoot(gd, 1, toyBody(0, kMaxDepth));
    addRoot(gd, 2, toyBody(0, kMaxDepth));
    gd.run();
    ASSERT_EQ(gd.get_finished_task_count(), kTasks);
    EXPECT_EQ(gd.get_current_time_stamp_data().processed_node_count_, kTasks);
    EXPECT_EQ(gd.get_current_time_stamp_data().highest_depth_, kMaxDepth);
    const std::vector<std::string> rows = scheduleRows(dir.file("trace_tasks.csv"));
    ASSERT_EQ(rows.size(), static_cast<size_t>(kTasks) + 1);
    if (run == 0) {
      first = rows;
    } else {
      ASSERT_EQ(rows, first) << "run " << run;
    }
  }
}

struct TargetCase {
  const char *name;
  int64_t threads;
  int64_t retarget;
  bool targetsNextTimeStamp;  // else start + offset + retarget
};

class TargetedTimeStamp : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetedTimeStamp, FollowsOffsetRetargetAndThreads) {
  const TargetCase &c = GetParam();
  TempDir dir;
  QuietGlobalData gd(parameters(c.threads, 8, dir.file("trace")));
  std::function<void(ToyTask &)> recursive = [&](ToyTask &self) {
    if (c.retarget > 0) self.global().change_targeted_time_stamp(self, c.retarget);
    if (self.get_node()->depth < 2) {
      addChild(self, 1, recursive);
      addChild(self, 2, recursive);
    }
  };
  addRoot(gd, 2, recursive);
  gd.run();
  ASSERT_EQ(gd.get_gantt_tasks().size(), 7u);
  for (const auto &g : gd.get_gantt_tasks()) {
    // the root has offset 2; first children offset 1, second children offset 2
    const int64_t offset = g.name != "0" && g.name.back() == '0' ? 1 : 2;
    const int64_t expected =
        c.targetsNextTimeStamp ? g.time_stamp + 1 : g.time_stamp + offset + c.retarget;
    EXPECT_EQ(g.targeted_time_stamp, expected) << g.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetedTimeStamp,
    ::testing::Values(TargetCase{"OneThreadIgnoresOffsets", 1, 0, true},
                      TargetCase{"OneThreadIgnoresRetargeting", 1, 3, true},
                      TargetCase{"SeveralThreadsUseOffsets", 3, 0, false},
                      TargetCase{"SeveralThreadsRetarget", 3, 3, false}),
    [](const ::testing::TestParamInfo<TargetCase> &info) { return info.param.name; });

// Task A runs until a task of the next time stamp has started: the next time stamp must open
// while A runs when A targets a later one, and A's starting record must stay readable.
struct OverlapCase {
  const char *name;
  int64_t offset;
  int64_t retarget;
};

class TimeStampOpensWhileTaskRuns : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(TimeStampOpensWhileTaskRuns, AndKeepsItsStartingRecord) {
  const OverlapCase &c = GetParam();
  // A and the later task must run side by side: the team needs two threads.
  const int teamSize = omp_get_max_threads();
  if (teamSize < 2) omp_set_num_threads(2);
  TempDir dir;
  QuietGlobalData gd(parameters(2, 8, dir.file("trace")));
  std::promise<void> laterTaskStarted;
  std::shared_future<void> started = laterTaskStarted.get_future().share();
  bool sawLaterTask = false;
  int64_t startedInZero = -1;
  addRoot(
      gd, c.offset,
      [&](ToyTask &self) {
        if (c.retarget > 0) gd.change_targeted_time_stamp(self, c.retarget);
        // A hang guard, not a timing check: the later task starts within this wait or never.
        sawLaterTask = started.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        startedInZero = gd.get_starting_time_stamp_data(self).started_tasks_;
      },
      {0});
  addRoot(
      gd, 1,
      [&](ToyTask &self) { addChild(self, 1, [&](ToyTask &) { laterTaskStarted.set_value(); }); },
      {1});
  gd.run();
  EXPECT_TRUE(sawLaterTask);
  EXPECT_EQ(startedInZero, 2);
  ASSERT_NE(ganttOf(gd, "1,0"), nullptr);
  EXPECT_EQ(ganttOf(gd, "1,0")->time_stamp, 1);
  EXPECT_EQ(ganttOf(gd, "0")->targeted_time_stamp, c.offset + c.retarget);
  omp_set_num_threads(teamSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeStampOpensWhileTaskRuns,
    ::testing::Values(OverlapCase{"OffsetTwo", 2, 0}, OverlapCase{"RetargetedByTwo", 1, 2}),
    [](const ::testing::TestParamInfo<OverlapCase> &info) { return info.param.name; });

TEST(TreeSearchSchedule, AtMostMaxTasksStartPerTimeStampInPriorityOrder) {
  TempDir dir;
  QuietGlobalData gd(parameters(1, 2, dir.file("trace")));
  for (double priority : {5.0, 1.0, 4.0, 2.0, 3.0}) addRoot(gd, 1, {}, {priority});
  gd.run();
  // name (= id), position, time stamp
  const std::vector<std::tuple<std::string, int64_t, int64_t>> expected = {
      {"1", 0, 0}, {"3", 1, 0}, {"4", 2, 1}, {"2", 3, 1}, {"0", 4, 2}};
  ASSERT_EQ(gd.get_gantt_tasks().size(), expected.size());
  for (size_t p = 0; p < expected.size(); ++p) {
    const auto &g = gd.get_gantt_tasks()[p];
    EXPECT_EQ(g.name, std::get<0>(expected[p]));
    EXPECT_EQ(g.position, std::get<1>(expected[p]));
    EXPECT_EQ(g.time_stamp, std::get<2>(expected[p]));
  }
}

// A successor of two tasks that target time stamps 4 and 6 starts in time stamp 6.
TEST(TreeSearchSchedule, SuccessorWaitsForAllItsPredecessors) {
  TempDir dir;
  QuietGlobalData gd(parameters(3, 8, dir.file("trace")));
  addRoot(gd, 1, [](ToyTask &self) {
    AbstractMachineGlobalData &g = self.global();
    auto successor = std::make_unique<ToyTask>(&g, 1);
    auto first = std::make_unique<ToyTask>(&g, 3);
    auto second = std::make_unique<ToyTask>(&g, 5);
    first->add_successor(*successor);
    second->add_successor(*successor);
    g.add_task(&self, std::move(first));
    g.add_task(&self, std::move(second));
    g.add_task(&self, std::move(successor));
  });
  gd.run();
  ASSERT_EQ(gd.get_gantt_tasks().size(), 4u);
  EXPECT_EQ(ganttOf(gd, "0,0")->targeted_time_stamp, 4);
  EXPECT_EQ(ganttOf(gd, "0,1")->targeted_time_stamp, 6);
  EXPECT_EQ(ganttOf(gd, "0,2")->time_stamp, 6);
}

// A stopped search runs no further task and does not report at its end; a task's exception is
// raised again by run.
struct StopCase {
  const char *name;
  int64_t threads;
  double timeLimit;
  bool firstTaskThrows;
};

class StoppedSearch : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedSearch, RunsNoQueuedTask) {
  const StopCase &c = GetParam();
  TreeSearchParameters p = parameters(c.threads, 8);
  p.time_limit = c.timeLimit;
  QuietGlobalData gd(p);
  std::atomic<int> laterRuns{0};
  addRoot(
      gd, 1,
      [&c, &laterRuns](ToyTask &self) {
        addChild(self, 1, [&laterRuns](ToyTask &) { laterRuns += 1; });
        if (c.firstTaskThrows) throw std::runtime_error("Failed to apply cut (OB_add_con).");
      },
      {0});
  if (c.threads == 1) addRoot(gd, 1, [&laterRuns](ToyTask &) { laterRuns += 1; }, {1});
  if (c.firstTaskThrows) {
    try {
      gd.run();
      FAIL() << "run returned normally";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "Failed to apply cut (OB_add_con).");
    }
  } else {
    gd.run();
  }
  EXPECT_TRUE(gd.is_stopped());
  EXPECT_EQ(laterRuns.load(), 0);
  EXPECT_EQ(gd.reports, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedSearch,
    ::testing::Values(StopCase{"TimeLimitZero", 1, 0.0, false},
                      StopCase{"TaskThrows", 1, INFINITY, true},
                      StopCase{"TaskThrowsWhileOthersWait", 3, INFINITY, true}),
    [](const ::testing::TestParamInfo<StopCase> &info) { return info.param.name; });

// The report of the first opened time stamp stops the search, as the gap test does.
class StoppingReport : public QuietGlobalData {
 public:
  using QuietGlobalData::QuietGlobalData;
  void report_time_stamp_change() override {
    QuietGlobalData::report_time_stamp_change();
    if (reports == 1) {
      stopped_.store(true);
      stopReported.set_value();
    }
  }
  std::promise<void> stopReported;
};

// A task still running when the search stops publishes into a time stamp that must never open:
// what the search reports would otherwise depend on which tasks happened to end after the stop.
TEST(TreeSearchSchedule, NothingOpensAfterTheStop) {
  // The two tasks must run side by side: the team needs two threads.
  const int teamSize = omp_get_max_threads();
  if (teamSize < 2) omp_set_num_threads(2);
  StoppingReport gd(parameters(2, 8));
  std::shared_future<void> stopped = gd.stopReported.get_future().share();
  std::promise<void> longTaskStarted;
  std::shared_future<void> started = longTaskStarted.get_future().share();
  bool sawStop = false;
  // Hang guards, not timing checks: what is waited for happens within the wait or never.
  addRoot(
      gd, 1, [&](ToyTask &) { started.wait_for(std::chrono::seconds(60)); }, {0});
  addRoot(
      gd, 2,
      [&](ToyTask &self) {
        longTaskStarted.set_value();
        sawStop = stopped.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        gd.update_targeted_time_stamp_data(self,
                                           [](TimeStampData &d) { d.processed_node_count_ += 7; });
      },
      {1});
  gd.run();
  omp_set_num_threads(teamSize);
  EXPECT_TRUE(sawStop);
  EXPECT_TRUE(gd.is_stopped());
  EXPECT_EQ(gd.reports, 1);
  EXPECT_EQ(gd.get_current_time_stamp_data().processed_node_count_, 0);
}

// A task that can never be released must end the search with an error, not leave the workers
// waiting forever.
TEST(TreeSearchSchedule, TaskThatCanNeverStartStopsTheSearch) {
  QuietGlobalData gd(parameters(3, 8));
  int runs = 0;
  addRoot(gd, 1, [&](ToyTask &) { runs += 1; });
  ToyTask neverRegistered(&gd, 1);
  auto successor = std::make_unique<ToyTask>(&gd, 1, [&](ToyTask &) { runs += 10; });
  neverRegistered.add_successor(*successor);
  gd.add_task(nullptr, std::move(successor));
  EXPECT_THROW(gd.run(), std::logic_error);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(gd.reports, 1);  // the opening at the end of the first task, none at the end of run
}

TEST(TreeSearchSchedule, ResultsAreCarriedIntoLaterTimeStamps) {
  QuietGlobalData gd(parameters(1, 8));
  int64_t seenByChild = -1;
  size_t poolSeenByChild = 0;
  addRoot(gd, 1, [&](ToyTask &self) {
    addChild(self, 1, [&](ToyTask &child) {
      const TimeStampData &d = child.global().get_starting_time_stamp_data(child);
      seenByChild = d.created_node_count_;
      poolSeenByChild = static_cast<size_t>(d.solution_pool_->size());
      child.global().update_targeted_time_stamp_data(child, [](TimeStampData &t) {
        t.created_node_count_ += 5;
        t.processing_time_ += 0.25;
      });
    });
    self.global().update_targeted_time_stamp_data(self, [](TimeStampData &t) {
      t.created_node_count_ += 3;
      t.processing_time_ += 0.5;
      t.solution_pool_->add_solution(std::make_shared<IntSolution>(4));
    });
  });
  gd.run();
  EXPECT_EQ(seenByChild, 3);
  EXPECT_EQ(poolSeenByChild, 1u);
  EXPECT_EQ(gd.get_current_time_stamp_data().created_node_count_, 8);
  EXPECT_DOUBLE_EQ(gd.get_current_time_stamp_data().processing_time_, 0.75);
  EXPECT_EQ(gd.get_current_time_stamp_data().solution_pool_->size(), 1);
  EXPECT_EQ(gd.get_current_time_stamp_data().solution_pool_->get_owner(), &gd);
  EXPECT_EQ(gd.reports, 3);  // time stamps 1 and 2 opened at task ends, then the end of run
  EXPECT_TRUE(gd.get_gantt_tasks().empty());  // no prefix, no Gantt records
  EXPECT_TRUE(gd.get_time_stamp_changes().empty());
}

}  // namespace
