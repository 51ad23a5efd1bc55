// Rounding to the nearest integer as the tree search does it: the thread's rounding mode is set
// to round-to-nearest first (halves go to the even integer), whatever mode other code left on
// the thread; the mode is not restored.
#pragma once

#include <cfenv>
#include <cmath>

namespace ombrix {

inline double round_nearest(double x) {
  std::fesetround(FE_TONEAREST);
  return std::nearbyint(x);
}

}  // namespace ombrix
