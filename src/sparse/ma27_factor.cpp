// MA27 factorization: the values are sorted into pivot rows at the back of A and IW, then the
// multifrontal kernel assembles each node's packed frontal matrix from the matrix rows and the
// children's contribution blocks on the stack, and eliminates with 1x1 and 2x2 pivots.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "kkt/linsolver_work.h"
#include "sparse/ma27.h"
#include "sparse/ma27_internal.h"

namespace {

constexpr int64_t kMaxWarnings = 10;
constexpr double kMaxPivotThreshold = 0.5;
constexpr int32_t kDefaultGrowthDivisor = 4;
constexpr int64_t kShortListing = 1;

long long ll(int64_t v) { return static_cast<long long>(v); }

// Places the values into pivot-row order at the back of A and IW: each row starts with
// -(variable) in IW and the summed diagonal in A, followed by its off-diagonal entries (the
// entries whose earlier pivot is the row's). Returns NZ1, the words of the rows, or -1 on -3/-4.
int64_t MA27sortValues(int64_t n, int64_t nz, const int32_t *irnp, const int32_t *icnp, double *ap,
                       int64_t la, int64_t *iwp, int64_t liw, const int64_t *posp, int64_t *countp,
                       int64_t *basep, int64_t *info, bool warn) {
  Vec1<const int32_t> irn{irnp}, icn{icnp};
  Vec1<const int64_t> pos{posp};
  Vec1<double> a{ap};
  Vec1<int64_t> iw{iwp}, count{countp}, base{basep};
  info[0] = 0;
  info[1] = 0;
  auto inRange = [&](int64_t i, int64_t j) { return i >= 1 && i <= n && j >= 1 && j <= n; };
  std::fill(countp, countp + n, 0);
  int64_t kept = 0;
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (!inRange(i, j)) {
      info[0] = 1;
      info[1]++;
      if (warn && info[1] == 1)
        printf("*** WARNING MESSAGE FROM SUBROUTINE MA27BD  *** INFO(1) = %lld", ll(info[0]));
      if (warn && info[1] <= kMaxWarnings)
        printf("%lldTH NON-ZERO (IN ROW %d AND COLUMN %d) IGNORED\n", ll(k), irn(k), icn(k));
      continue;
    }
    if (i == j) continue;
    count(std::min(pos(i), pos(j)))++;
    kept++;
  }
  const int64_t nz1 = n + kept;
  if (liw < nz1) {
    info[0] = -3;
    info[1] = nz1;
    return -1;
  }
  if (la < n + nz1) {
    info[0] = -4;
    info[1] = n + nz1;
    return -1;
  }
  int64_t next = 1;
  for (int64_t p = 1; p <= n; p++) {
    base(p) = next;
    next += count(p) + 1;
  }
  // The values move to the top of A; the diagonal sums collect in A(1..N) by pivot position.
  const int64_t valueBase = la - nz;
  memmove(ap + valueBase, ap, sizeof(double) * nz);
  std::fill(ap, ap + n, 0.0);
  // IW(k) = slot of entry k inside the row store (0 for entries that are not moved).
  auto slotsInOrder = [&](auto &&use) {
    std::fill(countp, countp + n, 0);
    for (int64_t k = 1; k <= nz; k++) {
      const int64_t i = irn(k), j = icn(k);
      if (!inRange(i, j) || i == j) {
        use(k, 0, 0);
        continue;
      }
      const bool iFirst = pos(i) < pos(j);
      const int64_t p = iFirst ? pos(i) : pos(j);
      use(k, base(p) + ++count(p), iFirst ? j : i);
    }
  };
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (inRange(i, j) && i == j) a(pos(i)) += a(valueBase + k);
  }
  slotsInOrder([&](int64_t k, int64_t slot, int64_t) { iw(k) = slot; });
  // Follow the cycles of the permutation: an entry whose slot holds an unmoved entry displaces it.
  const int64_t rowBase = la - nz1;
  for (int64_t k = 1; k <= nz; k++) {
    if (iw(k) == 0) continue;
    double value = a(valueBase + k);
    int64_t slot = iw(k);
    iw(k) = 0;
    for (;;) {
      const int64_t dest = rowBase + slot;
      const int64_t q = dest - valueBase;
      if (q >= 1 && q <= nz && iw(q) != 0) {
        std::swap(value, a(dest));
        slot = iw(q);
        iw(q) = 0;
        continue;
      }
      a(dest) = value;
      break;
    }
  }
  const int64_t rowBaseIw = liw - nz1;
  slotsInOrder([&](int64_t, int64_t slot, int64_t column) {
    if (slot != 0) iw(rowBaseIw + slot) = column;
  });
  // Row headers; COUNT now holds the variable of each position.
  for (int64_t i = 1; i <= n; i++) count(pos(i)) = i;
  for (int64_t p = 1; p <= n; p++) {
    iw(rowBaseIw + base(p)) = -count(p);
    a(rowBase + base(p)) = a(p);
  }
  return nz1;
}

// State of the elimination. Positions are 1-based; A holds the factors from APOS down, the
// front after them, the stack [ASTK, ABOT) and the unconsumed rows from AROW; IW likewise.
struct Kernel {
  OBX_context *ctx;
  LinsolverWork *work;
  int64_t n;
  double *a;
  int64_t la;
  int64_t *iw;
  int64_t liw;
  int64_t *icntl;
  int64_t *info;
  int64_t apos, astk, abot, arow;
  int64_t iwpos, istk, ibot, irow;
  int64_t ncmpbr = 0, ncmpbi = 0;

  double &A(int64_t k) { return a[k - 1]; }
  int64_t &IW(int64_t k) { return iw[k - 1]; }

  int32_t growthDivisor() const {
    return ctx && ctx->workGrowthDivisor > 0 ? ctx->workGrowthDivisor : kDefaultGrowthDivisor;
  }

  // Closes the gap between the stack and the unconsumed rows of A.
  void compressReals() {
    const int64_t gap = arow - abot;
    if (gap <= 0) return;
    memmove(a + astk - 1 + gap, a + astk - 1, sizeof(double) * (abot - astk));
    astk += gap;
    abot = arow;
    ncmpbr++;
  }
  void compressInts() {
    const int64_t gap = irow - ibot;
    if (gap <= 0) return;
    memmove(iw + istk - 1 + gap, iw + istk - 1, sizeof(int64_t) * (ibot - istk));
    istk += gap;
    ibot = irow;
    ncmpbi++;
  }

  // Makes NEED words free after APOS (or IWPOS): compression first, then the system's array
  // grows to needed + needed / divisor with the stack and rows moved to its new end.
  bool roomReals(int64_t need) {
    if (astk - apos >= need) return true;
    compressReals();
    if (astk - apos >= need) return true;
    const int64_t needed = la + (need - (astk - apos));
    const bool ownArray = work != nullptr && work->fact == a;
    if (!ownArray) {
      info[0] = -4;
      info[1] = needed;
      return false;
    }
    const int64_t savedStatus = info[0], savedDetail = info[1];
    icntl[28] = la;
    icntl[29] = 2;
    info[0] = -4;
    info[1] = needed;
    const int64_t length = needed + needed / growthDivisor();
    work->lfact = 0;
    allocDoubleArray(ctx, &work->fact, length);
    work->lfact = length;
    a = work->fact;
    const int64_t grow = length - la;
    memmove(a + astk - 1 + grow, a + astk - 1, sizeof(double) * (la - astk + 1));
    std::fill(a + astk - 1, a + astk - 1 + grow, 0.0);
    astk += grow;
    abot += grow;
    arow += grow;
    la = length;
    icntl[28] = 0;
    icntl[29] = 0;
    restoreStatus(savedStatus, savedDetail);
    return true;
  }
  bool roomInts(int64_t need) {
    if (istk - iwpos >= need) return true;
    compressInts();
    if (istk - iwpos >= need) return true;
    const int64_t needed = liw + (need - (istk - iwpos));
    const bool ownArray = work != nullptr && work->ifact == iw;
    if (!ownArray) {
      info[0] = -3;
      info[1] = needed;
      return false;
    }
    const int64_t savedStatus = info[0], savedDetail = info[1];
    icntl[28] = liw;
    icntl[29] = 1;
    info[0] = -3;
    info[1] = needed;
    const int64_t length = needed + needed / growthDivisor();
    work->lifact = 0;
    allocLongArray(ctx, &work->ifact, length);
    work->lifact = length;
    iw = work->ifact;
    const int64_t grow = length - liw;
    memmove(iw + istk - 1 + grow, iw + istk - 1, sizeof(int64_t) * (liw - istk + 1));
    std::fill(iw + istk - 1, iw + istk - 1 + grow, 0);
    istk += grow;
    ibot += grow;
    irow += grow;
    liw = length;
    icntl[28] = 0;
    icntl[29] = 0;
    restoreStatus(savedStatus, savedDetail);
    return true;
  }
  // An enlargement leaves INFO(1) = 0 and INFO(2) = the needed length, but keeps a warning.
  void restoreStatus(int64_t status, int64_t detail) {
    if (status > 0) {
      info[0] = status;
      info[1] = detail;
    } else {
      info[0] = 0;
    }
  }
};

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

void MA27factorKernel(Kernel &kn, const int64_t *posp, const int64_t *nep, const int64_t *nap,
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

// The factor blocks as the diagnostics list them.
void printFactors(const double *a, const int64_t *iw, bool firstOnly) {
  const int64_t nblk = std::abs(iw[0]);
  int64_t ip = 1, ap = 0;
  for (int64_t b = 1; b <= (firstOnly ? std::min<int64_t>(nblk, 1) : nblk); b++) {
    int64_t ncols = iw[ip], nrows = 1;
    if (ncols < 0) {
      ncols = -ncols;
      ip += 1;
    } else {
      nrows = iw[ip + 1];
      ip += 2;
    }
    printf("BLOCK PIVOT = %lld NROWS = %lld NCOLS = %lld\n", ll(b), ll(nrows), ll(ncols));
    printf("COLUMN INDICES\n");
    for (int64_t k = 0; k < ncols; k++) printf(" %lld", ll(iw[ip + k]));
    printf("\n");
    printf("REAL ENTRIES .. EACH ROW STARTS ON A NEW LINE\n");
    for (int64_t r = 0; r < nrows; r++) {
      for (int64_t k = r; k < ncols; k++) printf("%e ", a[ap++]);
      printf("\n");
    }
    ip += ncols;
  }
}

void printValues(const char *title, const int64_t *v, int64_t count) {
  printf("%s", title);
  for (int64_t k = 0; k < count; k++) printf(" %lld", ll(v[k]));
  printf("\n");
}

}  // namespace

void MA27BD(const int64_t *N, const int64_t *NZ, const int32_t *IRN, const int32_t *ICN, double *A,
            const int64_t *LA, int64_t *IW, const int64_t *LIW, const int64_t *IKEEP,
            const int64_t *NSTEPS, int64_t *MAXFRT, int64_t *IW1, int64_t *ICNTL,
            const double *CNTL, int64_t *INFO, OBX_context *ctx, int32_t systemNumber) {
  const int64_t n = *N, nz = *NZ, la = *LA, liw = *LIW, nsteps = *NSTEPS;
  const bool errors = ICNTL[0] > 0, warnings = ICNTL[1] > 0;
  const bool diagnostics = ICNTL[2] > 0 && warnings;
  const bool shortListing = ICNTL[2] == kShortListing;
  INFO[0] = 0;
  if (diagnostics) {
    printf("\n\n Entering ma27bd() n=%lld nz=%lld la=%lld liw=%lld nsteps=%lld u=%e\n", ll(n),
           ll(nz), ll(la), ll(liw), ll(nsteps), CNTL[0]);
    if (nz > 0) {
      printf("matrix non-zeros\n");
      for (int64_t k = 0; k < (shortListing ? std::min<int64_t>(nz, 6) : nz); k++)
        printf("%e %d %d\n", A[k], IRN[k], ICN[k]);
    }
    int64_t k = shortListing ? std::min<int64_t>(n, 9) : n;
    if (k > 0) printValues("ikeep(.,1)", IKEEP, k);
    k = std::min(k, nsteps);
    if (k > 0) {
      printValues("ikeep(.,2)", IKEEP + n, k);
      printValues("ikeep(.,3)", IKEEP + 2 * n, k);
    }
  }
  auto fail = [&](int64_t code) {
    INFO[0] = code;
    if (errors) printf("**** ERROR return from ma27bd() **** INFO(1)=%lld\n", ll(code));
    return errors;
  };
  if (n < 1 || n > ICNTL[3]) {
    if (fail(-1)) printf("VALUE OF N OUT OF RANGE ... = %lld\n", ll(n));
    return;
  }
  if (nz < 0) {
    if (fail(-2)) printf("VALUE OF NZ OUT OF RANGE .. = %lld\n", ll(nz));
    return;
  }
  if (liw < nz) {
    INFO[1] = nz;
    if (fail(-3))
      printf("LIW TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(liw), ll(INFO[1]));
    return;
  }
  if (la < n + nz) {
    INFO[1] = n + nz;
    if (fail(-4))
      printf("LA TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(la), ll(INFO[1]));
    return;
  }
  // The tree must be what an analysis of order N leaves: positions a permutation, every node's
  // counts in range and the eliminations summing to N.
  bool treeValid = nsteps >= 1 && nsteps <= n;
  if (treeValid) {
    std::fill(IW1, IW1 + n, 0);
    for (int64_t i = 0; i < n && treeValid; i++) {
      const int64_t p = IKEEP[i];
      treeValid = p >= 1 && p <= n && IW1[p - 1] == 0;
      if (treeValid) IW1[p - 1] = 1;
    }
    int64_t total = 0;
    for (int64_t s = 0; s < nsteps && treeValid; s++) {
      treeValid = IKEEP[n + s] >= 0 && IKEEP[n + s] <= n && IKEEP[2 * n + s] >= 0;
      total += IKEEP[n + s];
    }
    treeValid = treeValid && total == n;
  }
  if (!treeValid) {
    if (fail(-7)) printf("NSTEPS is out of range\n");
    return;
  }
  // A factorization always starts afresh; a marker left by an interrupted call means nothing.
  ICNTL[28] = 0;
  ICNTL[29] = 0;

  const int64_t nz1 =
      MA27sortValues(n, nz, IRN, ICN, A, la, IW, liw, IKEEP, IW1, IW1 + n, INFO, warnings);
  if (nz1 < 0) {
    if (!fail(INFO[0])) return;
    if (INFO[0] == -3)
      printf("LIW TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(liw), ll(INFO[1]));
    else
      printf("LA TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(la), ll(INFO[1]));
    return;
  }

  Kernel kn{};
  kn.ctx = ctx;
  kn.work = ctx ? linsolverWorkOfSystem(ctx, systemNumber) : nullptr;
  kn.n = n;
  kn.a = A;
  kn.la = la;
  kn.iw = IW;
  kn.liw = liw;
  kn.icntl = ICNTL;
  kn.info = INFO;
  kn.apos = 1;
  kn.astk = kn.abot = kn.arow = la - nz1 + 1;
  kn.iwpos = 2;
  kn.istk = kn.ibot = kn.irow = liw - nz1 + 1;
  MA27factorKernel(kn, IKEEP, IKEEP + n, IKEEP + 2 * n, nsteps, IW1, CNTL, MAXFRT);

  switch (INFO[0]) {
    case -3:
      if (fail(-3))
        printf("LIW TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(kn.liw),
               ll(INFO[1]));
      break;
    case -4:
      if (fail(-4))
        printf("LA TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld\n", ll(kn.la),
               ll(INFO[1]));
      break;
    case -5:
      if (fail(-5))
        printf("ZERO PIVOT AT STAGE %lld WHEN INPUT MATRIX DECLARED DEFINITE\n", ll(INFO[1]));
      break;
    case -6:
      if (fail(-6))
        printf("CHANGE IN SIGN OF PIVOT ENCOUNTERED WHEN FACTORING ALLEGEDLY DEFINITE MATRIX\n");
      break;
    case -7:
      if (fail(-7)) printf("NSTEPS is out of range\n");
      break;
    case 3:
      if (ICNTL[2] > 0)
        printf("*** warning message from ma27b() ***\ninfo(1) = %lld matrix is singular rank=%lld ",
               ll(INFO[0]), ll(INFO[1]));
      break;
    default:
      break;
  }
  if (diagnostics && INFO[0] >= 0) {
    printf(
        "\n LEAVING MA27BD WITH MAXFRT=%lld INFO(1)=%lld NRLBDU=%lld NIRBDU=%lld NCMPBR=%lld "
        "NCMPBI=%lld NTWO=%lld IERROR=%lld\n",
        ll(*MAXFRT), ll(INFO[0]), ll(INFO[8]), ll(INFO[9]), ll(INFO[11]), ll(INFO[12]),
        ll(INFO[13]), ll(INFO[1]));
    printFactors(kn.a, kn.iw, shortListing || std::abs(kn.iw[0]) == 1);
  }
}
