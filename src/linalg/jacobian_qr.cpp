// Pivoted QR of a transposed Jacobian with rank decision, and the least-squares, minimum-norm,
// projection and normal-equation solves with its factors.
#include "linalg/jacobian_qr.h"

#include <math.h>

#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "core/vector.h"
#include "linalg/blas.h"
#include "linalg/dense_qr.h"

// Factors A with column pivoting and solves with the result. qrFactorJacobian has to run first: it
// leaves R and the reflectors in A and fills the permutation, its inverse, the rank and an
// explicit Q. The least-squares solve applies Qᵀ through the reflectors in A, the minimum-norm
// solve and the projection multiply by the explicit Q, and the normal-equation solve needs only R.
// The triangular solves use just the leading r x r block of R, so diagonal entries past the rank
// are not divided by.
int32_t qrFactorJacobian(OBX_context *ctx, int32_t m, int32_t n, double *A, double *Q, int32_t lda,
                         double rankTol, int32_t *jpvt, int32_t *jpvtInv, double *tau,
                         int32_t *rank, double *work, int32_t lwork) {
  // In LAPACK's pivoted QR a nonzero entry pins its column to the front, so zeros leave every
  // column free to be pivoted.
  fillIntVector(ctx, n, 0, jpvt, 1);
  int32_t info = 0;
  denseQrPivoted(ctx, &m, &n, A, &lda, jpvt, tau, work, &lwork, &info);
  if (info < 0) {
    if (ctx->debug == 1) logPrintf(ctx, "*** QR Jacobian factor failed with status %d\n", info);
    return info;
  }
  // The rank stops at the first small diagonal entry; a NaN entry counts as large.
  const int32_t k = std::min(m, n);
  // With diagonal 5, 2, 1e-12 and rankTol 1e-9 the loop stops at r = 2.
  int32_t r = 0;
  while (r < k && !(fabs(A[r + static_cast<int64_t>(r) * lda]) <= rankTol)) r++;
  *rank = r;
  if (ctx->debug == 1 && r < k)
    logPrintf(ctx,
              "Jacobian matrix is rank deficient: numRows=%d, numCols=%d rank=%d, rankTol=%e\n",
              m, n, r, rankTol);
  // Q (m x m, leading dimension m) from the reflectors in the first k columns.
  if (lda == m) {
    copyDoubleVector(ctx, static_cast<int64_t>(m) * k, A, 1, Q, 1);
  } else {
    for (int32_t j = 0; j < k; j++)
      copyDoubleVector(ctx, m, A + static_cast<int64_t>(j) * lda, 1,
                       Q + static_cast<int64_t>(j) * m, 1);
  }
  // Q is formed in its own array, so A keeps the reflectors for qrLeastSquaresSolve. With m = 5
  // and n = 3, three columns are copied and all five are formed; the columns from r on serve
  // qrProject.
  denseQrFormQ(ctx, &m, &m, &k, Q, &m, tau, work, &lwork, &info);
  // jpvt = {3, 1, 2} gives jpvtInv = {1, 2, 0}.
  for (int32_t j = 0; j < n; j++) jpvtInv[jpvt[j] - 1] = j;
  return info;
}

int32_t qrLeastSquaresSolve(OBX_context *ctx, int32_t m, int32_t n, int32_t r, double *A,
                            int32_t lda, const int32_t *jpvt, const double *tau, double *work,
                            int32_t lwork, const double *b, double *x) {
  double *scratch = nullptr;
  // Holds the m entries of b first and the n entries of the solution later, hence the larger of
  // the two sizes.
  allocDoubleArray(ctx, &scratch, std::max(m, n));
  copyDoubleVector(ctx, m, b, 1, scratch, 1);
  const int32_t one = 1, k = std::min(m, n), ld = std::max(1, m);
  int32_t info = 0;
  denseQrApplyQ(ctx, kBlasLeft, kBlasTrans, &m, &one, &k, A, &lda, tau, scratch, &ld, work, &lwork,
                &info);
  if (info < 0) {
    if (ctx->debug == 1) logPrintf(ctx, "QR LS solve failed with status %d\n", info);
    freeDoubleArray(&scratch);
    return info;
  }
  const double unit = 1.0;
  blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasNoTrans, kBlasNonUnit, &r, &one, &unit, A, &lda,
            scratch, &ld);
  // Columns past the rank get coefficient zero. This also clears what Qᵀb left there and, when n >
  // m, entries not yet written.
  for (int32_t i = r; i < n; i++) scratch[i] = 0.0;
  for (int32_t i = 0; i < n; i++) x[jpvt[i] - 1] = scratch[i];
  freeDoubleArray(&scratch);
  return 0;
}

int32_t qrMinNormSolve(OBX_context *ctx, int32_t m, int32_t n, int32_t r, const double *A,
                       const double *Q, int32_t lda, const int32_t *jpvtInv, const double *,
                       double *, int32_t, const double *b, double *x) {
  // Without equations the zero vector is the minimum-norm solution.
  if (n == 0) {
    fillDoubleVector(ctx, m, 0.0, x, 1);
    return 0;
  }
  // n is positive here, so len is at least 1 and can serve as the leading dimension.
  const int32_t len = std::max(m, n), one = 1;
  double *scratch = nullptr;
  allocDoubleArray(ctx, &scratch, len);
  // b in pivot order; read whole before x (which may be b) is written.
  for (int32_t j = 0; j < n; j++) scratch[jpvtInv[j]] = b[j];
  const double unit = 1.0, zero = 0.0;
  blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasTrans, kBlasNonUnit, &r, &one, &unit, A, &lda,
            scratch, &len);
  for (int32_t i = r; i < n; i++) scratch[i] = 0.0;
  fillDoubleVector(ctx, m, 0.0, x, 1);
  // x = Q1 z with the first r columns of Q; at rank 0 the zeros just written are the answer.
  if (r > 0) blasDgemv(ctx, kBlasNoTrans, &m, &r, &unit, Q, &m, scratch, &one, &zero, x, &one);
  freeDoubleArray(&scratch);
  return 0;
}

void qrProject(OBX_context *ctx, int32_t m, int32_t, int32_t r, const double *, const double *Q,
               int32_t, const int32_t *, const double *, double *, int32_t, const double *v,
               double *out) {
  // At r = m the null space holds only zero, so the projection is zero.
  const int32_t p = m - r;
  if (p <= 0) {
    fillDoubleVector(ctx, m, 0.0, out, 1);
    return;
  }
  double *t = nullptr;
  allocDoubleArray(ctx, &t, m);
  const double *q2 = Q + static_cast<int64_t>(r) * m;  // the last p columns of Q
  const double unit = 1.0, zero = 0.0;
  const int32_t one = 1;
  // out = Q2 (Q2ᵀ v). v is fully read into t before out is written.
  blasDgemv(ctx, kBlasTrans, &m, &p, &unit, q2, &m, v, &one, &zero, t, &one);
  blasDgemv(ctx, kBlasNoTrans, &m, &p, &unit, q2, &m, t, &one, &zero, out, &one);
  freeDoubleArray(&t);
}

void qrNormalSolve(OBX_context *ctx, int32_t m, int32_t n, int32_t r, const double *A, int32_t lda,
                   const double *b, double *x) {
  const int32_t len = std::max(m, n), one = 1;
  double *scratch = nullptr;
  allocDoubleArray(ctx, &scratch, len);
  copyDoubleVector(ctx, n, b, 1, scratch, 1);
  const double unit = 1.0;
  const int32_t ld = std::max(1, len);
  // R11ᵀ is solved first, then R11. No permutation is applied, so b and x both stay in pivot
  // order.
  blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasTrans, kBlasNonUnit, &r, &one, &unit, A, &lda,
            scratch, &ld);
  for (int32_t i = r; i < n; i++) scratch[i] = 0.0;
  blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasNoTrans, kBlasNonUnit, &r, &one, &unit, A, &lda,
            scratch, &ld);
  copyDoubleVector(ctx, r, scratch, 1, x, 1);
  fillDoubleVector(ctx, n - r, 0.0, x + r, 1);
  freeDoubleArray(&scratch);
}
