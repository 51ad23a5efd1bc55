// Strong branching as tasks: one evaluation task per unreliable candidate solves the two child
// relaxations of its variable, and the collector, which runs only after all of them, chooses
// the branching, records the observations and hands each child to a new subtree task.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tasks/reliability_branching.h"
#include "treesearch/solver_task.h"

namespace ombrix {

class StrongBranchingTask : public OmbrixTask {
 public:
  // Copies the candidates, the bounds and the solution of context (the creator's context after
  // the node solve); every record starts not evaluated.
  StrongBranchingTask(treesearch::AbstractTask &creator,
                      std::shared_ptr<treesearch::AbstractNode> node, const OBX_context *context,
                      std::vector<int64_t> candidates);

  int64_t get_targeted_time_stamp_offset() const override { return 1; }
  std::string get_name() const override;
  // Throws logic_error when a record awaited from an evaluation task was never filled.
  void run() override;

  // j's record is to be filled by an evaluation task before this task runs.
  void await_evaluation(int64_t j) { awaited_.push_back(j); }

  std::shared_ptr<treesearch::AbstractNode> branched_node_;
  std::vector<int64_t> candidates_;
  std::vector<double> lower_bounds_;
  std::vector<double> upper_bounds_;
  std::vector<double> x_;
  std::vector<OnDemandStrongBranchingVariable> variables_;

 private:
  std::vector<int64_t> awaited_;
};

class StrongBranchingEvaluationTask : public OmbrixTask {
 public:
  StrongBranchingEvaluationTask(treesearch::AbstractTask &creator,
                                treesearch::AbstractNode *node, int64_t variable_index,
                                StrongBranchingTask *strong_branching_task);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  std::string get_name() const override;
  void run() override;

  treesearch::AbstractNode *branched_node_;
  int64_t variable_index_;
  StrongBranchingTask *strong_branching_task_;
};

}  // namespace ombrix
