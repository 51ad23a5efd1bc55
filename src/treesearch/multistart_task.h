// Multistart inside the tree search: one evaluation task per start point solves the continuous
// relaxation of the root problem, and the multistart task, which runs after all of them, starts
// one branch-and-bound subtree from each distinct local solution and switches the search over
// to these subtrees (phase 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "treesearch/solver_task.h"

namespace ombrix {

struct MultiStartEvaluationResult {
  int return_code = 0;
  double objective = 0.0;
  std::vector<double> x;
};

// The slots of results that are not within tol of an earlier kept result in the objective and
// in every coordinate of x (absolute differences, <=, a NaN difference counts as within), in
// slot order.
std::vector<size_t> distinct_multistart_results(const std::vector<MultiStartEvaluationResult> &results,
                                                double tol);

class MultiStartTask : public OmbrixTask {
 public:
  // number_of_evaluations default results, one slot per evaluation task.
  MultiStartTask(treesearch::AbstractTask &creator, int64_t number_of_evaluations);

  int64_t get_targeted_time_stamp_offset() const override { return 1; }
  std::string get_name() const override { return "multi-start"; }
  void run() override;

  std::vector<MultiStartEvaluationResult> results_;
};

class MultiStartEvaluationTask : public OmbrixTask {
 public:
  // Copies the root context's n values of start_point.
  MultiStartEvaluationTask(treesearch::AbstractTask &creator, int64_t index,
                           const double *start_point, MultiStartTask *multi_start_task);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  std::string get_name() const override { return "multistart_" + std::to_string(index_); }
  // Fills slot index_ of the multistart task whatever the solve returned.
  void run() override;

  std::vector<double> start_point_;
  int64_t index_;
  MultiStartTask *multi_start_task_;
};

}  // namespace ombrix
