// The branch-and-bound subtree task: one subtree of the search on a private sub-context, reused
// from a node to its child. It reads what other tasks found from its starting time stamp and
// publishes its own results (solutions, pseudo-costs, statistics, node values, the restart
// decision) into its targeted time stamp once, at its end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "tasks/branching_decision.h"
#include "tasks/cut.h"
#include "tasks/node_nlpbb.h"
#include "tasks/pseudo_costs.h"
#include "tasks/rounding.h"
#include "tasks/sub_context.h"
#include "treesearch/abstract_subtree_task.h"
#include "treesearch/nlp_statistics.h"
#include "treesearch/solver_global_data.h"
#include "treesearch/solver_task.h"

namespace ombrix {

class Solution;

class SubtreeTaskNLPBB : public OmbrixTask, public treesearch::AbstractSubtreeTask {
 public:
  // creator is a running solver task (or the initial task); its phase is copied.
  SubtreeTaskNLPBB(treesearch::AbstractTask &creator,
                   std::unique_ptr<treesearch::AbstractLocalNodeManager> node_manager,
                   std::vector<double> start_x);
  ~SubtreeTaskNLPBB() override;

  // {0, phase, bound of the first node, minus its depth}.
  std::vector<double> get_priority() const override;
  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  // The run loop; an out-of-memory stop still publishes its flag.
  void run() override;
  void start() override;
  // The node's children in decision order, or none when the node is finished.
  std::vector<std::shared_ptr<treesearch::AbstractNode>> process_node(
      const std::shared_ptr<treesearch::AbstractNode> &node) override;
  void update_time_stamp_data(
      treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) override;
  std::unique_ptr<treesearch::AbstractTask> new_subtree_task(
      const std::shared_ptr<treesearch::AbstractNode> &node) override;

  // The branching of the node just solved, read from oc_.
  BranchingDecisions select_branching();

  const std::vector<double> &get_start_x() const { return start_x_; }
  SubSolveCallbackData &get_callback_data() { return *callback_data_; }
  const std::shared_ptr<treesearch::AbstractSolution> &get_incumbent() const {
    return incumbent_;
  }
  const std::vector<VariablePseudoCostInformation> &get_pseudo_costs() const {
    return pseudo_costs_;
  }
  // The task's sub-context after the current node's solve, and that node.
  OBX_context *get_context() const { return oc_; }
  const std::shared_ptr<treesearch::AbstractNode> &get_current_node() const {
    return current_node_;
  }
  NodeNLPBB *get_current_nlpbb() const { return current_nlpbb_; }
  // The first node of the task's node manager.
  const treesearch::AbstractNode *get_subtree_root() const {
    return node_manager_->get_root_node().get();
  }
  // The pseudo-costs of the time stamp the task started in (fixed while it runs).
  const std::vector<VariablePseudoCostInformation> &get_starting_pseudo_costs() const {
    return starting_time_stamp_data_->pseudo_costs_;
  }
  bool is_out_of_memory() const { return out_of_memory_; }
  bool is_stop_requested() const { return stop_requested_; }
  int64_t get_rounding_calls() const { return rounding_calls_; }
  int64_t get_rounding_successes() const { return rounding_successes_; }
  double get_rounding_time() const { return rounding_time_; }

 protected:
  // The node heuristics work on the task's node, its context and its incumbent.
  friend void run_node_heuristics(SubtreeTaskNLPBB &task);
  friend std::shared_ptr<Solution> run_rounding_heuristics(SubtreeTaskNLPBB &task, int kind);

  // The root context of the search.
  OBX_context *root() const;
  bool minimising() const;
  // Closes the current node without an objective (±infinity) and propagates.
  void close_current_node();
  // Offers the solution of oc_ as a leaf solution.
  void record_leaf_solution();
  // Prune tests on a value: incumbent, then cutoff (only the cutoff when with_incumbent is false).
  bool pruned_by_incumbent(double value) const;
  bool pruned_by_cutoff(double value) const;
  // Whether round r of the current node may run a cut round.
  bool cut_round_eligible(int32_t round) const;
  // One cut round at the current node; the number of cuts added to oc_.
  int64_t run_cut_round();
  // The record of cut_statistics_ for a CutType code, or null.
  CutStatistics *cut_record(int32_t type);
  void fail_if_not_integral_tight(int32_t j, double value, const char *name) const;

  MachineGlobalData::TimeStampData *starting_time_stamp_data_ = nullptr;
  std::vector<double> start_x_;
  std::unique_ptr<SubSolveCallbackData> callback_data_;
  std::shared_ptr<treesearch::AbstractNode> current_node_;
  NodeNLPBB *current_nlpbb_ = nullptr;
  std::shared_ptr<treesearch::AbstractNode> last_node_;
  std::vector<std::shared_ptr<treesearch::AbstractNode>> path_;
  int64_t next_node_id_ = 1;
  bool out_of_memory_ = false;
  int32_t unbounded_code_ = 0;  // -300 or -301: a node relaxation is unbounded
  bool published_ = false;
  int32_t first_solve_iterations_ = -1;
  OmbrixNlpStatistics statistics_;
  double node_time_ = 0.0;
  int64_t rounding_calls_ = 0;
  int64_t rounding_successes_ = 0;
  // Indexed like kCutStatisticsOrder.
  std::array<CutStatistics, 7> cut_statistics_{};
  double rounding_time_ = 0.0;
  std::ostringstream debug_stream_;
  OBX_context *oc_ = nullptr;  // owned
  std::shared_ptr<treesearch::AbstractSolution> starting_best_solution_;
  std::shared_ptr<treesearch::AbstractSolution> incumbent_;
  std::vector<VariablePseudoCostInformation> pseudo_costs_;
  std::vector<std::shared_ptr<Cut>> cuts_;
};

// Cut rounds run at depth 0 and at depths that are powers of two.
bool cut_round_depth(int64_t depth);

// The limits of the node manager of a task split off by new_subtree_task, by mip_selectrule;
// position is the start position of the splitting task (ids of tasks follow the order in which
// concurrent tasks register them, which depends on the speed of the threads). Throws
// invalid_argument for other rules.
treesearch::DfsLimits split_limits(int32_t select_rule, int64_t position, int64_t threads);

// Whether the restart trigger fires: count fractional integer variables of first_context.
bool restart_triggered(const OBX_context *orig, const OBX_context *first_context,
                       int64_t processed_nodes);

}  // namespace ombrix
