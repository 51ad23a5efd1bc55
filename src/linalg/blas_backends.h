// The two back ends linked into the library, each behind plain functions in a translation unit of
// its own, so that only those two units see the libraries' headers.
//
// cblas64*: the 64-bit-integer CBLAS library that serves blasoption 1 (in place of Intel MKL).
//   Sizes are widened to 64 bits by the callers; codes are the CBLAS values (111/112 ...).
// blis*: the typed BLIS interface (blasoption 3), 64-bit integers, our own option codes.
//   BLIS addresses element k of a vector at x + k * inc; these functions take the vector base as
//   BLAS does and move it to the far end for a negative increment.
#pragma once

#include <stdint.h>

double cblas64Dasum(int64_t n, const double *x, int64_t incx);
void cblas64Daxpy(int64_t n, double alpha, const double *x, int64_t incx, double *y, int64_t incy);
void cblas64Dcopy(int64_t n, const double *x, int64_t incx, double *y, int64_t incy);
double cblas64Ddot(int64_t n, const double *x, int64_t incx, const double *y, int64_t incy);
double cblas64Dnrm2(int64_t n, const double *x, int64_t incx);
void cblas64Dscal(int64_t n, double alpha, double *x, int64_t incx);
void cblas64Dswap(int64_t n, double *x, int64_t incx, double *y, int64_t incy);
void cblas64Dgemv(int32_t order, int32_t trans, int64_t m, int64_t n, double alpha, const double *A,
                  int64_t lda, const double *x, int64_t incx, double beta, double *y, int64_t incy);
void cblas64Dtpsv(int32_t uplo, int32_t trans, int32_t diag, int64_t n, const double *Ap, double *x,
                  int64_t incx);
void cblas64Dtrmv(int32_t uplo, int32_t trans, int32_t diag, int64_t n, const double *A,
                  int64_t lda, double *x, int64_t incx);
void cblas64Dger(int64_t m, int64_t n, double alpha, const double *x, int64_t incx,
                 const double *y, int64_t incy, double *A, int64_t lda);
void cblas64Dspmv(int32_t uplo, int64_t n, double alpha, const double *Ap, const double *x,
                  int64_t incx, double beta, double *y, int64_t incy);
void cblas64Dsbmv(int32_t uplo, int64_t n, int64_t k, double alpha, const double *A, int64_t lda,
                  const double *x, int64_t incx, double beta, double *y, int64_t incy);
void cblas64Dgemm(int32_t transa, int32_t transb, int64_t m, int64_t n, int64_t k, double alpha,
                  const double *A, int64_t lda, const double *B, int64_t ldb, double beta,
                  double *C, int64_t ldc);
void cblas64Dtrmm(int32_t side, int32_t uplo, int32_t transa, int32_t diag, int64_t m, int64_t n,
                  double alpha, const double *A, int64_t lda, double *B, int64_t ldb);
void cblas64Dtrsm(int32_t side, int32_t uplo, int32_t transa, int32_t diag, int64_t m, int64_t n,
                  double alpha, const double *A, int64_t lda, double *B, int64_t ldb);
void cblas64Dsyrk(int32_t uplo, int32_t trans, int64_t n, int64_t k, double alpha, const double *A,
                  int64_t lda, double beta, double *C, int64_t ldc);

// bli_thread_set_num_threads: the thread count of BLIS.
void blisSetNumThreads(int64_t numThreads);
void blisDaxpy(int64_t n, double alpha, const double *x, int64_t incx, double *y, int64_t incy);
void blisDcopy(int64_t n, const double *x, int64_t incx, double *y, int64_t incy);
double blisDdot(int64_t n, const double *x, int64_t incx, const double *y, int64_t incy);
double blisDnrm2(int64_t n, const double *x, int64_t incx);
void blisDscal(int64_t n, double alpha, double *x, int64_t incx);
void blisDswap(int64_t n, double *x, int64_t incx, double *y, int64_t incy);
// rowStride/colStride: 1/lda for a matrix stored by columns, lda/1 for one stored by rows.
void blisDgemv(int trans, int64_t m, int64_t n, double alpha, const double *A, int64_t rowStride,
               int64_t colStride, const double *x, int64_t incx, double beta, double *y,
               int64_t incy);
void blisDtrmv(int uplo, int trans, int diag, int64_t n, const double *A, int64_t lda, double *x,
               int64_t incx);
void blisDger(int64_t m, int64_t n, double alpha, const double *x, int64_t incx, const double *y,
              int64_t incy, double *A, int64_t lda);
void blisDgemm(int transa, int transb, int64_t m, int64_t n, int64_t k, double alpha,
               const double *A, int64_t lda, const double *B, int64_t ldb, double beta, double *C,
               int64_t ldc);
void blisDtrmm(int side, int uplo, int transa, int diag, int64_t m, int64_t n, double alpha,
               const double *A, int64_t lda, double *B, int64_t ldb);
void blisDtrsm(int side, int uplo, int transa, int diag, int64_t m, int64_t n, double alpha,
               const double *A, int64_t lda, double *B, int64_t ldb);
void blisDsyrk(int uplo, int trans, int64_t n, int64_t k, double alpha, const double *A,
               int64_t lda, double beta, double *C, int64_t ldc);
