// Creation and release of a context of the current interface, and the call guards.
#include "api/frame.h"

#include <stdio.h>

#include "core/lifecycle.h"
#include "core/log.h"

// Decides whether a call may run in the context's present state, and creates and releases that
// context. Calls that change the model go through the handle test, the sticky error test, the test
// for a running solve and then the call order; reading calls skip the solve test. A failure
// recorded here sets inputError, after which the entry guards refuse further calls, while a
// reading failure leaves that flag alone. Release waits for a running solve before it takes the
// model apart.
int recordInputError(OBX_context *ctx, int code) {
  ctx->returnCode = code;
  ctx->status = 5;
  ctx->inputError = 1;
  return code;
}

// Status and inputError stay as they are, so the next call on the context is not refused because
// of this failure.
int recordReadError(OBX_context *ctx, int code) {
  ctx->returnCode = code;
  return code;
}

// Only the first unmet need is logged. With needVars and needCons both set and neither added, just
// the message about variables appears. The model test must stay first, since the later branches
// read through the pointer.
int checkCallOrder(OBX_context *ctx, int needVars, int needCons, int needObj, int needRsds,
                   const char *name) {
  const ModelInstance *model = modelOf(ctx);
  if (ctx->newApi == 0 || model == nullptr) {
    logPrintf(ctx, "ERROR: OB_new*() must be called before calling %s().\n", name);
  } else if (needVars && model->varsAdded != 1) {
    logPrintf(ctx, "ERROR: OB_add_var*() must be called before %s().\n", name);
  } else if (needCons && model->consAdded != 1) {
    logPrintf(ctx, "ERROR: OB_add_con*() must be called before %s().\n", name);
  } else if (needObj && model->objAdded != 1) {
    logPrintf(ctx, "ERROR: OB_add_obj*() must be called before %s().\n", name);
  } else if (needRsds && model->rsdAdded != 1) {
    logPrintf(ctx, "ERROR: OB_add_rsd*() must be called before %s().\n", name);
  } else {
    return 0;
  }
  recordInputError(ctx, OBX_RC_CALL_REFUSED);
  return 1;
}

namespace {

// Handle check (-516) and the sticky error state (-515, silent).
bool enterAnyCall(OBX_context *ctx, const char *name, int *code) {
  // The handle must be accepted before inputError is read, because a bad pointer cannot be
  // dereferenced.
  if (checkContextPointer(ctx, 0, name)) {
    *code = OBX_RC_BAD_CONTEXT;
    return false;
  }
  // Nothing is logged or recorded, so the return code of the first failure stays in the context.
  if (ctx->inputError == 1) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  return true;
}

bool orderAllows(OBX_context *ctx, const char *name, int needVars, int needCons, int needObj,
                 int needRsds, int *code) {
  if (checkCallOrder(ctx, needVars, needCons, needObj, needRsds, name) == 0) return true;
  *code = OBX_RC_CALL_REFUSED;
  return false;
}

}  // namespace

bool enterChangeCall(OBX_context *ctx, const char *name, int *code) {
  if (!enterAnyCall(ctx, name, code)) return false;
  // The solve holds the mutex and reads the model's arrays: a change from a callback would
  // wait forever or move the arrays under it.
  if (ctx->solving) {
    logPrintf(ctx, "ERROR: Cannot call %s() while solving.\n", name);
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  return true;
}

// The && matters: the order guard, which records failures, runs only after the solve test has
// passed, so a refusal during a solve cannot overwrite that solve's return code and status.
bool enterCall(OBX_context *ctx, const char *name, int needVars, int needCons, int needObj,
               int needRsds, int *code) {
  return enterChangeCall(ctx, name, code) &&
         orderAllows(ctx, name, needVars, needCons, needObj, needRsds, code);
}

bool enterReadCall(OBX_context *ctx, const char *name, int needVars, int needCons, int needObj,
                   int needRsds, int *code) {
  return enterAnyCall(ctx, name, code) &&
         orderAllows(ctx, name, needVars, needCons, needObj, needRsds, code);
}

// The counterpart of checkNotSolved: modelState 0 is refused here and accepted there, and any
// other value the reverse.
int checkModifyAfterSolve(OBX_context *ctx, const char *name) {
  if (ctx->modelState != 0) return 0;
  logPrintf(ctx, "ERROR: %s() can only be called to modify the existing problem\n", name);
  logPrintf(ctx, "       after an initial solve has been performed.\n");
  recordInputError(ctx, OBX_RC_CALL_REFUSED);
  return 1;
}

int checkNotSolved(OBX_context *ctx, const char *name) {
  if (ctx->modelState == 0) return 0;
  logPrintf(ctx, "ERROR: %s() cannot be called to modify the existing problem\n", name);
  logPrintf(ctx, "       after a solve.\n");
  recordInputError(ctx, OBX_RC_CALL_REFUSED);
  return 1;
}

int checkNewCalled(OBX_context *ctx, const char *name) {
  if (ctx->newApi == 1) return 0;
  logPrintf(ctx, "ERROR: OB_new*() must be called before calling %s().\n", name);
  recordInputError(ctx, OBX_RC_CALL_REFUSED);
  return 1;
}

// With app_n = 5, indexes 0 to 4 pass while 5 and -1 are refused; with app_n = 0 no index passes.
// Recording the failure is left to the caller, which knows whether it is a reading or a changing
// call.
bool varIndexInRange(OBX_context *ctx, int32_t j) {
  if (j >= 0 && j < ctx->app_n) return true;
  logPrintf(ctx, "ERROR: Variable index %d outside of range.\n", j);
  logPrintf(ctx, "       The index should be less than %d and non-negative.\n", ctx->app_n);
  return false;
}

bool conIndexInRange(OBX_context *ctx, int32_t i) {
  if (i >= 0 && i < ctx->app_m) return true;
  logPrintf(ctx, "ERROR: Constraint index %d outside of range.\n", i);
  logPrintf(ctx, "       The index should be less than %d and non-negative.\n", ctx->app_m);
  return false;
}

bool rsdIndexInRange(OBX_context *ctx, int32_t i) {
  if (i >= 0 && i < ctx->app_r) return true;
  logPrintf(ctx, "ERROR: Residual index %d outside of range.\n", i);
  logPrintf(ctx, "       The index should be less than %d and non-negative.\n", ctx->app_r);
  return false;
}

bool compConIndexInRange(OBX_context *ctx, int32_t k) {
  if (k >= 0 && k < ctx->app_numCompCons) return true;
  logPrintf(ctx, "ERROR: Complementarity constraint index %d outside of range.\n", k);
  logPrintf(ctx, "       The index should be less than %d and non-negative.\n",
            ctx->app_numCompCons);
  return false;
}

extern "C" int OB_new(OB_context **handle) {
  if (handle == nullptr) return OBX_RC_NULL_ARGUMENT;
  int code = 0;
  OBX_context *ctx = newContext(nullptr, nullptr, &code);
  // The caller's handle is cleared, so it does not keep an indeterminate value after a failed
  // creation.
  if (ctx == nullptr) {
    *handle = nullptr;
    return code;
  }
  *handle = ctx;
  // The handle has been stored by now because the cleanup below releases the context through it.
  if (initModelInstance(ctx) != 0) {
    // A failed setup may leave a partly built model. It is freed and its pointer cleared before
    // the context is released, so no pointer to freed memory remains there.
    freeModelInstance(ctx->modelInstance);
    ctx->modelInstance = nullptr;
    OBX_free(handle);
    return OBX_RC_OUT_OF_MEMORY;
  }
  return 0;
}

extern "C" int OB_free(OB_context **handle) {
  if (handle == nullptr) {
    // There is no context to log through, so the warning goes straight to standard output.
    puts("WARNING: OB_free() was passed a NULL handle (pointer to pointer).");
    return OBX_RC_BAD_CONTEXT;
  }
  OBX_context *ctx = *handle;
  if (checkContextPointer(ctx, 1, "OB_free")) return OBX_RC_BAD_CONTEXT;
  // A solve on another thread reads the model: it ends before anything is freed.
  lockAfterSolveCall(ctx);
  // The lock taken above is still held here. The model goes first because it is reached through
  // the context, which the last call then releases together with the lock.
  freeModelInstance(ctx->modelInstance);
  ctx->modelInstance = nullptr;
  releaseLockedContext(handle);
  return 0;
}
