// Complementarity pairs of the current interface: their definition (handed to the pair store)
// and their per-pair feasibility tolerances, scale factors and names.
#include "api/con_family.h"
#include "api/grow.h"
#include "api/names.h"
#include "core/log.h"
#include "eval/complementarity.h"

// Defines the complementarity pairs once, then lets callers attach a tolerance, a scale factor or
// a name to chosen pairs. OB_set_compcons validates the two variable lists and hands them to the
// pair store; the per-pair setters depend on that, because they refuse to run while
// app_numCompCons is zero. Each plural setter passes its arguments through enterPairCall and then
// writes its context array inside runPairEntries, which takes the lock and tests the indexes. The
// single and _all forms supply an index list and delegate to the plural form.
bool enterPairCall(OBX_context *ctx, const char *name, int32_t nCC, const int32_t *indexCompCons,
                   const void *values, const char *nullValuesMessage, int *code) {
  if (!enterCall(ctx, name, 0, 0, 0, 0, code)) return false;
  // A zero count is a success: false with code 0 makes the caller return 0 before the pointers or
  // the number of pairs are looked at.
  if (nCC == 0) {
    *code = 0;
    return false;
  }
  if (nCC < 0) {
    logPrintf(ctx,
              "ERROR: The number of complementarity constraints passed to %s() must be "
              "non-negative.\n",
              name);
    *code = recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  if (indexCompCons == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexCompCons passed to %s() is NULL.\n", name);
    *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  if (values == nullptr) {
    logPrintf(ctx, nullValuesMessage, name);
    *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  if (ctx->app_numCompCons <= 0) {
    logPrintf(ctx, "ERROR: There are currently no complementarity constraints in the model.\n");
    logPrintf(ctx, "       First call OB_set_compcons() before calling %s().\n", name);
    *code = recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  // The list may repeat a pair but may not be longer than the number of pairs: with 3 pairs, the
  // list {1, 1} passes and the later value stands, while 4 entries are refused. The index values
  // themselves are tested later, in the entry loop.
  if (nCC > ctx->app_numCompCons) {
    logPrintf(ctx, "ERROR: The number of complementarity constraints passed to %s()\n", name);
    logPrintf(ctx, "       exceeds the number of complementarity constraints in the model.\n");
    *code = recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  return true;
}

extern "C" int OB_set_compcons(OB_context *ctx, int nCC, const int *ccTypes,
                               const int *indexComps1, const int *indexComps2) {
  const char *name = "OB_set_compcons";
  int code;
  if (!enterCall(ctx, name, 1, 0, 0, 0, &code)) return code;
  if (checkNotSolved(ctx, name)) return OBX_RC_CALL_REFUSED;
  // Returns before the once-only test, so an empty call leaves app_numCompCons alone and the pairs
  // can still be defined afterwards.
  if (nCC == 0) return 0;
  if (nCC < 0) {
    logPrintf(ctx,
              "ERROR: The number of complementarity constraints passed to %s() must be "
              "non-negative.\n",
              name);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  if (ccTypes == nullptr) {
    logPrintf(ctx, "ERROR: Parameter ccTypes passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  if (indexComps1 == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexComps1 passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  if (indexComps2 == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexComps2 passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  // The validation below is logged and returned but not recorded in the context.
  if (ctx->app_numCompCons > 0) {
    // A positive count means the pairs are already in place. A second call can neither extend nor
    // replace them, so all pairs have to come in one call.
    logPrintf(ctx, "ERROR: Can only call OB_set_compcons once to set all complementarities.\n");
    return OBX_RC_CALL_REFUSED;
  }
  const int32_t n = ctx->app_n;
  // The whole list is checked before anything is stored, so one bad entry rejects the call as a
  // whole. The per-pair setters differ: they keep the entries written ahead of a bad one.
  for (int32_t k = 0; k < nCC; k++) {
    if (ccTypes[k] != OB_CCTYPE_VAR) {
      logPrintf(ctx,
                "ERROR: The current version of Ombrix only supports complementarity "
                "constraints\n");
      logPrintf(ctx,
                "       of type OB_CCTYPE_VAR (two non-negative variables). ccTypes[%d] is\n", k);
      logPrintf(ctx, "       marked as an invalid type.\n");
      return OBX_RC_CALL_REFUSED;
    }
    if (indexComps1[k] < 0 || indexComps2[k] < 0) {
      logPrintf(ctx, "ERROR: A negative variable index was passed to %s().\n", name);
      if (indexComps1[k] < 0)
        logPrintf(ctx, "       indexComps1[%d]=%d.\n", k, indexComps1[k]);
      else
        logPrintf(ctx, "       indexComps2[%d]=%d.\n", k, indexComps2[k]);
      return OBX_RC_BAD_CON_INDEX;
    }
    // Valid indexes run from 0 to n - 1: with n = 5, index 4 passes and 5 is refused.
    if (indexComps1[k] >= n || indexComps2[k] >= n) {
      logPrintf(ctx, "ERROR: Variable index passed to %s() is out of bounds.\n", name);
      if (indexComps1[k] >= n)
        logPrintf(ctx, "       indexComps1[%d]=%d (must be less than %d).\n", k, indexComps1[k], n);
      else
        logPrintf(ctx, "       indexComps2[%d]=%d (must be less than %d).\n", k, indexComps2[k], n);
      return OBX_RC_BAD_CON_INDEX;
    }
  }
  return OBX_addcompcons(ctx, nCC, indexComps1, indexComps2);
}

extern "C" int OB_set_compcon_feastols(OB_context *ctx, int nCC, const int *indexCompCons,
                                       const double *ccFeasTols) {
  int code;
  if (!enterPairCall(ctx, "OB_set_compcon_feastols", nCC, indexCompCons, ccFeasTols,
                     "ERROR: Parameter ccFeasTols passed to %s() is NULL.\n", &code))
    return code;
  // Runs under the lock once the argument checks have passed. The array is sized for all pairs,
  // not for nCC, because values land at pair index i rather than list position k: setting just
  // pair 2 of 3 needs three slots.
  auto prologue = [&] {
    ctx->app_feastolsGiven = 1;
    createArrayFill(ctx, &ctx->app_ccFeastols, ctx->app_numCompCons, 0.0);
  };
  return runPairEntries(ctx, nCC, indexCompCons, prologue, [&](int32_t k, int32_t i) {
    // NaN is the one value refused as undefined; there is no sign or range test on a tolerance at
    // this point.
    if (isnan(ccFeasTols[k])) {
      logPrintf(ctx,
                "ERROR: ccFeasTols[%d] corresponding to complementarity constraint %d is "
                "undefined.\n",
                k, i);
      return OBX_RC_BAD_PARAM;
    }
    ctx->app_ccFeastols[i] = ccFeasTols[k];
    return 0;
  });
}
// The generated list is 0 .. count-1, so ccFeasTols is read by pair number and must hold
// app_numCompCons values.
extern "C" int OB_set_compcon_feastols_all(OB_context *ctx, const double *ccFeasTols) {
  return allPairs(ctx, "OB_set_compcon_feastols_all", [&](int32_t count, const int32_t *l) {
    return OB_set_compcon_feastols(ctx, count, l, ccFeasTols);
  });
}
extern "C" int OB_set_compcon_feastol(OB_context *ctx, int indexCompCon, double ccFeasTol) {
  return OB_set_compcon_feastols(ctx, 1, &indexCompCon, &ccFeasTol);
}

extern "C" int OB_set_compcon_scalings(OB_context *ctx, int nCC, const int *indexCompCons,
                                       const double *ccScaleFactors) {
  int code;
  if (!enterPairCall(ctx, "OB_set_compcon_scalings", nCC, indexCompCons, ccScaleFactors,
                     "ERROR: Parameter ccScaleFactors passed to %s() is NULL.\n", &code))
    return code;
  auto prologue = [&] {
    ctx->app_cScalingsGiven = 1;
    createArrayFill(ctx, &ctx->app_ccScaleFactors, ctx->app_numCompCons, 1.0);
  };
  return runPairEntries(ctx, nCC, indexCompCons, prologue, [&](int32_t k, int32_t i) {
    // NaN has to be caught ahead of the sign test: NaN > 0 is false, so it would otherwise pass as
    // a non-positive factor with a mere warning.
    if (isnan(ccScaleFactors[k])) {
      logPrintf(ctx,
                "ERROR: ccScaleFactors[%d] corresponding to complementarity constraint %d is "
                "undefined.\n",
                k, i);
      return OBX_RC_BAD_PARAM;
    }
    if (ccScaleFactors[k] > 0) {
      ctx->app_ccScaleFactors[i] = ccScaleFactors[k];
    } else {
      logPrintf(ctx,
                "WARNING: ccScaleFactors[%d] corresponding to complementarity constraint %d\n", k,
                i);
      logPrintf(ctx, "         is non-positive.  The default scaling will be used.\n");
      // Written explicitly because the slot may hold a factor from an earlier call. Factors {2.0,
      // 0.0, -3.0} for pairs 0, 1 and 2 end as 2.0, 1.0 and 1.0, and the call still returns 0.
      ctx->app_ccScaleFactors[i] = 1.0;
    }
    return 0;
  });
}
extern "C" int OB_set_compcon_scalings_all(OB_context *ctx, const double *ccScaleFactors) {
  return allPairs(ctx, "OB_set_compcon_scalings_all", [&](int32_t count, const int32_t *l) {
    return OB_set_compcon_scalings(ctx, count, l, ccScaleFactors);
  });
}
extern "C" int OB_set_compcon_scaling(OB_context *ctx, int indexCompCon, double ccScaleFactor) {
  return OB_set_compcon_scalings(ctx, 1, &indexCompCon, &ccScaleFactor);
}

extern "C" int OB_set_compcon_names(OB_context *ctx, int nCC, const int *indexCompCons,
                                    const char *const *ccNames) {
  const char *name = "OB_set_compcon_names";
  int code;
  if (!enterPairCall(ctx, name, nCC, indexCompCons, ccNames,
                     "ERROR: Parameter ccNames passed to %s() is NULL.\n", &code))
    return code;
  // enterPairCall saw just the outer array. Testing the strings here, ahead of longestName and the
  // prologue, keeps a null name from being measured and leaves the stored names as they were.
  if (!allNamesGiven(nCC, ccNames)) {
    logPrintf(ctx, "ERROR: Parameter ccNames passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  // One size serves all names of the call, the longest name plus its terminator: for "a" and
  // "pair12" it is 7.
  const uint64_t bufferBytes = longestName(nCC, ccNames) + 1;
  auto prologue = [&] {
    ctx->app_namesGiven = 1;
    createNameArray(ctx, &ctx->app_compConNames, ctx->app_numCompCons);
  };
  return runPairEntries(ctx, nCC, indexCompCons, prologue, [&](int32_t k, int32_t i) {
    storeName(ctx, &ctx->app_compConNames[i], ccNames[k], bufferBytes);
    return 0;
  });
}
extern "C" int OB_set_compcon_names_all(OB_context *ctx, const char *const *ccNames) {
  return allPairs(ctx, "OB_set_compcon_names_all", [&](int32_t count, const int32_t *l) {
    return OB_set_compcon_names(ctx, count, l, ccNames);
  });
}
extern "C" int OB_set_compcon_name(OB_context *ctx, int indexCompCon, const char *ccName) {
  return OB_set_compcon_names(ctx, 1, &indexCompCon, &ccName);
}
