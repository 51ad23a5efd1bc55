// Sparse matrix handles over compressed rows: the operations the sparse products and the JᵀJ
// computations need, with the status numbers of the common sparse handle interface.
#include "linalg/sparse_handle.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "core/memory.h"

// A plain pointer read without synchronisation, so set or clear it while no other thread is inside
// these calls.
int32_t (*sparseHandleFault)(const char *entry) = nullptr;

// For a handle from sparseCreateCsr the first pointers refer to the caller's arrays and the owned
// ones stay NULL. For a result of sparseSypr both groups refer to the same blocks, and only the
// owned group is freed.
struct SparseMatrix {
  int32_t indexBase;
  int64_t rows;
  int64_t cols;
  int64_t *rowsStart;
  int64_t *rowsEnd;
  int64_t *colIdx;
  double *values;
  // Arrays made by sparseSypr belong to the handle (row pointers rows + 1 long).
  int64_t *ownedPointers;
  // Both stay NULL after the counting stage, which makes row pointers only.
  int64_t *ownedCols;
  double *ownedValues;
};

namespace {

// Plain tallies that order no other data, so relaxed increments are enough. They go up on entry,
// so failed calls count too.
std::atomic<int64_t> createCalls{0};
std::atomic<int64_t> mvCalls{0};
std::atomic<int64_t> syprCalls{0};
std::atomic<int64_t> exportCalls{0};
std::atomic<int64_t> destroyCalls{0};

// Without a hook the answer is kSparseSuccess, which is 0, so callers can test the result as a
// condition.
int32_t injectedStatus(const char *entry) {
  return sparseHandleFault ? sparseHandleFault(entry) : kSparseSuccess;
}

// Zero-filled block of count elements from the system allocator; NULL on failure or overflow.
template <class T>
T *allocateBlock(int64_t count) {
  // Dividing the largest size by sizeof(T) tests the product for overflow without computing it.
  if (count < 0 || static_cast<uint64_t>(count) > std::numeric_limits<size_t>::max() / sizeof(T))
    return nullptr;
  const size_t bytes = static_cast<size_t>(count) * sizeof(T);
  // An empty block is requested as one byte, so that NULL means failure and not a count of zero.
  return static_cast<T *>(systemAllocate(nullptr, bytes == 0 ? 1 : bytes, 1));
}

// free accepts NULL, so this serves both kinds of handle. The arrays a caller passed to
// sparseCreateCsr are not freed.
void releaseHandle(SparseMatrix *handle) {
  free(handle->ownedPointers);
  free(handle->ownedCols);
  free(handle->ownedValues);
  free(handle);
}

// Row i as 0-based positions first..last-1.
inline void rowRange(const SparseMatrix *A, int64_t i, int64_t &first, int64_t &last) {
  // Row pointers carry the index base as well as the columns: with base 1 a first row stored as
  // 1..4 becomes positions 0..3, the last one excluded. Separate start and end arrays allow gaps
  // between rows.
  first = A->rowsStart[i] - A->indexBase;
  last = A->rowsEnd[i] - A->indexBase;
}

// Plain product gathers each row into one sum; the transposed product scatters each row over y. In
// both, repeated entries add up, and x must not overlap y because y changes while x is still being
// read.
void generalProduct(int32_t operation, double alpha, const SparseMatrix *A, const double *x,
                    double beta, double *y) {
  const int64_t base = A->indexBase;
  if (operation == kSparseOpNonTranspose) {
    for (int64_t i = 0; i < A->rows; i++) {
      int64_t first, last;
      rowRange(A, i, first, last);
      double sum = 0.0;
      for (int64_t k = first; k < last; k++) sum += A->values[k] * x[A->colIdx[k] - base];
      // With beta 0 the old y is not read, so it may be uninitialised or hold NaN, which 0 · y
      // would carry on.
      y[i] = beta == 0.0 ? alpha * sum : alpha * sum + beta * y[i];
    }
    return;
  }
  // All of y is scaled before the scatter, since any row of A may add to any y[j].
  for (int64_t j = 0; j < A->cols; j++) y[j] = beta == 0.0 ? 0.0 : beta * y[j];
  for (int64_t i = 0; i < A->rows; i++) {
    int64_t first, last;
    rowRange(A, i, first, last);
    const double xi = alpha * x[i];
    for (int64_t k = first; k < last; k++) y[A->colIdx[k] - base] += A->values[k] * xi;
  }
}

// Symmetric product from one stored triangle; the other triangle's entries are skipped.
void symmetricProduct(double alpha, const SparseMatrix *A, SparseMatrixDescr descr,
                      const double *x, double beta, double *y) {
  const int64_t base = A->indexBase;
  const bool upper = descr.mode == kSparseFillUpper;
  const bool unitDiag = descr.diag == kSparseDiagUnit;
  // Scaling is a separate loop because an entry in row i also adds to y[j] of another row; scaling
  // row by row would apply beta to some of those contributions.
  for (int64_t i = 0; i < A->rows; i++) y[i] = beta == 0.0 ? 0.0 : beta * y[i];
  for (int64_t i = 0; i < A->rows; i++) {
    int64_t first, last;
    rowRange(A, i, first, last);
    for (int64_t k = first; k < last; k++) {
      const int64_t j = A->colIdx[k] - base;
      if (j == i) {
        // With a unit diagonal the stored diagonal entries are ignored, and one alpha · x[i] is
        // added after the row, even when the row stores no diagonal.
        if (!unitDiag) y[i] += alpha * A->values[k] * x[i];
      } else if ((j > i) == upper) {
        y[i] += alpha * A->values[k] * x[j];
        y[j] += alpha * A->values[k] * x[i];
      }
    }
    if (unitDiag) y[i] += alpha * x[i];
  }
}

// Upper triangle of AᵀA. Output row j gathers, over the rows i holding column j, the columns
// t >= j of row i. Pass one counts (pointers only); pass two writes columns (ascending) and,
// with values, the products.
int32_t transposeProductUpper(const SparseMatrix *A, bool withValues, SparseMatrix *C) {
  const int64_t r = A->rows;
  const int64_t c = A->cols;
  const int64_t base = A->indexBase;
  int64_t nnz = 0;
  for (int64_t i = 0; i < r; i++) {
    int64_t first, last;
    rowRange(A, i, first, last);
    // The whole pattern is checked before the first allocation, because columns later serve as
    // subscripts and an early return here has nothing to free.
    if (first < 0 || last < first) return kSparseInvalidValue;
    for (int64_t k = first; k < last; k++) {
      const int64_t j = A->colIdx[k] - base;
      if (j < 0 || j >= c) return kSparseInvalidValue;
    }
    // Summed row by row, since rows may leave gaps and the last row end need not equal the number
    // of entries.
    nnz += last - first;
  }
  // Stays in force if any work array is missing, so that case falls through to the common clean-up
  // below.
  int32_t status = kSparseAllocFailed;
  int64_t *colStarts = allocateBlock<int64_t>(c + 1);
  int64_t *colRows = allocateBlock<int64_t>(nnz);
  int64_t *colPos = allocateBlock<int64_t>(nnz);
  int64_t *marker = allocateBlock<int64_t>(c);
  double *accum = withValues ? allocateBlock<double>(c) : nullptr;
  int64_t *pointers = allocateBlock<int64_t>(c + 1);
  int64_t *outCols = nullptr;
  double *outValues = nullptr;
  if (colStarts && colRows && colPos && marker && pointers && (accum || !withValues)) {
    // Column lists of A (rows ascending within each column).
    for (int64_t i = 0; i < r; i++) {
      int64_t first, last;
      rowRange(A, i, first, last);
      // Counting one slot up makes the running sum leave the start of column j in colStarts[j].
      for (int64_t k = first; k < last; k++) colStarts[A->colIdx[k] - base + 1]++;
    }
    for (int64_t j = 0; j < c; j++) colStarts[j + 1] += colStarts[j];
    for (int64_t i = 0; i < r; i++) {
      int64_t first, last;
      rowRange(A, i, first, last);
      for (int64_t k = first; k < last; k++) {
        // colStarts doubles as the write cursor of each column, which moves every start to the end
        // of its column.
        const int64_t dest = colStarts[A->colIdx[k] - base]++;
        colRows[dest] = i;
        // The position is kept so that pass two can fetch the value of A at (i, j) without
        // searching the row.
        colPos[dest] = k;
      }
    }
    // After the fill, slot j holds the start of column j + 1, so moving everything up one slot
    // restores the starts: 0, 1, 3 became 1, 3, 3 and returns to 0, 1, 3. Going downwards avoids
    // overwriting a value before it is moved.
    for (int64_t j = c; j > 0; j--) colStarts[j] = colStarts[j - 1];
    colStarts[0] = 0;

    // -1 matches no output row, so row 0 also sees every column as new.
    std::fill(marker, marker + c, -1);
    for (int64_t j = 0; j < c; j++) {
      int64_t count = 0;
      for (int64_t p = colStarts[j]; p < colStarts[j + 1]; p++) {
        int64_t first, last;
        rowRange(A, colRows[p], first, last);
        for (int64_t q = first; q < last; q++) {
          const int64_t t = A->colIdx[q] - base;
          // marker[t] names the last output row that counted column t, so a column reached through
          // several rows of A counts once.
          if (t >= j && marker[t] != j) {
            marker[t] = j;
            count++;
          }
        }
      }
      pointers[j + 1] = pointers[j] + count;
    }
    status = kSparseSuccess;
    if (withValues) {
      outCols = allocateBlock<int64_t>(pointers[c]);
      outValues = allocateBlock<double>(pointers[c]);
      if (outCols == nullptr || outValues == nullptr) status = kSparseAllocFailed;
    }
    if (status == kSparseSuccess && withValues) {
      // Pass one left row numbers behind; without this reset pass two would take a column last
      // marked by row j for one already listed in that row.
      std::fill(marker, marker + c, -1);
      for (int64_t j = 0; j < c; j++) {
        int64_t *rowCols = outCols + pointers[j];
        int64_t count = 0;
        for (int64_t p = colStarts[j]; p < colStarts[j + 1]; p++) {
          int64_t first, last;
          rowRange(A, colRows[p], first, last);
          const double aij = A->values[colPos[p]];
          for (int64_t q = first; q < last; q++) {
            const int64_t t = A->colIdx[q] - base;
            if (t < j) continue;
            if (marker[t] != j) {
              marker[t] = j;
              // Cleared at first touch in each output row, so leftovers from earlier rows do not
              // matter.
              accum[t] = 0.0;
              rowCols[count++] = t;
            }
            accum[t] += aij * A->values[q];
          }
        }
        // Columns were listed in the order they were met. The sums sit in accum by column number,
        // so sorting the list does not separate them from their columns.
        std::sort(rowCols, rowCols + count);
        for (int64_t q = 0; q < count; q++) outValues[pointers[j] + q] = accum[rowCols[q]];
      }
    }
  }
  free(colStarts);
  free(colRows);
  free(colPos);
  free(marker);
  free(accum);
  // free ignores the blocks that were never allocated. On success these three blocks pass to C
  // instead, and releaseHandle frees them later.
  if (status != kSparseSuccess) {
    free(pointers);
    free(outCols);
    free(outValues);
    return status;
  }
  C->indexBase = 0;
  C->rows = c;
  C->cols = c;
  C->ownedPointers = pointers;
  C->ownedCols = outCols;
  C->ownedValues = outValues;
  C->rowsStart = pointers;
  // The end of row i is the start of row i + 1, so the end array is the same block shifted by one.
  C->rowsEnd = pointers + 1;
  C->colIdx = outCols;
  C->values = outValues;
  return kSparseSuccess;
}

}  // namespace

int32_t sparseCreateCsr(SparseMatrix **handle, int32_t indexBase, int64_t rows, int64_t cols,
                        int64_t *rowsStart, int64_t *rowsEnd, int64_t *colIdx, double *values) {
  createCalls.fetch_add(1, std::memory_order_relaxed);
  if (handle == nullptr) return kSparseInvalidValue;
  *handle = nullptr;
  // The output is already NULL here, so an injected failure leaves the caller without a stale
  // handle.
  if (const int32_t injected = injectedStatus("create")) return injected;
  if ((indexBase != 0 && indexBase != 1) || rows < 0 || cols < 0) return kSparseInvalidValue;
  if (rows > 0 && (rowsStart == nullptr || rowsEnd == nullptr || colIdx == nullptr))
    return kSparseInvalidValue;
  // The zero-filled block leaves the owned pointers NULL, which keeps releaseHandle away from the
  // caller's arrays.
  auto *A = allocateBlock<SparseMatrix>(1);
  if (A == nullptr) return kSparseAllocFailed;
  A->indexBase = indexBase;
  A->rows = rows;
  A->cols = cols;
  A->rowsStart = rowsStart;
  A->rowsEnd = rowsEnd;
  A->colIdx = colIdx;
  A->values = values;
  *handle = A;
  return kSparseSuccess;
}

int32_t sparseSetMvHint(SparseMatrix *handle, int32_t, SparseMatrixDescr, int64_t) {
  if (const int32_t injected = injectedStatus("hint")) return injected;
  return handle ? kSparseSuccess : kSparseNotInitialized;
}

int32_t sparseOptimize(SparseMatrix *handle) {
  if (const int32_t injected = injectedStatus("optimize")) return injected;
  return handle ? kSparseSuccess : kSparseNotInitialized;
}

// The fault hook is asked before the arguments are looked at, and y is untouched on every status
// other than success.
int32_t sparseMv(int32_t operation, double alpha, const SparseMatrix *A, SparseMatrixDescr descr,
                 const double *x, double beta, double *y) {
  mvCalls.fetch_add(1, std::memory_order_relaxed);
  if (const int32_t injected = injectedStatus("mv")) return injected;
  if (A == nullptr) return kSparseNotInitialized;
  // Pattern handles may exist without values but cannot be multiplied.
  if (A->values == nullptr || x == nullptr || y == nullptr) return kSparseInvalidValue;
  if (operation != kSparseOpNonTranspose && operation != kSparseOpTranspose)
    return kSparseInvalidValue;
  if (descr.type == kSparseTypeGeneral) {
    generalProduct(operation, alpha, A, x, beta, y);
    return kSparseSuccess;
  }
  // The operation has no effect on a symmetric matrix, as it equals its transpose, though it must
  // still be one of the two accepted numbers.
  if (descr.type == kSparseTypeSymmetric) {
    if (A->rows != A->cols) return kSparseInvalidValue;
    if (descr.mode != kSparseFillUpper && descr.mode != kSparseFillLower)
      return kSparseInvalidValue;
    symmetricProduct(alpha, A, descr, x, beta, y);
    return kSparseSuccess;
  }
  return kSparseNotSupported;
}

int32_t sparseSypr(int32_t operation, const SparseMatrix *A, const SparseMatrix *B,
                   SparseMatrixDescr descrB, SparseMatrix **C, int32_t stage) {
  syprCalls.fetch_add(1, std::memory_order_relaxed);
  if (C == nullptr) return kSparseInvalidValue;
  *C = nullptr;
  if (const int32_t injected = injectedStatus("sypr")) return injected;
  if (A == nullptr) return kSparseNotInitialized;
  if (stage != kSparseStageFullMult && stage != kSparseStageNnzCount) return kSparseInvalidValue;
  if (operation != kSparseOpTranspose || B != nullptr || descrB.type != kSparseTypeDiagonal ||
      descrB.diag != kSparseDiagUnit)
    return kSparseNotSupported;
  const bool withValues = stage == kSparseStageFullMult;
  // The counting stage reads the pattern alone and also accepts a handle without values.
  if (withValues && A->values == nullptr) return kSparseInvalidValue;
  auto *result = allocateBlock<SparseMatrix>(1);
  if (result == nullptr) return kSparseAllocFailed;
  const int32_t status = transposeProductUpper(A, withValues, result);
  if (status != kSparseSuccess) {
    // On failure transposeProductUpper has freed its own blocks and not filled the result, so this
    // releases just the empty handle.
    releaseHandle(result);
    return status;
  }
  *C = result;
  return kSparseSuccess;
}

// Ownership does not change: pointers from a sparseSypr result become invalid once that handle is
// destroyed. The output arguments are written only on success.
int32_t sparseExportCsr(const SparseMatrix *handle, int32_t *indexBase, int64_t *rows,
                        int64_t *cols, int64_t **rowsStart, int64_t **rowsEnd, int64_t **colIdx,
                        double **values) {
  exportCalls.fetch_add(1, std::memory_order_relaxed);
  if (const int32_t injected = injectedStatus("export")) return injected;
  if (handle == nullptr) return kSparseNotInitialized;
  *indexBase = handle->indexBase;
  *rows = handle->rows;
  *cols = handle->cols;
  *rowsStart = handle->rowsStart;
  *rowsEnd = handle->rowsEnd;
  *colIdx = handle->colIdx;
  *values = handle->values;
  return kSparseSuccess;
}

int32_t sparseDestroy(SparseMatrix *handle) {
  destroyCalls.fetch_add(1, std::memory_order_relaxed);
  if (handle == nullptr) return kSparseNotInitialized;
  releaseHandle(handle);
  // The hook is asked last, after the release, so a non-zero status must not lead the caller to
  // destroy the handle again.
  return injectedStatus("destroy");
}

// Each tally is loaded on its own, so calls running at the same time may show in some fields and
// not yet in others. The order here must follow the fields of SparseHandleCounters.
SparseHandleCounters sparseHandleCounters() {
  return {createCalls.load(), mvCalls.load(), syprCalls.load(), exportCalls.load(),
          destroyCalls.load()};
}
