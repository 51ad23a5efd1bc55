// The BLAS wrappers: one per reference BLAS routine, the context first. Each call runs on the
// back end chosen by option blasoption (own loops, the 64-bit CBLAS library, BLIS, or a library
// loaded at run time) and is timed and counted under option debug 1.
//
// Codes: transpose 1 none, 2 transpose, 3 the same as 2; triangle 1 upper, 2 lower; diagonal
// 1 unit, 2 non-unit; side 1 left, 2 right. Matrices are column-major with a leading dimension
// (only blasDgemvByValue reads rows). Level-1 wrappers take everything by value, alpha last;
// level-2 and level-3 wrappers take sizes, increments, leading dimensions and scalars by address.
#pragma once

#include <stdint.h>

#include "core/context.h"

enum BlasCode : int {
  kBlasNoTrans = 1,
  kBlasTrans = 2,
  kBlasConjTrans = 3,
  kBlasUpper = 1,
  kBlasLower = 2,
  kBlasUnit = 1,
  kBlasNonUnit = 2,
  kBlasLeft = 1,
  kBlasRight = 2,
};

// Level 1.
double blasDasum(OBX_context *ctx, int32_t n, const double *x, int32_t incx);
void blasDaxpy(OBX_context *ctx, int32_t n, const double *x, int32_t incx, double *y, int32_t incy,
               double alpha);
void blasDcopy(OBX_context *ctx, int32_t n, const double *x, int32_t incx, double *y, int32_t incy);
double blasDdot(OBX_context *ctx, int32_t n, const double *x, int32_t incx, const double *y,
                int32_t incy);
double blasDnrm2(OBX_context *ctx, int32_t n, const double *x, int32_t incx);
void blasDscal(OBX_context *ctx, int32_t n, double *x, int32_t incx, double alpha);
void blasDscal64(OBX_context *ctx, int64_t n, double *x, int32_t incx, double alpha);
void blasDswap(OBX_context *ctx, int32_t n, double *x, int32_t incx, double *y, int32_t incy);
// 0-based index of the first element of largest magnitude; 0 for n < 2 or incx < 1.
int32_t blasIdamax(OBX_context *ctx, int32_t n, const double *x, int32_t incx);

// Level 2.
void blasDgemv(OBX_context *ctx, int trans, const int32_t *m, const int32_t *n, const double *alpha,
               const double *A, const int32_t *lda, const double *x, const int32_t *incx,
               const double *beta, double *y, const int32_t *incy);
// A stored by rows: element (i, j) at A[i * lda + j]; ldaCheck only takes part in the checks.
void blasDgemvByValue(OBX_context *ctx, int trans, int32_t m, int32_t n, const double *A,
                      int32_t ldaCheck, double alpha, double beta, int32_t lda, const double *x,
                      int32_t incx, double *y, int32_t incy);
void blasDtpsv(OBX_context *ctx, int uplo, int trans, int diag, const int32_t *n, const double *Ap,
               double *x, const int32_t *incx);
void blasDtrmv(OBX_context *ctx, int uplo, int trans, int diag, const int32_t *n, const double *A,
               const int32_t *lda, double *x, const int32_t *incx);
void blasDger(OBX_context *ctx, const int32_t *m, const int32_t *n, const double *alpha,
              const double *x, const int32_t *incx, const double *y, const int32_t *incy,
              double *A, const int32_t *lda);
void blasDspmv(OBX_context *ctx, int uplo, const int32_t *n, const double *alpha, const double *Ap,
               const double *x, const int32_t *incx, const double *beta, double *y,
               const int32_t *incy);
void blasDsbmv(OBX_context *ctx, int uplo, const int32_t *n, const int32_t *k, const double *alpha,
               const double *A, const int32_t *lda, const double *x, const int32_t *incx,
               const double *beta, double *y, const int32_t *incy);

// Level 3.
void blasDgemm(OBX_context *ctx, int transa, int transb, const int32_t *m, const int32_t *n,
               const int32_t *k, const double *alpha, const double *A, const int32_t *lda,
               const double *B, const int32_t *ldb, const double *beta, double *C,
               const int32_t *ldc);
void blasDtrmm(OBX_context *ctx, int side, int uplo, int transa, int diag, const int32_t *m,
               const int32_t *n, const double *alpha, const double *A, const int32_t *lda,
               double *B, const int32_t *ldb);
void blasDtrsm(OBX_context *ctx, int side, int uplo, int transa, int diag, const int32_t *m,
               const int32_t *n, const double *alpha, const double *A, const int32_t *lda,
               double *B, const int32_t *ldb);
void blasDsyrk(OBX_context *ctx, int uplo, int trans, const int32_t *n, const int32_t *k,
               const double *alpha, const double *A, const int32_t *lda, const double *beta,
               double *C, const int32_t *ldc);
