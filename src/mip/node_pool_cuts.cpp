// The rows that a node's ancestors impose on its subproblem: two rows per GUB branching
// decision, and the cuts of the pools (rows, or bound changes for single-coefficient cuts),
// with the ancestors' global cuts copied into the node's local pool first.
#include <algorithm>

#include "core/log.h"
#include "core/memory.h"
#include "cuts/cut_pool.h"
#include "mip/node.h"
#include "mip/node_subproblem.h"

namespace {

// The starts array needs one entry past the last cut; starts of 4 and 7 give a length of 3.
int32_t cutLength(const CUTSpool *pool, int32_t cut) {
  return static_cast<int32_t>(pool->starts[cut + 1] - pool->starts[cut]);
}

// Tolerance of the bound changes: the master's feasibility tolerance in effect.
double boundTolerance(const OBX_context *ctx) {
  // The scale can loosen feastol but never tighten it, and feastol_abs caps the result: feastol
  // 1e-6 with scale 100 gives 1e-4 if the cap is 1e-3.
  const double scale = std::max(1.0, ctx->feasScale);
  return std::min(scale * ctx->feastol, ctx->feastol_abs);
}

// A cut a·x_j within [lo, up] tightens the bounds of x_j; a new bound a hair past the other
// bound snaps onto it.
void tightenByCut(const CUTSpool *pool, int32_t cut, double tol, double *varLo, double *varUp) {
  // The cut must have exactly one coefficient; just the first entry is read.
  const int64_t at = pool->starts[cut];
  const int32_t j = pool->colIndices[at];
  const double a = pool->values[at];
  // A zero coefficient says nothing about x_j and would divide by zero below.
  if (a == 0.0) return;
  const double lo = pool->loBnds[cut];
  const double up = pool->upBnds[cut];
  // A negative coefficient swaps the sides: -6 <= -2 x <= 4 gives x <= 3 from the lower side and x
  // >= -2 from the upper one.
  const double newUp = std::min(varUp[j], a > 0 ? up / a : lo / a);
  const double newLo = std::max(varLo[j], a > 0 ? lo / a : up / a);
  // With varLo = 2 and tol = 1e-6 a new upper bound of 1.9999999 becomes 2. One further below is
  // stored unchanged, so the crossed bounds still show the infeasibility.
  if (newUp >= varLo[j] - tol && newUp < varLo[j])
    varUp[j] = varLo[j];
  else
    varUp[j] = newUp;
  // Compares with the upper bound just updated, so the order of the two updates matters.
  if (newLo > varUp[j] && newLo <= varUp[j] + tol)
    varLo[j] = varUp[j];
  else
    varLo[j] = newLo;
}

// Index of the first cut of the bucket of key that has the candidate's coefficients and lower
// bound (the upper bounds are compared by the callers); -1 when none. *last gets the last cut
// compared (-1 for an empty bucket).
int32_t findSameCut(CUTSpool *pool, int32_t n, int32_t len, const int32_t *cols,
                    const double *values, double lo, double bndrange, uint64_t key,
                    int32_t *last) {
  int32_t count = 0;
  int32_t *bucket = poolBucketCuts(pool, key, &count);
  int32_t found = -1;
  *last = -1;
  // The loop stops at the first match, so on success *last equals the returned index.
  for (int32_t k = 0; k < count && found < 0; k++) {
    const int32_t c = bucket[k];
    *last = c;
    const int64_t at = pool->starts[c];
    // The pool cut's own upper bound is passed for both cuts, which takes the upper side out of
    // the comparison.
    const double up = pool->upBnds[c];
    if (poolIsSameCut(pool, pool->context, n, len, cutLength(pool, c), cols, up, up, lo,
                      pool->loBnds[c], bndrange, pool->colIndices + at, values,
                      pool->values + at))
      found = c;
  }
  // The bucket list belongs to this function once poolBucketCuts has returned it.
  freeIntArray(&bucket);
  return found;
}

}  // namespace

// Fills the bounds and the sparsity pattern, not the coefficients. The caller must provide two
// rows per GUB decision on the path and room for both variable lists. Rows run from the node
// towards the root, the order NODEevalGubRows also uses: with firstRow = 10 the nearest decision
// gets rows 10 and 11, the next 12 and 13.
void NODEaddGubRows(const MINLPnode *node, int32_t firstRow, int64_t nnzStart, int32_t *rowTypes,
                    double *rowLo, double *rowUp, int32_t *jacRows, int32_t *jacCols) {
  int32_t r = firstRow;
  int64_t pos = nnzStart;
  for (const MINLPnode *p = node; p; p = p->parent) {
    if (p->decisionKind != kDecisionGub) continue;
    // The two new rows replace the decision's own constraint, which becomes 0 = 0; the evaluation
    // must make it read 0 to match. The range test keeps the write within the rows before the GUB
    // rows.
    if (node->isNlp == 1 && p->gubCon >= 0 && p->gubCon < firstRow) {
      rowLo[p->gubCon] = 0.0;
      rowUp[p->gubCon] = 0.0;
    }
    rowTypes[r] = 1;
    // The first row of the pair forces the zero list to sum to 0, the second forces the one list
    // to sum to 1.
    rowLo[r] = 0.0;
    rowUp[r] = 0.0;
    rowTypes[r + 1] = 1;
    rowLo[r + 1] = 1.0;
    rowUp[r + 1] = 1.0;
    for (int32_t k = 0; k < p->gubZeroCount; k++) {
      jacRows[pos] = r;
      jacCols[pos++] = p->gubZeroVars[k];
    }
    for (int32_t k = 0; k < p->gubOneCount; k++) {
      jacRows[pos] = r + 1;
      jacCols[pos++] = p->gubOneVars[k];
    }
    r += 2;
  }
}

// Sizes the arrays that NODEloadPoolCuts fills, so scope, limit and the pool's order must be the
// same in both calls. The totals are added to, not set, which lets counts from several pools
// accumulate.
int32_t NODEcountPoolCuts(OBX_context *, const CUTSpool *pool, int32_t scope, int32_t limit,
                          int32_t *rows, int64_t *nnz, int32_t *rows2, int64_t *nnz2) {
  const int32_t *order = poolGetOrder(pool);
  int32_t counted = 0;
  int64_t nonzeros = 0;
  for (int32_t k = 0; order && k < pool->numCuts && counted < limit; k++) {
    const int32_t cut = order[k];
    // Single-coefficient cuts become bound changes and take no row.
    if (pool->scope[cut] != scope || cutLength(pool, cut) <= 1) continue;
    counted++;
    nonzeros += cutLength(pool, cut);
  }
  *rows += counted;
  *rows2 += counted;
  *nnz += nonzeros;
  *nnz2 += nonzeros;
  return counted;
}

int32_t NODEloadPoolCuts(OBX_context *ctx, const CUTSpool *pool, int32_t scope, int32_t limit,
                         int32_t *row, int64_t *nnzPos, int32_t *rowTypes, int32_t *jacRows,
                         int32_t *jacCols, double *rowLo, double *rowUp, double *varLo,
                         double *varUp) {
  const int32_t *order = poolGetOrder(pool);
  const double tol = boundTolerance(ctx);
  int32_t loaded = 0;
  // Unlike the count, this loop runs on past the limit, because later single-coefficient cuts
  // still tighten bounds. With limit 2 and lengths 3, 1, 2, 4, 1 the cuts of length 3 and 2 become
  // rows, both singles are applied and the 4 is left out.
  for (int32_t k = 0; order && k < pool->numCuts; k++) {
    const int32_t cut = order[k];
    if (pool->scope[cut] != scope) continue;
    const int32_t len = cutLength(pool, cut);
    if (len == 1) {
      tightenByCut(pool, cut, tol, varLo, varUp);
    } else if (len > 1 && loaded < limit) {
      poolCopyCutToRows(pool, cut, *row, *row, *nnzPos, rowTypes, rowLo, rowUp, jacRows,
                        jacCols);
      (*row)++;
      *nnzPos += len;
      loaded++;
    }
  }
  return loaded;
}

void NODEloadAncestorCuts(OBX_context *ctx, CUTSpool *targetPool, const MINLPnode *node,
                          const double *parentX) {
  // The root's pool goes first, then the pools from the parent upwards; the loop stops below the
  // root so that it is not copied twice. For a path root, A, B, node the order is root, B, A.
  const MINLPnode *root = node;
  while (root->parent) root = root->parent;
  int32_t error = 0;
  NODEcopyPoolCuts(ctx, root->globalPool, targetPool, parentX, &error);
  for (const MINLPnode *p = node->parent; p && p->parent && error == 0; p = p->parent)
    NODEcopyPoolCuts(ctx, p->globalPool, targetPool, parentX, &error);
  // Sorting comes last so that the copied cuts take part in it.
  if (parentX && targetPool) poolSortCutsByActivity(targetPool, parentX, ctx->bndrange);
}

void NODEcopyPoolCuts(OBX_context *ctx, const CUTSpool *source, CUTSpool *target, const double *,
                      int32_t *error) {
  // An error already set makes the call do nothing, so the first failure is the one reported.
  if (*error != 0 || source == nullptr || target == nullptr) return;
  const int32_t *order = poolGetOrder(source);
  for (int32_t k = 0; order && k < source->numCuts; k++) {
    const int32_t cut = order[k];
    if (source->scope[cut] == kCutScopeGlobal) continue;
    const int64_t at = source->starts[cut];
    const int32_t len = cutLength(source, cut);
    const int32_t *cols = source->colIndices + at;
    const double *values = source->values + at;
    const double up = source->upBnds[cut];
    const uint64_t key = source->hashKey[cut];
    int32_t same = -1;
    // The key lookup is a cheap filter; coefficients are compared just when the key is already
    // present.
    if (poolHasKey(target, key)) {
      int32_t last = -1;
      same = findSameCut(target, ctx->app_n, len, cols, values, source->loBnds[cut],
                         ctx->bndrange, key, &last);
      // A cut with upper bound 7 is dropped when the target holds the same one with 5, since it
      // adds nothing.
      if (same >= 0 && target->upBnds[same] <= up) continue;
    }
    int32_t index = -1;
    // The insertion supplies the index that the scope and coefficient calls need. A failure here
    // sets *error to 2 and one in poolSetCut sets 3; either ends the walk over the ancestors.
    if (poolInsertKey(target, &index, key) != 0) {
      logPrintf(ctx, "ERROR when adding cuts when loading from ancestor nodes.\n");
      *error = 2;
      return;
    }
    poolSetScope(target, index, source->scope[cut]);
    if (poolSetCut(target, len, index, cols, values, source->loBnds[cut], up) != 0) {
      logPrintf(ctx, "ERROR when adding cut linear structure when loading from ancestor nodes.\n");
      *error = 3;
      return;
    }
    if (same >= 0) poolSetUpBnd(target, same, up);
  }
}

void MINLPfindPoolCut(CUTSpool *pool, int32_t n, int32_t *isNew, int32_t *isTighter,
                      int32_t *index, int32_t len, double lo, double up, double bndrange,
                      const int64_t *, const int32_t *indices, const int32_t *,
                      const double *, const double *poolUpBnds, const double *values,
                      const double *, uint64_t key) {
  // Callers must initialise both flags, since each path writes just one of them.
  int32_t last = -1;
  const int32_t same = findSameCut(pool, n, len, indices, values, lo, bndrange, key, &last);
  // With no match *index is the last cut compared in the bucket, or -1 when the bucket is empty.
  if (same < 0) {
    *isNew = 1;
    *index = last;
    return;
  }
  // If the pool holds an upper bound of 5, a candidate with 6 or 5 is not new, and one with 4 is
  // reported as tighter with the index of the pool cut to update.
  if (up >= poolUpBnds[same])
    *isNew = 0;
  else
    *isTighter = 1;
  *index = same;
}
