// Pseudo-costs: per integer variable, how much the relaxation objective moved per unit of bound
// move when the variable was branched on, in each direction. Tables of these records are kept
// per time stamp (cumulative) and per subtree task (local), and summed where they are read.
#pragma once

#include <cstdint>
#include <vector>

namespace ombrix {

struct VariablePseudoCostInformation {
  int32_t down_count = 0;
  int32_t up_count = 0;
  double down_sum = 0.0;
  double up_sum = 0.0;

  VariablePseudoCostInformation &operator+=(const VariablePseudoCostInformation &other);
};

// Member-by-member sum: the effective record of a variable inside a task is the record of the
// task's starting time stamp plus the task-local one.
VariablePseudoCostInformation operator+(VariablePseudoCostInformation a,
                                        const VariablePseudoCostInformation &b);

constexpr int32_t kPseudoCostDown = 0;
constexpr int32_t kPseudoCostUp = 1;

// Records one observation in direction (kPseudoCostDown or kPseudoCostUp): parent objective p,
// child objective c, the parent's value x of the variable. The unit change is
// (c - p) / (floor(x) - x) down and (c - p) / (ceil(x) - x) up; an observation whose unit
// change is not finite (x integral in that direction, or an infinite objective) carries no
// information and is not recorded.
void add_pseudo_cost_observation(VariablePseudoCostInformation &info, int32_t direction,
                                 double parent_objective, double child_objective, double x);

// One observation in each direction.
bool is_pseudo_cost_reliable(const VariablePseudoCostInformation &info);

// Estimated objective changes of the children of a reliable variable at value x.
double estimate_down_change(const VariablePseudoCostInformation &info, double x);
double estimate_up_change(const VariablePseudoCostInformation &info, double x);

// Adds source into target member by member for the integer and binary variables (var_types 1
// or 2) among the first min(sizes) entries.
void add_pseudo_cost_table(std::vector<VariablePseudoCostInformation> &target,
                           const std::vector<VariablePseudoCostInformation> &source,
                           const int32_t *var_types);

}  // namespace ombrix
