// Multipliers of the interior-point method: the least-squares estimate made safe for the
// barrier, the positivity safeguards, the bound-multiplier correction and the map to the
// multipliers of the internal problem.
#include "barrier/barrier_multipliers.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "barrier/barrier_layout.h"
#include "barrier/barrier_loop_arrays.h"
#include "core/debug_files.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "kkt/linsolver.h"
#include "kkt/aug_system.h"
#include "linalg/jacobian_qr.h"
#include "linalg/socone.h"
#include "linalg/sparse_products.h"

namespace {

// Produces multipliers that the barrier method can use and translates them back to the internal
// problem. initMultipliers drives the estimate: a least-squares solve, replacement of values that
// are too small, a clamp at the first iterate, then correctBoundMultipliers. The order matters,
// since each stage works on the result of the one before. safeguardMultipliers,
// mapLambdaToInternal and lambdaNegativity work on vectors handed in by the caller. Work vectors
// in the context are shared and overwritten.
constexpr double kTiny = 1e-15;
constexpr double kClampMax = 1e10;
constexpr int32_t kRefineSteps = 3;

// Row and slack column of term t of the non-negative set (slack rows, then bound rows).
struct Term {
  int32_t row, col;
};

// Slack terms follow the equality rows, while bound terms use the last barNumBounds columns, so
// cone rows and columns in between are skipped. With 2 equality rows, 4 variables and 3 slacks,
// term 1 is row 3, column 5.
Term termAt(const OBX_context *ctx, int32_t t) {
  const int32_t NS = ctx->barNumSlacks;
  if (t < NS) return {ctx->barNumEqRows + t, ctx->barNumVars + t};
  const int32_t k = t - NS;
  return {ctx->barNumRows + ctx->barNumFixed + k, ctx->barLength - ctx->barNumBounds + k};
}

bool directAlgorithm(const OBX_context *ctx) { return ctx->algorithmUsed == 1; }

// The cone-row block of a multiplier vector.
double *coneBlock(const OBX_context *ctx, double *lambda) {
  return lambda + ctx->barNumEqRows + ctx->barNumSlacks;
}

void zeroNegatives(OBX_context *ctx, double *lambda) {
  for (int32_t t = 0; t < ctx->barNumTerms; t++) {
    const int32_t r = termAt(ctx, t).row;
    if (lambda[r] < 0.0) lambda[r] = 0.0;
  }
}

// r = barGrad - J^T lambda over all barLength columns.
void dualResidual(OBX_context *ctx, const double *lambda, double *r) {
  const int32_t NV = ctx->barLength;
  cooMatTransVec(ctx, 0, NV, ctx->lambdaLength, ctx->barJacNnz, ctx->barJacVal, ctx->barJacRow,
                 ctx->barJacCol, lambda, r);
  for (int32_t j = 0; j < NV; j++) r[j] = ctx->barGrad[j] - r[j];
}

}  // namespace

// Leaves zeros where replaceNegByPrimal would put positive values. The last argument is ignored
// and may be null.
void replaceNegByZero(OBX_context *ctx, double *lambda, double *) {
  zeroNegatives(ctx, lambda);
  if (ctx->numSOCones > 0) SOConeSetInfeasibleToZero(ctx, coneBlock(ctx, lambda));
}

// Builds the result in work, which needs lambdaLength doubles, and copies it back at the end. The
// slacks in x must be nonzero, as mu is divided by them.
void replaceNegByPrimal(OBX_context *ctx, const double *x, double *lambda, double *work,
                        int /*passCount*/) {
  const int32_t NL = ctx->lambdaLength;
  if (NL <= 0) return;
  memcpy(work, lambda, sizeof(double) * NL);
  const double mu = ctx->mu;
  for (int32_t t = 0; t < ctx->barNumTerms; t++) {
    const Term term = termAt(ctx, t);
    // g is the multiplier that makes slack times multiplier equal to mu.
    const double g = mu / x[term.col];
    // The direct algorithm also replaces positive values that are tiny next to g: for mu = 0.1 and
    // a slack of 0.01, g is 10 and anything below 1e-4 is replaced.
    const double threshold = directAlgorithm(ctx) ? std::max(kTiny, 1e-5 * g) : kTiny;
    if (lambda[term.row] < threshold) work[term.row] = g;
    if (ctx->debug == 1 && !(work[term.row] > 0.0))
      barrierSummaryPrintf(ctx, "ERROR: non-positive lambda_positive[%d]=%e (replaceNegByPrimal)!\n",
                         term.row, work[term.row]);
  }
  if (ctx->numSOCones > 0) {
    // A cone block with det z < μ² / det s takes the scaled Jordan inverse (μ / det s) R s.
    const int32_t K = ctx->numSOCones;
    const double *s = x + ctx->barNumVars + ctx->barNumSlacks;
    double *z = coneBlock(ctx, work);
    TempArray<double> dx(ctx, static_cast<uint64_t>(K)), dz(ctx, static_cast<uint64_t>(K));
    SOConeDet(ctx, s, dx.get());
    SOConeDet(ctx, z, dz.get());
    for (int32_t k = 0; k < K; k++) {
      // The negation sends a NaN determinant to the replacement as well.
      if (!(dz[k] < mu * mu / dx[k])) continue;
      const double f = mu / dx[k];
      const int32_t a = ctx->coneStart[k];
      z[a] = f * s[a];
      for (int32_t e = a + 1; e < ctx->coneStart[k + 1]; e++) z[e] = -f * s[e];
    }
    // Runs over the cone blocks after the replacement, so kept and replaced blocks alike get the
    // margin.
    SOConeShiftByMargin(ctx, z, std::max(kTiny, mu));
  }
  memcpy(lambda, work, sizeof(double) * NL);
}

// Pulls the vector toward mu / slack with one common factor, so the proportions of the correction
// are the same in all terms. slacks starts at the first slack, hence the offset col - NX.
void safeguardMultipliers(OBX_context *ctx, double mu, const double *slacks, const double *lambda,
                          double *out) {
  const int32_t NL = ctx->lambdaLength, NX = ctx->barNumVars;
  if (NL <= 0) return;
  double alpha = 1.0;
  for (int32_t t = 0; t < ctx->barNumTerms; t++) {
    const Term term = termAt(ctx, t);
    const double target = mu / slacks[term.col - NX];
    const double l = lambda[term.row];
    // Largest factor that leaves this multiplier at zero or above. For target 1 and l = -3 it is
    // 1/4, and 1 + 0.25 * (-4) = 0. A value between 0 and the target gives at least 1 and so sets
    // no limit.
    if (l < target) alpha = std::min(alpha, target / (target - l));
  }
  if (alpha < 0.0) {
    if (ctx->debug == 1) logPrintf(ctx, "ERROR: negative alphaL=%e\n", alpha);
    alpha = 0.0;
  }
  memcpy(out, lambda, sizeof(double) * NL);
  if (alpha < 1.0) {
    for (int32_t t = 0; t < ctx->barNumTerms; t++) {
      const Term term = termAt(ctx, t);
      const double target = mu / slacks[term.col - NX];
      out[term.row] = target + alpha * (lambda[term.row] - target);
    }
  }
  if (ctx->numSOCones > 0) SOConeShiftByMargin(ctx, coneBlock(ctx, out), mu);
  // The blend can end a rounding error below zero, which is cut off here for the bound rows.
  for (int32_t r = ctx->barNumRows + ctx->barNumFixed; r < NL; r++) out[r] = std::max(out[r], 0.0);
}

// Only ever raises bound multipliers. It overwrites barWork with the residual, so nothing kept
// there survives the call.
void correctBoundMultipliers(OBX_context *ctx, double *lambda) {
  const int32_t NB = ctx->barNumBounds;
  if (NB <= 0) return;
  double *r = ctx->barWork;
  dualResidual(ctx, lambda, r);
  const int32_t first = ctx->barNumRows + ctx->barNumFixed, NV = ctx->barLength;
  const double mu = ctx->mu;
  // Upper bounds go first; since r is updated along the way, the lower bounds see what is left
  // after them.
  for (int pass = 0; pass < 2; pass++) {
    const int32_t wantUpper = pass == 0 ? 1 : 0;
    for (int32_t j = 0; j < NB; j++) {
      const int32_t k = first + j;
      const int32_t upper = ctx->barBoundIsLower[j] ? 0 : 1;
      if (upper != wantUpper) continue;
      const int32_t v = ctx->barBoundVar[j], col = NV - NB + j;
      const double s = ctx->barX[col], z = lambda[k], g = mu / s;
      // zhat is the value at which the update of r[v] below ends at 0: for an upper bound with z =
      // 1 and r[v] = -2 it is 3, and r[v] then grows by 2.
      const double zhat = upper ? z - r[v] : z + r[v];
      double zNew = 0.0;
      bool take = false;
      // At the first iterate the correction may go up to a million times mu / s, as mu says little
      // about the multipliers yet.
      if (ctx->numIters == 0) {
        zNew = std::min(zhat, 1e6 * g);
        take = zNew > z;
      } else if (zhat > z && zhat > kTiny) {
        if (g > zhat) {
          zNew = zhat;
          take = true;
        } else if (g > z) {
          zNew = g;
          take = true;
        }
      }
      if (!take) continue;
      lambda[k] = zNew;
      // The bound row's Jacobian entry is -1 (lower) or +1 (upper) in column v.
      r[v] += upper ? (zNew - z) : -(zNew - z);
      r[col] = zNew * s - mu;
    }
  }
}

void initMultipliers(OBX_context *ctx) {
  // In this case the estimate already in barLambdaLS is left as it is.
  if (ctx->slackShiftMode && ctx->barInitptUsed == 1 && ctx->numMinorIters == 1) return;
  // Must come before the work pointers are read below, as the arrays may not exist yet.
  ensureMultiplierArrays(ctx);
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallLsqMultipliers);
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  double *rhs = ctx->barDx2;
  const bool cg = ctx->algorithmUsed == 2;
  // This algorithm solves for a correction to the current multipliers, using their residual as
  // right-hand side, and adds them back after the solve. The other solves for the whole vector
  // from the gradient.
  if (cg && NL > 0)
    dualResidual(ctx, ctx->barLambda, rhs);
  else
    memcpy(rhs, ctx->barGrad, sizeof(double) * NV);
  for (int32_t i = 0; i < NL; i++) ctx->barTrialLambda[i] = 0.0;
  if (NL > 0) {
    if (ctx->linsolverUsed == kLinsolverQr) {
      qrLeastSquaresSolve(ctx, NV, NL, ctx->qrRank, ctx->qrJac, NV, ctx->qrJpvt, ctx->qrTau,
                          ctx->qrWork, ctx->qrWorkSize, rhs, ctx->barLambdaLS);
    } else {
      const int64_t w = static_cast<int64_t>(NV) + NL;
      // Split into four slices of w doubles, the same stride that solveWorkStride describes.
      double *sw = ctx->barSolveWork;
      solveaug(ctx, ctx->barWork, ctx->barLambdaLS, rhs, ctx->barTrialLambda, sw, sw + w,
               sw + 2 * w, sw + 3 * w, kRefineSteps);
    }
    if (cg)
      for (int32_t i = 0; i < NL; i++) ctx->barLambdaLS[i] += ctx->barLambda[i];
  }
  // The raw copy is taken before small values are replaced, so it shows the plain estimate with
  // only its infeasible parts set to zero.
  memcpy(ctx->barLambdaLSRaw, ctx->barLambdaLS, sizeof(double) * std::max(NL, 0));
  replaceNegByZero(ctx, ctx->barLambdaLSRaw, nullptr);
  replaceNegByPrimal(ctx, ctx->barX, ctx->barLambdaLS, ctx->barTrialLambda, ctx->numMinorIters);
  if (ctx->numMinorIters == 0) {
    // At the very first iterate the values are also kept within a fixed range, because mu / s can
    // be extreme there.
    const double floor = directAlgorithm(ctx) ? ctx->barSlackboundpushUsed : kTiny;
    for (int32_t t = 0; t < ctx->barNumTerms; t++) {
      double &l = ctx->barLambdaLS[termAt(ctx, t).row];
      l = std::min(kClampMax, std::max(floor, l));
      if (ctx->debug == 1 && l < 0.0)
        logPrintf(ctx, "ERROR: negative lambda_positive (replaceNegByPrimal)!\n");
    }
  }
  correctBoundMultipliers(ctx, ctx->barLambdaLS);
  if (timed) wallTimerStop(ctx->timers, kWallLsqMultipliers);
}

void mapLambdaToInternal(OBX_context *ctx, const double *lambda, double *internalLambda) {
  const int32_t NE = ctx->barNumEqRows, NS = ctx->barNumSlacks, NL = ctx->lambdaLength;
  // A constraint's multiplier is its row's, negated on equality rows and on slack rows of a
  // lower side; rows of any other kind give 0.
  auto rowValue = [&](int32_t row) {
    // Cone rows and constraints without a row end up here.
    if (row < 0 || row >= NL || row >= NE + NS) return 0.0;
    if (row < NE) return -lambda[row];
    return ctx->barIsUpper[row] == 1 ? lambda[row] : -lambda[row];
  };
  const int32_t m = ctx->m, n = ctx->n;
  for (int32_t i = 0; i < m; i++) internalLambda[i] = rowValue(ctx->barRowOfCon[i]);
  const int32_t boundRow = ctx->barNumRows + ctx->barNumFixed;
  // b and f walk the bound and fixed rows in variable order, so the tests below must class each
  // variable as the row layout did; one mismatch would shift the multipliers of the variables
  // after it.
  int32_t b = 0, f = 0;
  for (int32_t j = 0; j < n; j++) {
    const double lo = ctx->barVarLo[j], up = ctx->barVarUp[j];
    const bool loFin = finiteBound(ctx, lo), upFin = finiteBound(ctx, up);
    double v = 0.0;
    if (loFin && upFin && boundsNearlyEqual(lo, up)) {
      v = -lambda[ctx->barNumRows + f++];
    } else if (loFin && upFin) {
      // Consecutive entries of the bound list: the lower, then the upper bound of j.
      v = lambda[boundRow + b + 1] - lambda[boundRow + b];
      b += 2;
    } else if (loFin) {
      v = -lambda[boundRow + b++];
    } else if (upFin) {
      v = lambda[boundRow + b++];
    }
    internalLambda[m + j] = v;
  }
}

// Returns the size of the most negative multiplier, or 0 if there is none: 2 and -0.5 give 0.5.
// Cone rows are not looked at.
double lambdaNegativity(OBX_context *ctx, const double *lambda) {
  if (ctx->barNumTerms == 0) return 0.0;
  double smallest = 0.0;
  for (int32_t t = 0; t < ctx->barNumTerms; t++)
    smallest = std::min(smallest, lambda[termAt(ctx, t).row]);
  return -smallest;
}
