// Small dense solvers.
//
// LAPACK group (DPOTRF, DPOTF2, DPOTRS, DTRTRS): matrices stored by columns, sizes, leading
// dimensions and the status by address, codes by value (triangle 1 upper, 2 lower; trans 1 none,
// 2 transpose, 3 the same as 2; diagonal 1 unit, 2 non-unit). Statuses follow the reference
// numbering (the context is not counted).
//
// LINPACK group (DGEFA, DGESL, DPOFA, DTRSL): square matrices stored BY ROWS, element (i, j) at
// a[i * lda + j]; sizes by value; ipvt holds 1-based row numbers. Under option debug 1 each call
// is timed in wall slot 9 and counted in linpackCallCount.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Block size of the blocked Cholesky factorization.
constexpr int32_t kCholeskyBlockSize = 64;

void denseCholesky(OBX_context *ctx, int uplo, const int32_t *n, double *A, const int32_t *lda,
                   int32_t *info);
void denseCholeskyUnblocked(OBX_context *ctx, int uplo, const int32_t *n, double *A,
                            const int32_t *lda, int32_t *info);
void denseCholeskyUnblockedUpper(OBX_context *ctx, int uplo, const int32_t *n, double *A,
                                 const int32_t *lda, int32_t *info);
void denseCholeskyUnblockedLower(OBX_context *ctx, int uplo, const int32_t *n, double *A,
                                 const int32_t *lda, int32_t *info);
void denseCholeskySolve(OBX_context *ctx, int uplo, const int32_t *n, const int32_t *nrhs,
                        const double *A, const int32_t *lda, double *B, const int32_t *ldb,
                        int32_t *info);
void denseTriangularSolve(OBX_context *ctx, int uplo, int trans, int diag, const int32_t *n,
                          const int32_t *nrhs, const double *A, const int32_t *lda, double *B,
                          const int32_t *ldb, int32_t *info);

// LU with partial pivoting; info = 1-based index of the last zero pivot, else 0.
void denseLUFactor(OBX_context *ctx, double *a, int32_t lda, int32_t n, int32_t *ipvt,
                   int32_t *info);
// job 0 solves A x = b, any other job A^T x = b; b is overwritten by x.
void denseLUSolve(OBX_context *ctx, const double *a, int32_t lda, int32_t n, const int32_t *ipvt,
                  double *b, int32_t job);
// Upper factor R with A = R^T R from the upper triangle; info = 1-based failing column, else 0.
void denseCholeskyLinpack(OBX_context *ctx, double *a, int32_t lda, int32_t n, int32_t *info);
// job units digit nonzero: upper triangle, else lower; tens digit nonzero: T^T x = b, else
// T x = b. info = 1-based index of the first zero diagonal entry (nothing solved), else 0.
void denseTriangularSolveLinpack(OBX_context *ctx, const double *t, int32_t ldt, int32_t n,
                                 double *b, int32_t job, int32_t *info);
