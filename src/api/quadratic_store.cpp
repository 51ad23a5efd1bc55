// The quadratic term store: creation, release, copy, growth with the constraints, the
// Jacobian entries of quadratic constraints and the evaluation kernels.
#include "api/quadratic_store.h"

#include <string.h>

#include "api/frame.h"
#include "api/grow.h"
#include "api/linear_store.h"
#include "core/memory.h"
#include "linalg/sparse_products.h"

namespace {

// An owned double work vector of n entries (zero-filled) released when the scope ends.
struct WorkVector {
  // Starts as null because the constructor grows it from size 0, and the destructor releases
  // whatever it holds when the scope ends, on an early return as well.
  double *data = nullptr;
  WorkVector(OBX_context *ctx, int64_t n) { growArray(ctx, &data, 0, n); }
  // Copying is disabled because two owners of one array would both release it.
  WorkVector(const WorkVector &) = delete;
  WorkVector &operator=(const WorkVector &) = delete;
  ~WorkVector() { freeDoubleArray(&data); }
};

// Term weight of an entry in a function value: h/2 on the diagonal (h = 2q there), else h.
inline double termValue(const QuadraticTermStore *s, int64_t e, const double *x) {
  // The two cases undo the storage rule. A term 3·x_i² is kept as 6 and at x_i = 2 gives 0.5·6·2·2
  // = 12; a term 3·x_i·x_j is kept once as 3 and at (2, 5) gives 30.
  const int32_t i = s->vars1[e];
  const int32_t j = s->vars2[e];
  return (i == j ? 0.5 * s->coefs[e] : s->coefs[e]) * x[i] * x[j];
}

// w := H_k v + w at constraint k's quadratic Jacobian variables, after clearing them there.
void constraintProduct(const QuadraticTermStore *s, int32_t k, const double *v, double *w) {
  // Clearing just the cells named by jacVars avoids wiping all n cells for every constraint. The
  // other cells may still hold an earlier product, so a caller must read w at this constraint's
  // jacVars and nowhere else.
  for (int64_t e = s->jacStart[k]; e < s->jacStart[k + 1]; e++) w[s->jacVars[e]] = 0.0;
  const int64_t first = s->conStart[k];
  cooSymMatVecAdd(s->context, 0, 0, s->conStart[k + 1] - first, s->coefs + first,
                  s->vars1 + first, s->vars2 + first, v, w);
}

}  // namespace

QuadraticTermStore *newQuadraticTermStore(OBX_context *ctx, ModelInstance *model) {
  const int code = guardedCall(ctx, [&] {
    QuadraticTermStore *store = nullptr;
    allocMemory(ctx, &store, sizeof(QuadraticTermStore));
    // The store is attached to the model before its cells are allocated, so if one of those
    // allocations fails it is still reachable there, although the function returns null.
    model->quadraticStore = store;
    store->context = ctx;
    store->model = model;
    allocLongArray(ctx, &store->objRange, 2);
    allocIntArray(ctx, &store->objHasTerms, 1);
    // One entry is the m + 1 layout for m = 0; growQuadraticConData extends it as constraints
    // arrive.
    allocLongArray(ctx, &store->conStart, 1);
    return 0;
  });
  return code == 0 ? model->quadraticStore : nullptr;
}

// Releases the arrays the store owns. The views (coefs, vars1, jacVars and the like) point into
// the model's lists and are left to the model. The pointer is passed by value, so the caller's own
// copy of it is not reset.
void freeQuadraticTermStore(QuadraticTermStore *store) {
  if (store == nullptr) return;
  freeLongArray(&store->objRange);
  freeLongArray(&store->conStart);
  freeLongArray(&store->jacStart);
  freeIntArray(&store->jacCount);
  freeIntArray(&store->objHasTerms);
  freeIntArray(&store->conHasTerms);
  freeMemory(&store);
}

// Has to run again after the model's lists are reallocated, since the views are plain pointers
// into them. The list of linear terms must be final as well: with 4 linear constraint terms,
// jacVars[0] is jacEntryVars[4].
void pointQuadraticViews(QuadraticTermStore *store) {
  ModelInstance *model = store->model;
  store->coefs = model->hessEntryCoefs;
  store->owners = model->hessEntryOwners;
  store->vars1 = model->hessEntryVars1;
  store->vars2 = model->hessEntryVars2;
  store->hessPos = model->hessEntryPos;
  const int64_t after = model->linearStore->numConTerms;
  // A list that does not exist yet gives a null view, because an offset added to a null pointer
  // would no longer compare as null.
  store->jacCons = model->jacEntryCons ? model->jacEntryCons + after : nullptr;
  store->jacVars = model->jacEntryVars ? model->jacEntryVars + after : nullptr;
  store->jacPos = model->jacEntryPos ? model->jacEntryPos + after : nullptr;
}

// Expects dst to have its objRange and objHasTerms cells, dstCtx->app_m to be set, and dstModel to
// hold its own entry lists and linear store already, because the views are taken from them at the
// end. A null src leaves dst untouched.
void copyQuadraticTermStore(OBX_context *dstCtx, ModelInstance *dstModel,
                            const QuadraticTermStore *src, QuadraticTermStore *dst) {
  if (src == nullptr) return;
  dst->numTerms = src->numTerms;
  dst->numObjTerms = src->numObjTerms;
  dst->numConTerms = src->numConTerms;
  dst->objRange[0] = src->objRange[0];
  dst->objRange[1] = src->objRange[1];
  dst->numJacEntries = src->numJacEntries;
  *dst->objHasTerms = *src->objHasTerms;
  const int64_t m = dstCtx->app_m;
  auto copyArray = [&](auto *from, auto **to, int64_t count) {
    // Tables the source has not built yet, such as jacStart before an assembly, are skipped and
    // the destination keeps what it had.
    if (from == nullptr || count <= 0) return;
    freeMemory(to);
    growArray(dstCtx, to, 0, count);
    memcpy(*to, from, sizeof(*from) * count);
  };
  copyArray(src->conStart, &dst->conStart, m + 1);
  copyArray(src->jacStart, &dst->jacStart, m + 1);
  copyArray(src->jacCount, &dst->jacCount, m);
  copyArray(src->conHasTerms, &dst->conHasTerms, m);
  // Must come before the views are set, since pointQuadraticViews finds the lists through
  // dst->model.
  dst->model = dstModel;
  pointQuadraticViews(dst);
}

void growQuadraticConData(QuadraticTermStore *store, int32_t k) {
  if (k < 1) return;
  OBX_context *ctx = store->context;
  const int64_t m = ctx->app_m;
  growArray(ctx, &store->conHasTerms, m, m + k);
  // Repeating the last end index gives the new constraints empty ranges. With m = 2, conStart {0,
  // 3, 5} and k = 2 it becomes {0, 3, 5, 5, 5}.
  growArrayFill(ctx, &store->conStart, m + 1, m + k + 1, store->conStart[m]);
  // Tables of an earlier assembly must cover the new constraints too (with empty ranges).
  if (store->jacStart) growArrayFill(ctx, &store->jacStart, m + 1, m + k + 1, store->jacStart[m]);
  if (store->jacCount) growArray(ctx, &store->jacCount, m, m + k);
}

// Runs the same walk twice, first to count the entries and then to write them, so each list grows
// once and to its exact size. Entries (0, 0) and (0, 2) of one constraint give two Jacobian
// entries, for variables 0 and 2.
void buildQuadraticJacEntries(QuadraticTermStore *store) {
  if (store->numConTerms == 0) return;
  OBX_context *ctx = store->context;
  ModelInstance *model = store->model;
  const int32_t m = ctx->app_m;
  // lastCon[v]: the last constraint whose entries include variable v.
  ScopedIntArray lastCon;
  growArrayFill(ctx, &lastCon.data, 0, ctx->app_n, -1);
  auto forEachNewVariable = [&](auto &&visit) {
    for (int32_t k = 0; k < m; k++) {
      for (int64_t e = store->conStart[k]; e < store->conStart[k + 1]; e++) {
        for (int32_t v : {model->hessEntryVars1[e], model->hessEntryVars2[e]}) {
          // Constraints are visited in rising order, so one mark per variable is enough to drop
          // repeats within a constraint, including the second half of a diagonal term.
          if (lastCon.data[v] == k) continue;
          lastCon.data[v] = k;
          visit(k, v);
        }
      }
    }
  };
  int64_t added = 0;
  forEachNewVariable([&](int32_t, int32_t) { added++; });
  const int64_t first = model->jacEntryCount;
  growArray(ctx, &model->jacEntryCons, first, first + added);
  growArray(ctx, &model->jacEntryVars, first, first + added);
  growArray(ctx, &model->jacEntryCoefs, first, first + added);
  growArray(ctx, &model->jacEntryKinds, first, first + added);
  // The marks left by the counting walk would make the second walk skip variables, for example one
  // that occurs in a single constraint, so they are reset.
  for (int32_t v = 0; v < ctx->app_n; v++) lastCon.data[v] = -1;
  int64_t next = first;
  forEachNewVariable([&](int32_t k, int32_t v) {
    model->jacEntryCons[next] = k;
    model->jacEntryVars[next] = v;
    // The coefficient stays zero here because the derivative depends on x; addQuadraticGradient
    // adds the value through jacPos.
    model->jacEntryCoefs[next] = 0.0;
    model->jacEntryKinds[next] = kEntryQuadratic;
    next++;
  });
  store->numJacEntries += added;
  model->jacEntryCount += added;
}

void evalQuadraticTerms(const QuadraticTermStore *store, const double *x, double *obj, double *c) {
  if (store->numTerms == 0) return;
  for (int64_t e = store->objRange[0]; e < store->objRange[1]; e++)
    *obj += termValue(store, e, x);
  const int32_t m = store->context->app_m;
  for (int32_t k = 0; k < m; k++)
    for (int64_t e = store->conStart[k]; e < store->conStart[k + 1]; e++)
      c[k] += termValue(store, e, x);
}

// The gradient of ½xᵀHx is Hx, so one symmetric product per function gives all its derivatives.
// For 3·x_0·x_1 at (2, 5) the product is (15, 6).
void addQuadraticGradient(const QuadraticTermStore *store, const double *x, double *objGrad,
                          double *jac) {
  if (store->numTerms == 0) return;
  OBX_context *ctx = store->context;
  const int32_t n = ctx->app_n;
  WorkVector w(ctx, n);
  if (store->numObjTerms > 0) {
    const int64_t first = store->objRange[0];
    cooSymMatVec(ctx, 0, n, store->numObjTerms, store->coefs + first, store->vars1 + first,
                 store->vars2 + first, x, w.data);
    for (int32_t j = 0; j < n; j++) objGrad[j] += w.data[j];
  }
  const int32_t m = ctx->app_m;
  for (int32_t k = 0; k < m; k++) {
    // Skips the product for constraints without quadratic terms, which may be most of them.
    if (store->conStart[k] == store->conStart[k + 1]) continue;
    constraintProduct(store, k, x, w.data);
    for (int64_t e = store->jacStart[k]; e < store->jacStart[k + 1]; e++)
      jac[store->jacPos[e]] += w.data[store->jacVars[e]];
  }
}

// The caller weighs the objective (sigma 1 with requests 3 and 7, left out with 8 and 9).
void addQuadraticHessian(const QuadraticTermStore *store, int request, const double *,
                         const double *lambda, double, const double *vec, double *hess,
                         double *product) {
  OBX_context *ctx = store->context;
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  // The second derivatives are the stored coefficients themselves, 2q on the diagonal and q off
  // it, so x is not needed. Entries add up, so terms that share a position in hess are summed.
  if (request == EVALH || request == EVALH_NO_F) {
    if (request == EVALH)
      for (int64_t e = store->objRange[0]; e < store->objRange[1]; e++)
        hess[store->hessPos[e]] += store->coefs[e];
    for (int32_t k = 0; k < m; k++)
      for (int64_t e = store->conStart[k]; e < store->conStart[k + 1]; e++)
        hess[store->hessPos[e]] += lambda[k] * store->coefs[e];
    return;
  }
  // Any other request leaves both output arrays unchanged.
  if (request != EVALHV && request != EVALHV_NO_F) return;
  if (store->numTerms == 0) return;
  WorkVector w(ctx, n);
  if (request == EVALHV && store->numObjTerms > 0) {
    const int64_t first = store->objRange[0];
    cooSymMatVec(ctx, 0, n, store->numObjTerms, store->coefs + first, store->vars1 + first,
                 store->vars2 + first, vec, w.data);
    for (int32_t j = 0; j < n; j++) product[j] += w.data[j];
  }
  // The constraints are handled one at a time because each product has its own multiplier; w is
  // reused, and constraintProduct clears the cells that are read next.
  for (int32_t k = 0; k < m; k++) {
    if (store->conStart[k] == store->conStart[k + 1]) continue;
    constraintProduct(store, k, vec, w.data);
    for (int64_t e = store->jacStart[k]; e < store->jacStart[k + 1]; e++)
      product[store->jacVars[e]] += lambda[k] * w.data[store->jacVars[e]];
  }
}
