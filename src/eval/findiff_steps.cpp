// Step sizes of the finite differences: the relative step, the forward rule that keeps honoured
// bounds, the central rule, and the unit steps of integer variables.
#include <math.h>

#include <algorithm>

#include "api/eval_callback.h"
#include "core/vector.h"
#include "eval/findiff.h"
#include "eval/findiff_internal.h"

namespace {

// The decimal exponent of the central rule (not 1/3).
constexpr double kCentralExponent = 0.333333;
constexpr double kBoundsDifferTol = 4.440892098500626e-16;  // 2^-51
// Error bound and curvature factor in effect until noise estimation replaces them.
constexpr double kDefaultErrBound = 2.220446049250313e-16;  // 2^-52
constexpr double kDefaultCurvFactor = 1.0;

// Bound kinds from classifyBounds.
constexpr int32_t kLowerOnly = 1;
constexpr int32_t kUpperOnly = 2;
constexpr int32_t kBothBounds = 3;
constexpr int32_t kFixed = 4;
constexpr int32_t kHonourAlways = 1;

double relativeStep(const OBX_context *ctx, const EvalCallback *cb, int32_t i, bool forward) {
  double r = ctx->findiff_relstepsize;
  if (isnan(r)) r = 0.0;
  if (r == 0.0) {
    // Step data that were never set up (zero) derive the step from the defaults, never h = 0.
    double bound = ctx->findiffErrBound;
    double curvature = ctx->findiffCurvFactor;
    if (!(bound > 0.0 && isfinite(bound))) bound = kDefaultErrBound;
    if (!(curvature > 0.0 && isfinite(curvature))) curvature = kDefaultCurvFactor;
    r = forward ? sqrt(bound / curvature) : pow(bound, kCentralExponent);
  }
  const double *perVariable = ctx->newApi ? (cb ? cb->relStepSizes : nullptr)
                                          : ctx->app_findiffRelStepSizes;
  if (perVariable && perVariable[i] != 0.0 && !isnan(perVariable[i])) r = perVariable[i];
  return r;
}

// The forward step h moved to fit the honoured bounds [lo, up] of a variable of kind k at xi:
// the positive step is kept when it fits, reversed when only the other side fits, and halved
// while neither fits. A negative step (backward difference) is handled on the lower side.
double fitForwardStep(int32_t k, double xi, double lo, double up, double h) {
  const bool differ = nearlyEqual(lo, up, kBoundsDifferTol) == 0;
  if (k == kUpperOnly || k == kBothBounds || (k == kFixed && differ)) {
    if (h > 0.0 && xi + h > up) {
      if (k == kUpperOnly || xi - h >= lo) {
        h = -h;
      } else {
        h = std::min(h, up - lo);
        while (h > 0.0) {
          if (xi + h <= up) break;
          if (xi - h >= lo) {
            h = -h;
            break;
          }
          h *= 0.5;
        }
      }
    }
  }
  if (k == kLowerOnly || k == kBothBounds || (k == kFixed && differ)) {
    if (h < 0.0 && xi + h < lo) {
      if (k == kLowerOnly || xi - h <= up) {
        h = -h;
      } else {
        h = std::max(h, lo - up);
        while (h < 0.0) {
          if (xi - h <= up) {
            h = -h;
            break;
          }
          if (xi + h >= lo) break;
          h *= 0.5;
        }
      }
    }
  }
  return h;
}

}  // namespace

double findiffStepSize(OBX_context *ctx, const EvalCallback *cb, int32_t i, const double *x,
                       int direction, int forward) {
  const double r = relativeStep(ctx, cb, i, forward != 0);
  const double h = fabs(x[i]) > 1.0 ? r * fabs(x[i]) : r;
  if (!forward) return direction == 1 ? h : -h;
  if (ctx->app_honorBnds == nullptr || ctx->app_honorBnds[i] != kHonourAlways ||
      ctx->app_xBndType == nullptr || ctx->app_xLoBndsOrig == nullptr ||
      ctx->app_xUpBndsOrig == nullptr)
    return h;
  return fitForwardStep(ctx->app_xBndType[i], x[i], ctx->app_xLoBndsOrig[i],
                        ctx->app_xUpBndsOrig[i], h);
}

bool isIntegerStepVariable(const OBX_context *ctx, int32_t i) {
  return ctx->mip_relaxable == 0 && ctx->app_varType && ctx->app_varType[i] != 0;
}

IntegerStep integerStep(const OBX_context *ctx, int32_t i, const double *x) {
  const double lo = ctx->app_xLoBndsOrig ? ctx->app_xLoBndsOrig[i] : -HUGE_VAL;
  const double up = ctx->app_xUpBndsOrig ? ctx->app_xUpBndsOrig[i] : HUGE_VAL;
  const bool up1 = x[i] + 1.0 <= up;
  const bool down1 = x[i] - 1.0 >= lo;
  if (up1 && down1) return IntegerStep::kCentral;
  if (up1) return IntegerStep::kForwardUp;
  if (down1) return IntegerStep::kForwardDown;
  return IntegerStep::kNone;
}
