// Task managers: the queue of available tasks from which the workers take the tasks of each time
// stamp, and the task order that decides which task runs first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "treesearch/abstract_task.h"

namespace treesearch {

class AbstractMachineGlobalData;

// True when a is to be taken after b: the lexicographically smaller priority vector first (an
// empty one before any other); among equal priorities the deeper task, then the branch added
// first. A total order on distinct registered tasks.
bool has_lower_priority(const AbstractTask &a, const AbstractTask &b);
// The same with the priority vectors of a and b given.
bool has_lower_priority(const AbstractTask &a, const std::vector<double> &pa,
                        const AbstractTask &b, const std::vector<double> &pb);

class AbstractMachineTaskManager {
 public:
  explicit AbstractMachineTaskManager(AbstractMachineGlobalData *global_data)
      : global_data_(global_data) {}
  AbstractMachineTaskManager(const AbstractMachineTaskManager &) = delete;
  AbstractMachineTaskManager &operator=(const AbstractMachineTaskManager &) = delete;
  virtual ~AbstractMachineTaskManager() = default;

  virtual int64_t size() const = 0;
  virtual void push_task(std::unique_ptr<AbstractTask> task) = 0;
  // Null when no task may run now.
  virtual std::unique_ptr<AbstractTask> pop_task() = 0;

 protected:
  AbstractMachineGlobalData *global_data_;
};

// Best-first queue: a max-heap under has_lower_priority (children of i at 2i+1 and 2i+2). A
// task's priority is read once, when it is pushed: it does not change while the task waits.
class BfsMachineTaskManager : public AbstractMachineTaskManager {
 public:
  using AbstractMachineTaskManager::AbstractMachineTaskManager;

  int64_t size() const override { return static_cast<int64_t>(tasks_.size()); }
  void push_task(std::unique_ptr<AbstractTask> task) override;
  std::unique_ptr<AbstractTask> pop_task() override;
  // The task pop_task would return, or null.
  AbstractTask *get_top_task() const {
    return tasks_.empty() ? nullptr : tasks_.front().task.get();
  }

 private:
  // A queued task with its priority; a short one is held in the entry itself, so that the
  // comparisons of a heap step read the entries only.
  struct Entry {
    Entry() = default;
    explicit Entry(std::unique_ptr<AbstractTask> queued);
    const double *priority() const { return size <= head.size() ? head.data() : rest.data(); }

    std::array<double, 4> head{};
    size_t size = 0;
    std::vector<double> rest;  // a priority longer than head
    std::unique_ptr<AbstractTask> task;
  };
  static bool lower(const Entry &a, const Entry &b);

  std::vector<Entry> tasks_;
};

}  // namespace treesearch
