/*
 * Evaluates first derivatives at a barrier point and turns them into the gradient and Jacobian
 * values of the barrier problem. evalBarrierDerivs copies the point into the internal vector, maps
 * it to user space, evaluates, tests the values for finiteness, maps back, and passes the internal
 * arrays to formBarrierDerivs. On the dense QR path the new values are then factored, and the
 * square sums of the rows come last. Jacobian values are written by position alone, so the order
 * of the blocks in formBarrierDerivs has to agree with the pattern in barJacRow and barJacCol.
 */
#include "barrier/barrier_derivs.h"

#include <math.h>

#include <algorithm>

#include "barrier/barrier_layout.h"
#include "barrier/barrier_update.h"
#include "core/log.h"
#include "core/sparse_measures.h"
#include "eval/eval_wrappers.h"
#include "eval/undefined_values.h"
#include "kkt/linsolver.h"
#include "linalg/jacobian_qr.h"
#include "linalg/socone.h"
#include "presolve/space_mapping.h"

namespace {

constexpr int32_t kUndefined = -502;

void logNoProgress(OBX_context *ctx) {
  logPrintf(ctx, "       No further progress can be made.\n");
}

// Checks of the user-space derivatives; both run. True when all are finite.
bool checkUserDerivatives(OBX_context *ctx) {
  bool ok = true;
  const bool talk = ctx->outlev > 0;
  for (int32_t i = 0; i < ctx->app_n; i++) {
    if (isfinite(ctx->app_objGrad[i])) continue;
    ok = false;
    ctx->returnCode = kUndefined;
    if (talk) {
      reportUndefinedGradientElement(ctx, i);
    }
    // One report is enough, so the scan ends at the first bad element; the Jacobian scan below
    // still runs.
    break;
  }
  // In least-squares mode the evaluation fills app_rsdJac instead of app_jac, so the scan below
  // does not apply.
  if (ctx->isLsq) return ok;
  for (int64_t k = 0; k < ctx->app_nnzJ; k++) {
    if (isfinite(ctx->app_jac[k])) continue;
    ok = false;
    ctx->returnCode = kUndefined;
    if (talk) {
      reportUndefinedJacobianElement(ctx, k);
    }
    break;
  }
  return ok;
}

}  // namespace

int formBarrierDerivs(OBX_context *ctx, const double *x, const double *internalGrad,
                      const double *internalJacVals, double *gradOut, double *jacValOut,
                      double mu, double *gradNormOut) {
  const int32_t n = ctx->n, NX = ctx->barNumVars, NS = ctx->barNumSlacks;
  const int32_t D = ctx->coneDimTotal, Q = ctx->l2ConeVarTotal;
  const int32_t NB = ctx->barNumBounds, nf = ctx->barNumFixed;
  for (int32_t i = 0; i < n; i++) {
    if (!isfinite(internalGrad[i])) {
      logPrintf(ctx, "\nERROR: Objective gradient undefined at current point.\n");
      logNoProgress(ctx);
      return kUndefined;
    }
    gradOut[i] = internalGrad[i];
  }
  // The objective part's gradient: weighted objective, elastic weights, pair terms.
  const double sigma =
      ctx->penaltyActive ? (ctx->feasPhaseActive ? 0.0 : ctx->penaltyObjWeight) : 1.0;
  if (sigma != 1.0)
    for (int32_t i = 0; i < n; i++) gradOut[i] *= sigma;
  for (int32_t j = n; j < NX; j++) gradOut[j] = 0.0;
  // Only the columns from n up to barRelaxColStart carry the elastic weight; the rest up to NX
  // keep the zero just written.
  for (int32_t j = n; j < ctx->barRelaxColStart; j++) gradOut[j] = ctx->penaltyWeight;
  if (ctx->hasCompCons && ctx->numCompPairs > 0) {
    const double w = ctx->feasPhaseActive ? 1.0 : ctx->compPenalty;
    for (int32_t k = 0; k < ctx->numCompPairs; k++) {
      const int32_t a = ctx->compVars1[k], b = ctx->compVars2[k];
      // Gradient of w·x[a]·x[b]. With w = 10, x[a] = 2 and x[b] = 0.5, entry a gains 5 and entry b
      // gains 20. Adding keeps the objective part already there.
      gradOut[a] += w * x[b];
      gradOut[b] += w * x[a];
    }
  }
  pairViolationAt(ctx, x);

  // Two cursors split the values: rows of kind 4 fill the first barEqJacNnz places, the others
  // follow, and each later block continues from pos.
  int64_t eqPos = 0, pos = ctx->barEqJacNnz;
  for (int64_t p = 0; p < ctx->nnzJ; p++) {
    const double v = internalJacVals[p];
    if (!isfinite(v)) {
      logPrintf(ctx, "\nERROR: Jacobian undefined at current point.\n");
      logNoProgress(ctx);
      return kUndefined;
    }
    const int32_t con = ctx->jacIndexCons[p];
    const int32_t kind = ctx->conType[con];
    if (kind == kConKindCone || kind == kConKindL2) continue;
    if (kind == 4) {
      jacValOut[eqPos++] = v;
    } else {
      jacValOut[pos++] = ctx->barIsUpper[ctx->barRowOfCon[con]] ? -v : v;
    }
  }
  for (int64_t e = 0; e < ctx->coneNnz; e++) jacValOut[pos++] = ctx->coneMapVal[e];
  for (int32_t k = 0; k < ctx->numL2Cones; k++) {
    const double *y = x + NX - Q + ctx->l2ConeStart[k];
    // Derivative of y0² − Σ ya², taken at the copies in the last Q variable columns: y = (3, 1, 2)
    // gives 6, −2, −4.
    jacValOut[pos++] = 2.0 * y[0];
    for (int32_t a = 1; a < ctx->l2ConeSize[k]; a++) jacValOut[pos++] = -2.0 * y[a];
  }
  for (int64_t e = 0; e < ctx->l2ConeNnz; e++) jacValOut[pos++] = ctx->l2MapVal[e];
  for (int32_t k = 0; k < ctx->numPenalizedCons; k++) {
    if (ctx->conType[ctx->penalizedCons[k]] == 4) {
      // An equality can be missed on either side, so it has two elastic columns of opposite sign;
      // other rows need one.
      jacValOut[pos++] = -1.0;
      jacValOut[pos++] = 1.0;
    } else {
      jacValOut[pos++] = 1.0;
    }
  }
  if (ctx->relaxEqualities)
    for (int32_t i = 0; i < ctx->numRelaxedEqRows; i++) jacValOut[pos++] = -1.0;
  for (int32_t j = 0; j < Q; j++) jacValOut[pos++] = -1.0;
  for (int32_t j = 0; j < nf; j++) jacValOut[pos++] = 1.0;
  for (int32_t k = 0; k < NB; k++) {
    const int32_t v = ctx->barBoundVar[k];
    if (ctx->barBoundIsLower[k])
      jacValOut[pos++] = 1.0;
    else
      jacValOut[pos++] = v >= NX ? -x[v] : -1.0;
  }
  for (int32_t i = 0; i < NS; i++) {
    gradOut[NX + i] = -mu;
    jacValOut[pos++] = -x[NX + i];
  }
  if (D > 0) {
    // The barrier gradient of a cone block is −μ times the Jordan inverse of its slacks.
    SOConeInv(ctx, x + NX + NS, gradOut + NX + NS);
    for (int32_t i = 0; i < D; i++) {
      gradOut[NX + NS + i] *= -mu;
      jacValOut[pos++] = -1.0;
    }
  }
  for (int32_t k = 0; k < NB; k++) {
    gradOut[NX + NS + D + k] = -mu;
    jacValOut[pos++] = -x[NX + NS + D + k];
  }
  // The norm is taken from internalGrad, so the objective weight, elastic weights and pair terms
  // do not enter it.
  double g = 0.0;
  for (int32_t i = 0; i < n; i++) g = std::max(g, fabs(internalGrad[i]));
  *gradNormOut = g;
  return 0;
}

int32_t factorBarrierJacobianQR(OBX_context *ctx, const double *jacVal) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const double err = std::max(ctx->absFeasError, ctx->absOptError);
  // The tolerance tightens with the errors and mu but never exceeds 1e-8: an error of 1e-3 with mu
  // = 1e-5 gives 1e-13.
  ctx->qrRankTol = ctx->mu > 0.0 ? std::min(1e-8, 1e-8 * std::min(err, ctx->mu))
                                 : std::min(1e-8, 1e-8 * err);
  if (NV < 1 || NL < 1) {
    ctx->qrRank = 0;
    return 0;
  }
  const int64_t size = static_cast<int64_t>(NV) * NL;
  // Each column of qrJac receives one Jacobian row, so the transpose is what gets factored. The
  // columns of Q after the first qrRank then span the null space that the reduced Hessian uses.
  for (int64_t k = 0; k < size; k++) ctx->qrJac[k] = 0.0;
  for (int64_t t = 0; t < ctx->barJacNnz; t++)
    ctx->qrJac[ctx->barJacCol[t] + static_cast<int64_t>(ctx->barJacRow[t]) * NV] = jacVal[t];
  return qrFactorJacobian(ctx, NV, NL, ctx->qrJac, ctx->qrQ, NV, ctx->qrRankTol, ctx->qrJpvt,
                          ctx->qrJpvtInv, ctx->qrTau, &ctx->qrRank, ctx->qrWork, ctx->qrWorkSize);
}

int evalBarrierDerivs(OBX_context *ctx, const double *x, double *gradOut, double *gradNormOut,
                      double *jacValOut, double *rowNormSqOut) {
  ctx->status = 2;
  // The derivatives of a linear program are constant, so after the first evaluation the internal
  // arrays are used again; only the barrier values are formed anew.
  const bool skip = ctx->problemClass == 1 && ctx->numGAEvals > 0;
  if (!skip) {
    for (int32_t i = 0; i < ctx->n; i++) ctx->x[i] = x[i];
    toUserSpace(ctx, ctx->presolveData);
    double *values = ctx->isLsq ? ctx->app_rsd : ctx->app_c;
    double *jac = ctx->isLsq ? ctx->app_rsdJac : ctx->app_jac;
    const int result = evalGradient(ctx, ctx->app_x, &ctx->app_obj, values, ctx->app_objGrad, jac,
                                    nullptr, nullptr, nullptr, ctx->userParams);
    if (result < 0 && !ctx->inCrossover) {
      // The map back to internal space also runs on the failure paths, before the return.
      toInternalSpace(ctx, ctx->presolveData);
      return 1;
    }
    const bool ok = checkUserDerivatives(ctx);
    toInternalSpace(ctx, ctx->presolveData);
    if (!ok) return 1;
  }
  const int formed = formBarrierDerivs(ctx, x, ctx->objGrad, ctx->jac, gradOut, jacValOut,
                                       ctx->mu, gradNormOut);
  if (formed != 0) {
    ctx->returnCode = formed;
    return 1;
  }
  ctx->gradNormInf = *gradNormOut;
  if (ctx->linsolverUsed == kLinsolverQr) {
    const int32_t status = factorBarrierJacobianQR(ctx, jacValOut);
    if (status != 0) {
      ctx->returnCode = OBX_RC_INTERNAL_ERROR;
      return 1;
    }
  }
  ctx->returnCode = 0;
  sparseSquareSums(ctx, 0, ctx->lambdaLength, ctx->barJacNnz, jacValOut, ctx->barJacRow, nullptr,
                   rowNormSqOut);
  return 0;
}
