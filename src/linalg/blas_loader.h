// A BLAS library loaded at run time (blasoption 2) and its function table.
#pragma once

#include <stdint.h>

#include "core/context.h"

// The routines of the user's library: the CBLAS argument lists with every integer and every
// enumerated argument a 32-bit signed value. A NULL routine runs on the own loops.
struct BlasFunctionTable {
  void *handle;  // dlopen handle, NULL when nothing is open
  double (*dasum)(int32_t n, const double *x, int32_t incx);
  void (*daxpy)(int32_t n, double alpha, const double *x, int32_t incx, double *y, int32_t incy);
  void (*dcopy)(int32_t n, const double *x, int32_t incx, double *y, int32_t incy);
  double (*ddot)(int32_t n, const double *x, int32_t incx, const double *y, int32_t incy);
  double (*dnrm2)(int32_t n, const double *x, int32_t incx);
  void (*dscal)(int32_t n, double alpha, double *x, int32_t incx);
  void (*dswap)(int32_t n, double *x, int32_t incx, double *y, int32_t incy);
  int32_t (*idamax)(int32_t n, const double *x, int32_t incx);  // looked up, never called
  void (*dgemv)(int32_t order, int32_t trans, int32_t m, int32_t n, double alpha, const double *A,
                int32_t lda, const double *x, int32_t incx, double beta, double *y, int32_t incy);
  void (*dtpsv)(int32_t order, int32_t uplo, int32_t trans, int32_t diag, int32_t n,
                const double *Ap, double *x, int32_t incx);
  void (*dtrmv)(int32_t order, int32_t uplo, int32_t trans, int32_t diag, int32_t n,
                const double *A, int32_t lda, double *x, int32_t incx);
  void (*dger)(int32_t order, int32_t m, int32_t n, double alpha, const double *x, int32_t incx,
               const double *y, int32_t incy, double *A, int32_t lda);
  void (*dspmv)(int32_t order, int32_t uplo, int32_t n, double alpha, const double *Ap,
                const double *x, int32_t incx, double beta, double *y, int32_t incy);
  void (*dsbmv)(int32_t order, int32_t uplo, int32_t n, int32_t k, double alpha, const double *A,
                int32_t lda, const double *x, int32_t incx, double beta, double *y, int32_t incy);
  void (*dgemm)(int32_t order, int32_t transa, int32_t transb, int32_t m, int32_t n, int32_t k,
                double alpha, const double *A, int32_t lda, const double *B, int32_t ldb,
                double beta, double *C, int32_t ldc);
  void (*dtrmm)(int32_t order, int32_t side, int32_t uplo, int32_t transa, int32_t diag, int32_t m,
                int32_t n, double alpha, const double *A, int32_t lda, double *B, int32_t ldb);
  void (*dtrsm)(int32_t order, int32_t side, int32_t uplo, int32_t transa, int32_t diag, int32_t m,
                int32_t n, double alpha, const double *A, int32_t lda, double *B, int32_t ldb);
  void (*dsyrk)(int32_t order, int32_t uplo, int32_t trans, int32_t n, int32_t k, double alpha,
                const double *A, int32_t lda, double beta, double *C, int32_t ldc);
};

// Resolves the BLAS choice of a context once (at its first solve): turns values this platform
// cannot serve into ones it can, and for blasoption 2 opens blasoptionlib and fills the table.
void blasLoadLibrary(OBX_context *ctx, int32_t *blasoption, const char *blasoptionlib,
                     int32_t *blasLoaded, BlasFunctionTable **blasTable);

// Looks up the 18 routines in the table's library; 1 when all but "OB_idamax" were found.
int32_t blasLookupFunctions(OBX_context *ctx, const char *path, BlasFunctionTable *table);

// Closes the library (if open) and frees the table; *table becomes NULL.
void blasUnloadLibrary(BlasFunctionTable **table);
