// Record operations of the evaluation callbacks: creation, release, deep copy, the handle test
// and the growth of their per-variable arrays.
#include "api/eval_callback.h"

#include "api/array_copy.h"
#include "api/grow.h"
#include "core/error_exit.h"
#include "core/memory.h"

// Manages the life of callback records and keeps their arrays in step with the model. A new record
// is numbered but not yet in the model's list, and the caller appends it. Release and deep copy
// walk the same set of owned arrays, so an array added to the record needs a line in both. When
// variables are added, the arrays with one entry per variable must grow before the count in the
// context is raised.
EvalCallback *newEvalCallback(OBX_context *ctx, ModelInstance *model) {
  EvalCallback *cb = nullptr;
  const int code = guardedCall(ctx, [&] {
    allocMemory(ctx, &cb, sizeof(EvalCallback));
    return 0;
  });
  if (code != 0) return nullptr;
  // With 3 callbacks in the model the new index is 3, which is right only if this record is the
  // next one appended.
  cb->index = model->numCallbacks;
  return cb;
}

void freeEvalCallback(EvalCallback *cb) {
  if (cb == nullptr) return;
  freeIntArray(&cb->objGradVars);
  freeIntArray(&cb->cons);
  freeLongArray(&cb->jacEntries);
  freeLongArray(&cb->jacPos);
  freeIntArray(&cb->rsds);
  freeLongArray(&cb->rsdJacPos);
  freeLongArray(&cb->hessPos);
  freeIntArray(&cb->varInPattern);
  freeDoubleArray(&cb->relStepSizes);
  // The record goes last because the array pointers freed above are stored inside it.
  freeMemory(&cb);
}

void copyEvalCallback(OBX_context *dstCtx, const EvalCallback *src, EvalCallback *dst) {
  if (src == nullptr) return;
  // The length comes from the destination, so its variable count must be set before the copy, and
  // the source arrays must hold at least that many entries.
  const int64_t n = dstCtx->app_n;
  dst->index = src->index;
  dst->gradopt = src->gradopt;
  dst->gradoptUsed = src->gradoptUsed;
  dst->evalObj = src->evalObj;
  dst->gradSet = src->gradSet;
  dst->numObjGrad = src->numObjGrad;
  duplicateArray(dstCtx, &dst->objGradVars, src->objGradVars, src->numObjGrad);
  dst->numCons = src->numCons;
  duplicateArray(dstCtx, &dst->cons, src->cons, src->numCons);
  dst->nnzJ = src->nnzJ;
  duplicateArray(dstCtx, &dst->jacEntries, src->jacEntries, src->nnzJ);
  duplicateArray(dstCtx, &dst->jacPos, src->jacPos, src->nnzJ);
  dst->numRsds = src->numRsds;
  duplicateArray(dstCtx, &dst->rsds, src->rsds, src->numRsds);
  dst->rsdJacSet = src->rsdJacSet;
  dst->nnzRsdJ = src->nnzRsdJ;
  duplicateArray(dstCtx, &dst->rsdJacPos, src->rsdJacPos, src->nnzRsdJ);
  dst->hessSet = src->hessSet;
  dst->nnzH = src->nnzH;
  duplicateArray(dstCtx, &dst->hessPos, src->hessPos, src->nnzH);
  duplicateArray(dstCtx, &dst->varInPattern, src->varInPattern, n);
  duplicateArray(dstCtx, &dst->relStepSizes, src->relStepSizes, n);
  dst->funcCallback = src->funcCallback;
  dst->gradCallback = src->gradCallback;
  dst->hessCallback = src->hessCallback;
  dst->rsdCallback = src->rsdCallback;
  dst->rsdJacCallback = src->rsdJacCallback;
  // The routines and the user pointer are copied as plain pointer values, so callbacks of the copy
  // receive the same user data as those of the source.
  dst->userParams = src->userParams;
}

bool isModelCallback(OBX_context *ctx, const EvalCallback *cb) {
  const ModelInstance *model = ctx->modelInstance;
  if (model == nullptr || cb == nullptr) return false;
  for (int32_t k = 0; k < model->numCallbacks; k++)
    if (model->callbacks[k] == cb) return true;
  return false;
}

void growCallbackVariables(OBX_context *ctx, int32_t n0, int32_t n1) {
  ModelInstance *model = ctx->modelInstance;
  if (model == nullptr) return;
  for (int32_t k = 0; k < model->numCallbacks; k++) {
    EvalCallback *cb = model->callbacks[k];
    // An array not built yet stays null. Growing from n0 = 3 to n1 = 5 sets entries 3 and 4 to 1
    // and keeps the first three.
    if (cb->varInPattern) growArrayFill(ctx, &cb->varInPattern, n0, n1, 1);
    if (cb->relStepSizes) growArray(ctx, &cb->relStepSizes, n0, n1);
  }
}
