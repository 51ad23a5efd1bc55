// Cholesky factorization and triangular solves in the manner of LAPACK (DPOTRF before the
// recursive form, DPOTF2, DPOTRS, DTRTRS).
#include <math.h>

#include <algorithm>

#include "linalg/blas.h"
#include "linalg/dense_solvers.h"

namespace {

// Column-major address of entry (i, j). The 64-bit parameters keep j * lda from overflowing when
// callers pass 32-bit sizes.
inline double *at(double *A, int64_t lda, int64_t i, int64_t j) { return A + i + j * lda; }

// A pivot fails when it is not positive or not finite (NaN or +infinity).
inline bool badPivot(double ajj) { return !(ajj > 0.0) || isinf(ajj); }

// The unblocked factorization with arguments already checked.
void upperUnblocked(OBX_context *ctx, int32_t n, double *A, int32_t lda, int32_t *info) {
  const double one = 1.0, minusOne = -1.0;
  const int32_t unit = 1;
  // Left-looking: step j uses the finished rows 0..j-1 of U to complete row j, and entries below
  // the diagonal are not touched.
  for (int32_t j = 0; j < n; j++) {
    double *ajjp = at(A, lda, j, j);
    // For j = 0 the dot product has length 0 and the pivot is the diagonal entry itself.
    const double ajj = *ajjp - blasDdot(ctx, j, at(A, lda, 0, j), 1, at(A, lda, 0, j), 1);
    // On failure the reduced pivot stays in the diagonal and info gets its 1-based column. Rows
    // before j already hold the factor, so A is left partly overwritten.
    if (badPivot(ajj)) {
      *ajjp = ajj;
      *info = j + 1;
      return;
    }
    *ajjp = sqrt(ajj);
    if (j < n - 1) {
      // Row j to the right of the diagonal.
      const int32_t cols = n - j - 1;
      // Subtracts A(0:j-1, j+1:n-1)' * A(0:j-1, j) from row j. The row is addressed as a vector
      // with stride lda, and &j serves as the number of rows above it.
      blasDgemv(ctx, kBlasTrans, &j, &cols, &minusOne, at(A, lda, 0, j + 1), &lda,
                at(A, lda, 0, j), &unit, &one, at(A, lda, j, j + 1), &lda);
      blasDscal(ctx, cols, at(A, lda, j, j + 1), lda, 1.0 / *ajjp);
    }
  }
}

void lowerUnblocked(OBX_context *ctx, int32_t n, double *A, int32_t lda, int32_t *info) {
  const double one = 1.0, minusOne = -1.0;
  const int32_t unit = 1;
  for (int32_t j = 0; j < n; j++) {
    double *ajjp = at(A, lda, j, j);
    // The finished part of row j of L is a vector with stride lda; the upper form runs down a
    // column with stride 1 instead.
    const double ajj = *ajjp - blasDdot(ctx, j, at(A, lda, j, 0), lda, at(A, lda, j, 0), lda);
    if (badPivot(ajj)) {
      *ajjp = ajj;
      *info = j + 1;
      return;
    }
    *ajjp = sqrt(ajj);
    if (j < n - 1) {
      // Column j below the diagonal.
      const int32_t rows = n - j - 1;
      // Subtracts the finished columns 0..j-1 times row j of L from column j below the diagonal,
      // before the division by the pivot.
      blasDgemv(ctx, kBlasNoTrans, &rows, &j, &minusOne, at(A, lda, j + 1, 0), &lda,
                at(A, lda, j, 0), &lda, &one, at(A, lda, j + 1, j), &unit);
      blasDscal(ctx, rows, at(A, lda, j + 1, j), 1, 1.0 / *ajjp);
    }
  }
}

// Status of the size checks shared by the unblocked forms (-2, -4).
int32_t sizeStatus(int32_t n, int32_t lda) {
  // The values are the negated argument positions in (uplo, n, A, lda, info), as LAPACK reports
  // them.
  if (n < 0) return -2;
  if (lda < std::max(1, n)) return -4;
  return 0;
}

}  // namespace

void denseCholeskyUnblockedUpper(OBX_context *ctx, int, const int32_t *n, double *A,
                                 const int32_t *lda, int32_t *info) {
  *info = sizeStatus(*n, *lda);
  // upperUnblocked writes info only when a pivot fails, so it depends on the 0 stored by the size
  // check. The unnamed int argument is ignored, and the upper triangle is used whatever it holds.
  if (*info == 0) upperUnblocked(ctx, *n, A, *lda, info);
}

void denseCholeskyUnblockedLower(OBX_context *ctx, int, const int32_t *n, double *A,
                                 const int32_t *lda, int32_t *info) {
  *info = sizeStatus(*n, *lda);
  if (*info == 0) lowerUnblocked(ctx, *n, A, *lda, info);
}

void denseCholeskyUnblocked(OBX_context *ctx, int uplo, const int32_t *n, double *A,
                            const int32_t *lda, int32_t *info) {
  // The uplo test has to be here because the two forms called below do not look at it.
  if (uplo != kBlasUpper && uplo != kBlasLower) {
    *info = -1;
    return;
  }
  if (uplo == kBlasUpper)
    denseCholeskyUnblockedUpper(ctx, uplo, n, A, lda, info);
  else
    denseCholeskyUnblockedLower(ctx, uplo, n, A, lda, info);
}

void denseCholesky(OBX_context *ctx, int uplo, const int32_t *n, double *A, const int32_t *lda,
                   int32_t *info) {
  *info = 0;
  if (uplo != kBlasUpper && uplo != kBlasLower)
    *info = -1;
  else
    *info = sizeStatus(*n, *lda);
  if (*info != 0 || *n == 0) return;
  // Matrices no larger than one block gain nothing from the block loop.
  if (*n <= kCholeskyBlockSize) {
    denseCholeskyUnblocked(ctx, uplo, n, A, lda, info);
    return;
  }
  const double one = 1.0, minusOne = -1.0;
  const int64_t ld = *lda;
  // Block form of the same left-looking scheme: a block is updated from the j finished columns or
  // rows, factored, and then used to solve for the rest of its row or column.
  for (int32_t j = 0; j < *n; j += kCholeskyBlockSize) {
    // The last block may be narrower. rest counts what lies beyond the block and is 0 on the final
    // pass.
    const int32_t jb = std::min(kCholeskyBlockSize, *n - j);
    const int32_t rest = *n - j - jb;
    double *diag = at(A, ld, j, j);
    // Separate from info because the unblocked routine counts from the start of the block. A
    // status of 3 in the block starting at j means info = j + 3.
    int32_t status = 0;
    if (uplo == kBlasUpper) {
      // Update and factor the diagonal block, then the block row to its right.
      blasDsyrk(ctx, kBlasUpper, kBlasTrans, &jb, &j, &minusOne, at(A, ld, 0, j), lda, &one, diag,
                lda);
      denseCholeskyUnblockedUpper(ctx, uplo, &jb, diag, lda, &status);
      if (status != 0) {
        *info = status + j;
        return;
      }
      if (rest > 0) {
        // Removes the finished rows from the block row to the right of the diagonal block. This
        // must precede the solve, which expects an updated right-hand side.
        blasDgemm(ctx, kBlasTrans, kBlasNoTrans, &jb, &rest, &j, &minusOne, at(A, ld, 0, j), lda,
                  at(A, ld, 0, j + jb), lda, &one, at(A, ld, j, j + jb), lda);
        // Solves U11' * U12 = A12 in place, with U11 the diagonal block just factored.
        blasDtrsm(ctx, kBlasLeft, kBlasUpper, kBlasTrans, kBlasNonUnit, &jb, &rest, &one, diag,
                  lda, at(A, ld, j, j + jb), lda);
      }
    } else {
      // Update and factor the diagonal block, then the block column below it.
      blasDsyrk(ctx, kBlasLower, kBlasNoTrans, &jb, &j, &minusOne, at(A, ld, j, 0), lda, &one,
                diag, lda);
      denseCholeskyUnblockedLower(ctx, uplo, &jb, diag, lda, &status);
      if (status != 0) {
        *info = status + j;
        return;
      }
      if (rest > 0) {
        blasDgemm(ctx, kBlasNoTrans, kBlasTrans, &rest, &jb, &j, &minusOne, at(A, ld, j + jb, 0),
                  lda, at(A, ld, j, 0), lda, &one, at(A, ld, j + jb, j), lda);
        // Solves L21 * L11' = A21 in place, so the triangle stands on the right and the sizes are
        // rest x jb.
        blasDtrsm(ctx, kBlasRight, kBlasLower, kBlasTrans, kBlasNonUnit, &rest, &jb, &one, diag,
                  lda, at(A, ld, j + jb, j), lda);
      }
    }
  }
}

void denseCholeskySolve(OBX_context *ctx, int uplo, const int32_t *n, const int32_t *nrhs,
                        const double *A, const int32_t *lda, double *B, const int32_t *ldb,
                        int32_t *info) {
  *info = 0;
  if (uplo != kBlasUpper && uplo != kBlasLower)
    *info = -1;
  else if (*n < 0)
    *info = -2;
  else if (*nrhs < 0)
    *info = -3;
  else if (*lda < std::max(1, *n))
    *info = -5;
  else if (*ldb < std::max(1, *n))
    *info = -7;
  if (*info != 0 || *n == 0 || *nrhs == 0) return;
  const double one = 1.0;
  // A = U^T U: solve U^T y = b, then U x = y; A = L L^T: L y = b, then L^T x = y.
  const int first = uplo == kBlasUpper ? kBlasTrans : kBlasNoTrans;
  const int second = uplo == kBlasUpper ? kBlasNoTrans : kBlasTrans;
  // The order of the two solves matters: the first overwrites B with y, which is the right-hand
  // side of the second. A must already hold the factor for the same uplo.
  blasDtrsm(ctx, kBlasLeft, uplo, first, kBlasNonUnit, n, nrhs, &one, A, lda, B, ldb);
  blasDtrsm(ctx, kBlasLeft, uplo, second, kBlasNonUnit, n, nrhs, &one, A, lda, B, ldb);
}

void denseTriangularSolve(OBX_context *ctx, int uplo, int trans, int diag, const int32_t *n,
                          const int32_t *nrhs, const double *A, const int32_t *lda, double *B,
                          const int32_t *ldb, int32_t *info) {
  *info = 0;
  if (uplo != kBlasUpper && uplo != kBlasLower)
    *info = -1;
  else if (trans < kBlasNoTrans || trans > kBlasConjTrans)
    *info = -2;
  else if (diag != kBlasUnit && diag != kBlasNonUnit)
    *info = -3;
  else if (*n < 0)
    *info = -4;
  else if (*nrhs < 0)
    *info = -5;
  else if (*lda < std::max(1, *n))
    *info = -7;
  else if (*ldb < std::max(1, *n))
    *info = -9;
  // nrhs = 0 does not return here, so the diagonal is still tested and a singular matrix is
  // reported even without right-hand sides.
  if (*info != 0 || *n == 0) return;
  if (diag == kBlasNonUnit) {
    for (int32_t i = 0; i < *n; i++) {
      // Only an exact zero counts as singular; a tiny pivot passes. Since the test comes before
      // the solve, B is unchanged when info is positive. A unit diagonal is implied and not read,
      // so it is exempt.
      if (A[i + static_cast<int64_t>(i) * *lda] == 0.0) {
        *info = i + 1;
        return;
      }
    }
  }
  const double one = 1.0;
  blasDtrsm(ctx, kBlasLeft, uplo, trans, diag, n, nrhs, &one, A, lda, B, ldb);
}
