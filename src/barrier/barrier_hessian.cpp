// Second-order information of the barrier problem: the Hessian of the Lagrangian (or its
// quasi-Newton substitute) with the barrier diagonal, and products of the whole barrier Hessian
// with a vector for every Hessian option.
#include <math.h>

#include <algorithm>

#include "barrier/barrier_multipliers.h"
#include "barrier/barrier_step.h"
#include "barrier/step_externals.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "eval/complementarity.h"
#include "eval/undefined_values.h"
#include "eval/eval_wrappers.h"
#include "eval/quasi_newton.h"
#include "linalg/sparse_handle.h"
#include "linalg/sparse_products.h"
#include "presolve/scaling.h"
#include "presolve/space_mapping.h"

namespace {

constexpr int32_t kStatusGradients = 2;
constexpr int32_t kStatusFailed = 5;
// Replaces a slack-multiplier product that is zero or negative, so that divisions by it stay
// finite.
constexpr double kSigmaFloor = 0x1p-52;
constexpr double kRatioScale = 0x1p52;

// Values of hessoptUsed. They decide whether a matrix exists at all: kFinDiff and kProduct only
// deliver products, and kLbfgs keeps its curvature in low-rank form.
enum HessOption : int32_t {
  kExact = 1,
  kBfgs = 2,
  kSr1 = 3,
  kFinDiff = 4,
  kProduct = 5,
  kLbfgs = 6,
  kGaussNewton = 7,
};

bool isLp(const OBX_context *ctx) { return ctx->problemClass == 1; }
bool maximizing(const OBX_context *ctx) { return ctx->app_objGoal == 1; }
double *userValues(OBX_context *ctx) { return ctx->isLsq ? ctx->app_rsd : ctx->app_c; }
double *userJacobian(OBX_context *ctx) { return ctx->isLsq ? ctx->app_rsdJac : ctx->app_jac; }
// The extra value arrays are handed to the Hessian callback only for an SQP subproblem; otherwise
// it receives null.
double *sqpArray(OBX_context *ctx, double *p) { return ctx->isSqpQpSub ? p : nullptr; }

// Internal x and multipliers from the barrier point.
void loadInternalPoint(OBX_context *ctx, const double *x, const double *lambda) {
  std::copy(x, x + ctx->n, ctx->x);
  mapLambdaToInternal(ctx, lambda, ctx->lambda);
}

// Covers the m constraint multipliers and the n bound multipliers. Dividing them by the objective
// weight w and later multiplying the result by w weights the objective's curvature alone, because
// w * (F + (l / w) * C) = w * F + l * C.
void scaleMultipliers(OBX_context *ctx, double factor) {
  const int64_t count = static_cast<int64_t>(ctx->m) + ctx->n;
  for (int64_t i = 0; i < count; i++) ctx->lambda[i] *= factor;
}

// Needs one earlier evaluation, so that the user-space values exist before they are reused.
bool constantHessian(const OBX_context *ctx) {
  return (ctx->isQP && ctx->numHEvals > 0) ||
         (ctx->isLinearLsq && ctx->hessoptUsed == kGaussNewton && ctx->numGNEvals > 0);
}

// The user's Hessian (or its stored constant values) in the internal Hessian: 0, 1 on failure.
int exactHessian(OBX_context *ctx, int evalType) {
  if (constantHessian(ctx) && !ctx->isSqpQpSub) {
    // The model objective is absent in the feasibility phase, so a constant quadratic objective
    // contributes no curvature.
    if (ctx->feasPhaseActive) {
      std::fill(ctx->hess, ctx->hess + ctx->nnzH, 0.0);
      return 0;
    }
    // The stored user values are mapped again, so the sign change for maximization and the scaling
    // must be redone each time. They act on the internal copy only.
    toInternalHessian(ctx);
    if (maximizing(ctx))
      for (int64_t k = 0; k < ctx->nnzH; k++) ctx->hess[k] = -ctx->hess[k];
    if (ctx->scale != 0)
      scaleHessian(ctx, ctx->xScaleFactors, ctx->m, ctx->cScaleFactors, ctx->nnzH, ctx->hess,
                   ctx->hessIndexRows, ctx->hessIndexCols);
    return 0;
  }
  // Undone in barrierEvalHessian, which multiplies the finished values by the same weight.
  // EVALH_NO_F leaves the objective out, so neither step applies to it.
  if (ctx->penaltyActive && evalType != EVALH_NO_F) scaleMultipliers(ctx, 1.0 / ctx->penaltyObjWeight);
  toUserSpace(ctx, ctx->presolveData);
  const int ok = callbackForH(ctx, evalType, ctx->app_x, ctx->app_lambda,
                              ctx->isSqpQpSub ? &ctx->app_obj : nullptr,
                              sqpArray(ctx, userValues(ctx)), sqpArray(ctx, ctx->app_objGrad),
                              sqpArray(ctx, userJacobian(ctx)), ctx->app_hess, nullptr,
                              ctx->userParams);
  if (ok == 1) {
    for (int64_t k = 0; k < ctx->app_nnzH; k++) {
      // An undefined entry is replaced by zero and the run goes on. This is more lenient than the
      // user product, where such an entry counts as a failure.
      if (isfinite(ctx->app_hess[k])) continue;
      ctx->app_hess[k] = 0.0;
      if (ctx->outlev > 3) warnUndefinedHessianElement(ctx, k);
    }
  }
  toInternalSpace(ctx, ctx->presolveData);
  return ok == 1 ? 0 : 1;
}

// The Hessian values of the KKT system's primal block.
void copyToBarrierHessian(OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  // These two options work through products alone, so there are no values to copy.
  if (ctx->barHessVal == nullptr || h == kFinDiff || h == kProduct) return;
  // The internal pattern comes first, then the cone diagonal, then appended pair entries. L-BFGS
  // has no internal pattern: its matrix enters the KKT system as γI and a low-rank term.
  const int64_t n = ctx->n;
  int64_t internal = 0;
  if (h != kLbfgs) {
    if (ctx->hess == nullptr) return;
    // The dense quasi-Newton options store one triangle, so n = 3 takes 6 entries whatever the
    // sparsity of the model's Hessian.
    internal = h == kBfgs || h == kSr1 ? n * (n + 1) / 2 : ctx->nnzH;
    std::copy(ctx->hess, ctx->hess + internal, ctx->barHessVal);
  }
  if (ctx->numCompPairs > 0) compHessianValues(ctx);
  // The quadratic form ‖y‖² − y0² of each reformulated L2-norm term, times its row multiplier.
  for (int32_t t = 0; t < ctx->numL2Cones; t++) {
    // Uses the multiplier stored in the context, so barLambda must be current when this runs.
    const double l = ctx->barLambda[ctx->barRowOfCon[ctx->l2ConeCon[t]]];
    for (int32_t a = ctx->l2ConeStart[t]; a < ctx->l2ConeStart[t + 1]; a++)
      ctx->barHessVal[internal + a] = a == ctx->l2ConeStart[t] ? -2.0 * l : 2.0 * l;
  }
}

// Positions of one barrier term: its slack column in the barrier point, its multiplier, and its
// row.
struct TermSlot {
  int32_t slack, mult, row;
};

TermSlot termSlot(const OBX_context *ctx, int32_t i) {
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks;
  if (i < NS) return {NX + i, ctx->barNumEqRows + i, ctx->barNumEqRows + i};
  // Bound terms own the last rows. With 12 rows, 3 bounds and 2 row slacks, term 3 is the second
  // bound and gets row 12 - 3 + 1 = 10. Its slack column also skips the cone slacks, which lie
  // between the two groups.
  const int32_t r = ctx->lambdaLength - ctx->barNumBounds + (i - NS);
  return {NX + ctx->coneDimTotal + i, r, r};
}

void reportUndefined(OBX_context *ctx, const char *first, int64_t index) {
  ctx->returnCode = -502;
  if (ctx->outlev > 0) {
    logPrintf(ctx, first, static_cast<int>(index));
    logPrintf(ctx, "       No further progress can be made.\n");
  }
}

// Gradient of the feasibility-phase objective at xp (n entries) into g.
void feasibilityGradient(OBX_context *ctx, const double *xp, double *g) {
  const int32_t n = ctx->n;
  const double w = ctx->proxWeight;
  for (int32_t j = 0; j < n; j++) {
    double v = 0.0;
    // Outside phase 3, or with no proximal choice, the gradient is zero, since the phase then has
    // no objective of its own in the model variables.
    if (ctx->barPhase == 3 && ctx->bar_switchobj == 1)
      v = w * ctx->proxScale * ctx->proxScale * (xp[j] - ctx->proxCenter[j]);
    else if (ctx->barPhase == 3 && ctx->bar_switchobj == 2)
      v = w * ctx->proxDiag[j] * (xp[j] - ctx->proxCenter[j]);
    g[j] = v;
  }
}

// Hv_x by differences of gradients: 0 (returnCode 0 or -502), 1 when an evaluation failed.
int finiteDifferenceProduct(OBX_context *ctx, const double *x, const double *lambda,
                            const double *v, double *Hv) {
  // Differences the gradient of the Lagrangian between x and a point shifted along v, then divides
  // by the shift. The evaluation overwrites the context's objective gradient, so it is saved first
  // and restored at the end.
  const int32_t n = ctx->n;
  ctx->status = kStatusGradients;
  // A linear problem has no curvature, so the evaluation is skipped.
  if (isLp(ctx)) {
    std::fill(Hv, Hv + n, 0.0);
    return 0;
  }
  double h = 0.0;
  findiffHessVecPoint(ctx, n, x, v, ctx->x, &h);
  std::copy(ctx->objGrad, ctx->objGrad + n, ctx->barFdGradSaved);
  toUserSpace(ctx, ctx->presolveData);
  const int r = evalGradient(ctx, ctx->app_x, &ctx->app_obj, userValues(ctx), ctx->app_objGrad,
                             userJacobian(ctx), nullptr, nullptr, nullptr, ctx->userParams);
  ctx->status = kStatusGradients;
  toInternalSpace(ctx, ctx->presolveData);
  if (r != 0) return 1;
  double *g = ctx->barFdGradPerturbed;
  std::copy(ctx->objGrad, ctx->objGrad + n, g);
  // barGrad holds the gradient of the penalized objective, so the perturbed gradient gets the same
  // weight or replacement before the two are subtracted.
  if (ctx->penaltyActive) {
    if (!ctx->feasPhaseActive)
      for (int32_t j = 0; j < n; j++) g[j] *= ctx->penaltyObjWeight;
    else
      feasibilityGradient(ctx, ctx->x, g);
  }
  // The pair penalty gradient stored at the current point, as barGrad holds it.
  if (ctx->hasCompPairs && ctx->compPenaltyGrad != nullptr)
    for (int32_t k = 0; k < ctx->numCompPairs; k++) {
      const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
      g[a] += ctx->compPenaltyGrad[a];
      g[b] += ctx->compPenaltyGrad[b];
    }
  bool undefined = false;
  for (int32_t j = 0; j < n && !undefined; j++) {
    if (!isfinite(g[j])) {
      reportUndefined(ctx, "ERROR: Objective gradient element objGrad[%d] undefined at perturbed "
                           "point.\n", j);
      undefined = true;
    } else {
      Hv[j] = g[j] - ctx->barGrad[j];
    }
  }
  // barJacVal stores equality entries first and the others after them, so two cursors follow the
  // user's entry order. With 4 equality entries, the first inequality entry is at position 4. Both
  // cursors depend on the Jacobian being visited in the order in which it was stored.
  int64_t eqPos = 0, otherPos = ctx->barEqJacNnz;
  for (int64_t k = 0; k < ctx->nnzJ && !undefined; k++) {
    const double jp = ctx->jac[k];
    if (!isfinite(jp)) {
      reportUndefined(ctx, "ERROR: Jacobian element jac[%d] undefined at perturbed point.\n", k);
      undefined = true;
      break;
    }
    const int32_t row = ctx->barRowOfCon[ctx->jacIndexCons[k]];
    if (row < 0) continue;
    const int64_t pos = row < ctx->barNumEqRows ? eqPos++ : otherPos++;
    // Rows with an upper limit carry a flipped sign in the barrier Jacobian, so the new entry is
    // flipped before the difference is taken.
    const double now = ctx->barIsUpper[row] == 1 ? -jp : jp;
    // The constraint part is subtracted because the Lagrangian gradient is the objective gradient
    // minus the transposed Jacobian times the multipliers.
    Hv[ctx->jacIndexVars[k]] -= (now - ctx->barJacVal[pos]) * lambda[row];
  }
  if (!undefined)
    for (int32_t j = 0; j < n; j++) Hv[j] /= h;
  ctx->returnCode = undefined ? -502 : 0;
  std::copy(ctx->barFdGradSaved, ctx->barFdGradSaved + n, ctx->objGrad);
  if (undefined) ctx->status = kStatusFailed;
  // An undefined entry also ends with 0. Callers tell it apart by returnCode -502.
  return 0;
}

// Hv_x by the user's product routine: 0, or 1 on failure or an undefined entry.
int userProduct(OBX_context *ctx, const double *x, const double *lambda, const double *v,
                double *Hv) {
  const int32_t n = ctx->n;
  std::copy(v, v + n, ctx->hessVector);
  loadInternalPoint(ctx, x, lambda);
  const int request = ctx->hessian_no_f && ctx->feasPhaseActive ? EVALHV_NO_F : EVALHV;
  // As in exactHessian, the division lets the user's product carry an unweighted objective, and
  // the multiplication after the callback restores the weight.
  if (request == EVALHV && ctx->penaltyActive) scaleMultipliers(ctx, 1.0 / ctx->penaltyObjWeight);
  ctx->status = request;
  toUserSpace(ctx, ctx->presolveData);
  const int ok = callbackForH(ctx, request, ctx->app_x, ctx->app_lambda,
                              ctx->isSqpQpSub ? &ctx->app_obj : nullptr,
                              sqpArray(ctx, userValues(ctx)), sqpArray(ctx, ctx->app_objGrad),
                              sqpArray(ctx, userJacobian(ctx)), nullptr, ctx->app_hessVector,
                              ctx->userParams);
  bool failed = ok != 1;
  if (!failed) {
    // The scan stops at the first undefined entry, so one message is printed at most. The mapping
    // to internal space below still runs, which leaves the context consistent.
    for (int32_t j = 0; j < ctx->app_n; j++) {
      if (isfinite(ctx->app_hessVector[j])) continue;
      ctx->returnCode = -502;
      if (ctx->outlev > 0) {
        logPrintf(ctx, "ERROR: Hessian-vector element Hv[%d] undefined at current point.\n", j);
        logPrintf(ctx, "       No further progress can be made.\n");
      }
      ctx->status = kStatusFailed;
      failed = true;
      break;
    }
  }
  toInternalSpace(ctx, ctx->presolveData);
  if (ctx->penaltyActive && ctx->penaltyObjWeight != 1.0 && request == EVALHV)
    for (int32_t j = 0; j < n; j++) ctx->hessVector[j] *= ctx->penaltyObjWeight;
  std::copy(ctx->hessVector, ctx->hessVector + n, Hv);
  return failed ? 1 : 0;
}

// Applies the Gauss-Newton matrix as two products, first w = J v and then J transposed times w, so
// J'J is never formed. With J = (1, 2) and v = (3, 1), w is 5 and the result (5, 10).
void gaussNewtonProduct(OBX_context *ctx, int32_t n, const double *v, double *Hv) {
  const SparseMatrixDescr general = {kSparseTypeGeneral, 0, kSparseDiagNonUnit};
  TempArray<double> w(ctx, static_cast<uint64_t>(std::max(ctx->r, 1)));
  sparseMv(kSparseOpNonTranspose, 1.0, ctx->rsdJacHandle, general, v, 0.0, w.get());
  std::fill(Hv, Hv + n, 0.0);
  sparseMv(kSparseOpTranspose, 1.0, ctx->rsdJacTransHandle, general, w.get(), 0.0, Hv);
}

}  // namespace

// Brings the Hessian values up to date in a fixed order: evaluate or update, weight, copy into the
// KKT block, then refresh the term diagonal. The last two steps read barX and barLambda from the
// context, not the x and lambda passed in. A failed exact evaluation returns 1 before the KKT
// values change.
int barrierEvalHessian(OBX_context *ctx, int evalType, const double *x, const double *lambda,
                       const double *sigma) {
  (void)sigma;
  ctx->status = evalType;
  loadInternalPoint(ctx, x, lambda);
  const int32_t h = ctx->hessoptUsed;
  const bool exact = (h == kExact || h == kGaussNewton) && !isLp(ctx);
  if (exact && exactHessian(ctx, evalType) != 0) return 1;
  // The step taken is the stored one (step length times the direction); before the first accepted
  // step there is none and the update only resets.
  if (h == kBfgs || h == kSr1 || h == kLbfgs)
    quasiNewtonUpdate(ctx, ctx->n, ctx->qnGradNew, ctx->qnGradOld,
                      ctx->qnStep ? ctx->qnStep : ctx->barDx, ctx->hess,
                      &ctx->numIters, ctx->qnY, ctx->qnBs, ctx->qnYmBs, ctx->lmsize, ctx->lbfgsS,
                      ctx->lbfgsY, ctx->lbfgsW, 2 * ctx->lmsize, h, &ctx->lbfgsGamma,
                      &ctx->lbfgsNumUpdates);
  if (exact && ctx->penaltyActive && ctx->penaltyObjWeight != 1.0 && evalType != EVALH_NO_F)
    for (int64_t k = 0; k < ctx->nnzH; k++) ctx->hess[k] *= ctx->penaltyObjWeight;
  copyToBarrierHessian(ctx);
  barrierTermDiagonal(ctx);
  return 0;
}

void barrierTermDiagonal(OBX_context *ctx) {
  for (int32_t i = 0; i < ctx->barNumTerms; i++) {
    const TermSlot t = termSlot(ctx, i);
    const double s = ctx->barX[t.slack], l = ctx->barLambda[t.mult];
    double sig = l * s;
    ctx->barSlackOverLambda[i] = l > 0.0 ? s / l : s * kRatioScale;
    if (sig <= 0.0) sig = kSigmaFloor;
    ctx->barSigma[i] = sig;
    // The row term s^2 / Sigma of the KKT system's eliminated slack.
    if (ctx->barRowTerm) ctx->barRowTerm[t.row] = s * s / sig;
  }
}

// Writes the model block first, then the auxiliary variables, slacks and cones, which have
// curvature of their own whatever the Hessian option. v and Hv therefore have the full barrier
// length, not n.
int hessVecProduct(OBX_context *ctx, int reserved, int32_t n, int32_t numTerms, int64_t hessNnz,
                   const double *hessVals, const int32_t *hessRowIdx, const int64_t *hessRowStart,
                   const int32_t *hessColIdx, const double *sigma, const double *x,
                   const double *lambda, const double *v, double *Hv) {
  (void)reserved;
  (void)hessNnz;
  (void)hessRowIdx;
  const int32_t h = ctx->hessoptUsed;
  int result = 0;
  switch (h) {
    case kFinDiff:
      result = finiteDifferenceProduct(ctx, x, lambda, v, Hv);
      // Leaves at once on an undefined entry, although result is 0 in that case; the remaining
      // blocks of Hv are then not written.
      if (result != 0 || ctx->returnCode == -502) return result;
      break;
    case kProduct:
      result = userProduct(ctx, x, lambda, v, Hv);
      break;
    case kLbfgs:
      lbfgsHessVec(ctx, n, ctx->lmsize, 2 * ctx->lmsize, v, ctx->lbfgsS, ctx->lbfgsY,
                   ctx->lbfgsW, Hv, ctx->lbfgsGamma, ctx->lbfgsNumPairs, ctx->lbfgsFirst);
      break;
    case kGaussNewton:
      // Without the sparse residual Jacobian the Gauss-Newton matrix is available as stored
      // values, so the general product below is used.
      if (ctx->lsqJtJSparse == 1 && ctx->rsdJacHandle != nullptr) {
        gaussNewtonProduct(ctx, n, v, Hv);
        break;
      }
      [[fallthrough]];
    default:
      hessVecCsr(ctx, 0, n, hessVals, hessRowStart, hessColIdx, v, Hv);
      break;
  }
  if (h != kFinDiff) compHessVecTerms(ctx, v, Hv);
  // Finite differences need no proximal term here, because feasibilityGradient has already put it
  // into the differenced gradient.
  if (ctx->bar_switchobj != 0 && ctx->feasPhaseActive && ctx->barPhase == 3 &&
      (h == kExact || h == kProduct || h == kGaussNewton))
    addProximalHessVec(ctx, v, Hv);
  const int32_t NX = ctx->barNumVars, NS = ctx->barNumSlacks, D = ctx->coneDimTotal;
  // Clears elastic, relaxation and L2-norm columns alike; the last loop then fills in the L2-norm
  // ones, so it must come later.
  for (int32_t i = n; i < NX; i++) Hv[i] = 0.0;
  for (int32_t i = 0; i < std::min(numTerms, NS); i++) Hv[NX + i] = sigma[i] * v[NX + i];
  for (int32_t i = NS; i < numTerms; i++) Hv[NX + D + i] = sigma[i] * v[NX + D + i];
  if (ctx->numSOCones > 0) {
    TempArray<double> cone(ctx, static_cast<uint64_t>(std::max(D, 1)));
    SOConeMultiplyToP2(ctx, v + NX + NS, cone.get());
    std::copy(cone.get(), cone.get() + D, Hv + NX + NS);
  }
  for (int32_t t = 0; t < ctx->numL2Cones; t++) {
    const int32_t first = NX - ctx->l2ConeVarTotal + ctx->l2ConeStart[t];
    const int32_t row = ctx->barRowOfCon[ctx->l2ConeCon[t]];
    if (row < 0) continue;  // the term's constraint was removed
    const double l = lambda[row];
    // Second derivative of the form tail - y0 * y0 times its multiplier: minus for the head, plus
    // for the tail. With l = 0.5 the block is the diagonal (-1, 1, 1).
    Hv[first] = -2.0 * l * v[first];
    for (int32_t j = first + 1; j < first + ctx->l2ConeSize[t]; j++) Hv[j] = 2.0 * l * v[j];
  }
  return result;
}
