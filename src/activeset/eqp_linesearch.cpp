// Line searches of the EQP step on the quadratic model of the l1 merit function, the merit
// backtracking of the SQP line search, and the model gradients.
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_merit.h"
#include "activeset/eqp_step.h"
#include "core/log.h"
#include "core/timers.h"
#include "core/utilities.h"
#include "linalg/blas.h"
#include "linalg/sparse_products.h"

namespace {

// Chooses how far to go from the Cauchy step along the EQP segment, judging each length by a
// quadratic model plus nu times the l1 infeasibility of the linearized rows. eqpLineSearch resets
// the trial counters and hands over to the projected search or to plain backtracking, then stores
// the length and model value in the record. Both searches fall back to length 0, the Cauchy step
// itself, when no trial is good enough. The remaining functions shorten a step on the merit
// function and build model gradients. The searches share the asStepWork and asRowWork buffers, so
// their contents do not outlast a call.
constexpr double kSmallestStep = 2e-16;
constexpr int32_t kMaxProjectedTrials = 30;
constexpr double kThetaSlack = 1e-8;
constexpr double kSmallestExtrapolation = 1e-8;
constexpr int32_t kInterpolate = 2;

// One tried length with its model value and infeasibility, kept together so that a fallback never
// mixes the values of two lengths.
struct Trial {
  double alpha, q, theta;
};

// Equality rows count with |v|, the others only when negative: base -1 and direction 4 at alpha
// 0.5 give v = 1, which adds 1 for an equality and 0 for an inequality.
double rowsInfeasibility(int32_t numEq, int32_t rows, const double *base, const double *dir,
                         double alpha) {
  double t = 0.0;
  for (int32_t i = 0; i < rows; i++) {
    const double v = base[i] + alpha * dir[i];
    t += i < numEq ? fabs(v) : std::max(0.0, -v);
  }
  return t;
}

}  // namespace

// Along u + a p the smooth part of the model is C + a G + a^2 Q. The Hessian products are
// therefore formed once, before the loop, and each trial costs only a pass over the rows. A null u
// means starting from the zero step. Returns 1 when a Hessian product fails, with the outputs not
// yet written.
int32_t eqpModelBacktrack(OBX_context *ctx, const double *u, const double *p, double nu,
                          double reference, double decrease, double alpha0, double *alpha,
                          double *q, double *trial, double *linModel) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, rows = as->asNumRows, numEq = ctx->numEqCons;
  const double *g = as->asGrad;
  double *hw = as->asStepWork[0];
  double *base = as->asRowWork[0], *dir = as->asRowWork[1];
  double C = 0.0, G, gu = 0.0;
  const double gp = blasDdot(ctx, n, g, 1, p, 1);
  if (u != nullptr) {
    if (asHessVec(ctx, u, hw) != 0) return 1;
    gu = blasDdot(ctx, n, g, 1, u, 1);
    C = gu + 0.5 * blasDdot(ctx, n, u, 1, hw, 1);
    // The cross term needs H u, so it is taken here, before hw is overwritten with H p.
    G = gp + blasDdot(ctx, n, p, 1, hw, 1);
    asLinearizedRows(ctx, u, base);
  } else {
    G = gp;
    if (rows > 0) std::copy(as->asCon, as->asCon + rows, base);
  }
  if (asHessVec(ctx, p, hw) != 0) return 1;
  const double Q = 0.5 * blasDdot(ctx, n, p, 1, hw, 1);
  if (rows > 0)
    cooMatVec(ctx, 1, n, rows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows, as->asJacCols, p,
              dir);
  double a = alpha0, qa = reference, l = 0.0;
  bool first = true;
  for (;;) {
    const double theta = rowsInfeasibility(numEq, rows, base, dir, a);
    const double gt = gu + a * gp;
    qa = C + a * G + a * a * Q + nu * theta;
    l = gt + nu * theta;
    // Keeps the linear model at the first length tried, whether or not that length is accepted.
    if (first && u != nullptr) as->asLinModelFirst = l;
    first = false;
    // The demanded decrease is a share of the drop the linear term predicts; when that term rises,
    // or decrease is 0, not exceeding the reference is enough.
    if (qa <= reference - decrease * std::max(0.0, -gt)) break;
    a *= 0.5;
    // From alpha0 = 1 the last length tested is 2^-52, about 2.2e-16; the next halving falls below
    // the limit and the search returns to u with the reference value.
    if (a < kSmallestStep) {
      a = 0.0;
      qa = reference;
      l = gu + nu * rowsInfeasibility(numEq, rows, base, dir, 0.0);
      break;
    }
  }
  for (int32_t j = 0; j < n; j++) trial[j] = (u != nullptr ? u[j] : 0.0) + a * p[j];
  *alpha = a;
  *q = qa;
  if (linModel != nullptr) *linModel = l;
  return 0;
}

// Tries lengths whose steps are cut back to the variable bounds. A first trial better than the
// Cauchy value is lengthened, otherwise it is halved until the model is no worse. asProjTrials
// limits the work and is not reset here, so the caller has to clear it. The step buffer is left
// with the last trial evaluated, which need not be the chosen one.
int32_t eqpProjectedSearch(OBX_context *ctx, const double *dC, const double *p, double nu,
                           double qCauchy, double alpha0, double *alpha, double *q,
                           double *theta) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  const double *x = as->asX;
  double *d = as->asStepWork[2];
  auto evaluate = [&](double a, Trial *t) {
    for (int32_t j = 0; j < n; j++) {
      // Room left for the move beyond dC. With x = 1, dC = 1 and bounds [0, 3] the move is held in
      // [-2, 1], so a p = 4 becomes 1 and x + d ends on the upper bound.
      const double lo = ctx->xLoBnds[j] - x[j] - dC[j];
      const double up = ctx->xUpBnds[j] - x[j] - dC[j];
      d[j] = dC[j] + std::min(std::max(a * p[j], lo), up);
    }
    as->asProjTrials++;
    double l = 0.0;
    t->alpha = a;
    return asModelValues(ctx, d, nu, &l, &t->q, &t->theta);
  };
  Trial newest{};
  if (evaluate(alpha0, &newest) != 0) return 1;
  Trial chosen = newest;
  if (newest.q < qCauchy) {
    as->asProjFound = 1;
    Trial best = newest;
    // Doubles while neither model value nor infeasibility gets worse, with infeasibility up to
    // 1e-8 tolerated: a start of 0.3 tries 0.6 and then 1. On the first pass best equals newest,
    // so both comparisons hold.
    while (newest.alpha < 1.0 && newest.q <= best.q &&
           newest.theta <= std::max(kThetaSlack, best.theta) &&
           as->asProjTrials < kMaxProjectedTrials) {
      best = newest;
      // The lower limit gets a start at length 0 moving, as doubling alone would stay there.
      const double next = std::max(kSmallestExtrapolation, std::min(2.0 * newest.alpha, 1.0));
      if (evaluate(next, &newest) != 0) return 1;
    }
    // The loop may also end at length 1 or at the trial limit, before the newest trial has been
    // compared with the best one.
    const bool keepNewest =
        newest.q <= best.q && newest.theta <= std::max(kThetaSlack, best.theta);
    chosen = keepNewest ? newest : best;
  } else {
    double a = alpha0;
    while (newest.q > qCauchy) {
      a *= 0.5;
      if (a < kSmallestStep || as->asProjTrials >= kMaxProjectedTrials) {
        // Nothing better than the Cauchy step: its own infeasibility goes with it.
        double *l = as->asRowWork[2];
        asLinearizedRows(ctx, dC, l);
        newest = Trial{0.0, qCauchy, as->asNumRows > 0 ? asInfeasibility(ctx, l) : 0.0};
        break;
      }
      if (evaluate(a, &newest) != 0) return 1;
    }
    // Length 0 is the Cauchy fallback and does not count as a step found.
    if (newest.alpha > 0.0) as->asProjFound = 1;
    chosen = newest;
  }
  *alpha = chosen.alpha;
  *q = chosen.q;
  *theta = chosen.theta;
  return 0;
}

// Returns 1 when the chosen search fails, and then asAlphaEqp, asQd and alpha keep their old
// values. The timer is stopped before that return so that it stays balanced.
int32_t eqpLineSearch(OBX_context *ctx, double *alpha) {
  ActiveSetState *as = activeSetState(ctx);
  as->asProjTrials = 0;
  as->asProjFound = 0;
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallLineSearch);
  const double nu = ctx->penaltyParam;
  const double tau = as->asSegMaxAlpha;
  // With asEqpOnly the full length is tried first even if tau is below 1; the projected search
  // then does the cutting at the bounds.
  const double alpha0 = as->asEqpOnly ? 1.0 : tau;
  double a = 0.0, q = 0.0, theta = 0.0;
  int32_t result;
  if (tau < 1.0)
    result = eqpProjectedSearch(ctx, as->asCauchyStep, as->asSegment, nu, as->asQCauchy, alpha0,
                                &a, &q, &theta);
  else
    result = eqpModelBacktrack(ctx, as->asCauchyStep, as->asSegment, nu, as->asQCauchy, 0.0,
                               alpha0, &a, &q, as->asStepWork[2], nullptr);
  if (timed) wallTimerStop(ctx->timers, kWallLineSearch);
  if (result != 0) return 1;
  as->asAlphaEqp = a;
  as->asQd = q;
  *alpha = a;
  if (ctx->debug == 1 && q > as->asQCauchy)
    logPrintf(ctx, "Bad EQP line search. qCauchy=%g, qd=%g\n", as->asQCauchy, q);
  return 0;
}

// Call with *backtracks at 0 to begin a search: the first call sets the previous pair that later
// interpolations read.
double reduceMeritStep(int32_t linesearchType, int32_t radiusRatioFlag, double delta,
                       double stepNorm, double slope, double phi0, double phiAlpha,
                       double *prevPhi, double *prevAlpha, int32_t *backtracks,
                       double *firstFactor, double *alpha) {
  ++*backtracks;
  const double a = *alpha;
  double next;
  if (*backtracks == 1) {
    // With the flag set, delta = 1 and stepNorm = 4 give the factor 0.25, so a unit step shrinks
    // to the radius at once; the factor is never above 0.5.
    const double f =
        radiusRatioFlag == 1 && stepNorm > 0.0 ? std::min(0.5, delta / stepNorm) : 0.5;
    *firstFactor = f;
    next = f * a;
  } else if (linesearchType == kInterpolate) {
    // Fits the current and the previous trial, so the previous pair may be replaced only after
    // this call.
    next = cubicInterpolationStep(slope, phi0, phiAlpha, a, *prevPhi, *prevAlpha);
  } else {
    next = 0.5 * a;
  }
  *prevPhi = phiAlpha;
  *prevAlpha = a;
  *alpha = next;
  return next;
}

// Forms g + J'w, with w built from nu and the row marks. out must not be the same array as g,
// because the product fills out before g is added.
void penaltyModelGradient(OBX_context *ctx, int32_t n, double nu, const int32_t *marks,
                          const double *g, double *out) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t rows = as->asNumRows, numEq = ctx->numEqCons;
  if (rows <= 0) {
    std::copy(g, g + n, out);
    return;
  }
  double *w = as->asRowWork[0];
  // The minus sign follows from max(0, -v), which falls as v grows: a violated inequality marked 1
  // contributes -nu times its gradient.
  for (int32_t i = 0; i < rows; i++) w[i] = (i < numEq ? nu : -nu) * marks[i];
  cooMatTransVec(ctx, 1, n, rows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows, as->asJacCols,
                 w, out);
  for (int32_t j = 0; j < n; j++) out[j] += g[j];
}

// Computes H d + gradient. The product goes into out first, so out and gradient must be different
// arrays; on a return of 1 out is not usable.
int32_t modelGradientAtStep(OBX_context *ctx, int32_t n, const double *d, const double *gradient,
                            double *out) {
  if (asHessVec(ctx, d, out) != 0) return 1;
  for (int32_t j = 0; j < n; j++) out[j] += gradient[j];
  return 0;
}
