// Assembly of the Jacobian and residual-Jacobian patterns of a solve: the collected entries of
// the linear and quadratic stores and of the callbacks are ordered and merged, the distinct pairs
// become the context's pattern, and every entry learns its position in it.
#include <string.h>

#include <algorithm>
#include <initializer_list>

#include "api/eval_callback.h"
#include "api/linear_store.h"
#include "api/pattern_scheme.h"
#include "api/quadratic_store.h"
#include "api/solve.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/sort.h"
#include "core/temp_array.h"

namespace {

// Buckets of the regrouping by kind (bucket 0 stays empty).
constexpr int32_t kKindBuckets = 4;

int64_t callbackJacobianEntries(const ModelInstance *model, bool lsq) {
  int64_t total = 0;
  for (int32_t c = 0; c < model->numCallbacks; c++)
    total += lsq ? model->callbacks[c]->nnzRsdJ : model->callbacks[c]->nnzJ;
  return total;
}

// A Jacobian entry list assembled before holds the linear terms present at the last solve, the
// quadratic entries and the terms added since. Rewrites the kinds, applies the queued deletions
// and records the remaining list as the one present, so the queue is never applied twice.
void applyQueuedConDeletions(OBX_context *ctx, ModelInstance *model) {
  LinearTermStore *linear = model->linearStore;
  const int64_t count = model->jacEntryCount;
  if (count > 0) allocIntArray(ctx, &model->jacEntryKinds, static_cast<uint64_t>(count));
  const int64_t oldTerms = linear->numConTermsAtSolve;
  const int64_t quadraticEnd = std::min(oldTerms + model->quadraticStore->numJacEntries, count);
  for (int64_t e = 0; e < quadraticEnd; e++)
    model->jacEntryKinds[e] = e < oldTerms ? kEntryLinear : kEntryQuadratic;
  const int64_t before = linear->numConTerms;
  applyLinearTermDeletions(linear);
  const int64_t removed = before - linear->numConTerms;
  linear->numConTermsAtSolve -= removed;
  model->jacEntryCountAtSolve -= removed;
  linear->numConDeletions = 0;
  freeIntArray(&linear->conDelCons);
  freeIntArray(&linear->conDelVars);
}

// Scratch copy of a list with the callbacks' entries: rows, columns, coefficients, kinds, and
// for every callback entry (callbacks in order) its index in the copy.
struct ScratchList {
  TempArray<int32_t> rows;
  TempArray<int32_t> cols;
  TempArray<double> coefs;
  TempArray<int32_t> kinds;
  TempArray<int64_t> place;
  TempArray<int64_t> merged;
  TempArray<int64_t> callbackIndex;
  ScratchList(OBX_context *ctx, int64_t total, int64_t callbackEntries)
      : rows(ctx, total),
        cols(ctx, total),
        coefs(ctx, total),
        kinds(ctx, total),
        place(ctx, total),
        merged(ctx, total),
        callbackIndex(ctx, callbackEntries) {}
};

void copyList(int64_t count, const int32_t *rows, const int32_t *cols, const double *coefs,
              const int32_t *kinds, ScratchList &list) {
  if (count == 0) return;
  memcpy(list.rows.get(), rows, sizeof(int32_t) * count);
  memcpy(list.cols.get(), cols, sizeof(int32_t) * count);
  memcpy(list.coefs.get(), coefs, sizeof(double) * count);
  memcpy(list.kinds.get(), kinds, sizeof(int32_t) * count);
}

// Gathers the callbacks' entries. A first assembly finds them in the list through their list
// indexes; otherwise each is read back from the assembled pattern (patternCount pairs of rows,
// cols of the context) through its position and appended behind the list's count entries. A
// position outside the pattern (a model whose patterns were never assembled) ends the solve
// with the internal error.
template <class Index>
void gatherCallbackEntries(OBX_context *ctx, const ModelInstance *model, bool lsq,
                           bool firstAssembly, int64_t count, int64_t patternCount,
                           const Index *patternRows, const Index *patternCols, ScratchList &list) {
  int64_t next = count;
  int64_t t = 0;
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    const EvalCallback *cb = model->callbacks[c];
    const int64_t entries = lsq ? cb->nnzRsdJ : cb->nnzJ;
    const int64_t *where = lsq ? cb->rsdJacPos : (firstAssembly ? cb->jacEntries : cb->jacPos);
    for (int64_t k = 0; k < entries; k++, t++) {
      if (firstAssembly) {
        list.callbackIndex[t] = where[k];
        continue;
      }
      const int64_t p = where ? where[k] : -1;
      if (p < 0 || p >= patternCount) {
        logPrintf(ctx, "ERROR: Callback %d has no position in the assembled pattern.\n", c);
        errorExit(ctx, OBX_RC_INTERNAL_ERROR);
      }
      list.rows[next] = static_cast<int32_t>(patternRows[p]);
      list.cols[next] = static_cast<int32_t>(patternCols[p]);
      list.coefs[next] = 0.0;
      list.kinds[next] = kEntryCallback;
      list.callbackIndex[t] = next++;
    }
  }
}

// Positions of the callbacks' entries in the merged pattern, written into each callback.
void writeCallbackPositions(ModelInstance *model, bool lsq, const int64_t *positions) {
  int64_t t = 0;
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    EvalCallback *cb = model->callbacks[c];
    const int64_t entries = lsq ? cb->nnzRsdJ : cb->nnzJ;
    int64_t *pos = lsq ? cb->rsdJacPos : cb->jacPos;
    for (int64_t k = 0; k < entries; k++) pos[k] = positions[t++];
  }
}

// The order of the sorted scratch list by kind (stable counting sort): bucket k of kinds runs
// from starts[k] to starts[k + 1] (the callback bucket to the end).
struct KindOrder {
  TempArray<int32_t> sortedKinds;
  TempArray<int64_t> perm;
  int64_t starts[kKindBuckets];
  KindOrder(OBX_context *ctx, int64_t total, const int32_t *kinds)
      : sortedKinds(ctx, total), perm(ctx, total) {
    bucketSortInt(kinds, sortedKinds.get(), perm.get(), starts, kKindBuckets, total);
  }
};

// The regrouped list (linear entries, then quadratic ones when kept; callback entries dropped)
// in new arrays with one spare entry. Every entry carries its merged index.
struct RegroupedList {
  int64_t first;
  int64_t count;
  NewArray<int32_t> rows;
  NewArray<int32_t> cols;
  NewArray<double> coefs;
  NewArray<int32_t> kinds;
  NewArray<int64_t> pos;
  RegroupedList(OBX_context *ctx, const KindOrder &order, bool keepQuadratic)
      : first(order.starts[kEntryLinear]),
        count(order.starts[keepQuadratic ? kEntryCallback : kEntryQuadratic] - first),
        rows(ctx, count + 1),
        cols(ctx, count + 1),
        coefs(ctx, count + 1),
        kinds(ctx, count + 1),
        pos(ctx, count + 1) {}
  void fill(const KindOrder &order, const ScratchList &list) {
    for (int64_t j = 0; j < count; j++) {
      const int64_t s = order.perm[first + j];
      rows[j] = list.rows[s];
      cols[j] = list.cols[s];
      coefs[j] = list.coefs[s];
      kinds[j] = list.kinds[s];
      pos[j] = list.merged[s];
    }
  }
};

// The new pattern of an assembly; install hands it to the context and the model.
struct JacobianPattern {
  JacobianPattern(OBX_context *ctx, int64_t nnz, int32_t m)
      : cons(ctx, nnz),
        vars(ctx, nnz),
        jac(ctx, nnz),
        conCount(ctx, m),
        conStart(ctx, static_cast<int64_t>(m) + 1),
        quadraticCount(ctx, m),
        quadraticStart(ctx, static_cast<int64_t>(m) + 1) {}

  // Replaces the context's pattern and the quadratic rows' index; the entry list is the one of
  // this assembly from now on, even when the solve ends before its hand-over.
  void install(OBX_context *ctx, ModelInstance *model, int64_t nnz) {
    model->linearStore->numConTermsAtSolve = model->linearStore->numConTerms;
    model->jacEntryCountAtSolve = model->jacEntryCount;
    model->jacEntryCountAssembled = model->jacEntryCount;
    cons.replace(&ctx->app_jacIndexCons);
    vars.replace(&ctx->app_jacIndexVars);
    jac.replace(&ctx->app_jac);
    ctx->app_nnzJ = nnz;
    conCount.replace(&ctx->app_jacConCount);
    conStart.replace(&ctx->app_jacConStart);
    quadraticCount.replace(&model->quadraticStore->jacCount);
    quadraticStart.replace(&model->quadraticStore->jacStart);
  }

  NewArray<int32_t> cons, vars;
  NewArray<double> jac;
  NewArray<int64_t> conCount, conStart;
  NewArray<int32_t> quadraticCount;
  NewArray<int64_t> quadraticStart;
};

// Rows appended since the last assembly, as a node's cuts are: when the model holds linear terms
// only, none was deleted and every new term lies in a row after the last row of the assembled
// pattern, a full assembly leaves the assembled entries and pattern as they are and puts the new
// entries behind them, ordered by row and column with equal pairs in input order. Then only the
// new entries are ordered here. False, with nothing changed, when the model does not qualify.
bool appendRowsToJacobianPattern(OBX_context *ctx, ModelInstance *model) {
  const LinearTermStore *linear = model->linearStore;
  const QuadraticTermStore *quadratic = model->quadraticStore;
  const int64_t first = model->jacEntryCountAssembled;
  const int64_t count = model->jacEntryCount;
  const int64_t oldNnz = ctx->app_nnzJ;
  if (first != model->jacEntryCountAtSolve || linear->numConDeletions != 0 ||
      quadratic->numConTerms != 0 || quadratic->numJacEntries != 0 ||
      callbackJacobianEntries(model, false) != 0 ||
      first != linear->numConTermsAtSolve || first > count ||
      count - first != linear->numConTerms - linear->numConTermsAtSolve || oldNnz < 0 ||
      (oldNnz > 0 && (ctx->app_jacIndexCons == nullptr || ctx->app_jacIndexVars == nullptr ||
                      model->jacEntryPos == nullptr)))
    return false;
  const int32_t lastRow = oldNnz > 0 ? ctx->app_jacIndexCons[oldNnz - 1] : -1;
  for (int64_t e = first; e < count; e++)
    if (model->jacEntryCons[e] <= lastRow) return false;

  const int32_t m = ctx->app_m;
  const int64_t added = count - first;
  TempArray<int64_t> order(ctx, static_cast<uint64_t>(added), TempFill::Unfilled);
  for (int64_t k = 0; k < added; k++) order[k] = first + k;
  const int32_t *cons = model->jacEntryCons;
  const int32_t *vars = model->jacEntryVars;
  const auto before = [&](int64_t a, int64_t b) {
    return cons[a] != cons[b] ? cons[a] < cons[b] : vars[a] < vars[b];
  };
  // Cuts come row by row, mostly with their columns in order already.
  if (!std::is_sorted(order.get(), order.get() + added, before))
    std::stable_sort(order.get(), order.get() + added, before);
  int64_t distinct = 0;
  for (int64_t k = 0; k < added; k++) {
    const int64_t e = order[k], prev = k > 0 ? order[k - 1] : -1;
    if (k == 0 || cons[e] != cons[prev] || vars[e] != vars[prev]) distinct++;
  }
  const int64_t nnz = oldNnz + distinct;

  TempArray<int32_t> sortedCons(ctx, static_cast<uint64_t>(added), TempFill::Unfilled);
  TempArray<int32_t> sortedVars(ctx, static_cast<uint64_t>(added), TempFill::Unfilled);
  TempArray<double> sortedCoefs(ctx, static_cast<uint64_t>(added), TempFill::Unfilled);
  NewArray<int64_t> pos(ctx, count + 1);
  JacobianPattern out(ctx, nnz, m);

  // Everything is allocated: build the results, then replace the model's arrays.
  if (first > 0) memcpy(pos.get(), model->jacEntryPos, sizeof(int64_t) * first);
  if (oldNnz > 0) {
    memcpy(out.cons.get(), ctx->app_jacIndexCons, sizeof(int32_t) * oldNnz);
    memcpy(out.vars.get(), ctx->app_jacIndexVars, sizeof(int32_t) * oldNnz);
  }
  int64_t k = oldNnz - 1;
  for (int64_t s = 0; s < added; s++) {
    const int64_t e = order[s];
    sortedCons[s] = cons[e];
    sortedVars[s] = vars[e];
    sortedCoefs[s] = model->jacEntryCoefs[e];
    if (s == 0 || sortedCons[s] != sortedCons[s - 1] || sortedVars[s] != sortedVars[s - 1]) {
      k++;
      out.cons[k] = sortedCons[s];
      out.vars[k] = sortedVars[s];
    }
    pos[first + s] = k;
  }
  for (int64_t p = 0; p < nnz; p++) out.conCount[out.cons[p]]++;
  out.conStart[0] = 0;
  for (int32_t i = 0; i < m; i++) out.conStart[i + 1] = out.conStart[i] + out.conCount[i];
  for (int64_t s = 0; s < added; s++) {
    model->jacEntryCons[first + s] = sortedCons[s];
    model->jacEntryVars[first + s] = sortedVars[s];
    model->jacEntryCoefs[first + s] = sortedCoefs[s];
    model->jacEntryKinds[first + s] = kEntryLinear;
  }
  pos.replace(&model->jacEntryPos);
  out.install(ctx, model, nnz);
  return true;
}

}  // namespace

int64_t sortAndMerge(OBX_context *ctx, int32_t nrows, int32_t ncols, int64_t count, int32_t *rows,
                     int32_t *cols, double *coefs, int32_t *kinds, int32_t *owners, int64_t *place,
                     int64_t *merged) {
  if (count == 0) return 0;
  int64_t nnz = count;
  sortTripletsRowMajor(ctx, nrows, ncols, &nnz, rows, cols, coefs, place);
  TempArray<int32_t> moved(ctx, static_cast<uint64_t>(count));
  for (int32_t *values : {kinds, owners}) {
    if (values == nullptr) continue;
    for (int64_t e = 0; e < count; e++) moved[place[e]] = values[e];
    memcpy(values, moved.get(), sizeof(int32_t) * count);
  }
  int64_t distinct = 0;
  for (int64_t s = 0; s < count; s++) {
    if (s == 0 || rows[s] != rows[s - 1] || cols[s] != cols[s - 1]) distinct++;
    merged[s] = distinct - 1;
  }
  return distinct;
}

void assembleJacobianPattern(OBX_context *ctx, ModelInstance *model) {
  const int32_t m = ctx->app_m;
  const int32_t n = ctx->app_n;
  if (m == 0) {
    ctx->app_nnzJ = 0;
    return;
  }
  QuadraticTermStore *quadratic = model->quadraticStore;
  const bool firstAssembly = model->jacAssembled == 0;
  if (!firstAssembly && appendRowsToJacobianPattern(ctx, model)) return;
  if (firstAssembly) {
    if (quadratic->numJacEntries == 0) buildQuadraticJacEntries(quadratic);
  } else {
    applyQueuedConDeletions(ctx, model);
  }
  const int64_t count = model->jacEntryCount;
  const int64_t callbackEntries = callbackJacobianEntries(model, false);
  const int64_t total = count + (firstAssembly ? 0 : callbackEntries);
  ScratchList list(ctx, total, callbackEntries);
  copyList(count, model->jacEntryCons, model->jacEntryVars, model->jacEntryCoefs,
           model->jacEntryKinds, list);
  gatherCallbackEntries(ctx, model, false, firstAssembly, count, ctx->app_nnzJ,
                        ctx->app_jacIndexCons, ctx->app_jacIndexVars, list);

  const int64_t nnz =
      sortAndMerge(ctx, m, n, total, list.rows.get(), list.cols.get(), list.coefs.get(),
                   list.kinds.get(), nullptr, list.place.get(), list.merged.get());
  const KindOrder order(ctx, total, list.kinds.get());
  RegroupedList regrouped(ctx, order, true);
  JacobianPattern out(ctx, nnz, m);
  TempArray<int64_t> callbackPos(ctx, static_cast<uint64_t>(callbackEntries));
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    EvalCallback *cb = model->callbacks[c];
    if (cb->nnzJ > 0) allocLongArray(ctx, &cb->jacPos, static_cast<uint64_t>(cb->nnzJ));
  }

  // Everything is allocated: build the results, then replace the model's arrays.
  for (int64_t s = 0; s < total; s++) {
    const int64_t k = list.merged[s];
    if (s > 0 && list.merged[s - 1] == k) continue;
    out.cons[k] = list.rows[s];
    out.vars[k] = list.cols[s];
    out.conCount[list.rows[s]]++;
  }
  out.conStart[0] = 0;
  for (int32_t i = 0; i < m; i++) out.conStart[i + 1] = out.conStart[i] + out.conCount[i];
  regrouped.fill(order, list);
  const int64_t numLinear = order.starts[kEntryQuadratic] - order.starts[kEntryLinear];
  for (int64_t j = numLinear; j < regrouped.count; j++) out.quadraticCount[regrouped.rows[j]]++;
  out.quadraticStart[0] = 0;
  for (int32_t i = 0; i < m; i++)
    out.quadraticStart[i + 1] = out.quadraticStart[i] + out.quadraticCount[i];
  for (int64_t t = 0; t < callbackEntries; t++)
    callbackPos[t] = list.merged[list.place[list.callbackIndex[t]]];

  regrouped.rows.replace(&model->jacEntryCons);
  regrouped.cols.replace(&model->jacEntryVars);
  regrouped.coefs.replace(&model->jacEntryCoefs);
  regrouped.kinds.replace(&model->jacEntryKinds);
  regrouped.pos.replace(&model->jacEntryPos);
  model->jacEntryCount = regrouped.count;
  out.install(ctx, model, nnz);
  writeCallbackPositions(model, false, callbackPos.get());
  model->jacAssembled = 1;
}

void assembleRsdJacobianPattern(OBX_context *ctx, ModelInstance *model) {
  const int32_t r = ctx->app_r;
  const int32_t n = ctx->app_n;
  if (r == 0) {
    ctx->app_nnzRsdJac = 0;
    return;
  }
  const bool firstAssembly = model->rsdJacAssembled == 0;
  const int64_t count = model->rsdJacEntryCount;
  const int64_t callbackEntries = callbackJacobianEntries(model, true);
  const int64_t total = count + (firstAssembly ? 0 : callbackEntries);
  ScratchList list(ctx, total, callbackEntries);
  copyList(count, model->rsdJacEntryRsds, model->rsdJacEntryVars, model->rsdJacEntryCoefs,
           model->rsdJacEntryKinds, list);
  gatherCallbackEntries(ctx, model, true, firstAssembly, count, ctx->app_nnzRsdJac,
                        ctx->app_rsdJacIndexRsds, ctx->app_rsdJacIndexVars, list);

  const int64_t nnz =
      sortAndMerge(ctx, r, n, total, list.rows.get(), list.cols.get(), list.coefs.get(),
                   list.kinds.get(), nullptr, list.place.get(), list.merged.get());
  const KindOrder order(ctx, total, list.kinds.get());
  RegroupedList regrouped(ctx, order, false);
  NewArray<int64_t> patternRsds(ctx, nnz);
  NewArray<int64_t> patternVars(ctx, nnz);
  NewArray<double> rsdJac(ctx, nnz);
  TempArray<int64_t> callbackPos(ctx, static_cast<uint64_t>(callbackEntries));

  for (int64_t s = 0; s < total; s++) {
    const int64_t k = list.merged[s];
    if (s > 0 && list.merged[s - 1] == k) continue;
    patternRsds[k] = list.rows[s];
    patternVars[k] = list.cols[s];
    rsdJac[k] = 1.0;
  }
  regrouped.fill(order, list);
  for (int64_t t = 0; t < callbackEntries; t++)
    callbackPos[t] = list.merged[list.place[list.callbackIndex[t]]];

  regrouped.rows.replace(&model->rsdJacEntryRsds);
  regrouped.cols.replace(&model->rsdJacEntryVars);
  regrouped.coefs.replace(&model->rsdJacEntryCoefs);
  regrouped.kinds.replace(&model->rsdJacEntryKinds);
  regrouped.pos.replace(&model->rsdJacEntryPos);
  model->rsdJacEntryCount = regrouped.count;
  patternRsds.replace(&ctx->app_rsdJacIndexRsds);
  patternVars.replace(&ctx->app_rsdJacIndexVars);
  rsdJac.replace(&ctx->app_rsdJac);
  ctx->app_nnzRsdJac = nnz;
  writeCallbackPositions(model, true, callbackPos.get());
  model->rsdJacAssembled = 1;
}
