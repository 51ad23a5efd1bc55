// Automatic convexity detection: the quadratic matrices of a QP or QCQP are tested for
// semidefiniteness by the inertia of a shifted LDLᵀ factorization (MA57).
#include "eval/convexity.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "api/model.h"
#include "api/quadratic_store.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "eval/eval_wrappers.h"
#include "presolve/space_mapping.h"
#include "sparse/ma57.h"
#include "sparse/ma57_factor.h"

namespace {

// Decides whether quadratic matrices are semidefinite by adding a small shift to the diagonal,
// factorizing, and counting negative pivots. checkConvexity selects the matrices: the Hessian of a
// QP with the exact Hessian option, or else the stored quadratic terms of the objective and then
// of the one-sided constraints. Each goes through detectConvexity, which settles easy cases by
// looking at the entries and hands the rest to one of two routes that build 1-based triplets for
// negativePivots. Where a negative semidefinite matrix is wanted, the values are negated first, so
// the pivot test itself stays the same.
constexpr double kDiagonalShift = 1.0e-8;
constexpr int64_t kMinFactorSpace = 100000;
// Raising by a quarter and rounding up makes the space strictly larger for a positive size, so the
// retry loop makes progress: 100001 becomes 125002.
constexpr double kGrowth = 1.25;
constexpr int32_t kHessExact = 1;
constexpr int32_t kTypeGeneral = 0;
constexpr int32_t kTypeQuadratic = 2;

uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 0; }

int64_t grown(double base) { return static_cast<int64_t>(ceil(kGrowth * base)); }

// Factor spaces of one factorization, resized in place and carried over on a suspension.
struct FactorSpace {
  // The destructor releases both spaces, so the early returns of negativePivots need no cleanup of
  // their own.
  OBX_context *ctx;
  double *fact = nullptr;
  int64_t *ifact = nullptr;
  int64_t lfact = 0;
  int64_t lifact = 0;
  ~FactorSpace() {
    freeDoubleArray(&fact);
    freeLongArray(&ifact);
  }
  // Leaves lfact and lifact alone; the caller sets them afterwards, because it still needs the old
  // lengths when a suspended factorization is carried over.
  void resize(int64_t newReal, int64_t newInt) {
    if (newReal > lfact) allocDoubleArray(ctx, &fact, countOf(newReal));
    if (newInt > lifact) allocLongArray(ctx, &ifact, countOf(newInt));
  }
};

// Number of negative pivots of the matrix of order N given by nnz 1-based entries, or -1 when
// the factorization failed. The entries' index arrays may be reordered by the analysis.
int64_t negativePivots(OBX_context *ctx, int64_t N, int64_t nnz, int32_t *irn, int32_t *jcn,
                       const double *values) {
  double cntl[kMa57CntlLength];
  int64_t icntl[kMa57IcntlLength];
  int64_t info[kMa57InfoLength] = {};
  double rinfo[kMa57RinfoLength] = {};
  MA57setControls(cntl, icntl);
  icntl[0] = icntl[1] = -1;
  icntl[5] = 2;
  icntl[7] = 1;
  icntl[14] = icntl[15] = 0;
  cntl[0] = ctx->linsolver_pivottol;

  int64_t lkeep = 0, lfact = 0, lifact = 0;
  convexityWorkspace(N, nnz, &lkeep, &lfact, &lifact);
  TempArray<int64_t> keep(ctx, countOf(lkeep));
  TempArray<int64_t> iwork(ctx, countOf(5 * N));
  TempArray<int64_t> ppos(ctx, countOf(N));
  memset(keep.get(), 0, sizeof(int64_t) * countOf(lkeep));
  MA57AD(&N, &nnz, irn, jcn, &lkeep, keep.get(), iwork.get(), icntl, info, rinfo);
  if (info[0] < 0) return -1;

  FactorSpace space{ctx};
  // The analysis may forecast more room than the starting sizes. The forecast is then taken with a
  // quarter on top, while a sufficient starting size stays as it is.
  if (lfact < info[8]) lfact = grown(static_cast<double>(info[8]));
  if (lifact < info[9]) lifact = grown(static_cast<double>(info[9]));
  space.resize(lfact, lifact);
  space.lfact = lfact;
  space.lifact = lifact;
  for (;;) {
    MA57BD(&N, &nnz, values, space.fact, &space.lfact, space.ifact, &space.lifact, &lkeep,
           keep.get(), ppos.get(), icntl, cntl, info, rinfo, ctx);
    const int64_t code = info[0];
    int64_t newReal = space.lfact;
    int64_t newInt = space.lifact;
    // Codes -3 and -4 mean too little real or integer space and run the factorization again; 10
    // and 11 suspend it so that it can continue. With lfact = 100000 and a suggested 120000 in
    // info[16], the new real space is 150000.
    if (code == -3)
      newReal = grown(static_cast<double>(std::max(space.lfact, info[16])));
    else if (code == -4)
      newInt = grown(static_cast<double>(std::max(space.lifact, info[17])));
    else if (code == 10)
      newReal = grown(static_cast<double>(space.lfact));
    else if (code == 11)
      newInt = grown(static_cast<double>(space.lifact));
    else
      break;
    // The old lengths have to be saved before they are overwritten, as MA57growFactors takes both
    // old and new ones.
    const int64_t oldReal = space.lfact;
    const int64_t oldInt = space.lifact;
    space.resize(newReal, newInt);
    space.lfact = newReal;
    space.lifact = newInt;
    if (code == 10 || code == 11) {
      // A suspended factorization goes on from where it stopped.
      const int64_t ic = code == 10 ? 0 : 1;
      int64_t growInfo[kMa57InfoLength] = {};
      // Source and destination are the same arrays, so the growth relies on resize keeping the
      // factors already computed.
      MA57growFactors(&N, &ic, keep.get(), space.fact, &oldReal, space.fact, &space.lfact,
                      space.ifact, &oldInt, space.ifact, &space.lifact, growInfo);
      if (growInfo[0] < 0) return -1;
    }
  }
  // The pivot count is looked at before the error code, so a count above zero is returned even if
  // the code is negative.
  if (info[23] > 0) return info[23];
  return info[0] < 0 ? -1 : 0;
}

// Variables that occur in the entries, numbered in increasing order into map (-1 elsewhere).
int32_t compressIndexes(int32_t n, int64_t nnz, const int32_t *rows, const int32_t *cols,
                        int32_t *map) {
  // Marks used variables with 0, then numbers them. If the entries touch just variables 2 and 5 of
  // six, map becomes -1, -1, 0, -1, -1, 1 and the order is 2. Unused variables would add zero rows
  // only, which cannot make the matrix indefinite.
  for (int32_t j = 0; j < n; j++) map[j] = -1;
  for (int64_t k = 0; k < nnz; k++) map[rows[k]] = map[cols[k]] = 0;
  int32_t order = 0;
  for (int32_t j = 0; j < n; j++)
    if (map[j] == 0) map[j] = order++;
  return order;
}

// The row-compressed route: every row gets a diagonal entry (1e-8 placed first when the row
// has none); an error of the factorization is reported.
void warnDetectionError(OBX_context *ctx) {
  logPrintf(ctx, "WARNING: Error in automatic convexity detection.\n");
  logPrintf(ctx, "         The model will be treated as non-convex.\n");
  logPrintf(ctx, "         If your model is convex, set option 'convex=1'.\n");
}

int rowCompressedRoute(OBX_context *ctx, int negate, int32_t n, int64_t nnz, const double *values,
                       const int64_t *rowStarts, const int32_t *cols) {
  const double sign = negate ? -1.0 : 1.0;
  int64_t missing = 0;
  // A first pass counts the rows without a diagonal entry so that the triplet arrays get their
  // exact length. With 3 rows, 4 entries and one row lacking its diagonal, the total is 5.
  for (int32_t i = 0; i < n; i++) {
    bool diagonal = false;
    for (int64_t k = rowStarts[i]; k < rowStarts[i + 1] && !diagonal; k++) diagonal = cols[k] == i;
    if (!diagonal) missing++;
  }
  const int64_t total = nnz + missing;
  TempArray<int32_t> irn(ctx, countOf(total));
  TempArray<int32_t> jcn(ctx, countOf(total));
  TempArray<double> a(ctx, countOf(total));
  int64_t p = 0;
  for (int32_t i = 0; i < n; i++) {
    bool diagonal = false;
    for (int64_t k = rowStarts[i]; k < rowStarts[i + 1] && !diagonal; k++) diagonal = cols[k] == i;
    if (!diagonal) {
      irn[p] = jcn[p] = i + 1;
      a[p++] = kDiagonalShift;
    }
    for (int64_t k = rowStarts[i]; k < rowStarts[i + 1]; k++) {
      irn[p] = i + 1;
      jcn[p] = cols[k] + 1;
      // The shift is added after the sign change, so it pushes the tested matrix towards positive
      // definite whether or not negate is set. An eigenvalue of -1e-9 thus passes, while -1e-6
      // does not.
      a[p++] = sign * values[k] + (cols[k] == i ? kDiagonalShift : 0.0);
    }
  }
  const int64_t negative = negativePivots(ctx, n, total, irn.get(), jcn.get(), a.get());
  if (negative < 0) {
    warnDetectionError(ctx);
    return 0;
  }
  return negative == 0 ? 1 : 0;
}

// Unlike the row-compressed route, this adds no missing diagonal entries and shifts just those
// present. A failed factorization gives -1, which also ends as 0, but without a warning. A null
// map means the indexes are already those of the factorized matrix.
int builtinRoute(OBX_context *ctx, int negate, int32_t order, int64_t nnz, const double *values,
                 const int32_t *rows, const int32_t *cols, const int32_t *map) {
  const double sign = negate ? -1.0 : 1.0;
  TempArray<int32_t> irn(ctx, countOf(nnz));
  TempArray<int32_t> jcn(ctx, countOf(nnz));
  TempArray<double> a(ctx, countOf(nnz));
  for (int64_t k = 0; k < nnz; k++) {
    irn[k] = (map ? map[rows[k]] : rows[k]) + 1;
    jcn[k] = (map ? map[cols[k]] : cols[k]) + 1;
    a[k] = sign * values[k] + (rows[k] == cols[k] ? kDiagonalShift : 0.0);
  }
  return negativePivots(ctx, order, nnz, irn.get(), jcn.get(), a.get()) == 0 ? 1 : 0;
}

// The model's quadratic terms of the objective (owner -1) or of constraint i.
int detectTerms(OBX_context *ctx, const QuadraticTermStore *store, int negate, int64_t first,
                int64_t end, int32_t *work1, int32_t *work2) {
  return detectConvexity(ctx, negate, ctx->app_n, end - first, store->coefs + first, nullptr,
                         store->vars1 + first, store->vars2 + first, work1, work2);
}

// The Hessian of a QP at the current user point, mapped into the internal Hessian.
int testQpHessian(OBX_context *ctx, int negate, int32_t *work1, int32_t *work2) {
  if (ctx->app_hess == nullptr || ctx->hess == nullptr) return 0;
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  if (model && !ctx->isSqpQpSub) {
    // Cleared first because the quadratic terms are added to what the array holds.
    for (int64_t k = 0; k < ctx->app_nnzH; k++) ctx->app_hess[k] = 0.0;
    addQuadraticHessian(model->quadraticStore, EVALH, ctx->app_x, ctx->app_lambda, 1.0, nullptr,
                        ctx->app_hess, nullptr);
  } else if (callbackForH(ctx, EVALH, ctx->app_x, ctx->app_lambda, &ctx->app_obj, ctx->app_c,
                          ctx->app_objGrad, ctx->app_jac, ctx->app_hess, nullptr,
                          ctx->userParams) != 1) {
    return 0;
  }
  toInternalHessian(ctx);
  // The work arrays are sized by app_n while this matrix has order ctx->n. That is harmless here
  // because a QP does not reach compressIndexes, which is where work1 gets written.
  return detectConvexity(ctx, negate, ctx->n, ctx->nnzH, ctx->hess, ctx->hessRowStart,
                         ctx->hessIndexRows, ctx->hessIndexCols, work1, work2);
}

}  // namespace

void convexityWorkspace(int64_t n, int64_t nnz, int64_t *lkeep, int64_t *lfact, int64_t *lifact) {
  // With n = 10000 and nnz = 100000, base is 230001, the real space 230001, the integer space
  // 345001 and KEEP 260042. Small problems get the minimum of 100000 for both spaces.
  const int64_t base = 2 * nnz + 3 * n + 1;
  *lkeep = 2 * nnz + 6 * n + 42;
  *lfact = std::max(kMinFactorSpace, base);
  *lifact = std::max(kMinFactorSpace, static_cast<int64_t>(1.5 * static_cast<double>(base)));
}

int detectConvexity(OBX_context *ctx, int negate, int32_t n, int64_t nnz, const double *values,
                    const int64_t *rowStarts, const int32_t *rows, const int32_t *cols,
                    int32_t *work1, int32_t *) {
  const bool qp = ctx->isQP != 0;
  const int32_t s = ctx->linsolverUsed;
  const bool rowCompressed = qp && rowStarts && (s == 6 || s == 7 || s == 8);
  // A NaN or infinite entry cannot be factored: it shows nothing, whatever the signs say.
  for (int64_t k = 0; k < nnz; k++) {
    // Has to precede the sign scan: comparisons with NaN are false, so a NaN on the diagonal would
    // otherwise count as an acceptable sign.
    if (isfinite(values[k])) continue;
    if (rowCompressed) warnDetectionError(ctx);
    return 0;
  }
  bool quick = true;
  // A diagonal matrix with no entry of the wrong sign needs no factorization, and neither does an
  // empty one. A wrong sign or an off-diagonal entry does not decide the answer; it just sends the
  // matrix on.
  for (int64_t k = 0; k < nnz && quick; k++) {
    if (rows[k] != cols[k]) quick = false;
    if (negate ? values[k] > 0.0 : values[k] < 0.0) quick = false;
  }
  if (quick) return 1;
  if (rowCompressed)
    return rowCompressedRoute(ctx, negate, n, nnz, values, rowStarts, cols);
  if (qp) return builtinRoute(ctx, negate, n, nnz, values, rows, cols, nullptr);
  const int32_t order = compressIndexes(n, nnz, rows, cols, work1);
  return builtinRoute(ctx, negate, order, nnz, values, rows, cols, work1);
}

int checkConvexity(OBX_context *ctx, int32_t *convexityProved) {
  *convexityProved = 1;
  const int32_t n = ctx->app_n;
  TempArray<int32_t> work1(ctx, countOf(n > 0 ? n : 1));
  TempArray<int32_t> work2(ctx, countOf(n > 0 ? n : 1));
  const int negate = ctx->app_objGoal == 1 ? 1 : 0;
  if (ctx->isQP && ctx->hessoptUsed == kHessExact)
    return testQpHessian(ctx, negate, work1.get(), work2.get());
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  if (model == nullptr || (!ctx->isQP && !ctx->isQCQP) || ctx->app_objType == kTypeGeneral) {
    *convexityProved = 0;
    return 0;
  }
  const QuadraticTermStore *store = model->quadraticStore;
  if (ctx->app_objType == kTypeQuadratic && store->numObjTerms > 0) {
    ctx->objConvexity =
        detectTerms(ctx, store, negate, store->objRange[0], store->objRange[1], work1.get(), work2.get());
    if (ctx->objConvexity != 1) {
      *convexityProved = 0;
      return 0;
    }
  }
  const int32_t m = ctx->app_m;
  allocIntArray(ctx, &ctx->conConvexity, countOf(m > 0 ? m : 1));
  // -1 marks a constraint that was not tested; a tested one gets 1 or 0. An early return leaves
  // the later ones at -1.
  for (int32_t i = 0; i < m; i++) ctx->conConvexity[i] = -1;
  for (int32_t i = 0; i < m; i++) {
    if (ctx->app_cType[i] != kTypeQuadratic) continue;
    const bool hasLo = fabs(ctx->app_cLoBnds[i]) < ctx->bndrange;
    const bool hasUp = fabs(ctx->app_cUpBnds[i]) < ctx->bndrange;
    if (!hasLo && !hasUp) continue;
    if (ctx->conEliminated && ctx->conEliminated[i]) {
      *convexityProved = 0;
      return 0;
    }
    // A quadratic constraint bounded on both sides ends the check as not convex while
    // *convexityProved stays 1, since this is a decision and not a failed test.
    if (hasLo && hasUp) return 0;
    const int64_t first = store->conStart[i];
    const int64_t end = store->conStart[i + 1];
    if (first == end) continue;
    // A lower bound needs a negative semidefinite matrix, hence negate 1. For example, -x² >= -4
    // describes the interval from -2 to 2, which is convex.
    ctx->conConvexity[i] = detectTerms(ctx, store, hasLo ? 1 : 0, first, end, work1.get(), work2.get());
    if (ctx->conConvexity[i] != 1) {
      *convexityProved = 0;
      return 0;
    }
  }
  return 1;
}
