// A running subtree task placed at a node by hand, for the tests of the node heuristics, the
// heuristic tasks and the branching tasks: its context, node, incumbent and start position are
// set directly, and the tasks it registers can be listed by name.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ombrix.h"
#include "tasks/node_nlpbb.h"
#include "tasks/sub_context.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solution.h"
#include "treesearch/solver_support.h"
#include "treesearch/solver_task.h"

// Variable types of the models.
constexpr int kC = 0;  // continuous
constexpr int kI = 1;  // integer
constexpr int kB = 2;  // binary

namespace heuristic_test {

class PlainTask : public ombrix::OmbrixTask {
 public:
  explicit PlainTask(ombrix::MachineGlobalData *gd) : treesearch::AbstractTask(gd) {}
  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  void run() override {}
};

class Search : public solver_test::OpenGlobalData {
 public:
  using OpenGlobalData::OpenGlobalData;
  // Names of the tasks registered and not yet released, in registration order.
  std::vector<std::string> registered() const {
    std::vector<std::pair<int64_t, std::string>> tasks;
    for (const auto &entry : not_yet_available_tasks_)
      tasks.emplace_back(entry.first, entry.second->task->get_name());
    std::sort(tasks.begin(), tasks.end());
    std::vector<std::string> names;
    for (const auto &t : tasks) names.push_back(t.second);
    return names;
  }
  // The registered tasks, taken over in registration order.
  std::vector<std::unique_ptr<treesearch::AbstractTask>> take_registered() {
    std::vector<int64_t> ids;
    for (const auto &entry : not_yet_available_tasks_) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    std::vector<std::unique_ptr<treesearch::AbstractTask>> tasks;
    for (int64_t id : ids) tasks.push_back(std::move(not_yet_available_tasks_[id]->task));
    not_yet_available_tasks_.clear();
    return tasks;
  }
  void set_position(treesearch::AbstractTask &task, int64_t position) {
    get_running_task_data(task).position = position;
  }
  // Tasks registered after the initial task, by name.
  std::vector<std::string> waiting_names() const {
    std::vector<std::string> names;
    for (const auto &entry : not_yet_available_tasks_)
      if (entry.second->task->get_name() != "initial")
        names.push_back(entry.second->task->get_name());
    std::sort(names.begin(), names.end());
    return names;
  }
  treesearch::AbstractTask *waiting(const std::string &name) const {
    for (const auto &entry : not_yet_available_tasks_)
      if (entry.second->task->get_name() == name) return entry.second->task.get();
    return nullptr;
  }
};

// A subtree task whose node, context and incumbent are placed by the test.
class PlacedSubtreeTask : public ombrix::SubtreeTaskNLPBB {
 public:
  PlacedSubtreeTask(treesearch::AbstractTask &creator,
                    const std::shared_ptr<ombrix::NodeNLPBB> &first_node)
      : treesearch::AbstractTask(creator.get_global_data()),
        SubtreeTaskNLPBB(creator,
                         std::make_unique<treesearch::DfsLocalNodeManager>(
                             first_node, treesearch::DfsLimits()),
                         std::vector<double>()) {}

  // The task stands at node with a fresh sub-context of it (the root problem for the first
  // node), solved as a relaxation when solve is set.
  void place(const std::shared_ptr<ombrix::NodeNLPBB> &node, bool solve) {
    current_node_ = node;
    current_nlpbb_ = node.get();
    if (oc_ != nullptr) OB_free(&oc_);
    oc_ = ombrix::create_sub_context(callback_data_.get(), node.get(), nullptr);
    if (solve) {
      for (int32_t j = 0; j < oc_->app_n; ++j) oc_->app_varType[j] = 0;
      solve_code = OB_solve(oc_);
      for (int32_t j = 0; j < oc_->app_n; ++j) oc_->app_varType[j] = oc_->mipVarTypes[j];
    }
  }
  void set_incumbent(std::shared_ptr<ombrix::Solution> s) { incumbent_ = std::move(s); }
  void set_phase(int64_t phase) { get_ombrix_task_info().phase_ = phase; }
  OBX_context *context() const { return oc_; }
  const ombrix::OmbrixNlpStatistics &statistics() const { return statistics_; }

  int solve_code = 0;
};

// The global data of root with time stamp 0 open and one placed subtree task running in it.
struct RunningSubtree {
  explicit RunningSubtree(OBX_context *root)
      : gd(std::make_unique<Search>(root, solver_test::threads(1))) {
    gd->open();
    gd->drop_waiting_tasks();
    creator = &gd->start_running(std::make_unique<PlainTask>(gd.get()));
    first_node = std::make_shared<ombrix::NodeNLPBB>();
    auto placed = std::make_unique<PlacedSubtreeTask>(*creator, first_node);
    task = placed.get();
    gd->start_running(std::move(placed));
  }
  // A running task of this search made by make (given the placed subtree task as creator), as
  // a worker takes it.
  template <class Make>
  auto &start(Make make) {
    auto made = make(*task);
    auto &running = *made;
    gd->start_running(std::move(made));
    return running;
  }

  std::unique_ptr<Search> gd;
  treesearch::AbstractTask *creator = nullptr;
  std::shared_ptr<ombrix::NodeNLPBB> first_node;
  PlacedSubtreeTask *task = nullptr;
};

// A child of father that bounds variable j to [lo, up].
inline std::shared_ptr<ombrix::NodeNLPBB> childOf(const std::shared_ptr<ombrix::NodeNLPBB> &father,
                                                  int64_t j, double lo, double up) {
  auto decision = std::make_unique<ombrix::BranchingDecisionVariable>();
  decision->variable_ = j;
  decision->lower_bound_ = lo;
  decision->upper_bound_ = up;
  return ombrix::make_child_node(father, std::move(decision), 0, 0, 0);
}

}  // namespace heuristic_test
