// The solver's task queue: the RENS and RINS slots and the phase gate.
#include "treesearch/solver_task_manager.h"

#include <stdexcept>
#include <utility>

#include "treesearch/solver_global_data.h"
#include "treesearch/solver_task.h"

namespace ombrix {

namespace {

// Queues the search's tasks and decides which may run next. RENS and RINS tasks go to single
// slots, everything else to a best-first queue; a pop tries the slots first, then the queue's
// head, which must pass the phase gate. A task without solver information yields null here and is
// therefore neither slotted nor gated.
const OmbrixTask::TaskInfo *infoOf(const treesearch::AbstractTask &task) {
  return dynamic_cast<const OmbrixTask::TaskInfo *>(&task.get_task_info());
}

}  // namespace

MachineTaskManager::MachineTaskManager(MachineGlobalData *global_data)
    : treesearch::AbstractMachineTaskManager(global_data),
      solver_global_data_(global_data),
      other_tasks_(global_data) {}

MachineTaskManager::~MachineTaskManager() {
  while (other_tasks_.size() > 0) other_tasks_.pop_task();
  rins_task_.reset();
  rens_task_.reset();
}

// Held-back tasks count too, so a positive size does not promise that pop_task returns a task.
int64_t MachineTaskManager::size() const {
  return other_tasks_.size() + (rens_task_ ? 1 : 0) + (rins_task_ ? 1 : 0);
}

void MachineTaskManager::push_task(std::unique_ptr<treesearch::AbstractTask> task) {
  if (!task) throw std::invalid_argument("Input task must not be 'nullptr'.");
  const OmbrixTask::TaskInfo *info = infoOf(*task);
  if (info != nullptr && info->is_rens_task_) {
    rens_task_ = std::move(task);
  } else if (info != nullptr && info->is_rins_task_) {
    rins_task_ = std::move(task);
  } else {
    other_tasks_.push_task(std::move(task));
  }
}

std::unique_ptr<treesearch::AbstractTask> MachineTaskManager::pop_task() {
  // Every call counts, even one that returns null, so the slot spacing is measured in attempts.
  pop_count_ += 1;
  const int64_t c = pop_count_;
  const bool othersEmpty = other_tasks_.size() == 0;
  // The first RENS task passes at once because of the very low start value. After a pop at count
  // 1, the next needs count 514, unless the queue is empty.
  if (rens_task_ && (c > last_rens_pop_ + kSlotPopSpacing || othersEmpty)) {
    last_rens_pop_ = c;
    return std::move(rens_task_);
  }
  if (rins_task_ && (c > last_rins_pop_ + kSlotPopSpacing || othersEmpty)) {
    last_rins_pop_ = c;
    return std::move(rins_task_);
  }
  if (othersEmpty) return nullptr;
  const treesearch::AbstractTask *head = other_tasks_.get_top_task();
  const OmbrixTask::TaskInfo *info = infoOf(*head);
  const int64_t phase =
      solver_global_data_->get_solver_current_time_stamp_data().restart_phase_;
  // The head stays queued, and tasks behind it wait as well, since only the head is examined.
  if (info != nullptr && info->phase_ > phase) return nullptr;
  return other_tasks_.pop_task();
}

}  // namespace ombrix
