// Form 3 of the KKT system: the eliminated inequality and bound rows condensed into the primal
// block as Gᵀ·G, G their Jacobian-type entries scaled by √(z/s), on the pattern merged with W.
#include <math.h>

#include <algorithm>

#include "core/error_exit.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "kkt/kkt_layout.h"
#include "linalg/jtj.h"
#include "linalg/sparse_combine.h"

namespace {

// Turns a count into an allocation length of one or more, so that an empty G, product or W still
// gets real arrays.
uint64_t atLeastOne(int64_t n) { return static_cast<uint64_t>(std::max<int64_t>(n, 1)); }

// Status of the sparse product kernels: 1 the library ran out of memory, other non-zero values
// a failure of its own.
void checkKernel(OBX_context *ctx, int32_t status) {
  if (status == 1) outOfMemory(ctx);
  if (status != 0) errorExit(ctx, OBX_RC_INTERNAL_ERROR);
}

}  // namespace

// Builds the pattern of G and of GᵀG without values. A counting sort groups the Jacobian entries
// of the dropped rows by compact row number, then the product kernel runs once to count and once
// to fill. Returns the number of dropped rows, which may be 0.
int32_t buildCondensedProduct(OBX_context *ctx, const KktLayout &L, const CondensedArrays &a) {
  TempArray<int32_t> gRow(ctx, atLeastOne(L.M));
  int32_t e = 0;
  // Dropped rows are numbered consecutively and kept rows get -1: if rows 1 and 3 of four are
  // dropped, gRow is -1, 0, -1, 1 and e ends at 2.
  for (int32_t r = 0; r < L.M; r++) gRow[r] = rowDropped(L, r) ? e++ : -1;
  allocLongArray(ctx, a.gRowStart, static_cast<uint64_t>(e) + 1);
  int64_t *start = *a.gRowStart;
  std::fill(start, start + e + 1, 0);
  for (int64_t t = 0; t < L.TJ; t++) {
    const int32_t g = gRow[ctx->barJacRow[t]];
    // Counting one slot ahead lets the running sum turn counts into starts: counts 2 and 3 give 0,
    // 2, 5, and the last start is the entry count.
    if (g >= 0) start[g + 1]++;
  }
  for (int32_t g = 0; g < e; g++) start[g + 1] += start[g];
  const int64_t nnz = start[e];
  allocLongArray(ctx, a.gCols, atLeastOne(nnz));
  allocLongArray(ctx, a.gEntry, atLeastOne(nnz));
  allocDoubleArray(ctx, a.gValues, atLeastOne(nnz));
  // Separate write cursors, because start must survive unchanged as the row starts of G.
  TempArray<int64_t> next(ctx, atLeastOne(e));
  for (int32_t g = 0; g < e; g++) next[g] = start[g];
  for (int64_t t = 0; t < L.TJ; t++) {
    const int32_t g = gRow[ctx->barJacRow[t]];
    if (g < 0) continue;
    // Entries keep their Jacobian order within a row. The index t is stored so that later value
    // passes can fetch the current Jacobian value without repeating the sort.
    const int64_t k = next[g]++;
    (*a.gCols)[k] = ctx->barJacCol[t];
    (*a.gEntry)[k] = t;
  }
  int64_t prodNnz = 0;
  checkKernel(ctx, jtjStructure(ctx, e, L.P, nnz, start, nullptr, *a.gCols, &prodNnz));
  *a.prodNnz = prodNnz;
  allocIntArray(ctx, a.prodRows, atLeastOne(prodNnz));
  allocIntArray(ctx, a.prodCols, atLeastOne(prodNnz));
  allocDoubleArray(ctx, a.prodValues, atLeastOne(prodNnz));
  checkKernel(ctx, jtjProduct(ctx, 0, e, L.P, nnz, *a.gValues, start, nullptr, *a.gCols, prodNnz,
                              *a.prodRows, *a.prodCols, nullptr));
  return e;
}

// Refills G and the product on the existing pattern. rowWeight[0] belongs to row firstRow, so no
// dropped row may lie before it.
void condensedProductValues(OBX_context *ctx, const KktLayout &L, const CondensedArrays &a,
                            const double *rowWeight, int32_t firstRow) {
  // Counts dropped rows in the same ascending order as the build, so rowDropped must still pick
  // the same rows or values land in the wrong row of G.
  int32_t e = 0;
  const int64_t *start = *a.gRowStart;
  for (int32_t r = 0; r < L.M; r++) {
    if (!rowDropped(L, r)) continue;
    // The root is taken because the product multiplies two scaled entries: weight 4 turns an entry
    // 3 into 6, and its square 36 is 4·9. A negative weight counts as 0, which removes the row's
    // contribution but keeps its pattern.
    const double scale = sqrt(std::max(rowWeight[r - firstRow], 0.0));
    for (int64_t k = start[e]; k < start[e + 1]; k++)
      (*a.gValues)[k] = ctx->barJacVal[(*a.gEntry)[k]] * scale;
    e++;
  }
  checkKernel(ctx, jtjProduct(ctx, 1, e, L.P, start[e], *a.gValues, *a.gRowStart, nullptr,
                              *a.gCols, *a.prodNnz, nullptr, nullptr, *a.prodValues));
}

namespace {

// The upper triangle of W grouped by row (stable), with the original entry of each position.
void sortHessian(OBX_context *ctx, const KktLayout &L) {
  const int64_t nnz = hessianEntriesUsed(ctx);
  allocLongArray(ctx, &ctx->kktHessOrder, atLeastOne(nnz));
  allocIntArray(ctx, &ctx->kktHessRowsSorted, atLeastOne(nnz));
  allocIntArray(ctx, &ctx->kktHessColsSorted, atLeastOne(nnz));
  allocDoubleArray(ctx, &ctx->kktHessValsSorted, atLeastOne(nnz));
  TempArray<int64_t> start(ctx, static_cast<uint64_t>(L.P) + 1);
  std::fill(start.get(), start.get() + L.P + 1, 0);
  // The smaller index serves as row and the larger as column, so an entry given in either triangle
  // lands in the upper one: (4, 1) is filed under row 1, column 4.
  for (int64_t k = 0; k < nnz; k++)
    start[std::min(ctx->barHessRow[k], ctx->barHessCol[k]) + 1]++;
  for (int32_t i = 0; i < L.P; i++) start[i + 1] += start[i];
  for (int64_t k = 0; k < nnz; k++) {
    const int32_t i = std::min(ctx->barHessRow[k], ctx->barHessCol[k]);
    // start doubles as the write cursor here, so it no longer holds row starts after this loop.
    const int64_t pos = start[i]++;
    // Maps the sorted position back to the original entry; kktCondenseInequalities uses it to
    // reorder fresh values.
    ctx->kktHessOrder[pos] = k;
    ctx->kktHessRowsSorted[pos] = i;
    ctx->kktHessColsSorted[pos] = std::max(ctx->barHessRow[k], ctx->barHessCol[k]);
  }
}

// Hands out the addresses of the context's fields, so that the build can allocate through them and
// store the product count.
CondensedArrays kktCondensed(OBX_context *ctx) {
  return CondensedArrays{&ctx->kktGRowStart, &ctx->kktGCols,    &ctx->kktGEntry,
                         &ctx->kktGValues,   &ctx->kktProdNnz,  &ctx->kktProdRows,
                         &ctx->kktProdCols,  &ctx->kktProdValues};
}

}  // namespace

// Symbolic phase, needed before kktCondenseInequalities and again whenever the dropped rows or
// either pattern change. The product and the sorted W must both exist before their patterns can be
// merged.
void kktBuildCondensedPattern(OBX_context *ctx, const KktLayout &L) {
  kktFreeCondensed(ctx);
  buildCondensedProduct(ctx, L, kktCondensed(ctx));
  const int64_t prodNnz = ctx->kktProdNnz;
  sortHessian(ctx, L);
  const int64_t wNnz = hessianEntriesUsed(ctx);
  int64_t merged = 0;
  checkKernel(ctx, combinedPatternCount(ctx, L.P, wNnz, ctx->kktHessRowsSorted,
                                        ctx->kktHessColsSorted, prodNnz, ctx->kktProdRows,
                                        ctx->kktProdCols, &merged));
  ctx->kktMergedNnz = merged;
  allocIntArray(ctx, &ctx->kktMergedRows, atLeastOne(merged));
  allocIntArray(ctx, &ctx->kktMergedCols, atLeastOne(merged));
  allocDoubleArray(ctx, &ctx->kktMergedValues, atLeastOne(merged));
  // Pattern pass only: the value arguments are null, and kktMergedValues stays unset until the
  // numeric phase.
  checkKernel(ctx, combineSparseMatrices(ctx, 0, L.P, wNnz, ctx->kktHessRowsSorted,
                                         ctx->kktHessColsSorted, nullptr, prodNnz,
                                         ctx->kktProdRows, ctx->kktProdCols, nullptr, merged,
                                         ctx->kktMergedRows, ctx->kktMergedCols, nullptr));
}

// Numeric phase for the current iterate: row weights, then the product values, then W in sorted
// order, then their sum on the merged pattern. It allocates no arrays itself and relies on those
// of kktBuildCondensedPattern.
void kktCondenseInequalities(OBX_context *ctx) {
  const KktLayout L = kktLayout(ctx);
  for (int32_t r = 0; r < L.M; r++) {
    if (!rowDropped(L, r)) continue;
    const double z = ctx->barLambda[r];
    const double s = ctx->barX[slackComponentOf(L, r)];
    // With z = 2 and s = 0.5 the weight is 4. A slack that is zero or negative would give a
    // division by zero or a negative weight, so a fixed huge weight replaces it.
    ctx->kktElimWeight[r] = s > 0.0 ? z / s : kKktHugeWeight;
  }
  // The weights are indexed by the full row number, hence first row 0; entries of kept rows are
  // not written here and not read.
  condensedProductValues(ctx, L, kktCondensed(ctx), ctx->kktElimWeight, 0);
  const int64_t wNnz = hessianEntriesUsed(ctx);
  const double *hessValues = barrierHessianValues(ctx);
  // The count must equal the one sortHessian saw, since both the order and the sorted arrays have
  // that length.
  for (int64_t k = 0; k < wNnz; k++) ctx->kktHessValsSorted[k] = hessValues[ctx->kktHessOrder[k]];
  checkKernel(ctx, combineSparseMatrices(ctx, 1, L.P, wNnz, ctx->kktHessRowsSorted,
                                         ctx->kktHessColsSorted, ctx->kktHessValsSorted,
                                         ctx->kktProdNnz, ctx->kktProdRows, ctx->kktProdCols,
                                         ctx->kktProdValues, ctx->kktMergedNnz,
                                         ctx->kktMergedRows, ctx->kktMergedCols,
                                         ctx->kktMergedValues));
}

// Also the first step of every rebuild. kktElimWeight is not released here.
void kktFreeCondensed(OBX_context *ctx) {
  freeLongArray(&ctx->kktGRowStart);
  freeLongArray(&ctx->kktGCols);
  freeLongArray(&ctx->kktGEntry);
  freeDoubleArray(&ctx->kktGValues);
  freeIntArray(&ctx->kktProdRows);
  freeIntArray(&ctx->kktProdCols);
  freeDoubleArray(&ctx->kktProdValues);
  freeLongArray(&ctx->kktHessOrder);
  freeIntArray(&ctx->kktHessRowsSorted);
  freeIntArray(&ctx->kktHessColsSorted);
  freeDoubleArray(&ctx->kktHessValsSorted);
  freeIntArray(&ctx->kktMergedRows);
  freeIntArray(&ctx->kktMergedCols);
  freeDoubleArray(&ctx->kktMergedValues);
  // The counts are cleared with the arrays they measure, so none outlives its storage.
  ctx->kktProdNnz = 0;
  ctx->kktMergedNnz = 0;
}
