// Sparse matrix handles over compressed rows with 64-bit indexes: creation over the caller's
// arrays, matrix-vector products, the upper triangle of AᵀA as a new handle, export and
// destruction. Status, operation and descriptor numbers are those of the common sparse
// handle interface, so callers keep their status tests and fallbacks.
#pragma once

#include <stdint.h>

enum SparseStatus : int32_t {
  kSparseSuccess = 0,
  kSparseNotInitialized = 1,
  kSparseAllocFailed = 2,
  kSparseInvalidValue = 3,
  kSparseExecutionFailed = 4,
  kSparseInternalError = 5,
  kSparseNotSupported = 6,
};

enum SparseOperation : int32_t {
  kSparseOpNonTranspose = 10,
  kSparseOpTranspose = 11,
};

enum SparseMatrixType : int32_t {
  kSparseTypeGeneral = 20,
  kSparseTypeSymmetric = 21,
  kSparseTypeDiagonal = 24,
};

enum SparseFillMode : int32_t {
  kSparseFillLower = 40,
  kSparseFillUpper = 41,
};

enum SparseDiagType : int32_t {
  kSparseDiagNonUnit = 50,
  kSparseDiagUnit = 51,
};

enum SparseRequest : int32_t {
  kSparseStageFullMult = 90,
  kSparseStageNnzCount = 91,
};

struct SparseMatrixDescr {
  int32_t type;
  int32_t mode;
  int32_t diag;
};

struct SparseMatrix;

// A handle over the caller's arrays (kept by address until sparseDestroy): rows x cols, index
// base 0 or 1, row i at positions rowsStart[i]..rowsEnd[i]-1 (base-relative), values may be
// NULL for a pattern. The pattern is checked here: bad sizes or indexes give kSparseInvalidValue.
int32_t sparseCreateCsr(SparseMatrix **handle, int32_t indexBase, int64_t rows, int64_t cols,
                        int64_t *rowsStart, int64_t *rowsEnd, int64_t *colIdx, double *values);

// Records how the handle will be used; accepted and not acted on.
int32_t sparseSetMvHint(SparseMatrix *handle, int32_t operation, SparseMatrixDescr descr,
                        int64_t expectedCalls);
int32_t sparseOptimize(SparseMatrix *handle);

// y = alpha op(A) x + beta y. General matrices take either operation; a symmetric descriptor
// reads the triangle named by its fill mode (entries of the other triangle are skipped).
int32_t sparseMv(int32_t operation, double alpha, const SparseMatrix *A, SparseMatrixDescr descr,
                 const double *x, double beta, double *y);

// C = op(A)·B·op(A)ᵀ, supported for op transpose with B the identity (B NULL, descriptor
// diagonal with unit diagonal): the upper triangle of AᵀA in 0-based compressed rows, columns
// ascending in every row. Stage kSparseStageNnzCount makes only the row pointers,
// kSparseStageFullMult the whole result (A must then carry values).
int32_t sparseSypr(int32_t operation, const SparseMatrix *A, const SparseMatrix *B,
                   SparseMatrixDescr descrB, SparseMatrix **C, int32_t stage);

// Pointers into the handle's arrays; colIdx and values may come back NULL (pattern handles and
// results of the counting stage).
int32_t sparseExportCsr(const SparseMatrix *handle, int32_t *indexBase, int64_t *rows,
                        int64_t *cols, int64_t **rowsStart, int64_t **rowsEnd, int64_t **colIdx,
                        double **values);

// Releases the handle (and what it owns); NULL gives kSparseNotInitialized.
int32_t sparseDestroy(SparseMatrix *handle);

// Calls made through this module, by entry, for tests and profiling.
struct SparseHandleCounters {
  int64_t create;
  int64_t mv;
  int64_t sypr;
  int64_t exportCsr;
  int64_t destroy;
};
SparseHandleCounters sparseHandleCounters();

// Test hook: when set, every entry asks it first (with its name: "create", "hint", "optimize",
// "mv", "sypr", "export", "destroy"); a non-zero answer is returned as that call's status and the
// call does nothing else (a failing destroy still releases the handle, so nothing leaks).
extern int32_t (*sparseHandleFault)(const char *entry);
