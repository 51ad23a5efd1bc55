// The solver's tasks: the task base with the information the solver's task manager reads
// (phase, RENS and RINS routing), and the first task of every search, which checks the rounded
// start points and starts the branch and bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "treesearch/abstract_task.h"

namespace ombrix {

class MachineGlobalData;

class OmbrixTask : public virtual treesearch::AbstractTask {
 public:
  class TaskInfo : public treesearch::AbstractTask::AbstractTaskInfo {
   public:
    // Phase of the search; the task manager holds a queued task back while the current time
    // stamp's restart phase is smaller.
    int64_t phase_ = -1;
    bool is_rens_task_ = false;
    bool is_rins_task_ = false;
  };

  // The virtual task base is constructed by the most-derived class.
  OmbrixTask();
  ~OmbrixTask() override = default;

  std::unique_ptr<AbstractTaskInfo> make_task_info() const override;

  TaskInfo &get_ombrix_task_info() const { return static_cast<TaskInfo &>(get_task_info()); }
  // The solver's global data of this task.
  MachineGlobalData &get_solver_global_data() const;
  // Takes the creator's phase, when the creator is a solver task.
  void copy_phase_from(const treesearch::AbstractTask &creator);
};

// The phase of a task, -1 when it is no solver task.
int64_t phase_of(const treesearch::AbstractTask &task);

class InitialTask : public OmbrixTask {
 public:
  explicit InitialTask(MachineGlobalData *global_data);

  int64_t get_targeted_time_stamp_offset() const override { return 1; }
  std::string get_name() const override { return "initial"; }
  void run() override;

 private:
  // The multistart evaluation tasks, one per start point, and the multistart task after them.
  void start_multistart(MachineGlobalData &gd);
};

}  // namespace ombrix
