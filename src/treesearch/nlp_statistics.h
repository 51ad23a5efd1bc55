// Counts and times of the sub-solves of a tree search, captured from each solved sub-context,
// summed over tasks and time stamps and written into the root context; and the two classes of
// sub-solve return codes.
#pragma once

#include <cstdint>

#include "core/context.h"

namespace ombrix {

struct OmbrixNlpStatistics {
  OmbrixNlpStatistics() = default;
  // From a sub-context after its solve.
  explicit OmbrixNlpStatistics(OBX_context *context);

  OmbrixNlpStatistics &add(const OmbrixNlpStatistics &other);
  // Overwrites the counters and timer totals of root_context with this record.
  void write_to_context(OBX_context *root_context) const;

  int64_t nlp_solves = 0;
  int64_t nlp_iterations = 0;
  int64_t lp_solves = 0;
  int64_t lp_iterations = 0;
  double solve_time = 0.0;
  int64_t fc_evaluations = 0;
  double fc_time = 0.0;
  int64_t ga_evaluations = 0;
  double ga_time = 0.0;
  int64_t h_evaluations = 0;
  double h_time = 0.0;
  int64_t hv_evaluations = 0;
};

// The sub-solve ended at a usable point (solved, feasible, or a limit with a feasible point).
bool is_feasible_return_code(int code);
// The sub-solve reached a conclusion about its problem (solved, infeasible or unbounded).
bool is_conclusive_return_code(int code);

}  // namespace ombrix
