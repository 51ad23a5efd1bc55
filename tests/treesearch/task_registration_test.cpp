// Registration of tasks (ids, task nodes, names, starting time stamps) and the rejected calls of
// the global data.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "support/test_support.h"
#include "tree_search_support.h"

namespace {

using namespace treesearch_test;

// Checks what the global data accepts and records when tasks are added. The table-driven part
// makes one bad call per case on a fresh global data that has not been run, and compares both the
// exception type and the exact text. The later tests run a search on one thread, so that ids and
// child indices are predictable, and then look at the task counter or the recorded Gantt entries.
enum class Kind { InvalidArgument, OutOfRange };

struct CallCase {
  const char *name;
  // Does its own setup on the global data it receives, then makes the call that must throw.
  std::function<void(QuietGlobalData &)> call;
  Kind kind;
  const char *message;
};

class RejectedCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(RejectedCall, RaisesItsText) {
  QuietGlobalData gd(parameters(3, 6));
  const CallCase &c = GetParam();
  try {
    c.call(gd);
    // Reached only if nothing was thrown. An exception of a type not caught below leaves the test
    // body and fails the test as well.
    FAIL() << "no exception";
  } catch (const std::invalid_argument &e) {
    EXPECT_EQ(c.kind, Kind::InvalidArgument);
    EXPECT_STREQ(e.what(), c.message);
  } catch (const std::out_of_range &e) {
    EXPECT_EQ(c.kind, Kind::OutOfRange);
    EXPECT_STREQ(e.what(), c.message);
  }
}

// Registers count tasks without father and returns the last.
ToyTask *registerRoots(QuietGlobalData &gd, int count) {
  // Ids start at 0 on a fresh global data, so the returned task has id count - 1; the messages
  // below rely on this, for example id 3 after four roots.
  ToyTask *last = nullptr;
  for (int i = 0; i < count; ++i) last = addRoot(gd, 1);
  return last;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RejectedCall,
    ::testing::Values(
        CallCase{"NullTask", [](QuietGlobalData &gd) { gd.add_task(nullptr, nullptr); },
                 Kind::InvalidArgument, "Input task must not be 'nullptr'."},
        CallCase{"FatherNotRunning",
                 [](QuietGlobalData &gd) {
                   // The father is registered but still waiting, as run was not called. The
                   // message already names the child '0,0' with id 1, so its place in the tree is
                   // worked out before the refusal.
                   ToyTask *father = registerRoots(gd, 1);
                   gd.add_task(father, std::make_unique<ToyTask>(&gd, 1));
                 },
                 Kind::InvalidArgument,
                 "The father of a task must be a currently running task. Task '0,0', id: "
                 "'1'. Father: '0' id '0'."},
        CallCase{"MissingTimeStamp", [](QuietGlobalData &gd) { gd.get_time_stamp_data(99); },
                 Kind::OutOfRange,
                 "'get_time_stamp_data' called for time stamp '99' but doesn't contain it."},
        CallCase{"WaitingTaskIsNotRunning",
                 [](QuietGlobalData &gd) { gd.get_running_task_data(*registerRoots(gd, 4)); },
                 Kind::InvalidArgument,
                 "'get_running_task_data' called for task with id '3' and string id '3' "
                 "which is not running."},
        CallCase{"RetargetByZero",
                 [](QuietGlobalData &gd) {
                   // Six roots make the last id 5. This task is not running either, yet the text
                   // expected is the one about the offset.
                   gd.change_targeted_time_stamp(*registerRoots(gd, 6), 0);
                 },
                 Kind::InvalidArgument,
                 "A task can only change for a targeted time stamps greater or equal to its "
                 "current targeted time stamp + 1. Task 5 changed its targeted time stamp to "
                 "its current time stamp + 0."}),
    [](const ::testing::TestParamInfo<CallCase> &info) { return info.param.name; });

TEST(AddTask, OffsetZeroIsRejectedWithoutUsingAnId) {
  QuietGlobalData gd(parameters(1, 8));
  int runs = 0;
  addRoot(gd, 1, [&](ToyTask &) { runs += 1; });
  // The rejected body would add 10, so the final count of 1 shows both that it never ran and that
  // the first root ran exactly once.
  EXPECT_THROW(gd.add_task(nullptr, std::make_unique<ToyTask>(&gd, 0, [&](ToyTask &) {
                 runs += 10;
               })),
               std::invalid_argument);
  EXPECT_EQ(gd.get_task_counter(), 1);
  ToyTask *next = addRoot(gd, 1);
  EXPECT_EQ(next->get_node()->id, 1);
  gd.run();
  EXPECT_EQ(runs, 1);
}

// Root 7 creates three tasks, the first of which creates one more after root 7 is gone.
TEST(AddTask, ChildrenAreNumberedInTheOrderOfCreation) {
  TempDir dir;
  // dir is declared before gd, so the directory outlives the global data that was given a path in
  // it.
  QuietGlobalData gd(parameters(1, 8, dir.file("trace")));
  // Ids 0 to 6 are used up here, which makes the next root number 7.
  for (int i = 0; i < 7; ++i) addRoot(gd, 1);
  int64_t childrenOfSeven = -1;
  addRoot(gd, 1, [&](ToyTask &self) {
    // The inner body runs only when task 7,0 itself is run, after root 7 has finished, so 7,0,0 is
    // not among the three children counted below.
    addChild(self, 1, [](ToyTask &child) { addChild(child, 1); });
    addChild(self, 1);
    addChild(self, 1);
    childrenOfSeven = self.get_node()->number_of_children;
  });
  gd.run();
  EXPECT_EQ(childrenOfSeven, 3);
  const auto *seven = ganttOf(gd, "7");
  ASSERT_NE(seven, nullptr);
  for (const char *name : {"7,0", "7,1", "7,2", "7,0,0"}) {
    const auto *g = ganttOf(gd, name);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_EQ(g->node_id, name);
    // Cutting the name at its last comma gives the father's name: 7,0,0 becomes 7,0 and 7,1
    // becomes 7.
    EXPECT_EQ(g->father_node_id, std::string(name).substr(0, std::string(name).rfind(',')));
  }
  // A task made by a running task starts in its father's targeted time stamp.
  EXPECT_EQ(ganttOf(gd, "7,1")->time_stamp, seven->targeted_time_stamp);
  // The father here is 7,0, so the start follows that task's target and not root 7's.
  EXPECT_EQ(ganttOf(gd, "7,0,0")->time_stamp, ganttOf(gd, "7,0")->targeted_time_stamp);
}

}  // namespace
