// The presolve record of a context: creation and release, pushes onto the postsolve stack, the
// bound initialisers of a solve start and the debug dump of the user problem.
#include "presolve/presolve_data.h"

#include <math.h>
#include <string.h>

#include "api/linear_store.h"
#include "api/model.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"

namespace {

constexpr int32_t kStackGrowth = 1000;
constexpr int32_t kConic = 3;

// Negative counts become 0, as a direct cast to unsigned would turn them into huge sizes.
uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 0; }

template <class T>
void allocRecords(OBX_context *ctx, T **p, int64_t count) {
  *p = nullptr;
  // A count of 0 leaves the array null. The push functions do not check capacity, so the counts
  // chosen in newPresolveData must cover every record the passes can push.
  if (count > 0) allocMemory(ctx, p, checkedByteSize(ctx, countOf(count), sizeof(T)));
}

// Makes room for one more entry: the slot array grows by 1000 slots; a slot gets its entry when
// it is first used (most solves push few entries or none).
void reserveStackSlot(OBX_context *ctx, PostsolveStack *stack) {
  // The next entry goes to slot top + 1, which must lie below capacity: with capacity 1000, top
  // 998 still fits and top 999 grows the array to 2000. Only the new slots are set to null, as the
  // old ones keep their entries.
  if (stack->capacity <= stack->top + 1) {
    const int32_t old = stack->capacity;
    const int32_t grown = old + kStackGrowth;
    allocMemory(ctx, &stack->items, checkedByteSize(ctx, countOf(grown), sizeof(PostsolveOp *)));
    for (int32_t k = old; k < grown; k++) stack->items[k] = nullptr;
    stack->capacity = grown;
  }
  // Popping lowers top without releasing the entry, so a push after a pop finds the slot filled
  // and reuses it.
  if (stack->items[stack->top + 1] == nullptr)
    allocMemory(ctx, &stack->items[stack->top + 1], sizeof(PostsolveOp));
}

int32_t pushEntry(OBX_context *ctx, PresolveData *data, int32_t kind, int32_t index,
                  void *record) {
  PostsolveStack *stack = data->stack;
  reserveStackSlot(ctx, stack);
  PostsolveOp *op = stack->items[stack->top + 1];
  op->position = stack->top + 1;
  op->kind = kind;
  op->recordIndex = index;
  // The entry points into one of the record arrays of data. Those arrays get their full size at
  // creation and must not be moved afterwards, or the entries on the stack would dangle.
  op->record = record;
  // top moves only once the entry is complete, so an error exit while room is being made leaves
  // the stack as it was.
  stack->top++;
  return index;
}

// The comparison is strict: a bound whose magnitude equals bndrange already counts as infinite.
bool finite(const OBX_context *ctx, double b) { return fabs(b) < ctx->bndrange; }

// Types other than 1 and 2 share the letter G, conic rows included.
char typeLetter(int32_t type) { return type == 1 ? 'L' : type == 2 ? 'Q' : 'G'; }

void printVariables(OBX_context *ctx) {
  const int32_t n = ctx->app_n;
  int32_t counts[4] = {0, 0, 0, 0};  // free, lower, upper, both
  for (int32_t j = 0; j < n; j++) {
    const int lo = finite(ctx, ctx->app_xLoBnds[j]);
    const int up = finite(ctx, ctx->app_xUpBnds[j]);
    // The two flags form the index: only a lower bound gives 1, only an upper bound 2, both give
    // 3.
    counts[lo + 2 * up]++;
  }
  logPrintf(ctx, "--- %d vars:  %d free, %d lo bnd, %d up bnd, %d both bnds\n", n, counts[0],
            counts[1], counts[2], counts[3]);
  for (int32_t j = 0; j < n; j++) {
    const double lo = ctx->app_xLoBnds[j];
    const double up = ctx->app_xUpBnds[j];
    const char *name = ctx->app_varNames ? ctx->app_varNames[j] : nullptr;
    const bool hasLo = finite(ctx, lo);
    const bool hasUp = finite(ctx, up);
    if (hasLo && hasUp) {
      if (name)
        logPrintf(ctx, "---   %19.11e <= %15s <= %19.11e\n", lo, name, up);
      else
        logPrintf(ctx, "---   %19.11e <= x[%8d] <= %19.11e\n", lo, j, up);
    } else if (hasLo) {
      if (name)
        logPrintf(ctx, "---   %19.11e <= %15s\n", lo, name);
      else
        logPrintf(ctx, "---   %19.11e <= x[%8d]\n", lo, j);
    } else if (hasUp) {
      if (name)
        logPrintf(ctx, "---                          %15s <= %19.11e\n", name, up);
      else
        logPrintf(ctx, "---                          x[%8d] <= %19.11e\n", j, up);
    } else if (name) {
      logPrintf(ctx, "---                          %15s\n", name);
    } else {
      logPrintf(ctx, "---                          x[%8d]\n", j);
    }
  }
}

void printConstraints(OBX_context *ctx) {
  const int32_t m = ctx->app_m;
  logPrintf(ctx, "--- %d constraints\n", m);
  for (int32_t i = 0; i < m; i++) {
    const double lo = ctx->app_cLoBnds[i];
    const double up = ctx->app_cUpBnds[i];
    const char t = typeLetter(ctx->app_cType[i]);
    const char *name = ctx->app_conNames ? ctx->app_conNames[i] : nullptr;
    const bool hasLo = finite(ctx, lo);
    const bool hasUp = finite(ctx, up);
    if (hasLo && hasUp) {
      if (name)
        logPrintf(ctx, "---   (%c) %19.11e <= %15s <= %19.11e\n", t, lo, name, up);
      else
        logPrintf(ctx, "---   (%c) %19.11e <= c[%8d] <= %19.11e\n", t, lo, i, up);
    } else if (hasLo) {
      if (name)
        logPrintf(ctx, "---   (%c) %19.11e <= %15s\n", t, lo, name);
      else
        logPrintf(ctx, "---   (%c) %19.11e <= c[%8d]\n", t, lo, i);
    } else if (name) {
      // Rows without a finite lower bound end up here, including rows with no finite bound at all;
      // their stored upper value is printed as it is.
      logPrintf(ctx, "---   (%c)                        %15s <= %19.11e\n", t, name, up);
    } else {
      logPrintf(ctx, "---   (%c)                        c[%8d] <= %19.11e\n", t, i, up);
    }
  }
}

}  // namespace

// Builds an empty record for the current problem and makes it the context's own, releasing the one
// it replaces. Array sizes come from app_n, app_m and app_nnzJ, so the record does not fit a
// problem whose dimensions change later.
PresolveData *newPresolveData(OBX_context *ctx) {
  PresolveData *data = nullptr;
  allocMemory(ctx, &data, sizeof(PresolveData));
  // freePresolveData reads the pointers and counts, so they must be zero before the record can be
  // reached from the context.
  memset(data, 0, sizeof(PresolveData));
  // Until the record is complete it is reachable from the context, so an error exit frees it.
  freePresolveData(ctx, ctx->presolveData);
  ctx->presolveData = data;
  const int64_t n = ctx->app_n;
  const int64_t m = ctx->app_m;
  // 0 is a valid index, so -1 stands for no error recorded.
  data->errorIndex = -1;
  allocRecords(ctx, &data->fixedVars, n);
  allocRecords(ctx, &data->singletonRows, m);
  allocRecords(ctx, &data->forcingRows, m);
  allocRecords(ctx, &data->boundTransfers, m);
  allocRecords(ctx, &data->eliminations, n);
  // Two records per variable leave room for one on each side. When an option is off its array
  // stays null, so no record of that type may be pushed.
  if (ctx->presolveTightenUsed == 1) allocRecords(ctx, &data->impliedBounds, 2 * n);
  if (ctx->pre_improvecoefficients > 0) allocRecords(ctx, &data->coefChanges, ctx->app_nnzJ);
  if (ctx->pre_redundancylevel > 0) allocRecords(ctx, &data->redundantRows, m);
  allocMemory(ctx, &data->stack, sizeof(PostsolveStack));
  memset(data->stack, 0, sizeof(PostsolveStack));
  data->stack->context = ctx;
  // -1 means empty; the first push fills slot 0.
  data->stack->top = -1;
  // Starts with two slots per variable and row, up to 1000: 30 variables and 20 rows give 100
  // slots, while 400 and 300 would give 1400 and are cut to 1000. The sum is taken in 64 bits and
  // the limit makes the later narrowing to int32_t exact.
  int64_t capacity = 2 * (n + m);
  if (capacity > kStackGrowth) capacity = kStackGrowth;
  if (capacity > 0) {
    allocMemory(ctx, &data->stack->items,
                checkedByteSize(ctx, countOf(capacity), sizeof(PostsolveOp *)));
    // reserveStackSlot recognises an unused slot by its null pointer.
    memset(data->stack->items, 0, sizeof(PostsolveOp *) * capacity);
    data->stack->capacity = static_cast<int32_t>(capacity);
  }
  allocDoubleArray(ctx, &data->objGrad, countOf(n));
  if (ctx->app_objGrad && n > 0) memcpy(data->objGrad, ctx->app_objGrad, sizeof(double) * n);
  return data;
}

// Accepts a null data, and a null ctx for a record that no context holds. The caller's own pointer
// to data is not cleared.
void freePresolveData(OBX_context *ctx, PresolveData *data) {
  if (data == nullptr) return;
  // Only the context's current record is detached; freeing another one leaves the context's
  // pointer alone.
  if (ctx && ctx->presolveData == data) ctx->presolveData = nullptr;
  if (data->stack) {
    // Runs to capacity and not to top, because popped entries still occupy their slots. The
    // records they point to belong to the arrays released further down.
    for (int32_t k = 0; data->stack->items && k < data->stack->capacity; k++)
      freeMemory(&data->stack->items[k]);
    freeMemory(&data->stack->items);
    freeMemory(&data->stack);
  }
  // Each elimination record owns its jacPos array, so these go before the array that holds the
  // pointers.
  for (int32_t k = 0; data->eliminations && k < data->numEliminations; k++)
    freeLongArray(&data->eliminations[k].jacPos);
  freeMemory(&data->fixedVars);
  freeMemory(&data->singletonRows);
  freeMemory(&data->forcingRows);
  freeMemory(&data->boundTransfers);
  freeMemory(&data->eliminations);
  freeMemory(&data->impliedBounds);
  freeMemory(&data->coefChanges);
  freeMemory(&data->redundantRows);
  freeDoubleArray(&data->objGrad);
  free(data);
}

// The push functions share one order: copy the record into its array, push an entry that points to
// the copy, then raise the count. The result is the record's index, and the caller's rec is not
// referenced afterwards.
int32_t pushFixedVar(OBX_context *ctx, PresolveData *data, const FixedVarRecord &rec) {
  const int32_t k = data->numFixedVars;
  data->fixedVars[k] = rec;
  pushEntry(ctx, data, kPostsolveFixedVar, k, &data->fixedVars[k]);
  return data->numFixedVars++;
}

int32_t pushSingletonRow(OBX_context *ctx, PresolveData *data, const SingletonRowRecord &rec) {
  const int32_t k = data->numSingletonRows;
  data->singletonRows[k] = rec;
  pushEntry(ctx, data, kPostsolveSingletonRow, k, &data->singletonRows[k]);
  return data->numSingletonRows++;
}

// The index returned is also the push order, which forcingRowOwners uses to give a variable to the
// earliest row that can claim it; postsolveForcingRow then compares it with the entry's
// recordIndex.
int32_t pushForcingRow(OBX_context *ctx, PresolveData *data, const ForcingRowRecord &rec) {
  const int32_t k = data->numForcingRows;
  data->forcingRows[k] = rec;
  pushEntry(ctx, data, kPostsolveForcingRow, k, &data->forcingRows[k]);
  return data->numForcingRows++;
}

// The caller passes the kind, as one record type serves different eliminations. The stored copy's
// jacPos is released by freePresolveData, so the caller must not free it after the push.
int32_t pushElimination(OBX_context *ctx, PresolveData *data, int32_t kind,
                        const EliminationRecord &rec) {
  const int32_t k = data->numEliminations;
  data->eliminations[k] = rec;
  pushEntry(ctx, data, kind, k, &data->eliminations[k]);
  return data->numEliminations++;
}

// Needs the impliedBounds array, which exists only if presolveTightenUsed was 1 when the record
// was created.
int32_t pushImpliedBound(OBX_context *ctx, PresolveData *data, const ImpliedBoundRecord &rec) {
  const int32_t k = data->numImpliedBounds;
  data->impliedBounds[k] = rec;
  pushEntry(ctx, data, kPostsolveImpliedBound, k, &data->impliedBounds[k]);
  return data->numImpliedBounds++;
}

// k counts from the oldest entry at 0. Entries above top give null even though their slots may
// still hold popped data.
PostsolveOp *postsolveEntry(const PresolveData *data, int32_t k) {
  if (data == nullptr || data->stack == nullptr || k < 0 || k > data->stack->top) return nullptr;
  return data->stack->items[k];
}

// Resets the tightened bounds to the user's bounds. It has to run before presolveConicBounds,
// which does nothing without these arrays and otherwise tightens what they hold.
void initPresolveBounds(OBX_context *ctx) {
  const uint64_t n = countOf(ctx->app_n);
  allocDoubleArray(ctx, &ctx->app_xLoTight, n);
  allocDoubleArray(ctx, &ctx->app_xUpTight, n);
  if (n == 0) return;
  memcpy(ctx->app_xLoTight, ctx->app_xLoBnds, sizeof(double) * n);
  memcpy(ctx->app_xUpTight, ctx->app_xUpBnds, sizeof(double) * n);
}

// Works in two passes over the linear terms: the first sums each row's smallest activity, the
// second removes a term's own share from that sum to see what the row implies for its variable.
void presolveConicBounds(OBX_context *ctx) {
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  if (model == nullptr || model->numL2Blocks == 0 || ctx->app_xLoTight == nullptr) return;
  const LinearTermStore *store = model->linearStore;
  if (store == nullptr || store->numConTerms == 0) return;
  const int32_t m = ctx->app_m;
  const int32_t n = ctx->app_n;
  const double big = ctx->bndrange;
  // A term a x of a conic row gets the sign bound x >= 0 (a < 0) or x <= 0 (a > 0), as the
  // cone of ‖A x + b‖ <= t has t >= 0, but only where the row implies it: the norm is never
  // negative, so the linear part obeys the row's upper bound on its own, sum a x <= up -
  // constant, and with the row's other terms at their smallest over their bounds that bounds
  // a x. Rows whose other terms are unbounded below bound nothing. The bounds at entry are used.
  // Only the sign is taken: a bound of the row away from 0 would only shape the start point,
  // which it places worse for the interior point.
  auto usable = [&](int64_t t) {
    // Both passes must apply this same filter, or a term could be subtracted from a row sum it was
    // never added to. The index tests come first because the later ones read the row arrays.
    const int32_t i = store->conCons[t];
    const int32_t j = store->conVars[t];
    return i >= 0 && i < m && j >= 0 && j < n && ctx->app_cType[i] == kConic &&
           store->conCoefs[t] != 0.0 && fabs(ctx->app_cUpBnds[i]) < big;
  };
  // The smallest value of term t over the bounds of its variable; false when unbounded below.
  auto termMin = [&](int64_t t, double *low) {
    // A positive coefficient is smallest at the lower bound, a negative one at the upper: a = -2
    // with x in [1, 4] gives -8. When the result is false, low is meaningless and the callers
    // leave it out of their sums.
    const double a = store->conCoefs[t];
    const double bound = a > 0.0 ? ctx->app_xLoTight[store->conVars[t]]
                                 : ctx->app_xUpTight[store->conVars[t]];
    *low = a * bound;
    return fabs(bound) < big;
  };
  TempArray<double> finiteMin(ctx, countOf(m));
  TempArray<int32_t> unbounded(ctx, countOf(m));
  // A variable that appears in several terms of a row is minimised in each term separately. The
  // sum can then only be lower than the true minimum, which keeps the implied bounds valid.
  for (int64_t t = 0; t < store->numConTerms; t++) {
    if (!usable(t)) continue;
    double low = 0.0;
    if (!termMin(t, &low))
      unbounded[store->conCons[t]]++;
    else
      finiteMin[store->conCons[t]] += low;
  }
  // New bounds are collected in copies while termMin keeps reading the context's arrays. Otherwise
  // the second pass would subtract a different minimum from the one the first pass added.
  TempArray<double> lo(ctx, countOf(n));
  TempArray<double> up(ctx, countOf(n));
  if (n > 0) {
    memcpy(lo.get(), ctx->app_xLoTight, sizeof(double) * n);
    memcpy(up.get(), ctx->app_xUpTight, sizeof(double) * n);
  }
  for (int64_t t = 0; t < store->numConTerms; t++) {
    if (!usable(t)) continue;
    const int32_t i = store->conCons[t];
    const int32_t j = store->conVars[t];
    const double a = store->conCoefs[t];
    double low = 0.0;
    const bool own = !termMin(t, &low);
    // One unbounded term is acceptable if it is this one, since only the others have to be
    // bounded. For -2x + 3y <= -4 with x free and y >= 1, the row has finiteMin 3 and one
    // unbounded term: x goes on, y is skipped.
    if (unbounded[i] > (own ? 1 : 0)) continue;
    const double others = own ? finiteMin[i] : finiteMin[i] - low;
    const double constant = ctx->app_cConstants ? ctx->app_cConstants[i] : 0.0;
    // In that example x gets (-4 - 0 - 3) / -2 = 3.5. Dividing by a negative a turns the row's
    // upper bound into a lower bound on x, of which only x >= 0 is kept.
    const double bound = (ctx->app_cUpBnds[i] - constant - others) / a;
    // Written as a negation so that a NaN is dropped as well as an infinite bound.
    if (!(fabs(bound) < big)) continue;
    // A bound on the other side of 0 does not settle the sign: x <= 1.5 changes nothing. fmin and
    // fmax only tighten, so an upper bound already at -3 stays there.
    if (a > 0.0 && bound <= 0.0)
      up[j] = fmin(up[j], 0.0);
    else if (a < 0.0 && bound >= 0.0)
      lo[j] = fmax(lo[j], 0.0);
  }
  if (n > 0) {
    memcpy(ctx->app_xLoTight, lo.get(), sizeof(double) * n);
    memcpy(ctx->app_xUpTight, up.get(), sizeof(double) * n);
  }
}

// Prints the problem as the user stated it: bounds come from the app_ arrays and not from the
// tightened copies, and eliminated variables are listed like the others.
void printProblemDefinition(OBX_context *ctx) {
  logPrintf(ctx, "--- -- Application problem definition --\n");
  logPrintf(ctx, "--- ------------------------------------\n");
  const char t = typeLetter(ctx->app_objType);
  const bool maximize = ctx->app_objGoal == 1;
  if (ctx->app_objName) {
    if (maximize)
      logPrintf(ctx, "--- Maximize, objName=%s, objType=%c\n", ctx->app_objName, t);
    else
      logPrintf(ctx, "--- Minimize, objName=%s, objType=%c\n", ctx->app_objName, t);
  } else if (maximize) {
    logPrintf(ctx, "--- Maximize, objType=%c\n", t);
  } else {
    logPrintf(ctx, "--- Minimize, objType=%c\n", t);
  }
  printVariables(ctx);
  printConstraints(ctx);
  logPrintf(ctx, "--- %d Jacobian nonzeroes\n", static_cast<int>(ctx->app_nnzJ));
  logPrintf(ctx, "--- %d Hessian nonzeroes (hessopt=%d)\n", static_cast<int>(ctx->app_nnzH),
            ctx->hessoptUsed);
  logPrintf(ctx, "--- %d complementarity constraints\n", ctx->app_numCompCons);
  for (int32_t k = 0; k < ctx->app_numCompCons; k++) {
    const int32_t a = ctx->app_compConsIndex1[k];
    const int32_t b = ctx->app_compConsIndex2[k];
    if (ctx->app_varNames)
      logPrintf(ctx, "---   0 <= %15s comp %15s >= 0\n", ctx->app_varNames[a], ctx->app_varNames[b]);
    else
      logPrintf(ctx, "---   0 <= x[%8d] comp x[%8d] >= 0\n", a, b);
  }
  logPrintf(ctx, "--- \n");
}
