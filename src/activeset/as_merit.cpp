// The l1 merit function, its linear and quadratic models, predicted and actual reductions, step
// acceptance, and the updates of the trust radii and the penalty parameter.
#include "activeset/as_merit.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/as_hessian.h"
#include "linalg/blas.h"
#include "linalg/sparse_products.h"

namespace {

// Request code handed to the user's product routine by way of evalHessVecProduct.
constexpr int32_t kHessVecRequest = 7;
constexpr double kLinFeasibleTol = 1e-6;
constexpr double kBigPenaltyFactor = 100.0;
constexpr double kMultFloor = 1e-8;
constexpr int32_t kBigPenaltyIters = 5;
constexpr double kPenaltyRaise = 10.0;
constexpr double kPenaltyDecrease = 1.2;
constexpr double kPenaltyCeiling = 1e20;
constexpr double kGoodRatio = 0.9;
constexpr double kFairRatio = 0.3;
constexpr double kGoodGrowth = 7.0;
constexpr double kFairGrowth = 2.0;
constexpr double kLpStepMargin = 1.2;
constexpr double kLpShrinkFloor = 0.1;
constexpr double kQuasiNewtonTargetFloor = 1e-8;
// Ten times the double precision epsilon; reductions below this are treated as rounding noise.
constexpr double kNegligibleReduction = 2.220446049250313e-15;
constexpr int32_t kNegligibleBudget = 5;
constexpr double kAcceptRatio = 1e-8;
constexpr double kNearOptimal = 1e-4;
constexpr double kNearOptimalScaled = 1e-6;
constexpr double kShortStep = 1e-4;
constexpr double kMeritSlack = 1e-8;

// theta of the rows with only the inequality rows' violations counted one-sided.
double rowInfeasibility(int32_t numEq, int32_t rows, const double *r) {
  double t = 0.0;
  for (int32_t i = 0; i < numEq; i++) t += fabs(r[i]);
  for (int32_t i = numEq; i < rows; i++) t += std::max(0.0, -r[i]);
  return t;
}

double twoNorm(int32_t n, const double *v) {
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s += v[j] * v[j];
  return sqrt(s);
}

double maxNorm(int32_t n, const double *v) {
  double s = 0.0;
  for (int32_t j = 0; j < n; j++) s = std::max(s, fabs(v[j]));
  return s;
}

}  // namespace

int32_t asHessVec(OBX_context *ctx, const double *v, double *hv) {
  ActiveSetState *as = activeSetState(ctx);
  // The product is taken at the current point asX with asLambda, not at a trial point. The null
  // row starts below select the coordinate form of the stored Hessian.
  const int64_t nnzH = ctx->hess != nullptr ? ctx->nnzH : 0;
  return evalHessVecProduct(ctx, kHessVecRequest, ctx->n, nnzH, ctx->hessIndexRows,
                            ctx->hessIndexCols, nullptr, as->asX, as->asLambda, v, hv);
}

void asLinearizedRows(OBX_context *ctx, const double *d, double *l) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t rows = as->asNumRows;
  // Without rows, l is left unwritten, so callers must not read it.
  if (rows <= 0) return;
  cooMatVec(ctx, 1, ctx->n, rows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows, as->asJacCols,
            d, l);
  for (int32_t i = 0; i < rows; i++) l[i] += as->asCon[i];
}

double asInfeasibility(OBX_context *ctx, const double *rows) {
  const ActiveSetState *as = activeSetState(ctx);
  // The rows must be ordered with the numEqCons equality rows first.
  return rowInfeasibility(ctx->numEqCons, as->asNumRows, rows);
}

double asActualReduction(int32_t numEq, int32_t numIneq, const double *cOld, const double *cNew,
                         double nu, double fOld, double fNew, double *infeasReduction) {
  double r = 0.0;
  for (int32_t i = 0; i < numEq; i++) r += fabs(cOld[i]) - fabs(cNew[i]);
  for (int32_t i = numEq; i < numEq + numIneq; i++)
    r += std::max(0.0, -cOld[i]) - std::max(0.0, -cNew[i]);
  if (infeasReduction != nullptr) *infeasReduction = r;
  // This is the drop in f + nu * theta. With nu = 10, an equality row going from 0.5 to 0.1, an
  // inequality row from -0.2 to 0.3 and f from 3 to 4, r is 0.4 + 0.2 = 0.6 and the result is 6 -
  // 1 = 5.
  return nu * r + (fOld - fNew);
}

int32_t asPredictedReduction(OBX_context *ctx, int32_t n, double nu, const double *d,
                             const double *g, const double *c, double *pred, double *hd,
                             double *l, int32_t *linFeasible) {
  ActiveSetState *as = activeSetState(ctx);
  if (asHessVec(ctx, d, hd) != 0) return 1;
  // Decrease of the quadratic objective model; f itself cancels out.
  const double q = -(blasDdot(ctx, n, g, 1, d, 1) + 0.5 * blasDdot(ctx, n, d, 1, hd, 1));
  const int32_t rows = as->asNumRows, numEq = ctx->numEqCons;
  double r = 0.0;
  if (rows > 0) {
    cooMatVec(ctx, 1, n, rows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows, as->asJacCols, d,
              l);
    for (int32_t i = 0; i < rows; i++) l[i] += c[i];
    // Infeasibility now minus infeasibility of the linearized rows. With one inequality row going
    // from -0.5 to -0.2, nu = 10 and q = 1, r is 0.3 and the prediction 4. Outside asEqpOnly a
    // negative r counts as 0 and the prediction is held at kMinPrediction or above, so the ratio
    // has a usable denominator.
    r = rowInfeasibility(numEq, rows, c) - rowInfeasibility(numEq, rows, l);
  }
  *pred = as->asEqpOnly ? q + nu * r : std::max(kMinPrediction, q + nu * std::max(0.0, r));
  *linFeasible = (rows > 0 ? rowInfeasibility(numEq, rows, l) : 0.0) <= kLinFeasibleTol ? 1 : 0;
  return 0;
}

double asStepRatio(OBX_context *ctx, int32_t *smallStep) {
  ActiveSetState *as = activeSetState(ctx);
  *smallStep = 0;
  // An undefined trial point gets a ratio below any acceptance threshold, and the small-step
  // exception is not considered.
  if (ctx->evalDefined != 1) {
    as->asAred = -1.0;
    as->asRatio = -1.0;
    return -1.0;
  }
  double ratio;
  // When both reductions are noise their quotient means nothing, so the step counts as a perfect
  // match. The counter limits this to five times, so a stalled run cannot go on this way without
  // end.
  if (fabs(as->asPred) < kNegligibleReduction && fabs(as->asAred) < kNegligibleReduction &&
      ctx->tinyRatioCount < kNegligibleBudget) {
    ctx->tinyRatioCount++;
    ratio = 1.0;
  } else {
    // A prediction that is not positive must not be divided by: -2 / -1 would look like a very
    // good step.
    ratio = as->asPred <= 0.0 ? -1.0 : as->asAred / as->asPred;
  }
  as->asRatio = ratio;
  const double err = std::max(ctx->absFeasError, ctx->absOptError);
  // The second test relaxes the limit for large optimality scales: a scale of 999 allows an error
  // of 1e-3.
  const bool nearOptimal =
      err < kNearOptimal || err < (ctx->absOptErrorScale + 1.0) * kNearOptimalScaled;
  // Near a solution rounding can spoil the ratio of a useful short step. Such a step is flagged
  // through smallStep if the merit rises by less than 1e-8 of its size, again at most five times;
  // the returned ratio stays low.
  if (ratio < kAcceptRatio && nearOptimal && as->asStepNorm < (as->asXNorm + 1.0) * kShortStep &&
      as->asMeritTrial < as->asMeritCur + fabs(as->asMeritCur) * kMeritSlack &&
      ctx->lsTinyAcceptCount < kNegligibleBudget) {
    ctx->lsTinyAcceptCount++;
    *smallStep = 1;
  }
  return ratio;
}

double asMeritSlope(OBX_context *ctx, const double *d, double *jd, double nu) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n, rows = as->asNumRows, numEq = ctx->numEqCons;
  // Directional derivative along d of the merit function f + nu * theta at the current point.
  double slope = blasDdot(ctx, n, as->asGrad, 1, d, 1);
  if (rows <= 0) return slope;
  cooMatVec(ctx, 1, n, rows, as->asJacNnzAlloc, as->asJacVals, as->asJacRows, as->asJacCols, d,
            jd);
  for (int32_t i = 0; i < rows; i++) {
    const double c = as->asCon[i];
    if (i < numEq) {
      // A violated equality changes at the rate of |c|: with c = -2, jd = 3 and nu = 10 the
      // violation shrinks and the slope falls by 30. At c = 0 either direction raises |c|, hence
      // the absolute value.
      if (c > 0.0)
        slope += nu * jd[i];
      else if (c < 0.0)
        slope -= nu * jd[i];
      else
        slope += nu * fabs(jd[i]);
    } else if (c < 0.0) {
      // A violated inequality improves when jd is positive. A satisfied row with c > 0 adds
      // nothing, and a row exactly at 0 counts only if the step leads into violation.
      slope -= nu * jd[i];
    } else if (c == 0.0) {
      slope += nu * std::max(0.0, -jd[i]);
    }
  }
  return slope;
}

int32_t asModelValues(OBX_context *ctx, const double *d, double nu, double *linModel,
                      double *quadModel, double *linInfeas) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  // The product and the linearized rows overwrite asStepWork[3] and asRowWork[2], so d must not
  // live in the former. The models omit f, so at d = 0 both equal nu times the current
  // infeasibility.
  double *hd = as->asStepWork[3];
  if (asHessVec(ctx, d, hd) != 0) return 1;
  double *l = as->asRowWork[2];
  asLinearizedRows(ctx, d, l);
  const double theta = as->asNumRows > 0 ? asInfeasibility(ctx, l) : 0.0;
  *linModel = blasDdot(ctx, n, as->asGrad, 1, d, 1) + nu * theta;
  *quadModel = 0.5 * blasDdot(ctx, n, d, 1, hd, 1) + *linModel;
  if (linInfeas != nullptr) *linInfeas = theta;
  return 0;
}

void asAcceptStep(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  std::copy(as->asXTrial, as->asXTrial + n, as->asX);
  std::copy(as->asConTrial, as->asConTrial + as->asNumRows, as->asCon);
  // ctx->c must still hold the constraint values of the trial point here, so no other evaluation
  // may come in between.
  if (ctx->m > 0 && ctx->c != nullptr) std::copy(ctx->c, ctx->c + ctx->m, as->asConsCur);
  as->asObj = as->asObjTrial;
  ctx->obj = as->asObjTrial;
  as->asInfeas = as->asInfeasTrial;
  as->asXNorm = twoNorm(n, as->asX);
  const double nu = ctx->penaltyParam;
  // A penalty raised since asPrevPenalty answers the pending request, and the count of oversized
  // iterations starts again.
  if (nu > as->asPrevPenalty) {
    as->asPenaltyRaise = 0;
    as->asBigPenaltyCount = 0;
  }
  // Counts consecutive accepted steps with a penalty over about 100 times the largest multiplier:
  // for asMultMax = 2 the limit is 200. Once the allowed number of decreases is used up, the count
  // stays at 0.
  if (nu > (kMultFloor + as->asMultMax) * kBigPenaltyFactor &&
      as->asPenaltyDecreases < as->asMaxPenaltyDecreases)
    as->asBigPenaltyCount++;
  else
    as->asBigPenaltyCount = 0;
  // Kind 3 carries a correction in asSocStep. It is added and the norms recomputed, because
  // updateTrustRadii sizes the radii from them.
  if (as->asStepKind == 3) {
    for (int32_t j = 0; j < n; j++) as->asStep[j] += as->asSocStep[j];
    as->asStepNorm = twoNorm(n, as->asStep);
    as->asStepMax = maxNorm(n, as->asStep);
  }
  as->asLastStepKind = as->asSqpStep ? 2 : 1;
  // evalActiveSetHessian reads this flag: once it is set, a problem without rows no longer skips
  // its Hessian.
  as->asIterDone = 1;
  as->asTrialPending = 0;
}

void updateTrustRadii(OBX_context *ctx, int32_t accepted) {
  ActiveSetState *as = activeSetState(ctx);
  const bool misqp = ctx->asMisqp != 0;
  const double s = misqp ? as->asStepMax : as->asStepNorm;
  double &delta = as->asTrustRadius;
  double &radius = as->asMisqpRadius;
  if (!accepted) {
    // Halving starts from the step when that is shorter than the radius, so the next step really
    // is cut: delta = 4 and s = 1 give 0.5. The MISQP radius is rounded down and can reach 0.
    delta = 0.5 * std::min(delta, s);
    radius = floor(0.5 * std::min(radius, as->asMisqpIntStep));
  } else {
    if (!as->asSqpStep || misqp) {
      const double rho = as->asRatio;
      // A ratio of at least 0.9 allows 7 times the step length and at least 0.3 allows twice;
      // below that delta is kept. With delta = 1, s = 0.5 and a ratio of 0.95, delta becomes 3.5.
      const double growth = rho >= kGoodRatio ? kGoodGrowth : rho >= kFairRatio ? kFairGrowth : 0.0;
      if (growth > 0.0) {
        delta = std::max(delta, growth * s);
        if (misqp) radius = std::max(radius, growth * as->asMisqpIntStep);
      }
    } else {
      // After an SQP step outside MISQP the radius follows the step alone, so it may also shrink.
      delta = 2.0 * s;
    }
    delta = std::min(delta, DBL_MAX);
    // An accepted step restores a whole-number radius of at least 1, so integer variables can move
    // again.
    if (misqp) radius = std::max(1.0, std::min(DBL_MAX, floor(radius)));
  }
  double &lp = as->asLpTrustRadius;
  if (accepted) {
    const double a = std::max(kLpStepMargin * std::max(as->asStepMax, as->asCauchyNorm),
                              kLpShrinkFloor * lp);
    // A shortened LP step (asAlphaLp < 1) may not enlarge the radius. With lp = 1, asStepMax = 2
    // and a smaller asCauchyNorm, a is 2.4: the radius stays 1 in that case and otherwise becomes
    // 2.4.
    lp = as->asAlphaLp < 1.0 && !as->asEqpOnly ? std::min(a, lp) : std::min(a, kGoodGrowth * lp);
  } else {
    // One rejection cuts the radius to no less than a tenth: lp = 1 with asStepMax = 0.04 gives
    // 0.1, not 0.02.
    lp = std::max(std::min(lp, 0.5 * as->asStepMax), kLpShrinkFloor * lp);
  }
}

int32_t activeSetUpdatePenalty(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  // An infeasible iterate cancels a pending decrease, since a lower penalty would weaken the pull
  // towards feasibility.
  if (as->asIterDone && !ctx->solutionFeasible) as->asBigPenaltyCount = 0;
  if (!as->asPenaltyRaise && as->asBigPenaltyCount < kBigPenaltyIters) return 0;
  double nu;
  // A requested raise takes precedence over a decrease. The decrease lands just above the largest
  // multiplier: with asMultMax = 2 the penalty becomes about 2.4, whatever it was before.
  if (as->asPenaltyRaise) {
    nu = kPenaltyRaise * ctx->penaltyParam;
  } else {
    as->asPenaltyDecreases++;
    nu = kPenaltyDecrease * (kMultFloor + as->asMultMax);
  }
  ctx->penaltyParam = std::min(nu, kPenaltyCeiling);
  as->asBigPenaltyCount = 0;
  // The radii restart with the new merit function.
  as->asTrustRadius = 1.0;
  as->asLpTrustRadius = as->asLpRadiusFactor / sqrt(static_cast<double>(std::max(ctx->n, 1)));
  as->asPenaltyRaise = 0;
  return 1;
}

void resetTrustRadii(OBX_context *ctx) {
  ActiveSetState *as = activeSetState(ctx);
  const double root = sqrt(static_cast<double>(std::max(ctx->n, 1)));
  as->asTrustRadius = root * ctx->delta;
  // Whole-number radius: n = 10 and delta = 1 give 3.16, rounded down to 3.
  as->asMisqpRadius = as->asMisqpRadiusPrev = floor(as->asTrustRadius);
  as->asLpTrustRadius = as->asLpRadiusFactor * as->asTrustRadius / root;
}

bool scaleQuasiNewtonMatrix(OBX_context *ctx, int32_t n, double *packed, double target) {
  const int32_t h = ctx->hessoptUsed;
  if ((h != 2 && h != 3) || n <= 0) return false;
  // Entries of one packed triangle, counted in 64 bits because n = 70000 already gives about
  // 2.45e9.
  const int64_t count = int64_t{n} * (n + 1) / 2;
  const double t = target / n;
  double largest = 0.0;
  for (int64_t k = 0; k < count; k++) largest = std::max(largest, fabs(packed[k]));
  // The matrix is scaled down, never up, and the negated test also refuses an undefined target.
  if (!(largest > t && t > kQuasiNewtonTargetFloor)) return false;
  // Afterwards no entry exceeds target / n, so no row's absolute sum exceeds target. With n = 4,
  // target = 8 and a largest entry of 10, t is 2 and the factor 0.2.
  const double f = t / largest;
  for (int64_t k = 0; k < count; k++) packed[k] *= f;
  return true;
}
