// The MA27 elimination: each node's packed frontal matrix is assembled from the children's
// contribution blocks on the stack and the node's matrix rows, then eliminated with 1x1 and 2x2
// threshold pivots; what cannot be eliminated goes on the stack for the father.
#include "sparse/ma27_kernel.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/memory.h"
#include "sparse/ma27_internal.h"

namespace {

constexpr int64_t kMaxWarnings = 10;
constexpr double kMaxPivotThreshold = 0.5;
constexpr int32_t kDefaultGrowthDivisor = 4;

long long ll(int64_t v) { return static_cast<long long>(v); }

int32_t growthDivisor(const OBX_context *ctx) {
  return ctx != nullptr && ctx->workGrowthDivisor > 0 ? ctx->workGrowthDivisor
                                                      : kDefaultGrowthDivisor;
}

// Closes the gap between the stack and the unconsumed rows of A (or of IW).
void compressReals(Ma27Kernel &k) {
  const int64_t gap = k.arow - k.abot;
  if (gap <= 0) return;
  memmove(k.a + k.astk - 1 + gap, k.a + k.astk - 1, sizeof(double) * (k.abot - k.astk));
  k.astk += gap;
  k.abot = k.arow;
  k.ncmpbr++;
}
void compressInts(Ma27Kernel &k) {
  const int64_t gap = k.irow - k.ibot;
  if (gap <= 0) return;
  memmove(k.iw + k.istk - 1 + gap, k.iw + k.istk - 1, sizeof(int64_t) * (k.ibot - k.istk));
  k.istk += gap;
  k.ibot = k.irow;
  k.ncmpbi++;
}

// An enlargement leaves INFO(1) = 0 and INFO(2) = the needed length, but keeps a warning.
void restoreStatus(int64_t *info, int64_t status, int64_t detail) {
  if (status > 0) {
    info[0] = status;
    info[1] = detail;
  } else {
    info[0] = 0;
  }
}

// Packed upper triangle of one front: row i starts at base + (i-1)*nf - (i-1)(i-2)/2.
struct Front {
  double *a;  // A(base) as a 0-based pointer
  int64_t nf;
  int64_t *list;  // index list, 0-based
  int64_t at(int64_t i, int64_t j) const {
    if (i > j) std::swap(i, j);
    return (i - 1) * nf - (i - 1) * (i - 2) / 2 + (j - i);
  }
  double &v(int64_t i, int64_t j) { return a[at(i, j)]; }

  // Symmetric exchange of rows and columns p and q, eliminated rows included.
  void swapIndices(int64_t p, int64_t q) {
    if (p == q) return;
    if (p > q) std::swap(p, q);
    for (int64_t k = 1; k <= nf; k++) {
      if (k == p || k == q) continue;
      std::swap(v(k, p), v(k, q));
    }
    std::swap(v(p, p), v(q, q));
    std::swap(list[p - 1], list[q - 1]);
  }

  // 1x1 pivot at row r: stores 1/d and the negated multipliers, updates the trailing rows.
  void eliminate1(int64_t r) {
    const double d = v(r, r);
    double *row = a + at(r, r);
    row[0] = 1.0 / d;
    for (int64_t k = r + 1; k <= nf; k++) {
      const double m = -row[k - r] / d;
      double *target = a + at(k, k);
      for (int64_t l = k; l <= nf; l++) target[l - k] += m * row[l - r];
      row[k - r] = m;
    }
  }

  // 2x2 pivot at rows r, r+1: stores the inverse of the pivot block and the negated
  // multipliers -D^{-1}(a_rk, a_r+1,k); returns the determinant.
  double eliminate2(int64_t r) {
    double *row1 = a + at(r, r);
    double *row2 = a + at(r + 1, r + 1);
    const double p = row1[0], b = row1[1], c = row2[0];
    const double det = p * c - b * b;
    row1[0] = c / det;
    row1[1] = -b / det;
    row2[0] = p / det;
    for (int64_t k = r + 2; k <= nf; k++) {
      const double x = row1[k - r], y = row2[k - r - 1];
      const double m1 = -(c * x - b * y) / det;
      const double m2 = -(p * y - b * x) / det;
      double *target = a + at(k, k);
      for (int64_t l = k; l <= nf; l++) target[l - k] += m1 * row1[l - r] + m2 * row2[l - r - 1];
      row1[k - r] = m1;
      row2[k - r - 1] = m2;
    }
    list[r - 1] = -list[r - 1];
    return det;
  }

  // Largest |a(i,c)| over the uneliminated columns c > first-1 other than i and skip.
  double rowMax(int64_t i, int64_t first, int64_t skip) {
    double m = 0.0;
    for (int64_t c = first; c <= nf; c++)
      if (c != i && c != skip) m = std::max(m, std::fabs(v(i, c)));
    return m;
  }
};

}  // namespace

namespace {

// One of the kernel's two work arrays (reals or integers): its storage, the system's own
// array behind it, and the positions that move when the stack grows at the top end.
template <class T>
struct Ma27Store {
  T *&data;
  T *&owned;        // the linear system's own array; only that one may be enlarged
  int64_t &ownedLength;
  int64_t &length;
  int64_t &stack, &bottom, &row;
  int64_t shortCode;  // INFO(1) when the array is too small: -4 reals, -3 integers
  int64_t kind;       // ICNTL(30) while enlarging: 2 reals, 1 integers
};

// Enlarges the store to needed + needed / g and moves the stack to the new top end.
template <class T>
bool growStore(Ma27Kernel &kn, Ma27Store<T> st, int64_t needed) {
  if (kn.work == nullptr || st.owned != st.data) {
    kn.info[0] = st.shortCode;
    kn.info[1] = needed;
    return false;
  }
  const int64_t savedStatus = kn.info[0], savedDetail = kn.info[1];
  kn.icntl[28] = st.length;
  kn.icntl[29] = st.kind;
  kn.info[0] = st.shortCode;
  kn.info[1] = needed;
  const int64_t length = needed + needed / growthDivisor(kn.ctx);
  st.ownedLength = 0;
  allocTyped(kn.ctx, &st.owned, length, sizeof(T));
  st.ownedLength = length;
  st.data = st.owned;
  const int64_t grow = length - st.length;
  memmove(st.data + st.stack - 1 + grow, st.data + st.stack - 1,
          sizeof(T) * (st.length - st.stack + 1));
  std::fill(st.data + st.stack - 1, st.data + st.stack - 1 + grow, T(0));
  st.stack += grow;
  st.bottom += grow;
  st.row += grow;
  st.length = length;
  kn.icntl[28] = 0;
  kn.icntl[29] = 0;
  restoreStatus(kn.info, savedStatus, savedDetail);
  return true;
}

}  // namespace

bool Ma27Kernel::roomReals(int64_t need) {
  if (astk - apos >= need) return true;
  compressReals(*this);
  if (astk - apos >= need) return true;
  double *none = nullptr;
  int64_t noLength = 0;
  Ma27Store<double> st{a, work ? work->fact : none, work ? work->lfact : noLength, la, astk,
                       abot, arow, -4, 2};
  return growStore(*this, st, la + (need - (astk - apos)));
}

bool Ma27Kernel::roomInts(int64_t need) {
  if (istk - iwpos >= need) return true;
  compressInts(*this);
  if (istk - iwpos >= need) return true;
  int64_t *none = nullptr;
  int64_t noLength = 0;
  Ma27Store<int64_t> st{iw, work ? work->ifact : none, work ? work->lifact : noLength, liw,
                        istk, ibot, irow, -3, 1};
  return growStore(*this, st, liw + (need - (istk - iwpos)));
}

void MA27factorKernel(Ma27Kernel &kn, const int64_t *posp, const int64_t *nep, const int64_t *nap,
                      int64_t nsteps, int64_t *locp, const double *cntl, int64_t *maxfrt) {
  Vec1<const int64_t> pos{posp}, ne{nep}, na{nap};
  Vec1<int64_t> loc{locp};
  int64_t *info = kn.info;
  const bool warn = kn.icntl[1] > 0;
  const double u = std::clamp(cntl[0], -kMaxPivotThreshold, kMaxPivotThreshold);
  const double tol = cntl[2];
  int64_t nblk = 0, ntwo = 0, neig = 0, ntotpv = 0, done = 0, blocksOnStack = 0;
  double lastSign = 0.0;
  *maxfrt = 0;
  std::fill(locp, locp + kn.n, 0);
  bool failed = false;

  for (int64_t s = 1; s <= nsteps && !failed; s++) {
    const int64_t nodeEnd = done + ne(s);
    if (na(s) > blocksOnStack) {
      info[0] = -7;
      break;
    }
    // Variables of the front: children's blocks on top of the stack, then the node's rows.
    auto forEachSource = [&](auto &&visit) {
      int64_t ib = kn.istk;
      for (int64_t c = 0; c < na(s); c++) {
        const int64_t d = kn.IW(ib);
        for (int64_t t = 1; t <= d; t++) visit(kn.IW(ib + t));
        ib += d + 1;
      }
      int64_t ir = kn.irow;
      for (int64_t r = 0; r < ne(s); r++) {
        visit(-kn.IW(ir));
        int64_t t = ir + 1;
        for (; t <= kn.liw && kn.IW(t) >= 0; t++) visit(kn.IW(t));
        ir = t;
      }
    };
    int64_t nfront = 0;
    forEachSource([&](int64_t v) {
      if (loc(v) == 0) {
        loc(v) = -1;
        nfront++;
      }
    });
    if (!kn.roomInts(nfront + 2)) break;
    const int64_t listStart = kn.iwpos + 2;
    int64_t *list = kn.iw + listStart - 1;
    int64_t filled = 0;
    forEachSource([&](int64_t v) {
      if (loc(v) != -1) return;
      loc(v) = 1;
      list[filled++] = v;
    });
    std::sort(list, list + nfront, [&](int64_t x, int64_t y) { return pos(x) < pos(y); });
    int64_t nass = 0;
    while (nass < nfront && pos(list[nass]) <= nodeEnd) nass++;
    for (int64_t k = 0; k < nfront; k++) loc(list[k]) = k + 1;
    *maxfrt = std::max(*maxfrt, nfront);

    const int64_t frontSize = nfront * (nfront + 1) / 2;
    if (!kn.roomReals(frontSize)) {
      for (int64_t k = 0; k < nfront; k++) loc(list[k]) = 0;
      break;
    }
    list = kn.iw + listStart - 1;
    Front f{kn.a + kn.apos - 1, nfront, list};
    std::fill(f.a, f.a + frontSize, 0.0);
    int64_t ib = kn.istk, ab = kn.astk;
    for (int64_t c = 0; c < na(s); c++) {
      const int64_t d = kn.IW(ib);
      for (int64_t i = 1; i <= d; i++) {
        const int64_t ri = loc(kn.IW(ib + i));
        for (int64_t j = i; j <= d; j++) f.v(ri, loc(kn.IW(ib + j))) += kn.A(ab++);
      }
      ib += d + 1;
    }
    kn.istk = ib;
    kn.astk = ab;
    blocksOnStack -= na(s);
    for (int64_t r = 0; r < ne(s); r++) {
      const int64_t rv = loc(-kn.IW(kn.irow));
      f.v(rv, rv) += kn.A(kn.arow);
      int64_t t = 1;
      for (; kn.irow + t <= kn.liw && kn.IW(kn.irow + t) >= 0; t++)
        f.v(rv, loc(kn.IW(kn.irow + t))) += kn.A(kn.arow + t);
      kn.irow += t;
      kn.arow += t;
    }

    int64_t npiv = 0;
    if (u > 0.0) {
      bool progress = true;
      while (progress && npiv < nass) {
        progress = false;
        for (int64_t k = npiv + 1; k <= nass;) {
          const double ri = f.rowMax(k, npiv + 1, 0);
          double best = 0.0;
          int64_t j = 0;
          for (int64_t c = k + 1; c <= nass; c++) {
            const double x = std::fabs(f.v(k, c));
            if (x > best) {
              best = x;
              j = c;
            }
          }
          const double aii = f.v(k, k);
          if (std::fabs(aii) > std::max(tol, u * ri)) {
            f.swapIndices(k, npiv + 1);
            if (f.v(npiv + 1, npiv + 1) < 0.0) neig++;
            f.eliminate1(npiv + 1);
            npiv++;
            progress = true;
            k = std::max(k + 1, npiv + 1);
            continue;
          }
          if (j != 0 && best > tol) {
            const double ajj = f.v(j, j), aij = f.v(k, j);
            const double det = aii * ajj - aij * aij;
            const double t =
                std::fabs(det) / (u * (std::fabs(aij) + std::max(std::fabs(aii), std::fabs(ajj))));
            const double rj = f.rowMax(j, npiv + 1, k);
            if (ri < t && rj < t) {
              f.swapIndices(k, npiv + 1);
              f.swapIndices(j, npiv + 2);
              const double second = f.v(npiv + 2, npiv + 2);
              const double d = f.eliminate2(npiv + 1);
              if (d < 0.0) neig++;
              if (d > 0.0 && second < 0.0) neig += 2;
              ntwo++;
              npiv += 2;
              progress = true;
              k = std::max(k + 1, npiv + 1);
              continue;
            }
          }
          k++;
        }
      }
    } else {
      // Declared definite: pivots in order, no search.
      for (int64_t r = npiv + 1; r <= nass; r++) {
        const double d = f.v(r, r);
        const int64_t pivotNumber = ntotpv + npiv + 1;
        if (std::fabs(d) <= tol) {
          info[0] = -5;
          info[1] = pivotNumber;
          failed = true;
          break;
        }
        const double sign = d > 0.0 ? 1.0 : -1.0;
        if (lastSign != 0.0 && sign != lastSign) {
          if (info[0] != 2) info[1] = 0;
          info[0] = 2;
          info[1]++;
          if (warn && info[1] <= kMaxWarnings)
            printf(
                "*** WARNING MESSAGE FROM SUBROUTINE MA27BD  *** INFO(1) = %lld\nPIVOT %lld HAS "
                "DIFFERENT SIGN FROM THE PREVIOUS ONE\n",
                2LL, ll(pivotNumber));
          if (u < 0.0) {
            info[0] = -6;
            info[1] = pivotNumber;
            failed = true;
            break;
          }
        }
        lastSign = sign;
        if (d < 0.0) neig++;
        f.eliminate1(r);
        npiv++;
      }
    }
    for (int64_t k = 0; k < nfront; k++) loc(std::abs(list[k])) = 0;
    if (failed) break;

    // The block record: NCOLS, NROWS and the indices (-NCOLS and the indices for one pivot).
    int64_t recordEnd = kn.iwpos, pushFrom = listStart + npiv;
    if (npiv == 1) {
      kn.IW(kn.iwpos) = -nfront;
      memmove(kn.iw + kn.iwpos, kn.iw + listStart - 1, sizeof(int64_t) * nfront);
      recordEnd = kn.iwpos + 1 + nfront;
      pushFrom = kn.iwpos + 1 + npiv;
    } else if (npiv > 1) {
      kn.IW(kn.iwpos) = nfront;
      kn.IW(kn.iwpos + 1) = npiv;
      recordEnd = kn.iwpos + 2 + nfront;
    }
    const int64_t factorSize = npiv * nfront - npiv * (npiv - 1) / 2;
    const int64_t d = nfront - npiv;
    if (d > 0 && s < nsteps) {
      if (!kn.roomInts(recordEnd - kn.iwpos + d + 1)) break;
      memmove(kn.iw + kn.istk - 1 - d, kn.iw + pushFrom - 1, sizeof(int64_t) * d);
      kn.istk -= d + 1;
      kn.IW(kn.istk) = d;
      const int64_t block = d * (d + 1) / 2;
      memmove(kn.a + kn.astk - 1 - block, kn.a + kn.apos - 1 + factorSize, sizeof(double) * block);
      kn.astk -= block;
      blocksOnStack++;
    }
    if (npiv > 0) nblk++;
    kn.apos += factorSize;
    kn.iwpos = recordEnd;
    ntotpv += npiv;
    done = nodeEnd;
  }

  kn.IW(1) = ntwo > 0 ? -nblk : nblk;
  info[8] = kn.apos - 1;
  info[9] = kn.iwpos - 1;
  info[11] = kn.ncmpbr;
  info[12] = kn.ncmpbi;
  info[13] = ntwo;
  info[14] = neig;
  if (info[0] >= 0 && ntotpv < kn.n) {
    info[0] = 3;
    info[1] = ntotpv;
  }
}
