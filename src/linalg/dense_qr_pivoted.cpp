// QR with column pivoting (DGEQP3 with DLAQPS and DLAQP2): fixed columns first, then the free
// columns by largest partial norm, in blocks and finally one column at a time.
#include <math.h>

#include <algorithm>

#include "linalg/blas.h"
#include "linalg/dense_qr.h"

namespace {

// A partial column norm is recomputed once the downdating has lost this much (2^-26).
constexpr double kNormDowndateTolerance = 1.4901161193847656e-8;

inline double *at(double *A, int64_t lda, int64_t i, int64_t j) { return A + i + j * lda; }

}  // namespace

void denseQrPivotedUnblocked(OBX_context *ctx, const int32_t *m, const int32_t *n,
                             const int32_t *offset, double *A, const int32_t *lda, int32_t *jpvt,
                             double *tau, double *vn1, double *vn2, double *work) {
  const int64_t ld = *lda;
  const int32_t mn = std::min(*m - *offset, *n), unit = 1;
  for (int32_t i = 0; i < mn; i++) {
    const int32_t offpi = *offset + i;  // 0-based row of the diagonal entry
    const int32_t pvt = i + blasIdamax(ctx, *n - i, vn1 + i, 1);
    if (pvt != i) {
      blasDswap(ctx, *m, at(A, ld, 0, pvt), 1, at(A, ld, 0, i), 1);
      std::swap(jpvt[pvt], jpvt[i]);
      vn1[pvt] = vn1[i];
      vn2[pvt] = vn2[i];
    }
    double *aii = at(A, ld, offpi, i);
    const int32_t rows = *m - offpi;
    if (offpi < *m - 1)
      householderGenerate(ctx, &rows, aii, aii + 1, &unit, &tau[i]);
    else
      householderGenerate(ctx, &unit, aii, aii, &unit, &tau[i]);
    if (i < *n - 1) {
      // H(i)^T applied to A(offset+i:m, i+1:n) from the left.
      const double saved = *aii;
      *aii = 1.0;
      const int32_t cols = *n - i - 1;
      householderApplyLeft(ctx, kBlasLeft, &rows, &cols, aii, &unit, &tau[i],
                           at(A, ld, offpi, i + 1), lda, work);
      *aii = saved;
    }
    // Downdate the partial column norms (LAPACK Working Note 176).
    for (int32_t j = i + 1; j < *n; j++) {
      if (vn1[j] == 0.0) continue;
      const double ratio = fabs(*at(A, ld, offpi, j)) / vn1[j];
      const double temp = std::max(1.0 - ratio * ratio, 0.0);
      const double lost = vn1[j] / vn2[j];
      if (temp * (lost * lost) <= kNormDowndateTolerance) {
        if (offpi < *m - 1) {
          vn1[j] = blasDnrm2(ctx, *m - offpi - 1, at(A, ld, offpi + 1, j), 1);
          vn2[j] = vn1[j];
        } else {
          vn1[j] = 0.0;
          vn2[j] = 0.0;
        }
      } else {
        vn1[j] *= sqrt(temp);
      }
    }
  }
}

void denseQrPivotedBlockStep(OBX_context *ctx, const int32_t *m, const int32_t *n,
                             const int32_t *offset, const int32_t *nb, int32_t *kb, double *A,
                             const int32_t *lda, int32_t *jpvt, double *tau, double *vn1,
                             double *vn2, double *auxv, double *F, const int32_t *ldf) {
  const int64_t ld = *lda, lf = *ldf;
  const int32_t lastrk = std::min(*m, *n + *offset), unit = 1;
  const double one = 1.0, minusOne = -1.0, zero = 0.0;
  // Columns whose norms must be recomputed after the block, as a list threaded through vn2
  // (1-based column numbers, 0 ends the list).
  int32_t lsticc = 0;
  int32_t k = 0;  // columns factored so far
  while (k < *nb && lsticc == 0) {
    const int32_t kc = k;  // 0-based column of this step
    k++;
    const int32_t rk = *offset + kc;  // 0-based row of its diagonal entry
    const int32_t pvt = kc + blasIdamax(ctx, *n - kc, vn1 + kc, 1);
    if (pvt != kc) {
      blasDswap(ctx, *m, at(A, ld, 0, pvt), 1, at(A, ld, 0, kc), 1);
      blasDswap(ctx, kc, at(F, lf, pvt, 0), *ldf, at(F, lf, kc, 0), *ldf);
      std::swap(jpvt[pvt], jpvt[kc]);
      vn1[pvt] = vn1[kc];
      vn2[pvt] = vn2[kc];
    }
    const int32_t rows = *m - rk;
    // A(rk:m, k) -= A(rk:m, 1:k-1) F(k, 1:k-1)^T
    if (kc > 0)
      blasDgemv(ctx, kBlasNoTrans, &rows, &kc, &minusOne, at(A, ld, rk, 0), lda, at(F, lf, kc, 0),
                ldf, &one, at(A, ld, rk, kc), &unit);
    double *akk = at(A, ld, rk, kc);
    if (rk < *m - 1)
      householderGenerate(ctx, &rows, akk, akk + 1, &unit, &tau[kc]);
    else
      householderGenerate(ctx, &unit, akk, akk, &unit, &tau[kc]);
    const double saved = *akk;
    *akk = 1.0;
    // F(k+1:n, k) := tau(k) A(rk:m, k+1:n)^T A(rk:m, k)
    const int32_t rest = *n - k;
    if (rest > 0)
      blasDgemv(ctx, kBlasTrans, &rows, &rest, &tau[kc], at(A, ld, rk, k), lda, akk, &unit, &zero,
                at(F, lf, k, kc), &unit);
    for (int32_t j = 0; j < k; j++) *at(F, lf, j, kc) = 0.0;
    // F(1:n, k) -= tau(k) F(1:n, 1:k-1) A(rk:m, 1:k-1)^T A(rk:m, k)
    if (kc > 0) {
      const double minusTau = -tau[kc];
      blasDgemv(ctx, kBlasTrans, &rows, &kc, &minusTau, at(A, ld, rk, 0), lda, akk, &unit, &zero,
                auxv, &unit);
      blasDgemv(ctx, kBlasNoTrans, n, &kc, &one, F, ldf, auxv, &unit, &one, at(F, lf, 0, kc),
                &unit);
    }
    // A(rk, k+1:n) -= A(rk, 1:k) F(k+1:n, 1:k)^T
    if (rest > 0)
      blasDgemv(ctx, kBlasNoTrans, &rest, &k, &minusOne, at(F, lf, k, 0), ldf, at(A, ld, rk, 0),
                lda, &one, at(A, ld, rk, k), lda);
    // Downdate the partial norms; columns that lost too much are listed for recomputation.
    if (rk + 1 < lastrk) {
      for (int32_t j = k; j < *n; j++) {
        if (vn1[j] == 0.0) continue;
        const double ratio = fabs(*at(A, ld, rk, j)) / vn1[j];
        const double temp = std::max(0.0, (1.0 + ratio) * (1.0 - ratio));
        const double lost = vn1[j] / vn2[j];
        if (temp * (lost * lost) <= kNormDowndateTolerance) {
          vn2[j] = lsticc;
          lsticc = j + 1;
        } else {
          vn1[j] *= sqrt(temp);
        }
      }
    }
    *akk = saved;
  }
  *kb = k;
  const int32_t rk = *offset + k;  // rows above the rest of the matrix
  // A(rk+1:m, kb+1:n) -= A(rk+1:m, 1:kb) F(kb+1:n, 1:kb)^T
  if (k < std::min(*n, *m - *offset)) {
    const int32_t rows = *m - rk, cols = *n - k;
    blasDgemm(ctx, kBlasNoTrans, kBlasTrans, &rows, &cols, &k, &minusOne, at(A, ld, rk, 0), lda,
              at(F, lf, k, 0), ldf, &one, at(A, ld, rk, k), lda);
  }
  while (lsticc > 0) {
    const int32_t j = lsticc - 1;
    const int32_t next = static_cast<int32_t>(lround(vn2[j]));
    vn1[j] = blasDnrm2(ctx, *m - rk, at(A, ld, rk, j), 1);
    vn2[j] = vn1[j];
    lsticc = next;
  }
}

void denseQrPivoted(OBX_context *ctx, const int32_t *m, const int32_t *n, double *A,
                    const int32_t *lda, int32_t *jpvt, double *tau, double *work,
                    const int32_t *lwork, int32_t *info) {
  *info = 0;
  const bool query = *lwork == -1;
  if (*m < 0)
    *info = -1;
  else if (*n < 0)
    *info = -2;
  else if (*lda < std::max(1, *m))
    *info = -4;
  if (*info != 0) return;
  const int32_t minmn = std::min(*m, *n);
  int32_t iws = 1, optimum = 1;
  if (minmn > 0) {
    iws = 3 * *n + 1;
    optimum = 2 * *n + (*n + 1) * kQrBlockSize;
  }
  work[0] = optimum;
  if (*lwork < iws && !query) *info = -8;
  if (*info != 0 || query || minmn == 0) return;

  const int64_t ld = *lda;
  // Move the marked columns to the front, in their order.
  int32_t nfxd = 0;
  for (int32_t j = 0; j < *n; j++) {
    if (jpvt[j] != 0) {
      if (j != nfxd) {
        blasDswap(ctx, *m, at(A, ld, 0, j), 1, at(A, ld, 0, nfxd), 1);
        jpvt[j] = jpvt[nfxd];
        jpvt[nfxd] = j + 1;
      } else {
        jpvt[j] = j + 1;
      }
      nfxd++;
    } else {
      jpvt[j] = j + 1;
    }
  }
  // Factor the fixed columns and update the others.
  if (nfxd > 0) {
    const int32_t na = std::min(*m, nfxd);
    int32_t status = 0;
    denseQrFactor(ctx, m, &na, A, lda, tau, work, lwork, &status);
    iws = std::max(iws, static_cast<int32_t>(work[0]));
    if (na < *n) {
      const int32_t cols = *n - na;
      denseQrApplyQt(ctx, kBlasLeft, kBlasTrans, m, &cols, &na, A, lda, tau, at(A, ld, 0, na), lda,
                     work, lwork, &status);
      iws = std::max(iws, static_cast<int32_t>(work[0]));
    }
  }
  // Factor the free columns.
  if (nfxd < minmn) {
    const int32_t sm = *m - nfxd, sn = *n - nfxd, sminmn = minmn - nfxd;
    int32_t nb = kQrBlockSize;
    const bool blocked = nb < sminmn && kQrCrossover < sminmn;
    if (blocked) {
      const int32_t minws = 2 * sn + (sn + 1) * nb;
      iws = std::max(iws, minws);
      if (*lwork < minws) nb = (*lwork - 2 * sn) / (sn + 1);
    }
    // work[j] and work[n + j]: partial norms of the free columns below the fixed rows.
    for (int32_t j = nfxd; j < *n; j++) {
      work[j] = blasDnrm2(ctx, sm, at(A, ld, nfxd, j), 1);
      work[*n + j] = work[j];
    }
    int32_t j = nfxd;  // first column left to factor
    if (blocked && nb >= 2) {
      const int32_t topbmn = minmn - kQrCrossover;
      while (j < topbmn) {
        const int32_t jb = std::min(nb, topbmn - j);
        const int32_t cols = *n - j, ldf = *n - j;
        int32_t fjb = 0;
        denseQrPivotedBlockStep(ctx, m, &cols, &j, &jb, &fjb, at(A, ld, 0, j), lda, jpvt + j,
                                tau + j, work + j, work + *n + j, work + 2 * *n,
                                work + 2 * *n + jb, &ldf);
        j += fjb;
      }
    }
    if (j < minmn) {
      const int32_t cols = *n - j;
      denseQrPivotedUnblocked(ctx, m, &cols, &j, at(A, ld, 0, j), lda, jpvt + j, tau + j, work + j,
                              work + *n + j, work + 2 * *n);
    }
  }
  work[0] = iws;
}
