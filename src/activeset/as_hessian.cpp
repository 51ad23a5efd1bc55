// Hessian evaluation and Hessian-vector products of the active set.
#include "activeset/as_hessian.h"

#include <algorithm>
#include <cmath>

#include "activeset/active_set_state.h"
#include "activeset/as_rows.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "eval/eval_wrappers.h"
#include "eval/undefined_values.h"
#include "eval/quasi_newton.h"
#include "linalg/sparse_handle.h"
#include "linalg/sparse_products.h"
#include "presolve/space_mapping.h"

namespace {

constexpr int32_t kStatusGradients = 2;
constexpr int32_t kStatusUndefined = 5;
// These are the values of hessoptUsed. In evalActiveSetHessian, options 1 and 7 fill ctx->hess
// through the user callback, 2, 3 and 6 go through quasiNewtonUpdate, and 4 and 5 evaluate
// nothing: their cost falls on each product, a gradient evaluation for 4 (none in an LP) and a
// user callback for 5.
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessBfgs = 2;
constexpr int32_t kHessSr1 = 3;
constexpr int32_t kHessFinDiff = 4;
constexpr int32_t kHessProduct = 5;
constexpr int32_t kHessLbfgs = 6;
constexpr int32_t kHessGaussNewton = 7;

bool isLp(const OBX_context *ctx) { return ctx->problemClass == 1; }

// userJacobian must make the same choice, so that values and derivatives handed to one callback
// describe the same functions.
double *userValues(OBX_context *ctx) { return ctx->isLsq ? ctx->app_rsd : ctx->app_c; }
double *userJacobian(OBX_context *ctx) { return ctx->isLsq ? ctx->app_rsdJac : ctx->app_jac; }

// The Lagrangian multipliers of the internal constraints (and bounds) from the row multipliers,
// violated rows carrying the penalty parameter.
void lagrangianMultipliers(OBX_context *ctx, ActiveSetState *as, const double *x,
                           const double *y) {
  // The sum is formed in 64 bits so that m + n cannot wrap, and an empty problem still asks for
  // one element. Both callers run this before toUserSpace, so the multipliers the callback sees
  // belong to the y passed in.
  const int64_t len = int64_t{ctx->m} + ctx->n;
  allocDoubleArray(ctx, &as->asPlainMult, static_cast<uint64_t>(std::max<int64_t>(len, 1)));
  allocDoubleArray(ctx, &as->asLpDualMult, static_cast<uint64_t>(std::max<int64_t>(len, 1)));
  rowToConstraintMultipliers(ctx, x, 1, ctx->n, as->asNumRows, ctx->m, ctx->penaltyParam, y,
                             as->asConRow, ctx->conType, as->asViolMarks, as->asBndWorkSet,
                             as->lpRowDuals, as->lpReducedCosts, ctx->lambda, as->asPlainMult,
                             as->asLpDualMult);
}

// A plain Hessian request passes null for the values, gradient and Jacobian; with isSqpQpSub set
// the callback gets the real arrays.
double *innerArray(OBX_context *ctx, double *p) { return ctx->isSqpQpSub ? p : nullptr; }

// The text in first is a printf format and must hold exactly one %d, which receives the index.
void reportUndefined(OBX_context *ctx, const char *first, int64_t index) {
  ctx->returnCode = -502;
  ctx->status = kStatusUndefined;
  if (ctx->outlev >= 1) {
    logPrintf(ctx, first, static_cast<int>(index));
    logPrintf(ctx, "       No further progress can be made.\n");
  }
}

// H v by differences of gradients at x + h v.
int32_t finiteDifferenceProduct(OBX_context *ctx, ActiveSetState *as, int32_t n,
                                const double *x, const double *y, const double *v, double *hv) {
  ctx->status = kStatusGradients;
  // A linear Lagrangian has zero curvature, so the evaluation is skipped and ctx->x stays as it
  // was.
  if (isLp(ctx)) {
    std::fill(hv, hv + n, 0.0);
    return 0;
  }
  // With y held fixed, H v is approximated by (grad L(x + h v) - grad L(x)) / h for L = f - y^T r.
  // The base gradient and Jacobian come from asGrad and asJacVals, so those must belong to x,
  // while the context arrays receive the perturbed values.
  double h = 0.0;
  findiffHessVecPoint(ctx, n, x, v, ctx->x, &h);
  toUserSpace(ctx, ctx->presolveData);
  const int result = evalGradient(ctx, ctx->app_x, &ctx->app_obj, userValues(ctx),
                                  ctx->app_objGrad, userJacobian(ctx), nullptr, nullptr, nullptr,
                                  ctx->userParams);
  // The mapping back comes before the failure test, so that an early return also leaves the
  // context in internal space.
  toInternalSpace(ctx, ctx->presolveData);
  // During crossover a nonzero result does not end the product; the finite checks below then
  // decide.
  if (result != 0 && !ctx->inCrossover) return 1;
  for (int32_t j = 0; j < n; j++) {
    if (!std::isfinite(ctx->objGrad[j])) {
      reportUndefined(ctx, "ERROR: Objective gradient element objGrad[%d] undefined at perturbed "
                           "point.\n", j);
      return 1;
    }
    hv[j] = ctx->objGrad[j] - as->asGrad[j];
  }
  // asColFill counts the stored entries already consumed in each column. The user's entries arrive
  // in their own order, and this counter pairs each with its place in the column-wise asJacVals.
  std::fill(as->asColFill, as->asColFill + n, 0);
  for (int64_t k = 0; k < ctx->nnzJ; k++) {
    const double jp = ctx->jac[k];
    if (!std::isfinite(jp)) {
      reportUndefined(ctx, "ERROR: Jacobian element jac[%d] undefined at perturbed point.\n", k);
      return 1;
    }
    const int32_t i = ctx->jacIndexCons[k];
    const int32_t j = ctx->jacIndexVars[k];
    // asConRow is 1-based, with 0 for a constraint that has no row. Such an entry is skipped
    // without advancing asColFill, so the stored column must not contain it either.
    const int32_t first = as->asConRow[i] - 1;
    if (first < 0) continue;
    const int32_t kind = ctx->conType[i];
    const int64_t pos = as->asColStarts[j] - 1 + as->asColFill[j];
    // A range constraint owns two consecutive rows, the second with the sign reversed, and two
    // adjacent entries in the column. With a new derivative of 3, stored entries 2.5 and -2.5 and
    // multipliers 1 and 0.4, hv[j] drops by 0.5 * 1 - 0.5 * 0.4 = 0.3.
    const int32_t copies = kind == kConRange ? 2 : 1;
    for (int32_t t = 0; t < copies; t++) {
      const double sign = (kind == kConUpper || t == 1) ? -1.0 : 1.0;
      hv[j] -= (sign * jp - as->asJacVals[pos + t]) * y[first + t];
    }
    as->asColFill[j] += copies;
  }
  for (int32_t j = 0; j < n; j++) hv[j] /= h;
  ctx->returnCode = 0;
  return 0;
}

// H v by the user's product routine.
int32_t userProduct(OBX_context *ctx, ActiveSetState *as, int32_t request, int32_t n,
                    const double *x, const double *y, const double *v, double *hv) {
  ctx->status = request;
  // hessVector carries v in and the product out: toUserSpace maps it to app_hessVector, the
  // callback overwrites that, and toInternalSpace brings the result back. The caller's v itself
  // stays unchanged.
  std::copy(v, v + n, ctx->hessVector);
  std::copy(x, x + n, ctx->x);
  lagrangianMultipliers(ctx, as, x, y);
  toUserSpace(ctx, ctx->presolveData);
  const int ok = callbackForH(ctx, request, ctx->app_x, ctx->app_lambda,
                              ctx->isSqpQpSub ? &ctx->app_obj : nullptr,
                              innerArray(ctx, userValues(ctx)),
                              innerArray(ctx, ctx->app_objGrad),
                              innerArray(ctx, userJacobian(ctx)), nullptr, ctx->app_hessVector,
                              ctx->userParams);
  bool failed = ok != 1;
  if (!failed) {
    // The check runs over the app_n user variables before mapping back, so the index in the
    // message is the user's own. The first bad element ends the search.
    for (int32_t j = 0; j < ctx->app_n; j++) {
      if (std::isfinite(ctx->app_hessVector[j])) continue;
      ctx->returnCode = -502;
      if (ctx->outlev > 0) {
        logPrintf(ctx, "ERROR: Hessian-vector element Hv[%d] undefined at current point.\n", j);
        logPrintf(ctx, "       No further progress can be made.\n");
      }
      ctx->status = kStatusUndefined;
      failed = true;
      break;
    }
  }
  // This also runs after a failure, to return the context to internal space; hv is then filled but
  // must not be used.
  toInternalSpace(ctx, ctx->presolveData);
  std::copy(ctx->hessVector, ctx->hessVector + n, hv);
  return failed ? 1 : 0;
}

// w = J v, then hv = J^T w with the residual Jacobian's sparse handles.
void gaussNewtonProduct(OBX_context *ctx, int32_t n, const double *v, double *hv) {
  const SparseMatrixDescr general = {kSparseTypeGeneral, 0, kSparseDiagNonUnit};
  TempArray<double> w(ctx, static_cast<uint64_t>(std::max(ctx->r, 1)));
  // Two products, through a work vector of length r, give J^T J v without forming J^T J.
  sparseMv(kSparseOpNonTranspose, 1.0, ctx->rsdJacHandle, general, v, 0.0, w.get());
  std::fill(hv, hv + n, 0.0);
  sparseMv(kSparseOpTranspose, 1.0, ctx->rsdJacTransHandle, general, w.get(), 0.0, hv);
}

}  // namespace

void storedHessVecProduct(OBX_context *ctx, int32_t n, int64_t nnzH, const int32_t *hessRows,
                          const int32_t *hessCols, const int64_t *hessRowStart, const double *y,
                          const double *v, double *hv) {
  if (hessRowStart != nullptr)
    hessVecCsr(ctx, 0, n, ctx->hess, hessRowStart, hessCols, v, hv);
  else
    cooSymMatVec(ctx, 0, n, nnzH, ctx->hess, hessRows, hessCols, v, hv);
  const int32_t h = ctx->hessoptUsed;
  // Complementarity rows have second derivatives of their own, which are added here for the exact
  // and Gauss-Newton options; with the other options the stored matrix is used alone.
  if (ctx->numCompPairs <= 0 || (h != kHessExact && h != kHessGaussNewton)) return;
  // The pair rows are the last numCompPairs rows of the active-set problem, in pair order.
  const int32_t first = ctx->activeSet->asNumRows - ctx->numCompPairs;
  for (int32_t c = 0; c < ctx->numCompPairs; c++) {
    const int32_t a = ctx->compVars1[c], b = ctx->compVars2[c];
    // Each pair adds y at positions (a, b) and (b, a) of H. With y = 0.5, v[a] = 4 and v[b] = 6,
    // hv[a] grows by 3 and hv[b] by 2. v and hv must not overlap, since v[a] is read after hv[a]
    // changes.
    hv[a] += v[b] * y[first + c];
    hv[b] += v[a] * y[first + c];
  }
}

int32_t evalHessVecProduct(OBX_context *ctx, int32_t request, int32_t n, int64_t nnzH,
                           const int32_t *hessRows, const int32_t *hessCols,
                           const int64_t *hessRowStart, const double *x, const double *y,
                           const double *v, double *hv) {
  ActiveSetState *as = activeSetState(ctx);
  ctx->numHvProducts++;
  // hessoptUsed must be 1 to 7 for hv to be written.
  switch (ctx->hessoptUsed) {
    case kHessExact:
    case kHessBfgs:
    case kHessSr1:
      storedHessVecProduct(ctx, n, nnzH, hessRows, hessCols, hessRowStart, y, v, hv);
      return 0;
    case kHessFinDiff:
      return finiteDifferenceProduct(ctx, as, n, x, y, v, hv);
    case kHessProduct:
      return userProduct(ctx, as, request, n, x, y, v, hv);
    case kHessLbfgs:
      lbfgsHessVec(ctx, n, ctx->lmsize, 2 * ctx->lmsize, v, ctx->lbfgsS, ctx->lbfgsY,
                   ctx->lbfgsW, hv, ctx->lbfgsGamma, ctx->lbfgsNumPairs, ctx->lbfgsFirst);
      return 0;
    case kHessGaussNewton:
      if (ctx->lsqJtJSparse == 1 && ctx->rsdJacHandle != nullptr)
        gaussNewtonProduct(ctx, n, v, hv);
      else
        storedHessVecProduct(ctx, n, nnzH, hessRows, hessCols, hessRowStart, y, v, hv);
      return 0;
    default:
      return 0;
  }
}

int32_t evalActiveSetHessian(OBX_context *ctx, int32_t initial, int32_t request, const double *x,
                             const double *y) {
  ActiveSetState *as = activeSetState(ctx);
  const int32_t n = ctx->n;
  std::copy(x, x + n, ctx->x);
  ctx->status = request;
  // On later calls the multipliers are rebuilt from y before the early return, so they are
  // refreshed even when no Hessian is evaluated.
  if (initial == 0) {
    lagrangianMultipliers(ctx, as, x, y);
    if (isLp(ctx) || (!as->asIterDone && as->asNumRows == 0) || as->lpCauchyTrials > 1 ||
        as->asSqpStep)
      return 0;
  } else {
    // The first evaluation of a run takes the multipliers of the internal problem as they are.
    if (ctx->numIters == 0 && ctx->noInitialLambda) {
      // Every one-sided constraint starts with a multiplier of magnitude at least 1.
      for (int32_t i = 0; i < ctx->m; i++) {
        // Lower constraints take negative multipliers and upper ones positive. A lower one at 0 or
        // -0.2 becomes -1, while -3 stays.
        if (ctx->conType[i] == kConLower) ctx->lambda[i] = std::min(ctx->lambda[i], -1.0);
        if (ctx->conType[i] == kConUpper) ctx->lambda[i] = std::max(ctx->lambda[i], 1.0);
      }
    }
  }
  const int32_t h = ctx->hessoptUsed;
  if (h == kHessBfgs || h == kHessSr1 || h == kHessLbfgs) {
    // Without a last step there is no curvature pair, so the matrix stays as it is. These options
    // never reach the user callback below.
    if (as->asLastStep != nullptr)
      quasiNewtonUpdate(ctx, n, ctx->qnGradNew, ctx->qnGradOld, as->asLastStep, ctx->hess,
                        &ctx->numIters, ctx->qnY, ctx->qnBs, ctx->qnYmBs, ctx->lmsize,
                        ctx->lbfgsS, ctx->lbfgsY, ctx->lbfgsW, 2 * ctx->lmsize, h,
                        &ctx->lbfgsGamma, &ctx->lbfgsNumUpdates);
    return 0;
  }
  if (h != kHessExact && h != kHessGaussNewton) return 0;
  toUserSpace(ctx, ctx->presolveData);
  // A Hessian that cannot change is evaluated once: in an LP or QP after the first successful
  // callback, in linear least squares after the first Gauss-Newton evaluation. With isSqpQpSub set
  // the callback is made regardless.
  const bool constant = ((isLp(ctx) || ctx->isQP) && as->asHessEvaluated) ||
                        (ctx->isLinearLsq && h == kHessGaussNewton && ctx->numGNEvals > 0);
  if (constant && !ctx->isSqpQpSub) {
    toInternalSpace(ctx, ctx->presolveData);
    return 0;
  }
  const int ok = callbackForH(ctx, request, ctx->app_x, ctx->app_lambda,
                              ctx->isSqpQpSub ? &ctx->app_obj : nullptr,
                              innerArray(ctx, userValues(ctx)),
                              innerArray(ctx, ctx->app_objGrad),
                              innerArray(ctx, userJacobian(ctx)), ctx->app_hess, nullptr,
                              ctx->userParams);
  if (ok != 1) {
    toInternalSpace(ctx, ctx->presolveData);
    return 1;
  }
  // Set only after a successful callback, so a failed first evaluation does not make a QP reuse an
  // unfilled matrix.
  as->asHessEvaluated = 1;
  // Undefined matrix elements become 0 and the run goes on, whereas an undefined element in a
  // product ends it. The replacement must come before toInternalSpace, so that the bad value is
  // not carried into the internal Hessian.
  for (int64_t k = 0; k < ctx->app_nnzH; k++) {
    if (std::isfinite(ctx->app_hess[k])) continue;
    ctx->app_hess[k] = 0.0;
    if (initial != 0 || ctx->outlev <= 3) continue;
    warnUndefinedHessianElement(ctx, k);
  }
  toInternalSpace(ctx, ctx->presolveData);
  return 0;
}
