// Result calls per item: primal and dual values of variables, values and multipliers of
// constraints, residual values, in the _all, plural and single forms.
#include "api/result_family.h"
#include "core/lifecycle.h"
#include "core/log.h"

// The count is a pointer to a member, not a number, so each call reads the current size from its
// own context. These three tables let one set of functions serve variables, constraints and
// residuals.
const ResultItems kResultVariables = {"variables", &OBX_context::app_n, varIndexInRange,
                                      OBX_RC_BAD_VAR_INDEX};
const ResultItems kResultConstraints = {"constraints", &OBX_context::app_m, conIndexInRange,
                                        OBX_RC_BAD_CON_INDEX};
const ResultItems kResultResiduals = {"residuals", &OBX_context::app_r, rsdIndexInRange,
                                      OBX_RC_BAD_RSD_INDEX};

// The handle is tested first, since the later steps read the context. Messages about the handle
// use name, while those about call order use family, so a single form reports its plural name
// there.
bool enterResultCall(OBX_context *ctx, const char *name, const char *family, int needVars,
                     int needCons, int needRsds, int *code) {
  if (checkContextPointer(ctx, 0, name)) {
    *code = OBX_RC_BAD_CONTEXT;
    return false;
  }
  // After an earlier input error the call is refused silently; the error itself was reported when
  // it happened.
  if (ctx->inputError == 1) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  // With no needs at all the call-order check is skipped entirely, as happens for the plural and
  // single constraint values.
  if ((needVars || needCons || needRsds) &&
      checkCallOrder(ctx, needVars, needCons, 0, needRsds, family) != 0) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  return true;
}

// Differs from enterResultCall in two ways: the order check is made even when no need is set, and
// inputError is not tested. allValues goes on to pluralValues, whose entry check covers
// inputError.
bool enterAllResultCall(OBX_context *ctx, const char *name, int needVars, int needCons,
                        int needRsds, int *code) {
  if (checkContextPointer(ctx, 0, name)) {
    *code = OBX_RC_BAD_CONTEXT;
    return false;
  }
  if (checkCallOrder(ctx, needVars, needCons, 0, needRsds, name) != 0) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  return true;
}

bool checkResultCount(OBX_context *ctx, const ResultItems &items, const char *name, int32_t count,
                      int *code) {
  if (count == 0) {
    *code = 0;
    return false;
  }
  // Must come before the comparison with the number of items, which a negative count would pass.
  if (count < 0) {
    logPrintf(ctx, "ERROR: The number of %s passed to %s() must be non-negative.\n",
              items.countWord, name);
    *code = recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  // Reading more entries than there are items is refused even if indexes repeat: with 3 variables,
  // a count of 4 fails. Within the limit, repeated indexes are allowed.
  const int32_t available = ctx->*items.count;
  if (count > available) {
    logPrintf(ctx, "ERROR: The number of %s passed to %s() must not exceed %d.\n", items.countWord,
              name, available);
    *code = recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  return true;
}

// The message is used as a format and needs exactly one %s, which receives name.
int nullResultArgument(OBX_context *ctx, const char *message, const char *name) {
  logPrintf(ctx, message, name);
  return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
}

namespace {

// One value family: its items, needs, names, NULL texts and source array (NULL while absent).
struct ValueFamily {
  // A reference, so it must name an object that outlives the family; the item tables above are
  // globals defined earlier in the same file.
  const ResultItems &items;
  int needVars;
  int needCons;
  int needRsds;
  // An extra need for the _all form alone, combined with needCons in allValues.
  int allNeedCons;
  const char *allName;
  const char *plural;
  const char *single;
  const char *nullList;
  const char *nullValues;
  // A function and not a stored pointer, because the arrays belong to the context and may be
  // absent or replaced between calls.
  const double *(*source)(const OBX_context *ctx);
};

const double *primalSource(const OBX_context *ctx) { return ctx->app_x; }
// app_lambda holds the app_m constraint multipliers first and the variable multipliers after them.
// With 2 constraints, the value for variable 0 is app_lambda[2].
const double *varDualSource(const OBX_context *ctx) {
  // The test keeps a missing array recognisable as null, which the offset would hide.
  return ctx->app_lambda ? ctx->app_lambda + ctx->app_m : nullptr;
}
const double *conValueSource(const OBX_context *ctx) { return ctx->app_c; }
const double *conDualSource(const OBX_context *ctx) { return ctx->app_lambda; }
const double *rsdSource(const OBX_context *ctx) { return ctx->app_rsd; }

const char *const kNullIndexVars = "ERROR: Parameter indexVars passed to %s() is NULL.\n";
const char *const kNullIndexCons = "ERROR: Parameter indexCons passed to %s() is NULL.\n";
const char *const kNullIndexRsds = "ERROR: Parameter indexRsds passed to %s() is NULL.\n";
const char *const kNullValues = "ERROR: Parameter values passed to %s() is NULL.\n";

// The families are plain data: adding one means adding a table like this and its three exported
// functions, with no new checking code.
const ValueFamily kPrimal = {
    .items = kResultVariables,
    .needVars = 1,
    .needCons = 0,
    .needRsds = 0,
    .allNeedCons = 0,
    .allName = "OB_get_var_primal_values_all",
    .plural = "OB_get_var_primal_values",
    .single = "OB_get_var_primal_value",
    .nullList = kNullIndexVars,
    .nullValues = kNullValues,
    .source = primalSource,
};
const ValueFamily kVarDual = {
    .items = kResultVariables,
    .needVars = 1,
    .needCons = 0,
    .needRsds = 0,
    .allNeedCons = 0,
    .allName = "OB_get_var_dual_values_all",
    .plural = "OB_get_var_dual_values",
    .single = "OB_get_var_dual_value",
    .nullList = kNullIndexVars,
    .nullValues = kNullValues,
    .source = varDualSource,
};
// Constraint values need constraints only in the _all form.
const ValueFamily kConValue = {
    .items = kResultConstraints,
    .needVars = 0,
    .needCons = 0,
    .needRsds = 0,
    .allNeedCons = 1,
    .allName = "OB_get_con_values_all",
    .plural = "OB_get_con_values",
    .single = "OB_get_con_value",
    .nullList = kNullIndexCons,
    .nullValues = "ERROR: Parameter c passed to %s() is NULL.\n",
    .source = conValueSource,
};
// Unlike the constraint values, the multipliers need constraints in every form.
const ValueFamily kConDual = {
    .items = kResultConstraints,
    .needVars = 0,
    .needCons = 1,
    .needRsds = 0,
    .allNeedCons = 1,
    .allName = "OB_get_con_dual_values_all",
    .plural = "OB_get_con_dual_values",
    .single = "OB_get_con_dual_value",
    .nullList = kNullIndexCons,
    .nullValues = kNullValues,
    .source = conDualSource,
};
// needRsds applies to all three forms, so allNeedCons stays 0.
const ValueFamily kRsdValue = {
    .items = kResultResiduals,
    .needVars = 0,
    .needCons = 0,
    .needRsds = 1,
    .allNeedCons = 0,
    .allName = "OB_get_rsd_values_all",
    .plural = "OB_get_rsd_values",
    .single = "OB_get_rsd_value",
    .nullList = kNullIndexRsds,
    .nullValues = "ERROR: Parameter r passed to %s() is NULL.\n",
    .source = rsdSource,
};

// Checks run in a fixed order: entry, count, NULL list, NULL values, then the source and the
// indexes. A count of 0 returns 0 before the pointers are tested.
int pluralValues(OBX_context *ctx, const ValueFamily &f, int32_t count, const int32_t *index,
                 double *values) {
  int code;
  if (!enterResultCall(ctx, f.plural, f.plural, f.needVars, f.needCons, f.needRsds, &code) ||
      !checkResultCount(ctx, f.items, f.plural, count, &code))
    return code;
  if (index == nullptr) return nullResultArgument(ctx, f.nullList, f.plural);
  if (values == nullptr) return nullResultArgument(ctx, f.nullValues, f.plural);
  const double *source = f.source(ctx);
  // If the context has no such array yet, the call succeeds and leaves values unchanged; the
  // indexes are not checked in that case.
  if (source == nullptr) return 0;
  for (int32_t k = 0; k < count; k++) {
    // Indexes are tested as they are reached, so after a bad one the values before it have already
    // been written. For indexes {0, 9} with 3 items, values[0] is set and the call fails.
    if (!f.items.inRange(ctx, index[k])) return recordReadError(ctx, f.items.badIndexCode);
    values[k] = source[index[k]];
  }
  return 0;
}

// Does the steps of pluralValues for one index without building arrays. Count and NULL messages
// use the plural name, the handle check the single one.
int singleValue(OBX_context *ctx, const ValueFamily &f, int32_t i, double *value) {
  int code;
  if (!enterResultCall(ctx, f.single, f.plural, f.needVars, f.needCons, f.needRsds, &code))
    return code;
  const int32_t available = ctx->*f.items.count;
  // The call stands for a count of one, which exceeds the number of items exactly when there are
  // none. This gives the same message and code as the plural form.
  if (available == 0) {
    logPrintf(ctx, "ERROR: The number of %s passed to %s() must not exceed %d.\n",
              f.items.countWord, f.plural, available);
    return recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  if (value == nullptr) return nullResultArgument(ctx, f.nullValues, f.plural);
  const double *source = f.source(ctx);
  if (source == nullptr) return 0;
  // As in the plural form, the index is tested after the source, so a bad index goes unreported
  // while the array is absent.
  if (!f.items.inRange(ctx, i)) return recordReadError(ctx, f.items.badIndexCode);
  *value = source[i];
  return 0;
}

// Checks handle and call order under the _all name, then hands a full index list to pluralValues,
// which repeats its own checks under the plural name. A NULL output array is therefore reported
// with the plural name.
int allValues(OBX_context *ctx, const ValueFamily &f, double *values) {
  int code;
  if (!enterAllResultCall(ctx, f.allName, f.needVars, f.needCons || f.allNeedCons, f.needRsds,
                          &code))
    return code;
  // Read after the entry check, because an invalid context must not be dereferenced.
  const int32_t count = ctx->*f.items.count;
  return callWithAllIndexes(
      ctx, count, [&](const int32_t *list) { return pluralValues(ctx, f, count, list, values); });
}

}  // namespace

extern "C" {

// The exported functions bind a family table to one of the three shared forms and hold no logic,
// so a change in behaviour belongs in the table or the shared function.
int OB_get_var_primal_values_all(OB_context *ctx, double *x) { return allValues(ctx, kPrimal, x); }
int OB_get_var_primal_values(OB_context *ctx, int nV, const int *indexVars, double *x) {
  return pluralValues(ctx, kPrimal, nV, indexVars, x);
}
int OB_get_var_primal_value(OB_context *ctx, int indexVar, double *x) {
  return singleValue(ctx, kPrimal, indexVar, x);
}

// lambda receives the variable part of the multiplier array; index 0 is variable 0, with the
// offset applied by varDualSource.
int OB_get_var_dual_values_all(OB_context *ctx, double *lambda) {
  return allValues(ctx, kVarDual, lambda);
}
int OB_get_var_dual_values(OB_context *ctx, int nV, const int *indexVars, double *lambda) {
  return pluralValues(ctx, kVarDual, nV, indexVars, lambda);
}
int OB_get_var_dual_value(OB_context *ctx, int indexVar, double *lambda) {
  return singleValue(ctx, kVarDual, indexVar, lambda);
}

int OB_get_con_values_all(OB_context *ctx, double *c) { return allValues(ctx, kConValue, c); }
int OB_get_con_values(OB_context *ctx, int nC, const int *indexCons, double *c) {
  return pluralValues(ctx, kConValue, nC, indexCons, c);
}
// Works through the call-order check without needs, so with no constraints in the model it is the
// count test in singleValue that refuses the call.
int OB_get_con_value(OB_context *ctx, int indexCon, double *c) {
  return singleValue(ctx, kConValue, indexCon, c);
}

int OB_get_con_dual_values_all(OB_context *ctx, double *lambda) {
  return allValues(ctx, kConDual, lambda);
}
int OB_get_con_dual_values(OB_context *ctx, int nC, const int *indexCons, double *lambda) {
  return pluralValues(ctx, kConDual, nC, indexCons, lambda);
}
int OB_get_con_dual_value(OB_context *ctx, int indexCon, double *lambda) {
  return singleValue(ctx, kConDual, indexCon, lambda);
}

int OB_get_rsd_values_all(OB_context *ctx, double *r) { return allValues(ctx, kRsdValue, r); }
int OB_get_rsd_values(OB_context *ctx, int nR, const int *indexRsds, double *r) {
  return pluralValues(ctx, kRsdValue, nR, indexRsds, r);
}
// Needs residuals in the model; r is left unchanged on an error and while no residual array
// exists.
int OB_get_rsd_value(OB_context *ctx, int indexRsd, double *r) {
  return singleValue(ctx, kRsdValue, indexRsd, r);
}

}  // extern "C"
