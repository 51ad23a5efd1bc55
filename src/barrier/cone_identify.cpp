// Second-order cones found in the presolved problem: L2-norm terms of the model and quadratic
// constraints of cone shape become cone records, which the cone set-up turns into the cone data
// of the barrier; without cone handling the L2-norm terms are reformulated with auxiliary cone
// variables instead. The release undoes the constraint and bound kinds both changed.
#include <float.h>
#include <math.h>

#include <algorithm>

#include "api/l2norm.h"
#include "api/linear_store.h"
#include "api/model.h"
#include "api/quadratic_store.h"
#include "barrier/barrier_layout.h"
#include "barrier/cone.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/vector.h"
#include "presolve/problem_assembly.h"

namespace {

// The first two are values of cType and kKindUpperOnly is a value of conType, while the three
// kinds after it go to coneKind, where kConeKindL2 follows them as 3. They are different code
// spaces, so the two constants equal to 2 next to kKindRotated must not be exchanged for one
// another.
constexpr int32_t kFnQuadratic = 2;
constexpr int32_t kFnConic = 3;
constexpr int32_t kKindUpperOnly = 2;
constexpr int32_t kKindUnitQuadratic = 0;
constexpr int32_t kKindScaledQuadratic = 1;
constexpr int32_t kKindRotated = 2;
constexpr double kUnitTolerance = 4.44e-16;
constexpr int kModelError = -507;
constexpr int kNegativeBound = -204;

// A growing array from the memory helpers, released with its scope.
template <class T>
struct Grow {
  // The destructor frees p, so a copy would free the same block twice; that is why copying is
  // deleted below.
  OBX_context *ctx;
  T *p = nullptr;
  int64_t n = 0, cap = 0;
  explicit Grow(OBX_context *c) : ctx(c) {}
  ~Grow() { freeBlock(&p); }
  Grow(const Grow &) = delete;
  Grow &operator=(const Grow &) = delete;
  // Capacity goes 0, 16, 32, 64 and so on, and each growth relies on allocTyped keeping the
  // entries already stored. The block may move, so a reference obtained from operator[] must not
  // be held across a push.
  void push(T v) {
    if (n == cap) {
      cap = std::max<int64_t>(16, 2 * cap);
      allocTyped(ctx, &p, static_cast<uint64_t>(cap), sizeof(T));
    }
    p[n++] = v;
  }
  T &operator[](int64_t i) { return p[i]; }
};

// The cone records of one identification: per cone its kind, constraint, dimension, head
// constant and entry ranges; the entries (row 0 the head, row r + 1 tail row r) and the row
// constants of every cone.
struct Records {
  Grow<int32_t> kind, con, dim, entryStart, constStart;
  Grow<int32_t> entryRow, entryVar;
  Grow<double> entryVal, rowConst;
  explicit Records(OBX_context *c)
      : kind(c), con(c), dim(c), entryStart(c), constStart(c), entryRow(c), entryVar(c),
        entryVal(c), rowConst(c) {}
  int64_t count() const { return kind.n; }
  // Starts a new cone. Entries added afterwards belong to it until the next open, because only the
  // start position is stored: a cone ends where the next one starts, or at entryRow.n for the
  // last. It also reserves d row constants, the head's first and zeros for the tail, so constant()
  // is valid for rows 0 to d - 1 straight away.
  void open(int32_t k, int32_t c, int32_t d, double headConst) {
    kind.push(k);
    con.push(c);
    dim.push(d);
    entryStart.push(static_cast<int32_t>(entryRow.n));
    constStart.push(static_cast<int32_t>(rowConst.n));
    rowConst.push(headConst);
    for (int32_t r = 1; r < d; r++) rowConst.push(0.0);
  }
  void add(int32_t row, int32_t var, double val) {
    entryRow.push(row);
    entryVar.push(var);
    entryVal.push(val);
  }
  double &constant(int64_t cone, int32_t row) { return rowConst[constStart[cone] + row]; }
};

// The maps between user and internal items and the linear-term counts of the internal rows.
struct Maps {
  OBX_context *ctx;
  int32_t *userOfCon = nullptr;    // m
  int32_t *linearTerms = nullptr;  // m: non-zero terms on kept variables
  int64_t *termStart = nullptr;    // m + 1: the non-zero terms of each internal constraint
  int64_t *terms = nullptr;        // their positions in the linear term store
  explicit Maps(OBX_context *c) : ctx(c) {
    // A failed allocation leaves by an exception before the destructor would run.
    try {
      build();
    } catch (...) {
      release();
      throw;
    }
  }
  // Groups the linear terms by internal constraint with a counting sort: count into slot c + 1,
  // sum up, then place the positions. Counts of 2, 0 and 3 give termStart 0, 2, 2, 5, so
  // constraint 2 owns terms[2] to terms[4]. Both passes must skip exactly the same terms, or the
  // second would write outside the ranges.
  void build() {
    const uint64_t rows = static_cast<uint64_t>(std::max(ctx->m, 1));
    allocIntArray(ctx, &userOfCon, rows);
    allocIntArray(ctx, &linearTerms, rows);
    allocLongArray(ctx, &termStart, rows + 1);
    // Internal rows that no user constraint maps to keep -1, which conConstant and
    // quadraticConeTest check before indexing user arrays.
    std::fill(userOfCon, userOfCon + ctx->m, -1);
    std::fill(linearTerms, linearTerms + ctx->m, 0);
    std::fill(termStart, termStart + ctx->m + 1, 0);
    for (int32_t u = 0; u < ctx->app_m; u++) {
      const int32_t c = conOf(u);
      if (c >= 0 && c < ctx->m) userOfCon[c] = u;
    }
    const LinearTermStore *store = ctx->modelInstance->linearStore;
    const int64_t count = store ? store->numConTerms : 0;
    for (int64_t t = 0; t < count; t++) {
      const int32_t c = conOf(store->conCons[t]);
      if (c < 0 || c >= ctx->m || store->conCoefs[t] == 0.0) continue;
      termStart[c + 1]++;
      // termStart also counts terms on removed variables, since linearHead needs their values,
      // while linearTerms counts only kept ones. The two therefore differ for a constraint that
      // lost a variable in presolve.
      if (varOf(store->conVars[t]) >= 0) linearTerms[c]++;
    }
    for (int32_t c = 0; c < ctx->m; c++) termStart[c + 1] += termStart[c];
    allocLongArray(ctx, &terms, static_cast<uint64_t>(std::max<int64_t>(termStart[ctx->m], 1)));
    Grow<int64_t> next(ctx);
    for (int32_t c = 0; c < ctx->m; c++) next.push(termStart[c]);
    for (int64_t t = 0; t < count; t++) {
      const int32_t c = conOf(store->conCons[t]);
      if (c < 0 || c >= ctx->m || store->conCoefs[t] == 0.0) continue;
      terms[next[c]++] = t;
    }
  }
  ~Maps() { release(); }
  void release() {
    freeIntArray(&userOfCon);
    freeIntArray(&linearTerms);
    freeLongArray(&termStart);
    freeLongArray(&terms);
  }
  Maps(const Maps &) = delete;
  Maps &operator=(const Maps &) = delete;
  // A negative result means the user variable has no internal column, either because the index is
  // out of range or because the map says so. Without a map, user and internal indices coincide.
  int32_t varOf(int32_t u) const {
    if (u < 0 || u >= ctx->app_n) return -1;
    return ctx->varMapInternal ? ctx->varMapInternal[u] : u;
  }
  int32_t conOf(int32_t u) const {
    if (u < 0 || u >= ctx->app_m) return -1;
    return ctx->conMapInternal ? ctx->conMapInternal[u] : u;
  }
  double userX(int32_t u) const { return ctx->app_x ? ctx->app_x[u] : 0.0; }
  double conScale(int32_t c) const {
    return ctx->scale && ctx->cScaleFactors ? ctx->cScaleFactors[c] : 1.0;
  }
  double conConstant(int32_t c) const {
    const int32_t u = userOfCon[c];
    return u >= 0 && ctx->app_cConstants ? ctx->app_cConstants[u] : 0.0;
  }
};

bool finiteLower(const OBX_context *ctx, double v) { return v > -ctx->bndrange; }

// Records the failure in the context as well as returning it, so callers only have to pass the
// code on.
int modelError(OBX_context *ctx, int code) {
  ctx->returnCode = code;
  ctx->status = 5;
  ctx->inputError = 1;
  return code;
}

int negativeBoundError(OBX_context *ctx, const Maps &maps, int32_t c) {
  const int32_t u = maps.userOfCon[c];
  if (ctx->app_conNames && u >= 0 && ctx->app_conNames[u])
    logPrintf(ctx, "\nERROR: Constraint %s contains an L2 norm term with\n", ctx->app_conNames[u]);
  else
    logPrintf(ctx, "\nERROR: Constraint c[%d] contains an L2 norm term with\n", u);
  logPrintf(ctx, "       a negative induced upper bound.\n");
  return modelError(ctx, kNegativeBound);
}

// Calls put(var, −a) for each linear term of internal constraint c on a kept variable and
// returns the part a·x of the terms on removed variables.
template <class Put>
double linearHead(OBX_context *ctx, const Maps &maps, int32_t c, Put &&put) {
  const LinearTermStore *store = ctx->modelInstance->linearStore;
  double removed = 0.0;
  for (int64_t k = maps.termStart[c]; k < maps.termStart[c + 1]; k++) {
    const int64_t t = maps.terms[k];
    const int32_t u = store->conVars[t];
    const int32_t j = maps.varOf(u);
    if (j >= 0)
      put(j, -store->conCoefs[t]);
    else if (u >= 0 && u < ctx->app_n)
      removed += store->conCoefs[t] * maps.userX(u);
  }
  return removed;
}

// One L2-norm term as seen from its internal constraint.
struct L2Term {
  const L2NormBlock *block;
  int32_t con;     // internal constraint
  double head;     // h = cUp / s − c0
};

// The L2-norm terms of the model in model order, each checked; terms on constraints presolve
// removed have no internal row and are left out. Returns 0 or the error code.
int collectL2Terms(OBX_context *ctx, const Maps &maps, Grow<L2Term> &terms) {
  const ModelInstance *model = ctx->modelInstance;
  Grow<int32_t> seen(ctx);
  // One counter per internal row, used to reject a second norm term on the same constraint.
  for (int32_t c = 0; c < ctx->m; c++) seen.push(0);
  for (int32_t b = 0; b < model->numL2Blocks; b++) {
    const L2NormBlock *block = model->l2Blocks[b];
    if (block == nullptr) continue;
    const int32_t c = maps.conOf(block->indexCon);
    if (c < 0 || c >= ctx->m) continue;
    // A norm term can only be a cone as "norm at most head", with one norm per row. A finite lower
    // bound or a second term on the row is a model error, not something to be left unreformulated.
    if (seen[c]++ > 0 || finiteLower(ctx, ctx->cLoBnds[c])) return modelError(ctx, kModelError);
    // The bound is taken back to model units because the block's coefficients and constants are
    // unscaled; the scale factor is applied to the whole cone later. With cUp = 6, scale 2 and
    // constant 1, h = 6 / 2 - 1 = 2.
    const double h = ctx->cUpBnds[c] / maps.conScale(c) - maps.conConstant(c);
    // Without a kept linear term the head is a constant, that of terms on variables presolve
    // removed included; the row is infeasible only when that constant is negative.
    if (maps.linearTerms[c] == 0 && h - linearHead(ctx, maps, c, [](int32_t, double) {}) < 0.0)
      return negativeBoundError(ctx, maps, c);
    terms.push({block, c, h});
  }
  return 0;
}

// Calls put(row, var, a) for each entry of A on a kept variable; an entry on a removed variable
// adds a·x to its row's constant through fold(row, a·x).
template <class Put, class Fold>
void tailEntries(OBX_context *ctx, const Maps &maps, const L2NormBlock *block, Put &&put,
                 Fold &&fold) {
  for (int64_t e = 0; e < block->nnz; e++) {
    const int32_t row = block->indexCoords[e], u = block->indexVars[e];
    // An entry with a coordinate outside the block is ignored, which also keeps the row constants
    // from being indexed out of range.
    if (row < 0 || row >= block->nCoords) continue;
    const int32_t j = maps.varOf(u);
    if (j >= 0)
      put(row, j, block->coefs[e]);
    else if (u >= 0 && u < ctx->app_n)
      fold(row, block->coefs[e] * maps.userX(u));
  }
}

void addL2Records(OBX_context *ctx, const Maps &maps, Grow<L2Term> &terms, Records &rec) {
  for (int64_t t = 0; t < terms.n; t++) {
    const L2Term &term = terms[t];
    const L2NormBlock *block = term.block;
    const int64_t i = rec.count();
    // The dimension counts the head plus one row per coordinate, so a norm over 3 coordinates
    // gives a cone of size 4 whose tail rows are 1 to 3.
    rec.open(kConeKindL2, term.con, block->nCoords + 1, term.head);
    for (int32_t r = 0; r < block->nCoords; r++)
      rec.constant(i, r + 1) = block->constants ? block->constants[r] : 0.0;
    tailEntries(
        ctx, maps, block, [&](int32_t row, int32_t j, double a) { rec.add(row + 1, j, a); },
        [&](int32_t row, double v) { rec.constant(i, row + 1) += v; });
    // The head entries are added after the tail entries here; setUpCones puts them in front when
    // it copies the record.
    rec.constant(i, 0) -=
        linearHead(ctx, maps, term.con, [&](int32_t j, double a) { rec.add(0, j, a); });
  }
}

// The cone test of a quadratic constraint; adds its record when it passes.
void quadraticConeTest(OBX_context *ctx, const Maps &maps, int32_t c, Records &rec) {
  const QuadraticTermStore *store = ctx->modelInstance->quadraticStore;
  const int32_t u = maps.userOfCon[c];
  if (store == nullptr || store->conStart == nullptr || u < 0) return;
  const int64_t first = store->conStart[u], end = store->conStart[u + 1];
  int32_t squares = 0, negatives = 0;
  int64_t negative = -1;
  for (int64_t e = first; e < end; e++) {
    const int32_t u1 = store->vars1[e], u2 = store->vars2[e];
    const int32_t j1 = maps.varOf(u1), j2 = maps.varOf(u2);
    const double q = store->coefs[e];
    if (j1 < 0 || j2 < 0) {
      // A term with a removed variable is dropped only if each removed factor is 0. Otherwise it
      // could leave a constant or a linear term, and the constraint would no longer have cone
      // shape, so it is rejected.
      const bool zero = (j1 >= 0 || (u1 >= 0 && u1 < ctx->app_n && maps.userX(u1) == 0.0)) &&
                        (j2 >= 0 || (u2 >= 0 && u2 < ctx->app_n && maps.userX(u2) == 0.0));
      if (!zero) return;
      continue;
    }
    if (q == 0.0) continue;
    if (j1 == j2) {
      if (q > 0.0) {
        squares++;
        continue;
      }
      if (ctx->xLoBnds[j1] < 0.0) return;
    } else {
      if (q > 0.0) return;
      if (ctx->xLoBnds[j1] < 0.0 || ctx->xLoBnds[j2] < 0.0) return;
    }
    negatives++;
    negative = e;
  }
  // With no square there is no tail to bound, and with two negative terms there is no single head.
  if (negatives != 1 || squares == 0) return;
  const int32_t h1 = maps.varOf(store->vars1[negative]), h2 = maps.varOf(store->vars2[negative]);
  const double qn = fabs(store->coefs[negative]);
  const bool rotated = h1 != h2;
  const int64_t i = rec.count();
  rec.open(rotated ? kKindRotated : kKindUnitQuadratic, c, squares + (rotated ? 2 : 1), 0.0);
  bool unit = true;
  int32_t row = 1;
  // Splits the product into a difference of squares: with f = sqrt(qn), (f(a + b)/2)² - (f(a -
  // b)/2)² = qn·a·b. For a coefficient of -4, f = 2, so the head is a + b and row 1 is a - b, and
  // their squares differ by 4ab. The squares of the constraint then start at row 2.
  if (rotated) {
    const double f = sqrt(qn);
    const int32_t a = std::min(h1, h2), b = std::max(h1, h2);
    rec.add(0, a, 0.5 * f);
    rec.add(0, b, 0.5 * f);
    rec.add(1, a, 0.5 * f);
    rec.add(1, b, -0.5 * f);
    row = 2;
  } else {
    // A diagonal coefficient q stands for (q/2)·x², while an off-diagonal one stands for q·a·b,
    // hence the halving here and for the tail but not in the rotated branch. A coefficient of -2
    // gives the factor 1.
    const double v = sqrt(qn / 2.0);
    unit = nearlyEqual(v, 1.0, kUnitTolerance) != 0;
    rec.add(0, h1, v);
  }
  // Repeats the filter of the first loop, so it adds exactly one row per counted square and row
  // ends at the dimension given to open. Two squares of the same variable get a row each, which
  // keeps their sum.
  for (int64_t e = first; e < end; e++) {
    const int32_t j1 = maps.varOf(store->vars1[e]), j2 = maps.varOf(store->vars2[e]);
    const double q = store->coefs[e];
    if (j1 < 0 || j2 < 0 || j1 != j2 || q <= 0.0) continue;
    const double v = sqrt(q / 2.0);
    unit = unit && nearlyEqual(v, 1.0, kUnitTolerance) != 0;
    rec.add(row++, j1, v);
  }
  // The record is opened as the unit kind because the factors are known only now; one factor other
  // than 1 makes it the scaled kind. Rotated cones keep their kind whatever their factors.
  if (!rotated && !unit) rec.kind[i] = kKindScaledQuadratic;
}

void addQuadraticRecords(OBX_context *ctx, const Maps &maps, Records &rec) {
  for (int32_t c = 0; c < ctx->m; c++) {
    if (!ctx->cType || ctx->cType[c] != kFnQuadratic) continue;
    // The cone test covers homogeneous constraints only: a linear term on a kept variable, a
    // non-zero upper bound or a constant would shift the quadratic form away from ‖u1‖² ≤ u0².
    if (maps.linearTerms[c] != 0 || finiteLower(ctx, ctx->cLoBnds[c])) continue;
    if (ctx->cUpBnds[c] != 0.0 || maps.conConstant(c) != 0.0) continue;
    quadraticConeTest(ctx, maps, c, rec);
  }
}

// The cone itself already keeps its head variables non-negative; for a rotated one, |a - b| ≤ a +
// b implies a ≥ 0 and b ≥ 0. A bound of exactly 0 is therefore redundant and is lifted. Only that
// value is touched, so the mark alone is enough to restore it. A variable shared by two cones is
// lifted once, since the second call no longer sees 0.
void liftHeadBound(OBX_context *ctx, int32_t j) {
  if (ctx->xLoBnds[j] == 0.0) {
    ctx->xLoBnds[j] = -DBL_MAX;
    ctx->coneBndReplaced[j] = 1;
  }
}

// Turns the records into the cone arrays of the context. This is the first step of identification
// that changes constraint kinds and bounds, so freeSOConeData has to undo it.
void setUpCones(OBX_context *ctx, Records &rec) {
  const int32_t K = static_cast<int32_t>(rec.count());
  const uint64_t room = static_cast<uint64_t>(std::max(K, 1));
  allocIntArray(ctx, &ctx->coneBndReplaced, static_cast<uint64_t>(std::max(ctx->n, 1)));
  ctx->coneBndReplacedN = std::max(ctx->n, 0);
  std::fill(ctx->coneBndReplaced, ctx->coneBndReplaced + ctx->n, 0);
  for (int32_t i = 0; i < K; i++) {
    const int32_t c = rec.con[i];
    ctx->cType[c] = kFnConic;
    ctx->conType[c] = kConKindCone;
    // The head of an L2-norm cone is a whole expression h - aᵀx, which says nothing about the sign
    // of a single variable, so those bounds must stay.
    if (rec.kind[i] == kConeKindL2) continue;
    const int64_t end = i + 1 < K ? rec.entryStart[i + 1] : rec.entryRow.n;
    for (int64_t e = rec.entryStart[i]; e < end; e++)
      if (rec.entryRow[e] == 0) liftHeadBound(ctx, rec.entryVar[e]);
  }
  // Has to follow the loop above, since lifting a lower bound changes the bound kind of its
  // variable.
  classifyVarBounds(ctx);

  ctx->numSOCones = K;
  allocIntArray(ctx, &ctx->coneOfCon, static_cast<uint64_t>(std::max(ctx->m, 1)));
  std::fill(ctx->coneOfCon, ctx->coneOfCon + ctx->m, -1);
  allocIntArray(ctx, &ctx->coneCon, room);
  allocIntArray(ctx, &ctx->coneKind, room);
  allocIntArray(ctx, &ctx->coneSize, room);
  // coneStart has one extra entry, so cone i covers rows coneStart[i] up to but not including
  // coneStart[i + 1]. Sizes 3 and 4 give 0, 3, 7 and a total dimension of 7.
  allocIntArray(ctx, &ctx->coneStart, room + 1);
  ctx->coneStart[0] = 0;
  for (int32_t i = 0; i < K; i++) {
    ctx->coneOfCon[rec.con[i]] = i;
    ctx->coneCon[i] = rec.con[i];
    ctx->coneKind[i] = rec.kind[i];
    ctx->coneSize[i] = rec.dim[i];
    ctx->coneStart[i + 1] = ctx->coneStart[i] + rec.dim[i];
  }
  ctx->coneDimTotal = ctx->coneStart[K];
  ctx->coneNnz = rec.entryRow.n;

  const uint64_t nnzRoom = static_cast<uint64_t>(std::max<int64_t>(ctx->coneNnz, 1));
  const uint64_t dimRoom = static_cast<uint64_t>(std::max(ctx->coneDimTotal, 1));
  allocIntArray(ctx, &ctx->coneMapCol, nnzRoom);
  allocIntArray(ctx, &ctx->coneMapRow, nnzRoom);
  allocDoubleArray(ctx, &ctx->coneMapVal, nnzRoom);
  allocDoubleArray(ctx, &ctx->coneConst, dimRoom);
  int64_t pos = 0;
  for (int32_t i = 0; i < K; i++) {
    const int64_t end = i + 1 < K ? rec.entryStart[i + 1] : rec.entryRow.n;
    // Head entries first, then the tail entries in their order.
    for (int pass = 0; pass < 2; pass++)
      for (int64_t e = rec.entryStart[i]; e < end; e++) {
        if ((rec.entryRow[e] == 0) != (pass == 0)) continue;
        // The row within the cone becomes a row in the stack of all cones: tail row 2 of a cone
        // starting at 3 is stored as 5.
        ctx->coneMapRow[pos] = ctx->coneStart[i] + rec.entryRow[e];
        ctx->coneMapCol[pos] = rec.entryVar[e];
        ctx->coneMapVal[pos] = rec.entryVal[e];
        pos++;
      }
    for (int32_t r = 0; r < rec.dim[i]; r++)
      ctx->coneConst[ctx->coneStart[i] + r] = rec.constant(i, r);
  }
  // The records are in model units, and the cone must match its scaled constraint. A norm
  // inequality scales linearly, so its rows take s; a quadratic one is the difference of squared
  // rows, so each row takes sqrt(s). With s = 4 the factors are 4 and 2.
  if (ctx->scale && ctx->cScaleFactors) {
    for (int32_t i = 0; i < K; i++) {
      const double s = ctx->cScaleFactors[ctx->coneCon[i]];
      const double f = ctx->coneKind[i] == kConeKindL2 ? s : sqrt(s);
      for (int32_t r = ctx->coneStart[i]; r < ctx->coneStart[i + 1]; r++) ctx->coneConst[r] *= f;
    }
    // The entries are stored cone by cone.
    int32_t i = 0;
    // The cursor i only moves forward, and the while loop also steps over cones without any
    // entries. Storing the entries in another order would apply the wrong factor.
    for (int64_t e = 0; e < ctx->coneNnz; e++) {
      while (ctx->coneStart[i + 1] <= ctx->coneMapRow[e]) i++;
      const double s = ctx->cScaleFactors[ctx->coneCon[i]];
      ctx->coneMapVal[e] *= ctx->coneKind[i] == kConeKindL2 ? s : sqrt(s);
    }
  }

  int32_t smallest = INT32_MAX, largest = 0;
  int64_t squares = 0;
  for (int32_t i = 0; i < K; i++) {
    smallest = std::min(smallest, ctx->coneSize[i]);
    largest = std::max(largest, ctx->coneSize[i]);
    squares += static_cast<int64_t>(ctx->coneSize[i]) * ctx->coneSize[i];
  }
  // Chooses between full blocks (0) and the low-rank form (1), whose nonzeros countSOConeKktNnz
  // counts differently. Ten cones of size 3 pass: 3·30 + 4·10 = 130 ≥ 90, and full blocks take 60
  // nonzeros against 90. One cone of size 10 fails at once because the smallest size is not below
  // 4; it takes 23 nonzeros in low-rank form against 55. largest is at least 1 here because
  // setUpCones is called only with records.
  const bool small = smallest < 4 && (largest < 4 || (6 * K) / largest + 3 >= largest) &&
                     3 * static_cast<int64_t>(ctx->coneDimTotal) + 4 * K >= squares;
  ctx->coneLowRank = small ? 0 : 1;
}

void printConeCount(OBX_context *ctx, int32_t count) {
  if (count <= 0 || ctx->outlev <= 0) return;
  if (count == 1)
    logPrintf(ctx, "\nOmbrix identified %d second order cone constraint (after the presolve).\n",
              count);
  else
    logPrintf(ctx, "\nOmbrix identified %d second order cone constraints (after the presolve).\n",
              count);
}

void clearConeCounts(OBX_context *ctx) {
  ctx->numSOCones = ctx->coneDimTotal = 0;
  ctx->coneNnz = ctx->coneKktNnz = 0;
}

void clearL2Counts(OBX_context *ctx) {
  ctx->numL2Cones = ctx->l2ConeVarTotal = 0;
  ctx->l2ConeNnz = 0;
}

bool modelHasL2Terms(const OBX_context *ctx) {
  return ctx->newApi && ctx->modelInstance && ctx->modelInstance->numL2Blocks > 0;
}

}  // namespace

// Collects all records before changing anything, so an error return leaves constraint kinds and
// bounds as they were. L2-norm cones come first in the numbering, then quadratic ones in
// constraint order.
int identifyCones(OBX_context *ctx) {
  clearConeCounts(ctx);
  if (!ctx->newApi || ctx->modelInstance == nullptr) return -1;
  Maps maps(ctx);
  Records rec(ctx);
  if (ctx->modelInstance->numL2Blocks > 0) {
    Grow<L2Term> terms(ctx);
    const int rc = collectL2Terms(ctx, maps, terms);
    if (rc != 0) return rc;
    addL2Records(ctx, maps, terms, rec);
  }
  addQuadraticRecords(ctx, maps, rec);
  // numCones keeps the number found even when cone handling is off, whereas numSOCones counts only
  // cones actually set up.
  ctx->numCones = static_cast<int32_t>(rec.count());
  printConeCount(ctx, ctx->numCones);
  if (rec.count() > 0 && ctx->barConicEnableUsed == 1) {
    setUpCones(ctx, rec);
    clearL2Counts(ctx);
    return 0;
  }
  // Without cone handling the quadratic constraints simply stay quadratic, as nothing was changed
  // for them; only the L2-norm terms need another form.
  clearConeCounts(ctx);
  if (modelHasL2Terms(ctx)) return reformulateL2Terms(ctx);
  return 0;
}

// Replaces each norm by auxiliary variables v = Mx + k, one for the head and one per coordinate,
// with the original row becoming a quadratic constraint on v. Here M and k are stored as triplets
// and constants; a term with 3 coordinates contributes 4 variables.
int reformulateL2Terms(OBX_context *ctx) {
  clearL2Counts(ctx);
  if (!modelHasL2Terms(ctx)) return 0;
  Maps maps(ctx);
  if (ctx->debug == 1 && ctx->outlev > 0)
    logPrintf(ctx, "Reformulating conic constraints as quadratics.\n");
  Grow<L2Term> terms(ctx);
  const int rc = collectL2Terms(ctx, maps, terms);
  if (rc != 0) return rc;
  const int32_t L = static_cast<int32_t>(terms.n);
  // All terms may sit on constraints that presolve removed, in which case no arrays are allocated.
  if (L == 0) return 0;

  // Counts and reserved positions: per term its linear-term entries, then its A entries.
  int32_t vars = 0;
  int64_t nnz = 0;
  for (int32_t t = 0; t < L; t++) {
    vars += terms[t].block->nCoords + 1;
    // This is an upper bound, because entries on removed variables or with invalid coordinates are
    // not stored. The final count is taken from pos.
    nnz += maps.linearTerms[terms[t].con] + terms[t].block->nnz;
  }
  const uint64_t room = static_cast<uint64_t>(L);
  allocIntArray(ctx, &ctx->l2ConeOfCon, static_cast<uint64_t>(std::max(ctx->m, 1)));
  std::fill(ctx->l2ConeOfCon, ctx->l2ConeOfCon + ctx->m, -1);
  allocIntArray(ctx, &ctx->l2ConeCon, room);
  allocIntArray(ctx, &ctx->l2ConeUserCon, room);
  allocIntArray(ctx, &ctx->l2ConeSize, room);
  allocIntArray(ctx, &ctx->l2ConeStart, room + 1);
  allocIntArray(ctx, &ctx->l2MapCol, static_cast<uint64_t>(std::max<int64_t>(nnz, 1)));
  allocIntArray(ctx, &ctx->l2MapRow, static_cast<uint64_t>(std::max<int64_t>(nnz, 1)));
  allocDoubleArray(ctx, &ctx->l2MapVal, static_cast<uint64_t>(std::max<int64_t>(nnz, 1)));
  allocDoubleArray(ctx, &ctx->l2MapConst, static_cast<uint64_t>(std::max(vars, 1)));

  int64_t pos = 0;
  ctx->l2ConeStart[0] = 0;
  for (int32_t t = 0; t < L; t++) {
    const L2Term &term = terms[t];
    const int32_t c = term.con, d = term.block->nCoords, head = ctx->l2ConeStart[t];
    ctx->cType[c] = kFnQuadratic;
    ctx->conType[c] = kConKindL2;
    ctx->l2ConeOfCon[c] = t;
    ctx->l2ConeCon[t] = c;
    ctx->l2ConeUserCon[t] = maps.userOfCon[c];
    ctx->l2ConeSize[t] = d + 1;
    ctx->l2ConeStart[t + 1] = head + d + 1;
    ctx->l2MapConst[head] = term.head;
    for (int32_t r = 0; r < d; r++)
      ctx->l2MapConst[head + 1 + r] = term.block->constants ? term.block->constants[r] : 0.0;
    // Appends one triplet, with row already counted over all terms. Each term is finished before
    // the next begins, which the scaling cursor below depends on.
    auto put = [&](int32_t row, int32_t j, double a) {
      ctx->l2MapRow[pos] = row;
      ctx->l2MapCol[pos] = j;
      ctx->l2MapVal[pos] = a;
      pos++;
    };
    ctx->l2MapConst[head] -=
        linearHead(ctx, maps, c, [&](int32_t j, double a) { put(head, j, a); });
    tailEntries(
        ctx, maps, term.block, [&](int32_t row, int32_t j, double a) { put(head + 1 + row, j, a); },
        [&](int32_t row, double v) { ctx->l2MapConst[head + 1 + row] += v; });
  }
  ctx->numL2Cones = L;
  ctx->l2ConeVarTotal = vars;
  ctx->l2ConeNnz = pos;
  // Head and tail rows both take the full factor s, so the norm inequality is multiplied by s as a
  // whole. The head constant cUp / s - c0 becomes cUp - s·c0.
  if (ctx->scale && ctx->cScaleFactors) {
    int32_t t = 0;  // the entries are stored term by term
    for (int64_t e = 0; e < pos; e++) {
      while (ctx->l2ConeStart[t + 1] <= ctx->l2MapRow[e]) t++;
      ctx->l2MapVal[e] *= ctx->cScaleFactors[ctx->l2ConeCon[t]];
    }
    for (int32_t k = 0; k < L; k++)
      for (int32_t a = ctx->l2ConeStart[k]; a < ctx->l2ConeStart[k + 1]; a++)
        ctx->l2MapConst[a] *= ctx->cScaleFactors[ctx->l2ConeCon[k]];
  }
  return 0;
}

// Must run while the counts and arrays are still intact, so the kinds are restored before
// clearConeCounts and the frees. Upper-only is right for each cone, as constraints with a finite
// lower bound were never accepted. L2-norm constraints keep the conic function type; the others go
// back to quadratic.
int freeSOConeData(OBX_context *ctx) {
  for (int32_t i = 0; i < ctx->numSOCones && ctx->coneCon && ctx->coneKind; i++) {
    const int32_t c = ctx->coneCon[i];
    if (c < 0 || c >= ctx->m) continue;
    if (ctx->conType) ctx->conType[c] = kKindUpperOnly;
    if (ctx->coneKind[i] != kConeKindL2 && ctx->cType) ctx->cType[c] = kFnQuadratic;
  }
  clearConeCounts(ctx);
  if (ctx->coneBndReplaced && ctx->xLoBnds) {
    // The marks may be of an earlier run with fewer variables (a later solve that did not use the
    // interior point leaves them until the context is freed).
    bool restored = false;
    for (int32_t j = 0; j < std::min(ctx->n, ctx->coneBndReplacedN); j++)
      if (ctx->coneBndReplaced[j]) {
        // Only bounds equal to 0 were ever lifted, so 0 is the exact former value.
        ctx->xLoBnds[j] = 0.0;
        restored = true;
      }
    if (restored) classifyVarBounds(ctx);
  }
  ctx->coneBndReplacedN = 0;
  int32_t **ints[] = {&ctx->coneBndReplaced, &ctx->coneOfCon, &ctx->coneCon, &ctx->coneSize,
                      &ctx->coneKind, &ctx->coneStart, &ctx->coneMapCol, &ctx->coneMapRow};
  for (auto p : ints) freeIntArray(p);
  double **doubles[] = {&ctx->coneDetW, &ctx->coneMapVal, &ctx->coneConst, &ctx->coneW,
                        &ctx->coneIdentity, &ctx->coneXSqrt, &ctx->coneWSqrt};
  for (auto p : doubles) freeDoubleArray(p);
  // These point into barX and barLambda, which the cone data does not own, so they are only reset
  // and never freed.
  ctx->coneX = ctx->coneZ = nullptr;
  ctx->coneSetupFlag = 0;
  return 0;
}

// Reverses the two kind changes of reformulateL2Terms: the function type goes from quadratic back
// to conic and the constraint kind back to upper-only. The loop needs numL2Cones and l2ConeCon, so
// it comes before the counts are cleared.
void freeL2NormData(OBX_context *ctx) {
  for (int32_t t = 0; t < ctx->numL2Cones && ctx->l2ConeCon; t++) {
    const int32_t c = ctx->l2ConeCon[t];
    if (c < 0 || c >= ctx->m) continue;
    if (ctx->cType) ctx->cType[c] = kFnConic;
    if (ctx->conType) ctx->conType[c] = kKindUpperOnly;
  }
  clearL2Counts(ctx);
  int32_t **ints[] = {&ctx->l2ConeOfCon, &ctx->l2ConeCon, &ctx->l2ConeUserCon, &ctx->l2ConeSize,
                      &ctx->l2ConeStart, &ctx->l2MapCol, &ctx->l2MapRow};
  for (auto p : ints) freeIntArray(p);
  freeDoubleArray(&ctx->l2MapVal);
  freeDoubleArray(&ctx->l2MapConst);
}
