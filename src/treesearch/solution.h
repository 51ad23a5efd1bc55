// An integer-feasible point of the mixed-integer problem found by a task, with its objective,
// constraint values and errors, tagged with its producer; and its write-back into the root context.
#pragma once

#include <string>
#include <vector>

#include "core/context.h"
#include "treesearch/solution_pool.h"

namespace ombrix {

class MachineGlobalData;

class Solution : public treesearch::AbstractSolution {
 public:
  // Copies the root context's number of variables from x and of constraints from c.
  Solution(MachineGlobalData *global_data, const double *x, const double *c, double objective,
           double feasibility_error, double optimality_error, std::string tag);
  // Reads the result of the last solve of context through the public getters.
  Solution(MachineGlobalData *global_data, OBX_context *context, std::string tag);

  // Strictly better objective in the root context's sense; no tolerance. A NaN objective is
  // worse than any number and equivalent to another NaN, so the order stays strict weak.
  bool is_better_than(const treesearch::AbstractSolution &other) const override;
  // Between equivalent solutions of one origin: the point, lexicographically.
  bool precedes_equivalent(const treesearch::AbstractSolution &other) const override;

  MachineGlobalData *global_data_;  // not owned
  std::vector<double> x;
  std::vector<double> c;
  double objective = 0.0;
  double feasibility_error = 0.0;
  double optimality_error = 0.0;
  std::string tag;
};

// Stores solution as the incumbent of root_context; when final is set, also as its point,
// objective, constraint values and errors.
void copy_solution_to_context(const Solution &solution, OBX_context *root_context, bool final);

}  // namespace ombrix
