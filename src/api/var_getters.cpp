// Variables of the current interface: reading back bounds, types and names, and the count.
#include <string.h>

#include "api/frame.h"
#include "api/names.h"
#include "core/lifecycle.h"
#include "core/log.h"

namespace {

// Entry steps, count and NULL tests of a plural getter; failures are read errors (a refused
// guard excepted). limitToN: a count above n is refused. countName names the call in the count
// and NULL messages. False, with *code set, when the call must return.
bool enterVarGetter(OBX_context *ctx, const char *name, const char *countName, int32_t nV,
                    bool limitToN, const int32_t *indexVars, const void *out,
                    const char *nullOutMessage, int *code) {
  if (!enterReadCall(ctx, name, 1, 0, 0, 0, code)) return false;
  // A zero count succeeds before the pointers are looked at, so both arrays may be NULL then.
  if (nV == 0) {
    *code = 0;
    return false;
  }
  if (nV < 0) {
    logPrintf(ctx, "ERROR: The number of variables passed to %s() must be non-negative.\n",
              countName);
    *code = recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  // The limit applies to the length of the list, not to its indexes: with 5 variables a list of 6
  // is refused even if it only repeats valid ones. The bound getters pass false and accept such a
  // list. The code returned is the one for a negative count.
  if (limitToN && nV > ctx->app_n) {
    logPrintf(ctx, "ERROR: The number of variables passed to %s() must not exceed %d.\n",
              countName, ctx->app_n);
    *code = recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  if (indexVars == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexVars passed to %s() is NULL.\n", countName);
    *code = recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  // nullOutMessage is a format string and must hold exactly one %s, which receives countName.
  if (out == nullptr) {
    logPrintf(ctx, nullOutMessage, countName);
    *code = recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  // True vouches for the count and the two pointers only; the indexes in the list are tested
  // later, one at a time, by copyVarEntries.
  return true;
}

// Copies entry by entry in list order; the first bad index ends the call (read error).
template <class Copy>
int copyVarEntries(OBX_context *ctx, int32_t nV, const int32_t *indexVars, Copy &&copy) {
  // The output follows the list, not the variable order: for the list 4, 2 slot 0 gets variable 4
  // and slot 1 gets variable 2. Entries copied before a bad index or a failed copy stay in the
  // caller's array.
  for (int32_t k = 0; k < nV; k++) {
    const int32_t j = indexVars[k];
    if (!varIndexInRange(ctx, j)) return recordReadError(ctx, OBX_RC_BAD_VAR_INDEX);
    const int code = copy(k, j);
    if (code != 0) return recordReadError(ctx, code);
  }
  return 0;
}

// The context is checked here because app_n is read before the plural getter runs. The plural then
// goes through its own entry steps again, so errors in the output pointer are reported under its
// name and not under the _all name.
template <class Plural>
int allVars(OBX_context *ctx, const char *name, Plural &&plural) {
  int code;
  if (!enterReadCall(ctx, name, 1, 0, 0, 0, &code)) return code;
  const int32_t n = ctx->app_n;
  return callWithAllIndexes(ctx, n, [&](const int32_t *list) { return plural(n, list); });
}

// The member pointer source chooses the array to read, which lets the lower, upper and fixed
// getters share one body. Messages about the count or a NULL pointer name getVariablesBounds for
// all three, while name is used for the entry steps.
int getBounds(OBX_context *ctx, const char *name, int32_t nV, const int32_t *indexVars,
              double *bounds, double *OBX_context::*source) {
  int code;
  if (!enterVarGetter(ctx, name, "getVariablesBounds", nV, false, indexVars, bounds,
                      "ERROR: Parameter bounds passed to %s() is NULL.\n", &code))
    return code;
  return copyVarEntries(ctx, nV, indexVars, [&](int32_t k, int32_t j) {
    bounds[k] = (ctx->*source)[j];
    return 0;
  });
}

}  // namespace

extern "C" int OB_get_var_lobnds(OB_context *ctx, int nV, const int *indexVars, double *bounds) {
  return getBounds(ctx, "OB_get_var_lobnds", nV, indexVars, bounds,
                   &OBX_context::app_xLoBnds);
}
extern "C" int OB_get_var_lobnds_all(OB_context *ctx, double *bounds) {
  return allVars(ctx, "OB_get_var_lobnds_all", [&](int32_t n, const int32_t *list) {
    return OB_get_var_lobnds(ctx, n, list, bounds);
  });
}
// The by-value index serves as a list of one, so a NULL bound is caught by the plural's output
// test.
extern "C" int OB_get_var_lobnd(OB_context *ctx, int indexVar, double *bound) {
  return OB_get_var_lobnds(ctx, 1, &indexVar, bound);
}

extern "C" int OB_get_var_upbnds(OB_context *ctx, int nV, const int *indexVars, double *bounds) {
  return getBounds(ctx, "OB_get_var_upbnds", nV, indexVars, bounds,
                   &OBX_context::app_xUpBnds);
}
extern "C" int OB_get_var_upbnds_all(OB_context *ctx, double *bounds) {
  return allVars(ctx, "OB_get_var_upbnds_all", [&](int32_t n, const int32_t *list) {
    return OB_get_var_upbnds(ctx, n, list, bounds);
  });
}
extern "C" int OB_get_var_upbnd(OB_context *ctx, int indexVar, double *bound) {
  return OB_get_var_upbnds(ctx, 1, &indexVar, bound);
}

// A fixed variable's bound is read back from its lower bound.
extern "C" int OB_get_var_fxbnds(OB_context *ctx, int nV, const int *indexVars, double *bounds) {
  // The upper bound is not consulted: a variable with bounds 1 and 3 reads back as 1 here.
  return getBounds(ctx, "OB_get_var_fxbnds", nV, indexVars, bounds,
                   &OBX_context::app_xLoBnds);
}
extern "C" int OB_get_var_fxbnds_all(OB_context *ctx, double *bounds) {
  return allVars(ctx, "OB_get_var_fxbnds_all", [&](int32_t n, const int32_t *list) {
    return OB_get_var_fxbnds(ctx, n, list, bounds);
  });
}
extern "C" int OB_get_var_fxbnd(OB_context *ctx, int indexVar, double *bound) {
  return OB_get_var_fxbnds(ctx, 1, &indexVar, bound);
}

extern "C" int OB_get_var_types(OB_context *ctx, int nV, const int *indexVars, int *xTypes) {
  const char *name = "OB_get_var_types";
  int code;
  if (!enterVarGetter(ctx, name, name, nV, true, indexVars, xTypes,
                      "ERROR: Parameter xTypes passed to %s() is NULL.\n", &code))
    return code;
  return copyVarEntries(ctx, nV, indexVars, [&](int32_t k, int32_t j) {
    xTypes[k] = ctx->app_varType[j];
    return 0;
  });
}
extern "C" int OB_get_var_types_all(OB_context *ctx, int *xTypes) {
  return allVars(ctx, "OB_get_var_types_all", [&](int32_t n, const int32_t *list) {
    return OB_get_var_types(ctx, n, list, xTypes);
  });
}
extern "C" int OB_get_var_type(OB_context *ctx, int indexVar, int *xType) {
  return OB_get_var_types(ctx, 1, &indexVar, xType);
}

extern "C" int OB_get_var_names(OB_context *ctx, int nV, const int *indexVars, int bufSize,
                                char **xNames) {
  const char *name = "OB_get_var_names";
  int code;
  if (!enterVarGetter(ctx, name, name, nV, true, indexVars, xNames,
                      "ERROR: Parameter xNames passed to %s() is NULL.\n", &code))
    return code;
  // When no names were ever given the call succeeds at once: the caller's buffers are left
  // untouched and the indexes are not tested.
  if (ctx->app_namesGiven == 0) return 0;
  return copyVarEntries(ctx, nV, indexVars, [&](int32_t k, int32_t j) {
    // A variable without a name reads back as the empty name.
    const char *stored = storedName(ctx->app_varNames, j);
    // The earlier test covered only the array of buffers; each buffer in it is tested here, when
    // its turn comes.
    if (xNames[k] == nullptr) {
      logPrintf(ctx, "ERROR: Parameter xNames passed to %s() is NULL.\n", name);
      return OBX_RC_NULL_ARGUMENT;
    }
    // The terminating zero needs room too: a name of 7 characters needs a bufSize of 8, and 7 is
    // refused. The test for bufSize <= 0 comes first because a negative value cast to size_t would
    // become huge and pass the comparison.
    if (bufSize <= 0 || strlen(stored) >= static_cast<size_t>(bufSize)) {
      logPrintf(ctx, "ERROR: Length of variable name %s is greater than buffer size %d\n", stored,
                bufSize);
      return OBX_RC_NEGATIVE_COUNT;
    }
    memcpy(xNames[k], stored, strlen(stored) + 1);
    return 0;
  });
}
extern "C" int OB_get_var_names_all(OB_context *ctx, int bufSize, char **xNames) {
  return allVars(ctx, "OB_get_var_names_all", [&](int32_t n, const int32_t *list) {
    return OB_get_var_names(ctx, n, list, bufSize, xNames);
  });
}
extern "C" int OB_get_var_name(OB_context *ctx, int indexVar, int bufSize, char *xName) {
  // The address of xName forms a list of one buffer, so a NULL xName passes the array test and is
  // found only by the test for each buffer, once names have been given.
  return OB_get_var_names(ctx, 1, &indexVar, bufSize, &xName);
}

extern "C" int OB_get_number_vars(OB_context *ctx, int *nV) {
  // Only the context pointer is checked, without the entry steps of the other getters.
  if (checkContextPointer(ctx, 0, "OB_get_number_vars")) return OBX_RC_BAD_CONTEXT;
  // A NULL result pointer returns its code without a message and without recording a read error.
  if (nV == nullptr) return OBX_RC_NULL_ARGUMENT;
  *nV = ctx->app_n;
  return 0;
}
