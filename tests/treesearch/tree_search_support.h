// Small tasks and a quiet global data for the tree-search tests.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "treesearch/local_node_manager.h"
#include "treesearch/machine_global_data.h"

namespace treesearch_test {

using treesearch::AbstractMachineGlobalData;
using treesearch::AbstractTask;
using treesearch::TreeSearchParameters;

// A task whose work is a function of the task itself.
class ToyTask : public AbstractTask {
 public:
  using Body = std::function<void(ToyTask &)>;
  ToyTask(AbstractMachineGlobalData *globalData, int64_t offset, Body body = {},
          std::vector<double> priority = {})
      : AbstractTask(globalData), offset_(offset), body_(std::move(body)),
        priority_(std::move(priority)) {}

  int64_t get_targeted_time_stamp_offset() const override { return offset_; }
  std::vector<double> get_priority() const override { return priority_; }
  std::string get_gantt_extra() const override { return extra_; }
  void run() override {
    if (body_) body_(*this);
  }

  AbstractMachineGlobalData &global() { return *global_data_; }
  void set_extra(std::string extra) { extra_ = std::move(extra); }

 private:
  int64_t offset_;
  Body body_;
  std::vector<double> priority_;
  std::string extra_;
};

// The default trace printed nothing useful for the tests: count the reports instead.
class QuietGlobalData : public AbstractMachineGlobalData {
 public:
  using AbstractMachineGlobalData::AbstractMachineGlobalData;
  void report_time_stamp_change() override { reports += 1; }
  int reports = 0;
};

inline TreeSearchParameters parameters(int64_t threads, int64_t maxTasks,
                                       const std::string &ganttPrefix = "") {
  TreeSearchParameters p;
  p.number_of_threads = threads;
  p.max_tasks_per_time_stamp = maxTasks;
  p.gantt_file_prefix = ganttPrefix;
  return p;
}

// Registers a task without father and returns it (owned by the global data from now on).
inline ToyTask *addRoot(AbstractMachineGlobalData &gd, int64_t offset, ToyTask::Body body = {},
                        std::vector<double> priority = {}) {
  auto task = std::make_unique<ToyTask>(&gd, offset, std::move(body), std::move(priority));
  ToyTask *raw = task.get();
  gd.add_task(nullptr, std::move(task));
  return raw;
}

// Registers a task created by the running task father.
inline ToyTask *addChild(ToyTask &father, int64_t offset, ToyTask::Body body = {},
                         std::vector<double> priority = {}) {
  auto task = std::make_unique<ToyTask>(&father.global(), offset, std::move(body),
                                        std::move(priority));
  ToyTask *raw = task.get();
  father.global().add_task(&father, std::move(task));
  return raw;
}

// A node with a settable bound.
class ToyNode : public treesearch::AbstractNode {
 public:
  explicit ToyNode(double bound = 0.0) : bound_(bound) {}
  double get_bound() const override { return bound_; }
  double bound_;
};

// count children of father, created together (child indices 0.., younger siblings count-1..0).
inline std::vector<std::shared_ptr<treesearch::AbstractNode>> makeChildren(
    const std::shared_ptr<treesearch::AbstractNode> &father, int64_t count) {
  std::vector<std::shared_ptr<treesearch::AbstractNode>> children;
  for (int64_t k = 0; k < count; ++k) {
    auto child = std::make_shared<ToyNode>();
    child->father = father;
    child->depth = father->depth + 1;
    child->child_index = k;
    child->younger_siblings = count - 1 - k;
    children.push_back(child);
  }
  return children;
}

// The Gantt record of the task named name, or null.
inline const AbstractMachineGlobalData::GanttTask *ganttOf(const AbstractMachineGlobalData &gd,
                                                           const std::string &name) {
  for (const auto &g : gd.get_gantt_tasks()) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

}  // namespace treesearch_test
