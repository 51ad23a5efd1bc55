// The quadratic term store: creation, release, copy, growth with the constraints, the
// Jacobian entries of quadratic constraints and the evaluation kernels.
#include "api/quadratic_store.h"

#include "core/error_exit.h"
#include "core/memory.h"

QuadraticTermStore *newQuadraticTermStore(OBX_context *ctx, ModelInstance *model) {
  const int code = guardedCall(ctx, [&] {
    QuadraticTermStore *store = nullptr;
    allocMemory(ctx, &store, sizeof(QuadraticTermStore));
    model->quadraticStore = store;
    store->context = ctx;
    store->model = model;
    allocLongArray(ctx, &store->objRange, 2);
    allocIntArray(ctx, &store->objHasTerms, 1);
    allocLongArray(ctx, &store->conStart, 1);
    return 0;
  });
  return code == 0 ? model->quadraticStore : nullptr;
}

void freeQuadraticTermStore(QuadraticTermStore *store) {
  if (store == nullptr) return;
  freeLongArray(&store->objRange);
  freeLongArray(&store->conStart);
  freeLongArray(&store->jacStart);
  freeIntArray(&store->jacCount);
  freeIntArray(&store->objHasTerms);
  freeIntArray(&store->conHasTerms);
  freeMemory(&store);
}
