// Sub-contexts for internal solves and the deep copy of a model record.
#include "api/sub_context.h"

#include <string.h>

#include <algorithm>

#include "api/eval_callback.h"
#include "api/l2norm.h"
#include "api/linear_store.h"
#include "api/quadratic_store.h"
#include "core/lifecycle.h"
#include "core/memory.h"

namespace {

// A fresh array of max(1, capacity, count) entries holding the count entries of from and zeros
// after them; NULL stays NULL. Only the entries past the copied ones are cleared.
template <class T>
void copyEntries(OBX_context *ctx, T **to, const T *from, int64_t count, int64_t capacity) {
  *to = nullptr;
  // Whatever *to held before is overwritten without being released, so the target field must own
  // no array when this runs. A NULL source leaves it NULL, which keeps an absent list absent in
  // the copy.
  if (from == nullptr) return;
  const int64_t used = count > 0 ? count : 0;
  // With count 5 and capacity 8 the array gets 8 entries, 5 copied and 3 zeroed. With both at 0 it
  // gets a single zero entry, so an empty but present list stays distinct from an absent one. A
  // negative count copies nothing.
  const int64_t length = std::max<int64_t>({1, capacity, used});
  allocTyped(ctx, to, static_cast<uint64_t>(length), sizeof(T), false);
  if (used > 0) memcpy(*to, from, static_cast<size_t>(used) * sizeof(T));
  memset(*to + used, 0, static_cast<size_t>(length - used) * sizeof(T));
}

}  // namespace

// Builds the context in stages, each run only if the one before succeeded, so a caller gets either
// a complete context or NULL.
OBX_context *newSubContext(OBX_puts *putsCallback, void *userParams, int kind) {
  OBX_context *ctx = newInternalContext(putsCallback, userParams, kind);
  if (ctx == nullptr) return nullptr;
  bool ok = initModelInstance(ctx) == 0;
  if (ok && putsCallback) ok = OB_set_puts_callback(ctx, putsCallback, userParams) == 0;
  if (!ok) {
    // The model is released first and its pointer cleared, so that OBX_free does not meet a
    // pointer to a record already gone.
    freeModelInstance(ctx->modelInstance);
    ctx->modelInstance = nullptr;
    OBX_free(&ctx);
    return nullptr;
  }
  return ctx;
}

// Works from plain fields to owned arrays, then to the stores, blocks and callbacks. The array
// pointers of dst are overwritten, which is why dst has to be empty. On a return of 1 dst holds a
// partial copy, with its counts matching the blocks and callbacks attached so far.
int copyModelInstance(OBX_context *dstCtx, const ModelInstance *src, ModelInstance *dst) {
  dst->varsAdded = src->varsAdded;
  dst->consAdded = src->consAdded;
  dst->objAdded = src->objAdded;
  dst->rsdAdded = src->rsdAdded;
  dst->numVarsAdded = src->numVarsAdded;
  dst->numConsAdded = src->numConsAdded;
  dst->numRsdsAdded = src->numRsdsAdded;
  dst->fdModes = src->fdModes;
  dst->haveExactGradients = src->haveExactGradients;
  dst->objHasQuadratic = src->objHasQuadratic;
  // These three are values behind pointers: dst keeps its own storage and takes only the number,
  // and nothing is copied when either side lacks the storage.
  if (src->objConstant && dst->objConstant) *dst->objConstant = *src->objConstant;
  if (src->objConstantChange && dst->objConstantChange)
    *dst->objConstantChange = *src->objConstantChange;
  if (src->objConstantDeleted && dst->objConstantDeleted)
    *dst->objConstantDeleted = *src->objConstantDeleted;
  dst->objGradNnz = src->objGradNnz;
  dst->jacEntryCount = src->jacEntryCount;
  dst->jacEntryCountAtSolve = src->jacEntryCountAtSolve;
  dst->jacEntryCountAssembled = src->jacEntryCountAssembled;
  dst->rsdJacEntryCount = src->rsdJacEntryCount;
  dst->hessEntryCount = src->hessEntryCount;

  const int64_t n = src->context && src->context->app_n > 0 ? src->context->app_n : 0;
  const LinearTermStore *linear = src->linearStore;
  const QuadraticTermStore *quadratic = src->quadraticStore;
  // The term counts of the stores serve as capacities, so that the copied lists have room for
  // terms that are stored but not yet listed as entries.
  const int64_t conTerms = linear ? linear->numConTerms : 0;
  const int64_t rsdTerms = linear ? linear->numRsdTerms : 0;
  const int64_t quadTerms = quadratic ? quadratic->numTerms : 0;
  const int64_t quadJac = quadratic ? quadratic->numJacEntries : 0;
  copyEntries(dstCtx, &dst->objGradVars, src->objGradVars, n, n);
  copyEntries(dstCtx, &dst->jacEntryCoefs, src->jacEntryCoefs, src->jacEntryCount, conTerms);
  // With 3 linear terms, 2 Jacobian entries from quadratic terms and 4 entries listed, the
  // capacity is 5: four entries are copied and the fifth is zero.
  copyEntries(dstCtx, &dst->jacEntryCons, src->jacEntryCons, src->jacEntryCount, conTerms + quadJac);
  copyEntries(dstCtx, &dst->jacEntryVars, src->jacEntryVars, src->jacEntryCount, conTerms + quadJac);
  copyEntries(dstCtx, &dst->jacEntryPos, src->jacEntryPos, src->jacEntryCount, conTerms + quadJac);
  // For a source that is not least-squares and has app_r at 0, the residual lists of dst are left
  // as they were; the same flag later guards their kinds, which run parallel to them.
  const bool residuals = src->context && (src->context->isLsq || src->context->app_r > 0);
  if (residuals) {
    const int64_t count = src->rsdJacEntryCount;
    copyEntries(dstCtx, &dst->rsdJacEntryRsds, src->rsdJacEntryRsds, count, rsdTerms);
    copyEntries(dstCtx, &dst->rsdJacEntryVars, src->rsdJacEntryVars, count, rsdTerms);
    copyEntries(dstCtx, &dst->rsdJacEntryCoefs, src->rsdJacEntryCoefs, count, rsdTerms);
    copyEntries(dstCtx, &dst->rsdJacEntryPos, src->rsdJacEntryPos, count, rsdTerms);
  }
  const int64_t hess = src->hessEntryCount;
  copyEntries(dstCtx, &dst->hessEntryVars1, src->hessEntryVars1, hess, quadTerms);
  copyEntries(dstCtx, &dst->hessEntryVars2, src->hessEntryVars2, hess, quadTerms);
  copyEntries(dstCtx, &dst->hessEntryCoefs, src->hessEntryCoefs, hess, quadTerms);
  copyEntries(dstCtx, &dst->hessEntryPos, src->hessEntryPos, hess, quadTerms);
  copyEntries(dstCtx, &dst->hessEntryOwners, src->hessEntryOwners, hess, quadTerms);
  // The kinds and the assembled state go with the lists: a list never assembled still holds the
  // callbacks' entries among its own, an assembled one holds them only in the callbacks'
  // positions in the patterns the context copy carries.
  copyEntries(dstCtx, &dst->jacEntryKinds, src->jacEntryKinds, src->jacEntryCount,
              conTerms + quadJac);
  if (residuals)
    copyEntries(dstCtx, &dst->rsdJacEntryKinds, src->rsdJacEntryKinds, src->rsdJacEntryCount,
                rsdTerms);
  copyEntries(dstCtx, &dst->hessEntryKinds, src->hessEntryKinds, hess, quadTerms);
  dst->hessAssembled = src->hessAssembled;
  dst->jacAssembled = src->jacAssembled;
  dst->rsdJacAssembled = src->rsdJacAssembled;
  dst->hessPatternNnz = src->hessPatternNnz;
  // Capacity 0 makes the pattern arrays exactly as long as their entry count, or one entry long
  // when that count is 0.
  copyEntries(dstCtx, &dst->hessPatternRows, src->hessPatternRows, src->hessPatternNnz, 0);
  copyEntries(dstCtx, &dst->hessPatternCols, src->hessPatternCols, src->hessPatternNnz, 0);

  // A store is filled only where both sides have one; none is created here.
  if (linear && dst->linearStore) copyLinearTermStore(dstCtx, dst, linear, dst->linearStore);
  if (quadratic && dst->quadraticStore)
    copyQuadraticTermStore(dstCtx, dst, quadratic, dst->quadraticStore);

  int result = 0;
  // One slot more than the count, so 3 blocks get 4 slots and a source without blocks still yields
  // an array.
  allocMemory(dstCtx, &dst->l2Blocks,
              checkedByteSize(dstCtx, static_cast<uint64_t>(std::max(src->numL2Blocks, 0)) + 1,
                              sizeof(L2NormBlock *)));
  // The count restarts at 0 and rises as blocks are attached, so it covers filled slots only, even
  // when the loop stops early.
  dst->numL2Blocks = 0;
  for (int32_t k = 0; k < src->numL2Blocks; k++) {
    const L2NormBlock *from = src->l2Blocks[k];
    L2NormBlock *to = newL2NormBlock(dstCtx, dst, from->nCoords, from->nnz);
    // A failed block ends this loop but not the copy: the callbacks are still copied and the 1 is
    // returned at the end. A failed callback below returns at once.
    if (to == nullptr) {
      result = 1;
      break;
    }
    // Attached before the copy, so that the model releases it when the copy runs out of memory.
    dst->l2Blocks[dst->numL2Blocks++] = to;
    copyL2NormBlock(dstCtx, from, to);
  }
  allocMemory(dstCtx, &dst->callbacks,
              checkedByteSize(dstCtx, static_cast<uint64_t>(std::max(src->numCallbacks, 0)) + 1,
                              sizeof(EvalCallback *)));
  dst->numCallbacks = 0;
  for (int32_t k = 0; k < src->numCallbacks; k++) {
    EvalCallback *to = newEvalCallback(dstCtx, dst);
    if (to == nullptr) return 1;
    dst->callbacks[dst->numCallbacks++] = to;
    copyEvalCallback(dstCtx, src->callbacks[k], to);
    // Set after the copy, so that the index is the callback's position in the list of dst whatever
    // copyEvalCallback wrote there.
    to->index = k;
  }
  return result;
}
