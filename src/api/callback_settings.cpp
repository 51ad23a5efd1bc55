// Settings of an evaluation callback that may change also after a solve (user pointer,
// derivative mode, relative finite-difference steps) and the count getters.
#include "api/callback_calls.h"
#include "core/context_lock.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/temp_array.h"

namespace {

// Passes frozen as false, which is what lets these settings change between solves. There is no
// second line for a NULL handle.
bool enterSetting(OBX_context *ctx, const char *name, const EvalCallback *cb, int *code) {
  return enterCallbackCall(ctx, name, false, false, code) &&
         acceptCallbackHandle(ctx, cb, name, nullptr, code);
}

// The getters run no entry steps of a changing call: a refused handle stores no code.
bool acceptGetter(OBX_context *ctx, const EvalCallback *cb, const void *out, const char *name,
                  int *code) {
  // Comes first because the messages below are logged through the context.
  if (checkContextPointer(ctx, 0, name)) {
    *code = OBX_RC_BAD_CONTEXT;
    return false;
  }
  // Three refusals share one code. A NULL output pointer is the only one without a message. On
  // refusal the getter returns before writing, so the caller's variable keeps its value.
  if (cb == nullptr) {
    logPrintf(ctx, "ERROR: Callback structure cb passed to %s() is NULL.\n", name);
  } else if (!isModelCallback(ctx, cb)) {
    logPrintf(ctx, "ERROR: Callback structure cb passed to %s() is not part of this model.\n",
              name);
  } else if (out != nullptr) {
    return true;
  }
  *code = OBX_RC_NULL_ARGUMENT;
  return false;
}

}  // namespace

extern "C" int OB_set_cb_user_params(OB_context *ctx, EvalCallback *cb, void *userParams) {
  const char *name = "OB_set_cb_user_params";
  int code;
  if (!enterSetting(ctx, name, cb, &code)) return code;
  // NULL only draws a warning and is then stored like any other value, so it can be used to clear
  // an earlier pointer.
  if (userParams == nullptr)
    logPrintf(ctx, "WARNING: userParams structure passed to %s() is NULL.\n", name);
  ContextLock lock(ctx);
  cb->userParams = userParams;
  return 0;
}

extern "C" int OB_set_cb_gradopt(OB_context *ctx, EvalCallback *cb, int gradopt) {
  const char *name = "OB_set_cb_gradopt";
  int code;
  if (!enterSetting(ctx, name, cb, &code)) return code;
  // Tests only the two ends, so the modes must stay consecutive integers with kGradoptFollowOption
  // lowest and kGradoptUserCentral highest. The value is refused before the lock is taken, and the
  // old mode stays.
  if (gradopt < kGradoptFollowOption || gradopt > kGradoptUserCentral) {
    logPrintf(ctx, "ERROR: Value gradopt=%d passed to %s() is invalid.\n", gradopt, name);
    return recordInputError(ctx, OBX_RC_BAD_PARAM);
  }
  ContextLock lock(ctx);
  cb->gradopt = gradopt;
  return 0;
}

extern "C" int OB_set_cb_relstepsizes(OB_context *ctx, EvalCallback *cb, int nV,
                                      const int *indexVars, const double *xRelStepSizes) {
  const char *name = "OB_set_cb_relstepsizes";
  int code;
  // Does not use enterSetting, because the handle is checked only after the count. The order
  // decides which error is reported when several arguments are bad.
  if (!enterCallbackCall(ctx, name, false, false, &code)) return code;
  // Nothing to set: success is returned without looking at cb or the arrays, so even a NULL handle
  // is accepted here.
  if (nV == 0) return 0;
  if (nV < 0) {
    logPrintf(ctx, "ERROR: The number of elements nV passed to %s() must be non-negative.\n",
              name);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  const int32_t n = ctx->app_n;
  // Variables may not repeat within one call, so more than n of them cannot be valid.
  if (nV > n) {
    logPrintf(ctx, "ERROR: The number of elements nV passed to %s() cannot be greater than %d.\n",
              name, n);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  if (!acceptCallbackHandle(ctx, cb, name, nullptr, &code)) return code;
  if (indexVars == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexVars passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  if (xRelStepSizes == nullptr) {
    logPrintf(ctx, "ERROR: Parameter xRelStepSizes passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    // The array has one place per variable, not per listed step, and is made at the first call
    // that gets this far. Later calls keep it and overwrite only the variables they list.
    if (cb->relStepSizes == nullptr) allocDoubleArray(ctx, &cb->relStepSizes, n);
    // Fresh marks for each call: a variable may appear once per call, but a later call may give it
    // a new step.
    TempArray<int32_t> seen(ctx, static_cast<uint64_t>(n));
    // Each step is stored at once: the entries before a refused one stay.
    for (int32_t k = 0; k < nV; k++) {
      const int32_t j = indexVars[k];
      if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      if (seen[j]) {
        logPrintf(ctx, "ERROR: Variable index %d is specified more than once\n", j);
        logPrintf(ctx, "       in the array indexVars passed to %s().\n", name);
        return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      }
      seen[j] = 1;
      // Only finiteness is required; zero and negative steps pass this test. For indexVars {2, 0}
      // with a NaN in second place, the step of variable 2 is stored and that of variable 0 keeps
      // its old value.
      if (!isFiniteValue(xRelStepSizes[k])) {
        logPrintf(ctx, "ERROR: Parameter xRelStepSizes[%d] corresponding to variable %d.\n", k,
                  j);
        logPrintf(ctx, "       is undefined.\n");
        return recordInputError(ctx, OBX_RC_BAD_PARAM);
      }
      cb->relStepSizes[j] = xRelStepSizes[k];
    }
    return 0;
  });
}

extern "C" int OB_set_cb_relstepsizes_all(OB_context *ctx, EvalCallback *cb,
                                          const double *xRelStepSizes) {
  int code;
  if (!enterCallbackCall(ctx, "OB_set_cb_relstepsizes_all", false, false, &code)) return code;
  const int32_t n = ctx->app_n;
  // The entry check above must pass before n is read. The handle and the step array are checked in
  // the inner call, whose messages carry the name OB_set_cb_relstepsizes.
  return callWithAllIndexes(ctx, n, [&](const int32_t *list) {
    return OB_set_cb_relstepsizes(ctx, cb, n, list, xRelStepSizes);
  });
}

extern "C" int OB_set_cb_relstepsize(OB_context *ctx, EvalCallback *cb, int indexVar,
                                     double xRelStepSize) {
  // The addresses of the two parameters act as arrays of length 1. That works because the step is
  // copied into the callback before the call returns.
  return OB_set_cb_relstepsizes(ctx, cb, 1, &indexVar, &xRelStepSize);
}

extern "C" int OB_get_cb_number_cons(OB_context *ctx, const EvalCallback *cb, int *nC) {
  int code;
  // The getters take no lock and change nothing in the model.
  if (!acceptGetter(ctx, cb, nC, "OB_get_cb_number_cons", &code)) return code;
  *nC = cb->numCons;
  return 0;
}

extern "C" int OB_get_cb_number_rsds(OB_context *ctx, const EvalCallback *cb, int *nR) {
  int code;
  if (!acceptGetter(ctx, cb, nR, "OB_get_cb_number_rsds", &code)) return code;
  *nR = cb->numRsds;
  return 0;
}

extern "C" int OB_get_cb_objgrad_nnz(OB_context *ctx, const EvalCallback *cb, int *nV) {
  int code;
  // The length of the stored gradient list: after nV = -1 this is n, not -1.
  if (!acceptGetter(ctx, cb, nV, "OB_get_cb_objgrad_nnz", &code)) return code;
  *nV = static_cast<int>(cb->numObjGrad);  // at most n
  return 0;
}

extern "C" int OB_get_cb_jacobian_nnz(OB_context *ctx, const EvalCallback *cb, int64_t *nnzJ) {
  int code;
  // Counts entries after a dense request was expanded: 3 constraints and 4 variables give 12. It
  // stays unchanged when a pattern is refused.
  if (!acceptGetter(ctx, cb, nnzJ, "OB_get_cb_jacobian_nnz", &code)) return code;
  *nnzJ = cb->nnzJ;
  return 0;
}

extern "C" int OB_get_cb_rsd_jacobian_nnz(OB_context *ctx, const EvalCallback *cb,
                                          int64_t *nnzJ) {
  int code;
  // The residual counterpart, kept in its own field, so a callback's constraint entries are not
  // included.
  if (!acceptGetter(ctx, cb, nnzJ, "OB_get_cb_rsd_jacobian_nnz", &code)) return code;
  *nnzJ = cb->nnzRsdJ;
  return 0;
}

extern "C" int OB_get_cb_hessian_nnz(OB_context *ctx, const EvalCallback *cb, int64_t *nnzH) {
  int code;
  // Counts stored pairs in the upper triangle, so a dense request with n = 3 gives 6 and not 9.
  if (!acceptGetter(ctx, cb, nnzH, "OB_get_cb_hessian_nnz", &code)) return code;
  *nnzH = cb->nnzH;
  return 0;
}
