// Assembly of the Hessian and objective-gradient patterns of a solve, and the pending changes of
// constants and terms that a solve applies and records.
#include <string.h>

#include "api/eval_callback.h"
#include "api/linear_store.h"
#include "api/pattern_scheme.h"
#include "api/quadratic_store.h"
#include "api/solve.h"
#include "core/lifecycle.h"
#include "core/sort.h"
#include "core/temp_array.h"

namespace {

// Hessian option in effect whose pattern is assembled (the exact Hessian).
constexpr int32_t kHessoptExact = 1;

// Scratch copy of the Hessian entry list.
struct HessianScratch {
  TempArray<int32_t> vars1;
  TempArray<int32_t> vars2;
  TempArray<double> coefs;
  TempArray<int32_t> kinds;
  // The objective has a negative owner, a constraint its index, and callback entries m, so that
  // they sort behind all constraints.
  TempArray<int32_t> owners;
  // Maps an index of the collected list to its place in sorted order.
  TempArray<int64_t> place;
  // Maps a sorted place to its index in the pattern without duplicate pairs.
  TempArray<int64_t> merged;
  HessianScratch(OBX_context *ctx, int64_t count)
      : vars1(ctx, count),
        vars2(ctx, count),
        coefs(ctx, count),
        kinds(ctx, count),
        owners(ctx, count),
        place(ctx, count),
        merged(ctx, count) {}
};

// The quadratic entries grouped by owner: objective first, then constraint 0 .. m-1, each group
// in row-major order; callback entries (owner m) last, dropped by the caller.
struct OwnerOrder {
  TempArray<int32_t> keys;
  TempArray<int32_t> sortedKeys;
  // Sorted place of the j-th entry in owner order.
  TempArray<int64_t> perm;
  // First index of each key's group; the element at m + 1 is therefore the number of quadratic
  // entries.
  TempArray<int64_t> starts;
  OwnerOrder(OBX_context *ctx, int64_t count, int32_t m, const int32_t *owners)
      : keys(ctx, count),
        sortedKeys(ctx, count),
        perm(ctx, count),
        starts(ctx, static_cast<uint64_t>(m) + 2) {
    // The shift by one makes the objective's -1 a valid bucket. With m = 2 the keys are 0 for the
    // objective, 1 and 2 for the constraints and 3 for callbacks. Entries with equal keys must
    // keep their order, since sameTerm compares neighbours only.
    for (int64_t s = 0; s < count; s++) keys[s] = owners[s] + 1;
    bucketSortInt(keys.get(), sortedKeys.get(), perm.get(), starts.get(), m + 2, count);
  }
};

int64_t callbackHessianEntries(const ModelInstance *model) {
  int64_t total = 0;
  for (int32_t c = 0; c < model->numCallbacks; c++) total += model->callbacks[c]->nnzH;
  return total;
}

}  // namespace

// Sorts the collected entries twice: by variable pair to find the pattern, then by owner to lay
// out the quadratic terms. Afterwards the entry list holds quadratic terms only, and callback
// entries live on as positions in hessPos. A second run would misread those positions as list
// indices, which is why assemblePatterns tests hessAssembled first.
void assembleHessianPattern(OBX_context *ctx, ModelInstance *model) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  const int64_t count = model->hessEntryCount;
  QuadraticTermStore *quadratic = model->quadraticStore;
  if (count == 0) {
    ctx->app_nnzH = 0;
    model->hessAssembled = 1;
    return;
  }
  // Sorting happens on copies because the model's own list must stay intact until every allocation
  // has succeeded.
  HessianScratch list(ctx, count);
  memcpy(list.vars1.get(), model->hessEntryVars1, sizeof(int32_t) * count);
  memcpy(list.vars2.get(), model->hessEntryVars2, sizeof(int32_t) * count);
  memcpy(list.coefs.get(), model->hessEntryCoefs, sizeof(double) * count);
  memcpy(list.kinds.get(), model->hessEntryKinds, sizeof(int32_t) * count);
  for (int64_t e = 0; e < count; e++)
    list.owners[e] = model->hessEntryKinds[e] == kEntryCallback ? m : model->hessEntryOwners[e];

  // Pairs (0,1), (0,0), (0,1) sort to (0,0), (0,1), (0,1). Then merged is 0, 1, 1 and distinct is
  // 2, and the second collected entry has place 0.
  const int64_t distinct =
      sortAndMerge(ctx, n, n, count, list.vars1.get(), list.vars2.get(), list.coefs.get(),
                   list.kinds.get(), list.owners.get(), list.place.get(), list.merged.get());
  const bool exact = ctx->hessoptUsed == kHessoptExact;
  // Quadratic terms of one function on one pair add up when the exact pattern merged pairs.
  const bool mergeTerms = exact && distinct < count;
  const OwnerOrder order(ctx, count, m, list.owners.get());
  const int64_t numQuadratic = order.starts[m + 1];
  // Looking at the previous entry suffices because each owner's group is in row-major order. If
  // constraint 0 holds the pair (0,1) with 2 and with 3, the exact option keeps one term of 5;
  // otherwise both terms stay and share one pattern position.
  auto sameTerm = [&](int64_t j) {
    if (!mergeTerms || j == 0) return false;
    const int64_t s = order.perm[j];
    const int64_t prev = order.perm[j - 1];
    return list.owners[s] == list.owners[prev] && list.vars1[s] == list.vars1[prev] &&
           list.vars2[s] == list.vars2[prev];
  };
  // Counted ahead of the copy so that the new arrays get their final size.
  int64_t kept = 0;
  for (int64_t j = 0; j < numQuadratic; j++)
    if (!sameTerm(j)) kept++;

  // A list of callback entries alone keeps 0 terms; the arrays then have one unused element.
  NewArray<int32_t> vars1(ctx, kept > 0 ? kept : 1);
  NewArray<int32_t> vars2(ctx, kept > 0 ? kept : 1);
  NewArray<double> coefs(ctx, kept > 0 ? kept : 1);
  NewArray<int32_t> kinds(ctx, kept > 0 ? kept : 1);
  NewArray<int32_t> owners(ctx, kept > 0 ? kept : 1);
  NewArray<int64_t> pos(ctx, kept > 0 ? kept : 1);
  NewArray<int32_t> patternRows(ctx, distinct);
  NewArray<int32_t> patternCols(ctx, distinct);
  NewArray<double> hess(ctx, exact ? distinct : 0);
  TempArray<int64_t> conStart(ctx, static_cast<uint64_t>(m) + 1);
  const int64_t callbackEntries = callbackHessianEntries(model);
  // New positions wait here because hessPos is still needed to look up the old ones and must not
  // change before the allocations are done.
  TempArray<int64_t> callbackPos(ctx, static_cast<uint64_t>(callbackEntries));

  // Everything is allocated: build the results, then replace the model's arrays.
  int64_t to = -1;
  int64_t numObjTerms = 0;
  for (int64_t j = 0; j < numQuadratic; j++) {
    const int64_t s = order.perm[j];
    if (sameTerm(j)) {
      // A term has been written by now, since sameTerm is false for the first entry.
      coefs[to] += list.coefs[s];
      continue;
    }
    to++;
    vars1[to] = list.vars1[s];
    vars2[to] = list.vars2[s];
    coefs[to] = list.coefs[s];
    kinds[to] = kEntryQuadratic;
    owners[to] = list.owners[s];
    pos[to] = list.merged[s];
    if (owners[to] < 0) numObjTerms++;
  }
  // Builds each constraint's range from the end of its last term. With 2 objective terms followed
  // by terms of constraints 0, 0 and 2 (m = 3), conStart goes from 2, 2, 2, 2 to 2, 4, 2, 5. The
  // last loop lifts it to 2, 4, 4, 5, which leaves constraint 1 an empty range.
  for (int32_t k = 0; k <= m; k++) conStart[k] = numObjTerms;
  for (int64_t e = numObjTerms; e < kept; e++) conStart[owners[e] + 1] = e + 1;
  for (int32_t k = 1; k <= m; k++)
    if (conStart[k] < conStart[k - 1]) conStart[k] = conStart[k - 1];
  // Duplicate pairs write the same row and column again, so it does not matter which one comes
  // last.
  for (int64_t s = 0; s < count; s++) {
    patternRows[list.merged[s]] = list.vars1[s];
    patternCols[list.merged[s]] = list.vars2[s];
  }
  // Positions refer to the merged pattern whatever the option, so that a later solve with the
  // exact Hessian can use them.
  int64_t t = 0;
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    const EvalCallback *cb = model->callbacks[c];
    for (int64_t k = 0; k < cb->nnzH; k++, t++)
      callbackPos[t] = list.merged[list.place[cb->hessPos[k]]];
  }

  vars1.replace(&model->hessEntryVars1);
  vars2.replace(&model->hessEntryVars2);
  coefs.replace(&model->hessEntryCoefs);
  kinds.replace(&model->hessEntryKinds);
  owners.replace(&model->hessEntryOwners);
  pos.replace(&model->hessEntryPos);
  model->hessEntryCount = kept;
  quadratic->numTerms = kept;
  quadratic->numObjTerms = numObjTerms;
  quadratic->numConTerms = kept - numObjTerms;
  quadratic->objRange[0] = 0;
  quadratic->objRange[1] = numObjTerms;
  memcpy(quadratic->conStart, conStart.get(), sizeof(int64_t) * (static_cast<size_t>(m) + 1));
  // Without the exact option the context reports no Hessian entries, and the model holds the
  // pattern until publishHessianPattern hands it over.
  if (exact) {
    ownInternalHessianPattern(ctx);
    patternRows.replace(&ctx->app_hessIndexRows);
    patternCols.replace(&ctx->app_hessIndexCols);
    hess.replace(&ctx->app_hess);
    ctx->app_nnzH = distinct;
  } else {
    patternRows.replace(&model->hessPatternRows);
    patternCols.replace(&model->hessPatternCols);
    model->hessPatternNnz = distinct;
    ctx->app_nnzH = 0;
  }
  // The callbacks must be walked in the same order as when callbackPos was filled.
  t = 0;
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    EvalCallback *cb = model->callbacks[c];
    for (int64_t k = 0; k < cb->nnzH; k++) cb->hessPos[k] = callbackPos[t++];
  }
  model->hessAssembled = 1;
}

void publishHessianPattern(OBX_context *ctx, ModelInstance *model) {
  // Nothing to do when the model holds no pattern, as after an exact assembly or an earlier
  // hand-over, or when the context already has its Hessian values.
  if (model->hessPatternRows == nullptr || ctx->app_hess != nullptr) return;
  // Allocated before anything moves, so running out of memory leaves the pattern with the model.
  NewArray<double> hess(ctx, model->hessPatternNnz);
  hess.replace(&ctx->app_hess);
  ownInternalHessianPattern(ctx);
  freeIntArray(&ctx->app_hessIndexRows);
  freeIntArray(&ctx->app_hessIndexCols);
  ctx->app_hessIndexRows = model->hessPatternRows;
  ctx->app_hessIndexCols = model->hessPatternCols;
  // Ownership has moved to the context; clearing the model's pointers keeps the arrays from having
  // two owners.
  model->hessPatternRows = nullptr;
  model->hessPatternCols = nullptr;
  ctx->app_nnzH = model->hessPatternNnz;
}

// Marks every variable the objective depends on and fills app_objGrad with the linear
// coefficients. It needs assembleHessianPattern to have run, because objRange indexes the entry
// list in owner order.
void assembleObjGradPattern(OBX_context *ctx, ModelInstance *model) {
  const int32_t n = ctx->app_n;
  LinearTermStore *linear = model->linearStore;
  allocIntArray(ctx, &model->objGradVars, static_cast<uint64_t>(n));
  TempArray<int32_t> deleted(ctx, linear->numObjDeletions > 0 ? static_cast<uint64_t>(n) : 0);

  memset(model->objGradVars, 0, sizeof(int32_t) * n);
  memset(ctx->app_objGrad, 0, sizeof(double) * n);
  if (linear->numObjDeletions > 0) {
    // Terms present at the last solve go when their variable is queued; later ones stay.
    for (int64_t q = 0; q < linear->numObjDeletions; q++) deleted[linear->objDelVars[q]] = 1;
    int64_t kept = 0;
    for (int64_t k = 0; k < linear->numObjTerms; k++) {
      // Compacts in place; kept never passes k, so no unread term is overwritten.
      if (k < linear->numObjTermsAtSolve && deleted[linear->objVars[k]]) continue;
      linear->objVars[kept] = linear->objVars[k];
      linear->objCoefs[kept] = linear->objCoefs[k];
      kept++;
    }
    // Every dropped term lay below the old limit, so the limit falls by the number dropped. With 5
    // terms, 3 of them from the last solve, and 1 dropped, it becomes 2. This must precede the
    // update of numObjTerms.
    linear->numObjTermsAtSolve -= linear->numObjTerms - kept;
    linear->numObjTerms = kept;
    linear->numObjDeletions = 0;
    freeIntArray(&linear->objDelVars);
  }
  *linear->objHasTerms = linear->numObjTerms > 0 ? 1 : 0;
  // Repeated terms add up: 2 and 5 on variable 3 give a gradient entry of 7 and a single mark.
  for (int64_t k = 0; k < linear->numObjTerms; k++) {
    model->objGradVars[linear->objVars[k]] = 1;
    ctx->app_objGrad[linear->objVars[k]] += linear->objCoefs[k];
  }
  const QuadraticTermStore *quadratic = model->quadraticStore;
  // Quadratic terms add marks but no values, as their derivative depends on the point.
  for (int64_t e = quadratic->objRange[0]; e < quadratic->objRange[1]; e++) {
    model->objGradVars[model->hessEntryVars1[e]] = 1;
    model->objGradVars[model->hessEntryVars2[e]] = 1;
  }
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    const EvalCallback *cb = model->callbacks[c];
    for (int64_t k = 0; k < cb->numObjGrad; k++) model->objGradVars[cb->objGradVars[k]] = 1;
  }
  // Marks are 0 or 1, so their sum is the number of distinct variables.
  int64_t marked = 0;
  for (int32_t j = 0; j < n; j++) marked += model->objGradVars[j];
  model->objGradNnz = marked;
  if (ctx->app_objType == 1 && linear->numObjTerms == 0 && ctx->isSqpQpSub == 0)
    ctx->app_objType = -1;
}

// Deletion comes before addition, so a constant of 5 that was deleted and then given a change of 3
// ends as 3; without the deletion it ends as 8. Resetting the changes keeps a repeated call from
// adding them twice.
void applyConstantChanges(OBX_context *ctx, ModelInstance *model) {
  if (*model->objConstantDeleted) *model->objConstant = 0.0;
  *model->objConstant += *model->objConstantChange;
  *model->objConstantDeleted = 0;
  *model->objConstantChange = 0.0;
  for (int32_t i = 0; i < ctx->app_m; i++) {
    // Either array may be absent on its own, meaning no pending change of that kind.
    if (model->conConstantDeleted && model->conConstantDeleted[i]) ctx->app_cConstants[i] = 0.0;
    if (model->conConstantChanges) ctx->app_cConstants[i] += model->conConstantChanges[i];
  }
  freeIntArray(&model->conConstantDeleted);
  freeDoubleArray(&model->conConstantChanges);
}

void clearPendingChanges(OBX_context *, ModelInstance *model) {
  *model->objConstantChange = 0.0;
  *model->objConstantDeleted = 0;
  freeDoubleArray(&model->conConstantChanges);
  freeIntArray(&model->conConstantDeleted);
  // These counts separate what this solve has seen from what is added later. A deletion queued
  // afterwards removes only objective terms below numObjTermsAtSolve, so a new term on the same
  // variable survives it.
  model->jacEntryCountAtSolve = model->jacEntryCount;
  LinearTermStore *linear = model->linearStore;
  linear->numObjTermsAtSolve = linear->numObjTerms;
  linear->numConTermsAtSolve = linear->numConTerms;
  linear->numObjDeletions = 0;
  linear->numConDeletions = 0;
  freeIntArray(&linear->objDelVars);
  freeIntArray(&linear->conDelCons);
  freeIntArray(&linear->conDelVars);
}
