// Creation of the model record with the model defaults of a new context, and its release.
#include <stdio.h>

#include "api/eval_callback.h"
#include "api/l2norm.h"
#include "api/linear_store.h"
#include "api/model.h"
#include "api/quadratic_store.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/memory.h"

namespace {

// Steps of newModelInstance that may run out of memory (they leave by the error exit).
void buildModelInstance(OBX_context *ctx) {
  ModelInstance *model = nullptr;
  allocMemory(ctx, &model, sizeof(ModelInstance));
  // Attached before the further allocations, so that a failure below leaves a partial model that
  // can still be reached through the context and freed.
  ctx->modelInstance = model;
  model->context = ctx;
  // These two report failure by returning NULL, so it is turned into the same exception the
  // allocators use and guardedCall sees one kind of failure.
  if (newLinearTermStore(ctx, model) == nullptr || newQuadraticTermStore(ctx, model) == nullptr)
    throw ErrorExit{OBX_RC_OUT_OF_MEMORY};
  allocDoubleArray(ctx, &model->objConstant, 1);
  allocDoubleArray(ctx, &model->objConstantChange, 1);
  allocIntArray(ctx, &model->objConstantDeleted, 1);
}

// Sets the starting values other calls rely on: app_objType -1 stands for an objective without a
// type until a term is added, and modelState 0 is not touched by the edit calls, which react only
// to -1.
void writeModelDefaults(OBX_context *ctx) {
  ctx->app_objScaleFactor = 1.0;
  ctx->noInitialX = 1;
  ctx->noInitialLambda = 1;
  ctx->app_objGoal = 0;
  ctx->app_objType = -1;
  ctx->app_objFnType = 0;
  ctx->modelState = 0;
  ctx->threadsInitialized = 0;
  ctx->app_numCompCons = 0;
  // The output callback is cleared: a caller that wants output forwarded installs it afterwards.
  ctx->putsCallback = nullptr;
  ctx->putsUserParams = nullptr;
  ctx->newptCallbackNew = nullptr;
  ctx->newptUserParams = nullptr;
  ctx->mipNodeCallbackNew = nullptr;
  ctx->mipNodeUserParams = nullptr;
  ctx->msProcessCallbackNew = nullptr;
  ctx->msProcessUserParams = nullptr;
  ctx->msInitptCallbackNew = nullptr;
  ctx->msInitptUserParams = nullptr;
  ctx->linsolverCallback = nullptr;
  ctx->linsolverUserParams = nullptr;
  // Set last, once every default is in place.
  ctx->initialized = 1;
}

}  // namespace

// Runs the build under guardedCall, so running out of memory comes back as a nonzero code instead
// of an exception. The message goes straight to standard output.
ModelInstance *newModelInstance(OBX_context *ctx) {
  const int code = guardedCall(ctx, [&] {
    buildModelInstance(ctx);
    return 0;
  });
  if (code != 0) {
    puts("ERROR: Out of memory -- cannot create Ombrix model instance.");
    return nullptr;
  }
  return ctx->modelInstance;
}

int initModelInstance(OBX_context *ctx) {
  ContextLock lock(ctx);
  ctx->newApi = 1;
  // Defaults are written only once a model exists; on failure newApi is already 1 but initialized
  // is not set here.
  if (newModelInstance(ctx) == nullptr) return -1;
  writeModelDefaults(ctx);
  return 0;
}

// Since model is passed by value, a context that still points to the record keeps a stale address,
// and the caller must clear or replace it. Contents go before the record itself, because the
// counts and lists are read from it.
void freeModelInstance(ModelInstance *model) {
  if (model == nullptr) return;
  freeLinearTermStore(model->linearStore);
  freeQuadraticTermStore(model->quadraticStore);
  // Each L2-norm block and each evaluation callback, then their lists.
  for (int32_t k = 0; k < model->numL2Blocks; k++) freeL2NormBlock(model->l2Blocks[k]);
  freeMemory(&model->l2Blocks);
  // The callbacks are freed one by one before their list, which holds the only pointers used to
  // reach them here.
  for (int32_t k = 0; k < model->numCallbacks; k++) freeEvalCallback(model->callbacks[k]);
  freeMemory(&model->callbacks);
  freeDoubleArray(&model->objConstant);
  freeDoubleArray(&model->objConstantChange);
  freeIntArray(&model->objConstantDeleted);
  freeIntArray(&model->objGradVars);
  freeDoubleArray(&model->conConstantChanges);
  freeIntArray(&model->conConstantDeleted);
  freeIntArray(&model->jacEntryCons);
  freeIntArray(&model->jacEntryVars);
  freeDoubleArray(&model->jacEntryCoefs);
  freeLongArray(&model->jacEntryPos);
  freeIntArray(&model->jacEntryKinds);
  freeIntArray(&model->rsdJacEntryRsds);
  freeIntArray(&model->rsdJacEntryVars);
  freeDoubleArray(&model->rsdJacEntryCoefs);
  freeLongArray(&model->rsdJacEntryPos);
  freeIntArray(&model->rsdJacEntryKinds);
  freeIntArray(&model->hessEntryVars1);
  freeIntArray(&model->hessEntryVars2);
  freeDoubleArray(&model->hessEntryCoefs);
  freeLongArray(&model->hessEntryPos);
  freeIntArray(&model->hessEntryKinds);
  freeIntArray(&model->hessEntryOwners);
  freeIntArray(&model->hessPatternRows);
  freeIntArray(&model->hessPatternCols);
  freeMemory(&model);
}
