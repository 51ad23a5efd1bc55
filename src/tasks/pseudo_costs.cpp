// Pseudo-cost records: observations, reliability, estimates and the sum of two tables.
#include "tasks/pseudo_costs.h"

#include <algorithm>
#include <cmath>

namespace ombrix {

// Keeps per-variable counts and sums of unit objective changes and turns them into estimates.
// Observations add to one direction, records add up member by member, and an estimate multiplies
// the mean by the move to the rounded value. Reliability must be checked before estimating.
VariablePseudoCostInformation &VariablePseudoCostInformation::operator+=(
    const VariablePseudoCostInformation &other) {
  down_count += other.down_count;
  up_count += other.up_count;
  down_sum += other.down_sum;
  up_sum += other.up_sum;
  return *this;
}

VariablePseudoCostInformation operator+(VariablePseudoCostInformation a,
                                        const VariablePseudoCostInformation &b) {
  a += b;
  return a;
}

void add_pseudo_cost_observation(VariablePseudoCostInformation &info, int32_t direction,
                                 double parent_objective, double child_objective, double x) {
  const bool up = direction == kPseudoCostUp;
  const double move = up ? std::ceil(x) - x : std::floor(x) - x;
  // Down moves are negative: objectives 10 to 12 at x = 2.5 give 2 / -0.5 = -4. The estimate
  // multiplies by a negative move again, so at x = 4.25 it is -4 * -0.25 = 1.
  const double unit_change = (child_objective - parent_objective) / move;
  if (!std::isfinite(unit_change)) return;
  if (up) {
    info.up_count += 1;
    info.up_sum += unit_change;
  } else {
    info.down_count += 1;
    info.down_sum += unit_change;
  }
}

bool is_pseudo_cost_reliable(const VariablePseudoCostInformation &info) {
  return std::min(info.down_count, info.up_count) > 0;
}

// Needs down_count > 0; an empty record gives 0 / 0, not a number.
double estimate_down_change(const VariablePseudoCostInformation &info, double x) {
  return info.down_sum / static_cast<double>(info.down_count) * (std::floor(x) - x);
}

double estimate_up_change(const VariablePseudoCostInformation &info, double x) {
  return info.up_sum / static_cast<double>(info.up_count) * (std::ceil(x) - x);
}

void add_pseudo_cost_table(std::vector<VariablePseudoCostInformation> &target,
                           const std::vector<VariablePseudoCostInformation> &source,
                           const int32_t *var_types) {
  // Entries beyond the shorter table stay unchanged.
  const size_t n = std::min(target.size(), source.size());
  for (size_t j = 0; j < n; ++j) {
    if (var_types[j] == 1 || var_types[j] == 2) target[j] += source[j];
  }
}

}  // namespace ombrix
