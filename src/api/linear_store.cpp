// The linear term store: creation, release, copy, growth with the constraints, queued
// deletions and the evaluation kernels.
#include "api/linear_store.h"

#include "core/error_exit.h"
#include "core/memory.h"

LinearTermStore *newLinearTermStore(OBX_context *ctx, ModelInstance *model) {
  const int code = guardedCall(ctx, [&] {
    LinearTermStore *store = nullptr;
    allocMemory(ctx, &store, sizeof(LinearTermStore));
    model->linearStore = store;
    store->context = ctx;
    store->model = model;
    allocIntArray(ctx, &store->objHasTerms, 1);
    return 0;
  });
  return code == 0 ? model->linearStore : nullptr;
}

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
