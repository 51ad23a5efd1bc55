// Problem setters of the older interface: per-item tolerances, scalings, names, linear marks,
// honorbnds values, and the change of variable bounds between solves.
#include <math.h>
#include <string.h>

#include "core/bounds.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "core/vector.h"

namespace {

// Stores optional problem data in a context that is already defined: tolerances, scalings, names,
// per-variable marks, step sizes and new variable bounds. Most calls hand a lambda to runSetter,
// which checks the state and then runs it under the mutex. The lambdas that test for NaN do so
// before they store, so such a refusal leaves the earlier data as it was. OBX_chgvarbnds makes its
// own checks, because it also reclassifies the bounds and prepares the context for another solve.
constexpr double kInfBound = OBX_INFBOUND;
// This is 2^-51, about 4.4e-16, or two spacings of a double just above 1, so only bounds that
// differ by rounding count as equal.
constexpr double kEqualBoundTol = 0x1p-51;

// Handle, error state, order and solve checks shared by the setters; then the change (returning
// 0 or the code of a refused value) runs under the mutex at an error-exit boundary. Refusals set
// neither inputError nor returnCode.
template <class Change>
int runSetter(OBX_context *ctx, const char *name, Change &&change) {
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  // Refused without a message, unlike the two cases below. It is tested first, so a context in the
  // error state gets no advice about call order.
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  if (ctx->initialized == 0) {
    logPrintf(ctx, "ERROR: Cannot call %s before OBX_init_problem/OBX_mip_init_problem.\n", name);
    return OBX_RC_CALL_REFUSED;
  }
  if (ctx->solving) {
    logPrintf(ctx, "ERROR: Cannot call %s while solving.\n", name);
    return OBX_RC_CALL_REFUSED;
  }
  // The code returned by change becomes the setter's result, so a lambda can refuse a value simply
  // by returning its code.
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    return change();
  });
}

// A given array replaces the stored one; NULL clears it.
void replaceArray(OBX_context *ctx, double **field, const double *values, int64_t count) {
  // A count of 0 clears the field too: tolerances given for constraints of a problem without
  // constraints leave no array behind.
  if (values == nullptr || count <= 0) {
    freeDoubleArray(field);
    return;
  }
  allocDoubleArray(ctx, field, static_cast<uint64_t>(count));
  copyDoubleVector(ctx, count, values, 1, *field, 1);
}

// count names, each in a buffer as long as the longest of them (a NULL name counts as empty).
void copyNames(OBX_context *ctx, char ***field, int32_t count, const char *const *names) {
  // The old names are freed with the new count, so count has to be the one they were allocated
  // with. The callers keep to this by passing app_n for variables and app_m for constraints.
  freeStringArray(field, count);
  if (count <= 0) return;
  size_t longest = 0;
  for (int32_t i = 0; i < count; i++) {
    const size_t length = names[i] ? strlen(names[i]) : 0;
    if (length > longest) longest = length;
  }
  allocMemory(ctx, field, checkedByteSize(ctx, static_cast<uint64_t>(count), sizeof(char *)));
  for (int32_t i = 0; i < count; i++) {
    // For the names "x", NULL and "flow" the longest is 4, so each of the three buffers gets 5
    // bytes, the last for the terminator. A NULL name writes nothing and relies on allocCharArray
    // for an empty string.
    allocCharArray(ctx, &(*field)[i], static_cast<uint64_t>(longest) + 1);
    if (names[i]) memcpy((*field)[i], names[i], strlen(names[i]) + 1);
  }
}

// Gives the bound types of classifyBounds: bounds 0 and 1 give 3, 2 and 2 give 4, a lower bound
// alone gives 1 and an upper bound alone 2. A value exactly at the limit counts as no bound. The
// order of lo and up is not tested here.
int variableBoundType(double lo, double up) {
  if (lo <= -kInfBound) return up < kInfBound ? 2 : 0;
  if (up >= kInfBound) return 1;
  return nearlyEqual(lo, up, kEqualBoundTol) ? 4 : 3;
}

}  // namespace

extern "C" {

int OBX_set_feastols(OBX_context *ctx, const double *cFeasTols, const double *xFeasTols,
                     const double *ccFeasTols) {
  const char *name = "OBX_set_feastols";
  return runSetter(ctx, name, [&] {
    // All three arrays are tested before the first one is replaced, so a NaN in the last leaves
    // the stored tolerances complete. A NULL array passes the test and then clears its field.
    int code = refuseUndefinedValues(ctx, name, "cFeasTols", cFeasTols, ctx->app_m,
                                     OBX_RC_BAD_PARAM);
    if (!code)
      code = refuseUndefinedValues(ctx, name, "xFeasTols", xFeasTols, ctx->app_n,
                                   OBX_RC_BAD_PARAM);
    if (!code)
      code = refuseUndefinedValues(ctx, name, "ccFeasTols", ccFeasTols, ctx->app_numCompCons,
                                   OBX_RC_BAD_PARAM);
    if (code) return code;
    replaceArray(ctx, &ctx->app_cFeastols, cFeasTols, ctx->app_m);
    replaceArray(ctx, &ctx->app_xFeastols, xFeasTols, ctx->app_n);
    replaceArray(ctx, &ctx->app_ccFeastols, ccFeasTols, ctx->app_numCompCons);
    // Set even when all three arrays are NULL, so it records that the call was made, not that
    // tolerances exist.
    ctx->app_feastolsGiven = 1;
    return 0;
  });
}

int OBX_set_var_scalings(OBX_context *ctx, const double *xScaleFactors,
                         const double *xScaleCenters) {
  const char *name = "OBX_set_var_scalings";
  return runSetter(ctx, name, [&] {
    const int n = ctx->app_n;
    int code = refuseUndefinedValues(ctx, name, "xScaleFactors", xScaleFactors, n,
                                     OBX_RC_BAD_PARAM);
    if (!code)
      code = refuseUndefinedValues(ctx, name, "xScaleCenters", xScaleCenters, n,
                                   OBX_RC_BAD_PARAM);
    if (code) return code;
    // Hessian-vector products (hessopt 5) work on unscaled variables.
    if (xScaleFactors && ctx->hessoptUsed != 5) {
      replaceArray(ctx, &ctx->app_xScaleFactors, xScaleFactors, n);
      // Factors that are zero or negative become 1.0, which means no scaling: 2, 0 and -3 are
      // stored as 2, 1 and 1. The caller's array is not changed, because the loop works on the
      // copy.
      for (int i = 0; i < n; i++)
        if (ctx->app_xScaleFactors[i] <= 0) ctx->app_xScaleFactors[i] = 1.0;
    } else {
      freeDoubleArray(&ctx->app_xScaleFactors);
    }
    replaceArray(ctx, &ctx->app_xScaleCenters, xScaleCenters, n);
    ctx->app_xScalingsGiven = 1;
    return 0;
  });
}

int OBX_set_con_scalings(OBX_context *ctx, const double *cScaleFactors,
                         const double *ccScaleFactors) {
  const char *name = "OBX_set_con_scalings";
  return runSetter(ctx, name, [&] {
    // As in OBX_set_feastols, both arrays are tested before either is stored.
    int code = refuseUndefinedValues(ctx, name, "cScaleFactors", cScaleFactors, ctx->app_m,
                                     OBX_RC_BAD_PARAM);
    if (!code)
      code = refuseUndefinedValues(ctx, name, "ccScaleFactors", ccScaleFactors,
                                   ctx->app_numCompCons, OBX_RC_BAD_PARAM);
    if (code) return code;
    replaceArray(ctx, &ctx->app_cScaleFactors, cScaleFactors, ctx->app_m);
    replaceArray(ctx, &ctx->app_ccScaleFactors, ccScaleFactors, ctx->app_numCompCons);
    ctx->app_cScalingsGiven = 1;
    return 0;
  });
}

int OBX_set_obj_scaling(OBX_context *ctx, double objScaleFactor) {
  return runSetter(ctx, "OBX_set_obj_scaling", [&] {
    // NaN is the only value refused; any other factor is stored as given.
    if (isnan(objScaleFactor)) {
      logPrintf(ctx, "ERROR: OBX_set_obj_scaling given an undefined value in objScaleFactor.\n");
      return OBX_RC_BAD_PARAM;
    }
    ctx->app_objScaleFactor = objScaleFactor;
    ctx->app_objScalingGiven = 1;
    return 0;
  });
}

int OBX_set_names(OBX_context *ctx, const char *objName, const char *const *varNames,
                  const char *const *conNames) {
  return runSetter(ctx, "OBX_set_names", [&] {
    // NULL leaves the stored names alone here, whereas a NULL array in the scaling and tolerance
    // setters clears the field. Names can therefore be set in separate calls.
    if (objName) setOwnedString(ctx, &ctx->app_objName, objName);
    if (varNames) copyNames(ctx, &ctx->app_varNames, ctx->app_n, varNames);
    if (conNames) copyNames(ctx, &ctx->app_conNames, ctx->app_m, conNames);
    ctx->app_namesGiven = 1;
    return 0;
  });
}

int OBX_set_linearvars(OBX_context *ctx, const int *linearVars) {
  return runSetter(ctx, "OBX_set_linearvars", [&] {
    // NULL withdraws the marks together with their flag, which returns the context to the state
    // without marks.
    if (linearVars == nullptr) {
      freeIntArray(&ctx->app_varProperties);
      ctx->app_varPropertiesGiven = 0;
      return 0;
    }
    const int n = ctx->app_n;
    allocIntArray(ctx, &ctx->app_varProperties, n);
    for (int i = 0; i < n; i++) {
      int mark = linearVars[i];
      // A bad mark does not refuse the call: it is logged, replaced, and the remaining variables
      // are still processed. In a least-squares problem a bad value is logged too, although every
      // mark is then stored as OBX_LINEARVAR_NO.
      if (mark != OBX_LINEARVAR_NO && mark != OBX_LINEARVAR_YES) {
        logPrintf(ctx, "ERROR: A bad variable type value was specified for variable %d.\n", i);
        logPrintf(ctx, "       This variable will be marked as OBX_LINEARVAR_NO.\n");
        mark = OBX_LINEARVAR_NO;
      }
      // Least-squares residuals carry no linear-variable structure.
      ctx->app_varProperties[i] = ctx->isLsq ? OBX_LINEARVAR_NO : mark;
    }
    ctx->app_varPropertiesGiven = 1;
    return 0;
  });
}

int OBX_set_honorbnds(OBX_context *ctx, const int *honorBnds) {
  return runSetter(ctx, "OBX_set_honorbnds", [&] {
    if (honorBnds == nullptr) {
      freeIntArray(&ctx->app_honorBnds);
      ctx->app_honorBndsGiven = 0;
      return 0;
    }
    const int n = ctx->app_n;
    allocIntArray(ctx, &ctx->app_honorBnds, n);
    for (int i = 0; i < n; i++) {
      int value = honorBnds[i];
      // The test relies on AUTO and INITPT being the smallest and largest of the honorbnds
      // constants. A value outside them becomes NO, not AUTO, and the call still returns 0.
      if (value < OBX_HONORBNDS_AUTO || value > OBX_HONORBNDS_INITPT) {
        logPrintf(ctx, "ERROR: A bad honorbnds value was specified for variable %d.\n", i);
        logPrintf(ctx, "       This variable will be marked as OBX_HONORBNDS_NO.\n");
        value = OBX_HONORBNDS_NO;
      }
      ctx->app_honorBnds[i] = value;
    }
    ctx->app_honorBndsGiven = 1;
    return 0;
  });
}

int OBX_chgvarbnds(OBX_context *ctx, const double *xLoBnds, const double *xUpBnds) {
  if (checkContextPointer(ctx, 0, "OBX_chgvarbnds")) return OBX_RC_BAD_CONTEXT;
  // Both refusals are silent here, while runSetter logs a call that comes before the definition.
  if (ctx->inputError || ctx->initialized == 0) return OBX_RC_CALL_REFUSED;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    openLogFile(ctx);
    if (ctx->debug == 2)
      logPrintf(ctx, "--- Debug: entered OBX_chgvarbnds, status=%d\n", ctx->status);
    const int n = ctx->app_n;
    // A NaN bound would read as no bound: refused before anything is stored.
    int code = refuseUndefinedValues(ctx, "OBX_chgvarbnds", "xLoBnds", xLoBnds, n,
                                     OBX_RC_BAD_VAR_BOUNDS);
    if (!code)
      code = refuseUndefinedValues(ctx, "OBX_chgvarbnds", "xUpBnds", xUpBnds, n,
                                   OBX_RC_BAD_VAR_BOUNDS);
    if (code) return code;
    for (int i = 0; i < n; i++) {
      // A NULL array means that side is unbounded for every variable; it does not keep the earlier
      // bounds. To change only the upper bounds, the caller has to pass the lower ones again.
      const double lo = xLoBnds ? xLoBnds[i] : -kInfBound;
      const double up = xUpBnds ? xUpBnds[i] : kInfBound;
      ctx->app_xLoBnds[i] = lo;
      ctx->app_xUpBnds[i] = up;
      // The type is renewed together with the bounds, so that the three arrays keep describing the
      // same problem.
      ctx->app_xBndType[i] = variableBoundType(lo, up);
    }
    // The new bounds stay stored even when the check fails; the context stays re-solvable.
    code = checkVariableBounds(ctx);
    // Runs whatever the check returned, and that code is handed back only afterwards.
    prepareResolve(ctx);
    // For a mixed-integer problem the multipliers of the previous solve are reset to 0 over all
    // app_m + n entries.
    if (ctx->isMip)
      fillDoubleVector64(ctx, static_cast<int64_t>(ctx->app_m) + n, 0.0, ctx->app_lambda, 1);
    return code;
  });
}

// Per-variable relative finite-difference steps; NULL returns every variable to the general
// rule, as does a value of 0.
int OBX_set_findiff_relstepsizes(OBX_context *ctx, const double *relStepSizes) {
  return runSetter(ctx, "OBX_set_findiff_relstepsizes", [&] {
    // No flag is kept beside this array, so a cleared field is the only trace of a NULL call.
    replaceArray(ctx, &ctx->app_findiffRelStepSizes, relStepSizes, ctx->app_n);
    return 0;
  });
}

}  // extern "C"
