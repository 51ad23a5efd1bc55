// Dense Householder QR in the manner of LAPACK: pivoted QR (DGEQP3, DLAQPS, DLAQP2), QR without
// pivoting (DGEQRF), applying Q (DORMQR, DORM2R), forming Q (DORGQR, DORG2R) and the reflector
// building blocks (DLARFGP, DLARF, DLARFT, DLARFB, ILADLR, ILADLC).
//
// Matrices are stored by columns; sizes, leading dimensions, increments, tau, alpha, the workspace
// length and the status are passed by address; codes by value (side 1 left, 2 right; trans 1
// none, 2 transpose). Pivots are 1-based. Statuses follow the reference numbering (the context
// is not counted). Every vector and matrix operation goes through the BLAS wrappers.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Fixed blocking: block size, and the order from which blocked code is used.
constexpr int32_t kQrBlockSize = 32;
constexpr int32_t kQrCrossover = 128;
// Leading dimension and column capacity of the local block-reflector factor T.
constexpr int32_t kQrLocalTLeading = 65;
constexpr int32_t kQrLocalTColumns = 64;

void denseQrPivoted(OBX_context *ctx, const int32_t *m, const int32_t *n, double *A,
                    const int32_t *lda, int32_t *jpvt, double *tau, double *work,
                    const int32_t *lwork, int32_t *info);
void denseQrPivotedBlockStep(OBX_context *ctx, const int32_t *m, const int32_t *n,
                             const int32_t *offset, const int32_t *nb, int32_t *kb, double *A,
                             const int32_t *lda, int32_t *jpvt, double *tau, double *vn1,
                             double *vn2, double *auxv, double *F, const int32_t *ldf);
void denseQrPivotedUnblocked(OBX_context *ctx, const int32_t *m, const int32_t *n,
                             const int32_t *offset, double *A, const int32_t *lda, int32_t *jpvt,
                             double *tau, double *vn1, double *vn2, double *work);

void denseQrFactor(OBX_context *ctx, const int32_t *m, const int32_t *n, double *A,
                   const int32_t *lda, double *tau, double *work, const int32_t *lwork,
                   int32_t *info);

void denseQrApplyQ(OBX_context *ctx, int side, int trans, const int32_t *m, const int32_t *n,
                   const int32_t *k, double *A, const int32_t *lda, const double *tau, double *C,
                   const int32_t *ldc, double *work, const int32_t *lwork, int32_t *info);
// Q^T * C from the left, whatever side and trans say.
void denseQrApplyQt(OBX_context *ctx, int side, int trans, const int32_t *m, const int32_t *n,
                    const int32_t *k, double *A, const int32_t *lda, const double *tau, double *C,
                    const int32_t *ldc, double *work, const int32_t *lwork, int32_t *info);
void denseQrApplyQUnblocked(OBX_context *ctx, int side, int trans, const int32_t *m,
                            const int32_t *n, const int32_t *k, double *A, const int32_t *lda,
                            const double *tau, double *C, const int32_t *ldc, double *work,
                            int32_t *info);

void denseQrFormQ(OBX_context *ctx, const int32_t *m, const int32_t *n, const int32_t *k,
                  double *A, const int32_t *lda, const double *tau, double *work,
                  const int32_t *lwork, int32_t *info);
void denseQrFormQUnblocked(OBX_context *ctx, const int32_t *m, const int32_t *n, const int32_t *k,
                           double *A, const int32_t *lda, const double *tau, double *work,
                           int32_t *info);

// Reflector H = I - tau v v^T with v(1) = 1 mapping (alpha, x) to (beta, 0), beta >= 0.
void householderGenerate(OBX_context *ctx, const int32_t *n, double *alpha, double *x,
                         const int32_t *incx, double *tau);
// H * C (side is not read).
void householderApplyLeft(OBX_context *ctx, int side, const int32_t *m, const int32_t *n,
                          const double *v, const int32_t *incv, const double *tau, double *C,
                          const int32_t *ldc, double *work);
// H * C (side 1) or C * H (side 2).
void householderApply(OBX_context *ctx, int side, const int32_t *m, const int32_t *n,
                      const double *v, const int32_t *incv, const double *tau, double *C,
                      const int32_t *ldc, double *work);
// Triangular factor T of a forward, columnwise block reflector (direct and storev not read).
void blockReflectorForm(OBX_context *ctx, int direct, int storev, const int32_t *n,
                        const int32_t *k, double *V, const int32_t *ldv, const double *tau,
                        double *T, const int32_t *ldt);
// H * C, H^T * C, C * H or C * H^T for a forward, columnwise block reflector.
void blockReflectorApply(OBX_context *ctx, int side, int trans, int direct, int storev,
                         const int32_t *m, const int32_t *n, const int32_t *k, const double *V,
                         const int32_t *ldv, const double *T, const int32_t *ldt, double *C,
                         const int32_t *ldc, double *work, const int32_t *ldwork);

// Last row (1-based) with a nonzero entry of the m x n matrix, 0 when there is none.
int32_t lastNonzeroRow(int32_t m, int32_t n, const double *A, int32_t lda);
// Last column (1-based) with a nonzero entry of the m x n matrix, 0 when there is none.
int32_t lastNonzeroColumn(int32_t m, int32_t n, const double *A, int32_t lda);
