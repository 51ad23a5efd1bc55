// Linear structure of the current interface: adding, deleting and changing linear terms of
// constraints, of the objective and of residuals.
#include "api/con_family.h"
#include "api/grow.h"
#include "api/linear_store.h"
#include "core/log.h"

namespace {

// Entry steps of a linear-structure call under name, with its needs and state guard.
bool enterLinearCall(OBX_context *ctx, const char *name, int needCons, int needRsds,
                     StateGuard guard, int *code) {
  // enterCall gets code and fills it when it refuses the call, while passStateGuard only answers
  // yes or no, so its refusal code is set here.
  if (!enterCall(ctx, name, 1, needCons, 0, needRsds, code)) return false;
  if (!passStateGuard(ctx, guard, name)) {
    *code = OBX_RC_CALL_REFUSED;
    return false;
  }
  return true;
}

// Count test: 0 returns 0 at once, a negative count is an input error. False, with *code set,
// when the call must return.
bool checkTermCount(OBX_context *ctx, const char *name, int64_t count, int *code) {
  // Callers run this test before checkArray, so a call with count 0 succeeds even when its arrays
  // are NULL.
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
  return true;
}

// NULL test of one array argument; nullMessage names it.
bool checkArray(OBX_context *ctx, const char *name, const void *array, const char *nullMessage,
                int *code) {
  // nullMessage is used as the format string itself, so it must hold exactly one %s, which
  // receives the function name.
  if (array != nullptr) return true;
  logPrintf(ctx, nullMessage, name);
  *code = recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  return false;
}

// Moves modelState from -1 to 1 and leaves every other value alone, such as the 0 a new model
// starts with, so repeated edits after the first change nothing here.
void markSolvedModelChanged(OBX_context *ctx) {
  if (ctx->modelState == -1) ctx->modelState = 1;
}

const char *const kNullIndexCons = "ERROR: Parameter indexCons passed to %s() is NULL.\n";
const char *const kNullIndexVars = "ERROR: Parameter indexVars passed to %s() is NULL.\n";
const char *const kNullCoefs = "ERROR: Parameter coefs passed to %s() is NULL.\n";
const char *const kNullIndexRsds = "ERROR: Parameter indexRsds passed to %s() is NULL.\n";

}  // namespace

// Appends nonzero constraint terms to the model's Jacobian entry list; the caller must hold the
// context lock. New entries are written beyond jacEntryCount and become part of the model only
// when the count is raised at the end. A bad entry in the middle therefore returns an error with
// the old list intact, and the next call overwrites the leftover slots.
int addConLinearLocked(OBX_context *ctx, int64_t count, const int32_t *indexCons,
                       const int32_t *indexVars, const double *coefs) {
  ModelInstance *model = modelOf(ctx);
  LinearTermStore *store = model->linearStore;
  int64_t nonzeros = 0;
  // Counting first gives the exact size to grow to. NaN != 0.0 is true, so a lone NaN does not
  // take the early return below as if it were zero; it reaches the finite test and is refused.
  for (int64_t k = 0; k < count; k++)
    if (coefs[k] != 0.0) nonzeros++;  // a NaN counts
  // With only zero coefficients the call succeeds before any index is tested, and neither row
  // types nor modelState change.
  if (nonzeros == 0) return 0;
  // With 10 entries present and coefs {2.0, 0.0, -1.0}, nonzeros is 2: the terms go to slots 10
  // and 11 and the count ends at 12.
  const int64_t first = model->jacEntryCount;
  growArray(ctx, &model->jacEntryCons, first, first + nonzeros);
  growArray(ctx, &model->jacEntryVars, first, first + nonzeros);
  growArray(ctx, &model->jacEntryCoefs, first, first + nonzeros);
  growArray(ctx, &model->jacEntryKinds, first, first + nonzeros);
  int64_t next = first;
  for (int64_t k = 0; k < count; k++) {
    const int32_t i = indexCons[k];
    const int32_t j = indexVars[k];
    // The variable is tested before the constraint, so an entry with both indexes out of range
    // reports the variable code.
    if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    if (!conIndexInRange(ctx, i)) return recordInputError(ctx, OBX_RC_BAD_CON_INDEX);
    if (!isFiniteValue(coefs[k])) {
      logPrintf(ctx, "ERROR: Coefficient %lld corresponding to constraint %d and variable %d.\n",
                static_cast<long long>(k), i, j);
      logPrintf(ctx, "       is undefined.\n");
      return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
    }
    // The skip comes after the tests, so in a call with some nonzero coefficient the indexes of
    // zero entries must be valid too. From here on next can lag behind k, which is why the writes
    // use next.
    if (coefs[k] == 0.0) continue;
    model->jacEntryCons[next] = i;
    model->jacEntryVars[next] = j;
    model->jacEntryCoefs[next] = coefs[k];
    model->jacEntryKinds[next] = kEntryLinear;
    next++;
  }
  // Only a call whose every entry passed keeps its terms and marks their rows.
  for (int64_t e = first; e < next; e++) {
    const int32_t i = model->jacEntryCons[e];
    // Rows are read back from the stored entries rather than from indexCons, so a row named only
    // with zero coefficients is not marked.
    store->conHasTerms[i] = 1;
    // Only a type still at -1 becomes 1; a type set earlier is kept.
    if (ctx->app_cType[i] == -1) ctx->app_cType[i] = 1;
  }
  markSolvedModelChanged(ctx);
  // Raising the counts is the commit step, and it must stay after the last possible error return.
  model->jacEntryCount += nonzeros;
  store->numConTerms += nonzeros;
  return 0;
}

// Appends objective terms to the store under the caller's lock. Unlike the constraint version it
// keeps zero coefficients, so term k always lands in slot first + k and the count grows by the
// full count. As there, an error return leaves numObjTerms unchanged, so the slots already written
// are not part of the objective.
int addObjLinearLocked(OBX_context *ctx, int64_t count, const int32_t *indexVars,
                       const double *coefs) {
  ModelInstance *model = modelOf(ctx);
  LinearTermStore *store = model->linearStore;
  const int64_t first = store->numObjTerms;
  growArray(ctx, &store->objCoefs, first, first + count);
  growArray(ctx, &store->objVars, first, first + count);
  for (int64_t k = 0; k < count; k++) {
    const int32_t j = indexVars[k];
    if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    if (!isFiniteValue(coefs[k])) {
      logPrintf(ctx, "ERROR: Objective coefficient %lld corresponding to variable %d.\n",
                static_cast<long long>(k), j);
      logPrintf(ctx, "       is undefined.\n");
      return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
    }
    store->objCoefs[first + k] = coefs[k];
    store->objVars[first + k] = j;
  }
  store->numObjTerms += count;
  // As with rows, -1 is the value a new model starts with, and a type already set is not
  // overwritten.
  if (ctx->app_objType == -1) ctx->app_objType = 1;
  markSolvedModelChanged(ctx);
  model->objAdded = 1;
  return 0;
}

// The tests run left to right and stop at the first failure, which has then set code; no array is
// read before all of them pass.
extern "C" int OB_add_con_linear_struct(OB_context *ctx, int64_t count, const int *indexCons,
                                        const int *indexVars, const double *coefs) {
  const char *name = "OB_add_con_linear_struct";
  int code;
  if (!enterLinearCall(ctx, name, 1, 0, kNoStateGuard, &code) ||
      !checkTermCount(ctx, name, count, &code) ||
      !checkArray(ctx, name, indexCons, kNullIndexCons, &code) ||
      !checkArray(ctx, name, indexVars, kNullIndexVars, &code) ||
      !checkArray(ctx, name, coefs, kNullCoefs, &code))
    return code;
  // growArray may leave by an exception when memory runs out, and guardedCall turns that into a
  // return code. The lock is taken inside the lambda, so its destructor releases it on every way
  // out.
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    return addConLinearLocked(ctx, count, indexCons, indexVars, coefs);
  });
}

// Adds terms that all belong to one constraint, by handing the array version a list that stands
// for indexCon in every position.
extern "C" int OB_add_con_linear_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                            const int *indexVars, const double *coefs) {
  const char *name = "OB_add_con_linear_struct_one";
  int code;
  // The count is tested here because the list is built from it before the inner call can check
  // anything. NULL arrays are left to the inner call, whose messages then carry the name
  // OB_add_con_linear_struct.
  if (!enterLinearCall(ctx, name, 1, 0, kNoStateGuard, &code) ||
      !checkTermCount(ctx, name, count, &code))
    return code;
  return callWithRepeatedIndex(ctx, count, indexCon, [&](const int32_t *list) {
    return OB_add_con_linear_struct(ctx, count, list, indexVars, coefs);
  });
}

// The by-value parameters serve as arrays of length one, valid for the duration of the call. A
// coef of 0.0 adds nothing and returns 0.
extern "C" int OB_add_con_linear_term(OB_context *ctx, int indexCon, int indexVar, double coef) {
  return OB_add_con_linear_struct(ctx, 1, &indexCon, &indexVar, &coef);
}

// Deletions are queued; the next solve removes the terms present at the last solve.
extern "C" int OB_del_con_linear_struct(OB_context *ctx, int64_t count, const int *indexCons,
                                        const int *indexVars) {
  const char *name = "OB_del_con_linear_struct";
  int code;
  if (!enterLinearCall(ctx, name, 1, 0, kOnlyAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code) ||
      !checkArray(ctx, name, indexCons, kNullIndexCons, &code) ||
      !checkArray(ctx, name, indexVars, kNullIndexVars, &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    LinearTermStore *store = modelOf(ctx)->linearStore;
    // The queue follows the same commit rule as the term lists: with 3 deletions queued, a call of
    // 2 pairs whose second is out of range leaves numConDeletions at 3, and slot 3 is reused by
    // the next call.
    const int64_t first = store->numConDeletions;
    growArray(ctx, &store->conDelCons, first, first + count);
    growArray(ctx, &store->conDelVars, first, first + count);
    for (int64_t k = 0; k < count; k++) {
      if (!varIndexInRange(ctx, indexVars[k])) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      if (!conIndexInRange(ctx, indexCons[k])) return recordInputError(ctx, OBX_RC_BAD_CON_INDEX);
      // Pairs are queued as given: whether a matching term exists, or the pair is already queued,
      // is not tested here.
      store->conDelCons[first + k] = indexCons[k];
      store->conDelVars[first + k] = indexVars[k];
    }
    store->numConDeletions += count;
    // Needed although no term has been removed yet, since the state must show that the model
    // differs from the one solved.
    markSolvedModelChanged(ctx);
    return 0;
  });
}

// Same scheme as OB_add_con_linear_struct_one, but only after a solve; the count is tested before
// the list is built.
extern "C" int OB_del_con_linear_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                            const int *indexVars) {
  const char *name = "OB_del_con_linear_struct_one";
  int code;
  if (!enterLinearCall(ctx, name, 1, 0, kOnlyAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code))
    return code;
  return callWithRepeatedIndex(ctx, count, indexCon, [&](const int32_t *list) {
    return OB_del_con_linear_struct(ctx, count, list, indexVars);
  });
}

extern "C" int OB_del_con_linear_term(OB_context *ctx, int indexCon, int indexVar) {
  return OB_del_con_linear_struct(ctx, 1, &indexCon, &indexVar);
}

// A change queues the removal of the pair's terms and appends one new term.
extern "C" int OB_chg_con_linear_struct(OB_context *ctx, int64_t count, const int *indexCons,
                                        const int *indexVars, const double *coefs) {
  const char *name = "OB_chg_con_linear_struct";
  int code;
  // All three arrays are tested before anything is queued; otherwise a NULL coefs would be noticed
  // only by the add, after the deletions had been recorded.
  if (!enterLinearCall(ctx, name, 1, 0, kOnlyAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code) ||
      !checkArray(ctx, name, indexCons, kNullIndexCons, &code) ||
      !checkArray(ctx, name, indexVars, kNullIndexVars, &code) ||
      !checkArray(ctx, name, coefs, kNullCoefs, &code))
    return code;
  // No lock is held here, because each of the two calls takes and releases its own.
  code = OB_del_con_linear_struct(ctx, count, indexCons, indexVars);
  if (code != 0) return code;
  // The add skips zeros, so changing a coefficient to 0.0 queues the deletion and appends nothing.
  // A pair listed twice with nonzero coefficients appends two terms.
  return OB_add_con_linear_struct(ctx, count, indexCons, indexVars, coefs);
}

// Repeats indexCon for the array version, which does the deletion and the addition for the whole
// list.
extern "C" int OB_chg_con_linear_struct_one(OB_context *ctx, int64_t count, int indexCon,
                                            const int *indexVars, const double *coefs) {
  const char *name = "OB_chg_con_linear_struct_one";
  int code;
  if (!enterLinearCall(ctx, name, 1, 0, kOnlyAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code))
    return code;
  return callWithRepeatedIndex(ctx, count, indexCon, [&](const int32_t *list) {
    return OB_chg_con_linear_struct(ctx, count, list, indexVars, coefs);
  });
}

extern "C" int OB_chg_con_linear_term(OB_context *ctx, int indexCon, int indexVar, double coef) {
  return OB_chg_con_linear_struct(ctx, 1, &indexCon, &indexVar, &coef);
}

// The need for constraints is 0 here, so the objective can be given to a model that has none. The
// count is an int, unlike the 64-bit count of the constraint calls, and is widened for the shared
// helpers.
extern "C" int OB_add_obj_linear_struct(OB_context *ctx, int count, const int *indexVars,
                                        const double *coefs) {
  const char *name = "OB_add_obj_linear_struct";
  int code;
  if (!enterLinearCall(ctx, name, 0, 0, kNoStateGuard, &code) ||
      !checkTermCount(ctx, name, count, &code) ||
      !checkArray(ctx, name, indexVars, kNullIndexVars, &code) ||
      !checkArray(ctx, name, coefs, kNullCoefs, &code))
    return code;
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    return addObjLinearLocked(ctx, count, indexVars, coefs);
  });
}

// A coef of 0.0 is stored as a term here, in contrast to OB_add_con_linear_term.
extern "C" int OB_add_obj_linear_term(OB_context *ctx, int indexVar, double coef) {
  return OB_add_obj_linear_struct(ctx, 1, &indexVar, &coef);
}

// Queues variables whose objective terms are to go; the stored objective terms are not touched
// here.
extern "C" int OB_del_obj_linear_struct(OB_context *ctx, int count, const int *indexVars) {
  const char *name = "OB_del_obj_linear_struct";
  int code;
  if (!enterLinearCall(ctx, name, 0, 0, kOnlyAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code) ||
      !checkArray(ctx, name, indexVars, kNullIndexVars, &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    LinearTermStore *store = modelOf(ctx)->linearStore;
    const int64_t first = store->numObjDeletions;
    growArray(ctx, &store->objDelVars, first, first + count);
    for (int32_t k = 0; k < count; k++) {
      if (!varIndexInRange(ctx, indexVars[k])) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      store->objDelVars[first + k] = indexVars[k];
    }
    // Reached only when every index passed, so a refused call adds nothing to the queue.
    store->numObjDeletions += count;
    markSolvedModelChanged(ctx);
    return 0;
  });
}

extern "C" int OB_del_obj_linear_term(OB_context *ctx, int indexVar) {
  return OB_del_obj_linear_struct(ctx, 1, &indexVar);
}

extern "C" int OB_chg_obj_linear_struct(OB_context *ctx, int count, const int *indexVars,
                                        const double *coefs) {
  const char *name = "OB_chg_obj_linear_struct";
  int code;
  if (!enterLinearCall(ctx, name, 0, 0, kOnlyAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code) ||
      !checkArray(ctx, name, indexVars, kNullIndexVars, &code) ||
      !checkArray(ctx, name, coefs, kNullCoefs, &code))
    return code;
  // Deletion first, then addition, as for constraints, with coefs already tested for NULL. A zero
  // coefficient still appends a term, since the objective add does not filter zeros.
  code = OB_del_obj_linear_struct(ctx, count, indexVars);
  if (code != 0) return code;
  return OB_add_obj_linear_struct(ctx, count, indexVars, coefs);
}

extern "C" int OB_chg_obj_linear_term(OB_context *ctx, int indexVar, double coef) {
  return OB_chg_obj_linear_struct(ctx, 1, &indexVar, &coef);
}

// Appends residual terms, and only before a solve: kRefuseAfterSolve is why this body, unlike the
// constraint and objective ones, has no markSolvedModelChanged step.
extern "C" int OB_add_rsd_linear_struct(OB_context *ctx, int64_t count, const int *indexRsds,
                                        const int *indexVars, const double *coefs) {
  const char *name = "OB_add_rsd_linear_struct";
  int code;
  if (!enterLinearCall(ctx, name, 0, 1, kRefuseAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code) ||
      !checkArray(ctx, name, indexRsds, kNullIndexRsds, &code) ||
      !checkArray(ctx, name, indexVars, kNullIndexVars, &code) ||
      !checkArray(ctx, name, coefs, kNullCoefs, &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    ModelInstance *model = modelOf(ctx);
    const int64_t first = model->rsdJacEntryCount;
    // Zero coefficients are kept, so all four arrays grow by count and entry k goes to slot first
    // + k.
    growArray(ctx, &model->rsdJacEntryRsds, first, first + count);
    growArray(ctx, &model->rsdJacEntryVars, first, first + count);
    growArray(ctx, &model->rsdJacEntryCoefs, first, first + count);
    growArray(ctx, &model->rsdJacEntryKinds, first, first + count);
    for (int64_t k = 0; k < count; k++) {
      const int32_t i = indexRsds[k];
      const int32_t j = indexVars[k];
      if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
      if (!rsdIndexInRange(ctx, i)) return recordInputError(ctx, OBX_RC_BAD_RSD_INDEX);
      if (!isFiniteValue(coefs[k])) {
        logPrintf(ctx, "ERROR: Coefficient %lld corresponding to residual %d and variable %d.\n",
                  static_cast<long long>(k), i, j);
        logPrintf(ctx, "       is undefined.\n");
        return recordInputError(ctx, OBX_RC_BAD_RESIDUALS);
      }
      model->rsdJacEntryRsds[first + k] = i;
      model->rsdJacEntryVars[first + k] = j;
      model->rsdJacEntryCoefs[first + k] = coefs[k];
      model->rsdJacEntryKinds[first + k] = kEntryLinear;
    }
    // A separate pass, so that no residual type changes when a later entry is refused; by now
    // every index in indexRsds is known to be in range.
    for (int64_t k = 0; k < count; k++)
      if (ctx->app_rsdType[indexRsds[k]] == -1) ctx->app_rsdType[indexRsds[k]] = 1;
    // The list length and the store's own tally of linear terms must rise together.
    model->rsdJacEntryCount += count;
    model->linearStore->numRsdTerms += count;
    return 0;
  });
}

// Works like the constraint version: count first, then a repeated indexRsd, with the remaining
// tests left to the array call.
extern "C" int OB_add_rsd_linear_struct_one(OB_context *ctx, int64_t count, int indexRsd,
                                            const int *indexVars, const double *coefs) {
  const char *name = "OB_add_rsd_linear_struct_one";
  int code;
  if (!enterLinearCall(ctx, name, 0, 1, kRefuseAfterSolve, &code) ||
      !checkTermCount(ctx, name, count, &code))
    return code;
  return callWithRepeatedIndex(ctx, count, indexRsd, [&](const int32_t *list) {
    return OB_add_rsd_linear_struct(ctx, count, list, indexVars, coefs);
  });
}

extern "C" int OB_add_rsd_linear_term(OB_context *ctx, int indexRsd, int indexVar, double coef) {
  return OB_add_rsd_linear_struct(ctx, 1, &indexRsd, &indexVar, &coef);
}
