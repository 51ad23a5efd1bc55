// Construction, start, publication and splitting of the subtree task.
#include "tasks/subtree_task_nlpbb.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "ombrix.h"
#include "treesearch/solution.h"

namespace ombrix {

// Connects the generic subtree loop to a solver sub-context and to the data shared between tasks.
// start takes a snapshot of earlier results, the inherited loop solves nodes while the task
// gathers its findings in its own fields, and update_time_stamp_data merges them into the shared
// data. start has to come first, because the merge reads starting_time_stamp_data_ and compares
// against starting_best_solution_. Nodes the loop leaves over come back through new_subtree_task,
// which wraps each one in a task of the same kind and phase.
SubtreeTaskNLPBB::SubtreeTaskNLPBB(
    treesearch::AbstractTask &creator,
    std::unique_ptr<treesearch::AbstractLocalNodeManager> node_manager,
    std::vector<double> start_x)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      treesearch::AbstractSubtreeTask(std::move(node_manager)),
      start_x_(std::move(start_x)),
      callback_data_(std::make_unique<SubSolveCallbackData>()) {
  copy_phase_from(creator);
  callback_data_->global_data = &get_solver_global_data();
  callback_data_->task = this;
}

SubtreeTaskNLPBB::~SubtreeTaskNLPBB() {
  if (oc_ != nullptr) OB_free(&oc_);
}

// Smaller keys run first, so a lower phase wins, then a lower bound, then the deeper node through
// the negated depth. With equal phase and bound, depth 5 gives -5 and runs before depth 3 with -3.
std::vector<double> SubtreeTaskNLPBB::get_priority() const {
  const treesearch::AbstractNode &first = *node_manager_->get_root_node();
  return {0.0, static_cast<double>(get_ombrix_task_info().phase_), first.get_bound(),
          -static_cast<double>(first.depth)};
}

OBX_context *SubtreeTaskNLPBB::root() const {
  return get_solver_global_data().get_root_context();
}

void SubtreeTaskNLPBB::run() {
  // The inherited loop can return early without calling update_time_stamp_data, which is where
  // published_ is set; the test below relies on that to avoid handing over the flags twice.
  treesearch::AbstractSubtreeTask::run();
  // A task stopped by an out-of-memory or unbounded solve ends without the usual publication;
  // the flags must still reach the search so that it ends with the right code.
  if ((out_of_memory_ || unbounded_code_ != 0) && !published_) {
    global_data_->update_targeted_time_stamp_data(
        *this, [this](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) {
          auto &stamp = static_cast<MachineGlobalData::TimeStampData &>(data);
          if (out_of_memory_) stamp.out_of_memory_ = true;
          // The first nonzero code stays: a stamp that already holds -300 keeps it when this task
          // brings -301.
          if (stamp.unbounded_code_ == 0) stamp.unbounded_code_ = unbounded_code_;
        });
  }
}

void SubtreeTaskNLPBB::start() {
  MachineGlobalData &gd = get_solver_global_data();
  starting_time_stamp_data_ =
      &static_cast<MachineGlobalData::TimeStampData &>(gd.get_starting_time_stamp_data(*this));
  const treesearch::SolutionPool &pool = *starting_time_stamp_data_->solution_pool_;
  if (!pool.empty()) {
    // Kept apart from incumbent_ so that the merge can tell by pointer whether this task found a
    // better solution or still holds the one it started with.
    starting_best_solution_ = pool.get_best_solution();
    incumbent_ = starting_best_solution_;
  }
  // The table starts fresh, so the merge adds this task's own observations and does not count
  // earlier ones again. The clamp to 0 keeps a negative app_n from turning into a huge size_t.
  pseudo_costs_.assign(static_cast<size_t>(std::max(root()->app_n, 0)),
                       VariablePseudoCostInformation());
  if (gd.get_debug() == 1) debug_stream_ << "Start task " << get_name();
}

// Fires when more than four nodes were processed per fractional variable. With 10 fractional
// variables, 40 nodes are not enough and 41 are; with none, one processed node suffices.
bool restart_triggered(const OBX_context *orig, const OBX_context *first_context,
                       int64_t processed_nodes) {
  int64_t count = 0;
  for (int32_t j = 0; j < orig->app_n; ++j) {
    const int32_t type = orig->app_varType[j];
    if (type != 1 && type != 2) continue;
    // Integer variables whose bounds are less than 0.5 apart are fixed, so they do not count as
    // open decisions.
    if (first_context->app_xUpBnds[j] - first_context->app_xLoBnds[j] < 0.5) continue;
    const double x = first_context->app_x[j];
    if (std::fabs(x - round_nearest(x)) > orig->mip_integer_tol) count += 1;
  }
  return 4 * count < processed_nodes;
}

// Runs inside the update that the base class or run requests, on data that may already hold
// results of other tasks. Everything is therefore added, maximised or set only if still unset, and
// nothing is simply overwritten without a test.
void SubtreeTaskNLPBB::update_time_stamp_data(
    treesearch::AbstractMachineGlobalData::AbstractTimeStampData &abstract_data) {
  auto &data = static_cast<MachineGlobalData::TimeStampData &>(abstract_data);
  MachineGlobalData &gd = get_solver_global_data();
  OBX_context *orig = root();
  published_ = true;

  if (out_of_memory_) data.out_of_memory_ = true;
  if (data.unbounded_code_ == 0) data.unbounded_code_ = unbounded_code_;
  if (incumbent_ && incumbent_ != starting_best_solution_)
    data.solution_pool_->add_solution(incumbent_);

  // Restart when the first node's relaxation had few fractional variables for the work done.
  const MachineGlobalData::TimeStampData &start_data = *starting_time_stamp_data_;
  // The counts come from the starting stamp, not from data, to which other tasks may have added
  // meanwhile. For example, 250 created and 149 processed nodes leave 101 open, which passes; the
  // trigger then needs at most 37 fractional variables, as 4 * 37 = 148 < 149.
  if (start_data.restart_phase_ == 0 &&
      start_data.created_node_count_ - start_data.processed_node_count_ > 100 && current_node_) {
    const treesearch::AbstractNode *first = current_node_.get();
    while (first->father) first = first->father.get();
    const auto *first_nlpbb = static_cast<const NodeNLPBB *>(first);
    if (first_nlpbb->context_ != nullptr && orig->app_varType != nullptr &&
        restart_triggered(orig, first_nlpbb->context_, start_data.processed_node_count_))
      data.restart_phase_ = 1;
  }

  data.updated_nodes_.push_back(
      std::static_pointer_cast<NodeNLPBB>(node_manager_->get_root_node()));
  if (orig->app_varType != nullptr)
    add_pseudo_cost_table(data.pseudo_costs_, pseudo_costs_, orig->app_varType);
  data.iterations_per_time_stamp_ =
      std::max(data.iterations_per_time_stamp_, first_solve_iterations_);
  for (const std::shared_ptr<Cut> &cut : cuts_) data.cuts_.insert(cut);
  const int64_t position = gd.get_running_task_data(*this).position;
  // The highest task position wins, whatever order the threads finish in: if position 7 publishes
  // before position 5, the objective of 7 stays.
  if (oc_ != nullptr && position > data.last_objective_position_) {
    data.has_last_objective_ = true;
    data.last_objective_ = oc_->app_obj;
    data.last_objective_position_ = position;
  }

  data.statistics_.add(statistics_);
  data.node_time_ += node_time_;
  for (size_t k = 0; k < cut_statistics_.size(); ++k) {
    data.cut_statistics_[k].time += cut_statistics_[k].time;
    data.cut_statistics_[k].computed += cut_statistics_[k].computed;
    data.cut_statistics_[k].added += cut_statistics_[k].added;
  }
  HeuristicStatistics &rounding = data.heuristic_statistics_[kHeuristicRounding];
  rounding.calls += rounding_calls_;
  rounding.successes += rounding_successes_;
  rounding.time += rounding_time_;
  if (gd.get_debug() == 1) write_debug_text(gd, debug_stream_);
}

// Rule 3 acts like rule 2 for the first tasks and like rule 1 afterwards. With 4 threads, tasks at
// positions 0 to 3 split with relative depth 0, and those from 4 on dive.
treesearch::DfsLimits split_limits(int32_t select_rule, int64_t position, int64_t threads) {
  treesearch::DfsLimits limits;
  if (select_rule == 2 || (select_rule == 3 && position < threads)) {
    limits.max_relative_depth = 0;
  } else if (select_rule == 1 || select_rule == 3) {
    // A dive along the last-created child; depth first (1) splits off every other child so.
    limits.max_younger_siblings = 0;
  } else {
    throw std::invalid_argument("Invalid value for 'mip_nSelectRule': '" +
                                std::to_string(select_rule) + "'");
  }
  return limits;
}

std::unique_ptr<treesearch::AbstractTask> SubtreeTaskNLPBB::new_subtree_task(
    const std::shared_ptr<treesearch::AbstractNode> &node) {
  // Passing on the first node would only recreate this task's whole subtree, so it counts as a
  // caller's error.
  if (node == node_manager_->get_root_node())
    throw std::runtime_error("Root node should not be passed as new_subtree_task argument.");
  MachineGlobalData &gd = get_solver_global_data();
  const treesearch::DfsLimits limits = split_limits(
      root()->mip_selectrule, gd.get_task_position(*this), gd.get_parameters().number_of_threads);
  auto manager = std::make_unique<treesearch::DfsLocalNodeManager>(node, limits);
  return std::make_unique<SubtreeTaskNLPBB>(*this, std::move(manager), std::vector<double>());
}

}  // namespace ombrix
