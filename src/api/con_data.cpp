// Constraints of the current interface: feasibility tolerances, scale factors and names, and
// reading back names, bounds and type codes.
#include <string.h>

#include "api/con_family.h"
#include "api/grow.h"
#include "api/names.h"
#include "core/lifecycle.h"
#include "core/log.h"

// Attaches tolerances, scale factors and names to constraints, and reads names, bounds and type
// codes back. The setters go through enterConCall and then write under the lock in runConEntries,
// whose prologue prepares the context array; their failures are recorded as input errors. The
// readers test handle and call order, run checkConGetterArgs and copy through copyConEntries,
// which records failures as read errors. Rows have to be added first, since the arrays are indexed
// by constraint number. The _all forms work on the list 0 .. m-1 and the single forms on a list of
// one.
extern "C" int OB_set_con_feastols(OB_context *ctx, int nC, const int *indexCons,
                                   const double *cFeasTols) {
  int code;
  if (!enterConCall(ctx, "OB_set_con_feastols", kNoStateGuard, nC, indexCons, cFeasTols,
                    "ERROR: Parameter cFeasTols passed to %s() is NULL.\n", &code))
    return code;
  auto prologue = [&] {
    ctx->app_feastolsGiven = 1;
    // app_cFeastols is optional and is asked for here at the full app_m. Once it exists,
    // growConstraintArrays extends it along with the rows; without that, the index of a later row
    // would lie past its end.
    createArrayFill(ctx, &ctx->app_cFeastols, ctx->app_m, 0.0);
  };
  return runConEntries(ctx, nC, indexCons, prologue, [&](int32_t k, int32_t i) {
    if (isnan(cFeasTols[k])) {
      logPrintf(ctx, "ERROR: cFeasTols[%d] corresponding to constraint %d is undefined.\n", k, i);
      return OBX_RC_BAD_PARAM;
    }
    // Entries are written in list order, so a repeated index keeps its last value, and values
    // stored ahead of a rejected entry stay.
    ctx->app_cFeastols[i] = cFeasTols[k];
    return 0;
  });
}
extern "C" int OB_set_con_feastols_all(OB_context *ctx, const double *cFeasTols) {
  return allCons(ctx, "OB_set_con_feastols_all", kNoStateGuard, [&](int32_t m, const int32_t *l) {
    return OB_set_con_feastols(ctx, m, l, cFeasTols);
  });
}
extern "C" int OB_set_con_feastol(OB_context *ctx, int indexCon, double cFeasTol) {
  return OB_set_con_feastols(ctx, 1, &indexCon, &cFeasTol);
}

extern "C" int OB_set_con_scalings(OB_context *ctx, int nC, const int *indexCons,
                                   const double *cScaleFactors) {
  int code;
  if (!enterConCall(ctx, "OB_set_con_scalings", kNoStateGuard, nC, indexCons, cScaleFactors,
                    "ERROR: Parameter cScaleFactors passed to %s() is NULL.\n", &code))
    return code;
  auto prologue = [&] {
    ctx->app_cScalingsGiven = 1;
    // 1.0 is also the factor growConstraintArrays gives to rows added later, so a row without a
    // factor of its own is treated alike whether it came before or after this call.
    createArrayFill(ctx, &ctx->app_cScaleFactors, ctx->app_m, 1.0);
  };
  return runConEntries(ctx, nC, indexCons, prologue, [&](int32_t k, int32_t i) {
    if (isnan(cScaleFactors[k])) {
      logPrintf(ctx, "ERROR: cScaleFactors[%d] corresponding to constraint %d is undefined.\n", k,
                i);
      return OBX_RC_BAD_PARAM;
    }
    if (cScaleFactors[k] > 0) {
      ctx->app_cScaleFactors[i] = cScaleFactors[k];
    } else {
      logPrintf(ctx, "WARNING: cScaleFactors[%d] corresponding to constraint %d\n", k, i);
      logPrintf(ctx, "         is non-positive.  The default scaling will be used.\n");
      ctx->app_cScaleFactors[i] = 1.0;
    }
    return 0;
  });
}
extern "C" int OB_set_con_scalings_all(OB_context *ctx, const double *cScaleFactors) {
  return allCons(ctx, "OB_set_con_scalings_all", kNoStateGuard, [&](int32_t m, const int32_t *l) {
    return OB_set_con_scalings(ctx, m, l, cScaleFactors);
  });
}
extern "C" int OB_set_con_scaling(OB_context *ctx, int indexCon, double cScaleFactor) {
  return OB_set_con_scalings(ctx, 1, &indexCon, &cScaleFactor);
}

extern "C" int OB_set_con_names(OB_context *ctx, int nC, const int *indexCons,
                                const char *const *cNames) {
  const char *name = "OB_set_con_names";
  int code;
  if (!enterConCall(ctx, name, kNoStateGuard, nC, indexCons, cNames,
                    "ERROR: Parameter cNames passed to %s() is NULL.\n", &code))
    return code;
  // Runs before the lock and the prologue, so a null string refuses the call with app_namesGiven
  // and the stored names unchanged.
  if (!allNamesGiven(nC, cNames)) {
    logPrintf(ctx, "ERROR: Parameter cNames passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  const uint64_t bufferBytes = longestName(nC, cNames) + 1;
  auto prologue = [&] {
    ctx->app_namesGiven = 1;
    createNameArray(ctx, &ctx->app_conNames, ctx->app_m);
  };
  return runConEntries(ctx, nC, indexCons, prologue, [&](int32_t k, int32_t i) {
    storeName(ctx, &ctx->app_conNames[i], cNames[k], bufferBytes);
    return 0;
  });
}
extern "C" int OB_set_con_names_all(OB_context *ctx, const char *const *cNames) {
  return allCons(ctx, "OB_set_con_names_all", kNoStateGuard, [&](int32_t m, const int32_t *l) {
    return OB_set_con_names(ctx, m, l, cNames);
  });
}
// &cName is the address of a local and so never null; a null cName is caught by allNamesGiven in
// the plural form instead.
extern "C" int OB_set_con_name(OB_context *ctx, int indexCon, const char *cName) {
  return OB_set_con_names(ctx, 1, &indexCon, &cName);
}

namespace {

// Copies in list order; the first bad index ends the call as a read error.
template <class Copy>
int copyConEntries(OBX_context *ctx, int32_t nC, const int32_t *indexCons, Copy &&copy) {
  // Results are packed by list position k, not by constraint number: the list {4, 1} puts
  // constraint 4 in slot 0. With 5 constraints, {0, 9, 1} fills slot 0, stops at 9 and leaves
  // slots 1 and 2 as the caller had them.
  for (int32_t k = 0; k < nC; k++) {
    const int32_t i = indexCons[k];
    if (!conIndexInRange(ctx, i)) return recordReadError(ctx, OBX_RC_BAD_CON_INDEX);
    const int code = copy(k, i);
    if (code != 0) return recordReadError(ctx, code);
  }
  return 0;
}

// Count and NULL tests of a getter (read errors); countMessage is the family's own text for a
// negative count. limitToM: a count above m is refused.
bool checkConGetterArgs(OBX_context *ctx, const char *name, int32_t nC, bool limitToM,
                        const char *countMessage, const int32_t *indexCons, const void *out,
                        const char *nullOutMessage, int *code) {
  // Nothing to read counts as success, and since this test comes first, both pointers may be null
  // with a zero count.
  if (nC == 0) {
    *code = 0;
    return false;
  }
  if (nC < 0) {
    logPrintf(ctx, countMessage, name);
    *code = recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  // The bound getters pass false and accept lists longer than m: with 2 constraints, {0, 1, 0}
  // yields three bounds, while the type and name getters refuse it because 3 > 2.
  if (limitToM && nC > ctx->app_m) {
    logPrintf(ctx, "ERROR: The number of constraints passed to %s() must not exceed %d.\n", name,
              ctx->app_m);
    *code = recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  if (indexCons == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexCons passed to %s() is NULL.\n", name);
    *code = recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  if (out == nullptr) {
    logPrintf(ctx, nullOutMessage, name);
    *code = recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
    return false;
  }
  return true;
}

const char *const kConCountMessage =
    "ERROR: The number of constraints passed to %s() must be non-negative.\n";

// The bound getters check the handle under their shared label.
int getConBounds(OBX_context *ctx, const char *name, int32_t nC, const int32_t *indexCons,
                 double *out, const char *nullOutMessage, double *OBX_context::*source) {
  // The label heads the handle and argument messages, while name goes to the call-order test
  // alone. A null output array in OB_get_con_lobnds is thus logged under getConstraintBounds.
  const char *label = "getConstraintBounds";
  if (checkContextPointer(ctx, 0, label)) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError == 1) return OBX_RC_CALL_REFUSED;
  if (checkCallOrder(ctx, 0, 1, 0, 0, name)) return OBX_RC_CALL_REFUSED;
  int code;
  if (!checkConGetterArgs(ctx, label, nC, false, kConCountMessage, indexCons, out,
                          nullOutMessage, &code))
    return code;
  return copyConEntries(ctx, nC, indexCons, [&](int32_t k, int32_t i) {
    // source names a field, not an array address, so the current array is looked up at each copy,
    // even after growConstraintArrays has replaced it.
    out[k] = (ctx->*source)[i];
    return 0;
  });
}

template <class Plural>
int allConsRead(OBX_context *ctx, const char *name, bool testSticky, Plural &&plural) {
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  // testSticky has to match the plural form: the bound and name forms pass true, the type form
  // false. Testing here puts the refusal ahead of reading app_m and building the index list.
  if (testSticky && ctx->inputError == 1) return OBX_RC_CALL_REFUSED;
  if (checkCallOrder(ctx, 0, 1, 0, 0, name)) return OBX_RC_CALL_REFUSED;
  const int32_t m = ctx->app_m;
  return callWithAllIndexes(ctx, m, [&](const int32_t *list) { return plural(m, list); });
}

}  // namespace

// A row that still has its initial lower bound reads back as -DBL_MAX, the value
// growConstraintArrays gives it.
extern "C" int OB_get_con_lobnds(OB_context *ctx, int nC, const int *indexCons, double *cLoBnds) {
  return getConBounds(ctx, "OB_get_con_lobnds", nC, indexCons, cLoBnds,
                      "ERROR: Parameter cLoBnds passed to %s() is NULL.\n",
                      &OBX_context::app_cLoBnds);
}
extern "C" int OB_get_con_lobnds_all(OB_context *ctx, double *cLoBnds) {
  return allConsRead(ctx, "OB_get_con_lobnds_all", true, [&](int32_t m, const int32_t *l) {
    return OB_get_con_lobnds(ctx, m, l, cLoBnds);
  });
}
extern "C" int OB_get_con_lobnd(OB_context *ctx, int indexCon, double *cLoBnd) {
  return OB_get_con_lobnds(ctx, 1, &indexCon, cLoBnd);
}

// The initial upper bound of a row is DBL_MAX, so a caller sees that value for a side that was
// left open.
extern "C" int OB_get_con_upbnds(OB_context *ctx, int nC, const int *indexCons, double *cUpBnds) {
  return getConBounds(ctx, "OB_get_con_upbnds", nC, indexCons, cUpBnds,
                      "ERROR: Parameter cUpBnds passed to %s() is NULL.\n",
                      &OBX_context::app_cUpBnds);
}
extern "C" int OB_get_con_upbnds_all(OB_context *ctx, double *cUpBnds) {
  return allConsRead(ctx, "OB_get_con_upbnds_all", true, [&](int32_t m, const int32_t *l) {
    return OB_get_con_upbnds(ctx, m, l, cUpBnds);
  });
}
extern "C" int OB_get_con_upbnd(OB_context *ctx, int indexCon, double *cUpBnd) {
  return OB_get_con_upbnds(ctx, 1, &indexCon, cUpBnd);
}

// An equality constraint's bound is read back from its lower bound.
extern "C" int OB_get_con_eqbnds(OB_context *ctx, int nC, const int *indexCons, double *cEqBnds) {
  // OB_set_con_eqbnds writes the same value to both sides, so one side is enough. Nothing here
  // tests that the row is an equality: bounds 1 and 4 read back as 1.
  return getConBounds(ctx, "OB_get_con_eqbnds", nC, indexCons, cEqBnds,
                      "ERROR: Parameter cEqBnds passed to %s() is NULL.\n",
                      &OBX_context::app_cLoBnds);
}
extern "C" int OB_get_con_eqbnds_all(OB_context *ctx, double *cEqBnds) {
  return allConsRead(ctx, "OB_get_con_eqbnds_all", true, [&](int32_t m, const int32_t *l) {
    return OB_get_con_eqbnds(ctx, m, l, cEqBnds);
  });
}
extern "C" int OB_get_con_eqbnd(OB_context *ctx, int indexCon, double *cEqBnd) {
  return OB_get_con_eqbnds(ctx, 1, &indexCon, cEqBnd);
}

// The type getters do not test the error state.
extern "C" int OB_get_con_types(OB_context *ctx, int nC, const int *indexCons, int *cTypes) {
  const char *name = "OB_get_con_types";
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  if (checkCallOrder(ctx, 0, 1, 0, 0, name)) return OBX_RC_CALL_REFUSED;
  int code;
  if (!checkConGetterArgs(ctx, name, nC, true, kConCountMessage, indexCons, cTypes,
                          "ERROR: Parameter cTypes passed to %s() is NULL.\n", &code))
    return code;
  return copyConEntries(ctx, nC, indexCons, [&](int32_t k, int32_t i) {
    // A row starts with type -1, and as long as no type has been assigned that -1 is returned as
    // it stands.
    cTypes[k] = ctx->app_cType[i];
    return 0;
  });
}
extern "C" int OB_get_con_types_all(OB_context *ctx, int *cTypes) {
  return allConsRead(ctx, "OB_get_con_types_all", false, [&](int32_t m, const int32_t *l) {
    return OB_get_con_types(ctx, m, l, cTypes);
  });
}
extern "C" int OB_get_con_type(OB_context *ctx, int indexCon, int *cType) {
  return OB_get_con_types(ctx, 1, &indexCon, cType);
}

extern "C" int OB_get_con_names(OB_context *ctx, int nC, const int *indexCons, int bufSize,
                                char **cNames) {
  const char *name = "OB_get_con_names";
  int code;
  if (!enterReadCall(ctx, name, 0, 1, 0, 0, &code)) return code;
  if (!checkConGetterArgs(ctx, name, nC, true,
                          "ERROR: The number of contraints passed to %s() must be non-negative.\n",
                          indexCons, cNames, "ERROR: Parameter cNames passed to %s() is NULL.\n",
                          &code))
    return code;
  // Returns success with the buffers untouched and the indexes untested, so a caller must not take
  // code 0 as proof that cNames was written.
  if (ctx->app_namesGiven == 0) return 0;
  return copyConEntries(ctx, nC, indexCons, [&](int32_t k, int32_t i) {
    // A constraint without a name reads back as the empty name.
    const char *stored = storedName(ctx->app_conNames, i);
    // checkConGetterArgs tested the outer array; the buffers are tested one by one as the loop
    // reaches them.
    if (cNames[k] == nullptr) {
      logPrintf(ctx, "ERROR: Parameter cNames passed to %s() is NULL.\n", name);
      return OBX_RC_NULL_ARGUMENT;
    }
    // The length must stay below bufSize so that the terminator fits: a 5-character name needs
    // bufSize 6. The test for bufSize <= 0 is needed as well, since a negative value cast to
    // size_t becomes huge and would let the name through.
    if (bufSize <= 0 || strlen(stored) >= static_cast<size_t>(bufSize)) {
      logPrintf(ctx, "ERROR: Length of constraint name %s is greater than buffer size %d\n",
                stored, bufSize);
      return OBX_RC_NEGATIVE_COUNT;
    }
    // Names are copied whole or refused, never cut; those ahead of a refused one are already in
    // their buffers.
    memcpy(cNames[k], stored, strlen(stored) + 1);
    return 0;
  });
}
// One bufSize applies to all m buffers, so it must not exceed the size of the smallest.
extern "C" int OB_get_con_names_all(OB_context *ctx, int bufSize, char **cNames) {
  return allConsRead(ctx, "OB_get_con_names_all", true, [&](int32_t m, const int32_t *l) {
    return OB_get_con_names(ctx, m, l, bufSize, cNames);
  });
}
extern "C" int OB_get_con_name(OB_context *ctx, int indexCon, int bufSize, char *cName) {
  return OB_get_con_names(ctx, 1, &indexCon, bufSize, &cName);
}
