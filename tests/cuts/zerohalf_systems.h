// Small integer row systems for the zero-half separator tests: building them, running the
// separator, and checking a cut against every integer point of a small box by enumeration.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "cuts/zerohalf.h"

// Builds small integer row systems with box bounds, hands them to the zero-half separator and
// gives the tools to judge its cuts. An IntSystem keeps its rows as an editable list and flattens
// them on demand into the parallel arrays that a ZHinput points to; runSeparator passes those
// arrays to the entry and copies the cuts into vectors. Validity is decided without the
// separator's help: cutIsValid tries the cut at each feasible point that forEachIntegerPoint
// finds. That walk steps by ones from lower to upper, so each column needs lower <= upper.
struct IntRow {
  std::vector<int32_t> cols;
  std::vector<int32_t> vals;
  char sense;
  int32_t rhs;
};

struct IntSystem {
  int32_t numCols = 0;
  std::vector<IntRow> rows;
  std::vector<int32_t> lower, upper;

  // Flat arrays as the separator takes them.
  std::vector<int32_t> starts, lengths, cols, vals, rhs;
  std::string sense;

  // Rebuilds the arrays from nothing, so a test may edit rows between two calls. The triangle
  // gives starts 0 2 4, lengths 2 2 2 and cols 0 1 1 2 0 2.
  void flatten() {
    starts.clear();
    lengths.clear();
    cols.clear();
    vals.clear();
    rhs.clear();
    sense.clear();
    for (const IntRow &r : rows) {
      starts.push_back(static_cast<int32_t>(cols.size()));
      lengths.push_back(static_cast<int32_t>(r.cols.size()));
      cols.insert(cols.end(), r.cols.begin(), r.cols.end());
      vals.insert(vals.end(), r.vals.begin(), r.vals.end());
      rhs.push_back(r.rhs);
      sense.push_back(r.sense);
    }
  }

  // The result points into this system's vectors and into x without copying. Both must outlive it,
  // and editing the flat arrays or calling flatten again can leave it stale.
  ZHinput input(const std::vector<double> &x) {
    flatten();
    return ZHinput{static_cast<int32_t>(rows.size()), numCols, static_cast<int32_t>(cols.size()),
                   starts.data(), lengths.data(), cols.data(), vals.data(), lower.data(),
                   upper.data(), rhs.data(), sense.data(), x.data()};
  }
};

struct SeparatedCut {
  std::vector<int32_t> cols;
  std::vector<int32_t> vals;
  int32_t rhs;
  char sense;
};

struct SeparatorResult {
  int code = 0;
  std::vector<SeparatedCut> cuts;
};

inline SeparatorResult runSeparator(OBX_context *ctx, IntSystem &sys,
                                    const std::vector<double> &x) {
  ZHinput in = sys.input(x);
  SeparatorResult res;
  int count = -7, total = -7;
  int *begin = nullptr, *length = nullptr, *index = nullptr, *value = nullptr, *cutRhs = nullptr;
  char *cutSense = nullptr;
  res.code = separateZeroHalfCuts(ctx, in.numRows, in.numCols, in.nnz, in.rowStarts,
                                  in.rowLengths, in.colIndices, in.values, in.colLower,
                                  in.colUpper, in.rhs, in.sense, in.x, 0, &count, &total, &begin,
                                  &length, &index, &value, &cutRhs, &cutSense);
  // Only result 1 hands over arrays; with any other code there is nothing to copy or free.
  if (res.code == 1) {
    for (int k = 0; k < count; k++) {
      SeparatedCut c;
      for (int e = begin[k]; e < begin[k] + length[k]; e++) {
        c.cols.push_back(index[e]);
        c.vals.push_back(value[e]);
      }
      c.rhs = cutRhs[k];
      c.sense = cutSense[k];
      res.cuts.push_back(c);
    }
    freeIntArray(&begin);
    freeIntArray(&length);
    freeIntArray(&index);
    freeIntArray(&value);
    freeIntArray(&cutRhs);
    freeCharArray(&cutSense);
  }
  return res;
}

// Calls f on every integer point of the box that satisfies every row of the system.
inline void forEachIntegerPoint(const IntSystem &sys,
                                const std::function<void(const std::vector<int32_t> &)> &f) {
  std::vector<int32_t> p(sys.lower);
  const int32_t n = sys.numCols;
  for (;;) {
    bool feasible = true;
    for (const IntRow &r : sys.rows) {
      // 64 bits, because the tests scale coefficients up to 3 * (2^27 - 1) and a few such products
      // overflow 32.
      int64_t act = 0;
      for (size_t k = 0; k < r.cols.size(); k++) act += int64_t{r.vals[k]} * p[r.cols[k]];
      if ((r.sense == 'L' && act > r.rhs) || (r.sense == 'G' && act < r.rhs) ||
          (r.sense == 'E' && act != r.rhs))
        feasible = false;
    }
    if (feasible) f(p);
    int32_t j = 0;
    // Counts like an odometer with column 0 fastest: a column at its upper bound falls back to its
    // lower one and carries. Two binaries give (0,0), (1,0), (0,1), (1,1); then the carry runs
    // past the last column and the walk ends.
    while (j < n && p[j] == sys.upper[j]) {
      p[j] = sys.lower[j];
      j++;
    }
    if (j == n) return;
    p[j]++;
  }
}

// 1 when sum vals*p[cols] <= rhs holds at every integer point of the system.
inline bool cutIsValid(const IntSystem &sys, const std::vector<int32_t> &cols,
                       const std::vector<int32_t> &vals, int64_t rhs) {
  // Stays true when the system has no integer point, as the callback then never runs.
  bool valid = true;
  forEachIntegerPoint(sys, [&](const std::vector<int32_t> &p) {
    int64_t act = 0;
    for (size_t k = 0; k < cols.size(); k++) act += int64_t{vals[k]} * p[cols[k]];
    if (act > rhs) valid = false;
  });
  return valid;
}

inline double cutActivity(const std::vector<int32_t> &cols, const std::vector<int32_t> &vals,
                          const std::vector<double> &x) {
  double act = 0.0;
  for (size_t k = 0; k < cols.size(); k++) act += vals[k] * x[cols[k]];
  return act;
}

// The triangle x0 + x1 <= 1, x1 + x2 <= 1, x0 + x2 <= 1 over binaries.
inline IntSystem triangleSystem() {
  IntSystem s;
  s.numCols = 3;
  s.lower = {0, 0, 0};
  s.upper = {1, 1, 1};
  // The rows sum to 2(x0 + x1 + x2) <= 3; halving and rounding down gives x0 + x1 + x2 <= 1, which
  // (0.5, 0.5, 0.5) violates by 0.5.
  s.rows = {{{0, 1}, {1, 1}, 'L', 1}, {{1, 2}, {1, 1}, 'L', 1}, {{0, 2}, {1, 1}, 'L', 1}};
  return s;
}

// A random system over a small box with a fractional point that satisfies every row with
// little slack, reproducible by seed.
inline IntSystem randomSystem(unsigned seed, std::vector<double> *x) {
  // Unsigned arithmetic wraps modulo 2^64, so a seed gives the same system everywhere and srand
  // has no effect on it.
  uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
  auto next = [&](int32_t lo, int32_t hi) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return lo + static_cast<int32_t>((state >> 33) % static_cast<uint64_t>(hi - lo + 1));
  };
  IntSystem s;
  s.numCols = next(3, 5);
  x->assign(s.numCols, 0.0);
  for (int32_t j = 0; j < s.numCols; j++) {
    const int32_t lo = next(-1, 1);
    s.lower.push_back(lo);
    s.upper.push_back(lo + next(1, 3));
    // Mostly fractional values, sometimes at a bound.
    const int32_t step = next(0, 8);
    (*x)[j] = lo + (s.upper[j] - lo) * step / 8.0;
  }
  const int32_t rows = next(2, 6);
  for (int32_t r = 0; r < rows; r++) {
    IntRow row;
    for (int32_t j = 0; j < s.numCols; j++) {
      const int32_t v = next(-3, 3);
      // The second draw happens only for a nonzero v. Reordering or adding draws changes the
      // system behind every seed. A row may end up with no entries.
      if (v != 0 && next(0, 2) > 0) {
        row.cols.push_back(j);
        row.vals.push_back(v);
      }
    }
    // The point's coordinates are multiples of 1/8, so this sum is exact and an integral activity
    // is not rounded to the next integer. An activity of 1.25 gives rhs 2 for 'L' and 1 for 'G', a
    // slack below 1 either way.
    double act = 0.0;
    for (size_t k = 0; k < row.cols.size(); k++) act += row.vals[k] * (*x)[row.cols[k]];
    const int kind = next(0, 5);
    if (kind == 0) {
      row.sense = 'G';
      row.rhs = static_cast<int32_t>(std::floor(act));
    } else {
      row.sense = 'L';
      row.rhs = static_cast<int32_t>(std::ceil(act));
    }
    s.rows.push_back(row);
  }
  return s;
}
