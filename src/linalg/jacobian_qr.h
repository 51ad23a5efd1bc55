// One pivoted QR factorization A P = Q R of a transposed Jacobian (variables as rows, m x n,
// stored by columns with leading dimension m) and the solves that use it. The caller owns the
// factor set (A with R and the reflectors, Q, jpvt, jpvtInv, tau, the rank) and keeps it
// unchanged between the factorization and the solves.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Factors A, decides the rank r (leading |R(i,i)| > rankTol; a NaN counts as large), forms the
// m x m factor Q and fills jpvt (1-based input column at each position) and jpvtInv (0-based
// position of each input column). 0, or the negative status of the factorization or of Q.
int32_t qrFactorJacobian(OBX_context *ctx, int32_t m, int32_t n, double *A, double *Q, int32_t lda,
                         double rankTol, int32_t *jpvt, int32_t *jpvtInv, double *tau,
                         int32_t *rank, double *work, int32_t lwork);
// x (n) minimizes ||A x - b|| over the first r pivot columns (b has m entries, unchanged).
int32_t qrLeastSquaresSolve(OBX_context *ctx, int32_t m, int32_t n, int32_t r, double *A,
                            int32_t lda, const int32_t *jpvt, const double *tau, double *work,
                            int32_t lwork, const double *b, double *x);
// x (m) is the minimum-norm solution of A^T x = b (b has n entries); x may be b. Returns 0.
int32_t qrMinNormSolve(OBX_context *ctx, int32_t m, int32_t n, int32_t r, const double *A,
                       const double *Q, int32_t lda, const int32_t *jpvtInv, const double *tau,
                       double *work, int32_t lwork, const double *b, double *x);
// out (m) is the projection of v (m) onto the null space of A^T: the last m - r columns of Q.
void qrProject(OBX_context *ctx, int32_t m, int32_t n, int32_t r, const double *A, const double *Q,
               int32_t lda, const int32_t *jpvtInv, const double *tau, double *work, int32_t lwork,
               const double *v, double *out);
// x (n) solves R11^T R11 x = b in pivoted order (b has n entries); entries past r are zero.
void qrNormalSolve(OBX_context *ctx, int32_t m, int32_t n, int32_t r, const double *A, int32_t lda,
                   const double *b, double *x);
