// Derivative patterns of the evaluation callbacks: objective gradient and Jacobian, Hessian and
// residual Jacobian. Each pattern is given once per callback; its entries join the model's entry
// lists as callback entries (coefficient 0), and the callback keeps their list indexes.
#include <algorithm>

#include "api/callback_calls.h"
#include "api/grow.h"
#include "core/context_lock.h"
#include "core/log.h"
#include "core/temp_array.h"

namespace {

// Special values of nnzJ and nnzH. Instead of a list, the caller asks for the full block, and the
// value fixes the order in which the application's routine must fill its coefficients. Index
// arrays passed along with them are not read.
constexpr int64_t kDenseByRow = -2;
constexpr int64_t kDenseByColumn = -3;
// Special value of nV: the gradient covers variables 0 to n-1 in order, and objGradIndexVars may
// then be NULL.
constexpr int32_t kAllVariables = -1;

const char *const kUsualIndexLine = "       The index should be less than %d and non-negative.\n";

// The name goes into the message, so all three setters can share this refusal. Nothing in the
// callback or the model changes on this path.
int refuseSecondCall(OBX_context *ctx, const char *name) {
  logPrintf(ctx, "ERROR: %s() has already been called for this callback structure,\n", name);
  logPrintf(ctx, "       and should only be called once.\n");
  return recordInputError(ctx, OBX_RC_CALL_REFUSED);
}

// Logs a complete message line and records code as an input error.
int refuse(OBX_context *ctx, int code, const char *line) {
  logPrintf(ctx, "%s", line);
  return recordInputError(ctx, code);
}

// The Jacobian-like patterns: constraints of OB_set_cb_grad, residuals of OB_set_cb_rsd_jac.
struct JacobianFamily {
  // Both families go through addJacobianPattern, and this record carries what differs. The texts
  // are printf formats whose arguments are fixed by their use: itemOutOfRange and notListed take
  // an int index and a long long element, noItemsWarning takes the function name. A new text must
  // keep these conversions in this order.
  const char *name;
  // Selects the residual fields of the model and the callback when true, and the constraint fields
  // when false. It must agree with the messages and with badItemCode.
  bool lsq;
  const char *countNegative;
  const char *nullItems;
  const char *nullVars;
  const char *itemOutOfRange;
  const char *notListed;
  const char *notListedLine2;
  int badItemCode;
  const char *noItemsWarning;
};

// The initializer is positional, so a field added to or moved in JacobianFamily needs the same
// change here and in kRsdJacobian.
const JacobianFamily kConJacobian = {
    "OB_set_cb_grad",
    false,
    "ERROR: The number of nonzero elements nnzJ passed to OB_set_cb_grad() must be "
    "non-negative.\n",
    "ERROR: Parameter jacIndexCons passed to OB_set_cb_grad() is NULL, but nnzJ is positive\n",
    "ERROR: Parameter jacIndexVars passed to OB_set_cb_grad() is NULL, but nnzJ is positive\n",
    "ERROR: Constraint index %d for sparse Jacobian element %lld outside of range.\n",
    "ERROR: Constraint index %d for sparse Jacobian element %lld was not set\n",
    "       as part of the callback through parameter indexCons passed to "
    "OB_add_eval_callback().\n",
    OBX_RC_BAD_CON_INDEX,
    "WARNING: The constraints are not part of the callback in %s() (nC <= 0),\n",
};

const JacobianFamily kRsdJacobian = {
    "OB_set_cb_rsd_jac",
    true,
    "ERROR: The number of nonzero Jacobian elements passed to OB_set_cb_rsd_jac() must be "
    "non-negative.\n",
    "ERROR: Parameter jacIndexRsds passed to OB_set_cb_rsd_jac() is NULL, but nnzJ is "
    "positive.\n",
    "ERROR: Parameter jacIndexVars passed to OB_set_cb_rsd_jac() is NULL, but nnzJ is "
    "positive.\n",
    "ERROR: Residual index %d for sparse Jacobian element %lld outside of range.\n",
    "ERROR: Residual index %d for sparse Jacobian element %lld was not set\n",
    "       as part of the callback through parameter indexRsds passed to "
    "OB_add_lsq_eval_callback().\n",
    OBX_RC_BAD_RSD_INDEX,
    "WARNING: The residuals are not part of the callback in %s() (nR <= 0),\n",
};

// The dense block over the listed items and all n variables, listed by item (kDenseByRow) or by
// variable.
void denseJacobian(int32_t numItems, const int32_t *listed, int32_t n, bool byRow,
                   int32_t *items, int32_t *vars) {
  // The order of the two loops is the order in which the routine's coefficients are matched to
  // entries. With listed {4, 1} and n = 2, by row gives (4,0) (4,1) (1,0) (1,1), and by variable
  // gives (4,0) (1,0) (4,1) (1,1). The items keep the order of registration and are not sorted.
  // The counter is 64-bit because the product can exceed an int32_t.
  int64_t e = 0;
  if (byRow) {
    for (int32_t k = 0; k < numItems; k++)
      for (int32_t j = 0; j < n; j++, e++) items[e] = listed[k], vars[e] = j;
  } else {
    for (int32_t j = 0; j < n; j++)
      for (int32_t k = 0; k < numItems; k++, e++) items[e] = listed[k], vars[e] = j;
  }
}

// Adds a Jacobian-like pattern of a callback that has items (constraints or residuals).
// Returns 0 or the recorded input-error code.
int addJacobianPattern(OBX_context *ctx, const JacobianFamily &family, EvalCallback *cb,
                       int32_t setFlag, int64_t nnz, const int32_t *items, const int32_t *vars) {
  const int32_t n = ctx->app_n;
  const int32_t numItems = family.lsq ? cb->numRsds : cb->numCons;
  const int32_t *listed = family.lsq ? cb->rsds : cb->cons;
  const bool dense = nnz == kDenseByRow || nnz == kDenseByColumn;
  // Widened before multiplying: 50000 items and 50000 variables give 2500000000 entries, more than
  // an int32_t holds.
  const int64_t count = dense ? static_cast<int64_t>(numItems) * n : nnz;
  // An empty pattern returns before the check for a second call, so it is accepted even when the
  // callback's set flag is already on.
  if (count == 0) return 0;
  // The two dense values were turned into a count above, so only other negative values, such as -1
  // or -4, end here.
  if (count < 0) return refuse(ctx, OBX_RC_NEGATIVE_COUNT, family.countNegative);
  if (!dense && items == nullptr) return refuse(ctx, OBX_RC_NULL_ARGUMENT, family.nullItems);
  if (!dense && vars == nullptr) return refuse(ctx, OBX_RC_NULL_ARGUMENT, family.nullVars);
  if (setFlag) return refuseSecondCall(ctx, family.name);

  // For a given list these have length 0. They live until the function returns, which matters
  // because items and vars may point into them during the copy loop below.
  TempArray<int32_t> denseItems(ctx, dense ? static_cast<uint64_t>(count) : 0);
  TempArray<int32_t> denseVars(ctx, dense ? static_cast<uint64_t>(count) : 0);
  if (dense) {
    denseJacobian(numItems, listed, n, nnz == kDenseByRow, denseItems.get(), denseVars.get());
    items = denseItems.get();
    vars = denseVars.get();
  }
  ModelInstance *model = modelOf(ctx);
  // From here on the code is the same for both families. The counts are references and the arrays
  // are pointers to the fields themselves, so that growArray can replace an array in the model or
  // callback and the loop below sees the new one.
  int64_t &entryCount = family.lsq ? model->rsdJacEntryCount : model->jacEntryCount;
  int32_t **entryItems = family.lsq ? &model->rsdJacEntryRsds : &model->jacEntryCons;
  int32_t **entryVars = family.lsq ? &model->rsdJacEntryVars : &model->jacEntryVars;
  double **entryCoefs = family.lsq ? &model->rsdJacEntryCoefs : &model->jacEntryCoefs;
  int32_t **entryKinds = family.lsq ? &model->rsdJacEntryKinds : &model->jacEntryKinds;
  int64_t &cbCount = family.lsq ? cb->nnzRsdJ : cb->nnzJ;
  int64_t **cbEntries = family.lsq ? &cb->rsdJacPos : &cb->jacEntries;

  // The new entries take the indexes from first on. With 10 entries in the model and 4 new ones,
  // they become 10 to 13, and those four numbers are what the callback stores in its own list.
  const int64_t first = entryCount;
  growArray(ctx, entryItems, first, first + count);
  growArray(ctx, entryVars, first, first + count);
  growArray(ctx, entryCoefs, first, first + count);
  growArray(ctx, entryKinds, first, first + count);
  growArray(ctx, cbEntries, cbCount, cbCount + count);
  const int32_t limit = family.lsq ? ctx->app_r : ctx->app_m;
  // One mark per constraint or residual of the model, so that testing an entry's item takes one
  // lookup instead of a search through the callback's list. The listed indexes can be used as
  // subscripts because registration checked their range.
  TempArray<int32_t> isListed(ctx, static_cast<uint64_t>(limit));
  for (int32_t k = 0; k < numItems; k++) isListed[listed[k]] = 1;
  for (int64_t k = 0; k < count; k++) {
    const int32_t i = items[k];
    const int32_t j = vars[k];
    // The messages print the element with %lld, which needs a long long; int64_t is a different
    // type on some platforms.
    const long long element = k;
    if (j < 0 || j >= n) {
      logPrintf(ctx,
                "ERROR: Variable index %d for sparse Jacobian element %lld outside of range.\n", j,
                element);
      logPrintf(ctx, kUsualIndexLine, n);
      return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    }
    if (i < 0 || i >= limit) {
      logPrintf(ctx, family.itemOutOfRange, i, element);
      logPrintf(ctx, kUsualIndexLine, limit);
      return recordInputError(ctx, family.badItemCode);
    }
    // Must follow the range check, since i is a subscript here. An entry may only name an item
    // that this callback was registered for. A repeated pair is not refused: it gets an entry of
    // its own.
    if (!isListed[i]) {
      logPrintf(ctx, family.notListed, i, element);
      logPrintf(ctx, "%s", family.notListedLine2);
      return recordInputError(ctx, family.badItemCode);
    }
    (*entryItems)[first + k] = i;
    (*entryVars)[first + k] = j;
    (*entryCoefs)[first + k] = 0.0;
    (*entryKinds)[first + k] = kEntryCallback;
    (*cbEntries)[cbCount + k] = first + k;
  }
  // The counts rise only after the whole pattern passed. When an entry is refused, the slots
  // already written lie beyond the counts, so they do not belong to the model, and the next
  // pattern starts at the same index and overwrites them.
  cbCount += count;
  entryCount += count;
  return 0;
}

const char *const kJacobianIgnored =
    "         however nnzJ is positive.  The Jacobian sparsity pattern will be ignored.\n";

// firstLine is a format with one %s for the name, while secondLine is printed as it stands.
// Nothing is recorded as an error, so the setter goes on and stores its routine.
void warnIgnoredPattern(OBX_context *ctx, const char *firstLine, const char *name,
                        const char *secondLine) {
  logPrintf(ctx, firstLine, name);
  logPrintf(ctx, "%s", secondLine);
}

// The objective-gradient part of OB_set_cb_grad for a callback of the objective.
int addObjGradPattern(OBX_context *ctx, EvalCallback *cb, int32_t nV, const int32_t *vars) {
  const int32_t n = ctx->app_n;
  const bool all = nV == kAllVariables;
  const int32_t count = all ? n : nV;
  if (count == 0) return 0;
  // Reached for -2 and below, since -1 was replaced by n above. The dense values of nnzJ have no
  // meaning for nV.
  if (count < 0) {
    logPrintf(ctx,
              "ERROR: The number of elements nV passed to OB_set_cb_grad() must be "
              "non-negative.\n");
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  // A list longer than n would have to repeat a variable, so it is refused before anything is
  // allocated.
  if (count > n) {
    logPrintf(ctx,
              "ERROR: The number of elements nV passed to OB_set_cb_grad() cannot be greater "
              "than %d.\n",
              n);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  if (!all && vars == nullptr)
    return refuse(ctx, OBX_RC_NULL_ARGUMENT,
                  "ERROR: Parameter objGradIndexVars passed to OB_set_cb_grad() is NULL.\n");
  if (cb->gradSet) return refuseSecondCall(ctx, "OB_set_cb_grad");
  allocIntArray(ctx, &cb->objGradVars, static_cast<uint64_t>(count));
  // Marks the variables already met in this list. Repeats are refused here, unlike in the Jacobian
  // pattern, so each variable has at most one position in the gradient.
  TempArray<int32_t> seen(ctx, static_cast<uint64_t>(n));
  for (int32_t k = 0; k < count; k++) {
    // With the all form vars may be NULL, so it must not be read; position k then simply stands
    // for variable k.
    const int32_t j = all ? k : vars[k];
    if (!varIndexInRange(ctx, j)) return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    if (seen[j]) {
      logPrintf(ctx, "ERROR: Variable index %d is specified more than once\n", j);
      logPrintf(ctx, "       in the array objGradIndexVars passed to OB_add_eval_callback().\n");
      return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    }
    seen[j] = 1;
    cb->objGradVars[k] = j;
  }
  // Set last, so a refused list does not change the recorded length even though objGradVars is
  // already allocated and partly filled.
  cb->numObjGrad = count;
  return 0;
}

// The whole upper triangle, listed by row (kDenseByRow) or by column.
void denseHessian(int32_t n, bool byRow, int32_t *vars1, int32_t *vars2) {
  // For n = 3, by row gives (0,0) (0,1) (0,2) (1,1) (1,2) (2,2), and by column gives (0,0) (0,1)
  // (1,1) (0,2) (1,2) (2,2). Both orders have vars1 <= vars2 and yield n(n+1)/2 pairs, the size
  // the caller must have allocated.
  int64_t e = 0;
  if (byRow) {
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = i; j < n; j++, e++) vars1[e] = i, vars2[e] = j;
  } else {
    for (int32_t j = 0; j < n; j++)
      for (int32_t i = 0; i <= j; i++, e++) vars1[e] = i, vars2[e] = j;
  }
}

// Adds the Hessian pattern of a callback; each pair is kept in the upper triangle. Returns 0 or
// the recorded input-error code.
int addHessianPattern(OBX_context *ctx, EvalCallback *cb, int64_t nnzH, const int32_t *vars1,
                      const int32_t *vars2) {
  const int32_t n = ctx->app_n;
  const bool dense = nnzH == kDenseByRow || nnzH == kDenseByColumn;
  // The diagonal is included: n = 3 gives 6 entries. The cast keeps the product in 64 bits before
  // it is halved.
  const int64_t count = dense ? static_cast<int64_t>(n) * (n + 1) / 2 : nnzH;
  if (count == 0) return 0;
  if (count < 0)
    return refuse(ctx, OBX_RC_NEGATIVE_COUNT,
                  "ERROR: The number of nonzero elements nnzH passed to OB_set_cb_hess() must be "
                  "non-negative.\n");
  if (!dense && vars1 == nullptr)
    return refuse(ctx, OBX_RC_NULL_ARGUMENT,
                  "ERROR: Parameter hessIndexVars1 passed to OB_set_cb_hess() is NULL, but nnzH "
                  "is positive.\n");
  if (!dense && vars2 == nullptr)
    return refuse(ctx, OBX_RC_NULL_ARGUMENT,
                  "ERROR: Parameter hessIndexVars2 passed to OB_set_cb_hess() is NULL, but nnzH "
                  "is positive.\n");
  if (cb->hessSet) return refuseSecondCall(ctx, "OB_set_cb_hess");

  TempArray<int32_t> dense1(ctx, dense ? static_cast<uint64_t>(count) : 0);
  TempArray<int32_t> dense2(ctx, dense ? static_cast<uint64_t>(count) : 0);
  if (dense) {
    denseHessian(n, nnzH == kDenseByRow, dense1.get(), dense2.get());
    vars1 = dense1.get();
    vars2 = dense2.get();
  }
  ModelInstance *model = modelOf(ctx);
  // The five entry arrays are parallel and share one count, so they must be grown together and
  // filled at the same index. The callback's hessPos is counted separately by its own nnzH.
  const int64_t first = model->hessEntryCount;
  growArray(ctx, &model->hessEntryVars1, first, first + count);
  growArray(ctx, &model->hessEntryVars2, first, first + count);
  growArray(ctx, &model->hessEntryCoefs, first, first + count);
  growArray(ctx, &model->hessEntryKinds, first, first + count);
  growArray(ctx, &model->hessEntryOwners, first, first + count);
  growArray(ctx, &cb->hessPos, cb->nnzH, cb->nnzH + count);
  for (int64_t k = 0; k < count; k++) {
    const int32_t j1 = vars1[k];
    const int32_t j2 = vars2[k];
    const long long element = k;
    if (j1 < 0 || j1 >= n) {
      logPrintf(ctx, "ERROR: Variable index %d in hessIndexVars1[%lld] outside of range.\n", j1,
                element);
      logPrintf(ctx, kUsualIndexLine, n);
      return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    }
    if (j2 < 0 || j2 >= n) {
      logPrintf(ctx, "ERROR: Variable index %d in hessIndexVars2[%lld] outside of range.\n", j2,
                element);
      logPrintf(ctx, kUsualIndexLine, n);
      return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    }
    // A pair given from the lower triangle is mirrored: (5, 2) is stored as (2, 5). The position k
    // stays that of the caller's list, so the routine's coefficients still match. If both (5, 2)
    // and (2, 5) are given, they become two entries for the same place.
    model->hessEntryVars1[first + k] = std::min(j1, j2);
    model->hessEntryVars2[first + k] = std::max(j1, j2);
    model->hessEntryCoefs[first + k] = 0.0;
    model->hessEntryKinds[first + k] = kEntryCallback;
    model->hessEntryOwners[first + k] = ctx->app_m;  // the owner of callback entries
    cb->hessPos[cb->nnzH + k] = first + k;
  }
  // As with the Jacobian, raising the counts last keeps a refused pattern out of the model.
  cb->nnzH += count;
  model->hessEntryCount += count;
  return 0;
}

}  // namespace

extern "C" int OB_set_cb_grad(OB_context *ctx, EvalCallback *cb, int nV,
                              const int *objGradIndexVars, int64_t nnzJ,
                              const int *jacIndexCons, const int *jacIndexVars,
                              OB_eval_callback *gradCallback) {
  const char *name = "OB_set_cb_grad";
  int code;
  // The context is checked before the handle, because the handle check looks into the model and
  // logs through the context. Whichever check refuses has filled code.
  if (!enterCallbackCall(ctx, name, false, true, &code) ||
      !acceptCallbackHandle(ctx, cb, name, kFirstAddEvalCallback, &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    // Taken inside the guarded body, so the lock is released on each way out, including an
    // exception thrown by an allocation.
    ContextLock lock(ctx);
    int failed = 0;
    // The two parts depend on what the callback was registered for. A pattern for a part it lacks
    // only draws a warning, and only for a positive count; nV = -1 or a dense nnzJ is then passed
    // over silently.
    if (cb->evalObj) {
      failed = addObjGradPattern(ctx, cb, nV, objGradIndexVars);
    } else if (nV > 0) {
      warnIgnoredPattern(ctx,
                         "WARNING: The objective function is not part of the callback in %s() "
                         "(evalObj is FALSE),\n",
                         name,
                         "         however nV is positive.  The objective gradient sparsity "
                         "pattern will be ignored.\n");
    }
    // The Jacobian is not touched when the gradient part was refused. In the opposite case, a good
    // gradient list followed by a bad Jacobian, the gradient list stays in the callback.
    if (failed == 0) {
      if (cb->numCons > 0)
        failed = addJacobianPattern(ctx, kConJacobian, cb, cb->gradSet, nnzJ, jacIndexCons,
                                    jacIndexVars);
      else if (nnzJ > 0)
        warnIgnoredPattern(ctx, kConJacobian.noItemsWarning, name, kJacobianIgnored);
    }
    // Set after both parts, since each of them tests the flag and would otherwise refuse its own
    // first call. It is set even when a part was refused, so a corrected nonempty pattern cannot
    // be given to the same callback later.
    cb->gradSet = 1;
    if (failed != 0) return failed;
    // Stored only on success. The pointer is not tested for NULL here.
    cb->gradCallback = gradCallback;
    return 0;
  });
}

extern "C" int OB_set_cb_rsd_jac(OB_context *ctx, EvalCallback *cb, int64_t nnzJ,
                                 const int *jacIndexRsds, const int *jacIndexVars,
                                 OB_eval_callback *rsdJacCallback) {
  const char *name = "OB_set_cb_rsd_jac";
  int code;
  if (!enterCallbackCall(ctx, name, true, true, &code) ||
      !acceptCallbackHandle(ctx, cb, name, kFirstAddLsqEvalCallback, &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    int failed = 0;
    // A callback registered with no residuals has nothing to attach entries to, so a positive nnzJ
    // is reported and dropped, and the routine is still stored.
    if (cb->numRsds > 0)
      failed = addJacobianPattern(ctx, kRsdJacobian, cb, cb->rsdJacSet, nnzJ, jacIndexRsds,
                                  jacIndexVars);
    else if (nnzJ > 0)
      warnIgnoredPattern(ctx, kRsdJacobian.noItemsWarning, name, kJacobianIgnored);
    cb->rsdJacSet = 1;
    if (failed != 0) return failed;
    cb->rsdJacCallback = rsdJacCallback;
    return 0;
  });
}

extern "C" int OB_set_cb_hess(OB_context *ctx, EvalCallback *cb, int64_t nnzH,
                              const int *hessIndexVars1, const int *hessIndexVars2,
                              OB_eval_callback *hessCallback) {
  const char *name = "OB_set_cb_hess";
  int code;
  if (!enterCallbackCall(ctx, name, false, true, &code) ||
      !acceptCallbackHandle(ctx, cb, name, kFirstAddEvalCallback, &code))
    return code;
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    // Unlike the other two setters there is no test of what the callback covers: the pairs are of
    // variables only, so a pattern is accepted for the objective, for constraints or for both.
    const int failed = addHessianPattern(ctx, cb, nnzH, hessIndexVars1, hessIndexVars2);
    // A refused pattern also uses up the one call, while the routine below is stored only after
    // success.
    cb->hessSet = 1;
    if (failed != 0) return failed;
    cb->hessCallback = hessCallback;
    return 0;
  });
}
