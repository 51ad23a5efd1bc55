// Registration of evaluation callbacks: for the objective and a list of constraints, or for a
// list of residuals, with their _all and _one forms.
#include "api/callback_calls.h"
#include "api/grow.h"
#include "core/context_lock.h"
#include "core/log.h"
#include "core/temp_array.h"

namespace {

// Registration changes the model's structure, so it passes frozen as true and is refused wherever
// checkNotSolved objects. The forms that take no list use it too, which puts their own name in the
// message.
bool enterRegistration(OBX_context *ctx, const char *name, bool needRsds, int *code) {
  return enterCallbackCall(ctx, name, needRsds, true, code);
}

// What differs between the two registration families.
struct Family {
  const char *name;
  // Chooses between residuals (app_r, rsds, rsdCallback) and constraints (app_m, cons,
  // funcCallback) throughout registerCallback and storeItems.
  bool lsq;
  const char *countNegative;
  // A format with one %d for the largest count allowed. nullRoutine takes the function name as %s,
  // and the other texts are printed unchanged.
  const char *countTooLarge;
  const char *nullList;
  const char *repeatedLine2;
  const char *nullRoutine;
  int badIndexCode;
};

const Family kConstraintFamily = {
    "OB_add_eval_callback",
    false,
    "ERROR: The number of elements nC passed to OB_add_eval_callback() must be non-negative.\n",
    "ERROR: The number of elements nC passed to OB_add_eval_callback() cannot be greater than "
    "%d.\n",
    "ERROR: Parameter indexCons passed to OB_add_eval_callback() is NULL.\n",
    "       in the array indexCons passed to OB_add_eval_callback().\n",
    "ERROR: Function callback pointer funcCallback passed to %s() is NULL.\n",
    OBX_RC_BAD_CON_INDEX,
};

const Family kResidualFamily = {
    "OB_add_lsq_eval_callback",
    true,
    "ERROR: The number of elements nR passed to OB_add_lsq_eval_callback() must be "
    "non-negative.\n",
    "ERROR: The number of elements nR passed to OB_add_lsq_eval_callback() cannot be greater "
    "than %d.\n",
    "ERROR: Parameter indexRsds passed to OB_add_lsq_eval_callback() is NULL.\n",
    "       in the array indexRsds passed to OB_add_lsq_eval_callback().\n",
    "ERROR: Function callback pointer rsdCallback passed to %s() is NULL.\n",
    OBX_RC_BAD_RSD_INDEX,
};

// Grows the model's callback list by one slot and appends a new record; false (nothing
// appended) when either allocation gives nothing.
bool appendNewCallback(OBX_context *ctx, ModelInstance *model, EvalCallback **made) {
  const int32_t count = model->numCallbacks;
  // A guarded call of its own turns a failed growth into a nonzero code, so that registerCallback
  // can report it with its own message instead of leaving through its outer guard.
  const int grown = guardedCall(ctx, [&] {
    growArray(ctx, &model->callbacks, count, static_cast<int64_t>(count) + 1);
    return 0;
  });
  EvalCallback *cb = grown == 0 ? newEvalCallback(ctx, model) : nullptr;
  if (cb == nullptr) return false;
  // The slot is filled before the count rises. If growth worked but the record could not be made,
  // the count is unchanged and the extra slot is simply not part of the list.
  model->callbacks[count] = cb;
  model->numCallbacks = count + 1;
  *made = cb;
  return true;
}

// Stores the listed items of a new callback: each index in range and listed once; each item's
// type code becomes 0 (general). Returns 0 or the recorded input-error code.
int storeItems(OBX_context *ctx, const Family &family, EvalCallback *cb, int32_t count,
               const int32_t *list) {
  const int32_t limit = family.lsq ? ctx->app_r : ctx->app_m;
  if (count < 0) {
    logPrintf(ctx, "%s", family.countNegative);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  // More items than the model has would mean a repeat, so this is refused before the list is read.
  if (count > limit) {
    logPrintf(ctx, family.countTooLarge, limit);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  if (list == nullptr) {
    logPrintf(ctx, "%s", family.nullList);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  int32_t **items = family.lsq ? &cb->rsds : &cb->cons;
  // The type codes belong to the model, not to the callback, so changing them here affects the
  // constraint or residual itself.
  int32_t *types = family.lsq ? ctx->app_rsdType : ctx->app_cType;
  allocIntArray(ctx, items, static_cast<uint64_t>(count));
  TempArray<int32_t> listed(ctx, static_cast<uint64_t>(limit));
  // Checking and storing happen in one pass. For the list {3, 5, 3} the third item is refused when
  // types[3] and types[5] are already 0, and those changes stay; the callback's item count is not
  // set.
  for (int32_t k = 0; k < count; k++) {
    const int32_t i = list[k];
    const bool inRange = family.lsq ? rsdIndexInRange(ctx, i) : conIndexInRange(ctx, i);
    if (!inRange) return recordInputError(ctx, family.badIndexCode);
    // Must come after the range check, because i is used as a subscript. The marks cover this call
    // only: another callback may list the same item.
    if (listed[i]) {
      logPrintf(ctx, family.lsq ? "ERROR: Residual index %d is specified more than once\n"
                                : "ERROR: Constraint index %d is specified more than once\n",
                i);
      logPrintf(ctx, "%s", family.repeatedLine2);
      return recordInputError(ctx, family.badIndexCode);
    }
    listed[i] = 1;
    types[i] = 0;
    (*items)[k] = i;
  }
  // Stored once the whole list has passed, so that the count does not cover a partly filled array.
  if (family.lsq)
    cb->numRsds = count;
  else
    cb->numCons = count;
  return 0;
}

// The registration body under the family's own name. A failure after the record was made leaves
// it in the list with what was filled so far; running out of memory removes it again.
int registerCallback(OBX_context *ctx, const Family &family, int evalObj, int32_t count,
                     const int32_t *list, OB_eval_callback *routine, EvalCallback **cbOut) {
  int code;
  if (!enterRegistration(ctx, family.name, family.lsq, &code)) return code;
  return guardedCall(ctx, [&]() -> int {
    // Held from reading the callback count to the end of the registration, which the removal in
    // the catch block relies on: the new record is still the last in the list.
    ContextLock lock(ctx);
    ModelInstance *model = modelOf(ctx);
    EvalCallback *cb = nullptr;
    if (!appendNewCallback(ctx, model, &cb)) {
      // Out of memory: the model stays as it was and usable.
      if (cbOut) *cbOut = nullptr;
      logPrintf(ctx, "ERROR: Unable to create callback pointer in %s().\n", family.name);
      // Set directly, not through recordInputError, because running out of memory is not an error
      // in the caller's arguments.
      ctx->returnCode = OBX_RC_OUT_OF_MEMORY;
      return OBX_RC_OUT_OF_MEMORY;
    }
    // Handed out before the arguments are checked. After a refused list or a NULL routine the
    // caller therefore holds a valid handle to the incomplete record, which is still in the model.
    if (cbOut) *cbOut = cb;
    try {
      // The objective's type becomes 0 as soon as a callback takes part in it, just as storeItems
      // does for the listed constraints.
      if (!family.lsq && evalObj != 0) {
        cb->evalObj = 1;
        ctx->app_objType = 0;
      }
      // With a count of 0 the list is not looked at and may be NULL. This is how a callback for
      // the objective alone is registered.
      if (count != 0) {
        const int itemsCode = storeItems(ctx, family, cb, count, list);
        if (itemsCode != 0) return itemsCode;
      }
    } catch (const ErrorExit &) {
      // Undo in this order: take the record out of the list, free it, then clear the caller's
      // handle, so that no pointer to freed memory is left behind. The exception goes on to
      // guardedCall, which ends the call.
      model->numCallbacks--;
      model->callbacks[model->numCallbacks] = nullptr;
      freeEvalCallback(cb);
      if (cbOut) *cbOut = nullptr;
      throw;
    }
    // Checked after the items were stored, so a bad list is reported before a missing routine.
    if (routine == nullptr) {
      logPrintf(ctx, family.nullRoutine, family.name);
      return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
    }
    if (family.lsq)
      cb->rsdCallback = routine;
    else
      cb->funcCallback = routine;
    return 0;
  });
}

// The _one forms: a bad index is refused under the form's own name.
bool oneIndexInRange(OBX_context *ctx, const char *name, int32_t index, int32_t lowest,
                     int32_t limit) {
  // The range is lowest <= index < limit. With lowest = -1 and limit = 4, the values -1 to 3 pass.
  // The caller records the error code, which differs between the two families.
  if (index >= lowest && index < limit) return true;
  logPrintf(ctx, "ERROR: Index %d passed to %s() outside of range.\n", index, name);
  if (lowest < 0)
    logPrintf(ctx, "       The index should be less than %d and greater than or equal to -1.\n",
              limit);
  else
    logPrintf(ctx, "       The index should be less than %d and non-negative.\n", limit);
  return false;
}

}  // namespace

// Shared entry steps of the callback functions. needRsds is handed to enterCall as a requirement
// on the model, and frozen marks a call that must be refused after a solve. On false, code holds
// what the function must return.
bool enterCallbackCall(OBX_context *ctx, const char *name, bool needRsds, bool frozen,
                       int *code) {
  if (!enterCall(ctx, name, 1, 0, 0, needRsds ? 1 : 0, code)) return false;
  if (frozen && checkNotSolved(ctx, name)) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  return true;
}

// Tells a NULL handle from one that is not in this model's list, but both give the same code.
// secondLine is an optional hint for the NULL case, printed as it stands, and the setters of
// patterns use it.
bool acceptCallbackHandle(OBX_context *ctx, const EvalCallback *cb, const char *name,
                          const char *secondLine, int *code) {
  if (cb == nullptr) {
    logPrintf(ctx, "ERROR: Callback structure cb passed to %s() is NULL.\n", name);
    if (secondLine) logPrintf(ctx, "%s", secondLine);
  } else if (!isModelCallback(ctx, cb)) {
    logPrintf(ctx, "ERROR: Callback structure cb passed to %s() is not part of this model.\n",
              name);
  } else {
    return true;
  }
  *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  return false;
}

extern "C" int OB_add_eval_callback(OB_context *ctx, int evalObj, int nC, const int *indexCons,
                                    OB_eval_callback *funcCallback, EvalCallback **cb) {
  return registerCallback(ctx, kConstraintFamily, evalObj, nC, indexCons, funcCallback, cb);
}

extern "C" int OB_add_eval_callback_all(OB_context *ctx, OB_eval_callback *funcCallback,
                                        EvalCallback **cb) {
  int code;
  // Must run before app_m is read. The registration below goes through the same checks again under
  // its own name, so later messages name OB_add_eval_callback.
  if (!enterRegistration(ctx, "OB_add_eval_callback_all", false, &code)) return code;
  const int32_t m = ctx->app_m;
  // The list is needed only during the call, since storeItems copies the indexes into the
  // callback. With m = 0 the result is a callback for the objective alone.
  return callWithAllIndexes(ctx, m, [&](const int32_t *list) {
    return OB_add_eval_callback(ctx, 1, m, list, funcCallback, cb);
  });
}

extern "C" int OB_add_eval_callback_one(OB_context *ctx, int index,
                                        OB_eval_callback *funcCallback, EvalCallback **cb) {
  const char *name = "OB_add_eval_callback_one";
  int code;
  if (!enterRegistration(ctx, name, false, &code)) return code;
  if (!oneIndexInRange(ctx, name, index, -1, ctx->app_m))
    return recordInputError(ctx, OBX_RC_BAD_CON_INDEX);
  // Index -1 stands for the objective: evalObj is 1 and no constraint is listed. Any index from 0
  // on registers that single constraint with evalObj 0, and the address of the parameter serves as
  // a list of length 1.
  if (index == -1) return OB_add_eval_callback(ctx, 1, 0, nullptr, funcCallback, cb);
  return OB_add_eval_callback(ctx, 0, 1, &index, funcCallback, cb);
}

extern "C" int OB_add_lsq_eval_callback(OB_context *ctx, int nR, const int *indexRsds,
                                        OB_eval_callback *rsdCallback, EvalCallback **cb) {
  return registerCallback(ctx, kResidualFamily, 0, nR, indexRsds, rsdCallback, cb);
}

extern "C" int OB_add_lsq_eval_callback_all(OB_context *ctx, OB_eval_callback *rsdCallback,
                                            EvalCallback **cb) {
  int code;
  // Passing true for needRsds applies the residual requirement before app_r is used as the length
  // of the list.
  if (!enterRegistration(ctx, "OB_add_lsq_eval_callback_all", true, &code)) return code;
  const int32_t r = ctx->app_r;
  return callWithAllIndexes(ctx, r, [&](const int32_t *list) {
    return OB_add_lsq_eval_callback(ctx, r, list, rsdCallback, cb);
  });
}

extern "C" int OB_add_lsq_eval_callback_one(OB_context *ctx, int indexRsd,
                                            OB_eval_callback *rsdCallback, EvalCallback **cb) {
  const char *name = "OB_add_lsq_eval_callback_one";
  int code;
  if (!enterRegistration(ctx, name, true, &code)) return code;
  // The lowest index is 0, because a residual callback has no objective part that -1 could stand
  // for.
  if (!oneIndexInRange(ctx, name, indexRsd, 0, ctx->app_r))
    return recordInputError(ctx, OBX_RC_BAD_RSD_INDEX);
  return OB_add_lsq_eval_callback(ctx, 1, &indexRsd, rsdCallback, cb);
}
