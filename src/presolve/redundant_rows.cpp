// Redundant linear rows: MinHash grouping of the rows by their column sets, the parallel-row and
// dominance tests of a group, and the removal of what the tests found.
#include "presolve/redundant_rows.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "core/log.h"
#include "core/temp_array.h"
#include "core/utilities.h"
#include "core/vector.h"
#include "presolve/pass_support.h"
#include "presolve/presolve_data.h"

using namespace presolve;

namespace {

constexpr int32_t kRangedRow = 3;
constexpr int32_t kConElimRedundantLp = 9;
constexpr int32_t kEmptySignature = 2147483647;
constexpr uint64_t kWeightOffset = 0x2c8165e31deb7bfdULL;
constexpr uint64_t kColumnOffset = 0x1a033e9c510cd87eULL;
constexpr int32_t kWeightShift = 32;
constexpr double kEps = 0x1p-52;
constexpr double kDominanceLimit = 1e20;
constexpr size_t kRandomStateBytes = 128;  // the state size of the default rand() generator
constexpr int32_t kMaxSigLength = 10;

uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

int64_t fillOf(const RowView &view, int32_t r) { return view.starts[r + 1] - view.starts[r]; }

bool isRanged(const OBX_context *ctx, int32_t r) { return ctx->app_cBndType[r] == kRangedRow; }

// |1 / largest coefficient| (largest by value); 0 when that coefficient is 0 or the row is empty.
double rowScale(const RowView &view, int32_t r) {
  const int64_t first = view.starts[r];
  const int64_t end = view.starts[r + 1];
  if (first == end) return 0.0;
  double largest = view.values[first];
  for (int64_t p = first + 1; p < end; p++) largest = std::max(largest, view.values[p]);
  return largest == 0.0 ? 0.0 : fabs(1.0 / largest);
}

bool parallel(const RowView &view, int32_t a, double sA, int32_t b, double sB) {
  const int64_t pa = view.starts[a];
  const int64_t pb = view.starts[b];
  for (int64_t k = 0; k < fillOf(view, a); k++) {
    if (view.cols[pa + k] != view.cols[pb + k]) return false;
    if (!nearlyEqual(view.values[pa + k] * sA, view.values[pb + k] * sB, kEps)) return false;
  }
  return true;
}

// The sides of two parallel rows that the other row implies.
int32_t compareParallel(OBX_context *ctx, PresolveData *pd, int32_t *removed, int32_t a, double sA,
                        int32_t b, double sB) {
  const double *lo = ctx->app_cLoBnds;
  const double *up = ctx->app_cUpBnds;
  const bool rangedA = isRanged(ctx, a);
  const bool rangedB = isRanged(ctx, b);
  if (rangedA && rangedB) {
    if (lo[a] * sA >= lo[b] * sB && up[a] * sA <= up[b] * sB)
      return appendRedundantRow(ctx, pd, removed, b, 0);
    if (lo[a] * sA <= lo[b] * sB && up[a] * sA >= up[b] * sB)
      return appendRedundantRow(ctx, pd, removed, a, 0);
    return 0;
  }
  if (rangedA || rangedB) return 0;
  int32_t lowerRow = -1;
  int32_t upperRow = -1;
  if (isFinite(ctx, lo[a]) && isFinite(ctx, lo[b])) lowerRow = lo[a] * sA >= lo[b] * sB ? b : a;
  if (isFinite(ctx, up[a]) && isFinite(ctx, up[b])) upperRow = up[b] * sB >= up[a] * sA ? b : a;
  // Both sides of one row implied make one entry for the whole row.
  if (lowerRow >= 0 && lowerRow == upperRow)
    return appendRedundantRow(ctx, pd, removed, lowerRow, 0);
  int32_t found = 0;
  if (lowerRow >= 0) found += appendRedundantRow(ctx, pd, removed, lowerRow, -1);
  if (upperRow >= 0) found += appendRedundantRow(ctx, pd, removed, upperRow, 1);
  return found;
}

// A nonnegative row over nonnegative variables with a positive finite upper bound: its upper
// side bounds every variable of it by upper / coefficient.
bool dominanceCandidate(const OBX_context *ctx, const RowView &view, const int32_t *removed,
                        int32_t r) {
  if (isRanged(ctx, r) || removed[r] || ctx->conEliminated[r]) return false;
  const double up = ctx->app_cUpBnds[r];
  if (!isFinite(ctx, up) || !(up > 0.0)) return false;
  for (int64_t p = view.starts[r]; p < view.starts[r + 1]; p++) {
    if (ctx->app_xLoBnds[view.cols[p]] < 0.0 || view.values[p] < -kEps) return false;
  }
  return true;
}

// Upper side of b implied by a: b_c <= (upper b / upper a) a_c on every column of b.
bool dominates(const OBX_context *ctx, const RowView &view, const double *ratio, int32_t a,
               int32_t b) {
  const double upA = ctx->app_cUpBnds[a];
  const double upB = ctx->app_cUpBnds[b];
  for (int64_t p = view.starts[b]; p < view.starts[b + 1]; p++) {
    const double coef = view.values[p];
    if (coef == 0.0) continue;
    if (!(upA / coef + kEps < kDominanceLimit)) return false;
    if (!(ratio[view.cols[p]] <= upB / coef + kEps)) return false;
  }
  return true;
}

bool signatureLess(const int32_t *sig, int32_t d, int32_t a, int32_t b) {
  const int32_t *x = sig + static_cast<int64_t>(a) * d;
  const int32_t *y = sig + static_cast<int64_t>(b) * d;
  for (int32_t t = 0; t < d; t++)
    if (x[t] != y[t]) return x[t] < y[t];
  return a < b;
}

int32_t equalEntries(const int32_t *sig, int32_t d, int32_t a, int32_t b) {
  const int32_t *x = sig + static_cast<int64_t>(a) * d;
  const int32_t *y = sig + static_cast<int64_t>(b) * d;
  int32_t equal = 0;
  for (int32_t t = 0; t < d; t++) equal += x[t] == y[t];
  return equal;
}

// Groups of similar rows. A row joins the first group, in order, that is not full, whose first
// row shares a finite side with it and whose first row's signature is similar enough; failing
// that it opens the first empty group. Empty groups only ever follow the used ones, and with
// the thresholds in use similarity needs equal signatures, so the groups a row may join are
// looked up among those opened by rows of its own signature class.
struct Groups {
  int32_t count = 0;
  int32_t size = 0;  // rows per group at most
  int32_t *rows;     // count * size
  int32_t *fill;     // count
};

void buildGroups(OBX_context *ctx, const RedundancyParams &par, const int32_t *sig,
                 const int32_t *linearRows, int32_t numLinear, Groups *g) {
  const int32_t d = par.sigLength;
  const int32_t m = ctx->app_m;
  // Signature classes: rows in class order, each class led by its first row.
  TempArray<int32_t> order(ctx, countOf(numLinear));
  memcpy(order.get(), linearRows, sizeof(int32_t) * countOf(numLinear));
  std::sort(order.get(), order.get() + numLinear,
            [&](int32_t a, int32_t b) { return signatureLess(sig, d, a, b); });
  TempArray<int32_t> classOf(ctx, countOf(m));
  for (int32_t k = 0; k < numLinear; k++) {
    const bool same = k > 0 && equalEntries(sig, d, order[k - 1], order[k]) == d;
    classOf[order[k]] = same ? classOf[order[k - 1]] : order[k];
  }
  // Groups opened by each class, in opening order (a chain through nextInClass).
  TempArray<int32_t> firstGroup(ctx, countOf(m));
  TempArray<int32_t> lastGroup(ctx, countOf(m));
  TempArray<int32_t> nextInClass(ctx, countOf(g->count));
  for (int32_t k = 0; k < numLinear; k++)
    firstGroup[linearRows[k]] = lastGroup[linearRows[k]] = -1;
  int32_t opened = 0;
  for (int32_t k = 0; k < numLinear; k++) {
    const int32_t j = linearRows[k];
    const bool hasLo = isFinite(ctx, ctx->app_cLoBnds[j]);
    const bool hasUp = isFinite(ctx, ctx->app_cUpBnds[j]);
    bool placed = false;
    for (int32_t q = firstGroup[classOf[j]]; q >= 0 && !placed; q = nextInClass[q]) {
      if (g->fill[q] >= g->size) continue;
      const int32_t first = g->rows[static_cast<int64_t>(q) * g->size];
      const bool shareLo = hasLo && isFinite(ctx, ctx->app_cLoBnds[first]);
      const bool shareUp = hasUp && isFinite(ctx, ctx->app_cUpBnds[first]);
      if (!shareLo && !shareUp) continue;
      if (static_cast<double>(equalEntries(sig, d, j, first)) / d <= par.similarity) continue;
      g->rows[static_cast<int64_t>(q) * g->size + g->fill[q]++] = j;
      placed = true;
    }
    if (placed || opened >= g->count) continue;
    const int32_t q = opened++;
    g->rows[static_cast<int64_t>(q) * g->size] = j;
    g->fill[q] = 1;
    nextInClass[q] = -1;
    const int32_t c = classOf[j];
    if (lastGroup[c] >= 0)
      nextInClass[lastGroup[c]] = q;
    else
      firstGroup[c] = q;
    lastGroup[c] = q;
  }
}

void logRemoved(OBX_context *ctx, int32_t r) {
  logPrintf(ctx, "Ombrix presolve detected redundant constraint ");
  if (ctx->app_conNames && ctx->app_conNames[r])
    logPrintf(ctx, "%s.\n", ctx->app_conNames[r]);
  else
    logPrintf(ctx, "c[%d].\n", r);
}

// A row goes when every finite side it has left is implied; otherwise only the implied side of
// a row that is not ranged is dropped (an equality becomes an inequality).
void removeFound(OBX_context *ctx, PresolveData *pd, double *cLo, double *cUp) {
  const double big = ctx->bigBound;
  for (int32_t k = 0; k < pd->numRedundantRows; k++) {
    const int32_t r = pd->redundantRows[k].row;
    const int32_t side = pd->redundantRows[k].sideFlag;
    if (ctx->conEliminated[r]) continue;
    if (isRanged(ctx, r) && side != 0) continue;
    const bool lowerGone = side <= 0 || !isFinite(ctx, cLo[r]);
    const bool upperGone = side >= 0 || !isFinite(ctx, cUp[r]);
    if (lowerGone && upperGone) {
      ctx->conEliminated[r] = 1;
      ctx->conElimKind[r] = kConElimRedundantLp;
      logRemoved(ctx, r);
    } else if (side < 0) {
      cLo[r] = -big;
    } else {
      cUp[r] = big;
    }
  }
}

}  // namespace

int32_t appendRedundantRow(OBX_context *ctx, PresolveData *pd, int32_t *removed, int32_t row,
                           int32_t side) {
  removed[row] = 1;
  if (pd->numRedundantRows >= ctx->app_m) return 0;
  pd->redundantRows[pd->numRedundantRows++] = RedundantRowEntry{row, side};
  return 1;
}

RedundancyParams redundancyParams(int32_t level) {
  if (level == 3) return RedundancyParams{10, 0.9, 0.01, 40, true};
  return RedundancyParams{5, 0.95, 0.001, 20, level == 2};
}

int32_t redundancyGroupCount(const RedundancyParams &par, int32_t m) {
  return static_cast<int32_t>(
      std::max(ceil(static_cast<double>(m) * par.fraction), static_cast<double>(par.least)));
}

int32_t redundancyLpWidth(const RedundancyParams &par, int32_t n) {
  const double wide = std::max(par.fraction * n, static_cast<double>(par.least));
  return static_cast<int32_t>(std::min(static_cast<double>(n), wide));
}

void minHashWeights(int32_t d, int64_t *weights) {
  // The sequence of rand() after srand(0), drawn from a private state so that neither the
  // application's generator nor concurrent solves are disturbed.
  char state[kRandomStateBytes];
  struct random_data data;
  memset(&data, 0, sizeof(data));
  initstate_r(0, state, sizeof(state), &data);
  for (int32_t t = 0; t < d; t++) {
    int32_t r = 0;
    random_r(&data, &r);
    weights[t] = static_cast<int64_t>(d) * r + 32;
  }
}

void minHashSignature(int32_t d, const int64_t *weights, int64_t count, const int32_t *cols,
                      int32_t *signature) {
  for (int32_t t = 0; t < d; t++) {
    int32_t least = kEmptySignature;
    const uint64_t w = static_cast<uint64_t>(weights[t]) - kWeightOffset;
    for (int64_t k = 0; k < count; k++) {
      const uint64_t c = static_cast<uint64_t>(static_cast<int64_t>(cols[k])) - kColumnOffset;
      const int64_t product = static_cast<int64_t>(w * c);
      least = std::min(least, static_cast<int32_t>(product >> kWeightShift));
    }
    signature[t] = least;
  }
}

int32_t redundantParallelRows(OBX_context *ctx, PresolveData *pd, const RowView &view,
                              const int32_t *rows, int32_t count, int32_t *removed, double) {
  if (count < 2) return 0;
  TempArray<int32_t> bucket(ctx, countOf(count));
  TempArray<double> scale(ctx, countOf(count));
  for (int32_t k = 0; k < count; k++) {
    const int32_t r = rows[k];
    bucket[k] = -1;
    scale[k] = rowScale(view, r);
    // A row whose largest coefficient is 0 cannot be scaled and so is parallel to none.
    if (!isLinearRow(ctx, r) || ctx->conEliminated[r] || scale[k] == 0.0) continue;
    const int64_t h = hashRow(static_cast<int32_t>(fillOf(view, r)), view.cols + view.starts[r],
                              view.values + view.starts[r]);
    bucket[k] = static_cast<int32_t>(((h % count) + count) % count);
  }
  int32_t found = 0;
  for (int32_t i = 0; i < count; i++) {
    for (int32_t j = i + 1; j < count; j++) {
      if (bucket[i] < 0 || bucket[j] != bucket[i]) continue;
      const int32_t a = rows[i];
      const int32_t b = rows[j];
      if (removed[a] || removed[b] || ctx->conEliminated[a] || ctx->conEliminated[b]) continue;
      if (fillOf(view, a) != fillOf(view, b)) continue;
      if (!parallel(view, a, scale[i], b, scale[j])) continue;
      found += compareParallel(ctx, pd, removed, a, scale[i], b, scale[j]);
    }
  }
  return found;
}

int32_t redundantDominatedRows(OBX_context *ctx, PresolveData *pd, const RowView &view,
                               const int32_t *rows, int32_t count, int32_t *removed, double,
                               double *ratio) {
  if (count < 2) return 0;
  TempArray<int32_t> candidate(ctx, countOf(count));
  for (int32_t k = 0; k < count; k++)
    candidate[k] = isLinearRow(ctx, rows[k]) && dominanceCandidate(ctx, view, removed, rows[k]);
  int32_t found = 0;
  for (int32_t i = 0; i < count; i++) {
    const int32_t a = rows[i];
    if (!candidate[i] || removed[a]) continue;
    for (int64_t p = view.starts[a]; p < view.starts[a + 1]; p++)
      if (view.values[p] != 0.0) ratio[view.cols[p]] = ctx->app_cUpBnds[a] / view.values[p];
    for (int32_t j = i + 1; j < count; j++) {
      const int32_t b = rows[j];
      if (!candidate[j] || removed[b]) continue;
      if (dominates(ctx, view, ratio, a, b)) found += appendRedundantRow(ctx, pd, removed, b, 1);
    }
    for (int64_t p = view.starts[a]; p < view.starts[a + 1]; p++) ratio[view.cols[p]] = HUGE_VAL;
  }
  return found;
}

int presolveRedundantRows(OBX_context *ctx, PresolveData *pd, const RowView &view, double *cLo,
                          double *cUp) {
  const int32_t m = ctx->app_m;
  const int32_t n = ctx->app_n;
  if (m <= 0 || pd == nullptr || pd->redundantRows == nullptr) return 0;
  const RedundancyParams par = redundancyParams(ctx->pre_redundancylevel);
  const int32_t d = par.sigLength;
  TempArray<int32_t> removed(ctx, countOf(m));
  memcpy(removed.get(), ctx->conEliminated, sizeof(int32_t) * m);

  int64_t weights[kMaxSigLength];
  minHashWeights(d, weights);
  TempArray<int32_t> linearRows(ctx, countOf(m));
  int32_t numLinear = 0;
  TempArray<int32_t> sig(ctx, countOf(static_cast<int64_t>(m) * d));
  for (int32_t r = 0; r < m; r++) {
    if (!isLinearRow(ctx, r)) continue;
    linearRows[numLinear++] = r;
    minHashSignature(d, weights, fillOf(view, r), view.cols + view.starts[r],
                     sig.get() + static_cast<int64_t>(r) * d);
  }

  Groups groups;
  groups.count = redundancyGroupCount(par, m);
  groups.size = d - 1;
  TempArray<int32_t> groupRows(ctx, countOf(static_cast<int64_t>(groups.count) * groups.size));
  TempArray<int32_t> groupFill(ctx, countOf(groups.count));
  groups.rows = groupRows.get();
  groups.fill = groupFill.get();
  for (int32_t q = 0; q < groups.count; q++) groups.fill[q] = 0;
  buildGroups(ctx, par, sig.get(), linearRows.get(), numLinear, &groups);

  auto groupAt = [&](int32_t q) { return groups.rows + static_cast<int64_t>(q) * groups.size; };
  const double big = ctx->bigBound;
  int32_t found = 0;
  for (int32_t q = 0; q < groups.count; q++)
    found += redundantParallelRows(ctx, pd, view, groupAt(q), groups.fill[q], removed.get(), big);
  {
    TempArray<double> ratio(ctx, countOf(n));
    fillDoubleVector(ctx, n, HUGE_VAL, ratio.get(), 1);
    for (int32_t q = 0; q < groups.count; q++)
      found += redundantDominatedRows(ctx, pd, view, groupAt(q), groups.fill[q], removed.get(),
                                      big, ratio.get());
  }
  if (par.lpTest) {
    RedundancyLp lp(ctx, redundancyLpWidth(par, n));
    for (int32_t q = 0; q < groups.count; q++)
      found += redundantRowsByLp(ctx, pd, view, groupAt(q), groups.fill[q], removed.get(), big,
                                 &lp, kEps);
  }
  removeFound(ctx, pd, cLo, cUp);
  return found;
}
