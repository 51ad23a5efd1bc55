// Variables of the current interface: adding them and setting their per-variable data.
#include <float.h>

#include <algorithm>

#include "api/eval_callback.h"
#include "api/frame.h"
#include "api/grow.h"
#include "api/names.h"
#include "core/context_lock.h"
#include "core/log.h"

namespace {

// Steps 1 to 5 of a plural per-variable setter, up to the value array. False, with *code set,
// when the call must return.
bool enterVarSetter(OBX_context *ctx, const char *name, int32_t nV, const int32_t *indexVars,
                    const void *values, const char *nullValuesMessage, int *code,
                    bool refuseAfterSolve = false) {
  if (!enterCall(ctx, name, 1, 0, 0, 0, code)) return false;
  // Comes before the count test, so a setter that asks for this refusal is refused after a solve
  // even with nV 0.
  if (refuseAfterSolve && checkNotSolved(ctx, name)) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  // An empty list is a success whatever the pointers are, and it ends the call before any prologue
  // runs: no array is created and no flag is set.
  if (nV == 0) {
    *code = 0;
    return false;
  }
  if (nV < 0) {
    logPrintf(ctx, "ERROR: The number of variables passed to %s() must be non-negative.\n", name);
    *code = recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  if (indexVars == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexVars passed to %s() is NULL.\n", name);
    *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  // nullValuesMessage is used as the format and must contain one %s for the name of the call. This
  // test covers the array pointer only; the values are judged by the entry step of each setter.
  if (values == nullptr) {
    logPrintf(ctx, nullValuesMessage, name);
    *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  return true;
}

// Steps 6 to 8 under the lock: prologue() first, then entry(k, j) for each listed variable j in
// list order after its index test; entry returns 0 or a code whose message it has logged.
template <class Prologue, class Entry>
int runVarEntries(OBX_context *ctx, int32_t nV, const int32_t *indexVars, Prologue &&prologue,
                  Entry &&entry) {
  // The lock is a local of the lambda, so it is held for the prologue and all entries and given up
  // on whichever return is taken. The parameter tests of enterVarSetter have already run by then.
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    // Runs before any index is tested, so that entry can write to an array that did not exist
    // until now. What it creates or flags stays in place even if the first index is then refused.
    prologue();
    for (int32_t k = 0; k < nV; k++) {
      const int32_t j = indexVars[k];
      // Nothing is rolled back: with 3 variables and the list 0, 7 the value of variable 0 stays
      // set when 7 is refused.
      if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      const int code = entry(k, j);
      // The code from entry is recorded as an input error here, so an entry must not record it a
      // second time.
      if (code != 0) return recordInputError(ctx, code);
    }
    return 0;
  });
}

// For setters whose arrays growVariableArrays keeps for all variables, so there is nothing to
// create on first use.
auto noPrologue = [] {};

// The _all forms: entry steps 1 to 3 under their own name, then the plural over 0 .. n-1.
template <class Plural>
int allVars(OBX_context *ctx, const char *name, Plural &&plural) {
  int code;
  // Has to succeed before app_n is read from the context. The plural called below repeats these
  // steps under its own name and then tests the value pointer.
  if (!enterCall(ctx, name, 1, 0, 0, 0, &code)) return code;
  const int32_t n = ctx->app_n;
  return callWithAllIndexes(ctx, n, [&](const int32_t *list) { return plural(n, list); });
}

int setBounds(OBX_context *ctx, const char *name, int32_t nV, const int32_t *indexVars,
              const double *values, const char *nullMessage, bool lower, bool upper) {
  int code;
  if (!enterVarSetter(ctx, name, nV, indexVars, values, nullMessage, &code)) return code;
  return runVarEntries(ctx, nV, indexVars, noPrologue, [&](int32_t k, int32_t j) {
    // A value that isFiniteValue refuses ends the call with an error, unlike the initial-value
    // setters, which skip it with a warning. The flags choose the wording, and both must be tested
    // first because a fixed bound also has lower set.
    if (!isFiniteValue(values[k])) {
      if (lower && upper)
        logPrintf(ctx, "ERROR: The fixed bound specified for variable index %d is undefined.\n", j);
      else if (lower)
        logPrintf(ctx, "ERROR: The lower bound specified for variable index %d is undefined.\n", j);
      else
        logPrintf(ctx, "ERROR: The upper bound specified for variable index %d is undefined.\n", j);
      return OBX_RC_BAD_VAR_BOUNDS;
    }
    if (lower) ctx->app_xLoBnds[j] = values[k];
    if (upper) ctx->app_xUpBnds[j] = values[k];
    return 0;
  });
}

// Grows the per-variable arrays from n0 to n1 variables and gives the new ones their defaults.
void growVariableArrays(OBX_context *ctx, int32_t n0, int32_t n1) {
  const int64_t m = ctx->app_m;
  growArray(ctx, &ctx->app_x, n0, n1);
  growArray(ctx, &ctx->app_varType, n0, n1);
  growArray(ctx, &ctx->app_xInitialSet, n0, n1);
  // New variables start unbounded on both sides, with the largest finite double standing for no
  // bound.
  growArrayFill(ctx, &ctx->app_xLoBnds, n0, n1, -DBL_MAX);
  growArrayFill(ctx, &ctx->app_xUpBnds, n0, n1, DBL_MAX);
  growArray(ctx, &ctx->app_objGrad, n0, n1);
  growArray(ctx, &ctx->app_hessVector, n0, n1);
  growArray(ctx, &ctx->app_lambdaInitialSet, n0, n1);
  // The multipliers of the m constraints come first and those of the variables behind them. With m
  // = 3, growing from 2 to 4 variables takes the length from 5 to 7, and the old entries keep
  // their positions.
  growArray(ctx, &ctx->app_lambda, m + n0, m + n1);  // bound multipliers appended behind
  // Optional arrays grow only when they exist, with their family defaults.
  if (ctx->app_varProperties) growArray(ctx, &ctx->app_varProperties, n0, n1);
  if (ctx->app_xFeastols) growArray(ctx, &ctx->app_xFeastols, n0, n1);
  // A factor of 1 and, in the next array, a center of 0 leave a new variable unscaled, matching
  // what OB_set_var_scalings fills in for variables it is not given.
  if (ctx->app_xScaleFactors) growArrayFill(ctx, &ctx->app_xScaleFactors, n0, n1, 1.0);
  if (ctx->app_xScaleCenters) growArray(ctx, &ctx->app_xScaleCenters, n0, n1);
  growNameArray(ctx, &ctx->app_varNames, n0, n1);
  if (ctx->app_honorBnds) growArray(ctx, &ctx->app_honorBnds, n0, n1);
  if (ctx->app_xLoBndsOrig) growArrayFill(ctx, &ctx->app_xLoBndsOrig, n0, n1, -DBL_MAX);
  if (ctx->app_xUpBndsOrig) growArrayFill(ctx, &ctx->app_xUpBndsOrig, n0, n1, DBL_MAX);
  if (ctx->app_mipInitX) growArray(ctx, &ctx->app_mipInitX, n0, n1);
  // Relative steps set through the older interface: 0, the general rule, for new variables.
  if (ctx->app_findiffRelStepSizes) growArray(ctx, &ctx->app_findiffRelStepSizes, n0, n1);
  if (ctx->app_branchPriorities) growArray(ctx, &ctx->app_branchPriorities, n0, n1);
  // The fill value must agree with the one OB_set_mip_intvar_strategies uses when it creates the
  // array, so that a variable has the same default whether it was added before or after that call.
  if (ctx->app_intvarStrategies) growArrayFill(ctx, &ctx->app_intvarStrategies, n0, n1, -1);
  if (ctx->app_varAdded) growArray(ctx, &ctx->app_varAdded, n0, n1);
  if (ctx->mipVarTypes) growArray(ctx, &ctx->mipVarTypes, n0, n1);
  // Pairs added later may name the new variables.
  if (ctx->app_compPartner) growArrayFill(ctx, &ctx->app_compPartner, n0, n1, -1);
  // Per-variable arrays of the evaluation callbacks.
  growCallbackVariables(ctx, n0, n1);
  // Arrays of the last solve keep one entry per variable for the result calls.
  ModelInstance *model = modelOf(ctx);
  // Both the model and its list are optional here, so each is tested before the list is grown.
  if (model && model->objGradVars) growArray(ctx, &model->objGradVars, n0, n1);
  if (ctx->app_xStatus) growArray(ctx, &ctx->app_xStatus, n0, n1);
  if (ctx->app_xBndType) growArray(ctx, &ctx->app_xBndType, n0, n1);
  if (ctx->mipIncumbentX) growArray(ctx, &ctx->mipIncumbentX, n0, n1);
}

}  // namespace

// Appends variables behind the existing ones, so earlier indexes stay valid. The new ones get
// default data from growVariableArrays and are then adjusted through the setters.
extern "C" int OB_add_vars(OB_context *ctx, int nV, int *indexVars) {
  int code;
  if (!enterCall(ctx, "OB_add_vars", 0, 0, 0, 0, &code)) return code;
  ModelInstance *model = modelOf(ctx);
  if (nV == 0) {
    // Adding zero variables still marks the variables as added, without taking the lock or
    // touching an array.
    model->varsAdded = 1;
    return 0;
  }
  if (nV < 0) {
    logPrintf(ctx, "ERROR: OB_add_vars given a bad problem size.\n");
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    model->varsAdded = 1;
    BlasOptionHold hold(ctx);
    const int32_t n0 = ctx->app_n;
    // The sum is formed in 64 bits: 2000000000 existing and 500000000 new variables give
    // 2500000000, which an int32_t could not hold.
    int64_t n1 = static_cast<int64_t>(model->numVarsAdded) + nV;
    // A total above INT32_MAX is handled as a lack of memory, before any array has been grown and
    // before the casts below.
    if (n1 > INT32_MAX) outOfMemory(ctx);
    growVariableArrays(ctx, n0, static_cast<int32_t>(n1));
    // The counts change only once every array has its new size.
    model->numVarsAdded = static_cast<int32_t>(n1);
    ctx->app_n = model->numVarsAdded;
    // indexVars is optional. New indexes are consecutive: with 3 variables present, adding 2
    // reports 3 and 4.
    if (indexVars)
      for (int32_t k = 0; k < nV; k++) indexVars[k] = n0 + k;
    return 0;
  });
}

// indexVar may be NULL when the caller does not need the new index.
extern "C" int OB_add_var(OB_context *ctx, int *indexVar) { return OB_add_vars(ctx, 1, indexVar); }

extern "C" int OB_set_var_lobnds(OB_context *ctx, int nV, const int *indexVars,
                                 const double *xLoBnds) {
  return setBounds(ctx, "OB_set_var_lobnds", nV, indexVars, xLoBnds,
                   "ERROR: Parameter xLoBnds passed to %s() is NULL.\n", true, false);
}
extern "C" int OB_set_var_lobnds_all(OB_context *ctx, const double *xLoBnds) {
  return allVars(ctx, "OB_set_var_lobnds_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_lobnds(ctx, n, list, xLoBnds);
  });
}
// The single forms pass the addresses of their by-value parameters as lists of one, so the
// plural's NULL tests cannot fail for them.
extern "C" int OB_set_var_lobnd(OB_context *ctx, int indexVar, double xLoBnd) {
  return OB_set_var_lobnds(ctx, 1, &indexVar, &xLoBnd);
}

extern "C" int OB_set_var_upbnds(OB_context *ctx, int nV, const int *indexVars,
                                 const double *xUpBnds) {
  return setBounds(ctx, "OB_set_var_upbnds", nV, indexVars, xUpBnds,
                   "ERROR: Parameter xUpBnds passed to %s() is NULL.\n", false, true);
}
extern "C" int OB_set_var_upbnds_all(OB_context *ctx, const double *xUpBnds) {
  return allVars(ctx, "OB_set_var_upbnds_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_upbnds(ctx, n, list, xUpBnds);
  });
}
extern "C" int OB_set_var_upbnd(OB_context *ctx, int indexVar, double xUpBnd) {
  return OB_set_var_upbnds(ctx, 1, &indexVar, &xUpBnd);
}

// Passing both flags makes setBounds write the same value to the lower and the upper bound under
// one lock.
extern "C" int OB_set_var_fxbnds(OB_context *ctx, int nV, const int *indexVars,
                                 const double *xFxBnds) {
  return setBounds(ctx, "OB_set_var_fxbnds", nV, indexVars, xFxBnds,
                   "ERROR: Parameter xFxBnds passed to %s() is NULL.\n", true, true);
}
extern "C" int OB_set_var_fxbnds_all(OB_context *ctx, const double *xFxBnds) {
  return allVars(ctx, "OB_set_var_fxbnds_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_fxbnds(ctx, n, list, xFxBnds);
  });
}
extern "C" int OB_set_var_fxbnd(OB_context *ctx, int indexVar, double xFxBnd) {
  return OB_set_var_fxbnds(ctx, 1, &indexVar, &xFxBnd);
}

extern "C" int OB_set_var_types(OB_context *ctx, int nV, const int *indexVars,
                                const int *xTypes) {
  const char *name = "OB_set_var_types";
  int code;
  if (!enterVarSetter(ctx, name, nV, indexVars, xTypes,
                      "ERROR: Parameter xTypes passed to %s() is NULL.\n", &code))
    return code;
  return runVarEntries(ctx, nV, indexVars, noPrologue, [&](int32_t k, int32_t j) {
    const int type = xTypes[k];
    // Only 0, 1 and 2 are accepted. The test precedes the store, so a refused variable keeps its
    // former type and bounds.
    if (type < 0 || type > 2) {
      logPrintf(ctx, "ERROR: Bad value %d for variable type (x[%d]).\n", type, j);
      return OBX_RC_BAD_VAR_TYPE;
    }
    ctx->app_varType[j] = type;
    // A binary type replaces whatever bounds were set before with 0 and 1. Bounds set afterwards
    // replace these in turn, and changing the type later does not bring the earlier bounds back.
    if (type == OBX_VARTYPE_BINARY) {
      ctx->app_xLoBnds[j] = 0.0;
      ctx->app_xUpBnds[j] = 1.0;
    }
    return 0;
  });
}
extern "C" int OB_set_var_types_all(OB_context *ctx, const int *xTypes) {
  return allVars(ctx, "OB_set_var_types_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_types(ctx, n, list, xTypes);
  });
}
extern "C" int OB_set_var_type(OB_context *ctx, int indexVar, int xType) {
  return OB_set_var_types(ctx, 1, &indexVar, &xType);
}

extern "C" int OB_set_var_properties(OB_context *ctx, int nV, const int *indexVars,
                                     const int *varProperties) {
  const char *name = "OB_set_var_properties";
  int code;
  // The final true makes this setter refuse calls after a solve; the other variable setters leave
  // that argument at its default of false.
  if (!enterVarSetter(ctx, name, nV, indexVars, varProperties,
                      "ERROR: Parameter varProperties passed to %s() is NULL.\n", &code, true))
    return code;
  // The flag records that properties were supplied, and the array is needed before the first entry
  // is written. Variables not listed have property 0 in a newly created array.
  auto prologue = [&] {
    ctx->app_varPropertiesGiven = 1;
    createArrayFill(ctx, &ctx->app_varProperties, ctx->app_n, 0);
  };
  return runVarEntries(ctx, nV, indexVars, prologue, [&](int32_t k, int32_t j) {
    const int value = varProperties[k];
    // A bad value does not end the call, although its message says ERROR: the values 1, 5 for two
    // variables store 1 and 0, and the call returns 0.
    if (value == 0 || value == 1) {
      ctx->app_varProperties[j] = value;
    } else {
      logPrintf(ctx, "ERROR: A bad varProperties value was specified for variable %d.\n", j);
      logPrintf(ctx, "       This variable will use default properties.\n");
      ctx->app_varProperties[j] = 0;
    }
    return 0;
  });
}
extern "C" int OB_set_var_properties_all(OB_context *ctx, const int *varProperties) {
  return allVars(ctx, "OB_set_var_properties_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_properties(ctx, n, list, varProperties);
  });
}
extern "C" int OB_set_var_property(OB_context *ctx, int indexVar, int varProperty) {
  return OB_set_var_properties(ctx, 1, &indexVar, &varProperty);
}

extern "C" int OB_set_var_feastols(OB_context *ctx, int nV, const int *indexVars,
                                   const double *xFeasTols) {
  int code;
  if (!enterVarSetter(ctx, "OB_set_var_feastols", nV, indexVars, xFeasTols,
                      "ERROR: Parameter xFeasTols passed to %s() is NULL.\n", &code))
    return code;
  auto prologue = [&] {
    ctx->app_feastolsGiven = 1;
    createArrayFill(ctx, &ctx->app_xFeastols, ctx->app_n, 0.0);
  };
  return runVarEntries(ctx, nV, indexVars, prologue, [&](int32_t k, int32_t j) {
    // Only NaN is refused here, so an infinite tolerance is stored. Tolerances stored for earlier
    // entries of the list remain.
    if (isnan(xFeasTols[k])) {
      logPrintf(ctx, "ERROR: xFeasTols[%d] corresponding to variable %d is undefined.\n", k, j);
      return OBX_RC_BAD_PARAM;
    }
    ctx->app_xFeastols[j] = xFeasTols[k];
    return 0;
  });
}
extern "C" int OB_set_var_feastols_all(OB_context *ctx, const double *xFeasTols) {
  return allVars(ctx, "OB_set_var_feastols_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_feastols(ctx, n, list, xFeasTols);
  });
}
extern "C" int OB_set_var_feastol(OB_context *ctx, int indexVar, double xFeasTol) {
  return OB_set_var_feastols(ctx, 1, &indexVar, &xFeasTol);
}

// Does not go through runVarEntries because it makes two passes, one for each array present. All
// factors are stored before the first center is looked at, so an error among the centers leaves
// the new factors in place.
extern "C" int OB_set_var_scalings(OB_context *ctx, int nV, const int *indexVars,
                                   const double *xScaleFactors, const double *xScaleCenters) {
  const char *name = "OB_set_var_scalings";
  int code;
  // Either array may be NULL, not both: the value-array test sees a non-NULL stand-in.
  const void *values = xScaleFactors ? static_cast<const void *>(xScaleFactors) : xScaleCenters;
  if (!enterVarSetter(ctx, name, nV, indexVars, values,
                      "ERROR: Both parameters xScaleFactors and xScaleCenters passed to %s() are "
                      "NULL.\n",
                      &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    // Set once the pointers are accepted and before the indexes are tested, so it stays set even
    // if the list turns out to hold a bad index.
    ctx->app_xScalingsGiven = 1;
    if (xScaleFactors) {
      createArrayFill(ctx, &ctx->app_xScaleFactors, ctx->app_n, 1.0);
      for (int32_t k = 0; k < nV; k++) {
        const int32_t j = indexVars[k];
        if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
        // NaN is tested ahead of the sign because NaN > 0 is false: without this test it would
        // fall into the branch below and be replaced by the default instead of being an error.
        if (isnan(xScaleFactors[k])) {
          logPrintf(ctx, "ERROR: xScaleFactors[%d] corresponding to variable %d is undefined.\n",
                    k, j);
          return recordInputError(ctx, OBX_RC_BAD_PARAM);
        }
        // Factors of 0 or -2 are replaced by 1.0 with a warning, and the call goes on and can
        // still return 0.
        if (xScaleFactors[k] > 0) {
          ctx->app_xScaleFactors[j] = xScaleFactors[k];
        } else {
          logPrintf(ctx, "WARNING: xScaleFactors[%d] corresponding to variable %d\n", k, j);
          logPrintf(ctx, "         is non-positive.  The default scaling will be used.\n");
          ctx->app_xScaleFactors[j] = 1.0;
        }
      }
    }
    if (xScaleCenters) {
      createArrayFill(ctx, &ctx->app_xScaleCenters, ctx->app_n, 0.0);
      for (int32_t k = 0; k < nV; k++) {
        const int32_t j = indexVars[k];
        // The indexes are tested again because this pass also runs alone, when no factors were
        // passed.
        if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
        if (isnan(xScaleCenters[k])) {
          logPrintf(ctx, "ERROR: xScaleCenters[%d] corresponding to variable %d is undefined.\n",
                    k, j);
          return recordInputError(ctx, OBX_RC_BAD_PARAM);
        }
        // A center may have any sign, so unlike the factors it is stored without a range test.
        ctx->app_xScaleCenters[j] = xScaleCenters[k];
      }
    }
    return 0;
  });
}
extern "C" int OB_set_var_scalings_all(OB_context *ctx, const double *xScaleFactors,
                                       const double *xScaleCenters) {
  return allVars(ctx, "OB_set_var_scalings_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_scalings(ctx, n, list, xScaleFactors, xScaleCenters);
  });
}
// Both addresses are non-NULL, so this form sets factor and center together; changing just one of
// them takes the plural with NULL for the other.
extern "C" int OB_set_var_scaling(OB_context *ctx, int indexVar, double xScaleFactor,
                                  double xScaleCenter) {
  return OB_set_var_scalings(ctx, 1, &indexVar, &xScaleFactor, &xScaleCenter);
}

extern "C" int OB_set_var_names(OB_context *ctx, int nV, const int *indexVars,
                                const char *const *xNames) {
  const char *name = "OB_set_var_names";
  int code;
  if (!enterVarSetter(ctx, name, nV, indexVars, xNames,
                      "ERROR: Parameter xNames passed to %s() is NULL.\n", &code))
    return code;
  // The whole list is searched for a NULL name before the lock is taken, so one missing name
  // refuses the call with no name stored and the given flag unchanged. The message is the same as
  // for a NULL list.
  if (!allNamesGiven(nV, xNames)) {
    logPrintf(ctx, "ERROR: Parameter xNames passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  // Measured once for the whole list and passed along with each name: for x and speed it is 5 + 1
  // = 6 bytes, the extra one being for the terminating zero.
  const uint64_t bufferBytes = longestName(nV, xNames) + 1;
  // The given flag is what OB_get_var_names tests before it reads any name, so it is raised
  // together with the creation of the array.
  auto prologue = [&] {
    ctx->app_namesGiven = 1;
    createNameArray(ctx, &ctx->app_varNames, ctx->app_n);
  };
  return runVarEntries(ctx, nV, indexVars, prologue, [&](int32_t k, int32_t j) {
    storeName(ctx, &ctx->app_varNames[j], xNames[k], bufferBytes);
    return 0;
  });
}
extern "C" int OB_set_var_names_all(OB_context *ctx, const char *const *xNames) {
  return allVars(ctx, "OB_set_var_names_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_names(ctx, n, list, xNames);
  });
}
extern "C" int OB_set_var_name(OB_context *ctx, int indexVar, const char *xName) {
  return OB_set_var_names(ctx, 1, &indexVar, &xName);
}

extern "C" int OB_set_var_honorbnds(OB_context *ctx, int nV, const int *indexVars,
                                    const int *honorBnds) {
  int code;
  if (!enterVarSetter(ctx, "OB_set_var_honorbnds", nV, indexVars, honorBnds,
                      "ERROR: Parameter honorBnds passed to %s() is NULL.\n", &code))
    return code;
  // From the first use on, every variable without a rule of its own has rule 0. Until then the
  // array, when present, holds only the option value a solve filled in (or a copy of another
  // context's): it is cleared, so that those variables do not keep the option value.
  auto prologue = [&] {
    // Must read the given flag before it is raised below. On a second call the flag is already 1,
    // so the rules set by the first call are kept and only the listed variables change.
    if (!ctx->app_honorBndsGiven && ctx->app_honorBnds != nullptr)
      std::fill(ctx->app_honorBnds, ctx->app_honorBnds + std::max(ctx->app_n, 0), 0);
    ctx->app_honorBndsGiven = 1;
    createArrayFill(ctx, &ctx->app_honorBnds, ctx->app_n, 0);
  };
  return runVarEntries(ctx, nV, indexVars, prologue, [&](int32_t k, int32_t j) {
    const int value = honorBnds[k];
    // A value outside 0 to 2 is reported but does not fail the call: that variable gets
    // OB_HONORBNDS_NO and the rest of the list is still processed.
    if (value >= 0 && value <= 2) {
      ctx->app_honorBnds[j] = value;
    } else {
      logPrintf(ctx,
                "ERROR: A bad honorbnds value was specified for honorBnds[%d] corresponding to "
                "variable %d.\n",
                k, j);
      logPrintf(ctx, "       This variable will be marked as OB_HONORBNDS_NO.\n");
      ctx->app_honorBnds[j] = OB_HONORBNDS_NO;
    }
    return 0;
  });
}
extern "C" int OB_set_var_honorbnds_all(OB_context *ctx, const int *honorBnds) {
  return allVars(ctx, "OB_set_var_honorbnds_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_honorbnds(ctx, n, list, honorBnds);
  });
}
extern "C" int OB_set_var_honorbnd(OB_context *ctx, int indexVar, int honorBnd) {
  return OB_set_var_honorbnds(ctx, 1, &indexVar, &honorBnd);
}

extern "C" int OB_set_var_primal_init_values(OB_context *ctx, int nV, const int *indexVars,
                                             const double *xInitVals) {
  int code;
  if (!enterVarSetter(ctx, "OB_set_var_primal_init_values", nV, indexVars, xInitVals,
                      "ERROR: Parameter xInitVals passed to %s() is NULL.\n", &code))
    return code;
  return runVarEntries(ctx, nV, indexVars, noPrologue, [&](int32_t k, int32_t j) {
    // An unusable value is skipped with a warning and the call still returns 0. The variable keeps
    // the start value and mark it had, so one call may set only part of a list.
    if (isFiniteValue(xInitVals[k])) {
      ctx->app_x[j] = xInitVals[k];
      ctx->app_xInitialSet[j] = 1;
      // Cleared only once a value has been accepted: a call in which each value is skipped leaves
      // the context without a user start point.
      ctx->noInitialX = 0;
    } else {
      logPrintf(ctx, "WARNING: Initial primal value x[%d] is undefined.\n", j);
      logPrintf(ctx, "         Skip initializing this variable.\n");
    }
    return 0;
  });
}
extern "C" int OB_set_var_primal_init_values_all(OB_context *ctx, const double *xInitVals) {
  return allVars(ctx, "OB_set_var_primal_init_values_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_primal_init_values(ctx, n, list, xInitVals);
  });
}
extern "C" int OB_set_var_primal_init_value(OB_context *ctx, int indexVar, double xInitVal) {
  return OB_set_var_primal_init_values(ctx, 1, &indexVar, &xInitVal);
}

extern "C" int OB_set_var_dual_init_values(OB_context *ctx, int nV, const int *indexVars,
                                           const double *lambdaInitVals) {
  int code;
  if (!enterVarSetter(ctx, "OB_set_var_dual_init_values", nV, indexVars, lambdaInitVals,
                      "ERROR: Parameter lambdaInitVals passed to %s() is NULL.\n", &code))
    return code;
  return runVarEntries(ctx, nV, indexVars, noPrologue, [&](int32_t k, int32_t j) {
    if (isFiniteValue(lambdaInitVals[k])) {
      // Variable multipliers lie behind those of the constraints: with app_m = 3, variable 2 is at
      // position 5. This is the layout growVariableArrays keeps when it extends app_lambda.
      ctx->app_lambda[ctx->app_m + j] = lambdaInitVals[k];
      ctx->app_lambdaInitialSet[j] = lambdaInitVals[k];
      // As with the primal values, a call whose values are all skipped does not clear this.
      ctx->noInitialLambda = 0;
    } else {
      logPrintf(ctx, "WARNING: Initial dual value corresponding to variable x[%d] is undefined.\n",
                j);
      logPrintf(ctx, "         Skip initializing this dual variable.\n");
    }
    return 0;
  });
}
extern "C" int OB_set_var_dual_init_values_all(OB_context *ctx, const double *lambdaInitVals) {
  return allVars(ctx, "OB_set_var_dual_init_values_all", [&](int32_t n, const int32_t *list) {
    return OB_set_var_dual_init_values(ctx, n, list, lambdaInitVals);
  });
}
extern "C" int OB_set_var_dual_init_value(OB_context *ctx, int indexVar, double lambdaInitVal) {
  return OB_set_var_dual_init_values(ctx, 1, &indexVar, &lambdaInitVal);
}

// Mixed-integer attributes: branching priorities, integer-variable strategies and the initial
// point of the mixed-integer search.
namespace {

// Types 1 and 2 count as integer, out of the 0 to 2 that OB_set_var_types accepts. Without a type
// array the answer is false.
bool integerVariable(const OBX_context *ctx, int32_t j) {
  return ctx->app_varType && (ctx->app_varType[j] == 1 || ctx->app_varType[j] == 2);
}

// The family's array of n entries, made filled with value on first use.
template <class T>
void ensureMipArray(OBX_context *ctx, T **field, T value) {
  // An existing array is kept, so values from earlier calls survive for variables not listed now.
  // Once the array exists, growVariableArrays extends it, with the same default as the one passed
  // in here.
  if (*field) return;
  allocTyped(ctx, field, static_cast<uint64_t>(ctx->app_n), sizeof(T));
  for (int32_t j = 0; j < ctx->app_n; j++) (*field)[j] = value;
}

}  // namespace

extern "C" int OB_set_mip_branching_priorities(OB_context *ctx, int nV, const int *indexVars,
                                               const int *xPriorities) {
  int code;
  if (!enterVarSetter(ctx, "OB_set_mip_branching_priorities", nV, indexVars, xPriorities,
                      "ERROR: Parameter xPriorities passed to %s() is NULL.\n", &code))
    return code;
  // The types have to be set before this call: a priority for a variable that is still continuous
  // is stored as 0, without a warning. Setting the type afterwards does not restore it.
  return runVarEntries(
      ctx, nV, indexVars, [&] { ensureMipArray(ctx, &ctx->app_branchPriorities, 0); },
      [&](int32_t k, int32_t j) {
        if (integerVariable(ctx, j) && xPriorities[k] > 0) {
          ctx->app_branchPriorities[j] = xPriorities[k];
          ctx->app_branchPriorityCount++;
        } else {
          // A zero or negative priority also lands here, which makes it the way to take back a
          // priority set earlier.
          ctx->app_branchPriorities[j] = 0;
        }
        return 0;
      });
}
extern "C" int OB_set_mip_branching_priorities_all(OB_context *ctx, const int *xPriorities) {
  return allVars(ctx, "OB_set_mip_branching_priorities_all",
                 [&](int32_t n, const int32_t *list) {
                   return OB_set_mip_branching_priorities(ctx, n, list, xPriorities);
                 });
}
extern "C" int OB_set_mip_branching_priority(OB_context *ctx, int indexVar, int xPriority) {
  return OB_set_mip_branching_priorities(ctx, 1, &indexVar, &xPriority);
}

extern "C" int OB_set_mip_intvar_strategies(OB_context *ctx, int nV, const int *indexVars,
                                            const int *xStrategies) {
  const char *name = "OB_set_mip_intvar_strategies";
  int code;
  if (!enterVarSetter(ctx, name, nV, indexVars, xStrategies,
                      "ERROR: Parameter xStrategies passed to %s() is NULL.\n", &code))
    return code;
  // The array is created with -1 as the mark of a variable without a strategy of its own, since 0
  // would be indistinguishable from a strategy passed as 0.
  return runVarEntries(
      ctx, nV, indexVars, [&] { ensureMipArray(ctx, &ctx->app_intvarStrategies, -1); },
      [&](int32_t k, int32_t j) {
        // Unlike a priority, a strategy for a variable that is not integer is ignored with a
        // warning, and its stored entry is left as it was. The rest of the list is still
        // processed, so the types must be set first here too.
        if (!integerVariable(ctx, j)) {
          logPrintf(ctx, "WARNING: Variable index %d passed to %s() does not\n", j, name);
          logPrintf(ctx, "         correspond to an integer variable, ignoring.\n");
          return 0;
        }
        ctx->app_intvarStrategies[j] = xStrategies[k];
        if (xStrategies[k] == 1) ctx->app_relaxStrategyCount++;
        if (xStrategies[k] == 2) ctx->app_mpecStrategyCount++;
        return 0;
      });
}
extern "C" int OB_set_mip_intvar_strategies_all(OB_context *ctx, const int *xStrategies) {
  return allVars(ctx, "OB_set_mip_intvar_strategies_all", [&](int32_t n, const int32_t *list) {
    return OB_set_mip_intvar_strategies(ctx, n, list, xStrategies);
  });
}
extern "C" int OB_set_mip_intvar_strategy(OB_context *ctx, int indexVar, int xStrategy) {
  return OB_set_mip_intvar_strategies(ctx, 1, &indexVar, &xStrategy);
}

extern "C" int OB_set_mip_var_primal_init_values(OB_context *ctx, int nV, const int *indexVars,
                                                 const double *xInitVals) {
  int code;
  if (!enterVarSetter(ctx, "OB_set_mip_var_primal_init_values", nV, indexVars, xInitVals,
                      "ERROR: Parameter xInitVals passed to %s() is NULL.\n", &code))
    return code;
  // This start point has its own array, created with 0.0 on first use. It leaves app_x,
  // app_xInitialSet and noInitialX alone, so it neither replaces nor supplies the point of
  // OB_set_var_primal_init_values.
  return runVarEntries(
      ctx, nV, indexVars, [&] { ensureMipArray(ctx, &ctx->app_mipInitX, 0.0); },
      [&](int32_t k, int32_t j) {
        // A skipped value leaves the entry at what an earlier call stored, or at 0.0 if there was
        // none, and the call returns 0.
        if (isFiniteValue(xInitVals[k])) {
          ctx->app_mipInitX[j] = xInitVals[k];
        } else {
          logPrintf(ctx, "WARNING: Initial primal value x[%d] is undefined.\n", j);
          logPrintf(ctx, "         Skip initializing this variable.\n");
        }
        return 0;
      });
}
extern "C" int OB_set_mip_var_primal_init_values_all(OB_context *ctx, const double *xInitVals) {
  return allVars(ctx, "OB_set_mip_var_primal_init_values_all",
                 [&](int32_t n, const int32_t *list) {
                   return OB_set_mip_var_primal_init_values(ctx, n, list, xInitVals);
                 });
}
// An unusable xInitVal gives a warning and a return of 0, so the return code alone does not tell
// whether the value was taken.
extern "C" int OB_set_mip_var_primal_init_value(OB_context *ctx, int indexVar, double xInitVal) {
  return OB_set_mip_var_primal_init_values(ctx, 1, &indexVar, &xInitVal);
}
