// MA57 pivot selection and elimination in one front: threshold pivoting with 1x1 and 2x2 pivots
// (ICNTL(7) = 1), the modes without pivoting (2, 3, 4), static pivots, the removal of small rows,
// and the immediate, deferred and contribution-block updates.
//
// The front is dense, row r at A(APOS + (r-1) NFRONT); the elimination works in its upper
// triangle. The strictly lower triangle is scratch: the value of pivot row p in column k that a
// later update still needs, unscaled, is saved at (k, p). Seen by the BLAS (column-major, leading
// dimension NFRONT) a front row is a column.
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <utility>

#include "linalg/blas.h"
#include "sparse/ma57_kernel.h"

namespace {

struct Front {
  double *a;
  int64_t nfront, nass;
  int64_t *index;  // index[r-1]: variable at position r, negated for a 2x2 pivot
  double &operator()(int64_t r, int64_t c) const { return a[(r - 1) * nfront + (c - 1)]; }
};

// One front under elimination: the kernel, the front and the block being searched.
struct Elimination {
  Ma57Kernel &k;
  Front f;
  int64_t blockEnd;  // last position of the candidate block
  bool lastBlock;
  double uu;  // threshold in force
};

enum class Pick { kNone, kOneByOne, kTwoByTwo };

// Symmetric exchange of positions x and y (both unpivoted) in the upper-triangle storage.
void interchange(const Front &f, int64_t x, int64_t y) {
  if (x == y) return;
  if (x > y) std::swap(x, y);
  for (int64_t p = 1; p < x; p++) std::swap(f(p, x), f(p, y));
  std::swap(f(x, x), f(y, y));
  for (int64_t c = x + 1; c < y; c++) std::swap(f(x, c), f(c, y));
  for (int64_t c = y + 1; c <= f.nfront; c++) std::swap(f(x, c), f(y, c));
  std::swap(f.index[x - 1], f.index[y - 1]);
}

// Counts a negative pivot; false when the limit of the caller is exceeded (INFO(24) reports it).
bool countNegative(Ma57Kernel &k, int64_t count) {
  k.neig += count;
  if (count > 0 && k.neig > k.ctx->maxNegPivots) {
    k.info[23] = k.neig;
    return false;
  }
  return true;
}

// row(j) += l * source(j), j < m: one rank-one step of a front row.
inline __attribute__((always_inline)) void addMultiple(double *__restrict row,
                                                       const double *__restrict source, double l,
                                                       int64_t m) {
  for (int64_t j = 0; j < m; j++) row[j] += l * source[j];
}

inline __attribute__((always_inline)) void addTwoMultiples(
    double *__restrict row, const double *__restrict source1, const double *__restrict source2,
    double l1, double l2, int64_t m) {
  for (int64_t j = 0; j < m; j++) row[j] += l1 * source1[j] + l2 * source2[j];
}

// Inverts the 1x1 pivot d at position p = NPIV+1 and updates the later fully summed columns:
// rows in the block at once, the others through the multipliers and the saved values. The
// operation count is an integer sum, kept locally and added once.
MA57_VECTOR_CLONES bool applyOneByOne(Elimination &e, int64_t p, double d) {
  Ma57Kernel &k = e.k;
  const Front &f = e.f;
  double dinv = 1.0 / d;
  f(p, p) = dinv;
  k.rinfo[3] += 1.0;
  if (dinv < 0.0 && !countNegative(k, 1)) return false;
  const int64_t nass = f.nass, nfront = f.nfront, blockEnd = e.blockEnd;
  const bool save = !e.lastBlock;
  int64_t operations = 0;
  for (int64_t c = p + 1; c <= nass; c++) {
    double u = f(p, c);
    double l = -u * dinv;
    if (c <= blockEnd) {
      int64_t m = nfront - c + 1;
      addMultiple(&f(c, c), &f(p, c), l, m);
      operations += 2 * m + 1;
    }
    if (save) f(c, p) = u;
    f(p, c) = l;
  }
  k.rinfo[3] += static_cast<double>(operations);
  k.npiv++;
  k.npivtot++;
  return true;
}

// The same for a 2x2 pivot at positions p, p+1 with determinant det.
MA57_VECTOR_CLONES bool applyTwoByTwo(Elimination &e, int64_t p, double det) {
  Ma57Kernel &k = e.k;
  const Front &f = e.f;
  double a11 = f(p, p), a12 = f(p, p + 1), a22 = f(p + 1, p + 1);
  if (!countNegative(k, det < 0.0 ? 1 : (a22 < 0.0 ? 2 : 0))) return false;
  double d11 = a22 / det, d22 = a11 / det, d12 = -a12 / det;
  f(p, p) = d11;
  f(p + 1, p + 1) = d22;
  f(p, p + 1) = d12;
  k.rinfo[3] += 6.0;
  const int64_t nass = f.nass, nfront = f.nfront, blockEnd = e.blockEnd;
  const bool save = !e.lastBlock;
  int64_t operations = 0;
  for (int64_t c = p + 2; c <= nass; c++) {
    double u1 = f(p, c), u2 = f(p + 1, c);
    double l1 = -(d11 * u1 + d12 * u2);
    double l2 = -(d12 * u1 + d22 * u2);
    if (c <= blockEnd) {
      int64_t m = nfront - c + 1;
      addTwoMultiples(&f(c, c), &f(p, c), &f(p + 1, c), l1, l2, m);
      operations += 4 * m + 6;
    }
    if (save) {
      f(c, p) = u1;
      f(c, p + 1) = u2;
    }
    f(p, c) = l1;
    f(p + 1, c) = l2;
  }
  k.rinfo[3] += static_cast<double>(operations);
  f.index[p - 1] = -f.index[p - 1];
  f.index[p] = -f.index[p];
  k.ntwo++;
  k.npiv += 2;
  k.npivtot += 2;
  return true;
}

// Largest |x(i)|, i < n, in four running maxima: the maximum of the same values in any order,
// so the result does not depend on the split.
MA57_VECTOR_CLONES double largestMagnitude(const double *x, int64_t n) {
  double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0;
  int64_t i = 0;
  for (; i + 3 < n; i += 4) {
    m0 = std::max(m0, fabs(x[i]));
    m1 = std::max(m1, fabs(x[i + 1]));
    m2 = std::max(m2, fabs(x[i + 2]));
    m3 = std::max(m3, fabs(x[i + 3]));
  }
  for (; i < n; i++) m0 = std::max(m0, fabs(x[i]));
  return std::max(std::max(m0, m1), std::max(m2, m3));
}

// Threshold tests of candidate c (ICNTL(7) = 1): a 1x1 pivot, a 2x2 pivot with the candidate of
// the block that holds the largest entry of row c, or none.
Pick testThreshold(const Elimination &e, int64_t c, int64_t *partner, double *detOut) {
  const Ma57Kernel &k = e.k;
  const Front &f = e.f;
  const double tol = k.cntl[1];
  double d = f(c, c), ad = fabs(d);
  double rmax = 0.0;
  int64_t jmax = 0;
  for (int64_t r = k.npiv + 1; r < c; r++) {
    if (fabs(f(r, c)) > rmax) rmax = fabs(f(r, c)), jmax = r;
  }
  for (int64_t col = c + 1; col <= e.blockEnd; col++) {
    if (fabs(f(c, col)) > rmax) rmax = fabs(f(c, col)), jmax = col;
  }
  const double tmax =
      e.blockEnd < f.nfront ? largestMagnitude(&f(c, e.blockEnd + 1), f.nfront - e.blockEnd) : 0.0;
  if (std::max(ad, rmax) <= tol) return Pick::kNone;
  if (ad > e.uu * std::max(rmax, tmax)) return Pick::kOneByOne;
  if (k.npiv == f.nass - 1 || rmax <= tol || jmax == 0) return Pick::kNone;

  int64_t j = jmax;
  double tmaxc = tmax;
  if (rmax > tmax) {
    for (int64_t r = k.npiv + 1; r < c; r++) {
      if (r != j) tmaxc = std::max(tmaxc, fabs(f(r, c)));
    }
    for (int64_t col = c + 1; col <= e.blockEnd; col++) {
      if (col != j) tmaxc = std::max(tmaxc, fabs(f(c, col)));
    }
  }
  double tmaxj = 0.0;
  for (int64_t r = k.npiv + 1; r < j; r++) {
    if (r != c) tmaxj = std::max(tmaxj, fabs(f(r, j)));
  }
  for (int64_t col = j + 1; col <= f.nfront; col++) {
    if (col != c) tmaxj = std::max(tmaxj, fabs(f(j, col)));
  }
  double ajj = fabs(f(j, j));
  double det = d * f(j, j) - rmax * rmax;
  double scale = std::max(ad, ajj);
  if (scale == 0.0) scale = 1.0;
  double adet = fabs(det);
  if (adet / scale <= tol) return Pick::kNone;
  if (e.uu * (ajj * tmaxc + rmax * tmaxj) > adet) return Pick::kNone;
  if (e.uu * (rmax * tmaxc + ad * tmaxj) > adet) return Pick::kNone;
  *partner = j;
  *detOut = det;
  return Pick::kTwoByTwo;
}

// Searches the block cyclically, from the candidate after the last one examined, until every
// candidate left since the last pivot has failed once or the block is fully pivoted.
bool searchThreshold(Elimination &e) {
  Ma57Kernel &k = e.k;
  int64_t next = k.npiv + 1, failures = 0;
  while (k.npiv < e.blockEnd && failures < e.blockEnd - k.npiv) {
    if (next > e.blockEnd || next <= k.npiv) next = k.npiv + 1;
    int64_t c = next, partner = 0;
    double det = 0.0;
    switch (testThreshold(e, c, &partner, &det)) {
      case Pick::kNone:
        failures++;
        break;
      case Pick::kOneByOne: {
        double d = e.f(c, c);
        interchange(e.f, c, k.npiv + 1);
        if (!applyOneByOne(e, k.npiv + 1, d)) return false;
        failures = 0;
        break;
      }
      case Pick::kTwoByTwo:
        interchange(e.f, std::min(c, partner), k.npiv + 1);
        interchange(e.f, std::max(c, partner), k.npiv + 2);
        if (!applyTwoByTwo(e, k.npiv + 1, det)) return false;
        failures = 0;
        break;
    }
    next = c + 1;
  }
  return true;
}

// ICNTL(7) = 4: the pivot d at position c, raised when the factorization would otherwise lose
// positive definiteness. Returns false (INFO(1) = -5) for a modified pivot of zero.
bool modifiedPivot(Elimination &e, int64_t c, double *d) {
  Ma57Kernel &k = e.k;
  const Front &f = e.f;
  double *s = k.schnab;
  int64_t v = llabs(f.index[c - 1]);
  if (k.modPhase == 1) {
    if (fabs(*d) <= k.cntl[1] || *d < s[1] * s[0] || s[4] < -s[2] * s[3]) {
      k.modPhase = 2;
    } else {
      s[3] = s[4] = 0.0;
      bool lost = false;
      for (int64_t col = c + 1; col <= f.nfront; col++) {
        double &dv = k.diag[llabs(f.index[col - 1]) - 1];
        dv -= f(c, col) * f(c, col) / *d;
        s[4] = std::min(s[4], dv);
        s[3] = std::max(s[3], dv);
        if (dv < -s[2] * s[0]) lost = true;
      }
      if (lost) {
        k.modPhase = 2;
      } else {
        k.diag[v - 1] = 0.0;
        k.rinfo[14] = std::min(k.rinfo[14], *d);
        return true;
      }
    }
  }
  if (k.info[26] == 0) k.info[26] = k.npivtot + 1;
  double sigma = 0.0;
  for (int64_t col = c + 1; col <= f.nfront; col++) sigma += fabs(f(c, col));
  double delta = std::max(0.0, std::max(sigma, s[1] * s[0]) - *d);
  *d += delta;
  if (*d == 0.0) {
    k.info[0] = -5;
    k.info[1] = k.npivtot + 1;
    return false;
  }
  k.rinfo[14] = std::min(k.rinfo[14], *d);
  k.diag[v - 1] = delta;
  return true;
}

// ICNTL(7) = 2, 3, 4: every candidate is pivoted in order as a 1x1 pivot, or the kernel stops.
bool searchInOrder(Elimination &e) {
  Ma57Kernel &k = e.k;
  const int64_t mode = k.icntl[6];
  while (k.npiv < e.blockEnd) {
    int64_t c = k.npiv + 1;
    double d = e.f(c, c);
    if (mode == 4) {
      if (!modifiedPivot(e, c, &d)) return false;
    } else {
      if (fabs(d) <= k.cntl[1]) {
        k.info[0] = -5;
        k.info[1] = k.npivtot + 1;
        return false;
      }
      if (k.npivtot == 0) {
        k.isnpiv = d > 0.0 ? 1 : -1;
      } else if (d * static_cast<double>(k.isnpiv) < 0.0) {
        if (mode == 2) {
          k.info[0] = -6;
          k.info[1] = k.npivtot + 1;
          return false;
        }
        k.isnpiv = -k.isnpiv;
        k.info[25]++;
      }
    }
    if (!applyOneByOne(e, c, d)) return false;
  }
  return true;
}

// The remaining candidates of the last block become 1x1 pivots, a diagonal smaller than STCTOL
// being replaced by +-STCTOL. A diagonal that is still zero (STCTOL = 0) is left unpivoted.
bool staticPivots(Elimination &e) {
  Ma57Kernel &k = e.k;
  for (int64_t c = k.npiv + 1; c <= e.f.nass; c++) {
    double d = e.f(c, c);
    if (fabs(d) < k.stctol) {
      d = d < 0.0 ? -k.stctol : k.stctol;
      k.nstatic++;
    }
    if (d == 0.0) continue;
    interchange(e.f, c, k.npiv + 1);
    if (!applyOneByOne(e, k.npiv + 1, d)) return false;
  }
  return true;
}

// Zeroes the strictly lower triangle of the square of order `width` at (r1, r1): the products
// below read it as part of their panel although nothing there is used.
void clearBelowDiagonal(const Front &f, int64_t r1, int64_t width) {
  for (int64_t j = 1; j < width; j++) std::fill_n(&f(r1 + j, r1), j, 0.0);
}

// Panel products of the rows r1..r1+width-1 (whole panels of `panel` rows), each row from its own
// column to column cEnd: f(r, c) += sum over the pivots p = p1..p1+pivots-1 of f(p, c) * f(r, p).
// Each panel takes its square and the columns up to the end of the group of panels; the columns
// beyond, shared by the whole group, are one product, so their operand is packed once rather than
// once per panel. Every entry takes the same sum in the same order as in a product of its panel
// alone.
constexpr int64_t kGroupRows = 128;

void panelProducts(OBX_context *ctx, const Front &f, int64_t r1, int64_t width, int64_t panel,
                   int64_t cEnd, int64_t p1, int64_t pivots) {
  const int32_t ld = static_cast<int32_t>(f.nfront), kk = static_cast<int32_t>(pivots);
  const double one = 1.0;
  const int64_t group = std::max<int64_t>(1, kGroupRows / panel) * panel;
  for (int64_t g1 = r1; g1 < r1 + width; g1 += group) {
    const int64_t rows = std::min(group, r1 + width - g1), split = g1 + rows;
    for (int64_t rj = g1; rj < split; rj += panel) {
      const int32_t m = static_cast<int32_t>(split - rj), n = static_cast<int32_t>(panel);
      clearBelowDiagonal(f, rj, panel);
      blasDgemm(ctx, kBlasNoTrans, kBlasNoTrans, &m, &n, &kk, &one, &f(p1, rj), &ld, &f(rj, p1),
                &ld, &one, &f(rj, rj), &ld);
    }
    if (split > cEnd) continue;
    const int32_t m = static_cast<int32_t>(cEnd - split + 1), n = static_cast<int32_t>(rows);
    blasDgemm(ctx, kBlasNoTrans, kBlasNoTrans, &m, &n, &kk, &one, &f(p1, split), &ld, &f(g1, p1),
              &ld, &one, &f(g1, split), &ld);
  }
}

// Adds to f(r, c), c = c1..c2, the sum over the pivots p = p1..p2 of f(p, r) * g(c, p), each sum
// formed in pivot order before it is added; four columns at a time.
template <typename Value>
void addPivotSums(const Front &f, int64_t r, int64_t c1, int64_t c2, int64_t p1, int64_t p2,
                  Value g) {
  int64_t c = c1;
  for (; c + 3 <= c2; c += 4) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (int64_t p = p1; p <= p2; p++) {
      const double l = f(p, r);
      s0 += l * g(c, p);
      s1 += l * g(c + 1, p);
      s2 += l * g(c + 2, p);
      s3 += l * g(c + 3, p);
    }
    f(r, c) += s0;
    f(r, c + 1) += s1;
    f(r, c + 2) += s2;
    f(r, c + 3) += s3;
  }
  for (; c <= c2; c++) {
    double sum = 0.0;
    for (int64_t p = p1; p <= p2; p++) sum += f(p, r) * g(c, p);
    f(r, c) += sum;
  }
}

// Deferred update of the fully summed rows after a block (not the last) whose pivots occupy
// positions first+1..NPIV: panels of nbloc rows through blasDgemm, the rest by direct loops.
void deferredUpdate(Elimination &e, int64_t first, int64_t nbloc) {
  Ma57Kernel &k = e.k;
  const Front &f = e.f;
  const int64_t pivots = k.npiv - first, rows = f.nass - e.blockEnd;
  const int32_t ld = static_cast<int32_t>(f.nfront), kk = static_cast<int32_t>(pivots);
  const double one = 1.0;
  const int64_t panels = rows / nbloc, r1 = e.blockEnd + 1;
  if (panels > 0) {
    panelProducts(k.ctx, f, r1, panels * nbloc, nbloc, f.nass, first + 1, pivots);
    if (f.nass < f.nfront) {
      const int32_t others = static_cast<int32_t>(f.nfront - f.nass);
      const int32_t n = static_cast<int32_t>(panels * nbloc);
      blasDgemm(k.ctx, kBlasNoTrans, kBlasTrans, &others, &n, &kk, &one,
                &f(first + 1, f.nass + 1), &ld, &f(first + 1, r1), &ld, &one, &f(r1, f.nass + 1),
                &ld);
    }
  }
  k.rinfo[4] += static_cast<double>(panels * pivots * nbloc * (nbloc - 1));
  // Saved value of a fully summed column; beyond NASS the pivot row is still unscaled.
  auto saved = [&f](int64_t c, int64_t p) { return f(c, p); };
  auto unscaled = [&f](int64_t c, int64_t p) { return f(p, c); };
  for (int64_t r = e.blockEnd + 1 + panels * nbloc; r <= f.nass; r++) {
    addPivotSums(f, r, r, f.nass, first + 1, k.npiv, saved);
    addPivotSums(f, r, f.nass + 1, f.nfront, first + 1, k.npiv, unscaled);
    k.rinfo[3] += static_cast<double>(2 * pivots * (f.nfront - r + 1));
  }
}

// ICNTL(16) = 1: unpivoted fully summed rows whose entries are all at most CNTL(2) are moved to
// positions NPIV+1..NPIV+NZERO and cleared; they are neither pivoted nor passed on. The moves are
// symmetric exchanges, so the columns stay consistent with the rows.
void removeSmallRows(Elimination &e) {
  Ma57Kernel &k = e.k;
  const Front &f = e.f;
  auto isSmall = [&](int64_t r) {
    for (int64_t c = k.npiv + 1; c < r; c++) {
      if (fabs(f(c, r)) > k.cntl[1]) return false;
    }
    for (int64_t c = r; c <= f.nfront; c++) {
      if (fabs(f(r, c)) > k.cntl[1]) return false;
    }
    return true;
  };
  int64_t r = f.nass;
  while (r > k.npiv + k.nzero) {
    if (!isSmall(r)) {
      r--;
      continue;
    }
    int64_t collect = k.npiv + k.nzero + 1;
    interchange(f, collect, r);
    for (int64_t c = k.npiv + 1; c < collect; c++) f(c, collect) = 0.0;
    for (int64_t c = collect; c <= f.nfront; c++) f(collect, c) = 0.0;
    k.nzero++;
  }
}

// Turns the pivot rows' values in columns c1..c2 into multipliers.
MA57_VECTOR_CLONES void formMultipliers(Elimination &e, int64_t c1, int64_t c2) {
  Ma57Kernel &k = e.k;
  const Front &f = e.f;
  const int64_t width = c2 - c1 + 1;
  for (int64_t p = 1; p <= k.npiv;) {
    if (f.index[p - 1] < 0) {
      double d11 = f(p, p), d12 = f(p, p + 1), d22 = f(p + 1, p + 1);
      for (int64_t c = c1; c <= c2; c++) {
        double u1 = f(p, c), u2 = f(p + 1, c);
        f(p, c) = -(d11 * u1 + d12 * u2);
        f(p + 1, c) = -(d12 * u1 + d22 * u2);
      }
      k.rinfo[3] += static_cast<double>(6 * width);
      p += 2;
    } else {
      double dinv = f(p, p);
      for (int64_t c = c1; c <= c2; c++) f(p, c) = -f(p, c) * dinv;
      k.rinfo[3] += static_cast<double>(width);
      p++;
    }
  }
}

// Row r of the contribution block, columns c1..nfront, takes the updates of the pivots p1..p2
// (1x1 pivots only): each entry adds l_p * (value of pivot row p) for p in order, as one pivot at
// a time would.
MA57_VECTOR_CLONES void addOneByOneRun(const Front &f, int64_t r, int64_t c1, const double *l,
                                       int64_t p1, int64_t p2) {
  double *row = &f(r, 1);
  const int64_t count = p2 - p1 + 1;
  const double *a0 = &f(p1, 1);
  const int64_t ld = f.nfront;
  switch (count) {
    case 1:
      for (int64_t c = c1 - 1; c < f.nfront; c++) row[c] += l[0] * a0[c];
      break;
    case 2:
      for (int64_t c = c1 - 1; c < f.nfront; c++) {
        double s = row[c];
        s += l[0] * a0[c];
        s += l[1] * a0[ld + c];
        row[c] = s;
      }
      break;
    case 3:
      for (int64_t c = c1 - 1; c < f.nfront; c++) {
        double s = row[c];
        s += l[0] * a0[c];
        s += l[1] * a0[ld + c];
        s += l[2] * a0[2 * ld + c];
        row[c] = s;
      }
      break;
    default:
      for (int64_t c = c1 - 1; c < f.nfront; c++) {
        double s = row[c];
        s += l[0] * a0[c];
        s += l[1] * a0[ld + c];
        s += l[2] * a0[2 * ld + c];
        s += l[3] * a0[3 * ld + c];
        row[c] = s;
      }
      break;
  }
}

// Brings the rows NASS+1..NFRONT up to date with all NPIV pivots and leaves the multipliers in
// the pivot rows: by panels of ICNTL(11) rows through blasDgemm when the front is wide enough,
// else pivot by pivot (row by row, each row taking its pivots in order).
MA57_VECTOR_CLONES void updateContribution(Elimination &e) {
  Ma57Kernel &k = e.k;
  const Front &f = e.f;
  const int64_t first = f.nass + 1, rows = f.nfront - f.nass, bs = k.blockSize;
  if (bs < rows && k.npiv >= bs) {
    for (int64_t c = first; c <= f.nfront; c++) {
      for (int64_t p = 1; p <= k.npiv; p++) f(c, p) = f(p, c);
    }
    formMultipliers(e, first, f.nfront);
    k.rinfo[3] += static_cast<double>(k.npiv * rows * (rows + 1));
    const int64_t panels = rows / bs;
    if (panels > 0) panelProducts(k.ctx, f, first, panels * bs, bs, f.nfront, 1, k.npiv);
    k.rinfo[4] += static_cast<double>(panels * k.npiv * bs * (bs - 1));
    auto saved = [&f](int64_t c, int64_t p) { return f(c, p); };
    for (int64_t r = first + panels * bs; r <= f.nfront; r++) {
      addPivotSums(f, r, r, f.nfront, 1, k.npiv, saved);
    }
    k.level3Used = true;
    return;
  }
  for (int64_t r = first; r <= f.nfront; r++) {
    const int64_t m = f.nfront - r + 1;
    for (int64_t p = 1; p <= k.npiv;) {
      if (f.index[p - 1] < 0) {
        double d11 = f(p, p), d12 = f(p, p + 1), d22 = f(p + 1, p + 1);
        double u1 = f(p, r), u2 = f(p + 1, r);
        double l1 = -(d11 * u1 + d12 * u2), l2 = -(d12 * u1 + d22 * u2);
        double *row = &f(r, 1);
        const double *a1 = &f(p, 1), *a2 = &f(p + 1, 1);
        for (int64_t c = r - 1; c < f.nfront; c++) row[c] += l1 * a1[c] + l2 * a2[c];
        f(p, r) = l1;
        f(p + 1, r) = l2;
        k.rinfo[3] += static_cast<double>(4 * m + 6);
        p += 2;
        continue;
      }
      // A run of up to four 1x1 pivots: the diagonal entry first, as it reads the values that
      // become multipliers.
      int64_t p2 = p;
      while (p2 < k.npiv && p2 - p < 3 && f.index[p2] >= 0) p2++;
      double l[4];
      double diagonal = f(r, r);
      for (int64_t q = p; q <= p2; q++) {
        double u = f(q, r);
        l[q - p] = -u * f(q, q);
        diagonal += l[q - p] * u;
        f(q, r) = l[q - p];
        k.rinfo[3] += static_cast<double>(2 * m + 1);
      }
      f(r, r) = diagonal;
      if (r < f.nfront) addOneByOneRun(f, r, r + 1, l, p, p2);
      p = p2 + 1;
    }
  }
}

}  // namespace

bool ma57EliminateFront(Ma57Kernel &k) {
  Elimination e{k, Front{k.a + k.apos - 1, k.nfront, k.nass, k.iw + k.iwpos - 1}, 0, false,
                k.uu0};
  k.npiv = 0;
  k.nzero = 0;
  k.level3Used = false;
  int64_t nbloc = std::min(k.blockSize, k.nass);
  for (;;) {
    const int64_t before = k.npiv;
    e.lastBlock = k.npiv + nbloc >= k.nass;
    e.blockEnd = e.lastBlock ? k.nass : k.npiv + nbloc;
    if (!(k.icntl[6] == 1 ? searchThreshold(e) : searchInOrder(e))) return false;
    if (!e.lastBlock) {
      if (k.npiv > before) {
        deferredUpdate(e, before, nbloc);
      } else {
        nbloc *= 2;
      }
      continue;
    }
    if (k.npiv == k.nass || !k.staticOn) break;
    // Relax the threshold; below UUMIN (or when it cannot fall further) take static pivots.
    e.uu /= 10.0;
    if (k.uumin > e.uu || e.uu == 0.0) {
      if (!staticPivots(e)) return false;
      break;
    }
  }
  if (k.icntl[15] == 1) removeSmallRows(e);
  if (k.nfront > k.nass && k.npiv > 0) updateContribution(e);
  return true;
}
