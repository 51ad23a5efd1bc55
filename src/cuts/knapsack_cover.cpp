// Knapsack cover cuts at the root: candidate rows from the Jacobian pattern, the knapsack form of
// a row, fixings of items heavier than the capacity, and the extended and dependent-set covers,
// all following from the coefficients sorted by size.
#include "cuts/knapsack_cover.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "core/log.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "cuts/clique_cuts.h"
#include "cuts/cut_codes.h"
#include "cuts/separation.h"
#include "ombrix.h"

namespace {

constexpr int32_t kConTypeLinear = 1;
constexpr double kEps = 2.220446049250313e-16;  // 2^-52
constexpr double kExactIntegers = 0x1p52;  // below this doubles hold integers exactly
// Status of a row entry in the knapsack form: a free binary carries its variable index.
constexpr int32_t kNotItem = -1;
constexpr int32_t kFixedAtOne = -2;
// Binary count of a row that holds a variable without any finite bound.
constexpr int32_t kNeverCandidate = -1;
// The clocks are read once per this many Jacobian entries (a CPU-time reading is a system call).
constexpr int64_t kTimeCheckStride = 256;

uint64_t countOf(int64_t k) { return k > 0 ? static_cast<uint64_t>(k) : 0; }

bool timeReachedAt(const OBX_context *ctx, int64_t entry) {
  return entry % kTimeCheckStride == 0 && CUTSmipTimeReached(ctx);
}

void appendRow(MINLPlinCons *store, int32_t nnz, const int32_t *rows, const int32_t *columns,
               const double *values, double lo, double up) {
  const int32_t slot = MINLPlinConsNewRow(store, kCutFamilyKnapsack, nnz);
  MINLPlinConsAppend(1, &lo, &up, nnz, rows, columns, values, store);
  MINLPlinConsSetRowKey(store, slot, nnz, columns, values);
}

// Cover row over items first..last-1: +1 for a plain item, -1 for a complemented one; the bound
// less the complemented members.
void appendCover(MINLPlinCons *store, int32_t first, int32_t last, int32_t bound,
                 const int32_t *itemVars, const int32_t *complemented, int32_t *columns,
                 double *values, int32_t *rows) {
  int32_t nnz = 0, numComplemented = 0;
  for (int32_t i = first; i < last; i++, nnz++) {
    columns[nnz] = itemVars[i];
    values[nnz] = complemented[i] ? -1.0 : 1.0;
    rows[nnz] = 0;
    numComplemented += complemented[i] ? 1 : 0;
  }
  appendRow(store, nnz, rows, columns, values, -DBL_MAX, bound - numComplemented);
}

void debugLine(int32_t debug, FILE *file, const char *text) {
  if (debug == 1 && file) fputs(text, file);
}

// The candidate rows and their entries, read from the Jacobian pattern in two passes.
struct Candidates {
  int32_t count = 0;
  int64_t maxLength = 0;
  int64_t totalLength = 0;
};

// First pass and selection: binCount[i] > 0 marks a candidate (at most 10000, in index order),
// rowLength[i] its entries. False when a time limit stopped the pass.
bool selectCandidates(const OBX_context *ctx, int32_t *binCount, int64_t *rowLength,
                      Candidates *cand) {
  const int32_t m = ctx->app_m;
  const double d = ctx->bndrange;
  for (int32_t i = 0; i < m; i++) binCount[i] = 0, rowLength[i] = 0;
  for (int64_t k = 0; k < ctx->app_nnzJ; k++) {
    if (timeReachedAt(ctx, k)) return false;
    const int32_t i = ctx->app_jacIndexCons[k], j = ctx->app_jacIndexVars[k];
    if (ctx->app_cType[i] != kConTypeLinear || binCount[i] == kNeverCandidate) continue;
    if (ctx->app_varType[j] == OBX_VARTYPE_BINARY) {
      binCount[i]++;
      rowLength[i]++;
    } else if (ctx->app_xLoBnds[j] > -d || ctx->app_xUpBnds[j] < d) {
      rowLength[i]++;
    } else {
      binCount[i] = kNeverCandidate;
    }
  }
  for (int32_t i = 0; i < m; i++) {
    if (binCount[i] <= 0) continue;
    if (cand->count == kKnapsackMaxCandidates) {
      binCount[i] = 0;
      continue;
    }
    cand->count++;
    cand->totalLength += rowLength[i];
    cand->maxLength = std::max(cand->maxLength, rowLength[i]);
  }
  return true;
}

// Second pass: the entries of candidate c at starts[c] .. starts[c+1]-1 in pattern order.
bool fillCandidates(const OBX_context *ctx, const double *jacValues, const int32_t *binCount,
                    const int64_t *rowLength, int32_t *list, int32_t *candidateOf,
                    int64_t *starts, int64_t *fill, int32_t *entryVars, double *entryCoefs) {
  int32_t c = 0;
  starts[0] = 0;
  for (int32_t i = 0; i < ctx->app_m; i++) {
    candidateOf[i] = -1;
    if (binCount[i] <= 0) continue;
    list[c] = i;
    candidateOf[i] = c;
    fill[c] = starts[c];
    starts[c + 1] = starts[c] + rowLength[i];
    c++;
  }
  for (int64_t k = 0; k < ctx->app_nnzJ; k++) {
    if (timeReachedAt(ctx, k)) return false;
    const int32_t cc = candidateOf[ctx->app_jacIndexCons[k]];
    if (cc < 0) continue;
    const int64_t at = fill[cc]++;
    entryVars[at] = ctx->app_jacIndexVars[k];
    entryCoefs[at] = jacValues[k];
  }
  return true;
}

// Moves a non-binary term with coefficient f and variable bounds [l, u] into the row bounds.
void moveIntoBounds(double f, double l, double u, double d, double *lo, double *up) {
  if (f > 0) {
    if (*up < d) *up = l <= -d ? DBL_MAX : *up - f * l;
    if (*lo > -d) *lo = u >= d ? -DBL_MAX : *lo - f * u;
  } else {
    if (*up < d) *up = u >= d ? DBL_MAX : *up - f * u;
    if (*lo > -d) *lo = l <= -d ? -DBL_MAX : *lo - f * l;
  }
}

// Integral and small enough that sums of such values are exact.
bool isIntegral(double v) { return v == floor(v) && fabs(v) < kExactIntegers; }

void complementShift(double c, double d, double *lo, double *up) {
  if (*up < d && c < 0) *up -= c;
  if (*lo > -d && c > 0) *lo -= c;
}

}  // namespace

int32_t CUTSknapsackForm(OBX_context *ctx, int32_t entryCount, const int32_t *entryVars,
                         const double *entryCoefs, const int32_t *varTypes, const double *varLo,
                         double lo, double up, const double *varUp, double *rhs,
                         int32_t *itemCount, int32_t *itemVars, double *itemCoefs,
                         int32_t *complemented, int32_t *workStatus, double *workCoefs,
                         int32_t *workFlags) {
  const double d = ctx->bndrange;
  *itemCount = 0;
  // Size of the terms summed into the capacity. With fractional data the capacity may come out
  // a few units in the last place of this size short (0.005 as 2 - 1.995), and that must not
  // cut off a point on the row; integral data are summed exactly.
  auto finite = [d](double v) { return v > -d && v < d ? v : 0.0; };
  double size = fmax(fabs(finite(lo)), fabs(finite(up)));
  bool integral = isIntegral(finite(lo)) && isIntegral(finite(up));
  for (int32_t k = 0; k < entryCount; k++) {
    const int32_t j = entryVars[k];
    integral = integral && isIntegral(entryCoefs[k]);
    if (varTypes[j] != OBX_VARTYPE_BINARY) {
      moveIntoBounds(entryCoefs[k], varLo[j], varUp[j], d, &lo, &up);
      size += fabs(entryCoefs[k]) * fmax(fabs(finite(varLo[j])), fabs(finite(varUp[j])));
      integral = integral && isIntegral(finite(varLo[j])) && isIntegral(finite(varUp[j]));
    } else {
      size += 2.0 * fabs(entryCoefs[k]);  // a binary fixed at one is shifted twice
    }
  }
  if (lo <= -d && up >= d) return 0;

  for (int32_t k = 0; k < entryCount; k++) {
    const int32_t j = entryVars[k];
    workStatus[k] = kNotItem;
    workCoefs[k] = entryCoefs[k];
    workFlags[k] = 0;
    if (varTypes[j] != OBX_VARTYPE_BINARY) continue;
    if (varLo[j] != varUp[j])
      workStatus[k] = j;
    else if (nearlyEqual(varLo[j], 1.0, kEps) && nearlyEqual(varUp[j], 1.0, kEps))
      workStatus[k] = kFixedAtOne;
  }
  // A binary fixed at one is shifted here and once more with the items below.
  for (int32_t k = 0; k < entryCount; k++)
    if (workStatus[k] == kFixedAtOne) complementShift(workCoefs[k], d, &lo, &up);
  for (int32_t k = 0; k < entryCount; k++)
    if (workStatus[k] != kNotItem) complementShift(workCoefs[k], d, &lo, &up);

  if (lo <= -d && up >= d) return 0;
  if ((lo <= -d && up < 0) || (up >= d && lo > 0) || (up < 0 && lo > 0)) {
    *rhs = -1.0;
    return 1;
  }

  const bool upperSide = up >= 0 && (lo >= 0 || up <= fabs(lo));
  *rhs = upperSide ? up : -lo;
  for (int32_t k = 0; k < entryCount; k++) {
    if (workStatus[k] < 0) continue;
    const double c = workCoefs[k];
    if (upperSide) {
      workFlags[k] = c < 0 ? 1 : 0;
      workCoefs[k] = c < 0 ? -c : c;
    } else {
      workFlags[k] = c > 0 ? 1 : 0;
      workCoefs[k] = c > 0 ? c : -c;
    }
  }
  // Items by increasing coefficient, ties in row order; zero coefficients are dropped.
  int32_t n = 0;
  for (int32_t k = 0; k < entryCount; k++)
    if (workStatus[k] >= 0 && workCoefs[k] != 0.0) itemVars[n++] = k;
  std::stable_sort(itemVars, itemVars + n,
                   [&](int32_t a, int32_t b) { return workCoefs[a] < workCoefs[b]; });
  for (int32_t i = 0; i < n; i++) {
    const int32_t k = itemVars[i];
    itemCoefs[i] = workCoefs[k];
    complemented[i] = workFlags[k];
    itemVars[i] = workStatus[k];
  }
  *itemCount = n;
  *rhs *= 1.0 + n * kEps;
  if (*rhs > 0.0 && !integral) *rhs += (entryCount + 2) * kEps * size;
  return 1;
}

void CUTSknapsackCovers(OBX_context *ctx, int32_t itemCount, const double *itemCoefs,
                        const int32_t *itemVars, const int32_t *complemented, int32_t debug,
                        double rhs, FILE *debugFile, int32_t *workColumns, double *workValues,
                        int32_t *workRows, MINLPlinCons *store) {
  (void)ctx;
  const int32_t n = itemCount;
  const double b = rhs;
  int32_t k = 0;
  for (double sum = 0.0; k < n && sum + itemCoefs[k] <= b; k++) sum += itemCoefs[k];
  if (k == n) {
    debugLine(debug, debugFile, "  -- No useful knapsack cuts exist.\n");
    return;
  }
  const double q = b / itemCoefs[0];
  if (k == floor(q) && q - floor(q) <= n * kEps * q) {
    debugLine(debug, debugFile, "  -- No useful knapsack cuts exist.\n");
    return;
  }
  appendCover(store, 0, n, k, itemVars, complemented, workColumns, workValues, workRows);
  if (debug == 1 && debugFile)
    fprintf(debugFile, "  -- Added an extended dependent set cover inequality. NumNnz = %i\n", n);
  int32_t added = 0, addedNnz = 0;
  if (k > 1) {
    // A pending cover waits for the next position: a drop there supersedes it.
    int32_t pending = -1, pendingBound = 0, lastDrop = -1;
    auto flush = [&]() {
      appendCover(store, pending, n, pendingBound, itemVars, complemented, workColumns,
                  workValues, workRows);
      added++;
      addedNnz += n - pending;
      pending = -1;
    };
    for (int32_t o = 1; o < n; o++) {
      int32_t summed = 0;
      double sum = 0.0;
      bool exceeded = false;
      for (int32_t i = o; i < n && summed < k; i++, summed++) {
        sum += itemCoefs[i];
        if (sum > b) {
          exceeded = true;
          break;
        }
      }
      if (!exceeded && summed < k) break;  // the items ran out
      if (!exceeded) continue;             // k items fit
      if (pending >= 0 && lastDrop != o - 1) flush();
      lastDrop = o;
      k--;
      pending = o;
      pendingBound = k;
      if (k <= 1) break;
    }
    if (pending >= 0) flush();
  }
  if (debug == 1 && debugFile)
    fprintf(debugFile, "  -- Added another %d dependent set covers. NumNnz = %i\n", added,
            addedNnz);
}

void CUTSaddKnapsack(OBX_context *ctx, const double *jacValues, int32_t debug, FILE *debugFile,
                     MINLPlinCons *store, int32_t *numCandidates, int32_t *numAdded) {
  *numCandidates = 0;
  *numAdded = 0;
  const int32_t m = ctx->app_m;
  if (m <= 0) return;
  const double d = ctx->bndrange;
  TempArray<int32_t> binCount(ctx, countOf(m));
  TempArray<int64_t> rowLength(ctx, countOf(m));
  Candidates cand;
  if (!selectCandidates(ctx, binCount.get(), rowLength.get(), &cand)) return;

  TempArray<int32_t> list(ctx, countOf(cand.count));
  TempArray<int32_t> candidateOf(ctx, countOf(m));
  TempArray<int64_t> starts(ctx, countOf(cand.count) + 1);
  TempArray<int64_t> fill(ctx, countOf(cand.count));
  TempArray<int32_t> entryVars(ctx, countOf(cand.totalLength));
  TempArray<double> entryCoefs(ctx, countOf(cand.totalLength));
  if (!fillCandidates(ctx, jacValues, binCount.get(), rowLength.get(), list.get(),
                      candidateOf.get(), starts.get(), fill.get(), entryVars.get(),
                      entryCoefs.get()))
    return;

  *numCandidates = cand.count;
  const uint64_t width = countOf(cand.maxLength);
  TempArray<int32_t> itemVars(ctx, width), flags(ctx, width), status(ctx, width);
  TempArray<int32_t> workFlags(ctx, width), coverColumns(ctx, width), coverRows(ctx, width);
  TempArray<double> itemCoefs(ctx, width), workCoefs(ctx, width), coverValues(ctx, width);
  if (debug == 1 && debugFile)
    fprintf(debugFile, "CUTSaddKnapsack is considering %d candidate constraints.\n", cand.count);
  CUTSstats *record = CUTSstatsOf(ctx, kCutFamilyKnapsack);

  for (int32_t c = 0; c < cand.count; c++) {
    if (CUTSmipTimeReached(ctx)) return;
    const int32_t i = list[c];
    const double constant = ctx->app_cConstants ? ctx->app_cConstants[i] : 0.0;
    const double lo = ctx->app_cLoBnds[i] > -d ? ctx->app_cLoBnds[i] - constant : ctx->app_cLoBnds[i];
    const double up = ctx->app_cUpBnds[i] < d ? ctx->app_cUpBnds[i] - constant : ctx->app_cUpBnds[i];
    double rhs = 0.0;
    int32_t count = 0;
    const int64_t start = starts[c];
    const int32_t length = static_cast<int32_t>(starts[c + 1] - start);
    if (CUTSknapsackForm(ctx, length, entryVars.get() + start, entryCoefs.get() + start,
                         ctx->app_varType, ctx->app_xLoBnds, lo, up, ctx->app_xUpBnds, &rhs,
                         &count, itemVars.get(), itemCoefs.get(), flags.get(), status.get(),
                         workCoefs.get(), workFlags.get()) == 0) {
      debugLine(debug, debugFile, "  -- Candidate is not a knapsack constraint.\n");
      continue;
    }
    if (rhs < 0) {
      logPrintf(ctx, "WARNING -- constraint %d may be unsatisfiable, continuing.\n", i);
      logPrintf(ctx, "  Knapsack cut analysis detected infeasibility.\n");
      return;
    }
    if (rhs == 0) continue;
    if (count <= 1) {
      debugLine(debug, debugFile, "  -- Candidate ignored, too short.\n");
      continue;
    }
    const int32_t before = MINLPlinConsNumCons(store);
    // An item heavier than the capacity is fixed: x = 0, or x = 1 when complemented.
    for (; count > 0 && itemCoefs[count - 1] > rhs; count--) {
      const int32_t var = itemVars[count - 1];
      const double value = flags[count - 1] ? 1.0 : 0.0;
      const double one = 1.0;
      const int32_t row = 0;
      appendRow(store, 1, &row, &var, &one, value, value);
    }
    CUTSknapsackCovers(ctx, count, itemCoefs.get(), itemVars.get(), flags.get(), debug, rhs,
                       debugFile, coverColumns.get(), coverValues.get(), coverRows.get(), store);
    *numAdded += MINLPlinConsNumCons(store) - before;
    if (record) record->rootCuts = *numAdded;
  }
}

void CUTSprintKnapsackRow(int32_t nnz, const int32_t *vars, const double *coefs,
                          const int32_t *flipped, double lo, double up) {
  printf("    * nnz = %i\n", nnz);
  printf("    * Lower bound = %16.8e <=\n", lo);
  for (int32_t k = 0; k < nnz; k++)
    printf("    + (%16.8e * x[%3d])  <Flipped=%d>\n", coefs[k], vars[k], flipped[k]);
  printf("    * <= Upper bound = %16.8e\n", up);
}

void CUTSprintRow(int32_t nnz, const int32_t *vars, const double *coefs, double lo, double up) {
  printf("    * nnz = %i\n", nnz);
  printf("    * Lower bound = %16.8e <=\n", lo);
  for (int32_t k = 0; k < nnz; k++) printf("    + (%16.8e * x[%3d])\n", coefs[k], vars[k]);
  printf("    * <= Upper bound = %16.8e\n", up);
}

void CUTSprintPoint(int32_t count, const int32_t *vars, const double *x) {
  for (int32_t k = 0; k < count; k++) printf("x[var %3i] = % e\n", vars[k], x[vars[k]]);
}
