// The task queue of the solver's search: a RENS and a RINS task each wait in a slot of their own
// and are handed out about once every 512 pops unless nothing else is queued; a newer one
// replaces a waiting one; a task of a later phase of the search is held back until the search
// reaches that phase.
#pragma once

#include <cstdint>
#include <memory>

#include "treesearch/machine_task_manager.h"

namespace ombrix {

class MachineGlobalData;

class MachineTaskManager : public treesearch::AbstractMachineTaskManager {
 public:
  static constexpr int64_t kNeverPopped = -99999;
  static constexpr int64_t kSlotPopSpacing = 512;

  explicit MachineTaskManager(MachineGlobalData *global_data);
  // Destroys the queued tasks, then the RINS task, then the RENS task.
  ~MachineTaskManager() override;

  int64_t size() const override;
  void push_task(std::unique_ptr<treesearch::AbstractTask> task) override;
  std::unique_ptr<treesearch::AbstractTask> pop_task() override;

 private:
  MachineGlobalData *solver_global_data_;
  int64_t pop_count_ = 0;
  int64_t last_rens_pop_ = kNeverPopped;
  int64_t last_rins_pop_ = kNeverPopped;
  std::unique_ptr<treesearch::AbstractTask> rens_task_;
  std::unique_ptr<treesearch::AbstractTask> rins_task_;
  treesearch::BfsMachineTaskManager other_tasks_;
};

}  // namespace ombrix
