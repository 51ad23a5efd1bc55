// Level-2 BLAS wrappers for general, rank-one and symmetric products, with own loops that
// follow the reference routines (loop order, beta = 0 special case, negative increments).
#include <algorithm>

#include "linalg/blas.h"
#include "linalg/blas_backends.h"
#include "linalg/blas_dispatch.h"

namespace {

// y := beta * y over len elements starting at ky (beta = 0 clears, beta = 1 leaves y alone).
void scaleByBeta(int64_t len, double beta, double *y, int64_t incy, int64_t ky) {
  // A factor of 1 returns before y is touched, so the vector is neither read nor rewritten.
  if (beta == 1.0) return;
  int64_t iy = ky;
  // Zero is stored rather than computed, because 0.0 * y[iy] would keep a NaN or infinity already
  // in y; callers may therefore pass an unset y with beta = 0.
  for (int64_t i = 0; i < len; i++, iy += incy) y[iy] = beta == 0.0 ? 0.0 : beta * y[iy];
}

// The reference dgemv on a column-major m x n matrix, arguments already checked.
void ownDgemv(int trans, int64_t m, int64_t n, double alpha, const double *A, int64_t lda,
              const double *x, int64_t incx, double beta, double *y, int64_t incy) {
  // Every code other than kBlasNoTrans takes the transposed branch; for real data the conjugate
  // transpose is the same as the plain one.
  const bool noTrans = trans == kBlasNoTrans;
  const int64_t lenx = noTrans ? n : m;
  const int64_t leny = noTrans ? m : n;
  // The start offsets depend on the vector lengths, since a negative increment walks from the far
  // end of the array; hence lenx and leny are settled first, and they swap with trans.
  const int64_t kx = blasVectorStart(lenx, incx);
  const int64_t ky = blasVectorStart(leny, incy);
  scaleByBeta(leny, beta, y, incy, ky);
  // This return must stay behind the scaling: with alpha = 0 the result is still beta * y, and
  // neither A nor x is read.
  if (alpha == 0.0) return;
  if (noTrans) {
    int64_t jx = kx;
    for (int64_t j = 0; j < n; j++, jx += incx) {
      const double temp = alpha * x[jx];
      // The product is formed in 64 bits, since an int32_t one could overflow: j = 50000 with lda
      // = 50000 gives 2500000000.
      const double *col = A + j * lda;
      int64_t iy = ky;
      for (int64_t i = 0; i < m; i++, iy += incy) y[iy] = y[iy] + temp * col[i];
    }
    return;
  }
  // In the transposed case each y element is the dot product of column j with x, so A is still
  // read down its columns, and alpha is applied once to the finished sum.
  int64_t jy = ky;
  for (int64_t j = 0; j < n; j++, jy += incy) {
    const double *col = A + j * lda;
    double temp = 0.0;
    int64_t ix = kx;
    for (int64_t i = 0; i < m; i++, ix += incx) temp += col[i] * x[ix];
    y[jy] = y[jy] + alpha * temp;
  }
}

// Adds alpha * x * y' to A column by column: column j receives x scaled by alpha * y[j]. There is
// no beta, so A is always read as well as written.
void ownDger(int64_t m, int64_t n, double alpha, const double *x, int64_t incx, const double *y,
             int64_t incy, double *A, int64_t lda) {
  const int64_t kx = blasVectorStart(m, incx);
  int64_t jy = blasVectorStart(n, incy);
  for (int64_t j = 0; j < n; j++, jy += incy) {
    // A zero in y leaves its column untouched, which also keeps a NaN or infinity in x from
    // reaching that column.
    if (y[jy] == 0.0) continue;
    const double temp = alpha * y[jy];
    double *col = A + j * lda;
    int64_t ix = kx;
    for (int64_t i = 0; i < m; i++, ix += incx) col[i] = col[i] + x[ix] * temp;
  }
}

// Packed symmetric product: column j of the upper triangle holds rows 0..j, of the lower
// triangle rows j..n-1, one column after the other.
void ownDspmv(int uplo, int64_t n, double alpha, const double *ap, const double *x, int64_t incx,
              double beta, double *y, int64_t incy) {
  const int64_t kx = blasVectorStart(n, incx);
  const int64_t ky = blasVectorStart(n, incy);
  scaleByBeta(n, beta, y, incy, ky);
  if (alpha == 0.0) return;
  // kk is the index in ap where column j begins; jx and jy follow element j of x and y.
  int64_t kk = 0, jx = kx, jy = ky;
  if (uplo == kBlasUpper) {
    for (int64_t j = 0; j < n; j++, jx += incx, jy += incy) {
      const double temp1 = alpha * x[jx];
      double temp2 = 0.0;
      int64_t ix = kx, iy = ky;
      // Each stored element above the diagonal serves twice in one pass: as (i, j) it adds to y[i]
      // through temp1, and as its mirror (j, i) it collects into temp2 for y[j].
      for (int64_t k = kk; k < kk + j; k++, ix += incx, iy += incy) {
        y[iy] = y[iy] + temp1 * ap[k];
        temp2 += ap[k] * x[ix];
      }
      // The diagonal closes an upper column, at kk + j, and is applied once because it has no
      // mirror element.
      y[jy] = y[jy] + temp1 * ap[kk + j] + alpha * temp2;
      // Upper column j holds j + 1 elements, so kk runs 0, 1, 3, 6.
      kk += j + 1;
    }
    return;
  }
  for (int64_t j = 0; j < n; j++, jx += incx, jy += incy) {
    const double temp1 = alpha * x[jx];
    double temp2 = 0.0;
    // In the lower triangle the diagonal comes first in its column, at kk itself.
    y[jy] = y[jy] + temp1 * ap[kk];
    // Both indices start on the diagonal and are stepped before use, so the first element handled
    // is row j + 1.
    int64_t ix = jx, iy = jy;
    for (int64_t k = kk + 1; k < kk + n - j; k++) {
      ix += incx;
      iy += incy;
      y[iy] = y[iy] + temp1 * ap[k];
      temp2 += ap[k] * x[ix];
    }
    y[jy] = y[jy] + alpha * temp2;
    // Lower columns shrink by one each time: for n = 4 their lengths are 4, 3, 2, 1 and kk runs 0,
    // 4, 7, 9.
    kk += n - j;
  }
}

// Symmetric band product: column j keeps row i of the upper band at row k - j + i, of the
// lower band at row i - j.
void ownDsbmv(int uplo, int64_t n, int64_t k, double alpha, const double *A, int64_t lda,
              const double *x, int64_t incx, double beta, double *y, int64_t incy) {
  int64_t kx = blasVectorStart(n, incx);
  int64_t ky = blasVectorStart(n, incy);
  scaleByBeta(n, beta, y, incy, ky);
  if (alpha == 0.0) return;
  int64_t jx = kx, jy = ky;
  if (uplo == kBlasUpper) {
    for (int64_t j = 0; j < n; j++, jx += incx, jy += incy) {
      const double *col = A + j * lda;
      const double temp1 = alpha * x[jx];
      double temp2 = 0.0;
      int64_t ix = kx, iy = ky;
      // Only rows within k of the diagonal are stored. With k = 2 and j = 5 the loop takes rows 3
      // and 4 from col[0] and col[1], and the diagonal sits at col[2].
      for (int64_t i = std::max<int64_t>(0, j - k); i < j; i++, ix += incx, iy += incy) {
        y[iy] = y[iy] + temp1 * col[k - j + i];
        temp2 += col[k - j + i] * x[ix];
      }
      y[jy] = y[jy] + temp1 * col[k] + alpha * temp2;
      // From column k on, the first stored row moves down by one per column, so the start offsets
      // must follow. With k = 2, column 2 still begins at row 0 and column 3 begins at row 1.
      if (j >= k) {
        kx += incx;
        ky += incy;
      }
    }
    return;
  }
  for (int64_t j = 0; j < n; j++, jx += incx, jy += incy) {
    const double *col = A + j * lda;
    const double temp1 = alpha * x[jx];
    double temp2 = 0.0;
    y[jy] = y[jy] + temp1 * col[0];
    int64_t ix = jx, iy = jy;
    // The band is cut off at the last row: n = 5, k = 2, j = 3 gives min(4, 5) = 4, so a single
    // element is left below the diagonal.
    const int64_t last = std::min(n - 1, j + k);
    for (int64_t i = j + 1; i <= last; i++) {
      ix += incx;
      iy += incy;
      y[iy] = y[iy] + temp1 * col[i - j];
      temp2 += col[i - j] * x[ix];
    }
    y[jy] = y[jy] + alpha * temp2;
  }
}

// The range test relies on the transpose codes being consecutive, with kBlasNoTrans lowest and
// kBlasConjTrans highest.
bool badTrans(int code) { return code < kBlasNoTrans || code > kBlasConjTrans; }
bool badUplo(int code) { return code != kBlasUpper && code != kBlasLower; }

// The checks of dgemv; lda is the value compared with max(1, m).
int gemvBadParameter(int trans, int32_t m, int32_t n, int32_t lda, int32_t incx, int32_t incy) {
  // The result is the position of the first bad argument in the reference dgemv list, where alpha,
  // A, x, beta and y also count; 0 means that all checks passed.
  if (badTrans(trans)) return 1;
  if (m < 0) return 2;
  if (n < 0) return 3;
  if (lda < std::max(1, m)) return 6;
  if (incx == 0) return 8;
  if (incy == 0) return 11;
  return 0;
}

}  // namespace

// Empty or no-effect calls return before anything is profiled, dispatched or checked. The
// parameter checks guard only the own loops; a call handed to a backend leaves without them.
void blasDgemv(OBX_context *ctx, int trans, const int32_t *m, const int32_t *n, const double *alpha,
               const double *A, const int32_t *lda, const double *x, const int32_t *incx,
               const double *beta, double *y, const int32_t *incy) {
  if (*m == 0 || *n == 0 || (*alpha == 0.0 && *beta == 1.0)) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dgemv);
  switch (blasChooseBackend(ctx, "dgemv", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dgemv(kCblasColMajor, cblasTrans(trans), *m, *n, *alpha, A, *lda, x, *incx,
                          *beta, y, *incy);
    case kBackendBlis:
      // BLIS takes a row stride and a column stride; 1 and lda describe storage by columns.
      return blisDgemv(trans, *m, *n, *alpha, A, 1, *lda, x, *incx, *beta, y, *incy);
    case kBackendTable:
      return routine(kCblasColMajor, cblasTrans(trans), *m, *n, *alpha, A, *lda, x, *incx, *beta,
                     y, *incy);
    default:
      break;
  }
  if (const int bad = gemvBadParameter(trans, *m, *n, *lda, *incx, *incy)) {
    blasBadParameter(ctx, "dgemv", bad);
    return;
  }
  ownDgemv(trans, *m, *n, *alpha, A, *lda, x, *incx, *beta, y, *incy);
}

// Counterpart of blasDgemv for a matrix stored by rows, with m and n still describing A itself.
// lda is the distance between rows on every path, while ldaCheck serves only the parameter check.
void blasDgemvByValue(OBX_context *ctx, int trans, int32_t m, int32_t n, const double *A,
                      int32_t ldaCheck, double alpha, double beta, int32_t lda, const double *x,
                      int32_t incx, double *y, int32_t incy) {
  if (m == 0 || n == 0 || (alpha == 0.0 && beta == 1.0)) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dgemv);
  switch (blasChooseBackend(ctx, "dgemv", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dgemv(kCblasRowMajor, cblasTrans(trans), m, n, alpha, A, lda, x, incx, beta,
                          y, incy);
    case kBackendBlis:
      // The strides are swapped against blasDgemv: lda between rows, 1 between columns.
      return blisDgemv(trans, m, n, alpha, A, lda, 1, x, incx, beta, y, incy);
    case kBackendTable:
      return routine(kCblasRowMajor, cblasTrans(trans), m, n, alpha, A, lda, x, incx, beta, y,
                     incy);
    default:
      break;
  }
  // Checked before the dimensions are exchanged below, so a reported position refers to the
  // arguments as the caller gave them.
  if (const int bad = gemvBadParameter(trans, m, n, ldaCheck, incx, incy)) {
    blasBadParameter(ctx, "dgemv", bad);
    return;
  }
  // A stored by rows is its transpose stored by columns (n x m with leading dimension lda).
  const int transposed = trans == kBlasNoTrans ? kBlasTrans : kBlasNoTrans;
  // With m = 2, n = 3 and no transpose, ownDgemv gets a transposed 3 x 2 matrix: it reads 3
  // elements of x and updates 2 of y, as the caller expects.
  ownDgemv(transposed, n, m, alpha, A, lda, x, incx, beta, y, incy);
}

void blasDger(OBX_context *ctx, const int32_t *m, const int32_t *n, const double *alpha,
              const double *x, const int32_t *incx, const double *y, const int32_t *incy,
              double *A, const int32_t *lda) {
  // Without a beta, alpha = 0 alone is enough to leave A unchanged.
  if (*m == 0 || *n == 0 || *alpha == 0.0) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dger);
  switch (blasChooseBackend(ctx, "dger", true, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dger(*m, *n, *alpha, x, *incx, y, *incy, A, *lda);
    case kBackendBlis:
      return blisDger(*m, *n, *alpha, x, *incx, y, *incy, A, *lda);
    case kBackendTable:
      return routine(kCblasColMajor, *m, *n, *alpha, x, *incx, y, *incy, A, *lda);
    default:
      break;
  }
  // Positions follow the reference dger list, in which lda comes last, so a bad increment is
  // reported ahead of a bad lda.
  int bad = 0;
  if (*m < 0)
    bad = 1;
  else if (*n < 0)
    bad = 2;
  else if (*incx == 0)
    bad = 5;
  else if (*incy == 0)
    bad = 7;
  else if (*lda < std::max(1, *m))
    bad = 9;
  if (bad) {
    blasBadParameter(ctx, "dger", bad);
    return;
  }
  ownDger(*m, *n, *alpha, x, *incx, y, *incy, A, *lda);
}

void blasDspmv(OBX_context *ctx, int uplo, const int32_t *n, const double *alpha, const double *Ap,
               const double *x, const int32_t *incx, const double *beta, double *y,
               const int32_t *incy) {
  if (*n == 0 || (*alpha == 0.0 && *beta == 1.0)) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dspmv);
  // The false goes with the switch having no BLIS case for this routine; blasDsbmv does the same.
  switch (blasChooseBackend(ctx, "dspmv", false, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dspmv(cblasUplo(uplo), *n, *alpha, Ap, x, *incx, *beta, y, *incy);
    case kBackendTable:
      return routine(kCblasColMajor, cblasUplo(uplo), *n, *alpha, Ap, x, *incx, *beta, y, *incy);
    default:
      break;
  }
  // Packed storage has no leading dimension, so only uplo, n and the two increments can be
  // rejected.
  int bad = 0;
  if (badUplo(uplo))
    bad = 1;
  else if (*n < 0)
    bad = 2;
  else if (*incx == 0)
    bad = 6;
  else if (*incy == 0)
    bad = 9;
  if (bad) {
    blasBadParameter(ctx, "dspmv", bad);
    return;
  }
  ownDspmv(uplo, *n, *alpha, Ap, x, *incx, *beta, y, *incy);
}

void blasDsbmv(OBX_context *ctx, int uplo, const int32_t *n, const int32_t *k, const double *alpha,
               const double *A, const int32_t *lda, const double *x, const int32_t *incx,
               const double *beta, double *y, const int32_t *incy) {
  if (*n == 0 || (*alpha == 0.0 && *beta == 1.0)) return;
  BlasProfile profile(ctx);
  const auto routine = blasTableRoutine(ctx, &BlasFunctionTable::dsbmv);
  switch (blasChooseBackend(ctx, "dsbmv", false, routine != nullptr)) {
    case kBackendCblas:
      return cblas64Dsbmv(cblasUplo(uplo), *n, *k, *alpha, A, *lda, x, *incx, *beta, y, *incy);
    case kBackendTable:
      return routine(kCblasColMajor, cblasUplo(uplo), *n, *k, *alpha, A, *lda, x, *incx, *beta, y,
                     *incy);
    default:
      break;
  }
  // A band column holds the diagonal and k neighbours, so lda is held against k + 1 and not n: for
  // k = 2 an lda of 3 is enough at any n.
  int bad = 0;
  if (badUplo(uplo))
    bad = 1;
  else if (*n < 0)
    bad = 2;
  else if (*k < 0)
    bad = 3;
  else if (*lda < *k + 1)
    bad = 6;
  else if (*incx == 0)
    bad = 8;
  else if (*incy == 0)
    bad = 11;
  if (bad) {
    blasBadParameter(ctx, "dsbmv", bad);
    return;
  }
  ownDsbmv(uplo, *n, *k, *alpha, A, *lda, x, *incx, *beta, y, *incy);
}
