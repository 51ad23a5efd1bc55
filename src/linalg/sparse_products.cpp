// Sparse matrix-vector products with the Jacobian and the Hessian.
#include "linalg/sparse_products.h"

#include <algorithm>

#include "core/log.h"
#include "core/threads.h"
#include "core/vector.h"
#include "linalg/profile_scope.h"
#include "linalg/sparse_handle.h"

namespace {

// The symmetric handle product pays off only for large matrices on several threads.
constexpr int64_t kHandleHessMinEntries = 1000000;

// Fill and diagonal mode carry no meaning for a general matrix; they are set only to complete the
// descriptor.
constexpr SparseMatrixDescr kGeneralDescr{kSparseTypeGeneral, kSparseFillLower, kSparseDiagNonUnit};
// Makes the library read the upper triangle and mirror it. csrSymLoop mirrors whatever triangle is
// stored, so the two paths agree only when callers store the upper one.
constexpr SparseMatrixDescr kUpperSymmetricDescr{kSparseTypeSymmetric, kSparseFillUpper,
                                                 kSparseDiagNonUnit};

// Compressed-row loops over y cleared by the caller; Index is the column index type.
template <class Index>
void csrTransLoop(int32_t oneBased, int32_t r, const double *values, const int64_t *rowStarts,
                  const Index *cols, const double *x, double *y) {
  // The base is subtracted from row starts and column indexes alike, so both must use the same
  // numbering. Being 64-bit, it also widens 32-bit column indexes before the subtraction.
  const int64_t base = oneBased ? 1 : 0;
  for (int32_t i = 0; i < r; i++) {
    // Row i of A is column i of the transpose, so its entries are scattered over y, scaled by
    // x[i]. y needs one slot per column and must not overlap x.
    const double xi = x[i];
    for (int64_t k = rowStarts[i] - base; k < rowStarts[i + 1] - base; k++)
      y[cols[k] - base] += values[k] * xi;
  }
}

template <class Index>
void csrLoop(int32_t oneBased, int32_t r, const double *values, const int64_t *rowStarts,
             const Index *cols, const double *x, double *y) {
  const int64_t base = oneBased ? 1 : 0;
  for (int32_t i = 0; i < r; i++) {
    // Starts from the caller's y[i], so the loop adds to y; the clearing beforehand turns that
    // into a plain product.
    double sum = y[i];
    for (int64_t k = rowStarts[i] - base; k < rowStarts[i + 1] - base; k++)
      sum += values[k] * x[cols[k] - base];
    y[i] = sum;
  }
}

// Uses each stored off-diagonal entry twice, as (i, j) and as (j, i), so storing both triangles
// would count those entries double. For rows {2, 3} and {4} of an upper triangle and x = (1, 2),
// row 0 gives y[0] = 2 + 6 = 8 and y[1] = 3, then row 1 adds 8 for y = (8, 11).
template <class Index>
void csrSymLoop(int32_t oneBased, int32_t n, const double *values, const int64_t *rowStarts,
                const Index *cols, const double *x, double *y) {
  const int64_t base = oneBased ? 1 : 0;
  for (int32_t i = 0; i < n; i++) {
    const double xi = x[i];
    for (int64_t k = rowStarts[i] - base; k < rowStarts[i + 1] - base; k++) {
      const int64_t j = cols[k] - base;
      y[i] += values[k] * x[j];
      // The diagonal has no mirror entry; without this test it would be added twice.
      if (j != i) y[j] += values[k] * xi;
    }
  }
}

// One product through a sparse handle. Returns false when creation, the product or the
// destruction failed (a stored handle is never destroyed here).
bool handleProduct(int32_t oneBased, int32_t createHandle, int64_t rows, int64_t cols,
                   SparseMatrix *const *storedHandle, const double *values,
                   const int64_t *rowStarts, const int64_t *colIdx, int32_t operation,
                   SparseMatrixDescr descr, bool hint, const double *x, double *y) {
  SparseMatrix *A = nullptr;
  if (createHandle) {
    // The handle only reads the arrays.
    auto *starts = const_cast<int64_t *>(rowStarts);
    // Row i ends where row i + 1 starts, so the row-end array is the row-start array shifted by
    // one and needs no copy. The handle refers to the caller's arrays, which must stay in place
    // until it is destroyed.
    if (sparseCreateCsr(&A, oneBased ? 1 : 0, rows, cols, starts, starts + 1,
                        const_cast<int64_t *>(colIdx),
                        const_cast<double *>(values)) != kSparseSuccess)
      return false;
    if (hint) {
      // Announces a single product. Both calls only tune the handle, so their status isn't checked
      // and the product runs either way.
      sparseSetMvHint(A, operation, descr, 1);
      sparseOptimize(A);
    }
  } else if (storedHandle) {
    // A stored handle must already describe the same matrix and index base, since values,
    // rowStarts, colIdx and oneBased are not used on this path.
    A = *storedHandle;
  }
  // The factor 0.0 for y makes the library overwrite y instead of adding to it.
  bool ok = sparseMv(operation, 1.0, A, descr, x, 0.0, y) == kSparseSuccess;
  // The one-off handle is destroyed even after a failed product. A failed destruction also reports
  // false, so the caller computes the product again with its own loop.
  if (createHandle && sparseDestroy(A) != kSparseSuccess) ok = false;
  return ok;
}

void clearVector(OBX_context *ctx, int32_t n, double *y) {
  if (n > 0) fillDoubleVector(ctx, n, 0.0, y, 1);
}

// Duplicate coordinates add up and the order of entries doesn't matter.
template <class Index>
void cooTransLoop(int32_t oneBased, int32_t r, int64_t nnz, const double *values,
                  const Index *rows, const Index *cols, const double *x, double *y) {
  const int64_t base = oneBased ? 1 : 0;
  for (int64_t k = 0; k < nnz; k++) {
    const int64_t row = rows[k] - base;
    // The row selects the element of x to read. With 1-based input a stored row 0 becomes -1 and
    // is skipped.
    if (row < 0 || row >= r) continue;
    y[cols[k] - base] += values[k] * x[row];
  }
}

// Each off-diagonal entry acts for both triangles, so a pair may be given as (i, j) or (j, i) but
// not as both.
void cooSymLoop(int32_t oneBased, int64_t nnz, const double *values, const int32_t *first,
                const int32_t *second, const double *x, double *y) {
  const int32_t base = oneBased ? 1 : 0;
  for (int64_t k = 0; k < nnz; k++) {
    const int32_t i = first[k] - base;
    const int32_t j = second[k] - base;
    y[i] += values[k] * x[j];
    if (i != j) y[j] += values[k] * x[i];
  }
}

}  // namespace

// The handle describes the untransposed r by c matrix and the transpose is asked for in the
// product; x therefore has r entries and y has c.
void jacTransVecMkl(OBX_context *ctx, int32_t oneBased, int32_t createHandle, int32_t c, int32_t r,
                    int64_t nnz, SparseMatrix *const *storedHandle, const double *values,
                    const int64_t *rowStarts, const int64_t *cols, const double *x, double *y) {
  // One scope spans the handle attempt and the fallback loop, so a product that falls back is
  // still a single product in the profile.
  ProfileScope profile(ctx, kWallJacTransVec, &ctx->numATvProducts);
  clearVector(ctx, c, y);
  if (ctx->blasoption == 1) {
    // y is already zero, which is the right result for an empty matrix, and no handle has to be
    // created for it.
    if (r == 0 || c == 0 || nnz == 0) return;
    if (handleProduct(oneBased, createHandle, r, c, storedHandle, values, rowStarts, cols,
                      kSparseOpTranspose, kGeneralDescr, true, x, y))
      return;
    if (ctx->debug == 1) logPrintf(ctx, " ERROR: mkl_sparse_d_mv (ATv)\n");
    // A failed call may have left partial results in y, and csrTransLoop adds to what it finds, so
    // y is cleared again.
    std::fill(y, y + c, 0.0);
  }
  csrTransLoop(oneBased, r, values, rowStarts, cols, x, y);
}

// Same course as jacTransVecMkl without the transpose: x has c entries, y has r.
void jacVecMkl(OBX_context *ctx, int32_t oneBased, int32_t createHandle, int32_t c, int32_t r,
               int64_t nnz, SparseMatrix *const *storedHandle, const double *values,
               const int64_t *rowStarts, const int64_t *cols, const double *x, double *y) {
  ProfileScope profile(ctx, kWallJacVec, &ctx->numAvProducts);
  clearVector(ctx, r, y);
  if (ctx->blasoption == 1) {
    if (r == 0 || c == 0 || nnz == 0) return;
    if (handleProduct(oneBased, createHandle, r, c, storedHandle, values, rowStarts, cols,
                      kSparseOpNonTranspose, kGeneralDescr, true, x, y))
      return;
    if (ctx->debug == 1) logPrintf(ctx, " ERROR: mkl_sparse_d_mv (Av)\n");
    // csrLoop starts each row sum from y[i], so leftovers of the failed call must go first.
    std::fill(y, y + r, 0.0);
  }
  csrLoop(oneBased, r, values, rowStarts, cols, x, y);
}

// nnz isn't passed; the size is taken from rowStarts[n], which is the entry count for 0-based
// input and one more for 1-based input. A 1-based matrix with 999999 entries thus already reaches
// the limit.
void hessVecCsrMkl(OBX_context *ctx, int32_t oneBased, int32_t createHandle, int32_t n,
                   SparseMatrix *const *storedHandle, const double *values,
                   const int64_t *rowStarts, const int64_t *cols, const double *x, double *y) {
  ProfileScope profile(ctx, kWallHessVec, &ctx->numHvProducts);
  clearVector(ctx, n, y);
  // Leaves before rowStarts[n] is read below.
  if (n <= 0) return;
  // The thread count is asked last: it starts a parallel region.
  if (ctx->blasoption == 1 && rowStarts[n] >= kHandleHessMinEntries && getNumThreads() > 1) {
    if (handleProduct(oneBased, createHandle, n, n, storedHandle, values, rowStarts, cols,
                      kSparseOpNonTranspose, kUpperSymmetricDescr, false, x, y))
      return;
    if (ctx->debug == 1) logPrintf(ctx, " ERROR: mkl_sparse_d_mv (Hv)\n");
    // csrSymLoop accumulates into y, so the failed attempt must be wiped out first.
    std::fill(y, y + n, 0.0);
  }
  csrSymLoop(oneBased, n, values, rowStarts, cols, x, y);
}

// Ignores blasoption and runs on the calling thread; the 32-bit column type picks the csrSymLoop
// instance.
void hessVecCsr(OBX_context *ctx, int32_t oneBased, int32_t n, const double *values,
                const int64_t *rowStarts, const int32_t *cols, const double *x, double *y) {
  ProfileScope profile(ctx, kWallHessVec, &ctx->numHvProducts);
  clearVector(ctx, n, y);
  csrSymLoop(oneBased, n, values, rowStarts, cols, x, y);
}

// The entry count is unused because the row starts bound the loop. With r = 0 the cleared y is the
// result.
void jacTransVecCsr(OBX_context *ctx, int32_t oneBased, int32_t c, int32_t r, int64_t,
                    const double *values, const int64_t *rowStarts, const int32_t *cols,
                    const double *x, double *y) {
  ProfileScope profile(ctx, kWallJacTransVec, &ctx->numATvProducts);
  clearVector(ctx, c, y);
  csrTransLoop(oneBased, r, values, rowStarts, cols, x, y);
}

void jacVecCsr(OBX_context *ctx, int32_t oneBased, int32_t, int32_t r, int64_t,
               const double *values, const int64_t *rowStarts, const int32_t *cols,
               const double *x, double *y) {
  ProfileScope profile(ctx, kWallJacVec, &ctx->numAvProducts);
  clearVector(ctx, r, y);
  csrLoop(oneBased, r, values, rowStarts, cols, x, y);
}

// x is indexed by row and y by column, so clearing covers c entries while the row check uses r.
void cooMatTransVec(OBX_context *ctx, int32_t oneBased, int32_t c, int32_t r, int64_t nnz,
                    const double *values, const int32_t *rows, const int32_t *cols,
                    const double *x, double *y) {
  ProfileScope profile(ctx, kWallJacTransVec, &ctx->numATvProducts);
  clearVector(ctx, c, y);
  cooTransLoop(oneBased, r, nnz, values, rows, cols, x, y);
}

// Differs from cooMatTransVec only in the index width, which the template deduces from rows and
// cols.
void cooMatTransVec64(OBX_context *ctx, int32_t oneBased, int32_t c, int32_t r, int64_t nnz,
                      const double *values, const int64_t *rows, const int64_t *cols,
                      const double *x, double *y) {
  ProfileScope profile(ctx, kWallJacTransVec, &ctx->numATvProducts);
  clearVector(ctx, c, y);
  cooTransLoop(oneBased, r, nnz, values, rows, cols, x, y);
}

void cooMatVec(OBX_context *ctx, int32_t oneBased, int32_t, int32_t r, int64_t nnz,
               const double *values, const int32_t *rows, const int32_t *cols, const double *x,
               double *y) {
  ProfileScope profile(ctx, kWallJacVec, &ctx->numAvProducts);
  clearVector(ctx, r, y);
  const int64_t base = oneBased ? 1 : 0;
  for (int64_t k = 0; k < nnz; k++) {
    const int64_t row = rows[k] - base;
    // Here the row selects the element of y to write, so the check keeps the product inside the r
    // entries cleared above.
    if (row < 0 || row >= r) continue;
    y[row] += values[k] * x[cols[k] - base];
  }
}

void cooSymMatVec(OBX_context *ctx, int32_t oneBased, int32_t n, int64_t nnz, const double *values,
                  const int32_t *first, const int32_t *second, const double *x, double *y) {
  ProfileScope profile(ctx, kWallHessVec, &ctx->numHvProducts);
  clearVector(ctx, n, y);
  cooSymLoop(oneBased, nnz, values, first, second, x, y);
}

// Leaves y uncleared so that several matrices can be summed into one vector; the caller must set y
// before the first call. It still counts as a Hessian product.
void cooSymMatVecAdd(OBX_context *ctx, int32_t oneBased, int32_t, int64_t nnz,
                     const double *values, const int32_t *first, const int32_t *second,
                     const double *x, double *y) {
  ProfileScope profile(ctx, kWallHessVec, &ctx->numHvProducts);
  cooSymLoop(oneBased, nnz, values, first, second, x, y);
}
