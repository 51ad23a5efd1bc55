// The low-rank part of the L-BFGS matrix in the interior-point KKT solve: the system is
// factored with γI in the Hessian block (K0), and K = K0 − Û·M⁻¹·Ûᵀ is solved by the
// Sherman-Morrison-Woodbury formula K⁻¹ = K0⁻¹ − Z·C⁻¹·Xᵀ·K0⁻¹, Z = K0⁻¹Û, X = −ÛM⁻¹,
// C = I + XᵀZ. Rows of Z and X are stored with stride ld; only variable rows of Û are nonzero.
#include <string.h>

#include <algorithm>

#include "core/temp_array.h"
#include "eval/quasi_newton.h"
#include "kkt/kkt_system.h"
#include "linalg/blas.h"
#include "linalg/dense_solvers.h"

namespace {

// The capacitance product switches to one matrix product from this share of lmsize on.
constexpr double kGemmShare = 0.25;

// Entry k of column c of Û (yᵢ for c < m, γsᵢ after).
double hatU(const double *S, const double *Y, int32_t lmsize, int32_t first, int32_t m,
            double gamma, int64_t k, int32_t c) {
  const int32_t age = c < m ? c : c - m;
  const int64_t slot = (first - 1 + age) % lmsize;
  return c < m ? Y[k * lmsize + slot] : gamma * S[k * lmsize + slot];
}

}  // namespace

void lbfgsWoodburySetup(OBX_context *ctx, int32_t n, int32_t lmsize, int32_t ldw, int32_t ld,
                        int32_t dim, const double *S, const double *Y, const double *W, double *C,
                        double *Z, double *X, double *work, double gamma, int32_t m,
                        int32_t first) {
  if (m <= 0) return;
  const int32_t cols = 2 * m;
  std::fill(Z, Z + static_cast<int64_t>(dim) * ld, 0.0);
  std::fill(X, X + static_cast<int64_t>(n) * ld, 0.0);
  std::fill(work, work + dim, 0.0);

  if (ctx->isUnconstrained) {
    // K0 = γI.
    for (int64_t k = 0; k < n; k++)
      for (int32_t c = 0; c < cols; c++) Z[k * ld + c] = hatU(S, Y, lmsize, first, m, gamma, k, c) / gamma;
  } else {
    const uint64_t kkt = static_cast<uint64_t>(std::max(ctx->kktDim, 1));
    const uint64_t full = static_cast<uint64_t>(std::max(dim, 1));
    TempArray<double> primal(ctx, full), mult(ctx, full), reduced(ctx, kkt), best(ctx, kkt),
        correction(ctx, kkt);
    for (int32_t c = 0; c < cols; c++) {
      std::fill(work, work + dim, 0.0);
      for (int64_t k = 0; k < n; k++) work[k] = hatU(S, Y, lmsize, first, m, gamma, k, c);
      barrierKKTsolve(ctx, primal.get(), mult.get(), work, reduced.get(), best.get(),
                      correction.get(), 0, 1);
      for (int64_t k = 0; k < dim; k++) Z[k * ld + c] = work[k];
    }
  }

  double t[2 * kLbfgsMaxPairs];
  for (int64_t k = 0; k < n; k++) {
    for (int32_t c = 0; c < cols; c++) t[c] = hatU(S, Y, lmsize, first, m, gamma, k, c);
    lbfgsTriSolve(ctx, W, ldw, t, m);
    for (int32_t c = 0; c < cols; c++) X[k * ld + c] = -t[c];
  }

  // C = XᵀZ over the variable rows, kept by columns: C(a, b) at C[a + b·ld].
  if (m >= kGemmShare * lmsize) {
    const double one = 1.0, zero = 0.0;
    blasDgemm(ctx, kBlasNoTrans, kBlasTrans, &cols, &cols, &n, &one, X, &ld, Z, &ld, &zero, C, &ld);
  } else {
    for (int32_t b = 0; b < cols; b++)
      for (int32_t a = 0; a < cols; a++) C[a + static_cast<int64_t>(b) * ld] = blasDdot(ctx, n, X + a, ld, Z + b, ld);
  }
  for (int32_t a = 0; a < cols; a++) C[a + static_cast<int64_t>(a) * ld] += 1.0;
  int32_t info = 0;
  denseLUFactor(ctx, C, ld, cols, ctx->lbfgsPivots, &info);
}

void lbfgsWoodburySolve(OBX_context *ctx, int32_t ld, int32_t n, const double *C, const double *Z,
                        const double *X, double *z, int32_t m) {
  if (m <= 0) return;
  const int32_t cols = 2 * m;
  double t[2 * kLbfgsMaxPairs] = {};
  for (int32_t c = 0; c < cols; c++) t[c] = blasDdot(ctx, n, X + c, ld, z, 1);
  // C is kept by columns; the row-stored LU solve takes it as its transpose.
  denseLUSolve(ctx, C, ld, cols, ctx->lbfgsPivots, t, 1);
  const int32_t dim = ctx->lbfgsRows, inc = 1;
  const double minusOne = -1.0, one = 1.0;
  blasDgemv(ctx, kBlasTrans, &cols, &dim, &minusOne, Z, &ld, t, &inc, &one, z, &inc);
}
