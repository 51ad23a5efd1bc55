// Rounding of the integer variables of a point.
#include "tasks/rounding.h"

#include <stdexcept>

namespace ombrix {

std::vector<double> roundAndFixIntegers(const OBX_context *context, const double *x) {
  const int32_t n = context->app_n;
  if (n > 0 && x == nullptr) throw std::invalid_argument("No point to round.");
  std::vector<double> y(x, x + (n > 0 ? n : 0));
  const double tol = context->mip_integer_tol;
  const int32_t *types = context->app_varType;
  if (types == nullptr) return y;
  NearestRounder nearest;
  for (int32_t j = 0; j < n; ++j) {
    if (types[j] != 1 && types[j] != 2) continue;
    // A missing bound array leaves that side unlimited, so its test below never succeeds.
    const double lo = context->app_xLoBnds ? std::floor(context->app_xLoBnds[j] + tol) : -INFINITY;
    const double up = context->app_xUpBnds ? std::ceil(context->app_xUpBnds[j] - tol) : INFINITY;
    const double below = std::floor(x[j] + tol);
    const double above = std::ceil(x[j] - tol);
    // With bounds [0, 3], x = 3.7 has above = 4 > 3 and becomes 3, where plain rounding would give
    // 4.
    if (below < lo) {
      y[j] = lo;
    } else if (above > up) {
      y[j] = up;
    } else {
      // Halves go to the even integer: 2.5 becomes 2 and 3.5 becomes 4.
      y[j] = nearest(x[j]);
    }
  }
  return y;
}

bool integers_integral(const OBX_context *context, const double *x) {
  const int32_t *types = context->app_varType;
  if (types == nullptr) return true;
  NearestRounder nearest;
  for (int32_t j = 0; j < context->app_n; ++j) {
    if (types[j] != 1 && types[j] != 2) continue;
    // The negated comparison also rejects NaN, for which a plain "greater than" test would be
    // false and let the point pass.
    if (!(std::fabs(x[j] - nearest(x[j])) <= context->mip_integer_tol)) return false;
  }
  return true;
}

}  // namespace ombrix
