// Enumeration of the integer assignments of a small mixed-integer model, shared by the
// generators' exact references.
#pragma once

#include <vector>

// Steps x to the next assignment, odometer-wise over the variables isInteger(j) names, each from
// its lower to its upper bound (the others are left as they are); false after the last one.
template <class IsInteger>
bool nextAssignment(std::vector<double> &x, const std::vector<double> &lo,
                    const std::vector<double> &up, IsInteger isInteger) {
  for (size_t j = 0; j < x.size(); j++) {
    if (!isInteger(j)) continue;
    if (x[j] < up[j]) {
      x[j] += 1.0;
      return true;
    }
    x[j] = lo[j];
  }
  return false;
}
