// Zero-half cuts at the root (a divisibility rule on single linear constraints) and the row
// steps of a node round: which relaxation rows are integer rows, their integer form for the
// engines, and the engines' cuts as rows a.x <= rhs.
#include "cuts/zerohalf_cuts.h"

#include <math.h>

#include <algorithm>

#include "core/memory.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "cuts/cut_time.h"

namespace {

// Derives cuts from single constraints at the root and converts rows for the zero-half engines in
// a node round. The root path picks constraints with only integer variables and integral
// coefficients, gathers their entries by row, and offers each finite side to the divisibility
// rule, passing successes to a sink. The node helpers share one notion of infinity and of
// integrality: CUTSzeroHalfRowMark has to accept a row before CUTSzeroHalfIntRow converts it,
// because the conversion does no range checks of its own. CUTSzeroHalfCutToRow brings an engine's
// cut back to <= form.
constexpr double kEps = 0x1p-52;
constexpr double kIntegralTol = 1e-15;
constexpr double kIntInfinity = 1e9;  // bounds of this magnitude are infinite for the engines
constexpr int32_t kIntInfBound = 1000000000;
constexpr int32_t kMaxRootRows = 10000;
// The pattern passes look at the clock once per this many entries: one query per entry would
// cost more than the pass.
constexpr int64_t kClockStride = 1024;

// Euclid's algorithm on doubles, where a remainder below kEps counts as zero. For 12 and 18 the
// pairs run (18, 12), (12, 6), (6, 0) and the result is 6.
double euclid(double a, double b) {
  while (b >= kEps) {
    const double t = fmod(a, b);
    a = b;
    b = t;
  }
  return a;
}

bool isIntegerVar(const OBX_context *master, int32_t v) {
  return master->app_varType && (master->app_varType[v] == 1 || master->app_varType[v] == 2);
}

// A side used for the integer right-hand side must fit in an int after rounding.
bool representable(double v) { return v > -2147483648.0 && v < 2147483647.0; }

}  // namespace

// A value below kEps counts as zero and yields the other argument; two of them yield 1, so the
// result can be used as a divisor.
double CUTSgcd(double a, double b) {
  const bool aSmall = a < kEps, bSmall = b < kEps;
  if (aSmall && bSmall) return 1.0;
  if (aSmall) return b;
  if (bSmall) return a;
  return euclid(a, b);
}

// Works on magnitudes and skips zeros: {0, -4, 6} gives 2. An empty or all-zero array gives 1.
double CUTSgcdArray(const double *values, int32_t count) {
  if (count <= 0) return 1.0;
  double g = fabs(values[0]);
  if (count == 1) return g < kEps ? 1.0 : g;
  for (int32_t k = 1; k < count; k++) {
    const double m = fabs(values[k]);
    if (m <= kEps) continue;
    g = g < kEps ? m : euclid(g, m);
  }
  return g < kEps ? 1.0 : g;
}

// Scales the row by the common divisor, then needs even coefficients and an odd K. For example 6x
// + 12y <= 9 becomes 2x + 4y <= 3 and then x + 2y <= 1. The coefficients are changed in place even
// when 0 is returned, while rhs is written only on success.
int CUTSzeroHalfRootRow(int32_t nnz, double *coefs, double K, double *rhs) {
  const double g = CUTSgcd(CUTSgcdArray(coefs, nnz), K);
  if (g > 1.0) {
    for (int32_t k = 0; k < nnz; k++) coefs[k] /= g;
    K /= g;
  }
  if (fabs(fmod(K, 2.0)) <= kEps) return 0;
  for (int32_t k = 0; k < nnz; k++)
    if (fabs(fmod(coefs[k], 2.0)) >= kEps) return 0;
  double largest = 0.0;
  for (int32_t k = 0; k < nnz; k++) {
    coefs[k] /= 2.0;
    largest = std::max(largest, fabs(coefs[k]));
  }
  // A row without nonzero coefficients passes the evenness test trivially and is rejected here.
  if (largest == 0.0) return 0;
  *rhs = floor(K / 2.0);
  return 1;
}

// Returns 0 when finished and -1 when time runs out, in which case the sink may already have
// received cuts. The examined count is the number of selected constraints, not of cuts.
int CUTSzeroHalfRootDerive(OBX_context *master, const double *jacValues, int32_t *examined,
                           CUTSzeroHalfRootSink sink, void *user) {
  *examined = 0;
  const int32_t m = master->app_m;
  if (m <= 0) return 0;
  const int64_t nnzJ = master->app_nnzJ;
  const int32_t *cons = master->app_jacIndexCons, *vars = master->app_jacIndexVars;

  // Entries counted per constraint; -1 marks an excluded constraint.
  TempArray<int32_t> counted(master, static_cast<uint64_t>(m));
  // Constraints of another type start excluded, and a single continuous variable or fractional
  // coefficient excludes the rest for good.
  for (int32_t j = 0; j < m; j++) counted[j] = master->app_cType[j] == 1 ? 0 : -1;
  for (int64_t e = 0; e < nnzJ; e++) {
    if (e % kClockStride == 0 && CUTSmipTimeReached(master)) return -1;
    const int32_t j = cons[e];
    if (counted[j] < 0) continue;
    int32_t k;
    if (isIntegerVar(master, vars[e]) && isIntegral(&k, kIntegralTol, jacValues[e]))
      counted[j]++;
    else
      counted[j] = -1;
  }
  int32_t selected = 0;
  // Row of each selected constraint, -1 for the others; starts of the selected rows.
  TempArray<int32_t> rowOf(master, static_cast<uint64_t>(m));
  // Constraints without entries are left out, and once the row limit is reached the later ones are
  // ignored.
  for (int32_t j = 0; j < m; j++)
    rowOf[j] = counted[j] > 0 && selected < kMaxRootRows ? selected++ : -1;
  if (selected == 0) return 0;
  *examined = selected;

  TempArray<int64_t> starts(master, static_cast<uint64_t>(selected) + 1);
  // Counts go one place to the right so that the running sum turns them into starts: lengths 2 and
  // 3 give 0, 2, 5. Since starts[0] is never assigned, this relies on TempArray being zeroed.
  for (int32_t j = 0; j < m; j++)
    if (rowOf[j] >= 0) starts[rowOf[j] + 1] = counted[j];
  for (int32_t r = 0; r < selected; r++) starts[r + 1] += starts[r];
  const int64_t total = starts[selected];
  TempArray<int32_t> rowCols(master, static_cast<uint64_t>(std::max<int64_t>(total, 1)));
  TempArray<double> rowVals(master, static_cast<uint64_t>(std::max<int64_t>(total, 1)));
  // The next free position of each row; a separate copy because starts is still needed for the row
  // lengths.
  TempArray<int64_t> fill(master, static_cast<uint64_t>(selected));
  for (int32_t r = 0; r < selected; r++) fill[r] = starts[r];
  for (int64_t e = 0; e < nnzJ; e++) {
    if (e % kClockStride == 0 && CUTSmipTimeReached(master)) return -1;
    const int32_t r = rowOf[cons[e]];
    if (r < 0) continue;
    rowCols[fill[r]] = vars[e];
    rowVals[fill[r]++] = jacValues[e];
  }

  int32_t longest = 1;
  for (int32_t r = 0; r < selected; r++)
    longest = std::max(longest, static_cast<int32_t>(starts[r + 1] - starts[r]));
  // One buffer serves every row and side. CUTSzeroHalfRootRow overwrites it, so it is refilled
  // from rowVals for each side, and a sink that keeps the coefficients has to copy them.
  TempArray<double> side(master, static_cast<uint64_t>(longest));
  const double b = master->bndrange;
  for (int32_t j = 0; j < m; j++) {
    const int32_t r = rowOf[j];
    if (r < 0) continue;
    if (CUTSmipTimeReached(master)) return -1;
    const int32_t nnz = static_cast<int32_t>(starts[r + 1] - starts[r]);
    const int32_t *cols = rowCols.get() + starts[r];
    const double *vals = rowVals.get() + starts[r];
    const double lo = master->app_cLoBnds[j], up = master->app_cUpBnds[j];
    double rhs;
    // The lower side lo <= a.x is used as -a.x <= -lo. A constraint with two finite sides is tried
    // twice and may give two cuts.
    if (lo > -b) {
      for (int32_t k = 0; k < nnz; k++) side[k] = -vals[k];
      if (CUTSzeroHalfRootRow(nnz, side.get(), ceil(-lo), &rhs))
        sink(user, nnz, cols, rhs, side.get());
    }
    if (up < b) {
      for (int32_t k = 0; k < nnz; k++) side[k] = vals[k];
      if (CUTSzeroHalfRootRow(nnz, side.get(), ceil(up), &rhs))
        sink(user, nnz, cols, rhs, side.get());
    }
  }
  return 0;
}

// Returns the number of entries of a usable row and 0 for any other, so an empty row also counts
// as unusable.
int32_t CUTSzeroHalfRowMark(OBX_context *master, int32_t len, const int32_t *cols,
                            const double *vals, double lo, double up) {
  const bool upFinite = up < kIntInfinity, loFinite = lo > -kIntInfinity;
  // A side can count as finite here and still be too large in magnitude: an upper side of -3e9 is
  // below kIntInfinity but does not fit in an int.
  if (!upFinite && !loFinite) return 0;
  // The sides that become the integer right-hand side must fit in an int.
  if (upFinite && !representable(ceil(up))) return 0;
  if (loFinite && !representable(floor(lo))) return 0;
  // With two finite sides only an equation has a single integer right-hand side. Sides 5 and 5
  // pass, while 2 and 5 are refused.
  if (upFinite && loFinite && static_cast<int32_t>(ceil(up)) != static_cast<int32_t>(floor(lo)))
    return 0;
  int32_t mark = 0;
  for (int32_t k = 0; k < len; k++) {
    int32_t c;
    if (!isIntegral(&c, kIntegralTol, vals[k]) || !isIntegerVar(master, cols[k])) return 0;
    mark++;
  }
  return mark;
}

// Tests that x satisfies the row within kEps, using the rounded coefficients. This matters because
// separateZeroHalfCuts returns -1 without cuts for the whole system when the point violates one
// row.
int CUTSzeroHalfRowFits(OBX_context *master, int32_t len, const int32_t *cols,
                        const double *vals, double lo, double up, const double *x) {
  double activity = 0.0;
  for (int32_t k = 0; k < len; k++) {
    const int32_t v = cols[k];
    // A variable that is infinite on both sides rules the row out; one finite bound is enough to
    // stay.
    if (fabs(master->app_xLoBnds[v]) > kIntInfinity && fabs(master->app_xUpBnds[v]) > kIntInfinity)
      return 0;
    int32_t c = 0;
    isIntegral(&c, kIntegralTol, vals[k]);
    activity += c * x[v];
  }
  return activity >= lo - kEps && activity <= up + kEps;
}

// Rounds outward, so the integer box contains the original one: bounds 0.5 and 2.3 become 0 and 3.
// Infinite bounds are replaced before the cast, which could not hold them.
void CUTSzeroHalfColBounds(OBX_context *master, int32_t *colLower, int32_t *colUpper) {
  for (int32_t j = 0; j < master->app_n; j++) {
    const double l = master->app_xLoBnds[j], u = master->app_xUpBnds[j];
    colLower[j] = fabs(l) > kIntInfinity ? -kIntInfBound : static_cast<int32_t>(floor(l));
    colUpper[j] = fabs(u) > kIntInfinity ? kIntInfBound : static_cast<int32_t>(ceil(u));
  }
}

// Expects a row that CUTSzeroHalfRowMark accepted. The last branch takes everything that is not
// one-sided as an equation and reads only the upper side, which is right only because that check
// made both sides agree.
void CUTSzeroHalfIntRow(int32_t len, const double *vals, double lo, double up, int32_t *intVals,
                        int32_t *rhs, char *sense) {
  // The nearest integer: a coefficient a hair below an integer is that integer.
  for (int32_t k = 0; k < len; k++) {
    intVals[k] = 0;
    isIntegral(&intVals[k], kIntegralTol, vals[k]);
  }
  if (up < kIntInfinity && lo <= -kIntInfinity) {
    *rhs = static_cast<int32_t>(ceil(up));
    *sense = 'L';
  } else if (lo > -kIntInfinity && up >= kIntInfinity) {
    *rhs = static_cast<int32_t>(floor(lo));
    *sense = 'G';
  } else {
    *rhs = static_cast<int32_t>(ceil(up));
    *sense = 'E';
  }
}

// A cut whose sense is not 'L' is negated on both sides: 2x + 3y >= 4 becomes -2x - 3y <= -4.
void CUTSzeroHalfCutToRow(int32_t len, const int32_t *intVals, int32_t rhs, char sense,
                          double *vals, double *rowRhs) {
  const double sign = sense == 'L' ? 1.0 : -1.0;
  for (int32_t k = 0; k < len; k++) vals[k] = sign * intVals[k];
  *rowRhs = sign * rhs;
}
