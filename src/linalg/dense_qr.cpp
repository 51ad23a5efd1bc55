// QR without pivoting (DGEQRF/DGEQR2), applying Q (DORMQR/DORM2R) and forming Q (DORGQR/DORG2R),
// with fixed block sizes.
#include "linalg/dense_qr.h"

#include <algorithm>

#include "linalg/blas.h"

namespace {

inline double *at(double *A, int64_t lda, int64_t i, int64_t j) { return A + i + j * lda; }

// The unblocked Householder loop of DGEQR2 on the m x n matrix A (arguments already checked).
void qrUnblocked(OBX_context *ctx, int32_t m, int32_t n, double *A, int32_t lda, double *tau,
                 double *work) {
  // There are k = min(m, n) reflectors. Reflector i keeps its tail below the diagonal of column i,
  // and R ends up on and above the diagonal.
  const int32_t k = std::min(m, n), unit = 1;
  for (int32_t i = 0; i < k; i++) {
    const int32_t rows = m - i, cols = n - i - 1;
    double *aii = at(A, lda, i, i);
    // In the last row the tail is empty, and the min keeps its address inside the column: m = 3
    // and i = 2 gives row 2 instead of row 3.
    householderGenerate(ctx, &rows, aii, at(A, lda, std::min(i + 1, m - 1), i), &unit, &tau[i]);
    if (i < n - 1) {
      // The reflector has an implied leading 1 in the place where R keeps its diagonal entry. The
      // 1 is written in for the update and the entry is put back afterwards.
      const double saved = *aii;
      *aii = 1.0;
      householderApplyLeft(ctx, kBlasLeft, &rows, &cols, aii, &unit, &tau[i], at(A, lda, i, i + 1),
                           &lda, work);
      *aii = saved;
    }
  }
}

// Checks and work of DORMQR once side and trans are settled; info as DORMQR numbers it.
void applyQ(OBX_context *ctx, bool left, bool notran, int32_t m, int32_t n, int32_t k, double *A,
            int32_t lda, const double *tau, double *C, int32_t ldc, double *work, int32_t lwork,
            int32_t *info) {
  // nq is the order of Q and nw the workspace needed per reflector, the dimension of C that Q does
  // not act on.
  const int32_t nq = left ? m : n;
  const int32_t nw = std::max(1, left ? n : m);
  const bool query = lwork == -1;
  // info is written only on an error, so the callers must set it to 0 first.
  if (m < 0)
    *info = -3;
  else if (n < 0)
    *info = -4;
  else if (k < 0 || k > nq)
    *info = -5;
  else if (lda < std::max(1, nq))
    *info = -7;
  else if (ldc < std::max(1, m))
    *info = -10;
  else if (lwork < nw && !query)
    *info = -12;
  if (*info != 0) return;
  const int32_t optimum = nw * kQrBlockSize;
  // Reported before the query return, so a call with lwork = -1 gets the preferred size and leaves
  // C alone.
  work[0] = optimum;
  if (query) return;
  if (m == 0 || n == 0 || k == 0) {
    work[0] = 1;
    return;
  }
  const int side = left ? kBlasLeft : kBlasRight;
  const int trans = notran ? kBlasNoTrans : kBlasTrans;
  // Blocked only with room for full blocks; otherwise one reflector at a time.
  if (k <= kQrBlockSize || lwork < nw * kQrBlockSize) {
    // The sizes were checked above, so status is not looked at.
    int32_t status = 0;
    denseQrApplyQUnblocked(ctx, side, trans, &m, &n, &k, A, &lda, tau, C, &ldc, work, &status);
    work[0] = optimum;
    return;
  }
  // T lives on the stack, so work has to hold just the nw x ib scratch of the block update.
  double T[kQrLocalTLeading * kQrLocalTColumns];
  const int32_t ldt = kQrLocalTLeading;
  // Q is H(1) H(2) ... H(k). Q' * C and C * Q need H(1) first, so they run forward; Q * C and C *
  // Q' start from H(k).
  const bool forward = left != notran;
  // Going backward starts at the last block boundary, so that the short block is the one at the
  // end. With k = 100 and blocks of 32, first would be 96 and that block would have 4 reflectors.
  const int32_t first = forward ? 0 : ((k - 1) / kQrBlockSize) * kQrBlockSize;
  const int32_t step = forward ? kQrBlockSize : -kQrBlockSize;
  for (int32_t i = first; forward ? i < k : i >= 0; i += step) {
    const int32_t ib = std::min(kQrBlockSize, k - i);
    const int32_t rows = nq - i;
    blockReflectorForm(ctx, 1, 1, &rows, &ib, at(A, lda, i, i), &lda, &tau[i], T, &ldt);
    // Reflectors from i on are zero in their first i entries, so only rows i and beyond of C
    // (left) or columns i and beyond (right) change.
    const int32_t mi = left ? m - i : m, ni = left ? n : n - i;
    double *ci = left ? at(C, ldc, i, 0) : at(C, ldc, 0, i);
    blockReflectorApply(ctx, side, trans, 1, 1, &mi, &ni, &ib, at(A, lda, i, i), &lda, T, &ldt, ci,
                        &ldc, work, &nw);
  }
  work[0] = optimum;
}

}  // namespace

void denseQrFactor(OBX_context *ctx, const int32_t *m, const int32_t *n, double *A,
                   const int32_t *lda, double *tau, double *work, const int32_t *lwork,
                   int32_t *info) {
  *info = 0;
  const bool query = *lwork == -1;
  // Computed in double so that the product cannot overflow int32_t. It is stored before the
  // checks, so work needs at least one element even for a query.
  work[0] = static_cast<double>(*n) * kQrBlockSize;
  if (*m < 0)
    *info = -1;
  else if (*n < 0)
    *info = -2;
  else if (*lda < std::max(1, *m))
    *info = -4;
  else if (*lwork < std::max(1, *n) && !query)
    *info = -7;
  if (*info != 0 || query) return;
  const int32_t k = std::min(*m, *n);
  if (k == 0) {
    work[0] = 1;
    return;
  }
  int32_t nb = kQrBlockSize, iws = *n;
  const int32_t ldwork = *n;
  // Blocking needs more reflectors than both the block size and the crossover; otherwise the
  // unblocked call at the end does everything.
  const bool blocked = nb < k && kQrCrossover < k;
  if (blocked) {
    iws = ldwork * nb;
    // With less workspace than preferred the block shrinks to what fits: n = 200 and lwork = 2000
    // give nb = 10. Below 2, blocking is dropped.
    if (*lwork < iws) nb = *lwork / ldwork;
  }
  int32_t i = 0;  // first column left to the unblocked code
  if (blocked && nb >= 2) {
    // Blocks start at columns 1, 1 + nb, ... while the start is at most k - 128 (1-based).
    for (; i + 1 <= k - kQrCrossover; i += nb) {
      // With k = 200 and nb = 32, blocks start at 0, 32 and 64; i then ends at 96, and the
      // remaining 104 reflectors are generated unblocked.
      const int32_t ib = std::min(k - i, nb);
      const int32_t rows = *m - i;
      // Factors the panel alone, using work as scratch. Its contents are finished with when T is
      // formed in the same array.
      qrUnblocked(ctx, rows, ib, at(A, *lda, i, i), *lda, &tau[i], work);
      if (i + ib < *n) {
        // T of H(i) ... H(i+ib-1) in work, then H^T applied to A(i:m, i+ib:n).
        blockReflectorForm(ctx, 1, 1, &rows, &ib, at(A, *lda, i, i), lda, &tau[i], work, &ldwork);
        const int32_t cols = *n - i - ib;
        // T takes the first ib rows of work and the scratch starts at row ib with the same leading
        // dimension n. Both fit, because ib + cols = n - i is at most n.
        blockReflectorApply(ctx, kBlasLeft, kBlasTrans, 1, 1, &rows, &cols, &ib,
                            at(A, *lda, i, i), lda, work, &ldwork, at(A, *lda, i, i + ib), lda,
                            work + ib, &ldwork);
      }
    }
  }
  // The unblocked code takes over the trailing matrix, which the block updates have already
  // brought up to date.
  if (i < k) qrUnblocked(ctx, *m - i, *n - i, at(A, *lda, i, i), *lda, &tau[i], work);
  work[0] = iws;
}

void denseQrApplyQUnblocked(OBX_context *ctx, int side, int trans, const int32_t *m,
                            const int32_t *n, const int32_t *k, double *A, const int32_t *lda,
                            const double *tau, double *C, const int32_t *ldc, double *work,
                            int32_t *info) {
  *info = 0;
  const bool left = side == kBlasLeft;
  const bool notran = trans == kBlasNoTrans;
  const int32_t nq = left ? *m : *n;
  if (side != kBlasLeft && side != kBlasRight)
    *info = -1;
  else if (trans != kBlasNoTrans && trans != kBlasTrans)
    *info = -2;
  else if (*m < 0)
    *info = -3;
  else if (*n < 0)
    *info = -4;
  else if (*k < 0 || *k > nq)
    *info = -5;
  else if (*lda < std::max(1, nq))
    *info = -7;
  else if (*ldc < std::max(1, *m))
    *info = -10;
  if (*info != 0 || *m == 0 || *n == 0 || *k == 0) return;
  // Same rule as in applyQ: forward for Q' from the left or Q from the right, backward for the
  // other two.
  const bool forward = left != notran;
  const int32_t unit = 1;
  for (int32_t step = 0; step < *k; step++) {
    const int32_t i = forward ? step : *k - 1 - step;
    // H(i) acts on C(i:m, 1:n) from the left or on C(1:m, i:n) from the right.
    const int32_t mi = left ? *m - i : *m, ni = left ? *n : *n - i;
    double *ci = left ? at(C, *ldc, i, 0) : at(C, *ldc, 0, i);
    double *aii = at(A, *lda, i, i);
    // A is changed for the length of the call to supply the leading 1 and restored right after, so
    // it cannot be const or shared with another thread meanwhile.
    const double saved = *aii;
    *aii = 1.0;
    householderApply(ctx, side, &mi, &ni, aii, &unit, &tau[i], ci, ldc, work);
    *aii = saved;
  }
}

void denseQrApplyQ(OBX_context *ctx, int side, int trans, const int32_t *m, const int32_t *n,
                   const int32_t *k, double *A, const int32_t *lda, const double *tau, double *C,
                   const int32_t *ldc, double *work, const int32_t *lwork, int32_t *info) {
  *info = 0;
  if (side != kBlasLeft && side != kBlasRight)
    *info = -1;
  else if (trans != kBlasNoTrans && trans != kBlasTrans)
    *info = -2;
  // applyQ receives just two booleans, so invalid side and trans codes must be rejected before
  // they are reduced to them.
  if (*info != 0) return;
  applyQ(ctx, side == kBlasLeft, trans == kBlasNoTrans, *m, *n, *k, A, *lda, tau, C, *ldc, work,
         *lwork, info);
}

void denseQrApplyQt(OBX_context *ctx, int, int, const int32_t *m, const int32_t *n,
                    const int32_t *k, double *A, const int32_t *lda, const double *tau, double *C,
                    const int32_t *ldc, double *work, const int32_t *lwork, int32_t *info) {
  *info = 0;
  // Fixed to Q' * C: the two unnamed arguments for side and trans are ignored and are not
  // validated.
  applyQ(ctx, true, false, *m, *n, *k, A, *lda, tau, C, *ldc, work, *lwork, info);
}

void denseQrFormQUnblocked(OBX_context *ctx, const int32_t *m, const int32_t *n, const int32_t *k,
                           double *A, const int32_t *lda, const double *tau, double *work,
                           int32_t *info) {
  *info = 0;
  // Q has n columns of length m built from k reflectors, so k <= n <= m is required.
  if (*m < 0)
    *info = -1;
  else if (*n < 0 || *n > *m)
    *info = -2;
  else if (*k < 0 || *k > *n)
    *info = -3;
  else if (*lda < std::max(1, *m))
    *info = -5;
  if (*info != 0 || *n <= 0) return;
  const int64_t ld = *lda;
  // Columns k+1:n start as columns of the unit matrix.
  for (int32_t j = *k; j < *n; j++) {
    for (int32_t l = 0; l < *m; l++) *at(A, ld, l, j) = 0.0;
    *at(A, ld, j, j) = 1.0;
  }
  const int32_t unit = 1;
  // The reflectors are applied last to first, so that H(i) meets a trailing block which already
  // holds the product of the later ones.
  for (int32_t i = *k - 1; i >= 0; i--) {
    double *aii = at(A, ld, i, i);
    if (i < *n - 1) {
      // H(i) applied to A(i:m, i+1:n) from the left.
      *aii = 1.0;
      const int32_t rows = *m - i, cols = *n - i - 1;
      householderApplyLeft(ctx, kBlasLeft, &rows, &cols, aii, &unit, &tau[i],
                           at(A, ld, i, i + 1), lda, work);
    }
    // Column i becomes H(i) times unit vector i: -tau * v below the diagonal and 1 - tau on it.
    // This destroys v, so the update of the columns to the right has to come first. With tau = 0
    // the column is just the unit vector.
    if (i < *m - 1) blasDscal(ctx, *m - i - 1, at(A, ld, i + 1, i), 1, -tau[i]);
    *aii = 1.0 - tau[i];
    // Clears what was stored above the diagonal, such as the entries of R after a factorization.
    for (int32_t l = 0; l < i; l++) *at(A, ld, l, i) = 0.0;
  }
}

void denseQrFormQ(OBX_context *ctx, const int32_t *m, const int32_t *n, const int32_t *k,
                  double *A, const int32_t *lda, const double *tau, double *work,
                  const int32_t *lwork, int32_t *info) {
  *info = 0;
  const bool query = *lwork == -1;
  work[0] = static_cast<double>(std::max(1, *n)) * kQrBlockSize;
  if (*m < 0)
    *info = -1;
  else if (*n < 0 || *n > *m)
    *info = -2;
  else if (*k < 0 || *k > *n)
    *info = -3;
  else if (*lda < std::max(1, *m))
    *info = -5;
  else if (*lwork < std::max(1, *n) && !query)
    *info = -8;
  if (*info != 0 || query) return;
  if (*n <= 0) {
    work[0] = 1;
    return;
  }
  const int64_t ld = *lda;
  int32_t nb = kQrBlockSize, iws = *n;
  const int32_t ldwork = *n;
  const bool blocked = nb < *k && kQrCrossover < *k;
  if (blocked) {
    iws = ldwork * nb;
    if (*lwork < iws) nb = *lwork / ldwork;
  }
  // The first kk columns go to the blocked code, the last ones to the unblocked code.
  int32_t ki = 0, kk = 0;
  if (blocked && nb >= 2) {
    // ki is the start of the last block and kk the number of columns formed blocked. With k = 200,
    // a crossover of 128 and nb = 32, ki = (71 / 32) * 32 = 64 and kk = 96, the same split as in
    // denseQrFactor.
    ki = ((*k - kQrCrossover - 1) / nb) * nb;
    kk = std::min(*k, ki + nb);
    // The unblocked call below sees the matrix from row kk on, so the rows above it must be zeroed
    // here before the block reflectors are applied to these columns.
    for (int32_t j = kk; j < *n; j++)
      for (int32_t i = 0; i < kk; i++) *at(A, ld, i, j) = 0.0;
  }
  int32_t status = 0;
  if (kk < *n) {
    const int32_t mr = *m - kk, nr = *n - kk, kr = *k - kk;
    // Forms the trailing corner first, since the blocks to its left are multiplied onto it
    // afterwards.
    denseQrFormQUnblocked(ctx, &mr, &nr, &kr, at(A, ld, kk, kk), lda, &tau[kk], work, &status);
  }
  if (kk > 0) {
    // Blocks run from the last to the first for the same reason as the single reflectors in
    // denseQrFormQUnblocked.
    for (int32_t i = ki; i >= 0; i -= nb) {
      const int32_t ib = std::min(nb, *k - i);
      const int32_t rows = *m - i;
      if (i + ib < *n) {
        // T of the block reflector, then H applied to A(i:m, i+ib:n) from the left.
        blockReflectorForm(ctx, 1, 1, &rows, &ib, at(A, ld, i, i), lda, &tau[i], work, &ldwork);
        const int32_t cols = *n - i - ib;
        // Not transposed, because Q itself is formed; denseQrFactor applies the transpose to
        // reduce A. T and the scratch share work in the same layout as there.
        blockReflectorApply(ctx, kBlasLeft, kBlasNoTrans, 1, 1, &rows, &cols, &ib,
                            at(A, ld, i, i), lda, work, &ldwork, at(A, ld, i, i + ib), lda,
                            work + ib, &ldwork);
      }
      // Only now may the block's own columns be overwritten with Q, as the update above still read
      // the reflectors stored in them.
      denseQrFormQUnblocked(ctx, &rows, &ib, &ib, at(A, ld, i, i), lda, &tau[i], work, &status);
      // The call above worked from row i down, so the older entries above the block are cleared
      // separately.
      for (int32_t j = i; j < i + ib; j++)
        for (int32_t l = 0; l < i; l++) *at(A, ld, l, j) = 0.0;
    }
  }
  // Reports the workspace for full-size blocks, even when a smaller nb was used.
  work[0] = iws;
}
