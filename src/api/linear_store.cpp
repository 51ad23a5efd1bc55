// The linear term store: creation, release, copy, growth with the constraints, queued
// deletions and the evaluation kernels.
#include "api/linear_store.h"

#include <string.h>

#include "api/frame.h"
#include "api/grow.h"
#include "api/quadratic_store.h"
#include "core/memory.h"
#include "core/sort.h"

// Keeps a model's linear terms and adds their values and derivatives into the evaluation arrays.
// Objective terms live in arrays the store owns, while constraint and residual terms are read
// through pointers into the model's entry lists, so those pointers must be set again whenever a
// list moves. Queued constraint deletions are applied by compacting the model's Jacobian entry
// list in place. The kernels then read the first numConTerms or numRsdTerms entries through the
// views.
LinearTermStore *newLinearTermStore(OBX_context *ctx, ModelInstance *model) {
  const int code = guardedCall(ctx, [&] {
    LinearTermStore *store = nullptr;
    allocMemory(ctx, &store, sizeof(LinearTermStore));
    // Attached before the next allocation, so that if objHasTerms cannot be obtained the model
    // still owns the store, even though this function then returns null.
    model->linearStore = store;
    store->context = ctx;
    store->model = model;
    allocIntArray(ctx, &store->objHasTerms, 1);
    return 0;
  });
  return code == 0 ? model->linearStore : nullptr;
}

// The con and rsd views are not freed, because those arrays belong to the model.
void freeLinearTermStore(LinearTermStore *store) {
  if (store == nullptr) return;
  freeDoubleArray(&store->objCoefs);
  freeIntArray(&store->objVars);
  freeIntArray(&store->objHasTerms);
  freeIntArray(&store->objDelVars);
  freeIntArray(&store->conHasTerms);
  freeIntArray(&store->conDelCons);
  freeIntArray(&store->conDelVars);
  freeMemory(&store);
}

// Copies the pointers only; after the model reallocates its entry list, the old views would dangle
// until this runs again.
void pointLinearConViews(LinearTermStore *store) {
  ModelInstance *model = store->model;
  store->conCoefs = model->jacEntryCoefs;
  store->conCons = model->jacEntryCons;
  store->conVars = model->jacEntryVars;
  store->conJacPos = model->jacEntryPos;
}

void pointLinearRsdViews(LinearTermStore *store) {
  ModelInstance *model = store->model;
  store->rsdCoefs = model->rsdJacEntryCoefs;
  store->rsdRsds = model->rsdJacEntryRsds;
  store->rsdVars = model->rsdJacEntryVars;
  store->rsdJacPos = model->rsdJacEntryPos;
}

// The target must come from newLinearTermStore, since its objHasTerms cell is written directly.
// The target context's app_m and the target model's entry lists must already be in place, as the
// flag count and the views are taken from them.
void copyLinearTermStore(OBX_context *dstCtx, ModelInstance *dstModel, const LinearTermStore *src,
                         LinearTermStore *dst) {
  if (src == nullptr) return;
  dst->numObjTerms = src->numObjTerms;
  if (src->objCoefs) growArray(dstCtx, &dst->objCoefs, 0, src->numObjTerms);
  if (src->objVars) growArray(dstCtx, &dst->objVars, 0, src->numObjTerms);
  if (src->numObjTerms > 0) {
    if (src->objCoefs)
      memcpy(dst->objCoefs, src->objCoefs, sizeof(double) * src->numObjTerms);
    if (src->objVars) memcpy(dst->objVars, src->objVars, sizeof(int32_t) * src->numObjTerms);
  }
  dst->numObjTermsAtSolve = src->numObjTermsAtSolve;
  *dst->objHasTerms = *src->objHasTerms;
  dst->numConTerms = src->numConTerms;
  dst->numConTermsAtSolve = src->numConTermsAtSolve;
  const int32_t m = dstCtx->app_m;
  if (src->conHasTerms && m > 0) {
    growArray(dstCtx, &dst->conHasTerms, 0, m);
    memcpy(dst->conHasTerms, src->conHasTerms, sizeof(int32_t) * m);
  }
  dst->numRsdTerms = src->numRsdTerms;
  // Set before the views are pointed, because both helpers find the lists through store->model.
  dst->model = dstModel;
  pointLinearConViews(dst);
  if (dstCtx->isLsq || dstCtx->app_r > 0) pointLinearRsdViews(dst);
}

// growArray copies app_m old flags, so raising app_m first would make it read past the end of the
// old array. With m = 3 and k = 2, three flags are kept and two zeros added.
void growLinearConFlags(LinearTermStore *store, int32_t k) {
  const int64_t m = store->context->app_m;
  growArray(store->context, &store->conHasTerms, m, m + k);
}

void applyLinearTermDeletions(LinearTermStore *store) {
  OBX_context *ctx = store->context;
  ModelInstance *model = store->model;
  pointLinearConViews(store);
  int32_t *cons = model->jacEntryCons;
  int32_t *vars = model->jacEntryVars;
  double *coefs = model->jacEntryCoefs;
  int32_t *kinds = model->jacEntryKinds;
  const int64_t total = model->jacEntryCount;
  const int64_t atSolve = model->jacEntryCountAtSolve;
  // With nothing to delete no entry moves, and only the terms added since the last solve still
  // need their kind.
  if (store->numConDeletions == 0) {
    for (int64_t e = atSolve; e < total; e++) kinds[e] = kEntryLinear;
    return;
  }
  // The entries present at the last solve are ordered by constraint and variable; walk them
  // together with the queue ordered the same way.
  ScopedLongArray positions;
  allocLongArray(ctx, &positions.data, static_cast<uint64_t>(store->numConDeletions));
  int64_t numDeletions = store->numConDeletions;
  sortTripletsRowMajor(ctx, ctx->app_m, ctx->app_n, &numDeletions, store->conDelCons,
                       store->conDelVars, nullptr, positions.data);
  const int64_t oldTerms = store->numConTermsAtSolve;
  const int32_t m = ctx->app_m;
  // The flags are rebuilt from the entries that survive, here and in the second loop.
  memset(store->conHasTerms, 0, sizeof(int32_t) * m);
  int64_t q = 0;
  int64_t kept = 0;
  for (int64_t e = 0; e < oldTerms; e++) {
    // Skips queued pairs that sort before this entry, including those that match nothing. With
    // entries (0,1), (0,3), (2,0) and queue (0,3), (1,5), the second entry is dropped and the
    // third moves to slot 1.
    while (q < numDeletions &&
           (store->conDelCons[q] < cons[e] ||
            (store->conDelCons[q] == cons[e] && store->conDelVars[q] < vars[e])))
      q++;
    // q stays put on a match, so further entries with the same pair are dropped as well.
    if (q < numDeletions && store->conDelCons[q] == cons[e] && store->conDelVars[q] == vars[e])
      continue;
    // Compacting in place works because kept never exceeds e.
    cons[kept] = cons[e];
    vars[kept] = vars[e];
    coefs[kept] = coefs[e];
    kinds[kept] = kEntryLinear;
    store->conHasTerms[cons[kept]] = 1;
    kept++;
  }
  const int64_t removed = oldTerms - kept;
  store->numConTerms -= removed;
  model->jacEntryCount -= removed;
  // Then the quadratic entries, the callbacks' entries and the linear terms added since.
  const int64_t quadraticEnd = oldTerms + model->quadraticStore->numJacEntries;
  // Each remaining entry moves down by removed, in ascending order, so none is overwritten before
  // it is read. With oldTerms = 3, two quadratic entries, atSolve = 6, total = 7 and removed = 1,
  // entries 3 and 4 become quadratic at 2 and 3, 5 a callback entry at 4, and 6 a linear one at 5.
  for (int64_t e = oldTerms; e < total; e++) {
    const int64_t to = e - removed;
    cons[to] = cons[e];
    vars[to] = vars[e];
    if (e < quadraticEnd) {
      kinds[to] = kEntryQuadratic;
    } else if (e < atSolve) {
      kinds[to] = kEntryCallback;
    } else {
      // Only linear entries have their coefficient moved along.
      coefs[to] = coefs[e];
      kinds[to] = kEntryLinear;
      store->conHasTerms[cons[to]] = 1;
    }
  }
  // A constraint of linear type that lost its last linear term falls back to the constant type;
  // other types are kept.
  for (int32_t i = 0; i < m; i++)
    if (ctx->app_cType[i] == 1 && store->conHasTerms[i] == 0) ctx->app_cType[i] = -1;
}

void evalLinearTerms(const LinearTermStore *store, const double *x, double *obj, double *c) {
  for (int64_t k = 0; k < store->numObjTerms; k++) *obj += store->objCoefs[k] * x[store->objVars[k]];
  for (int64_t k = 0; k < store->numConTerms; k++)
    c[store->conCons[k]] += x[store->conVars[k]] * store->conCoefs[k];
}

// The derivative of a linear term is its coefficient, so x is not used. Terms sharing a Jacobian
// position add up there.
void addLinearDerivatives(const LinearTermStore *store, const double *, double *objGrad,
                          double *jac) {
  for (int64_t k = 0; k < store->numObjTerms; k++) objGrad[store->objVars[k]] += store->objCoefs[k];
  for (int64_t k = 0; k < store->numConTerms; k++) jac[store->conJacPos[k]] += store->conCoefs[k];
}

void evalLinearRsdTerms(const LinearTermStore *store, const double *x, double *rsd) {
  for (int64_t k = 0; k < store->numRsdTerms; k++)
    rsd[store->rsdRsds[k]] += x[store->rsdVars[k]] * store->rsdCoefs[k];
}

// Needs rsdJacPos to match the layout of rsdJac; x plays no part, as above.
void addLinearRsdJacobian(const LinearTermStore *store, const double *, double *rsdJac) {
  for (int64_t k = 0; k < store->numRsdTerms; k++) rsdJac[store->rsdJacPos[k]] += store->rsdCoefs[k];
}
