// Rounding to the nearest integer as the tree search does it: the thread's rounding mode is set
// to round-to-nearest first (halves go to the even integer), whatever mode other code left on
// the thread; the mode is not restored. And the rounding of the integer variables of a point.
#pragma once

#include <cfenv>
#include <cmath>
#include <vector>

#include <xmmintrin.h>

#include "core/context.h"

namespace ombrix {

// Rounding-control field of MXCSR; zero is round-to-nearest.
inline constexpr unsigned kSseRoundingBits = 0x6000;

// Writing the mode costs far more than reading it, and nearly every call finds it set already.
// nearbyint rounds in the SSE unit, whose mode glibc's fegetround does not read: both are tested.
inline void use_round_to_nearest() {
  if (std::fegetround() != FE_TONEAREST || (_mm_getcsr() & kSseRoundingBits) != 0)
    std::fesetround(FE_TONEAREST);
}

inline double round_nearest(double x) {
  use_round_to_nearest();
  return std::nearbyint(x);
}

// round_nearest for a loop over the variables: the mode is read (and set) at its first value
// only, as nothing in such a loop changes it.
class NearestRounder {
 public:
  double operator()(double x) {
    if (!mode_set_) {
      use_round_to_nearest();
      mode_set_ = true;
    }
    return std::nearbyint(x);
  }

 private:
  bool mode_set_ = false;
};

// The n values of x with every integer or binary variable (app_varType 1 or 2) of context
// rounded: a value whose floor(x + tol) lies below its snapped lower bound floor(lo + tol) takes
// that bound, one whose ceil(x - tol) lies above its snapped upper bound ceil(up - tol) takes
// that one, any other goes to the nearest integer (tol = mip_integer_tol). Continuous variables
// keep their values.
std::vector<double> roundAndFixIntegers(const OBX_context *context, const double *x);

// True when every integer or binary variable of context has a value in x within
// mip_integer_tol of an integer.
bool integers_integral(const OBX_context *context, const double *x);

}  // namespace ombrix
