// Limited-memory incomplete Cholesky factorization with a growing diagonal shift, and the two
// triangular solves with its factor. Every argument is passed by address and every array is
// 1-based in its indexes, as in the built-in sparse solvers; nothing here allocates.
//
// A symmetric matrix of order n is its diagonal (adiag) and its strict lower triangle by
// columns: values a and 1-based rows arow, column j at acolptr[j-1] .. acolptr[j]-1 (1-based,
// acolptr[n] = nnz + 1). The factor L has the same form with room for n·p + nnz entries.
#pragma once

#include <stdint.h>

// Gathered column lengths up to this many are sorted by insertion, longer ones by heap sort.
constexpr int64_t kIcfInsertionSortMax = 20;
// Shift tried first when the caller gives no positive lower bound.
constexpr double kIcfDefaultShift = 0.001;
// Divisor of the shift bound after a successful attempt at the bound.
constexpr double kIcfShiftDivisor = 512.0;

// L with A + alpha·D⁻² ≈ L Lᵀ (D the column-norm scaling), raising alpha until the factorization
// exists. On entry alpha is the lower bound of the shift (≤ 0: 0.001); on exit the shift used.
// iwork holds 3n entries, w1 and w2 n each.
void icfFactorShifted(const int64_t *n, const int64_t *nnz, const double *a, const double *adiag,
                      const int64_t *acolptr, const int32_t *arow, double *l, double *ldiag,
                      int64_t *lcolptr, int32_t *lrow, const int64_t *p, double *alpha,
                      int32_t *iwork, double *w1, double *w2);

// One factorization of the matrix held in (ldiag, l, lcolptr, lrow), overwritten by its factor;
// each column keeps at most p entries more than the matrix has there. info = 0, or -j when the
// pivot of column j is not positive. indr, marks and lists hold n entries each, w n.
void icfFactor(const int64_t *n, const int64_t *nnz, double *l, double *ldiag, int64_t *lcolptr,
               int32_t *lrow, const int64_t *p, int64_t *info, int32_t *indr, int32_t *marks,
               int32_t *lists, double *w);

// Permutes keys[0..n) so that |x(keys(k))| is not smaller than the magnitudes before position k
// and not larger than those after it (positions and key values 1-based).
void icfSelectLargest(const int64_t *n, const double *x, int32_t *keys, const int64_t *k);

// Ascending sorts of n keys.
void icfInsertionSort(const int64_t *n, int32_t *keys);
void icfHeapSort(const int64_t *n, int32_t *keys);

// r := L⁻¹ r (task 1) or L⁻ᵀ r (task 2).
void icfTriangularSolve(const int64_t *n, const double *l, const double *ldiag,
                        const int64_t *lcolptr, const int32_t *lrow, double *r,
                        const int64_t *task);
