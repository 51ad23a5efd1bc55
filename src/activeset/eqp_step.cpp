// The EQP step: shifted KKT factorizations until the reduced Hessian is positive definite, or
// projected CG through the augmented system of the working set; the multiplier scatter; and the
// bound-safe fraction of the segment.
#include "activeset/eqp_step.h"

#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/as_systems.h"
#include "core/sparse_measures.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "kkt/linsolver.h"
#include "kkt/projected_cg.h"
#include "linalg/jacobian_qr.h"

namespace {

// A stored shift at or below this counts as no shift, so directStep then takes its fresh schedule.
constexpr double kNoShift = 1e-15;
constexpr double kFirstShift = 1e-4;
constexpr double kShiftFloor = 1e-15;
constexpr double kReuseShift = 0.4;
constexpr double kShiftGrowth = 100.0;
constexpr double kReuseGrowth = 8.0;
constexpr int32_t kLastShiftTrial = 5;
// One hundred times the double machine epsilon: a step fraction below this is treated as zero, and
// the variable is marked as blocking.
constexpr double kBlocking = 2.220446049250313e-14;

int32_t cgHessVec(OBX_context *ctx, void *, const double *p, double *h) {
  return asHessVec(ctx, p, h);
}

// (g, y) from [I A^T; A -D] (g, y) = (rhsPrimal, rhsRows) with the working set's augmented
// system, or its dense QR factors.
void cgProject(OBX_context *ctx, void *, double *g, double *y, const double *rhsPrimal,
               const double *rhsRows, double *w1, double *, double *, double *) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, mW = as->asWorkSetSize;
  // The QR branch works from rhsPrimal alone and reads neither rhsRows nor w1.
  if (as->asLinsolverId == kLinsolverQr) {
    qrProject(ctx, n, mW, as->asQrRank, as->asQrMatrix, as->asQrQ, n, as->asQrPivotsInv,
              as->asQrTau, as->asQrWork, as->asQrWorkLength, rhsPrimal, g);
    qrLeastSquaresSolve(ctx, n, mW, as->asQrRank, as->asQrMatrix, n, as->asQrPivots, as->asQrTau,
                        as->asQrWork, as->asQrWorkLength, rhsPrimal, y);
    return;
  }
  // The solve works in place, so both right-hand sides are stacked in w1, which needs room for n +
  // mW values; g and y are then cut out of the same vector.
  std::copy(rhsPrimal, rhsPrimal + n, w1);
  std::copy(rhsRows, rhsRows + mW, w1 + n);
  solveAugSystem(ctx, w1, 0);
  std::copy(w1, w1 + n, g);
  std::copy(w1 + n, w1 + n + mW, y);
}

// Bottom of the EQP right-hand side in EQP-only mode: the working rows' and bounds' residuals.
void eqpOnlyRows(OBX_context *ctx, const ActiveSetState *as, double *rhsRows) {
  // k advances over working rows first and then marked bounds, each in index order.
  // scatterMultipliers reads the multipliers in this same order, so the two loops must change
  // together.
  int32_t k = 0;
  for (int32_t i = 0; i < as->asNumRows; i++)
    if (as->asConWorkSet[i] != 0) rhsRows[k++] = -as->asCon[i];
  for (int32_t j = 0; j < ctx->n; j++) {
    const int32_t mark = as->asBndWorkSet[j];
    // Bounds follow the same negated-residual rule as the rows, with x - lo and up - x as
    // constraint values. For x = 3 and an upper bound of 2 the entry is 1.
    if (mark < 0) rhsRows[k++] = ctx->xLoBnds[j] - as->asX[j];
    if (mark > 0) rhsRows[k++] = as->asX[j] - ctx->xUpBnds[j];
  }
}

// 0 with the step and multipliers, or 0 with asKktShiftFailed when no shift gave the inertia.
void directStep(OBX_context *ctx, ActiveSetState *as, int32_t n, const double *gE, double *step) {
  const int32_t mW = as->asWorkSetSize;
  const double last = as->asKktLastShift;
  const bool fresh = last <= kNoShift;
  double sigma = 0.0;
  // The first trial is unshifted. A fresh start then tries 1e-4, 1e-2, 1, 1e2 and 1e4; after a
  // last shift of 0.01 the trials are 0.004, 0.032, 0.256 and so on, a finer search near the value
  // that was needed before.
  for (int32_t t = 0;; t++) {
    if (t == 1) sigma = fresh ? kFirstShift : std::max(kShiftFloor, kReuseShift * last);
    if (t >= 2) sigma *= fresh ? kShiftGrowth : kReuseGrowth;
    formKktSystem(ctx, 0, 0, sigma);
    factorKktSystem(ctx);
    // A KKT matrix with mW independent constraint rows has exactly mW negative eigenvalues when
    // the reduced Hessian is positive definite; more of them mean negative curvature on the
    // working set, so the shift must grow.
    if (as->asKktNegEig <= mW) break;
    // asEqpDirect is read again after each factorization, so the loop also ends if the flag was
    // cleared during it.
    if (t >= kLastShiftTrial || !as->asEqpDirect) {
      as->asKktLastShift = sigma;
      as->asKktShiftFailed = 1;
      return;
    }
  }
  // Storing a zero shift here makes the next call start with the fresh schedule again.
  as->asKktLastShift = sigma;
  TempArray<double> rhs(ctx, static_cast<uint64_t>(n) + mW);
  for (int32_t j = 0; j < n; j++) rhs[j] = -gE[j];
  // Zero rows keep the step in the null space of the working constraints; in EQP-only mode the
  // residuals replace them so that the step also moves onto the constraints.
  std::fill(rhs.get() + n, rhs.get() + n + mW, 0.0);
  if (as->asEqpOnly) eqpOnlyRows(ctx, as, rhs.get() + n);
  solveKktSystem(ctx, n + mW, rhs.get(), 0);
  std::copy(rhs.get(), rhs.get() + n, step);
  std::copy(rhs.get() + n, rhs.get() + n + mW, as->asEqpWsMult);
}

// Projected CG: 0, 1 on a failed product or a time limit (return code set).
int32_t cgStep(OBX_context *ctx, ActiveSetState *as, int32_t n, double tangRadius,
               const double *gE, double *step) {
  const int32_t mW = as->asWorkSetSize;
  const int64_t nnzA = as->asWsJacNnz;
  const int64_t nm = int64_t{n} + mW;
  // The size is the sum of the take() calls below: eight vectors of n, four of mW and four of n +
  // mW. take() checks no limit, so a new work vector must be added here too.
  TempArray<double> buf(ctx, static_cast<uint64_t>(8 * int64_t{n} + 4 * int64_t{mW} + 4 * nm + 1));
  double *at = buf.get();
  auto take = [&at](int64_t c) {
    double *p = at;
    at += c;
    return p;
  };
  double *rowNorms = take(mW);
  sparseEuclideanNorms(ctx, 1, mW, nnzA, as->asWsJacVals, as->asWsJacRows, nullptr, rowNorms);
  CgWorkVectors w{};
  w.r = take(n);
  w.g = take(n);
  w.p = take(n);
  w.trial = take(n);
  w.residual = take(n);
  w.rhs = take(n);
  w.correction = take(mW);
  w.Ag = take(mW);
  w.zero = take(mW);
  double *h = take(n), *d1 = take(n);
  double *s1 = take(nm), *s2 = take(nm), *s3 = take(nm), *s4 = take(nm);
  std::fill(as->asEqpWsMult, as->asEqpWsMult + mW, 0.0);
  const CgOperators ops{cgHessVec, cgProject, nullptr};
  const int32_t nn = n, m = mW;
  int32_t status = kCgRunning, analysis = 0, iters = 0;
  double stopTol = 0.0;
  // The trust radius goes in squared: a radius of 0.5 is passed as 0.25.
  const int32_t result =
      projectedCG(ctx, &nn, &nn, &m, &nnzA, as->asWsJacVals, tangRadius * tangRadius,
                  as->asWsJacRows, as->asWsJacCols, rowNorms, h, nullptr, step, gE, &status,
                  as->asEqpWsMult, &ops, &stopTol, d1, &w, as->asEqpWsMult, s1, s2, s3, s4,
                  &analysis, &iters);
  // Status, iteration count and tolerance are stored before the result is tested, so they describe
  // a failed run too.
  as->asCgStatus = status;
  as->asCgIters = iters;
  as->asCgStopTol = stopTol;
  as->asCgIllConditioned = status == kCgIllConditioned || analysis != 0 ? 1 : 0;
  // A negative result sets the return code by whether a feasible solution is at hand; a positive
  // one returns 1 and leaves the return code as it is.
  if (result < 0) {
    ctx->returnCode = ctx->solutionFeasible ? -401 : -411;
    return 1;
  }
  return result != 0 ? 1 : 0;
}

// EQP multipliers by row and by variable from the working-set multipliers (negated; inequality
// rows and one-sided bounds below -opttol become 0).
void scatterMultipliers(OBX_context *ctx, ActiveSetState *as) {
  const int32_t rows = as->asNumRows, n = ctx->n, numEq = ctx->numEqCons;
  const double tol = ctx->opttol;
  double *out = as->asEqpLambda;
  int32_t next = 0;
  for (int32_t i = 0; i < rows; i++) {
    out[i] = 0.0;
    if (as->asConWorkSet[i] == 0) continue;
    // next moves only for members of the working set, since asEqpWsMult is packed while the output
    // has one slot per row and variable.
    double v = -as->asEqpWsMult[next++];
    // With a tolerance of 1e-6, an inequality value of -0.01 becomes 0 while -1e-9 is kept;
    // equality rows, which come first, may have either sign.
    if (i >= numEq && v < -tol) v = 0.0;
    out[i] = v;
  }
  for (int32_t j = 0; j < n; j++) {
    const int32_t mark = as->asBndWorkSet[j];
    out[rows + j] = 0.0;
    if (mark == 0) continue;
    double v = -as->asEqpWsMult[next++];
    // Marks 2 and -2 are exempt, so those bounds keep a multiplier of either sign.
    if (v < -tol && mark != 2 && mark != -2) v = 0.0;
    out[rows + j] = v;
  }
}

}  // namespace

int32_t computeEqpStep(OBX_context *ctx, int32_t n, double tangRadius, const double *gE,
                       double *step, double *norm) {
  ActiveSetState *as = activeSetState(ctx);
  as->asKktShiftFailed = 0;
  as->asEqpComputed = 0;
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallEqpSolve);
  int32_t result = 0;
  if (as->asEqpDirect) {
    directStep(ctx, as, n, gE, step);
    // Step, norm and multipliers are not written on this path although 0 is returned; callers have
    // to look at asKktShiftFailed or asEqpComputed before using them.
    if (as->asKktShiftFailed) {
      if (timed) wallTimerStop(ctx->timers, kWallEqpSolve);
      return 0;
    }
  } else {
    result = cgStep(ctx, as, n, tangRadius, gE, step);
  }
  if (timed) wallTimerStop(ctx->timers, kWallEqpSolve);
  if (result != 0) return 1;
  ctx->numEqpSolves++;
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s += step[j] * step[j];
  *norm = sqrt(s);
  scatterMultipliers(ctx, as);
  // Set last, so the flag stays 0 on each early return.
  as->asEqpComputed = 1;
  return 0;
}

void computeTauEqp(OBX_context *ctx, int32_t n, const double *dC, const double *p,
                   const double *x, const double *lo, const double *up, double *tau,
                   int32_t *blockMarks, int32_t eqpExists) {
  ActiveSetState *as = activeSetState(ctx);
  // Without an EQP step the whole segment is accepted, and blockMarks is left untouched.
  if (!eqpExists) {
    *tau = 1.0;
    return;
  }
  std::fill(blockMarks, blockMarks + n, 0);
  const double tol = as->asActiveTol;
  double t = 1.0;
  for (int32_t j = 0; j < n; j++) {
    if (as->asBndWorkSet[j] != 0) continue;
    const double end = x[j] + dC[j] + p[j];
    double tj;
    int32_t side;
    // The tolerance only decides whether a bound counts as crossed; the ratio is measured to the
    // bound itself. With x + dC = 1.5, p = 2 and an upper bound of 2.5, the end point is 3.5 and
    // the fraction 0.5.
    if (p[j] > 0.0 && end - up[j] > tol) {
      // The numerator is negative when x + dC already lies past the bound; the clamp turns that
      // into a fraction of 0 rather than a backward step.
      tj = std::max(0.0, (up[j] - x[j] - dC[j]) / p[j]);
      side = 1;
    } else if (p[j] < 0.0 && end - lo[j] < -tol) {
      tj = std::max(0.0, (lo[j] - x[j] - dC[j]) / p[j]);
      side = -1;
    } else {
      continue;
    }
    t = std::min(t, tj);
    // Each variable is tested on its own fraction, so several can be marked in one call.
    if (tj < kBlocking) blockMarks[j] = side;
  }
  *tau = t;
}
