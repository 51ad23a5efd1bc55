// Work storage of an active-set run, allocated once by its set-up.
#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/lp_subproblem.h"
#include "activeset/working_set.h"
#include "core/memory.h"
#include "kkt/linsolver.h"

namespace {

uint64_t count(int64_t c) { return static_cast<uint64_t>(std::max<int64_t>(c, 1)); }

// Storage of one system for the linear solver in effect.
void allocSystem(OBX_context *ctx, int32_t id, int64_t capacity, int64_t rowPointers,
                 int32_t **rows, int32_t **cols, int64_t **cols64, int64_t **rowStart,
                 double **vals) {
  allocDoubleArray(ctx, vals, count(capacity));
  allocIntArray(ctx, rows, count(capacity));
  if (id == kLinsolverPardiso) {
    allocLongArray(ctx, rowStart, count(rowPointers));
    allocLongArray(ctx, cols64, count(capacity));
  }
  allocIntArray(ctx, cols, count(capacity));
}

constexpr int64_t kMinFactorLength = 100000;

// The analysis and the factorization write these before they read them; only the first entry of
// a new IFACT, which reads as "no factor" while it is 0, starts at zero. Not filling the
// megabytes of the minimum lengths keeps a node's solve cheap.
void allocStorage(OBX_context *ctx, LinsolverWork *w) {
  const bool fresh = w->ifact == nullptr;
  allocTyped(ctx, &w->keep, count(w->lkeep), sizeof(int64_t), false);
  allocTyped(ctx, &w->iwork, count(w->liwork), sizeof(int64_t), false);
  allocTyped(ctx, &w->fact, count(w->lfact), sizeof(double), false);
  allocTyped(ctx, &w->ifact, count(w->lifact), sizeof(int64_t), false);
  if (fresh) w->ifact[0] = 0;
}

// MA27/MA57 storage of one system: with O = 2n + rows and P = 3 O, KEEP P (MA27) or
// entries + 2P + 42 (MA57), IWORK 2 O (MA27) or 5 O (MA57), FACT max(L, 100000) and IFACT
// max(L + L/2, 100000) with L = P + entries + 1, entries being twice the system's entry capacity
// (the set-up's sizes).
void allocFactorStorage(OBX_context *ctx, int32_t id, int32_t systemNumber, int32_t n,
                        int64_t rows, int64_t entries) {
  LinsolverWork *w = attachLinsolverWork(ctx, systemNumber);
  const int64_t o = 2 * int64_t{n} + rows, p = 3 * o;
  const int64_t l = p + entries + 1;
  w->lkeep = isMa27(id) ? p : entries + 2 * p + 42;
  w->liwork = isMa27(id) ? 2 * o : 5 * o;
  w->lfact = std::max(l, kMinFactorLength);
  w->lifact = std::max(l + l / 2, kMinFactorLength);
  // New storage waits for the first analysis (allocPendingFactorStorage): a node's LP runs
  // rarely factor, and the megabytes of the minimum lengths would be taken and given back to
  // the system at every one. Storage kept from an earlier run takes the new lengths now.
  if (w->ifact == nullptr || w->storagePending) {
    w->storagePending = 1;
    return;
  }
  allocStorage(ctx, w);
}

}  // namespace

void allocPendingFactorStorage(OBX_context *ctx, LinsolverWork *w) {
  if (!w->storagePending) return;
  allocStorage(ctx, w);
  w->storagePending = 0;
}

void allocActiveSetWork(OBX_context *ctx, int32_t n, int32_t m) {
  ActiveSetState *as = activeSetState(ctx);
  const int64_t rows = as->asNumRows;
  const int64_t wide = std::max<int64_t>(n, rows);
  allocDoubleArray(ctx, &as->asX, count(n));
  allocDoubleArray(ctx, &as->asGrad, count(n));
  allocDoubleArray(ctx, &as->asLastStep, count(n));
  allocIntArray(ctx, &as->asColCounts, count(n));
  allocLongArray(ctx, &as->asColStarts, count(int64_t{n} + 1));
  allocIntArray(ctx, &as->asColFill, count(wide));
  allocIntArray(ctx, &as->asConRow, count(m));
  allocIntArray(ctx, &as->asRowCon, count(rows));
  allocIntArray(ctx, &as->asRowCounts, count(rows));
  allocDoubleArray(ctx, &as->asCon, count(rows));
  allocZeroedArray(ctx, &as->asViolMarks, count(rows));
  allocDoubleArray(ctx, &as->asPlainMult, count(int64_t{m} + n));
  allocDoubleArray(ctx, &as->asLpDualMult, count(int64_t{m} + n));
  allocZeroedArray(ctx, &as->asLambda, count(rows + n));
  const int64_t j = as->asJacNnzAlloc;
  allocIntArray(ctx, &as->asJacRows, count(j));
  allocIntArray(ctx, &as->asJacCols, count(j));
  allocDoubleArray(ctx, &as->asJacVals, count(j));
  allocWorkingSetArrays(ctx);
  std::fill(as->asConWorkSet, as->asConWorkSet + std::max<int64_t>(rows, 1), 0);
  allocLpSubproblemArrays(ctx);
  allocStepArrays(ctx, n);
  // Refinement buffers of the two systems.
  const int64_t lpCols = int64_t{n} + rows + ctx->numEqCons;
  const int64_t refine = std::max<int64_t>(2 * int64_t{n}, lpCols + as->asNumLpRows + 1);
  allocDoubleArray(ctx, &as->asRefineRhs, count(refine));
  allocDoubleArray(ctx, &as->asRefineX, count(refine));
  allocDoubleArray(ctx, &as->asRefineBest, count(refine));
  as->asRefineCapacity = refine;
  const int32_t id = as->asLinsolverId;
  if (id == kLinsolverQr) {
    allocDoubleArray(ctx, &as->asQrMatrix, count(int64_t{n} * wide));
    allocDoubleArray(ctx, &as->asQrQ, count(int64_t{n} * n));
    return;
  }
  const int64_t pointers = int64_t{n} + wide + 1;
  allocSystem(ctx, id, as->asAugCapacity, pointers, &as->asAugRows, &as->asAugCols,
              &as->asAugCols64, &as->asAugRowStart, &as->asAugVals);
  const bool sqp = ctx->algorithmUsed == 4;
  if (sqp)
    allocSystem(ctx, id, as->asKktCapacity, pointers, &as->asKktRows, &as->asKktCols,
                &as->asKktCols64, &as->asKktRowStart, &as->asKktVals);
  if (!isMa27(id) && id != kLinsolverMa57) return;
  allocFactorStorage(ctx, id, kSystemActiveSetAug, n, rows, 2 * as->asAugCapacity);
  if (sqp) allocFactorStorage(ctx, id, kSystemActiveSetKkt, n, rows, 2 * as->asKktCapacity);
}
