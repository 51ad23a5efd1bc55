// The BLIS back end (blasoption 3): the typed bli_* interface of the 64-bit-integer BLIS build,
// linked statically and hidden.
#include <blis64.h>

#include "core/test_hooks.h"
#include "linalg/blas.h"
#include "linalg/blas_backends.h"

// Adapts BLAS-style calls to the typed BLIS interface, one thin function per routine. Each call
// turns option codes into BLIS enums, moves vector bases for negative increments, passes scalars
// by address and describes a column-major matrix by row stride 1 and column stride lda. No state
// is kept here; the thread count is handed straight to BLIS. Sizes and increments are 64-bit
// throughout, which the assertion holds the BLIS build to.
static_assert(sizeof(dim_t) == 8 && sizeof(inc_t) == 8, "BLIS must use 64-bit integers");

namespace {

// Any code other than kBlasNoTrans means transpose; for real matrices the conjugate transpose is
// the same thing.
trans_t transOf(int code) { return code == kBlasNoTrans ? BLIS_NO_TRANSPOSE : BLIS_TRANSPOSE; }
uplo_t uploOf(int code) { return code == kBlasUpper ? BLIS_UPPER : BLIS_LOWER; }
diag_t diagOf(int code) { return code == kBlasUnit ? BLIS_UNIT_DIAG : BLIS_NONUNIT_DIAG; }
side_t sideOf(int code) { return code == kBlasLeft ? BLIS_LEFT : BLIS_RIGHT; }

// BLAS keeps element 0 of a vector with a negative increment at its far end.
template <class T>
T *firstElement(T *x, int64_t n, int64_t inc) {
  // With n = 3 and inc = -2 the base moves to x + 4, so BLIS visits offsets 4, 2, 0. For n = 0 the
  // pointer stays put, as there is no far end.
  return (inc < 0 && n > 0) ? x + (n - 1) * -inc : x;
}

}  // namespace

void blisSetNumThreads(int64_t numThreads) {
  // The hook, when set, sees the request before BLIS does, narrowed to int.
  if (testHooks.threadControl)
    testHooks.threadControl("bli_thread_set_num_threads", static_cast<int>(numThreads));
  bli_thread_set_num_threads(numThreads);
}

void blisDaxpy(int64_t n, double alpha, const double *x, int64_t incx, double *y, int64_t incy) {
  // The const_cast only fits the BLIS prototype; x is read, not written.
  bli_daxpyv(BLIS_NO_CONJUGATE, n, &alpha, const_cast<double *>(firstElement(x, n, incx)), incx,
             firstElement(y, n, incy), incy);
}

void blisDcopy(int64_t n, const double *x, int64_t incx, double *y, int64_t incy) {
  bli_dcopyv(BLIS_NO_CONJUGATE, n, const_cast<double *>(firstElement(x, n, incx)), incx,
             firstElement(y, n, incy), incy);
}

double blisDdot(int64_t n, const double *x, int64_t incx, const double *y, int64_t incy) {
  double rho = 0.0;
  // BLIS returns the sum through its last argument instead of as a function result.
  bli_ddotv(BLIS_NO_CONJUGATE, BLIS_NO_CONJUGATE, n,
            const_cast<double *>(firstElement(x, n, incx)), incx,
            const_cast<double *>(firstElement(y, n, incy)), incy, &rho);
  return rho;
}

double blisDnrm2(int64_t n, const double *x, int64_t incx) {
  double norm = 0.0;
  bli_dnormfv(n, const_cast<double *>(firstElement(x, n, incx)), incx, &norm);
  return norm;
}

void blisDscal(int64_t n, double alpha, double *x, int64_t incx) {
  bli_dscalv(BLIS_NO_CONJUGATE, n, &alpha, firstElement(x, n, incx), incx);
}

void blisDswap(int64_t n, double *x, int64_t incx, double *y, int64_t incy) {
  bli_dswapv(n, firstElement(x, n, incx), incx, firstElement(y, n, incy), incy);
}

void blisDgemv(int trans, int64_t m, int64_t n, double alpha, const double *A, int64_t rowStride,
               int64_t colStride, const double *x, int64_t incx, double beta, double *y,
               int64_t incy) {
  const bool noTrans = trans == kBlasNoTrans;
  // The vector lengths swap under transpose: for a 2 by 3 matrix x has 3 elements and y 2,
  // transposed x has 2 and y 3. A wrong length would move a negative-increment vector to the wrong
  // end.
  const int64_t lenx = noTrans ? n : m;
  const int64_t leny = noTrans ? m : n;
  bli_dgemv(transOf(trans), BLIS_NO_CONJUGATE, m, n, &alpha, const_cast<double *>(A), rowStride,
            colStride, const_cast<double *>(firstElement(x, lenx, incx)), incx, &beta,
            firstElement(y, leny, incy), incy);
}

void blisDtrmv(int uplo, int trans, int diag, int64_t n, const double *A, int64_t lda, double *x,
               int64_t incx) {
  // The BLIS routine also scales by a factor that BLAS dtrmv lacks; one leaves the plain product.
  double one = 1.0;
  bli_dtrmv(uploOf(uplo), transOf(trans), diagOf(diag), n, &one, const_cast<double *>(A), 1, lda,
            firstElement(x, n, incx), incx);
}

void blisDger(int64_t m, int64_t n, double alpha, const double *x, int64_t incx, const double *y,
              int64_t incy, double *A, int64_t lda) {
  // x runs over the m rows and y over the n columns, so each base is moved by its own length.
  bli_dger(BLIS_NO_CONJUGATE, BLIS_NO_CONJUGATE, m, n, &alpha,
           const_cast<double *>(firstElement(x, m, incx)), incx,
           const_cast<double *>(firstElement(y, n, incy)), incy, A, 1, lda);
}

void blisDgemm(int transa, int transb, int64_t m, int64_t n, int64_t k, double alpha,
               const double *A, int64_t lda, const double *B, int64_t ldb, double beta, double *C,
               int64_t ldc) {
  bli_dgemm(transOf(transa), transOf(transb), m, n, k, &alpha, const_cast<double *>(A), 1, lda,
            const_cast<double *>(B), 1, ldb, &beta, C, 1, ldc);
}

void blisDtrmm(int side, int uplo, int transa, int diag, int64_t m, int64_t n, double alpha,
               const double *A, int64_t lda, double *B, int64_t ldb) {
  // B is overwritten with the product; A has order m on the left side and n on the right.
  bli_dtrmm(sideOf(side), uploOf(uplo), transOf(transa), diagOf(diag), m, n, &alpha,
            const_cast<double *>(A), 1, lda, B, 1, ldb);
}

void blisDtrsm(int side, int uplo, int transa, int diag, int64_t m, int64_t n, double alpha,
               const double *A, int64_t lda, double *B, int64_t ldb) {
  // B holds the right-hand sides on entry and the solution on return.
  bli_dtrsm(sideOf(side), uploOf(uplo), transOf(transa), diagOf(diag), m, n, &alpha,
            const_cast<double *>(A), 1, lda, B, 1, ldb);
}

void blisDsyrk(int uplo, int trans, int64_t n, int64_t k, double alpha, const double *A,
               int64_t lda, double beta, double *C, int64_t ldc) {
  // Only the uplo triangle of C is updated; trans chooses between A Aᵀ and Aᵀ A.
  bli_dsyrk(uploOf(uplo), transOf(trans), n, k, &alpha, const_cast<double *>(A), 1, lda, &beta, C,
            1, ldc);
}
