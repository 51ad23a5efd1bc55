// Follow-up tasks of a new best solution: local branching (a sub-MIP in a neighbourhood of the
// solution) and mutation (a sub-MIP with a random half of the integer variables fixed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "treesearch/solution.h"
#include "treesearch/solver_task.h"

namespace ombrix {

// The tasks to register, in order, for a solution that beats the creator's starting incumbent:
// a LocalBranchingTask when the root's mip_heuristic_lns has bit 4, then a MutationTask when it
// has bit 8.
std::vector<std::unique_ptr<treesearch::AbstractTask>> spawn_improvement_tasks(
    treesearch::AbstractTask &creator, const std::shared_ptr<Solution> &solution);

class LocalBranchingTask : public OmbrixTask {
 public:
  // Copies the root context's n values of point.
  LocalBranchingTask(treesearch::AbstractTask &creator, const double *point);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  std::string get_name() const override { return "_localbranching"; }
  void run() override;

  const std::vector<double> &get_start_point() const { return start_point_; }
  int64_t get_node_limit() const { return node_limit_; }
  int64_t get_neighbourhood_size() const { return neighbourhood_size_; }

  // Adds the local-branching constraint around start_point_ to sub, with the extra variables and
  // rows of general integers strictly inside their bounds (start_point_ grows by one 0.0 per
  // extra variable). Raises runtime_error for a failed change.
  void add_local_branching_constraint(OBX_context *sub);

 private:
  // A new variable of sub in [0, upper] with start value 0; its index.
  int addExtraVariable(OBX_context *sub, double upper);

  std::vector<double> start_point_;
  int64_t node_limit_ = 50;
  int64_t neighbourhood_size_ = 10;
  bool include_general_integers_ = true;
};

class MutationTask : public OmbrixTask {
 public:
  MutationTask(treesearch::AbstractTask &creator, std::shared_ptr<Solution> solution);

  int64_t get_targeted_time_stamp_offset() const override { return 2; }
  std::string get_name() const override { return "mutation"; }
  void run() override;

  const std::shared_ptr<Solution> &get_solution() const { return solution_; }
  int64_t get_node_limit() const { return node_limit_; }

  // Fixes about half of the integer variables of sub at the solution's rounded values, chosen by
  // a generator seeded with position; the indices fixed, in order.
  std::vector<int32_t> fix_random_half(OBX_context *sub, uint64_t position) const;

 private:
  std::shared_ptr<Solution> solution_;
  int64_t node_limit_ = 256;
};

}  // namespace ombrix
