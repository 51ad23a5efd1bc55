// MA57 frontal kernel: the loop over the nodes of the assembly tree, the stacks of contribution
// blocks, suspension and resumption, and the final touches to the factors.
#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "sparse/ma57_factor.h"
#include "sparse/ma57_kernel.h"

namespace {

constexpr int64_t kLargestBlasSize = INT32_MAX;  // sizes of the dense kernels are 32-bit

int64_t &held(int64_t *hold, Ma57Hold entry) { return hold[entry - 1]; }

// Entry (r, c) of the current front.
double &frontEntry(const Ma57Kernel &k, int64_t r, int64_t c) {
  return k.a[k.apos - 1 + (r - 1) * k.nfront + (c - 1)];
}

void saveState(Ma57Kernel &k, int64_t *hold, int64_t phase) {
  held(hold, kHoldPhase) = phase;
  held(hold, kHoldNblk) = k.nblk;
  held(hold, kHoldNtwo) = k.ntwo;
  held(hold, kHoldDelayed) = k.info[22];
  held(hold, kHoldNcmpbi) = k.ncmpbi;
  held(hold, kHoldNeig) = k.neig;
  held(hold, kHoldMaxfrt) = k.maxfrt;
  held(hold, kHoldIwpos) = k.iwpos;
  held(hold, kHoldApos) = k.apos;
  held(hold, kHoldPosfac) = k.posfac;
  held(hold, kHoldRuse) = k.ruse;
  held(hold, kHoldIuse) = k.iuse;
  held(hold, kHoldRstktop) = k.rstktop;
  held(hold, kHoldIstktop) = k.istktop;
  held(hold, kHoldIstk) = k.istk;
  held(hold, kHoldAstk) = k.astk;
  held(hold, kHoldIntspa) = k.intspa;
  held(hold, kHoldRlspa) = k.rlspa;
  held(hold, kHoldPtrirn) = k.ptrirn;
  held(hold, kHoldPtra) = k.ptra;
  held(hold, kHoldNpivtot) = k.npivtot;
  held(hold, kHoldNtotpv) = k.ntotpv;
  held(hold, kHoldNumorg) = k.numorg;
  held(hold, kHoldNfront) = k.nfront;
  held(hold, kHoldNass) = k.nass;
  held(hold, kHoldNzero) = k.nzero;
  held(hold, kHoldNpiv) = phase == 1 ? k.nstk[k.iass - 1] : k.npiv;
  held(hold, kHoldIass) = k.iass;
  held(hold, kHoldTinspa) = k.tinspa;
  held(hold, kHoldTrlspa) = k.trlspa;
  held(hold, kHoldTruse) = k.truse;
  held(hold, kHoldTiuse) = k.tiuse;
  held(hold, kHoldRstksz) = k.rstksz;
  held(hold, kHoldIstksz) = k.istksz;
  held(hold, kHoldIsnpiv) = k.isnpiv;
  held(hold, kHoldModPhase) = k.modPhase;
  held(hold, kHoldZeroTriangle) = k.info[31];
  held(hold, kHoldZeroRectangle) = k.info[32];
  held(hold, kHoldZeroColumns) = k.info[33];
  held(hold, kHoldNstatic) = k.nstatic;
}

void loadState(Ma57Kernel &k, int64_t *hold) {
  k.nblk = held(hold, kHoldNblk);
  k.ntwo = held(hold, kHoldNtwo);
  k.info[22] = held(hold, kHoldDelayed);
  k.neig = held(hold, kHoldNeig);
  k.maxfrt = held(hold, kHoldMaxfrt);
  k.iwpos = held(hold, kHoldIwpos);
  k.apos = held(hold, kHoldApos);
  k.posfac = held(hold, kHoldPosfac);
  k.ruse = held(hold, kHoldRuse);
  k.iuse = held(hold, kHoldIuse);
  k.rstktop = held(hold, kHoldRstktop);
  k.istktop = held(hold, kHoldIstktop);
  k.istk = held(hold, kHoldIstk);
  k.astk = held(hold, kHoldAstk);
  k.intspa = held(hold, kHoldIntspa);
  k.rlspa = held(hold, kHoldRlspa);
  k.ptrirn = held(hold, kHoldPtrirn);
  k.ptra = held(hold, kHoldPtra);
  k.npivtot = held(hold, kHoldNpivtot);
  k.ntotpv = held(hold, kHoldNtotpv);
  k.numorg = held(hold, kHoldNumorg);
  k.nfront = held(hold, kHoldNfront);
  k.nass = held(hold, kHoldNass);
  k.nzero = held(hold, kHoldNzero);
  k.iass = held(hold, kHoldIass);
  k.npiv = held(hold, kHoldPhase) == 1 ? 0 : held(hold, kHoldNpiv);
  k.tinspa = held(hold, kHoldTinspa);
  k.trlspa = held(hold, kHoldTrlspa);
  k.truse = held(hold, kHoldTruse);
  k.tiuse = held(hold, kHoldTiuse);
  k.rstksz = held(hold, kHoldRstksz);
  k.istksz = held(hold, kHoldIstksz);
  k.isnpiv = held(hold, kHoldIsnpiv);
  k.modPhase = held(hold, kHoldModPhase);
  k.info[31] = held(hold, kHoldZeroTriangle);
  k.info[32] = held(hold, kHoldZeroRectangle);
  k.info[33] = held(hold, kHoldZeroColumns);
  k.nstatic = held(hold, kHoldNstatic);
  k.ncmpbr = 0;
  k.ncmpbi = 0;
}

// Diagonal-modification data of ICNTL(7) = 4: DIAG(v) sums the diagonal values of variable v.
void prepareDiagonalModification(Ma57Kernel &k) {
  std::fill(k.diag, k.diag + k.n, 0.0);
  int64_t slot = 0;  // 0-based offset from PTRA and PTRIRN
  for (int64_t p = 1; p <= k.n; p++) {
    int64_t v = k.ppos[p - 1];
    for (int64_t t = 0; t < k.lrow[p - 1]; t++, slot++) {
      if (k.iw[k.ptrirn - 1 + slot] == v) k.diag[v - 1] += k.a[k.ptra - 1 + slot];
    }
  }
  double largest = 0.0, smallest = 0.0;
  for (int64_t v = 0; v < k.n; v++) {
    largest = std::max(largest, fabs(k.diag[v]));
    smallest = std::min(smallest, k.diag[v]);
  }
  k.schnab[0] = std::max(1.0, largest);
  k.schnab[1] = cbrt(DBL_EPSILON);  // 6.0554544523933e-06
  k.schnab[2] = static_cast<double>(0.1f);
  k.schnab[3] = k.schnab[0];
  k.schnab[4] = smallest;
  k.rinfo[14] = DBL_MAX;
}

void freshStart(Ma57Kernel &k) {
  k.nstatic = k.nblk = k.ntwo = k.ncmpbr = k.ncmpbi = k.neig = k.maxfrt = 0;
  k.info[0] = 0;
  k.info[1] = 0;
  std::fill(k.info + 13, k.info + 29, 0);  // INFO(14..29)
  std::fill(k.info + 30, k.info + 35, 0);  // INFO(31..35)
  k.rinfo[2] = k.rinfo[3] = k.rinfo[4] = 0.0;
  k.rinfo[13] = k.rinfo[14] = 0.0;
  std::fill(k.frontpos, k.frontpos + k.n, k.n + 1);
  std::fill(k.iw, k.iw + 5, 0);
  k.ptra = k.la - k.nz + 1;
  k.astk = k.la - k.nz;
  k.rstktop = k.ptra;
  k.ptrirn = k.liw - k.nz + 1;
  k.istk = k.liw - k.nz;
  k.istktop = k.ptrirn;
  k.posfac = 1;
  k.iwpos = 6;
  k.ruse = k.truse = k.iuse = k.tiuse = k.nz;
  k.rstksz = k.istksz = 0;
  k.rlspa = k.trlspa = k.nz;
  k.intspa = k.tinspa = k.n + k.nz + 5;
  k.ntotpv = k.npivtot = 0;
  k.iass = 1;
  k.isnpiv = 0;
  k.modPhase = 1;
  if (k.icntl[6] == 4) prepareDiagonalModification(k);
}

// Index list of the front of node IASS: its own variables, the variables its children delayed,
// then the other variables of its rows and of its children's blocks.
void buildIndexList(Ma57Kernel &k) {
  int64_t *list = k.iw + k.iwpos - 1;
  int64_t count = 0;
  auto addIfAbsent = [&](int64_t v) {
    if (k.frontpos[v - 1] != k.n + 1) return;
    list[count++] = v;
    k.frontpos[v - 1] = count;
  };
  for (int64_t p = k.ntotpv + 1; p <= k.n; p++) {
    int64_t v = k.ppos[p - 1];
    if (llabs(k.node[v - 1]) > k.iass) break;
    addIfAbsent(v);
  }
  k.numorg = count;
  int64_t children = k.nstk[k.iass - 1];
  // A block holds the variables of later nodes and those its node delayed; with no pivot
  // delayed so far (INFO(23) = 0) this pass would find only the node's own variables.
  const int64_t delayedChildren = k.info[22] > 0 ? children : 0;
  for (int64_t b = 0, pos = k.istk + 1; b < delayedChildren; b++, pos += k.iw[pos - 1] + 1) {
    for (int64_t m = 1; m <= k.iw[pos - 1]; m++) {
      int64_t v = k.iw[pos - 1 + m];
      if (llabs(k.node[v - 1]) <= k.iass) addIfAbsent(v);
    }
  }
  k.nass = count;
  int64_t slot = k.ptrirn;
  for (int64_t p = k.ntotpv + 1; p <= k.ntotpv + k.numorg; p++) {
    for (int64_t t = 0; t < k.lrow[p - 1]; t++) addIfAbsent(k.iw[slot++ - 1]);
  }
  for (int64_t b = 0, pos = k.istk + 1; b < children; b++, pos += k.iw[pos - 1] + 1) {
    for (int64_t m = 1; m <= k.iw[pos - 1]; m++) addIfAbsent(k.iw[pos - 1 + m]);
  }
  k.nfront = count;
  k.maxfrt = std::max(k.maxfrt, count);
}

// Zeroes the upper triangle of the front, the only part assembly adds into. The strictly lower
// triangle is scratch that the elimination writes before it reads it.
void clearUpperTriangle(const Ma57Kernel &k) {
  for (int64_t r = 1; r <= k.nfront; r++) {
    std::fill_n(&frontEntry(k, r, r), k.nfront - r + 1, 0.0);
  }
}

// Adds the matrix rows of the node's own pivots to the front.
void assembleRows(Ma57Kernel &k) {
  for (int64_t p = k.ntotpv + 1; p <= k.ntotpv + k.numorg; p++) {
    int64_t r = k.frontpos[k.ppos[p - 1] - 1];
    int64_t slots = k.lrow[p - 1];
    for (int64_t t = 0; t < slots; t++) {
      int64_t u = k.iw[k.ptrirn - 1];
      frontEntry(k, r, k.frontpos[u - 1]) += k.a[k.ptra - 1];
      k.ptra++;
      k.ptrirn++;
    }
    k.rinfo[2] += static_cast<double>(slots);
    k.ruse -= slots;
    k.iuse -= slots;
  }
  k.ntotpv += k.numorg;
}

// Pops the children's contribution blocks into the front. A block's index list is dead once
// popped, so it is first overwritten with the front positions of its variables.
void assembleChildren(Ma57Kernel &k) {
  const int64_t nfront = k.nfront;
  double *front = k.a + k.apos - 1;
  for (int64_t b = 0; b < k.nstk[k.iass - 1]; b++) {
    int64_t l = k.iw[k.istk];
    int64_t *pos = k.iw + k.istk + 1;
    for (int64_t m = 0; m < l; m++) pos[m] = k.frontpos[pos[m] - 1] - 1;
    const double *block = k.a + k.astk;
    for (int64_t m = 0; m < l; m++) {
      const int64_t fm = pos[m];
      double *rowM = front + fm * nfront;
      for (int64_t c = m; c < l; c++) {
        const int64_t fc = pos[c];
        double *target = fc >= fm ? rowM + fc : front + fc * nfront + fm;
        *target += block[c - m];
      }
      block += l - m;
    }
    int64_t reals = l * (l + 1) / 2;
    k.rinfo[2] += static_cast<double>(reals);
    k.astk += reals;
    k.istk += l + 1;
    k.ruse -= reals;
    k.truse -= reals;
    k.rstksz -= reals;
    k.iuse -= l + 1;
    k.tiuse -= l + 1;
    k.istksz -= l + 1;
  }
}

// Pushes the upper triangle of the last ncb front positions onto the real stack, packed by rows.
// The block may overlap the front: it is moved from its last row backwards.
void pushRealBlock(Ma57Kernel &k, int64_t ncb) {
  int64_t dest = k.astk;
  for (int64_t r = k.nfront; r > k.nfront - ncb; r--) {
    const int64_t length = k.nfront - r + 1;
    dest -= length;
    memmove(k.a + dest, &frontEntry(k, r, r), static_cast<size_t>(length) * sizeof(double));
  }
  k.astk = dest;
}

// Copies n values from src down to dest (dest <= src: a forward copy is safe where they
// overlap) and returns how many of them are zero.
int64_t copyCountingZeros(const double *src, int64_t n, double *dest) {
  int64_t zeros = 0;
  for (int64_t i = 0; i < n; i++) {
    const double v = src[i];
    zeros += v == 0.0;
    dest[i] = v;
  }
  return zeros;
}

// The same with the values negated, as the solve takes the triangle's off-diagonal entries.
int64_t copyNegatedCountingZeros(const double *src, int64_t n, double *dest) {
  int64_t zeros = 0;
  for (int64_t i = 0; i < n; i++) {
    const double v = src[i];
    zeros += v == 0.0;
    dest[i] = -v;
  }
  return zeros;
}

// Copies the pivot rows to the factors at POSFAC: the triangle (its off-diagonal entries
// negated, the form the solve reads), then the rectangle, counting the zero values (INFO(32),
// INFO(33)) and the all-zero rectangle columns (INFO(34)). The factors lie below the front, and
// each row's copy ends before the next row's values begin.
MA57_VECTOR_CLONES void storeBlock(Ma57Kernel &k) {
  int64_t npiv = k.npiv, nfront = k.nfront, others = nfront - npiv;
  k.nblk++;
  k.iw[k.iwpos - 3] = nfront;
  k.iw[k.iwpos - 2] = npiv;
  if (k.info[0] == -3) {
    k.info[39] += npiv * (2 * nfront - npiv + 1) / 2;
  } else {
    for (int64_t c = npiv + 1; c <= nfront; c++) {
      int64_t r = 1;
      while (r <= npiv && frontEntry(k, r, c) == 0.0) r++;
      k.info[33] += r > npiv;
    }
    double *dest = k.a + k.posfac - 1;
    for (int64_t r = 1; r <= npiv; r++) {
      const double *row = &frontEntry(k, r, r);
      k.info[31] += row[0] == 0.0;
      dest[0] = row[0];
      k.info[31] += copyNegatedCountingZeros(row + 1, npiv - r, dest + 1);
      dest += npiv - r + 1;
    }
    for (int64_t r = 1; r <= npiv && others > 0; r++) {
      k.info[32] += copyCountingZeros(&frontEntry(k, r, npiv + 1), others, dest);
      dest += others;
    }
    k.posfac += npiv * (npiv + 1) / 2 + npiv * others;
  }
  k.iwpos += nfront + 2;
}

// Room for the front below the real stack (a compression first). Without it the kernel suspends
// (ICNTL(8) != 0) or goes on counting with the front at A(1); false when it returns.
bool makeRoomForFront(Ma57Kernel &k, int64_t *hold) {
  const int64_t squared = k.nfront * k.nfront;
  if (k.astk >= k.apos + squared - 1) return true;
  const int64_t isReal = 1;
  MA57compressStack(k.a, k.iw, &k.astk, &k.rstktop, &k.ptra, &isReal);
  k.ncmpbr++;
  if (k.astk >= k.apos + squared - 1) return true;
  if (k.icntl[7] != 0) {
    saveState(k, hold, 1);
    k.info[0] = 10;
    return false;
  }
  k.info[39] += k.apos - 1;  // the factors given up
  k.apos = 1;
  k.posfac = 1;
  k.info[0] = -3;
  if (k.astk >= squared) return true;
  k.info[16] = std::max(k.info[16], k.rlspa + (k.icntl[6] == 4 ? k.n : 0));
  k.info[1] = k.la;
  return false;
}

// Room on the integer stack for the index list of a contribution block of order ncb and for the
// index lists still to come (a compression first). Without it the kernel suspends (ICNTL(8) != 0)
// or stops with INFO(1) = -4; false when it returns.
bool makeRoomForIndexList(Ma57Kernel &k, int64_t *hold, int64_t ncb) {
  const int64_t needed =
      (ncb >= 1 ? ncb + 1 : 0) + k.iwpos + k.nfront - 1 + k.n - k.npivtot + 2;
  if (k.istk >= needed) return true;
  const int64_t isReal = 0;
  MA57compressStack(k.a, k.iw, &k.istk, &k.istktop, &k.ptrirn, &isReal);
  k.ncmpbi++;
  if (k.istk >= needed) return true;
  if (k.icntl[7] != 0) {
    saveState(k, hold, 2);
    k.info[0] = 11;
  } else {
    k.info[0] = -4;
    k.info[1] = k.liw;
    k.info[17] = k.intspa;
  }
  return false;
}

// Processes the nodes from IASS on; `entry` is 0, or the suspension phase to resume at (1: the
// real space check of the front, 2: the integer space check of its block). Returns false when
// the kernel returns before the end.
bool processNodes(Ma57Kernel &k, int64_t *hold, const int64_t nsteps, int64_t entry) {
  for (; k.iass <= nsteps; entry = 0) {
    if (entry == 0) {
      buildIndexList(k);
      if (k.nfront > kLargestBlasSize) {
        k.info[0] = kMa57FrontTooLarge;
        k.info[1] = k.nfront;
        return false;
      }
      k.apos = k.info[0] == -3 ? 1 : k.posfac + k.nass * (k.nass + 1) / 2;
      int64_t frontEnd = k.apos + k.nfront * k.nfront - 1;
      k.rlspa = std::max(k.rlspa, k.info[39] + frontEnd + k.ruse);
      k.trlspa = std::max(k.trlspa, k.info[39] + frontEnd + k.truse);
    }
    int64_t squared = k.nfront * k.nfront;
    if (entry <= 1) {
      if (!makeRoomForFront(k, hold)) return false;
      clearUpperTriangle(k);
      assembleRows(k);
      assembleChildren(k);
      if (!ma57EliminateFront(k)) return false;
      int64_t ncb = k.nfront - k.npiv - k.nzero;
      if (ncb >= 1) {
        if (!k.level3Used) {
          k.rlspa = std::max(k.rlspa, k.info[39] + k.apos + squared - 1 + k.ruse);
          k.trlspa = std::max(k.trlspa, k.info[39] + k.apos + squared - 1 + k.truse);
        }
        pushRealBlock(k, ncb);
        k.ruse += ncb * (ncb + 1) / 2;
        k.truse += ncb * (ncb + 1) / 2;
        k.rstksz += ncb * (ncb + 1) / 2;
        k.iuse += ncb + 1;
        k.tiuse += ncb + 1;
        k.istksz += ncb + 1;
      }
      if (k.iass < nsteps) k.info[22] += k.nass - k.npiv;
      int64_t listEnd = k.iwpos + k.nfront - 1;
      if (k.iass == nsteps) {
        k.intspa = std::max(k.intspa, listEnd + k.iuse);
        k.tinspa = std::max(k.tinspa, listEnd + k.tiuse);
      } else {
        k.intspa = std::max(k.intspa, listEnd + k.iuse + k.n - k.npivtot + 2);
        k.tinspa = std::max(k.tinspa, listEnd + k.tiuse + k.n - k.npivtot + 2);
      }
    }
    int64_t ncb = k.nfront - k.npiv - k.nzero;
    if (k.iass < nsteps) {
      if (!makeRoomForIndexList(k, hold, ncb)) return false;
      if (ncb >= 1) {
        const int64_t *list = k.iw + k.iwpos - 1;
        for (int64_t m = k.nfront; m > k.nfront - ncb; m--) k.iw[--k.istk] = list[m - 1];
        k.iw[--k.istk] = ncb;
      }
    }
    for (int64_t r = k.npiv + 1; r <= k.nfront; r++) {
      k.frontpos[llabs(k.iw[k.iwpos + r - 2]) - 1] = k.n + 1;
    }
    if (k.npiv >= 1) storeBlock(k);
    if (k.cntl[3] > 0.0 && static_cast<double>(k.info[22]) > static_cast<double>(k.n) * k.cntl[4]) {
      k.staticOn = true;
    }
    k.iass++;
    if (k.iass <= nsteps) {
      k.iw[k.iwpos - 3] = 0;
      k.iw[k.iwpos - 2] = 0;
    }
  }
  return true;
}

// The end of the factorization: the blocks of the unpivoted variables, the header, the 2x2 area,
// and the information. Resumes here after a suspension in phase 3.
void finishFactorization(Ma57Kernel &k, int64_t *hold) {
  const int64_t modificationSpace = k.icntl[6] == 4 ? k.n : 0;
  k.info[34] = k.nstatic;
  if (k.info[0] == -3) {
    k.info[1] = k.la;
    k.info[16] = std::max(k.info[16], k.rlspa + modificationSpace);
    return;
  }
  int64_t missing = k.n - k.npivtot;
  if (missing > 0) k.info[0] = 4;
  bool integerShort = k.liw < k.iwpos + 3 * missing - 3;
  bool realShort = k.la < missing + k.posfac - 1 + k.ntwo;
  if (integerShort || realShort) {
    if (k.icntl[7] != 0) {
      saveState(k, hold, 3);
      k.info[0] = realShort ? 10 : 11;
      return;
    }
    if (!integerShort) {
      k.info[0] = -3;
      k.info[1] = k.la;
      k.info[16] = std::max({k.info[16], k.rlspa, k.ntwo + k.n + k.posfac - 1 - k.npivtot,
                             k.rlspa + modificationSpace});
    } else {
      k.info[0] = -4;
      k.info[1] = k.liw;
      k.info[17] = std::max(k.intspa, k.iwpos + 3 * missing - 3);
    }
    return;
  }
  if (missing > 0) {
    std::fill(k.frontpos, k.frontpos + k.n, 0);
    for (int64_t b = 0, pos = 4; b < k.nblk; b++, pos += k.iw[pos - 1] + 2) {
      for (int64_t r = 1; r <= k.iw[pos]; r++) k.frontpos[llabs(k.iw[pos + r]) - 1] = 1;
    }
    for (int64_t i = 1; i <= k.n; i++) {
      if (k.frontpos[i - 1] != 0) continue;
      k.iw[k.iwpos - 3] = 1;
      k.iw[k.iwpos - 2] = 1;
      k.iw[k.iwpos - 1] = i;
      k.iwpos += 3;
      k.a[k.posfac - 1] = 1.0;
      k.posfac++;
      k.nblk++;
    }
  }
  k.info[13] = k.posfac - 1;
  k.iw[0] = k.posfac;
  k.iw[1] = k.info[14] = k.posfac - 1 + k.ntwo;
  k.iw[2] = k.info[30] = k.nblk;
  int64_t pos2x2 = k.posfac - 1;
  if (k.ntwo > 0) MA57finishFactors(k.a, &k.la, k.iw, &k.liw, &pos2x2);  // else nothing to move
  k.info[24] = k.npivtot;
  k.info[15] = k.iwpos - 3;
  k.info[16] = k.rlspa;
  k.info[17] = k.intspa;
  k.info[18] = k.trlspa;
  k.info[19] = k.tinspa;
  k.info[20] = k.maxfrt;
  k.info[21] = k.ntwo;
  k.info[23] = k.neig;
  k.info[27] = k.ncmpbr;
  k.info[28] = k.ncmpbi;
  if (k.info[26] >= 1) {
    k.rinfo[13] = std::max(0.0, *std::max_element(k.diag, k.diag + k.n));
  }
}

}  // namespace

void ma57od_(const int64_t *N, const int64_t *NZ, double *A, const int64_t *LA, int64_t *IW,
             const int64_t *LIW, const int64_t *LROW, const int64_t *PPOS, const int64_t *NSTEPS,
             const int64_t *NSTK, const int64_t *NODE, double *DIAG, double *SCHNAB,
             int64_t *FRONTPOS, const double *CNTL, const int64_t *ICNTL, int64_t *INFO,
             double *RINFO, int64_t *HOLD, const double *BIGA, OBX_context *ctx) {
  Ma57Kernel k{};
  k.n = *N;
  k.nz = *NZ;
  k.la = *LA;
  k.liw = *LIW;
  k.a = A;
  k.iw = IW;
  k.lrow = LROW;
  k.ppos = PPOS;
  k.nstk = NSTK;
  k.node = NODE;
  k.diag = DIAG;
  k.schnab = SCHNAB;
  k.frontpos = FRONTPOS;
  k.cntl = CNTL;
  k.icntl = ICNTL;
  k.info = INFO;
  k.rinfo = RINFO;
  k.ctx = ctx;
  k.uu0 = std::max(std::min(CNTL[0], 0.5), 0.0);
  k.stctol = CNTL[3] > 0.0 ? CNTL[3] * *BIGA : 0.0;
  k.uumin = CNTL[3] > 0.0 ? sqrt(k.uu0 / CNTL[3]) * CNTL[3] : 0.0;
  k.staticOn = CNTL[3] > 0.0 && CNTL[4] == 0.0;
  k.blockSize = std::max<int64_t>(1, ICNTL[10]);

  int64_t phase = held(HOLD, kHoldPhase);
  if (phase > 0) {
    INFO[0] = 0;
    loadState(k, HOLD);
    held(HOLD, kHoldPhase) = 0;
  } else {
    freshStart(k);
  }
  if (phase != 3 && !processNodes(k, HOLD, *NSTEPS, phase)) return;
  finishFactorization(k, HOLD);
}
