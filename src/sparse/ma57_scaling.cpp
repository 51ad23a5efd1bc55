// Symmetric scaling of the MA57 factorization: the permuted matrix as a column store in the low
// parts of FACT and IFACT, the matching on the logarithms of its magnitudes, and the factors,
// with the structurally singular case handled by matching the matched part again.
#include <float.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "sparse/ma57_scaling.h"

namespace {

constexpr double kInfinity = DBL_MAX;  // RINF

// The permuted row store and the scale factors.
struct Store {
  int64_t n, nz;
  double *values;         // values[t-1]: value of slot t
  const int64_t *column;  // column[t-1]: variable of slot t
  const int64_t *lrow;
  int64_t *keep;  // KEEP(1..N): position of each variable (work while matching)
  int64_t *ppos;  // variable at each position; negated while unmatched
  double *factor;  // factor[v-1]: scale factor of variable v
};

// Work of one matching of order `order` with ne2 entries after expansion.
struct Work {
  int64_t *colStart, *marker, *rows, *out, *pr, *q, *l;
  double *values, *u, *d, *cmax;
};

Work workAt(double *fact, int64_t *ifact, int64_t n, int64_t ne2) {
  Work w;
  w.colStart = ifact;
  w.marker = ifact + n + 1;
  w.rows = ifact + 2 * n + 1;
  w.out = w.rows + ne2;
  w.pr = w.out + n;
  w.q = w.pr + n;
  w.l = w.q + n;
  w.values = fact;
  w.u = fact + ne2;
  w.d = w.u + n;
  w.cmax = w.d + n;
  return w;
}

// Lower triangle of the permuted matrix by columns, positions renumbered by newNumber (0 drops a
// position; NULL keeps them all); repeats are summed, a zero met first is dropped.
void buildColumnStore(const Store &s, const Work &w, int64_t order, const int64_t *newNumber) {
  std::fill(w.marker, w.marker + order, 0);
  int64_t next = 1, column = 0;
  w.colStart[0] = 1;
  const double *value = s.values;
  const int64_t *variable = s.column;
  for (int64_t p = 1; p <= s.n; p++) {
    int64_t cp = newNumber ? newNumber[p - 1] : p;
    int64_t slots = s.lrow[p - 1];
    for (int64_t t = 0; t < slots && cp != 0; t++) {
      int64_t j = s.keep[variable[t] - 1];
      int64_t cj = newNumber ? newNumber[j - 1] : j;
      if (cj == 0) continue;
      if (w.marker[cj - 1] >= w.colStart[cp - 1]) {
        w.values[w.marker[cj - 1] - 1] += value[t];
      } else if (value[t] != 0.0) {
        w.rows[next - 1] = cj;
        w.values[next - 1] = value[t];
        w.marker[cj - 1] = next++;
      }
    }
    value += slots;
    variable += slots;
    if (cp != 0) w.colStart[++column] = next;
  }
}

// Costs c_j - ln|a| with c_j = ln of the column's largest magnitude (RINF / order for a column
// of zeros); the largest magnitudes are kept in cmax.
void computeCosts(const Work &w, int64_t order) {
  for (int64_t j = 0; j < order; j++) {
    double largest = 0.0;
    for (int64_t k = w.colStart[j]; k < w.colStart[j + 1]; k++) {
      w.values[k - 1] = fabs(w.values[k - 1]);
      largest = std::max(largest, w.values[k - 1]);
    }
    w.cmax[j] = largest;
    double top = largest > 0.0 ? log(largest) : kInfinity / static_cast<double>(order);
    for (int64_t k = w.colStart[j]; k < w.colStart[j + 1]; k++) {
      w.values[k - 1] = top - log(w.values[k - 1]);
    }
  }
}

// Column store, expansion, costs and matching of order `order`; IPERM goes to KEEP(1..order).
// Returns the number matched.
int64_t matchStore(const Store &s, double *fact, int64_t *ifact, int64_t order,
                   const int64_t *newNumber, Work *out) {
  Work build = workAt(fact, ifact, s.n, 0);
  buildColumnStore(s, build, order, newNumber);
  const int64_t yes = 1;
  MA57expandSymmetric(&order, build.rows, build.colStart, &yes, build.values, s.keep);
  int64_t ne2 = build.colStart[order] - 1;
  Work w = workAt(fact, ifact, s.n, ne2);
  computeCosts(w, order);
  int64_t num = 0;
  MA57weightedMatching(&order, &ne2, w.colStart, w.rows, w.values, s.keep, &num, w.marker, w.out,
                       w.pr, w.q, w.l, w.u, w.d);
  *out = w;
  return num;
}

void restorePositions(const Store &s) {
  for (int64_t p = 1; p <= s.n; p++) s.keep[llabs(s.ppos[p - 1]) - 1] = p;
}

// Structurally singular matrix: the matched part is matched again, and each unmatched variable
// takes the reciprocal of its largest scaled coupling to the others (1.0 when it has none).
void singularFactors(const Store &s, double *fact, int64_t *ifact, const Work &first) {
  int64_t *newNumber = first.out;  // free once the first matching is done
  int64_t nnew = 0;
  for (int64_t p = 1; p <= s.n; p++) {
    if (s.keep[p - 1] < 0) {
      s.ppos[p - 1] = -s.ppos[p - 1];
      newNumber[p - 1] = 0;
    } else {
      newNumber[p - 1] = ++nnew;
    }
  }
  restorePositions(s);
  Work w;
  matchStore(s, fact, ifact, nnew, newNumber, &w);
  std::fill(w.d, w.d + nnew, 0.0);
  int64_t r = 0;
  for (int64_t p = 1; p <= s.n; p++) {
    int64_t v = s.ppos[p - 1];
    if (v < 0) {
      s.factor[-v - 1] = 0.0;
    } else {
      s.factor[v - 1] = sqrt(exp(w.u[r++]));
    }
  }
  restorePositions(s);
  const double *value = s.values;
  const int64_t *variable = s.column;
  for (int64_t p = 1; p <= s.n; p++) {
    int64_t v = llabs(s.ppos[p - 1]);
    bool unmatched = s.ppos[p - 1] < 0;
    for (int64_t t = 0; t < s.lrow[p - 1]; t++) {
      int64_t u = variable[t];
      double magnitude = fabs(value[t]);
      if (unmatched) {
        if (u != v) s.factor[v - 1] = std::max(s.factor[v - 1], magnitude * s.factor[u - 1]);
      } else if (s.ppos[s.keep[u - 1] - 1] < 0) {
        s.factor[u - 1] = std::max(s.factor[u - 1], magnitude * s.factor[v - 1]);
      }
    }
    value += s.lrow[p - 1];
    variable += s.lrow[p - 1];
  }
  for (int64_t p = 1; p <= s.n; p++) {
    if (s.ppos[p - 1] > 0) continue;
    int64_t v = -s.ppos[p - 1];
    s.ppos[p - 1] = v;
    s.factor[v - 1] = s.factor[v - 1] != 0.0 ? 1.0 / s.factor[v - 1] : 1.0;
  }
}

}  // namespace

void ma57ScaleMatrix(int64_t n, int64_t nz, double *FACT, int64_t lfact, int64_t la,
                     int64_t *IFACT, int64_t lifact, int64_t *KEEP, int64_t *PPOS,
                     const int64_t *LROW, double *RINFO, double *BIGA) {
  Store s{n, nz, FACT + la - nz, IFACT + lifact - nz, LROW, KEEP, PPOS, FACT + lfact - n - 1};
  Work w;
  int64_t num = matchStore(s, FACT, IFACT, n, nullptr, &w);
  if (num == n) {
    for (int64_t j = 0; j < n; j++) {
      w.d[j] -= log(w.cmax[j]);
      s.factor[PPOS[j] - 1] = sqrt(exp(w.u[j] + w.d[j]));
    }
    restorePositions(s);
  } else {
    singularFactors(s, FACT, IFACT, w);
  }
  RINFO[15] = *std::min_element(s.factor, s.factor + n);
  RINFO[16] = *std::max_element(s.factor, s.factor + n);
  double biga = 0.0;
  const int64_t *variable = s.column;
  double *value = s.values;
  for (int64_t p = 1; p <= n; p++) {
    double rowFactor = s.factor[PPOS[p - 1] - 1];
    for (int64_t t = 0; t < LROW[p - 1]; t++, value++, variable++) {
      *value = rowFactor * *value * s.factor[*variable - 1];
      biga = std::max(biga, fabs(*value));
    }
  }
  *BIGA = biga;
}
