// The solver's task manager: the RENS and RINS slots with their 512-pop spacing, replacement of
// a waiting slot task, and the phase gate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "solver_support.h"
#include "treesearch/solver_task.h"
#include "treesearch/solver_task_manager.h"

namespace {

using ombrix::MachineTaskManager;
using ombrix::OmbrixTask;

// Drives a MachineTaskManager directly, pushing hand-made tasks and comparing the names that come
// back from its pops. The fixture opens time stamp 0 of a real global data, and the tests move the
// search's phase by writing restart_phase_ through tsd. No task is ever run: its constructor fills
// in the slot flags, the phase and the node, and an optional counter owned by the test records its
// destruction.
enum class Slot { None, Rens, Rins };

class SlotTask : public OmbrixTask {
 public:
  SlotTask(ombrix::MachineGlobalData *gd, std::string name, Slot slot, int64_t phase,
           int *destroyed)
      : treesearch::AbstractTask(gd), name_(std::move(name)), destroyed_(destroyed) {
    get_ombrix_task_info().is_rens_task_ = slot == Slot::Rens;
    get_ombrix_task_info().is_rins_task_ = slot == Slot::Rins;
    get_ombrix_task_info().phase_ = phase;
    // These tasks go straight to push_task without being registered, so the node and its id are
    // made here. The counter is shared by all tests in the process, so ids grow in creation order
    // but have no fixed starting value.
    static int64_t nextId = 0;
    node_ = std::make_shared<TaskNode>();
    node_->id = nextId++;
  }
  ~SlotTask() override {
    if (destroyed_) *destroyed_ += 1;
  }
  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  std::string get_name() const override { return name_; }
  void run() override {}

 private:
  std::string name_;
  int *destroyed_;
};

class SolverTaskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    solver_test::makeRoot(root, 1);
    tsd = &gd.open();
    tsd->restart_phase_ = 0;
  }
  void push(const std::string &name, Slot slot = Slot::None, int64_t phase = 0,
            int *destroyed = nullptr) {
    manager.push_task(std::make_unique<SlotTask>(&gd, name, slot, phase, destroyed));
  }
  std::string pop() {
    auto task = manager.pop_task();
    return task ? task->get_name() : "null";
  }

  // Declaration order matters: gd is built from root and manager from gd, and destruction in
  // reverse lets tasks still held by manager go before the global data they point to.
  ModelContext root;
  solver_test::OpenGlobalData gd{root, solver_test::threads(1)};
  ombrix::MachineGlobalData::TimeStampData *tsd = nullptr;
  MachineTaskManager manager{&gd};
};

TEST_F(SolverTaskManagerTest, ANewerRensTaskReplacesAndDestroysTheWaitingOne) {
  int destroyed = 0;
  push("rens1", Slot::Rens, 0, &destroyed);
  push("rens2", Slot::Rens, 0, &destroyed);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(manager.size(), 1);
  EXPECT_EQ(pop(), "rens2");
  EXPECT_EQ(manager.size(), 0);
}

TEST_F(SolverTaskManagerTest, TheTwoSlotsAloneGiveSizeTwoAndAreHandedOutAtOnce) {
  push("rins", Slot::Rins);
  EXPECT_EQ(pop(), "rins");  // nothing else queued
  push("rens", Slot::Rens);
  push("rins", Slot::Rins);
  EXPECT_EQ(manager.size(), 2);
  EXPECT_EQ(pop(), "rens");
  // This is pop 3 and the last rins task left at pop 1, so the spacing does not apply once the
  // ordinary queue is empty.
  EXPECT_EQ(pop(), "rins");
  EXPECT_EQ(pop(), "null");
}

TEST_F(SolverTaskManagerTest, ASlotTaskWaitsMoreThan512PopsWhileOthersAreQueued) {
  for (int i = 0; i < 600; ++i) push("other");
  push("rens1", Slot::Rens);
  EXPECT_EQ(pop(), "rens1");  // pop 1: the initial spacing has long passed
  push("rens2", Slot::Rens);
  // Pops 2 to 513 are 512 pops after rens1. Of the 600 ordinary tasks 88 are then left, so rens2
  // comes out next by its slot and not because the queue ran dry.
  for (int c = 2; c <= 513; ++c) ASSERT_EQ(pop(), "other") << "pop " << c;
  EXPECT_EQ(pop(), "rens2");  // pop 514 > 1 + 512
}

TEST_F(SolverTaskManagerTest, ALaterPhaseIsHeldBackUntilTheSearchReachesIt) {
  push("phase1", Slot::None, 1);
  EXPECT_EQ(pop(), "null");
  // The null pop did not discard the task; it is still counted while its phase 1 is above the
  // current phase 0.
  EXPECT_GT(manager.size(), 0);
  tsd->restart_phase_ = 1;
  EXPECT_EQ(pop(), "phase1");
}

TEST_F(SolverTaskManagerTest, DestroysEveryHeldTask) {
  int destroyed = 0;
  {
    // The inner scope destroys the manager before the count is read, with one task in the ordinary
    // queue and one in each slot.
    MachineTaskManager local(&gd);
    local.push_task(std::make_unique<SlotTask>(&gd, "a", Slot::None, 0, &destroyed));
    local.push_task(std::make_unique<SlotTask>(&gd, "b", Slot::Rens, 0, &destroyed));
    local.push_task(std::make_unique<SlotTask>(&gd, "c", Slot::Rins, 0, &destroyed));
  }
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
