// Work records of the sparse linear systems.
#include "kkt/linsolver_work.h"

#include "core/memory.h"
#include "kkt/direct_engine.h"

namespace {

// Returns the address of the context's pointer, not the pointer itself, so that
// attachLinsolverWork can store a new record there.
LinsolverWork **slotOfSystem(OBX_context *ctx, int32_t systemNumber) {
  switch (systemNumber) {
    case kSystemBarrierAug:
      return &ctx->augLinsolverWork;
    case kSystemBarrierKkt:
      return &ctx->kktLinsolverWork;
    case kSystemActiveSetAug:
      return &ctx->asAugLinsolverWork;
    case kSystemActiveSetKkt:
      return &ctx->asKktLinsolverWork;
    default:
      return nullptr;
  }
}

}  // namespace

LinsolverWork *linsolverWorkOfSystem(OBX_context *ctx, int32_t systemNumber) {
  LinsolverWork **slot = slotOfSystem(ctx, systemNumber);
  return slot ? *slot : nullptr;
}

LinsolverWork *attachLinsolverWork(OBX_context *ctx, int32_t systemNumber) {
  LinsolverWork **slot = slotOfSystem(ctx, systemNumber);
  if (slot == nullptr) return nullptr;
  // An existing record is returned untouched, with its controls and arrays, so repeated calls are
  // harmless.
  if (*slot == nullptr) allocMemory(ctx, slot, sizeof(LinsolverWork));
  return *slot;
}

void releaseLinsolverArrays(LinsolverWork *w) {
  if (w == nullptr) return;
  freeLongArray(&w->keep);
  freeLongArray(&w->iwork);
  freeDoubleArray(&w->fact);
  freeLongArray(&w->ifact);
  freeDoubleArray(&w->solveWork);
  // The lengths must drop to zero with the arrays: linsolverSolve allocates solveWork only when
  // lsolveWork is too small, and a stale length would leave it passing a null array.
  w->lkeep = w->liwork = w->lfact = w->lifact = w->lsolveWork = 0;
  w->storagePending = 0;
  w->nsteps = w->maxfrt = 0;
  directEngineFree(&w->engine);
  w->outside.memoryHeld = 0;
  w->outside.analysed = 0;
}

// The arrays go first because they are reached through the record. Controls and information arrays
// are freed only here, as releaseLinsolverArrays keeps them for the next structure.
void freeLinsolverWork(LinsolverWork **work) {
  if (*work == nullptr) return;
  LinsolverWork *w = *work;
  releaseLinsolverArrays(w);
  freeLongArray(&w->icntl);
  freeDoubleArray(&w->cntl);
  freeLongArray(&w->info);
  freeDoubleArray(&w->rinfo);
  freeMemory(work);
}
