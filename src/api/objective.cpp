// Objective attributes of the current interface: goal, convexity property, constant term,
// scale factor and name.
#include "api/frame.h"
#include "core/context_lock.h"
#include "core/log.h"

// Records the caller's objective settings: goal, curvature, scale factor and name go to app_
// fields of the context, the constant term to its ModelInstance. A call starts with enterCall,
// whose code is returned on failure, and value checks come before any write, so a value rejected
// through recordInputError leaves the old setting in place. Changing the constant is built from
// the deletion and the addition.
extern "C" int OB_set_obj_goal(OB_context *ctx, int objGoal) {
  int code;
  if (!enterCall(ctx, "OB_set_obj_goal", 0, 0, 0, 0, &code)) return code;
  ContextLock lock(ctx);
  if (objGoal != 0 && objGoal != 1) {  // minimise, maximise
    logPrintf(ctx, "ERROR: Bad value for objective goal.\n");
    return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
  }
  ctx->app_objGoal = objGoal;
  return 0;
}

extern "C" int OB_set_obj_property(OB_context *ctx, int objProperty) {
  const char *name = "OB_set_obj_property";
  int code;
  if (!enterCall(ctx, name, 0, 0, 0, 0, &code)) return code;
  if (checkNotSolved(ctx, name)) return OBX_RC_CALL_REFUSED;
  ContextLock lock(ctx);
  if (objProperty < 0 || objProperty > kPropertyMax) {
    logPrintf(ctx, "ERROR: Bad value for parameter objProperty passed to %s().\n", name);
    logPrintf(ctx, "       The value of objProperty should be less than 127 and non-negative.\n");
    return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
  }
  // The convex bit is tested first, so a value with both bits set stores 1. With neither bit
  // app_objFnType keeps its earlier value and the call still returns 0.
  if (objProperty & kPropertyConvex)
    ctx->app_objFnType = 1;
  else if (objProperty & kPropertyConcave)
    ctx->app_objFnType = -1;
  return 0;
}

extern "C" int OB_add_obj_constant(OB_context *ctx, double constant) {
  const char *name = "OB_add_obj_constant";
  int code;
  if (!enterCall(ctx, name, 0, 0, 0, 0, &code)) return code;
  ContextLock lock(ctx);
  // The constant is added to a running sum, where a NaN would stick: every later addition to it
  // gives NaN again.
  if (!isFiniteValue(constant)) {
    logPrintf(ctx, "ERROR: Objective constant passed to %s() is undefined.\n", name);
    return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
  }
  ModelInstance *model = modelOf(ctx);
  // After a solve the change waits for the next solve.
  if (ctx->modelState == 0)
    *model->objConstant += constant;
  else
    *model->objConstantChange += constant;
  return 0;
}

// Only raises a flag in the model; objConstant and objConstantChange keep their values here.
extern "C" int OB_del_obj_constant(OB_context *ctx) {
  const char *name = "OB_del_obj_constant";
  int code;
  if (!enterCall(ctx, name, 0, 0, 0, 0, &code)) return code;
  if (checkModifyAfterSolve(ctx, name)) return OBX_RC_CALL_REFUSED;
  ContextLock lock(ctx);
  *modelOf(ctx)->objConstantDeleted = 1;
  return 0;
}

extern "C" int OB_chg_obj_constant(OB_context *ctx, double constant) {
  const char *name = "OB_chg_obj_constant";
  int code;
  if (!enterCall(ctx, name, 0, 0, 0, 0, &code)) return code;
  if (checkModifyAfterSolve(ctx, name)) return OBX_RC_CALL_REFUSED;
  // Tested before the deletion although OB_add_obj_constant tests again: a bad value found only
  // there would leave the old constant already marked as deleted.
  if (!isFiniteValue(constant)) {
    logPrintf(ctx, "ERROR: Objective constant passed to %s() is undefined.\n", name);
    return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
  }
  // No lock is taken in this function, as each of the two calls takes its own.
  code = OB_del_obj_constant(ctx);
  if (code != 0) return code;
  return OB_add_obj_constant(ctx, constant);
}

extern "C" int OB_set_obj_scaling(OB_context *ctx, double objScaleFactor) {
  int code;
  if (!enterCall(ctx, "OB_set_obj_scaling", 0, 0, 0, 0, &code)) return code;
  ContextLock lock(ctx);
  if (!isFiniteValue(objScaleFactor)) {
    logPrintf(ctx, "ERROR: objScaleFactor is undefined.\n");
    return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
  }
  // NaN compares false with 0, so the finite test has to come first. A factor of -2 is no error:
  // it stores 1.0 and returns 0, leaving app_objScalingGiven as it was.
  if (objScaleFactor <= 0) {
    logPrintf(ctx, "WARNING: objScaleFactor is non-positive.  The default scaling will be used.\n");
    ctx->app_objScaleFactor = 1.0;
    return 0;
  }
  ctx->app_objScaleFactor = objScaleFactor;
  ctx->app_objScalingGiven = 1;
  return 0;
}

extern "C" int OB_set_obj_name(OB_context *ctx, const char *objName) {
  int code;
  if (!enterCall(ctx, "OB_set_obj_name", 0, 0, 0, 0, &code)) return code;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    // A null name counts as success and leaves any earlier name and app_namesGiven untouched.
    if (objName == nullptr) return 0;
    ctx->app_namesGiven = 1;
    setOwnedString(ctx, &ctx->app_objName, objName);
    return 0;
  });
}
