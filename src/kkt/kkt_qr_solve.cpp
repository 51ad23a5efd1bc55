#include "kkt/kkt_qr_solve.h"

#include <algorithm>

#include "core/debug_files.h"
#include "core/temp_array.h"
#include "kkt/kkt_layout.h"
#include "linalg/blas.h"
#include "linalg/dense_solvers.h"
#include "linalg/jacobian_qr.h"
#include "linalg/socone.h"
#include "linalg/sparse_products.h"

void qrBarrierHessianProduct(OBX_context *ctx, const double *v, double *out) {
  const int32_t NV = ctx->barLength, NX = ctx->barNumVars, NS = ctx->barNumSlacks;
  const int32_t D = ctx->coneDimTotal;
  std::fill(out, out + NV, 0.0);
  // The barrier Hessian holds the internal Hessian (none with L-BFGS), then the terms outside
  // the Lagrangian: the diagonal of the reformulated L2-norm cones and the complementarity pairs.
  if (ctx->barHessNnz > 0)
    cooSymMatVecAdd(ctx, 0, NX, ctx->barHessNnz, barrierHessianValues(ctx), ctx->barHessRow,
                    ctx->barHessCol, v, out);
  if (ctx->hessoptUsed == kLbfgsHessian)
    for (int32_t j = 0; j < ctx->n; j++) out[j] += ctx->lbfgsGamma * v[j];
  // Slack-row slacks follow the variables; the bound slacks follow the cone block.
  for (int32_t t = 0; t < ctx->barNumTerms; t++) {
    const int32_t j = t < NS ? NX + t : NX + D + t;
    if (j < NV) out[j] = ctx->barSigma[t] * v[j];
  }
  if (ctx->numSOCones > 0) SOConeMultiplyToP2(ctx, v + NX + NS, out + NX + NS);
}

namespace {

// out = (W + pertH I) v.
void applyW(OBX_context *ctx, const double *v, double *out) {
  qrBarrierHessianProduct(ctx, v, out);
  for (int32_t j = 0; j < ctx->barLength; j++) out[j] += ctx->pertH * v[j];
}

// Solves with the Cholesky factor of the reduced Hessian in place; a failure is only reported and
// the step goes on with what the solve produced.
void reducedSolve(OBX_context *ctx, int32_t n, double *v) {
  int32_t info = 0, nrhs = 1;
  denseCholeskySolve(ctx, kBlasUpper, &n, &nrhs, ctx->reducedHessFactor, &n, v, &n, &info);
  if (info != 0 && ctx->debug == 1 && ctx->outlev >= 1)
    barrierSummaryPrintf(ctx, "*** KKT null space error %d\n", info);
}

}  // namespace

void qrKktSolve(OBX_context *ctx, double *primalStep, double *multStep, double *fullRhs) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const int32_t r = std::min(ctx->qrRank, NV);
  const int32_t nD = std::max(0, NV - r);
  const uint64_t room = static_cast<uint64_t>(std::max(NV, 1));
  TempArray<double> xr(ctx, room), wv(ctx, room), pz(ctx, static_cast<uint64_t>(std::max(nD, 1)));
  const double *r1 = fullRhs;
  const double *r2 = fullRhs + NV;
  if (NL == 0) {
    // No rows, no null-space basis: the reduced Hessian is W itself.
    std::copy(r1, r1 + NV, primalStep);
    if (NV > 0) reducedSolve(ctx, NV, primalStep);
    std::copy(primalStep, primalStep + NV, fullRhs);
    return;
  }
  // Range-space part: the minimum-norm solution of A x = r2.
  qrMinNormSolve(ctx, NV, NL, ctx->qrRank, ctx->qrJac, ctx->qrQ, NV, ctx->qrJpvtInv, ctx->qrTau,
                 ctx->qrWork, ctx->qrWorkSize, r2, xr.get());
  // Null-space part: (Zᵀ W Z) p = Zᵀ (r1 − W x).
  applyW(ctx, xr.get(), wv.get());
  for (int32_t j = 0; j < NV; j++) wv[j] = r1[j] - wv[j];
  double *dx = primalStep;
  std::copy(xr.get(), xr.get() + NV, dx);
  if (nD > 0) {
    const double *Z = ctx->qrQ + static_cast<int64_t>(NV) * r;
    const double one = 1.0, zero = 0.0;
    const int32_t inc = 1;
    blasDgemv(ctx, kBlasTrans, &NV, &nD, &one, Z, &NV, wv.get(), &inc, &zero, pz.get(), &inc);
    reducedSolve(ctx, nD, pz.get());
    blasDgemv(ctx, kBlasNoTrans, &NV, &nD, &one, Z, &NV, pz.get(), &inc, &one, dx, &inc);
  }
  // Multipliers: the least-squares solution of Aᵀ z = r1 − W dx.
  double *z = fullRhs + NV;
  applyW(ctx, dx, wv.get());
  for (int32_t j = 0; j < NV; j++) wv[j] = r1[j] - wv[j];
  qrLeastSquaresSolve(ctx, NV, NL, ctx->qrRank, ctx->qrJac, NV, ctx->qrJpvt, ctx->qrTau,
                      ctx->qrWork, ctx->qrWorkSize, wv.get(), z);
  for (int32_t i = 0; i < NL; i++) multStep[i] = -z[i];
  std::copy(dx, dx + NV, fullRhs);
}
