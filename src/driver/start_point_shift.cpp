// shiftStartPoint: the start point of an interior-point run kept off its bounds.
#include "driver/start_point_shift.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "presolve/scaling.h"

namespace {

// Distance from the bound on a cold start, in scaled units; there bar_initshifttol decides only
// whether a component counts as near its bound.
constexpr double kShiftMargin = 0.99;
constexpr double kWarmStartMinMargin = 1e-4;
// Fraction of the width (or of the half-width) that a narrow box keeps from its bound.
constexpr double kWidthFraction = 0.1;
constexpr double kNarrowWidth = 2.0;
constexpr int32_t kBoundTypeFixed = 4;

bool finiteBound(const OBX_context *ctx, double b) { return fabs(b) < ctx->bndrange; }

// A per-variable honorBnds array, when given, takes the place of the context-wide setting; a
// complementarity partner makes the variable eligible whatever that value is.
bool eligible(const OBX_context *ctx, int32_t j, const int32_t *honorBnds) {
  const int32_t h = honorBnds ? honorBnds[j] : ctx->honorbndsUsed;
  if (h == 1 || h == 2) return true;
  return ctx->app_compPartner && ctx->app_compPartner[j] >= 0;
}

// With tolerance t > 0, x is near the lower bound within t; with t <= 0 it must be at or below.
bool nearLower(double x, double lo, double t) { return t > 0.0 ? x <= lo + t : x <= lo; }
bool nearUpper(double x, double up, double t) { return t > 0.0 ? x >= up - t : x >= up; }

}  // namespace

int shiftStartPoint(OBX_context *ctx, int32_t count, double *x, const double *lo,
                    const double *up, const int32_t *honorBnds) {
  if (count <= 0) return 0;
  // Scaled copies leave the caller's bounds untouched, and finiteBound below still compares the
  // unscaled values with bndrange.
  std::vector<double> loScaled(lo, lo + count), upScaled(up, up + count);
  scaleBounds(ctx, count, ctx->app_xScaleFactors, ctx->app_xScaleCenters, loScaled.data(),
              upScaled.data());
  scaleVector(ctx, count, ctx->app_xScaleFactors, ctx->app_xScaleCenters, x);

  const bool warm = ctx->strat_warm_start == 1;
  const double d = warm ? fmax(ctx->bar_initshifttol, kWarmStartMinMargin) : kShiftMargin;
  const double t = ctx->bar_initshifttol;
  int moved = 0;
  for (int32_t j = 0; j < count; j++) {
    if (!eligible(ctx, j, honorBnds)) continue;
    const bool loFinite = finiteBound(ctx, lo[j]);
    const bool upFinite = finiteBound(ctx, up[j]);
    const double l = loScaled[j];
    const double u = upScaled[j];
    double &v = x[j];
    if (loFinite && upFinite) {
      // A fixed variable goes exactly onto its bound, with no margin, and counts as moved only if
      // its value changes.
      const bool fixed = (ctx->app_xBndType && ctx->app_xBndType[j] == kBoundTypeFixed) || l == u;
      if (fixed) {
        if (v != l) {
          v = l;
          moved++;
        }
        continue;
      }
      const double w = u - l;
      const double mid = 0.5 * (l + u);
      // On a cold start the box [0, 2] has mid 1, so a point at 0 moves to 0.9 and one at 2 moves
      // to 1.1; [0, 10] gives 0.99 and 9.01. The w <= 2d case arises only on a warm start and
      // keeps the step from passing the middle.
      const bool centred = w <= kNarrowWidth && !warm;
      if (nearLower(v, l, t)) {
        v = centred ? mid - kWidthFraction * (u - mid) : w <= 2.0 * d ? l + kWidthFraction * w : l + d;
        moved++;
      } else if (nearUpper(v, u, t)) {
        v = centred ? mid + kWidthFraction * (u - mid) : w <= 2.0 * d ? u - kWidthFraction * w : u - d;
        moved++;
      }
    } else if (loFinite) {
      if (nearLower(v, l, t)) {
        v = l + d;
        moved++;
      }
    } else if (upFinite) {
      if (nearUpper(v, u, t)) {
        v = u - d;
        moved++;
      }
    }
  }
  // x was scaled in place, so it must be scaled back even when nothing moved.
  unscaleVector(ctx, count, ctx->app_xScaleFactors, ctx->app_xScaleCenters, x);
  return moved;
}
