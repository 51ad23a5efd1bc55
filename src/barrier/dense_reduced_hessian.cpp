// The reduced Hessian of the dense QR path: Zᵀ W Z over the null space Z of the barrier Jacobian
// (the last columns of the QR factor Q), shifted along its diagonal by the inertia-control trials
// and factored by dense Cholesky, whose success is the inertia test of the path.
#include <algorithm>

#include "barrier/step_externals.h"
#include "core/memory.h"
#include "eval/quasi_newton.h"
#include "kkt/kkt_layout.h"
#include "kkt/kkt_qr_solve.h"
#include "linalg/blas.h"
#include "linalg/dense_solvers.h"

namespace {

void growReducedHessian(OBX_context *ctx, int32_t nD) {
  if (nD <= ctx->reducedHessCap) return;
  const int32_t cap = std::min(ctx->barLength, nD + nD / 4);
  const uint64_t size = static_cast<uint64_t>(cap) * static_cast<uint64_t>(cap);
  freeDoubleArray(&ctx->reducedHess);
  freeDoubleArray(&ctx->reducedHessFactor);
  allocDoubleArray(ctx, &ctx->reducedHess, size);
  allocDoubleArray(ctx, &ctx->reducedHessFactor, size);
  ctx->reducedHessCap = cap;
}

}  // namespace

int32_t reducedHessianDim(const OBX_context *ctx) {
  return std::max(0, ctx->barLength - ctx->qrRank);
}

void denseReducedHessian(OBX_context *ctx, const double *Z) {
  const int32_t NV = ctx->barLength, NL = ctx->lambdaLength;
  const int32_t nD = reducedHessianDim(ctx);
  if (nD == 0) return;
  growReducedHessian(ctx, nD);
  double *A = ctx->reducedHess;
  if (NL < 1) {
    // Without rows there are no slacks: the barrier Hessian (γ on the diagonal with L-BFGS).
    std::fill(A, A + static_cast<int64_t>(NV) * NV, 0.0);
    if (ctx->hessoptUsed == kLbfgsHessian)
      for (int32_t i = 0; i < NV; i++) A[static_cast<int64_t>(i) * (NV + 1)] = ctx->lbfgsGamma;
    const double *hessValues = barrierHessianValues(ctx);
    for (int64_t e = 0; e < ctx->barHessNnz; e++) {
      const int64_t i = ctx->barHessRow[e], j = ctx->barHessCol[e];
      A[i + j * NV] += hessValues[e];
      if (i != j) A[j + i * NV] += hessValues[e];
    }
    return;
  }
  double *P = nullptr;
  allocDoubleArray(ctx, &P, static_cast<uint64_t>(NV) * static_cast<uint64_t>(nD));
  for (int32_t c = 0; c < nD; c++)
    qrBarrierHessianProduct(ctx, Z + static_cast<int64_t>(c) * NV, P + static_cast<int64_t>(c) * NV);
  const double one = 1.0, zero = 0.0;
  blasDgemm(ctx, kBlasTrans, kBlasNoTrans, &nD, &nD, &NV, &one, Z, &NV, P, &NV, &zero, A, &nD);
  freeDoubleArray(&P);
}

void denseAddDiagonal(OBX_context *, int32_t n, double *A, double value) {
  for (int32_t i = 0; i < n; i++) A[static_cast<int64_t>(i) * (n + 1)] += value;
}

int denseReducedFactor(OBX_context *ctx, int32_t n, double *A) {
  int32_t info = 0;
  if (n > 0) denseCholesky(ctx, kBlasUpper, &n, A, &n, &info);
  // The low-rank part of the L-BFGS matrix is set up against the new factors (also without a
  // null space, where it still moves the multipliers), so that no solve uses terms formed with
  // the factors of an earlier point.
  if (info == 0 && ctx->hessoptUsed == kLbfgsHessian && ctx->lbfgsZ != nullptr)
    lbfgsWoodburySetup(ctx, ctx->n, ctx->lmsize, 2 * ctx->lmsize, ctx->lbfgsLd, ctx->lbfgsRows,
                       ctx->lbfgsS, ctx->lbfgsY, ctx->lbfgsW, ctx->lbfgsCap, ctx->lbfgsZ,
                       ctx->lbfgsX, ctx->lbfgsWork, ctx->lbfgsGamma, ctx->lbfgsNumPairs,
                       ctx->lbfgsFirst);
  return info;
}
