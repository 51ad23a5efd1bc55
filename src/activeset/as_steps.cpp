// The normal, Cauchy, trial and second-order-correction steps of an active-set iteration and
// the checks of the linearized rows that go with them.
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/as_systems.h"
#include "activeset/eqp_step.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "linalg/sparse_products.h"

namespace {

constexpr double kNormalScale = 0.8;
constexpr double kCauchyDecrease = 0.1;

double twoNorm(int32_t n, const double *v) {
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s += v[j] * v[j];
  return sqrt(s);
}

// Rows part of a working-set right-hand side at the point x with row values c: -c_i at each
// working row's position, then lo - x (lower) or x - up (upper) for each bound in the set.
void workingSetRhs(OBX_context *ctx, const ActiveSetState *as, const double *x, const double *c,
                   double *rhsRows) {
  // The entries of asConWorkSet are 1-based positions and 0 means the row is not in the set. The
  // row part may therefore be filled in any order, while the bounds are appended in ascending
  // variable order.
  const int32_t rows = as->asNumRows;
  int32_t placed = 0;
  for (int32_t i = 0; i < rows; i++)
    if (as->asConWorkSet[i] > 0) {
      rhsRows[as->asConWorkSet[i] - 1] = -c[i];
      placed++;
    }
  // Bounds start after the row block, whose length is the larger of the rows just placed and the
  // two active-row counters, so a bound cannot overwrite a row entry.
  int32_t k = std::max(placed, as->asNumActiveEq + as->asNumActiveIneq);
  for (int32_t j = 0; j < ctx->n; j++) {
    const int32_t mark = as->asBndWorkSet[j];
    if (mark < 0)
      rhsRows[k++] = ctx->xLoBnds[j] - x[j];
    else if (mark > 0)
      rhsRows[k++] = x[j] - ctx->xUpBnds[j];
  }
}

// Minimum-norm solution of A d = rhsRows from the dense QR factors of A^T.
void qrMinNorm(OBX_context *ctx, ActiveSetState *as, const double *rhsRows, double *d) {
  const int32_t n = ctx->n, mW = as->asWorkSetSize;
  // One buffer serves as right-hand side (mW entries) and as solution (n entries), hence the
  // larger of the two sizes.
  TempArray<double> x(ctx, static_cast<uint64_t>(std::max(n, mW)));
  std::copy(rhsRows, rhsRows + mW, x.get());
  qrMinNormSolve(ctx, n, mW, as->asQrRank, as->asQrMatrix, as->asQrQ, n, as->asQrPivotsInv,
                 as->asQrTau, as->asQrWork, as->asQrWorkLength, x.get(), x.get());
  std::copy(x.get(), x.get() + n, d);
}

}  // namespace

// Solves for the step that satisfies the working-set rows at the current point, shortens it to
// scale * delta and, with eqpOnly, cuts it at the variable bounds. The return value is the product
// of the shortenings, so 1 means the full step was kept. An empty working set gives a zero step
// and factor 1.
double computeNormalStep(OBX_context *ctx, int32_t n, double scale, double delta, double *step,
                         double *norm, int32_t eqpOnly) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t mW = as->asWorkSetSize;
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallNormalStep);
  std::fill(step, step + n, 0.0);
  if (mW > 0) {
    // The leading n zeros matter: with an identity block on top, the augmented system then returns
    // the least-norm step in its first n entries.
    TempArray<double> rhs(ctx, static_cast<uint64_t>(n) + mW);
    std::fill(rhs.get(), rhs.get() + n + mW, 0.0);
    workingSetRhs(ctx, as, as->asX, as->asCon, rhs.get() + n);
    if (as->asLinsolverId == kLinsolverQr) {
      qrMinNorm(ctx, as, rhs.get() + n, step);
    } else {
      solveAugSystem(ctx, rhs.get(), 0);
      std::copy(rhs.get(), rhs.get() + n, step);
    }
  }
  const double length = twoNorm(n, step);
  // With length 4, scale 0.8 and delta 2 the factor is 1.6 / 4 = 0.4. The test on length avoids
  // dividing by zero for an empty step.
  double factor = length > 0.0 ? std::min(1.0, scale * delta / length) : 1.0;
  if (factor < 1.0)
    for (int32_t j = 0; j < n; j++) step[j] *= factor;
  if (eqpOnly) {
    double cut = 1.0;
    for (int32_t j = 0; j < n; j++) {
      if (step[j] > 0.0) cut = std::min(cut, (ctx->xUpBnds[j] - as->asX[j]) / step[j]);
      if (step[j] < 0.0) cut = std::min(cut, (ctx->xLoBnds[j] - as->asX[j]) / step[j]);
    }
    // The ratio turns negative when x already lies outside a bound and the step leads further out;
    // in that case the step is left uncut. A ratio of 0 removes the whole step.
    if (cut >= 0.0 && cut < 1.0) {
      for (int32_t j = 0; j < n; j++) step[j] *= cut;
      factor *= cut;
    }
  }
  *norm = twoNorm(n, step);
  as->asNormalStepNorm = *norm;
  if (timed) wallTimerStop(ctx->timers, kWallNormalStep);
  return factor;
}

// Scales the LP step to the Cauchy step and records the penalty model's values. A nonzero return
// is passed on from the model evaluation, and asCauchyStep and its norm are then not updated.
int32_t computeCauchyStep(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  const double nu = ctx->penaltyParam;
  const double *dLp = as->asLpSol;
  if (ctx->isUnconstrained && !as->asSqpStep) {
    as->asAlphaLp = 0.0;
    as->asQZero = as->asQCauchy = as->linModelLp = 0.0;
    std::fill(as->asCauchyStep, as->asCauchyStep + n, 0.0);
    as->asCauchyNorm = 0.0;
    return 0;
  }
  // There is no LP step to follow here, so both model values equal the penalty times the current
  // infeasibility, which is the model at a zero step.
  if (as->asEqpOnly) {
    as->asAlphaLp = 0.0;
    as->asQZero = as->asQCauchy = nu * asInfeasibility(ctx, as->asCon);
    std::fill(as->asCauchyStep, as->asCauchyStep + n, 0.0);
    as->asCauchyNorm = 0.0;
    return 0;
  }
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallLpSolve);
  int32_t result = 0;
  as->asQZero = nu * asInfeasibility(ctx, as->asCon);
  if (as->parametricOn && as->radiusTrialOn && as->lpCauchyTrials == 1) {
    // The radius trials are still to run: only the LP step's model values are wanted.
    result = asModelValues(ctx, dLp, nu, &as->linModelLp, &as->asQCauchy, nullptr);
    if (timed) wallTimerStop(ctx->timers, kWallLpSolve);
    return result;
  }
  if (as->asSqpStep && as->asEqpDirect) {
    as->asAlphaLp = 1.0;
  } else {
    // Backtracking starts from the full LP step. Its results go to locals first, so a failed
    // evaluation leaves the stored alpha and model value untouched.
    double alpha = 0.0, q = 0.0, l = 0.0;
    result = eqpModelBacktrack(ctx, nullptr, dLp, nu, as->asQZero, kCauchyDecrease, 1.0, &alpha,
                               &q, as->asStepWork[2], &l);
    if (result == 0) {
      as->asAlphaLp = alpha;
      as->asQCauchy = q;
    }
  }
  if (result == 0) {
    for (int32_t j = 0; j < n; j++) as->asCauchyStep[j] = as->asAlphaLp * dLp[j];
    as->asCauchyNorm = as->asAlphaLp * twoNorm(n, dLp);
  }
  if (timed) wallTimerStop(ctx->timers, kWallLpSolve);
  return result;
}

void computeTrialStep(OBX_context *ctx, int32_t n, const double *x, const double *dEqp,
                      double alpha, double *d, const double *dLp, const double *dC,
                      const double *segment, int32_t eqpOnly) {
  if (eqpOnly) {
    for (int32_t j = 0; j < n; j++) d[j] = alpha * (dLp[j] + dEqp[j]);
    return;
  }
  for (int32_t j = 0; j < n; j++) {
    const double lo = ctx->xLoBnds[j] - x[j] - dC[j];
    const double up = ctx->xUpBnds[j] - x[j] - dC[j];
    d[j] = dC[j] + std::min(std::max(alpha * segment[j], lo), up);
  }
}

// Counts the linearized rows violated at the EQP point that are neither in the working set nor
// already marked. It also finds how far one can go from the Cauchy point along the segment before
// one of the violated inequalities turns negative.
int32_t asEqpPointCheck(OBX_context *ctx, const double *segment, const double *eqpPointStep,
                        const double *cauchyRows, double *lEqp, double *js, double *maxViol,
                        double *limit) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t rows = as->asNumRows, numEq = ctx->numEqCons;
  const double tol = as->asActiveTol;
  asLinearizedRows(ctx, eqpPointStep, lEqp);
  cooMatVec(ctx, 1, ctx->n, rows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows, as->asJacCols,
            segment, js);
  int32_t count = 0;
  double worst = 0.0, lim = 1.0;
  for (int32_t i = 0; i < rows; i++) {
    if (as->asConWorkSet[i] != 0 || as->asViolMarks[i] != 0) continue;
    if (i < numEq) {
      if (fabs(lEqp[i]) <= tol) continue;
      count++;
      worst = std::max(worst, fabs(lEqp[i]));
    } else if (lEqp[i] < -tol) {
      count++;
      worst = std::max(worst, -lEqp[i]);
      // A row worth 2 at the Cauchy point with slope -4 allows 2 / 4 = 0.5 of the segment. A row
      // already at or below zero there allows nothing. Equalities are counted but do not shorten
      // the limit.
      if (js[i] < 0.0) lim = std::min(lim, cauchyRows[i] > 0.0 ? -cauchyRows[i] / js[i] : 0.0);
    }
  }
  *maxViol = worst;
  *limit = std::max(0.0, lim);
  return count;
}

void markViolatedRows(int32_t numEq, int32_t numIneq, const int32_t *conWorkSet, int32_t *marks,
                      const double *l, double tol) {
  for (int32_t i = 0; i < numEq + numIneq; i++) {
    marks[i] = 0;
    if (conWorkSet[i] != 0) continue;
    if (i < numEq)
      marks[i] = l[i] > tol ? 1 : l[i] < -tol ? -1 : 0;
    else
      marks[i] = l[i] < -tol ? 1 : 0;
  }
}

int32_t computeSocStep(OBX_context *ctx, double *corr) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, mW = as->asWorkSetSize;
  const bool qr = as->asLinsolverId == kLinsolverQr;
  // Integer and binary variables must not move in the correction, so the augmented system is
  // refactored without them for this solve.
  const bool reduced = !qr && ctx->asMisqp && ctx->varType != nullptr &&
                       ctx->numIntVars + ctx->numBinVars > 0;
  const double *xt = as->asXTrial;
  int64_t ne = 0;
  if (reduced) {
    formAugSystem(ctx, 1, n, mW, &ne, as->asWsJacNnz, as->asWsJacVals, as->asWsJacRows,
                  as->asWsJacCols);
    factorAugSystem(ctx, 1);
  }
  std::fill(corr, corr + n, 0.0);
  int32_t result = 0;
  TempArray<double> rhs(ctx, static_cast<uint64_t>(n) + mW + 1);
  std::fill(rhs.get(), rhs.get() + n + mW, 0.0);
  workingSetRhs(ctx, as, xt, as->asConTrial, rhs.get() + n);
  if (qr) {
    if (mW > 0) qrMinNorm(ctx, as, rhs.get() + n, corr);
  } else if (as->asEqpDirect && as->asEqpComputed) {
    double *hv = as->asStepWork[3];
    if (asHessVec(ctx, as->asEqpStep, hv) != 0) {
      result = 1;
    } else {
      // The Hessian product and gradient at the EQP step fill the stationarity part, and the trial
      // point's row values are already in place behind it. If the product fails, corr stays zero
      // and 1 is returned.
      for (int32_t j = 0; j < n; j++) rhs[j] = -(hv[j] + as->asEqpGrad[j]);
      solveKktSystem(ctx, n + mW, rhs.get(), 0);
      std::copy(rhs.get(), rhs.get() + n, corr);
    }
  } else if (reduced) {
    // The system holds the continuous variables only, in their order.
    const int32_t cont = as->asAugDim - mW;
    // The rows part moves down from offset n to offset cont. The destination lies before the
    // source, so the forward copy reads entries before overwriting them.
    std::copy(rhs.get() + n, rhs.get() + n + mW, rhs.get() + cont);
    std::fill(rhs.get(), rhs.get() + cont, 0.0);
    solveAugSystem(ctx, rhs.get(), 0);
    for (int32_t j = 0, k = 0; j < n; j++) corr[j] = ctx->varType[j] != 0 ? 0.0 : rhs[k++];
  } else {
    solveAugSystem(ctx, rhs.get(), 0);
    std::copy(rhs.get(), rhs.get() + n, corr);
  }
  // Later solves expect the full system, so it is rebuilt and refactored here, ahead of the error
  // return below.
  if (reduced) {
    formAugSystem(ctx, 0, n, mW, &ne, as->asWsJacNnz, as->asWsJacVals, as->asWsJacRows,
                  as->asWsJacCols);
    factorAugSystem(ctx, 0);
  }
  if (result != 0) return result;
  double factor = 1.0;
  for (int32_t j = 0; j < n; j++) {
    // Room is measured from the trial point in the direction of movement. With corr = 2 and 0.5
    // left to the upper bound the factor is 0.25, and the whole correction is scaled to keep its
    // direction. A variable already past that bound gives 0.
    const double room = corr[j] > 0.0 ? ctx->xUpBnds[j] - xt[j] : ctx->xLoBnds[j] - xt[j];
    if (corr[j] != 0.0) factor = std::min(factor, std::max(0.0, room / corr[j]));
  }
  if (factor < 1.0)
    for (int32_t j = 0; j < n; j++) corr[j] *= factor;
  return 0;
}
