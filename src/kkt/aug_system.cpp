// The augmented system's storage: the walk over its entries (shared by the counting, pattern
// and value passes), allocation, structure, values with the regularization rule, reset, free.
#include "kkt/aug_system.h"

#include <math.h>

#include <algorithm>

#include "api/user_callbacks.h"
#include "core/fatal_exits.h"
#include "core/memory.h"
#include "core/timers.h"
#include "kkt/kkt_layout.h"
#include "kkt/linsolver.h"
#include "kkt/sparse_store.h"

namespace {

// Delta is this factor times the larger error, or times mu if mu is positive and not larger:
// errors of 1e-2 with mu = 1e-3 give 1e-11. An error of 100 would give 1e-6 and is capped at 1e-8.
constexpr double kDeltaScale = 1e-8;
constexpr double kMaxDelta = 1e-8;
constexpr double kTinyDelta = 5e-16;
constexpr double kDeltaFloor = 1e-15;
constexpr int32_t kRegularizeFrom = 3;

// An empty system still gets arrays of one entry.
uint64_t atLeastOne(int64_t n) { return static_cast<uint64_t>(std::max<int64_t>(n, 1)); }

KktLayout augLayout(const OBX_context *ctx) { return systemLayout(ctx, ctx->augForm, false); }

// Passes the addresses of the context's pointers, so that arrays allocated while building the
// product end up in the context.
CondensedArrays augCondensed(OBX_context *ctx) {
  return CondensedArrays{&ctx->augGRowStart, &ctx->augGCols,    &ctx->augGEntry,
                         &ctx->augGValues,   &ctx->augProdNnz,  &ctx->augProdRows,
                         &ctx->augProdCols,  &ctx->augProdValues};
}

// Copies the pointers as they stand, so it has to be called after the arrays are allocated.
SparseStore augStore(OBX_context *ctx) {
  SparseStore s = {};
  s.n = ctx->augDim;
  s.rowStart = ctx->augRowStart;
  s.fill = ctx->augFill;
  s.cols = ctx->augColInd;
  s.cols64 = ctx->augColInd64;
  s.rows = ctx->augRowInd;
  s.values = ctx->augValues;
  s.rowPerm = ctx->augRowPerm;
  return s;
}

double squaredSlackEntry(const OBX_context *ctx, const KktLayout &L, int32_t r) {
  const double v = ctx->barJacVal[slackEntryOf(L, r)];
  return v * v;
}

// The walk: the primal diagonals (1), the constraint-row diagonals, in form 3 the entries of
// GᵀG (its diagonal added to the primal diagonals), the Jacobian-type entries in triplet order,
// and in form 2 the eliminated bound rows' weights on the primal diagonals.
void augWalk(OBX_context *ctx, const KktLayout &L, double delta, double deltaEq, KktSink &sink) {
  const bool values = sink.wantsValues();
  // All three passes must put the same entries in the same order, because a value finds its place
  // by that order. Zeros are therefore put like other values, and the diagonals come first so that
  // addToDiag has an entry to add to.
  for (int32_t i = 0; i < L.P; i++) sink.put(i, i, values ? 1.0 : 0.0);
  for (int32_t r = 0; r < L.M; r++) {
    const KktRowKind kind = rowKind(L, r);
    if (kind == kRowAux || rowDropped(L, r)) continue;
    double d = 0.0;
    if (values) {
      if (kind == kRowEq) {
        d = -deltaEq;
      } else if (kind == kRowSingle) {
        d = -delta;
      } else {
        // Bound rows flagged as exempt keep the plain -s² on the diagonal; the other rows of this
        // branch get -s² - delta.
        const bool exempt = kind == kRowBound && ctx->barBoundExempt != nullptr &&
                            ctx->barBoundExempt[r - firstBoundRow(L)] != 0;
        d = -squaredSlackEntry(ctx, L, r) - (exempt ? 0.0 : delta);
      }
    }
    sink.put(rowPos(L, r), rowPos(L, r), d);
  }
  if (L.form == kKktFormIneqs) {
    for (int64_t k = 0; k < ctx->augProdNnz; k++) {
      const int32_t i = ctx->augProdRows[k], j = ctx->augProdCols[k];
      const double v = values ? ctx->augProdValues[k] : 0.0;
      if (i == j) {
        // The diagonal already has its place from the first loop, so the counting and pattern
        // passes must not put it a second time.
        if (values) sink.addToDiag(i, v);
      } else {
        sink.put(std::min(i, j), std::max(i, j), v);
      }
    }
  }
  for (int64_t t = 0; t < L.TJ; t++) {
    const int32_t r = ctx->barJacRow[t];
    if (rowDropped(L, r)) continue;
    // A column index lies below P and a row position does not, so the entry falls in the upper
    // triangle.
    sink.put(ctx->barJacCol[t], rowPos(L, r), values ? ctx->barJacVal[t] : 0.0);
  }
  if (L.form == kKktFormBounds && values) {
    for (int32_t k = 0; k < L.R; k++) {
      const double v2 = squaredSlackEntry(ctx, L, firstBoundRow(L) + k);
      // A slack entry whose square is zero would make the weight infinite, so a fixed huge weight
      // takes its place. The weight is also stored, for condensing and expanding right-hand sides.
      const double w = v2 > 0.0 ? 1.0 / v2 : kKktHugeWeight;
      sink.elimWeight(k, w);
      sink.addToDiag(ctx->barBoundVar[k], w);
    }
  }
}

void augRegularization(OBX_context *ctx) {
  double delta = 0.0;
  if (ctx->regularize_aug >= kRegularizeFrom || ctx->augRegularizing) {
    delta = std::max(ctx->absFeasError, ctx->absOptError);
    if (ctx->mu > 0.0 && ctx->mu <= delta) delta = ctx->mu;
    delta *= kDeltaScale;
    // Before the first minor iteration a vanishing delta is raised to the maximum, so tiny errors
    // at the start do not switch the regularization off.
    if (ctx->numMinorIters == 0 && delta <= kTinyDelta) delta = kMaxDelta;
    delta = std::min(delta, kMaxDelta);
  }
  const LinsolverWork *w = ctx->augLinsolverWork;
  const bool ma57NoPivoting = ctx->augLinsolverId == kLinsolverMa57 && w && w->icntl &&
                              (w->icntl[6] == 2 || w->icntl[6] == 3);
  // Without pivoting, a zero on the diagonal could not be avoided by a row exchange, so at least
  // 1e-15 is kept there even when regularization is not asked for.
  if (ma57NoPivoting || ctx->linsolver_pivottol <= 0.0) delta = std::max(delta, kDeltaFloor);
  ctx->augEqDelta = delta;
  // Equality rows take augEqDelta, the other rows dualRegDelta, which drops to 0 while the
  // feasibility mode is active.
  ctx->dualRegDelta = ctx->feasModeOn && ctx->feasModeActive ? 0.0 : delta;
}

void freeAugArrays(OBX_context *ctx) {
  freeLongArray(&ctx->augRowStart);
  freeIntArray(&ctx->augColInd);
  freeLongArray(&ctx->augColInd64);
  freeLongArray(&ctx->augRowPerm);
  freeIntArray(&ctx->augRowInd);
  freeIntArray(&ctx->augFill);
  freeDoubleArray(&ctx->augValues);
  freeDoubleArray(&ctx->augElimWeight);
  freeDoubleArray(&ctx->augElimRhs);
  freeDoubleArray(&ctx->augGather);
  freeLongArray(&ctx->augGRowStart);
  freeLongArray(&ctx->augGCols);
  freeLongArray(&ctx->augGEntry);
  freeDoubleArray(&ctx->augGValues);
  freeIntArray(&ctx->augProdRows);
  freeIntArray(&ctx->augProdCols);
  freeDoubleArray(&ctx->augProdValues);
  // The record describes an analysis of the structure just freed and must go with it.
  freeMemory(&ctx->augRecord);
  ctx->augProdNnz = 0;
  ctx->augEngineFactored = 0;
  ctx->augDim = 0;
  ctx->augNnz = 0;
}

// The entries' count per row, then row starts (the stored pattern's first array).
void countRows(OBX_context *ctx, const KktLayout &L) {
  allocLongArray(ctx, &ctx->augRowStart, static_cast<uint64_t>(L.N) + 1);
  std::fill(ctx->augRowStart, ctx->augRowStart + L.N + 1, 0);
  CountSink counter(ctx->augRowStart);
  augWalk(ctx, L, 0.0, 0.0, counter);
}

int64_t weightCount(const KktLayout &L) {
  // Form 2: one weight per bound row; form 3: one per row after the equality rows.
  return L.form == kKktFormIneqs ? L.M - L.Meq : L.R;
}

}  // namespace

// augValues and augElimWeight are kept, since the factorization is made again from them.
// augElimRhs can go because condenseaug fills it in each solve.
void releaseaugPattern(OBX_context *ctx) {
  freeLongArray(&ctx->augRowStart);
  freeIntArray(&ctx->augColInd);
  freeIntArray(&ctx->augRowInd);
  freeIntArray(&ctx->augFill);
  freeDoubleArray(&ctx->augElimRhs);
}

// Repeats the walk of the first build, so every entry returns to its old place and the kept values
// still match. This holds only while the form and the Jacobian's structure are unchanged.
void remakeaugPattern(OBX_context *ctx) {
  const KktLayout L = augLayout(ctx);
  countRows(ctx, L);
  countsToRowStarts(ctx->augRowStart, L.N);
  const uint64_t nnz = atLeastOne(ctx->augNnz);
  allocIntArray(ctx, &ctx->augColInd, nnz);
  allocIntArray(ctx, &ctx->augRowInd, nnz);
  allocIntArray(ctx, &ctx->augFill, atLeastOne(L.N));
  allocDoubleArray(ctx, &ctx->augElimRhs, atLeastOne(weightCount(L)));
  std::fill(ctx->augFill, ctx->augFill + L.N, 0);
  PatternSink placer(ctx, augStore(ctx));
  augWalk(ctx, L, 0.0, 0.0, placer);
}

bool augStorageShared(const OBX_context *ctx) {
  return ctx->singleSysStorage != 0 || ctx->linsolverUsed == kLinsolverQr;
}

void allocaug(OBX_context *ctx) {
  ctx->augDim = 0;
  ctx->augNnz = 0;
  freeMemory(&ctx->augRecord);  // a new structure: its analysis is still to come
  if (augStorageShared(ctx)) return;
  // Without rows nothing is factored or solved here (factoraug returns at once): no arrays,
  // only the controls. A solver callback still gets its system.
  if (ctx->lambdaLength < 1 && ctx->augLinsolverId != kLinsolverCallback) {
    attachLinsolverWork(ctx, kSystemBarrierAug);
    return;
  }
  const KktLayout L = augLayout(ctx);
  // Comes before the counting, because in form 3 the walk goes over the product's entries.
  if (L.form == kKktFormIneqs) buildCondensedProduct(ctx, L, augCondensed(ctx));
  countRows(ctx, L);
  ctx->augDim = L.N;
  ctx->augNnz = countsToRowStarts(ctx->augRowStart, L.N);

  const LinsolverId id = ctx->augLinsolverId;
  const uint64_t nnz = atLeastOne(ctx->augNnz);
  if (id == kLinsolverPardiso) {
    allocLongArray(ctx, &ctx->augColInd64, nnz);
    allocLongArray(ctx, &ctx->augRowPerm, nnz);
  } else {
    allocIntArray(ctx, &ctx->augColInd, nnz);
  }
  // These engines take the matrix in coordinate form and need a row index for each entry beside
  // the column index.
  if (isMa27(id) || id == kLinsolverMa57) allocIntArray(ctx, &ctx->augRowInd, nnz);
  allocDoubleArray(ctx, &ctx->augValues, nnz);
  allocIntArray(ctx, &ctx->augFill, atLeastOne(L.N));
  const int64_t weights = weightCount(L);
  allocDoubleArray(ctx, &ctx->augElimWeight, atLeastOne(weights));
  allocDoubleArray(ctx, &ctx->augElimRhs, atLeastOne(weights));
  LinsolverWork *w = attachLinsolverWork(ctx, kSystemBarrierAug);
  dimensionBarrierLinsolverArrays(ctx, w, id, ctx->augDim, ctx->augNnz);
}

void buildaug(OBX_context *ctx) {
  if (augStorageShared(ctx)) return;
  const LinsolverId id = ctx->augLinsolverId;
  if (ctx->augRowStart == nullptr) {
    if (ctx->lambdaLength < 1 && id != kLinsolverCallback)
      setLinsolverControls(ctx, attachLinsolverWork(ctx, kSystemBarrierAug), id, false);
    return;
  }
  setLinsolverControls(ctx, attachLinsolverWork(ctx, kSystemBarrierAug), id, false);
  const KktLayout L = augLayout(ctx);
  std::fill(ctx->augFill, ctx->augFill + L.N, 0);
  PatternSink placer(ctx, augStore(ctx));
  augWalk(ctx, L, 0.0, 0.0, placer);
  if (id == kLinsolverPardiso) buildRowPermutation(ctx, augStore(ctx), &ctx->augGather);
  ctx->augNeedsAnalysis = 1;
  if (id == kLinsolverCallback) {
    const int code = callLinsolverCallback(
        ctx, kLinsysAug, kLinsolverInit, ctx->augDim,
        static_cast<int32_t>(std::min<int64_t>(ctx->augNnz, INT32_MAX)), ctx->augColInd,
        ctx->augRowStart, nullptr, nullptr, nullptr, nullptr);
    if (code < 0) linsysCallbackFatal(ctx, kLinsysAug);
  }
}

void valuesaug(OBX_context *ctx) {
  if (augStorageShared(ctx) || ctx->augRowStart == nullptr) return;
  const bool timed = ctx->debug == 1 && ctx->timers != nullptr;
  if (timed) wallTimerStart(ctx->timers, kWallAugForm);
  // Sets the two deltas that the walk below puts on the row diagonals, so it has to run first.
  augRegularization(ctx);
  const KktLayout L = augLayout(ctx);
  if (L.form == kKktFormIneqs) {
    // Weights 1/s² of the eliminated rows, by row after the equality rows.
    for (int32_t r = 0; r < L.M; r++) {
      if (!rowDropped(L, r)) continue;
      const double s = ctx->barX[slackComponentOf(L, r)];
      // A slack of 0.5 gets the weight 4; a zero slack gets the huge weight.
      ctx->augElimWeight[r - L.Meq] = s * s > 0.0 ? 1.0 / (s * s) : kKktHugeWeight;
    }
    condensedProductValues(ctx, L, augCondensed(ctx), ctx->augElimWeight, L.Meq);
  }
  // Each pass over the entries starts from empty rows; counts left from the previous pass would
  // shift the values.
  std::fill(ctx->augFill, ctx->augFill + L.N, 0);
  ValueSink placer(ctx, augStore(ctx), nullptr, ctx->augElimWeight);
  augWalk(ctx, L, ctx->dualRegDelta, ctx->augEqDelta, placer);
  if (ctx->augLinsolverId == kLinsolverPardiso) gatherPermutedRows(augStore(ctx), ctx->augGather);
  if (timed) {
    wallTimerStop(ctx->timers, kWallAugForm);
    ctx->numAugForms++;
  }
}

void resetaug(OBX_context *ctx, int32_t form) {
  if (!augStorageShared(ctx)) {
    // allocaug does not free what it replaces, so the engine's and the system's arrays are
    // released first. The new form must then be set before it runs, since the layout depends on
    // it.
    releaseLinsolverArrays(ctx->augLinsolverWork);
    freeAugArrays(ctx);
  }
  ctx->augForm = form;
  allocaug(ctx);
  buildaug(ctx);
  LinsolverWork *w = ctx->augLinsolverWork;
  // Set after buildaug, which writes the engine's controls anew; a rebuilt MA57 system thus starts
  // with pivoting on.
  if (ctx->augLinsolverId == kLinsolverMa57 && w && w->icntl) w->icntl[6] = 1;
  ctx->augNeedsAnalysis = 1;
  ctx->augFactored = 0;
  ctx->augSwitchRequest = 0;
}

// The engine's own arrays are not touched here; resetaug releases those separately.
void freeaug(OBX_context *ctx) { freeAugArrays(ctx); }
