// A root context and an open solver global data for the tests of the solver's side of the
// tree search: the hooks can be called on a time stamp made by hand.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/timers.h"
#include "ombrix.h"
#include "support/model_support.h"
#include "treesearch/solver_global_data.h"

namespace solver_test {

// The global data with time stamp 0 open and the machine's state readable.
class OpenGlobalData : public ombrix::MachineGlobalData {
 public:
  using MachineGlobalData::MachineGlobalData;

  // Makes time stamps 0 and 1 and opens 0; the task manager is made as run makes it.
  TimeStampData &open() {
    task_manager_ = make_task_manager();
    time_stamp_datas_[0] = make_time_stamp_data();
    time_stamp_datas_[1] = make_time_stamp_data();
    current_time_stamp_ = 0;
    return get_solver_current_time_stamp_data();
  }
  TimeStampData &next() { return static_cast<TimeStampData &>(get_next_time_stamp_data()); }
  treesearch::AbstractMachineTaskManager &manager() { return *task_manager_; }
  void drop_next() { time_stamp_datas_.erase(current_time_stamp_ + 1); }
  bool stopped() const { return stopped_.load(); }
  // The search's lock, as another worker holds it while it starts or ends a task.
  std::unique_lock<std::mutex> hold_lock() { return std::unique_lock<std::mutex>(mutex_); }
  void stop() { stopped_.store(true); }
  // Makes task a running task that started in time stamp 0 and targets time stamp 1, as a
  // worker does when it takes a task (positions count the starts); the global data owns it from
  // now on.
  treesearch::AbstractTask &start_running(std::unique_ptr<treesearch::AbstractTask> task) {
    static int64_t nextId = 1000;
    task->get_node() = std::make_shared<treesearch::AbstractTask::TaskNode>();
    task->get_node()->id = nextId++;
    auto record = std::make_unique<RunningTaskData>();
    record->starting_time_stamp = 0;
    record->targeted_time_stamp = 1;
    record->position = started_task_count_++;
    record->task = std::move(task);
    treesearch::AbstractTask &running = *record->task;
    running_task_datas_.emplace(running.get_node()->id, std::move(record));
    get_time_stamp_data(0).running_started_tasks_ += 1;
    get_time_stamp_data(1).running_targeting_tasks_ += 1;
    running_task_count_ += 1;
    return running;
  }
  int64_t targeted(treesearch::AbstractTask &task) {
    return get_running_task_data(task).targeted_time_stamp;
  }
  // The registered initial task leaves the waiting list, as the machine's first filling does.
  void drop_waiting_tasks() { not_yet_available_tasks_.clear(); }
};

// A minimising root of n integer variables in [0, 10] with its mixed-integer timers running;
// no log by default.
inline void makeRoot(ModelContext &root, int n) {
  OB_add_vars(root, n, nullptr);
  for (int j = 0; j < n; ++j) {
    OB_set_var_type(root, j, 1);
    OB_set_var_lobnd(root, j, 0.0);
    OB_set_var_upbnd(root, j, 10.0);
  }
  root->mip_outlevel = 0;
  wallTimerStart(root->timers, kWallMipSolve);
  cpuTimerStart(root->timers, kCpuMipSolve);
}

// A node routine that asks the search to stop at its first report.
inline int stopAtFirstReport(OB_context *, const double *, const double *, void *) {
  return -504;
}

inline treesearch::TreeSearchParameters threads(int64_t count) {
  treesearch::TreeSearchParameters p;
  p.number_of_threads = count;
  return p;
}

}  // namespace solver_test
