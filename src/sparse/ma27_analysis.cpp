// MA27 controls and analysis: pivot order, assembly tree with node amalgamation, and the
// storage and operation forecasts of the factorization.
#include <stdio.h>

#include <algorithm>

#include "sparse/ma27.h"
#include "sparse/ma27_internal.h"

namespace {

// Chooses a pivot order for a sparse symmetric matrix, turns it into a postordered assembly tree
// and forecasts what the factorization will need. MA27AD checks its arguments and follows a given
// order or minimum degree; both routes leave father links in the first IKEEP column and front
// sizes in NV. The tree search replaces the links by pivot positions, and the estimate then
// replays the factorization on counts alone. The phases share IW, IKEEP and IW1 as work space, so
// their order is fixed.
constexpr int64_t kIovflo = 2139062143;
constexpr int64_t kForwardThresholds[10] = {32639, 32639, 32639, 32639, 14, 9, 8, 8, 9, 10};
constexpr int64_t kBackwardThresholds[10] = {32639, 32639, 32639, 32689, 24, 11, 9, 8, 9, 10};
constexpr double kDefaultPivotThreshold = 0.1;
constexpr double kDefaultDenseFraction = 1.0;
constexpr int64_t kShortListing = 1;  // ICNTL(3) value that limits the diagnostic listings

// Depth-first postorder of the assembly tree with node amalgamation. In: IPE (in POS), NV.
// Out: POS(i) = pivot position, NE/NA/ND per node, the node count. SON and BROTHER: N words.
int64_t MA27treeSearch(int64_t n, int64_t *posp, const int64_t *nvp, int64_t *nep, int64_t *nap,
                       int64_t *ndp, int64_t *sonp, int64_t *brotherp, int64_t nemin) {
  Vec1<int64_t> ipe{posp}, ne{nep}, na{nap}, nd{ndp}, son{sonp}, brother{brotherp};
  Vec1<const int64_t> nv{nvp};
  std::fill(sonp, sonp + n, 0);
  std::fill(brotherp, brotherp + n, 0);
  // Merged members are linked first so that they come last among the sons of their principal.
  for (int64_t i = 1; i <= n; i++) {
    // NV = 0 means that the variable was merged into the one its link names. Sons are pushed at
    // the head of the list, so those added by the next loop come before these, and the merged
    // members are visited right before their principal.
    if (nv(i) != 0) continue;
    const int64_t f = -ipe(i);
    brother(i) = son(f);
    son(f) = i;
  }
  int64_t rootHead = 0;
  for (int64_t i = 1; i <= n; i++) {
    if (nv(i) == 0) continue;
    if (ipe(i) == 0) {
      // Roots are chained through BROTHER too, so the walk passes from one tree of a forest to the
      // next.
      brother(i) = rootHead;
      rootHead = i;
    } else {
      const int64_t f = -ipe(i);
      brother(i) = son(f);
      son(f) = i;
    }
  }
  // Once passed on the way down, SON(x) counts the finished child nodes of x.
  auto descend = [&](int64_t x) {
    while (son(x) != 0) {
      const int64_t y = son(x);
      son(x) = 0;
      x = y;
    }
    return x;
  };
  int64_t position = 0, s = 0, eliminations = 0;
  int64_t x = descend(rootHead);
  while (x != 0) {
    // Father and brother must be read before the link in IPE is overwritten with the pivot
    // position.
    const int64_t father = -ipe(x);
    const int64_t following = brother(x);
    ipe(x) = ++position;
    eliminations++;
    // Only a principal closes a node: NE counts it together with the merged members passed since
    // the previous node, and NA is its number of finished child nodes.
    if (nv(x) > 0) {
      s++;
      ne(s) = eliminations;
      nd(s) = nv(x);
      na(s) = son(x);
      eliminations = 0;
      if (father > 0) son(father)++;
      if (s > 1) {
        // In postorder, node s - 1 is the last child of s when NA(s) > 0. An only child whose
        // leftover block is as large as the father's front merges without extra fill: a child with
        // NE 2 and ND 5 leaves 3, so a father with NE 1 and ND 3 joins it in one node with NE 3
        // and ND 5.
        const bool sameFront = na(s) == 1 && nd(s - 1) - ne(s - 1) == nd(s);
        // NE is at least 1, so the default ICNTL(5) = 1 turns this second test off.
        const bool bothSmall = na(s) >= 1 && ne(s) < nemin && ne(s - 1) < nemin;
        if (sameFront || bothSmall) {
          // The child no longer counts as a son; its own sons take its place.
          na(s - 1) += na(s) - 1;
          nd(s - 1) = nd(s) + ne(s - 1);
          ne(s - 1) += ne(s);
          s--;
        }
      }
    }
    // A father is reached only when its last son has no brother left, so it is numbered after all
    // its sons.
    if (following != 0)
      x = descend(following);
    else
      x = father > 0 ? father : 0;
  }
  return s;
}

// Storage and operation forecasts (INFO(3..8), OPS). ROWS and STACK are N words of work.
void MA27estimateStorage(int64_t n, int64_t nz, const int32_t *irnp, const int32_t *icnp,
                         const int64_t *posp, const int64_t *nep, const int64_t *nap,
                         const int64_t *ndp, int64_t nsteps, int64_t *rowsp, int64_t *stackp,
                         int64_t *info, double *ops) {
  Vec1<const int32_t> irn{irnp}, icn{icnp};
  Vec1<const int64_t> pos{posp}, ne{nep}, na{nap}, nd{ndp};
  Vec1<int64_t> rows{rowsp}, stack{stackp};
  // Each variable counts one diagonal word even if the input holds no diagonal entry for it, which
  // is how the factorization lays out its rows.
  int64_t nz1 = n;
  std::fill(rowsp, rowsp + n, 1);
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (i < 1 || i > n || j < 1 || j > n || i == j) continue;
    rows(std::min(pos(i), pos(j)))++;
    nz1++;
  }
  int64_t nrltot = nz1, nrlnec = nz1, nirtot = nz1, nirnec = nz1;
  // INTS starts at 1 for the block count that heads the integer factors.
  int64_t reals = 0, ints = 1, stackReals = 0, stackInts = 0, top = 0;
  int64_t unassembled = nz1, done = 0;
  double opCount = 0.0;
  auto triangle = [](int64_t d) { return d * (d + 1) / 2; };
  for (int64_t s = 1; s <= nsteps; s++) {
    const int64_t e = ne(s), f = nd(s);
    int64_t front = triangle(f);
    // The top child block is already counted in stackReals, so it is credited here except for one
    // word: a front of order 4 over a block of order 3 adds 10 - 5 = 5.
    if (na(s) > 0 && top > 0) front -= triangle(stack(top)) - 1;
    // Peaks are taken while the children are still stacked and the node's own rows unassembled.
    // The TOT figures keep all input rows for the whole run; the NEC figures give rows up once
    // they are assembled.
    nrltot = std::max(nrltot, nz1 + stackReals + reals + front);
    nrlnec = std::max(nrlnec, unassembled + stackReals + reals + front);
    nirtot = std::max(nirtot, nz1 + f + stackInts + 2 + ints);
    nirnec = std::max(nirnec, unassembled + f + stackInts + 2 + ints);
    for (int64_t q = done + 1; q <= std::min(done + e, n); q++) unassembled -= rows(q);
    done += e;
    for (int64_t c = 0; c < na(s) && top > 0; c++) {
      const int64_t d = stack(top--);
      stackReals -= triangle(d);
      stackInts -= d + 1;
    }
    // A one-row block has one header word, larger blocks have two. Each further row is one
    // shorter, so E = 2 and F = 5 store 5 + 4 = 9 reals.
    ints += e == 1 ? f + 1 : f + 2;
    reals += e * (2 * f - e + 1) / 2;
    const int64_t d = f - e;
    if (s < nsteps && d > 0) {
      stack(++top) = d;
      stackReals += triangle(d);
      stackInts += d + 1;
      nirtot = std::max(nirtot, nz1 + ints + stackInts);
      nirnec = std::max(nirnec, unassembled + ints + stackInts);
    }
    const double de = static_cast<double>(e), df = static_cast<double>(f);
    // Closed form for the sum of t(t - 1)/2 over the front order t at each pivot: F = 5 and E = 2
    // give 10 + 6 = 16.
    opCount += 0.5 * ((df * (df + 1.0) - (2.0 * df + 1.0) * (de + 1.0) / 2.0) * de +
                      de * (de + 1.0) * (2.0 * de + 1.0) / 6.0);
  }
  // MA27BD refuses to start with fewer than N + max(NZ1, NZ) reals or NZ integers, so the
  // forecasts do not go below that.
  const int64_t entries = n + std::max(nz1, nz);
  info[2] = std::max(nrltot, entries);
  info[3] = std::max(nirtot, nz);
  info[4] = std::min(info[2], std::max(nrlnec, entries));
  info[5] = std::min(info[3], std::max(nirnec, nz));
  info[6] = reals;
  info[7] = ints;
  *ops = opCount;
}

void printValues(const char *title, const int64_t *v, int64_t count) {
  printf("%s", title);
  for (int64_t k = 0; k < count; k++) printf(" %lld", static_cast<long long>(v[k]));
  printf("\n");
}

}  // namespace

void MA27setControls(int64_t *ICNTL, double *CNTL) {
  ICNTL[0] = 6;
  ICNTL[1] = 6;
  ICNTL[2] = 0;
  ICNTL[3] = kIovflo;
  ICNTL[4] = 1;
  for (int k = 0; k < 10; k++) {
    ICNTL[5 + k] = kForwardThresholds[k];
    ICNTL[15 + k] = kBackwardThresholds[k];
  }
  for (int k = 25; k < kMa27IcntlLength; k++) ICNTL[k] = 0;
  CNTL[0] = kDefaultPivotThreshold;
  CNTL[1] = kDefaultDenseFraction;
  for (int k = 2; k < kMa27CntlLength; k++) CNTL[k] = 0.0;
}

void MA27AD(const int64_t *N, const int64_t *NZ, const int32_t *IRN, const int32_t *ICN,
            int64_t *IW, const int64_t *LIW, int64_t *IKEEP, int64_t *IW1, int64_t *NSTEPS,
            const int64_t *IFLAG, const int64_t *ICNTL, const double *CNTL, int64_t *INFO,
            double *OPS) {
  const int64_t n = *N, nz = *NZ, liw = *LIW;
  const bool errors = ICNTL[0] > 0, warnings = ICNTL[1] > 0;
  const bool diagnostics = ICNTL[2] > 0 && warnings;
  const bool shortListing = ICNTL[2] == kShortListing;
  INFO[0] = 0;
  if (diagnostics) {
    printf("\n\nENTERING MA27AD WITH N=%lld NZ=%lld LIW=%lld IFLAG=%lld\n",
           static_cast<long long>(n), static_cast<long long>(nz), static_cast<long long>(liw),
           static_cast<long long>(*IFLAG));
    if (nz > 0) {
      printf("MATRIX NON-ZEROS\n");
      const int64_t count = shortListing ? std::min<int64_t>(nz, 8) : nz;
      for (int64_t k = 0; k < count; k++) printf("%d %d\n", IRN[k], ICN[k]);
      printf("\n");
    }
    if (*IFLAG == 1 && n > 0) {
      printValues("IKEEP(.,1)=", IKEEP, shortListing ? std::min<int64_t>(n, 10) : n);
    }
  }
  if (n < 1 || n > ICNTL[3]) {
    INFO[0] = -1;
    if (errors) {
      printf("**** ERROR RETURN FROM MA27AD **** INFO(1)= %lld", static_cast<long long>(INFO[0]));
      printf("VALUE OF N OUT OF RANGE ... = %lld", static_cast<long long>(n));
    }
    return;
  }
  if (nz < 0) {
    INFO[0] = -2;
    if (errors) {
      printf("**** ERROR RETURN FROM MA27AD **** INFO(1)=%lld\n", static_cast<long long>(INFO[0]));
      printf("VALUE OF NZ OUT OF RANGE .. = %lld\n", static_cast<long long>(nz));
    }
    return;
  }
  const bool givenOrder = *IFLAG == 1;
  // LIW >= NZ + 3N + 1 (given order) or 2NZ + 3N + 1, in 128 bits so that nothing wraps.
  const __int128 required =
      static_cast<__int128>(givenOrder ? 1 : 2) * nz + 3 * static_cast<__int128>(n) + 1;
  // N = 4 and NZ = 10 need 10 + 12 + 1 = 23 words with a given order and 20 + 12 + 1 = 33 without.
  // INFO(2) returns the need, capped at the largest 64-bit value.
  if (liw < required) {
    INFO[0] = -3;
    INFO[1] = required > INT64_MAX ? INT64_MAX : static_cast<int64_t>(required);
    if (errors) {
      printf("**** ERROR RETURN FROM MA27AD **** INFO(1)=%lld\n", static_cast<long long>(INFO[0]));
      printf("LIW TOO SMALL, MUST BE INCREASED FROM %lld TO AT LEAST %lld",
             static_cast<long long>(liw), static_cast<long long>(INFO[1]));
    }
    return;
  }

  // IW: lists in IW(1..LW), then NV, then flags (later the front size of each node).
  const int64_t lw = liw - 2 * n;
  int64_t *nv = IW + lw;
  int64_t *flag = IW + lw + n;
  int64_t *col1 = IKEEP, *col2 = IKEEP + n, *col3 = IKEEP + 2 * n;
  int64_t *work1 = IW1, *work2 = IW1 + n;
  int64_t iwfr = 1, ncmpa = 0;
  if (givenOrder) {
    // The order must be a permutation before it addresses anything.
    std::fill(flag, flag + n, 0);
    // FLAG marks the positions already used, so repeats are caught as well: the order 2, 1, 2
    // fails at entry 3, and that index goes to INFO(2).
    for (int64_t i = 0; i < n; i++) {
      const int64_t p = IKEEP[i];
      if (p < 1 || p > n || flag[p - 1] != 0) {
        INFO[0] = -9;
        INFO[1] = i + 1;
        if (errors) {
          printf("**** ERROR RETURN FROM MA27AD **** INFO(1)=%lld\n",
                 static_cast<long long>(INFO[0]));
          printf("IKEEP(.,1) IS NOT A PERMUTATION, ENTRY %lld = %lld\n",
                 static_cast<long long>(i + 1), static_cast<long long>(p));
        }
        return;
      }
      flag[p - 1] = 1;
    }
    MA27givenOrderSort(n, nz, IRN, ICN, col1, IW, work1, &iwfr, work2, flag, ICNTL[3], INFO,
                       warnings);
    std::fill(nv, nv + n, 0);
    MA27givenOrderTree(n, col1, IW, lw, work1, iwfr, col2, nv, work2, flag, col3, 0, &ncmpa);
    // The first column had to keep the caller's order until the tree was built, so the links were
    // made in work1; the tree search expects them in the first column.
    std::copy(work1, work1 + n, col1);
  } else {
    MA27buildGraph(n, nz, IRN, ICN, IW, col1, &iwfr, work1, flag, INFO, warnings);
    const MinDegreeSettings settings{ICNTL[3], CNTL[1], false, 0};
    MA27minDegree(n, IW, lw, col1, iwfr, nv, flag, col2, col3, work1, work2, settings, &ncmpa);
  }
  *NSTEPS = MA27treeSearch(n, col1, nv, col2, col3, flag, work1, work2, ICNTL[4]);
  // FLAG now holds the front sizes. They are kept only in IW, not in IKEEP, so the estimate has to
  // run while IW is intact; work1 and work2 are free again.
  MA27estimateStorage(n, nz, IRN, ICN, col1, col2, col3, flag, *NSTEPS, work1, work2, INFO, OPS);
  INFO[10] = ncmpa;

  if (diagnostics) {
    printf(
        "\nLEAVING MA27AD WITH NSTEPS=%lld INFO(1)=%lld OPS=%e IERROR=%lld\nNRLTOT=%lld "
        "NIRTOT=%lld NRLNEC=%lld NIRNEC=%lld NRLADU=%lld\nNIRADU=%lld NCMPA=%lld\n",
        static_cast<long long>(*NSTEPS), static_cast<long long>(INFO[0]), *OPS,
        static_cast<long long>(INFO[1]), static_cast<long long>(INFO[2]),
        static_cast<long long>(INFO[3]), static_cast<long long>(INFO[4]),
        static_cast<long long>(INFO[5]), static_cast<long long>(INFO[6]),
        static_cast<long long>(INFO[7]), static_cast<long long>(INFO[10]));
    int64_t k = shortListing ? std::min<int64_t>(n, 9) : n;
    printValues("IKEEP(.,1)=", col1, k);
    k = std::min(k, *NSTEPS);
    if (k > 0) {
      printValues("IKEEP(.,2)=", col2, k);
      printValues("IKEEP(.,3)=", col3, k);
    }
  }
}
