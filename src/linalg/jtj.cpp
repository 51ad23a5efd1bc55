// JᵀJ through sparse handles and the Gauss-Newton arrays of a least-squares problem.
#include "linalg/jtj.h"

#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/sparse_convert.h"
#include "linalg/profile_scope.h"
#include "linalg/sparse_handle.h"

namespace {

// Computes the upper triangle of JᵀJ with sparse matrix handles, in two passes. jtjStructure only
// counts the entries, so that the caller can allocate the outputs, and jtjProduct then multiplies
// in full and copies out either the pattern or the values. setupJtjArrays drives both for a
// least-squares problem: it drops the old arrays, turns the Jacobian triplets into compressed
// rows, counts, allocates and writes the pattern. The arrays live in the context, and a later
// product fits them only while the pattern of J stays as it was counted.
constexpr int32_t kGaussNewton = 7;
constexpr int32_t kStatusAllocFailed = 1;
constexpr int32_t kStatusFailed = -1;

// B = identity, so that the product is JᵀJ.
constexpr SparseMatrixDescr kIdentityDescr{kSparseTypeDiagonal, kSparseFillUpper, kSparseDiagUnit};

// Meant for failures only: a success status would also come out as kStatusFailed.
int32_t statusOf(int32_t handleStatus) {
  return handleStatus == kSparseAllocFailed ? kStatusAllocFailed : kStatusFailed;
}

// The caller logs the status number beside this text, so a status outside the list can still be
// told apart.
const char *syprFailureText(int32_t handleStatus) {
  switch (handleStatus) {
    case kSparseNotInitialized: return "not initialized";
    case kSparseAllocFailed: return "alloc failed";
    case kSparseInvalidValue: return "invalid value";
    case kSparseExecutionFailed: return "execution failed";
    case kSparseInternalError: return "internal error";
    case kSparseNotSupported: return "not supported";
    default: return "";
  }
}

// Releases J's handle and the result; each failure is logged and overrides the status.
void destroyHandles(OBX_context *ctx, SparseMatrix *A, SparseMatrix *ATA, int32_t *status) {
  const bool debug = ctx->debug == 1;
  // A handle that is still null was not made, so both callers can share one exit path whichever
  // step failed.
  if (A) {
    const int32_t s = sparseDestroy(A);
    if (s != kSparseSuccess) {
      *status = statusOf(s);
      if (debug) logPrintf(ctx, " ERROR: mkl_sparse_destroy A\n");
    }
  }
  if (ATA) {
    const int32_t s = sparseDestroy(ATA);
    if (s != kSparseSuccess) {
      *status = statusOf(s);
      if (debug) logPrintf(ctx, " ERROR: mkl_sparse_destroy ATA\n");
    }
  }
}

}  // namespace

int32_t jtjStructure(OBX_context *ctx, int32_t r, int32_t c, int64_t nnz, int64_t *rowStarts,
                     const int32_t *, int64_t *cols64, int64_t *nnzOut) {
  // An empty J has an empty product, so no handle is created for it.
  if (r == 0 || c == 0 || nnz == 0) {
    *nnzOut = 0;
    return 0;
  }
  ProfileScope profile(ctx, kWallJtjPattern, &ctx->numATAStructures);
  const bool debug = ctx->debug == 1;
  int32_t status = 0;
  SparseMatrix *A = nullptr;
  SparseMatrix *ATA = nullptr;
  // Each step runs only on what the previous one made.
  int32_t s = sparseCreateCsr(&A, 0, r, c, rowStarts, rowStarts + 1, cols64, nullptr);
  if (s != kSparseSuccess) {
    status = statusOf(s);
    if (debug) logPrintf(ctx, " ERROR: mkl_sparse_d_create_csr A (nnz)\n");
  } else {
    // Computes Jᵀ B J with B the identity. The count stage needs only the pattern, which is why A
    // was created without values.
    s = sparseSypr(kSparseOpTranspose, A, nullptr, kIdentityDescr, &ATA, kSparseStageNnzCount);
    if (s != kSparseSuccess) {
      status = statusOf(s);
      if (debug) logPrintf(ctx, " ERROR: mkl_sparse_syrk\n");
    } else {
      int32_t base;
      int64_t rows, cols;
      int64_t *starts, *ends, *colIdx;
      double *vals;
      // The end of the last row minus the index base is the entry count: an end of 6 with base 1
      // gives 5 entries.
      s = sparseExportCsr(ATA, &base, &rows, &cols, &starts, &ends, &colIdx, &vals);
      if (s != kSparseSuccess)
        status = statusOf(s);
      else
        *nnzOut = ends[c - 1] - base;
    }
  }
  // A failed release turns a success into an error even though nnzOut is already set, so callers
  // have to test the status before using the count.
  destroyHandles(ctx, A, ATA, &status);
  return status;
}

int32_t jtjProduct(OBX_context *ctx, int32_t mode, int32_t r, int32_t c, int64_t nnz,
                   double *values, int64_t *rowStarts, const int32_t *, int64_t *cols64,
                   int64_t nnzOut, int32_t *outRows, int32_t *outCols, double *outValues) {
  // The outputs are left untouched here, which matches the count of 0 that jtjStructure gives for
  // the same input.
  if (r == 0 || c == 0 || nnz == 0) return 0;
  ProfileScope profile(ctx, kWallJtjProduct, &ctx->numATAProducts);
  const bool debug = ctx->debug == 1;
  int32_t status = 0;
  SparseMatrix *A = nullptr;
  SparseMatrix *ATA = nullptr;
  int32_t s = sparseCreateCsr(&A, 0, r, c, rowStarts, rowStarts + 1, cols64, values);
  if (s != kSparseSuccess) {
    status = statusOf(s);
    if (debug) logPrintf(ctx, " ERROR: mkl_sparse_d_create_csr A (multiply)\n");
  } else {
    // Both modes pay for the full multiplication; the mode only selects what is copied out.
    s = sparseSypr(kSparseOpTranspose, A, nullptr, kIdentityDescr, &ATA, kSparseStageFullMult);
    if (s != kSparseSuccess) {
      status = statusOf(s);
      if (debug) logPrintf(ctx, " ERROR: mkl_sparse_syrk (%d) %s\n", s, syprFailureText(s));
    } else {
      int32_t base;
      int64_t rows, cols;
      int64_t *starts, *ends, *colIdx;
      double *vals;
      s = sparseExportCsr(ATA, &base, &rows, &cols, &starts, &ends, &colIdx, &vals);
      if (s != kSparseSuccess) {
        status = statusOf(s);
      } else if (ends[c - 1] - base > nnzOut) {
        // The pattern of J changed since the structure was counted: the outputs are too short.
        status = kStatusFailed;
      } else {
        for (int64_t i = 0; i < c; i++) {
          // Subtracting the base makes k 0-based for any export: base 1 with starts[i] = 1 and
          // ends[i] = 3 gives k = 0 and 1. The same k addresses the output, so values land on the
          // positions of their pattern entries.
          for (int64_t k = starts[i] - base; k < ends[i] - base; k++) {
            // Each mode writes only its own arrays, so the others may be null, as outValues is in
            // setupJtjArrays.
            if (mode == 0) {
              outRows[k] = static_cast<int32_t>(i);
              outCols[k] = static_cast<int32_t>(colIdx[k] - base);
            } else if (mode == 1) {
              outValues[k] = vals[k];
            }
          }
        }
      }
    }
  }
  destroyHandles(ctx, A, ATA, &status);
  return status;
}

int32_t setupJtjArrays(OBX_context *ctx, int32_t *jtjSparse) {
  // Runs for each solve, so arrays of an earlier one are released first, even if this solve turns
  // out not to need them.
  freeJtjArrays(ctx);
  *jtjSparse = 0;
  if (ctx->hessoptUsed != kGaussNewton) return 0;
  if (ctx->algorithm == 2 || ctx->algorithm == 3) {
    // The Hessian is applied as Jᵀ(J v) through the stored handles.
    *jtjSparse = 1;
    return 0;
  }
  const int64_t nnz = ctx->app_nnzRsdJac;
  const int32_t r = ctx->app_r;
  const int32_t n = ctx->app_lsqN;
  // All ones, so that no structural entry cancels; the first evaluation sets the values.
  for (int64_t k = 0; k < nnz; k++) ctx->app_rsdJac[k] = 1.0;

  allocLongArray(ctx, &ctx->app_rsdJacCsrRowStarts, static_cast<int64_t>(r) + 1);
  allocIntArray(ctx, &ctx->app_rsdJacCsrCols, nnz);
  allocLongArray(ctx, &ctx->app_rsdJacCsrCols64, nnz);
  // For each compressed-row position, the index of the triplet it came from.
  allocLongArray(ctx, &ctx->app_rsdJacCsrMap, nnz);
  allocDoubleArray(ctx, &ctx->app_rsdJacCsrValues, nnz);
  int64_t nnzCsr = 0;
  tripletsToCsr64(ctx, 1, 0, r, n, nnz, ctx->app_rsdJacIndexRsds, ctx->app_rsdJacIndexVars,
                  &nnzCsr, ctx->app_rsdJacCsrRowStarts, ctx->app_rsdJacCsrCols,
                  ctx->app_rsdJacCsrMap);
  // If map[0] is 2, the first compressed value is triplet 2. The columns are widened because the
  // handles take 64-bit indexes.
  for (int64_t k = 0; k < nnz; k++) {
    ctx->app_rsdJacCsrValues[k] = ctx->app_rsdJac[ctx->app_rsdJacCsrMap[k]];
    ctx->app_rsdJacCsrCols64[k] = ctx->app_rsdJacCsrCols[k];
  }

  // Sets app_nnzH, which sizes the three Hessian arrays and bounds the product below.
  int32_t status = jtjStructure(ctx, r, n, nnz, ctx->app_rsdJacCsrRowStarts,
                                ctx->app_rsdJacCsrCols, ctx->app_rsdJacCsrCols64, &ctx->app_nnzH);
  if (status != 0) {
    freeJtjArrays(ctx);
    return status;
  }
  ownInternalHessianPattern(ctx);
  allocIntArray(ctx, &ctx->app_hessIndexRows, ctx->app_nnzH);
  allocIntArray(ctx, &ctx->app_hessIndexCols, ctx->app_nnzH);
  allocDoubleArray(ctx, &ctx->app_hess, ctx->app_nnzH);
  // Mode 0 fills only the row and column indexes; app_hess is allocated but gets no values here.
  status = jtjProduct(ctx, 0, r, n, nnz, ctx->app_rsdJacCsrValues, ctx->app_rsdJacCsrRowStarts,
                      ctx->app_rsdJacCsrCols, ctx->app_rsdJacCsrCols64, ctx->app_nnzH,
                      ctx->app_hessIndexRows, ctx->app_hessIndexCols, nullptr);
  if (status != 0) freeJtjArrays(ctx);
  return status;
}

// Covers only the compressed-row copy of J. The Hessian index and value arrays and app_nnzH stay
// as they are.
void freeJtjArrays(OBX_context *ctx) {
  freeLongArray(&ctx->app_rsdJacCsrRowStarts);
  freeIntArray(&ctx->app_rsdJacCsrCols);
  freeLongArray(&ctx->app_rsdJacCsrCols64);
  freeLongArray(&ctx->app_rsdJacCsrMap);
  freeDoubleArray(&ctx->app_rsdJacCsrValues);
}
