// Objective part, barrier objective and barrier gradient at the current point from the last
// internal evaluation, and the watchdog copy of a whole iterate.
#include "barrier/barrier_update.h"

#include <math.h>
#include <string.h>

#include "barrier/barrier_loop_arrays.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "linalg/socone.h"
#include "linalg/sparse_helpers.h"

namespace {

// watchdogSave declines once watchdogCount has reached this: a count of 9 still allows a save, 10
// does not.
constexpr int32_t kWatchdogMax = 10;
// Smallest sinceCleanDirect at which watchdogSave takes a copy. Saving sets that counter back to
// 0, so it has to build up again before the next one.
constexpr int32_t kWatchdogGap = 5;

// A null array or a count of zero or less makes this a no-op that leaves dst as it was, so callers
// pass optional arrays unchecked. The ranges must not overlap, since memcpy does the work.
void copy(double *dst, const double *src, int32_t count) {
  if (count > 0 && dst != nullptr && src != nullptr) memcpy(dst, src, sizeof(double) * count);
}

}  // namespace

// Stores the unweighted sum of pair products and its gradient. With x[a] = 2 and x[b] = 3 a pair
// adds 6, and its gradient entries are 3 for a and 2 for b. Entries are assigned, not accumulated,
// which relies on a variable belonging to one pair only.
void pairViolationAt(OBX_context *ctx, const double *x) {
  if (!ctx->switchEnabled || !ctx->hasCompPairs || ctx->compGrad == nullptr) return;
  double sum = 0.0;
  for (int32_t k = 0; k < ctx->numCompPairs; k++) {
    const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
    ctx->compGrad[a] = x[b];
    ctx->compGrad[b] = x[a];
    sum += x[a] * x[b];
  }
  ctx->compValue = sum;
}

// Builds phi in layers: objective or its phase replacement, elastic cost, pair penalty, then the
// log barriers. objPartOut receives the value just before the barrier terms, so it does not
// contain mu. gradOut needs room for NV entries, and x must already hold the current point.
int updatefg(OBX_context *ctx, const int32_t *nx, const int32_t *nv, const int32_t * /*nl*/,
             const int32_t * /*numTerms*/, const double *mu, const double *objective,
             double *objPartOut, double *phiOut, double *gradOut, const double *x) {
  const int32_t n = ctx->n, NX = *nx, NV = *nv;
  const double f = *objective, m = *mu;
  const bool penalty = ctx->penaltyActive != 0, feas = ctx->feasPhaseActive != 0;
  const bool prox = feas && ctx->barPhase == 3;
  const int32_t form = ctx->bar_switchobj;
  double phi = f;
  copy(gradOut, ctx->objGrad, n);
  if (penalty) {
    if (!feas) {
      phi = ctx->penaltyObjWeight * f;
      for (int32_t j = 0; j < n; j++) gradOut[j] *= ctx->penaltyObjWeight;
    } else if (prox && form == 1) {
      // The scale enters squared because it multiplies the distance d inside the square. With w =
      // 2 and a single d = 3, phi is 9 and the gradient entry 6.
      const double w = ctx->proxWeight * ctx->proxScale * ctx->proxScale;
      double sq = 0.0;
      for (int32_t j = 0; j < n; j++) {
        const double d = x[j] - ctx->proxCenter[j];
        sq += d * d;
        gradOut[j] = w * d;
      }
      phi = 0.5 * w * sq;
    } else if (prox && form == 2) {
      double sum = 0.0;
      for (int32_t j = 0; j < n; j++) {
        const double d = x[j] - ctx->proxCenter[j];
        ctx->proxWork[j] = d;
        sum += ctx->proxDiag[j] * d * d;
        gradOut[j] = ctx->proxWeight * ctx->proxDiag[j] * d;
      }
      phi = 0.5 * ctx->proxWeight * sum;
    } else {
      // In the feasibility phase without a proximal term the objective drops out, leaving the
      // elastic and pair terms to drive the step.
      phi = 0.0;
      for (int32_t j = 0; j < n; j++) gradOut[j] = 0.0;
    }
    const double nu = ctx->penaltyWeight;
    for (int32_t j = n; j < n + ctx->numElasticVars; j++) phi += nu * x[j];
  }
  const double nu = ctx->penaltyWeight;
  for (int32_t j = n; j < NX; j++) gradOut[j] = nu;
  if (ctx->hasCompPairs) {
    ensurePairGradArrays(ctx);
    double P = compProductSum(ctx, x);
    // The raw sum is kept before the weight goes on. The feasibility phase uses weight 1, and c
    // below must follow the same choice so that value and gradient agree.
    ctx->compProductValue = P;
    if (!feas) P *= ctx->compPenalty;
    ctx->compPenaltyTerm = P;
    phi += P;
    const double c = feas ? 1.0 : ctx->compPenalty;
    for (int32_t k = 0; k < ctx->numCompPairs; k++) {
      const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
      ctx->compPenaltyGrad[a] = c * x[b];
      ctx->compPenaltyGrad[b] = c * x[a];
      gradOut[a] += ctx->compPenaltyGrad[a];
      gradOut[b] += ctx->compPenaltyGrad[b];
      if (ctx->quasiNewtonOn) {
        ctx->compPenaltyGradPrev[a] = ctx->compPenaltyGrad[a];
        ctx->compPenaltyGradPrev[b] = ctx->compPenaltyGrad[b];
      }
    }
    pairViolationAt(ctx, x);
  }
  *objPartOut = phi;
  // Has to follow the loop that fills entries up to NX with nu, otherwise these columns would get
  // the elastic cost back.
  for (int32_t j = ctx->barRelaxColStart; j < NX; j++) gradOut[j] = 0.0;
  const int32_t K = ctx->numSOCones;
  const int32_t coneFirst = NX + ctx->barNumSlacks;
  const int32_t coneEnd = coneFirst + (K > 0 ? ctx->coneDimTotal : 0);
  if (K > 0) {
    TempArray<double> det(ctx, static_cast<uint64_t>(K));
    SOConeDet(ctx, x + coneFirst, det.get());
    SOConeInv(ctx, x + coneFirst, gradOut + coneFirst);
    for (int32_t j = coneFirst; j < coneEnd; j++) gradOut[j] *= -m;
    // The point must lie strictly inside each cone, as the log is finite only for a positive
    // determinant.
    for (int32_t k = 0; k < K; k++) phi -= 0.5 * m * log(det[k]);
  }
  for (int32_t j = NX; j < NV; j++) {
    if (j >= coneFirst && j < coneEnd) continue;
    const double s = x[j];
    if (s <= 0.0 && ctx->debug == 1)
      logPrintf(ctx, "ERROR: non-positive slack: %d, %g <updatefg>\n", j, s);
    // A non-positive slack adds no log term, which keeps phi finite.
    if (s > 0.0) phi -= m * log(s);
    // This is the slack derivative -m/s multiplied by s. For m = 0.1 and s = 0.5, -0.2 times 0.5
    // gives -0.1.
    gradOut[j] = -m;
  }
  *phiOut = phi;
  return 0;
}

// Copies without testing the conditions or touching the counters of watchdogSave. A field added
// here needs its counterpart in watchdogRestore, or a restored iterate would mix old and new
// state.
void watchdogSaveAlways(OBX_context *ctx) {
  WatchdogStore *w = ensureWatchdogStore(ctx);
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  copy(w->x, ctx->barX, NV);
  copy(w->grad, ctx->barGrad, NV);
  copy(w->hv, ctx->cgHvWork, NV);
  copy(w->dx, ctx->barDx, NV);
  copy(w->lambda, ctx->barLambda, NL);
  copy(w->cons, ctx->barCons, NL);
  copy(w->dlambda, ctx->barDlambda, NL);
  w->phi = ctx->barPhi;
  w->consNorm = ctx->barConsNorm;
  // The merit judges the watchdog step against the saved point.
  ctx->watchdogPhi = ctx->barPhi;
  ctx->watchdogConsNorm = ctx->barConsNorm;
  w->alphaP = ctx->alphaP;
  w->trustRadius = ctx->trustRadius;
  w->meritPenalty = ctx->meritPenalty;
  w->pertHLast = ctx->pertHLast;
  w->stepNorm = ctx->stepNorm;
  w->stepKind = ctx->barStepKind;
}

// Returns 1 if the iterate was saved, 0 if a condition ruled it out.
int watchdogSave(OBX_context *ctx) {
  if (ctx->allConsLinear || !ctx->directStepOk || ctx->sinceCleanDirect < kWatchdogGap ||
      ctx->watchdogCount >= kWatchdogMax || ctx->numIters == 0)
    return 0;
  ctx->watchdogCount++;
  ctx->sinceCleanDirect = 0;
  watchdogSaveAlways(ctx);
  return 1;
}

// Leaves watchdogCount and sinceCleanDirect alone, so going back does not return the save that was
// used up.
void watchdogRestore(OBX_context *ctx) {
  WatchdogStore *w = ctx->watchdog;
  if (w != nullptr) {
    const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
    copy(ctx->barX, w->x, NV);
    copy(ctx->barGrad, w->grad, NV);
    copy(ctx->cgHvWork, w->hv, NV);
    copy(ctx->barDx, w->dx, NV);
    copy(ctx->barLambda, w->lambda, NL);
    copy(ctx->barCons, w->cons, NL);
    copy(ctx->barDlambda, w->dlambda, NL);
    ctx->barPhi = w->phi;
    ctx->barConsNorm = w->consNorm;
    ctx->alphaP = w->alphaP;
    ctx->trustRadius = w->trustRadius;
    ctx->meritPenalty = w->meritPenalty;
    ctx->pertHLast = w->pertHLast;
    ctx->stepNorm = w->stepNorm;
    ctx->barStepKind = w->stepKind;
  }
  // Set even when there is no store, so the caller resumes with direct steps allowed and a full
  // step length in either case.
  ctx->directStepOk = 1;
  ctx->stepLength = 1.0;
}
