// Quadratic structure of the current interface: terms q·x_i·x_j of constraints and of the
// objective. A term whose second variable is negative is the linear term q·x_i.
#include <algorithm>

#include "api/con_family.h"
#include "api/grow.h"
#include "api/linear_store.h"
#include "api/quadratic_store.h"
#include "core/log.h"

namespace {

// Returns true when the entries may be read. On false the caller returns *code as it is, which is
// 0 for an empty call. The count is tested before the pointers, so NULL arrays are accepted when
// count is 0.
bool checkQuadraticArgs(OBX_context *ctx, const char *name, int64_t count, const void *indexCons,
                        bool constraintCall, const int *indexVars1, const int *indexVars2,
                        const double *coefs, int *code) {
  if (count == 0) {
    *code = 0;
    return false;
  }
  if (count < 0) {
    logPrintf(ctx, "ERROR: The number of nonzero elements passed to %s() must be non-negative.\n",
              name);
    *code = recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
    return false;
  }
  // The pointers are tested in argument order and the first NULL one is reported. The objective
  // call has no constraint list and passes constraintCall as false, which skips that test.
  const char *nullMessage = nullptr;
  if (constraintCall && indexCons == nullptr)
    nullMessage = "ERROR: Parameter indexCons passed to %s() is NULL.\n";
  else if (indexVars1 == nullptr)
    nullMessage = "ERROR: Parameter indexVars1 passed to %s() is NULL.\n";
  else if (indexVars2 == nullptr)
    nullMessage = "ERROR: Parameter indexVars2 passed to %s() is NULL.\n";
  else if (coefs == nullptr)
    nullMessage = "ERROR: Parameter coefs passed to %s() is NULL.\n";
  if (nullMessage == nullptr) return true;
  logPrintf(ctx, nullMessage, name);
  *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  return false;
}

// Entry checks shared by the quadratic calls. On false, *code holds the value to return. enterCall
// comes first because the later checks already use the context and its model.
bool enterQuadraticCall(OBX_context *ctx, const char *name, int needCons, int *code) {
  if (!enterCall(ctx, name, 1, needCons, 0, 0, code)) return false;
  if (checkNotSolved(ctx, name)) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  // The Hessian pattern is assembled once per model: terms added after that (to a copy of a
  // solved model, or after a solve that failed past its assembly) would be left out of it.
  if (modelOf(ctx)->hessAssembled != 0) {
    logPrintf(ctx, "ERROR: %s() cannot be called to modify the existing problem\n", name);
    logPrintf(ctx, "       after its quadratic structure was assembled for a solve.\n");
    *code = recordInputError(ctx, OBX_RC_CALL_REFUSED);
    return false;
  }
  return true;
}

// Grows the Hessian entry list of the model by count entries (not yet counted).
void growHessianEntries(OBX_context *ctx, ModelInstance *model, int64_t count) {
  // hessEntryCount is left alone until the caller has filled and checked the new cells. A call
  // that fails half way therefore leaves cells beyond the count, which the next call writes over.
  const int64_t first = model->hessEntryCount;
  growArray(ctx, &model->hessEntryVars1, first, first + count);
  growArray(ctx, &model->hessEntryVars2, first, first + count);
  growArray(ctx, &model->hessEntryCoefs, first, first + count);
  growArray(ctx, &model->hessEntryKinds, first, first + count);
  growArray(ctx, &model->hessEntryOwners, first, first + count);
}

// Expects checked indexes and a cell e that was already grown. Swapped pairs end up in the same
// triangle: (5, 2) with q = 3 is stored as (2, 5) with 3, while (4, 4) with q = 3 is stored with
// 6. Owner -1 marks the objective, other owners are constraint indexes.
void putHessianEntry(ModelInstance *model, int64_t e, int32_t owner, int32_t i, int32_t j,
                     double q) {
  model->hessEntryOwners[e] = owner;
  model->hessEntryVars1[e] = std::min(i, j);
  model->hessEntryVars2[e] = std::max(i, j);
  model->hessEntryCoefs[e] = i == j ? 2.0 * q : q;  // f = ½xᵀHx
  model->hessEntryKinds[e] = kEntryQuadratic;
}

}  // namespace

// Works in three steps: count the quadratic terms and grow the lists, check and write each entry,
// then publish the counts. With indexVars2 {1, -1, 2} and coefs {2, 5, 0}, one entry is stored, 5
// goes to the linear terms and the zero is dropped.
extern "C" int OB_add_con_quadratic_struct(OB_context *ctx, int64_t count, const int *indexCons,
                                           const int *indexVars1, const int *indexVars2,
                                           const double *coefs) {
  const char *name = "OB_add_con_quadratic_struct";
  int code;
  if (!enterQuadraticCall(ctx, name, 1, &code) ||
      !checkQuadraticArgs(ctx, name, count, indexCons, true, indexVars1, indexVars2, coefs,
                          &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    ModelInstance *model = modelOf(ctx);
    QuadraticTermStore *store = model->quadraticStore;
    // This count must use the same conditions as the loop below, since it fixes how many cells may
    // be written. An index that is too large is counted here too, but fails its check before
    // anything is stored for it.
    int64_t terms = 0;
    for (int64_t k = 0; k < count; k++)
      if (indexVars2[k] >= 0 && coefs[k] != 0.0) terms++;  // a NaN counts
    growHessianEntries(ctx, model, terms);
    const int32_t n = ctx->app_n;
    const int32_t m = ctx->app_m;
    const int64_t first = model->hessEntryCount;
    // Writes begin just past the counted entries; next moves on for stored quadratic terms and
    // stays put for linear and zero ones.
    int64_t next = first;
    for (int64_t k = 0; k < count; k++) {
      const int32_t i = indexCons[k];
      const int32_t v1 = indexVars1[k];
      const int32_t v2 = indexVars2[k];
      const long long pos = k;
      // The index and value checks come before the zero test, so an entry with a zero coefficient
      // still fails when one of its indexes is out of range.
      if (i < 0 || i >= m) {
        logPrintf(ctx, "ERROR: Constraint index %d in indexCons[%lld] outside of range.\n", i, pos);
        logPrintf(ctx, "       The index should be less than %d and non-negative.\n", m);
        return recordInputError(ctx, OBX_RC_BAD_CON_INDEX);
      }
      if (v1 < 0 || v1 >= n) {
        logPrintf(ctx, "ERROR: Variable index %d in indexVars1[%lld] outside of range.\n", v1, pos);
        logPrintf(ctx, "       The index should be less than %d and non-negative.\n", n);
        return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      }
      // Only the upper bound is tested, because a negative second index is the valid way to pass a
      // linear term.
      if (v2 >= n) {
        logPrintf(ctx, "ERROR: Variable index %d in indexVars2[i] outside of range.\n", v2);
        logPrintf(ctx, "       The index should be less than %d.\n", n);
        return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      }
      if (!isFiniteValue(coefs[k])) {
        logPrintf(ctx, "ERROR: Constraint quadratic coefficient %lld corresponding to\n", pos);
        logPrintf(ctx,
                  "       constraint index=%d, variable1 index=%d, variable2 index=%d is "
                  "undefined.\n",
                  i, v1, v2);
        return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
      }
      // Dropping zeros keeps them out of the Hessian pattern and avoids marking a row as quadratic
      // for a term without effect.
      if (coefs[k] == 0.0) continue;
      if (v2 < 0) {
        // A linear term, added (and kept) as by OB_add_con_linear_struct with one entry.
        code = addConLinearLocked(ctx, 1, &i, &v1, &coefs[k]);
        // Linear terms accepted earlier in this call stay in the model when a later entry fails,
        // while its quadratic entries stay uncounted.
        if (code != 0) return code;
        continue;
      }
      putHessianEntry(model, next++, i, v1, v2, coefs[k]);
    }
    // The quadratic terms count, and mark their rows, only once every entry has passed.
    for (int64_t e = first; e < next; e++) {
      const int32_t i = model->hessEntryOwners[e];
      store->conHasTerms[i] = 1;
      // Only types -1 and 1 are raised to 2; a row with another type keeps it.
      if (ctx->app_cType[i] == -1 || ctx->app_cType[i] == 1) ctx->app_cType[i] = 2;
    }
    // Here next - first equals terms, so the totals match the cells written. The same variable
    // pair given twice stays as two entries, and the evaluation adds them.
    store->numTerms += terms;
    store->numConTerms += terms;
    model->hessEntryCount += terms;
    return 0;
  });
}

extern "C" int OB_add_con_quadratic_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                               const int *indexVars1, const int *indexVars2,
                                               const double *coefs) {
  const char *name = "OB_add_con_quadratic_struct_one";
  int code;
  // The entry and count checks are made here first so that their messages carry this function's
  // name, and so that no index list is built for an empty or negative count.
  if (!enterQuadraticCall(ctx, name, 1, &code)) return code;
  if (count == 0) return 0;
  if (count < 0) {
    logPrintf(ctx, "ERROR: The number of nonzero elements passed to %s() must be non-negative.\n",
              name);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  // The list holds indexCon once per term, which turns the call into the general form. That form
  // repeats the entry checks and tests the arrays, so a NULL array is reported under its name.
  return callWithRepeatedIndex(ctx, count, indexCon, [&](const int32_t *list) {
    return OB_add_con_quadratic_struct(ctx, count, list, indexVars1, indexVars2, coefs);
  });
}

extern "C" int OB_add_con_quadratic_term(OB_context *ctx, int indexCon, int indexVar1,
                                         int indexVar2, double coef) {
  // The parameters serve as arrays of length one; they live until the call returns.
  return OB_add_con_quadratic_struct(ctx, 1, &indexCon, &indexVar1, &indexVar2, &coef);
}

// Follows the constraint form without a row index: count, grow, check and write, then publish. A
// negative second index sends the coefficient to the linear objective terms.
extern "C" int OB_add_obj_quadratic_struct(OB_context *ctx, int64_t count, const int *indexVars1,
                                           const int *indexVars2, const double *coefs) {
  const char *name = "OB_add_obj_quadratic_struct";
  int code;
  if (!enterQuadraticCall(ctx, name, 0, &code) ||
      !checkQuadraticArgs(ctx, name, count, nullptr, false, indexVars1, indexVars2, coefs, &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    ModelInstance *model = modelOf(ctx);
    QuadraticTermStore *store = model->quadraticStore;
    int64_t terms = 0;
    // Pairs with a zero coefficient count as well, unlike in the constraint form. The loop below
    // stores them, so they keep a place in the Hessian pattern.
    for (int64_t k = 0; k < count; k++)
      if (indexVars2[k] >= 0) terms++;
    growHessianEntries(ctx, model, terms);
    const int32_t n = ctx->app_n;
    int64_t next = model->hessEntryCount;
    for (int64_t k = 0; k < count; k++) {
      const int32_t v1 = indexVars1[k];
      const int32_t v2 = indexVars2[k];
      const long long pos = k;
      if (v1 < 0 || v1 >= n) {
        logPrintf(ctx, "ERROR: Variable index %d in indexVars1[%lld] outside of range.\n", v1, pos);
        logPrintf(ctx, "       The index should be less than %d and non-negative.\n", n);
        return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      }
      if (v2 >= n) {
        logPrintf(ctx, "ERROR: Variable index %d in indexVars2[%lld] outside of range.\n", v2, pos);
        logPrintf(ctx, "       The index should be less than %d.\n", n);
        return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      }
      // Tested before the linear branch, so NaN and infinite values are refused for linear and
      // quadratic terms alike.
      if (!isFiniteValue(coefs[k])) {
        logPrintf(ctx, "ERROR: Objective quadratic coefficient %lld corresponding to\n", pos);
        logPrintf(ctx, "       variable1 index=%d, variable2 index=%d is undefined.\n", v1, v2);
        return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
      }
      if (v2 < 0) {
        code = addObjLinearLocked(ctx, 1, &v1, &coefs[k]);
        if (code != 0) return code;
        continue;
      }
      putHessianEntry(model, next++, -1, v1, v2, coefs[k]);
    }
    // A call with linear terms alone leaves the quadratic counts and flags as they were;
    // addObjLinearLocked has then done all the work.
    if (terms > 0) {
      *store->objHasTerms = 1;
      store->numTerms += terms;
      store->numObjTerms += terms;
      model->hessEntryCount += terms;
      model->objHasQuadratic = 1;
      // As with constraint types, only -1 and 1 move up to 2, so a more general objective type set
      // earlier is not lowered.
      if (ctx->app_objType == -1 || ctx->app_objType == 1) ctx->app_objType = 2;
      model->objAdded = 1;
    }
    return 0;
  });
}

extern "C" int OB_add_obj_quadratic_term(OB_context *ctx, int indexVar1, int indexVar2,
                                         double coef) {
  // Same one-element arrays as in the constraint version, so all checks and messages are those of
  // the plural form.
  return OB_add_obj_quadratic_struct(ctx, 1, &indexVar1, &indexVar2, &coef);
}
