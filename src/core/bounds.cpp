// Bound checks of the user's problem and the start point built from the bounds.
#include "core/bounds.h"

#include <math.h>

#include "core/log.h"
#include "core/utilities.h"

namespace {

// The older interface's infinite bound, independent of option bndrange.
constexpr double kInfBound = OBX_INFBOUND;
// Integer bounds beyond this magnitude are left unrounded.
constexpr double kIntegerRoundLimit = 1e9;

constexpr int kVarTypeInteger = 1;
constexpr int kVarTypeBinary = 2;

// Texts and codes that differ between variables and constraints.
struct ItemKind {
  // Turns on the test that rejects a row infinite on both sides. A variable may be free, so its
  // kind leaves this off.
  bool isConstraint;
  const char *infeasibleHeader;
  // Passed to logPrintf as the format itself with the index as its one argument, so it must hold
  // exactly one %d.
  const char *itemLine;
  const char *magnitudeHeader;
  const char *negativeHeader;
  // Returned for crossed bounds only. Every other rejection, the unbounded constraint included,
  // returns magnitudeCode.
  int infeasibleCode;
  int magnitudeCode;
};

const ItemKind kVariableKind = {
    false,
    "ERROR: Infeasible variable bound specified.\n",
    "       Variable: x[%d]\n",
    "ERROR: Variable bound magnitude too large.\n",
    "ERROR: Variable bound magnitude too large and negative.\n",
    -205,
    -514,
};

const ItemKind kConstraintKind = {
    true,
    "ERROR: Infeasible constraint bound specified.\n",
    "       Constraint: c[%d]\n",
    "ERROR: Constraint bound magnitude too large.\n",
    "ERROR: Constraint bound magnitude too large and negative.\n",
    -204,
    -513,
};

void logLowerLine(OBX_context *ctx, double lo) {
  logPrintf(ctx, "       lower bound = %24.14e\n", lo);
}
void logUpperLine(OBX_context *ctx, double up) {
  logPrintf(ctx, "       upper bound = %24.14e\n", up);
}

// Checks one bound pair; a mixed-integer node sub-context clamps the magnitudes instead.
int checkBoundPair(OBX_context *ctx, const ItemKind &kind, int i, double *lo, double *up) {
  // Runs ahead of the two early returns below, so crossed bounds are refused under either
  // interface and in node sub-contexts too. Equal bounds pass, which is how a fixed variable or an
  // equality gets through.
  if (*up < *lo) {
    logPrintf(ctx, "%s", kind.infeasibleHeader);
    logPrintf(ctx, kind.itemLine, i);
    logPrintf(ctx, "       upper bound = %24.14e is less than\n", *up);
    logLowerLine(ctx, *lo);
    return kind.infeasibleCode;
  }
  if (ctx->newApi) return 0;
  if (ctx->isMipNodeSub) {
    *lo = fmin(fmax(*lo, -kInfBound), kInfBound);
    *up = fmin(fmax(*up, -kInfBound), kInfBound);
    return 0;
  }
  // Must precede the one-sided tests: a row with bounds -1e30 and 1e30 would otherwise be reported
  // as a magnitude error.
  if (kind.isConstraint && *up >= kInfBound && *lo <= -kInfBound) {
    logPrintf(ctx, "ERROR: Unbounded constraint specification.\n");
    logPrintf(ctx, "       Constraint c[%d] has infinite upper and lower bounds.\n", i);
    logPrintf(ctx, "       At least one bound must be finite.\n");
    return kind.magnitudeCode;
  }
  // The comparison is strict because exactly -kInfBound is the accepted way to say there is no
  // lower bound.
  if (*lo < -kInfBound) {
    logPrintf(ctx, "%s", kind.magnitudeHeader);
    logPrintf(ctx, kind.itemLine, i);
    logLowerLine(ctx, *lo);
    return kind.magnitudeCode;
  }
  if (*up > kInfBound) {
    logPrintf(ctx, "%s", kind.magnitudeHeader);
    logPrintf(ctx, kind.itemLine, i);
    logUpperLine(ctx, *up);
    return kind.magnitudeCode;
  }
  // With the earlier tests passed, the upper bound is at most kInfBound and not below the lower
  // one, so this catches a pair with both bounds equal to kInfBound, which leaves no finite value.
  // The next test is its mirror at -kInfBound.
  if (*lo >= kInfBound) {
    logPrintf(ctx, "%s", kind.magnitudeHeader);
    logPrintf(ctx, kind.itemLine, i);
    logLowerLine(ctx, *lo);
    logPrintf(ctx, "       must be strictly less than %24.14e (OBX_INFBOUND)\n", kInfBound);
    return kind.magnitudeCode;
  }
  if (*up <= -kInfBound) {
    logPrintf(ctx, "%s", kind.negativeHeader);
    logPrintf(ctx, kind.itemLine, i);
    logUpperLine(ctx, *up);
    logPrintf(ctx, "       must be strictly greater than %24.14e (-OBX_INFBOUND)\n", -kInfBound);
    return kind.magnitudeCode;
  }
  return 0;
}

// Works in two passes because the type repair reads the rounded bounds: a binary with bounds 0 and
// 1.5 is first tightened to 0 and 1 and so keeps its type.
void roundIntegerBounds(OBX_context *ctx) {
  const int n = ctx->app_n;
  for (int i = 0; i < n; i++) {
    const int type = ctx->app_varType[i];
    if (type != kVarTypeInteger && type != kVarTypeBinary) continue;
    double &lo = ctx->app_xLoBnds[i];
    double &up = ctx->app_xUpBnds[i];
    // Rounds inward, so no integer point is lost: a lower bound of 1.2 becomes 2 and an upper
    // bound of 3.7 becomes 3. Infinite bounds exceed the limit and stay as they are.
    if (fabs(lo) <= kIntegerRoundLimit && floor(lo) != lo) {
      logPrintf(ctx, "WARNING: Variable x[%d] lower bound is not an integer.\n", i);
      logPrintf(ctx, "         Tightening from %24.16e to %24.16e\n", lo, ceil(lo));
      lo = ceil(lo);
    }
    if (fabs(up) <= kIntegerRoundLimit && floor(up) != up) {
      logPrintf(ctx, "WARNING: Variable x[%d] upper bound is not an integer.\n", i);
      logPrintf(ctx, "         Tightening from %24.16e to %24.16e\n", up, floor(up));
      up = floor(up);
    }
  }
  for (int i = 0; i < n; i++) {
    const double lo = ctx->app_xLoBnds[i];
    const double up = ctx->app_xUpBnds[i];
    if (ctx->app_varType[i] == kVarTypeBinary) {
      // Each bound is tested by itself, so a binary fixed at 1 stays binary, while one with bounds
      // 0 and 2 becomes a general integer.
      if ((lo != 0 && lo != 1) || (up != 0 && up != 1)) {
        logPrintf(ctx, "WARNING: Variable x[%d] passed with the wrong type.\n", i);
        logPrintf(ctx, "         Changing from OBX_VARTYPE_BINARY to OBX_VARTYPE_INTEGER\n");
        ctx->app_varType[i] = kVarTypeInteger;
      }
    } else if (ctx->app_varType[i] == kVarTypeInteger && lo == 0 && up == 1) {
      // Needs exactly 0 and 1; an integer variable fixed at either value keeps its type.
      ctx->app_varType[i] = kVarTypeBinary;
    }
  }
}

}  // namespace

int checkVariableBounds(OBX_context *ctx) {
  for (int i = 0; i < ctx->app_n; i++) {
    // Addresses are passed because the clamp in a node sub-context writes back into the context's
    // arrays.
    const int code =
        checkBoundPair(ctx, kVariableKind, i, &ctx->app_xLoBnds[i], &ctx->app_xUpBnds[i]);
    if (code) return code;
  }
  return 0;
}

int checkProblemBounds(OBX_context *ctx, int isMip) {
  int code = checkVariableBounds(ctx);
  if (code) return code;
  for (int i = 0; i < ctx->app_m; i++) {
    code = checkBoundPair(ctx, kConstraintKind, i, &ctx->app_cLoBnds[i], &ctx->app_cUpBnds[i]);
    if (code) return code;
  }
  // Rounding waits until all pairs have passed, so a rejected problem keeps its bounds and types
  // unrounded.
  if (isMip && ctx->app_varType) roundIntegerBounds(ctx);
  return 0;
}

void computeStartPoint(OBX_context *ctx, int32_t *state, int fresh, int ignoreAlgorithm, int mode,
                       const double *lo, const double *up, double *x) {
  // Perturbation of mode 2 and its base offsets.
  constexpr double kSmallSpread = 2e-6;
  constexpr double kMarginFromBound = 2.0;
  constexpr double kNarrowWidth = 10.0;
  constexpr double kNarrowFraction = 0.75;
  constexpr double kLargeShift = 10000.0;
  // A bound at or beyond bndrange counts as absent here, whatever kInfBound says.
  const double infinity = ctx->bndrange;
  // Active-set starts may lie on a bound; the interior rules below keep a distance from it
  // instead.
  const bool activeSet =
      (ctx->algorithmUsed == 3 || ctx->algorithmUsed == 4) && ignoreAlgorithm == 0;
  const bool modeTwo = mode == 2;

  for (int i = 0; i < ctx->app_n; i++) {
    // One draw per variable, even a fixed one, keeps the random sequence independent of the
    // bounds. The same u serves the base value and the margin.
    const double u = randomUniform(state);
    double b;
    if (fresh)
      b = modeTwo ? (u - 0.5) * kSmallSpread : u;
    else
      b = x[i] + u + (modeTwo ? (u - 0.5) * kSmallSpread : 0.0);
    // Final for a variable without bounds; the branches below overwrite it for the others.
    x[i] = b;

    const double l = lo[i];
    const double h = up[i];
    const bool hasLower = l > -infinity;
    const bool hasUpper = h < infinity;
    // In mode 2 the factors 0.9 and 1.1 make the distance grow with the bound. With u = 0.5, h =
    // 50 gives min(45, 48.5) = 45 and h = -50 gives min(-55, -51.5) = -55.
    if (!hasLower && hasUpper) {
      if (activeSet)
        x[i] = modeTwo ? h : fmin(b, h);
      else if (!modeTwo)
        x[i] = fmin(b, h - kMarginFromBound + u);
      else if (h >= 1)
        x[i] = fmin(0.9 * h, h - kMarginFromBound + u);
      else if (h <= -1)
        x[i] = fmin(1.1 * h, h - kMarginFromBound + u);
      else
        x[i] = h - kMarginFromBound + u;
    } else if (hasLower && !hasUpper) {
      // Mirror of the upper-only case: with u = 0.5 in mode 2, l = 50 gives max(55, 51.5) = 55.
      if (activeSet)
        x[i] = modeTwo ? l : fmax(b, l);
      else if (!modeTwo)
        x[i] = fmax(b, l + kMarginFromBound - u);
      else if (l >= 1)
        x[i] = fmax(1.1 * l, l + kMarginFromBound - u);
      else if (l <= -1)
        x[i] = fmax(0.9 * l, l + kMarginFromBound - u);
      else
        x[i] = l + kMarginFromBound - u;
    } else if (hasLower && hasUpper) {
      // Handles fixed variables first, since no interior exists to place them in.
      if (l >= h) {
        x[i] = l;
      } else if (activeSet) {
        x[i] = fmin(fmax(b, l), h);
      } else {
        const double width = h - l;
        const double center = (l + h) / 2;
        // A narrow box is filled around its center. Width 4 gives 0.75 * 4 = 3, at least 2, so the
        // offset is (u - 0.5) * 2; width 2 gives 1.5, so the offset shrinks to (u - 0.5) * 1.5.
        if (width <= kNarrowWidth) {
          if (kNarrowFraction * width >= kMarginFromBound)
            x[i] = center + (u - 0.5) * 2.0;
          else
            x[i] = center + (u - 0.5) * kNarrowFraction * width;
        } else {
          // The width exceeds 10 here, so the two margins of about 2 cannot cross.
          x[i] = fmax(fmin(b, h - kMarginFromBound + u), l + kMarginFromBound - u);
          if (mode != 1) {
            const double t = u + center;
            // Prefers the center unless it is far out compared with the clamped point. For a fresh
            // point in mode 3 with bounds 0 and 1e6 and u = 0.5, t is 500000.5 and x stays 1.5;
            // with bounds 0 and 100, t = 50.5 is taken.
            if (!(fabs(t) > kLargeShift && fabs(t) > 10.0 * fabs(x[i]))) x[i] = t;
          }
        }
      }
    }
  }
}
