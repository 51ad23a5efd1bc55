// MA57 controls and analysis: entry checks, the pivot order, the assembly tree (postorder with
// node amalgamation), the map of the entries into the permuted row store, and the forecasts.
#include <algorithm>

#include "sparse/ma27_internal.h"
#include "sparse/ma57.h"
#include "sparse/ma57_internal.h"

namespace {

constexpr double kDefaultCntl[kMa57CntlLength] = {0.01, 1e-20, 0.5, 0.0, 0.0};
constexpr int64_t kDefaultIcntl[kMa57IcntlLength] = {6,  6,  6,  -1,  2, 5, 1, 0, 10, 0,
                                                     16, 16, 10, 100, 1, 0, 0, 0, 0,  0};
constexpr int64_t kNestedDissection = 4;
constexpr int64_t kAutomaticOrdering = 5;
constexpr int64_t kDiagonalModification = 4;  // ICNTL(7) value that reserves N + 6 reals

enum Ma57Ordering : int64_t {
  kAmdNoDense = 0,
  kGivenOrder = 1,
  kAmdDense = 2,
  kMinimumDegree = 3,
};

// Lists of the given order: every in-range entry, the diagonal included, in the list of its
// earlier variable (length word first); repeats dropped. Out-of-range entries are zeroed.
void MA57sortGivenOrder(int64_t n, int64_t ne, int32_t *irnp, int32_t *jcnp, const int64_t *orderp,
                        int64_t *iwp, int64_t *ipep, int64_t *iwfr, int64_t *cntp, int64_t *markp,
                        int64_t *info) {
  Vec1<int32_t> irn{irnp}, jcn{jcnp};
  Vec1<const int64_t> order{orderp};
  Vec1<int64_t> iw{iwp}, ipe{ipep}, cnt{cntp}, mark{markp};
  std::fill(cntp, cntp + n, 0);
  auto owner = [&](int64_t i, int64_t j) { return order(i) <= order(j) ? i : j; };
  for (int64_t k = 1; k <= ne; k++) {
    const int64_t i = irn(k), j = jcn(k);
    if (i < 1 || i > n || j < 1 || j > n) {
      info[2]++;
      info[0] = 1;
      irn(k) = 0;
      jcn(k) = 0;
      continue;
    }
    cnt(owner(i, j))++;
  }
  int64_t pos = 1;
  for (int64_t i = 1; i <= n; i++) {
    ipe(i) = pos + cnt(i);
    pos += cnt(i) + 1;
  }
  for (int64_t k = 1; k <= ne; k++) {
    const int64_t i = irn(k), j = jcn(k);
    if (i < 1 || i > n || j < 1 || j > n) continue;
    const int64_t o = owner(i, j);
    iw(ipe(o)--) = o == i ? j : i;
  }
  std::fill(markp, markp + n, 0);
  int64_t to = 1;
  for (int64_t i = 1; i <= n; i++) {
    const int64_t start = ipe(i), length = cnt(i);
    if (length == 0) {
      ipe(i) = 0;
      continue;
    }
    const int64_t headWord = to++;
    for (int64_t q = start + 1; q <= start + length; q++) {
      const int64_t j = iw(q);
      if (mark(j) == i) {
        if (j > i) info[3]++;
        continue;
      }
      mark(j) = i;
      iw(to++) = j;
    }
    iw(headWord) = to - headWord - 1;
    ipe(i) = headWord;
  }
  *iwfr = to;
  if (info[3] > 0) info[0] += 2;
}

// Arrays of the tree search: the ordering's IPE and NV in, positions, node of each variable,
// children and per-node eliminations and front sizes out.
struct TreeArrays {
  int64_t *ipe, *nv;               // in
  int64_t *pos, *node, *nstk;      // out, KEEP regions
  int64_t *nelim, *nfront;         // out, per node
  int64_t *son, *brother, *chain;  // work
};

// One pass over a list of brothers: a brother with a smaller front moves in front of the node,
// so the largest front comes last. Returns the new first brother.
int64_t orderBrothers(int64_t first, Vec1<int64_t> brother, Vec1<const int64_t> nv) {
  int64_t previous = 0, x = first;
  while (x != 0 && brother(x) != 0) {
    const int64_t y = brother(x);
    if (nv(y) < nv(x)) {
      brother(x) = brother(y);
      brother(y) = x;
      if (previous != 0)
        brother(previous) = y;
      else
        first = y;
      previous = y;
    } else {
      previous = x;
      x = y;
    }
  }
  return first;
}

int64_t MA57treeSearch(int64_t n, const TreeArrays &t, int64_t nemin) {
  Vec1<int64_t> ipe{t.ipe}, pos{t.pos}, node{t.node}, nstk{t.nstk}, nelim{t.nelim};
  Vec1<int64_t> nfront{t.nfront}, son{t.son}, brother{t.brother}, chain{t.chain};
  Vec1<const int64_t> nv{t.nv};
  // Members point straight at the head of their node.
  for (int64_t i = 1; i <= n; i++) {
    if (nv(i) != 0) continue;
    int64_t h = -ipe(i);
    while (nv(h) == 0) h = -ipe(h);
    ipe(i) = -h;
  }
  std::fill(t.son, t.son + n, 0);
  std::fill(t.brother, t.brother + n, 0);
  std::fill(t.chain, t.chain + n, 0);
  int64_t rootHead = 0;
  for (int64_t i = 1; i <= n; i++) {
    if (nv(i) == 0) {
      const int64_t h = -ipe(i);
      chain(i) = chain(h);
      chain(h) = i;
    } else if (ipe(i) == 0) {
      brother(i) = rootHead;
      rootHead = i;
    } else {
      const int64_t f = -ipe(i);
      brother(i) = son(f);
      son(f) = i;
    }
  }
  for (int64_t i = 1; i <= n; i++)
    if (nv(i) > 0 && son(i) != 0) son(i) = orderBrothers(son(i), brother, nv);
  rootHead = orderBrothers(rootHead, brother, nv);

  // Postorder; once passed on the way down, SON(x) counts the finished children of x.
  auto descend = [&](int64_t x) {
    while (son(x) != 0) {
      const int64_t y = son(x);
      son(x) = 0;
      x = y;
    }
    return x;
  };
  int64_t position = 0, s = 0;
  for (int64_t x = descend(rootHead); x != 0;) {
    const int64_t father = -ipe(x);
    s++;
    pos(x) = ++position;
    node(x) = s;
    int64_t members = 1;
    for (int64_t m = chain(x); m != 0; m = chain(m)) {
      pos(m) = ++position;
      node(m) = s;
      members++;
    }
    nelim(s) = members;
    nfront(s) = nv(x);
    nstk(s) = son(x);
    if (father > 0) son(father)++;
    if (s > 1) {
      const bool sameFront = nstk(s) == 1 && nfront(s - 1) - nelim(s - 1) == nfront(s);
      const bool bothSmall = nstk(s) >= 1 && nelim(s) < nemin && nelim(s - 1) < nemin;
      if (sameFront || bothSmall) {
        nfront(s - 1) = nfront(s) + nelim(s - 1);
        nelim(s - 1) += nelim(s);
        nstk(s - 1) += nstk(s) - 1;
        node(x) = s - 1;
        for (int64_t m = chain(x); m != 0; m = chain(m)) node(m) = s - 1;
        s--;
      }
    }
    const int64_t following = brother(x);
    if (following != 0)
      x = descend(following);
    else
      x = father > 0 ? father : 0;
  }
  return s;
}

// The permuted row store: LROW per pivot position, MAP per entry and ICOL per slot. Returns NZ'.
// DIAG, START and FILL are N words of work.
int64_t MA57buildEntryMap(int64_t n, int64_t ne, const int32_t *irnp, const int32_t *jcnp,
                          const int64_t *posp, int64_t *lrowp, int64_t *mapp, int64_t *icolp,
                          int64_t *diagp, int64_t *startp, int64_t *fillp) {
  Vec1<const int32_t> irn{irnp}, jcn{jcnp};
  Vec1<const int64_t> pos{posp};
  Vec1<int64_t> lrow{lrowp}, map{mapp}, icol{icolp}, diag{diagp}, start{startp}, fill{fillp};
  auto inRange = [&](int64_t i, int64_t j) { return i >= 1 && i <= n && j >= 1 && j <= n; };
  std::fill(lrowp, lrowp + n, 0);
  std::fill(diagp, diagp + n, 0);
  for (int64_t k = 1; k <= ne; k++) {
    const int64_t i = irn(k), j = jcn(k);
    if (!inRange(i, j)) continue;
    if (i == j)
      diag(i)++;
    else
      lrow(std::min(pos(i), pos(j)))++;
  }
  for (int64_t i = 1; i <= n; i++) lrow(pos(i)) += std::max<int64_t>(diag(i), 1);
  int64_t slots = 0;
  for (int64_t p = 1; p <= n; p++) {
    start(p) = slots;
    slots += lrow(p);
    fill(p) = slots;
  }
  // Diagonal slots first in each row (at least one), all with the row's own variable.
  for (int64_t i = 1; i <= n; i++) {
    const int64_t first = start(pos(i));
    for (int64_t t = 1; t <= std::max<int64_t>(diag(i), 1); t++) icol(first + t) = i;
    diag(i) = 0;
  }
  // Off-diagonal entries from the end of their row downwards: a later entry gets a lower slot.
  for (int64_t k = 1; k <= ne; k++) {
    const int64_t i = irn(k), j = jcn(k);
    if (!inRange(i, j)) {
      map(k) = 0;
      continue;
    }
    if (i == j) {
      map(k) = start(pos(i)) + ++diag(i);
      continue;
    }
    const bool iFirst = pos(i) < pos(j);
    const int64_t slot = fill(iFirst ? pos(i) : pos(j))--;
    map(k) = slot;
    icol(slot) = iFirst ? j : i;
  }
  return slots;
}

// Storage and operation forecasts (INFO(5..12), RINFO(1..2)); STACK is N words of work.
void MA57estimateStorage(int64_t n, int64_t nsteps, int64_t nzSlots, const int64_t *lrowp,
                         const int64_t *nelimp, const int64_t *nfrontp, const int64_t *nstkp,
                         int64_t *stackp, const int64_t *icntl, int64_t *info, double *rinfo) {
  Vec1<const int64_t> lrow{lrowp}, nelim{nelimp}, nfront{nfrontp}, nstk{nstkp};
  Vec1<int64_t> stack{stackp};
  const int64_t nz = nzSlots;
  int64_t factorReals = 0, factorInts = 3, stackReals = 0, stackInts = 0, top = 0;
  int64_t realsTotal = nz, realsCompressed = nz, intsTotal = n + 5 + nz,
          intsCompressed = n + 5 + nz;
  int64_t unassembled = nz, done = 0, largest = 0;
  double assembly = 0.0, elimination = 0.0;
  for (int64_t s = 1; s <= nsteps; s++) {
    const int64_t w = nelim(s), f = nfront(s);
    largest = std::max(largest, f);
    const int64_t work = f * f + w * (w + 1) / 2 + stackReals + factorReals;
    realsTotal = std::max(realsTotal, nz + work);
    realsCompressed = std::max(realsCompressed, unassembled + work);
    int64_t rows = 0;
    for (int64_t p = done + 1; p <= std::min(done + w, n); p++) rows += lrow(p);
    int64_t popped = 0;
    for (int64_t c = 0; c < nstk(s) && top > 0; c++) {
      const int64_t d = stack(top--);
      popped += d * (d + 1) / 2;
      stackInts -= d + 1;
    }
    stackReals -= popped;
    assembly += static_cast<double>(rows + popped);
    unassembled -= rows;
    done += w;
    factorReals += w * (w + 1) / 2 + w * (f - w);
    factorInts += f + 2;
    if (w < f) {
      const int64_t d = f - w;
      stack(++top) = d;
      stackReals += d * (d + 1) / 2;
      stackInts += d + 1;
    }
    const int64_t rest = s == nsteps ? 0 : n - done + 2;
    intsTotal = std::max(intsTotal, nz + factorInts + stackInts + rest);
    intsCompressed = std::max(intsCompressed, unassembled + factorInts + stackInts + rest);
    const double df = static_cast<double>(f), dw = static_cast<double>(w);
    elimination +=
        ((6.0 * df + 12.0) * df - (dw + 1.0) * (6.0 * df + 5.0 - 2.0 * dw)) * dw / 6.0 + dw;
  }
  info[4] = factorReals;
  info[5] = factorInts;
  info[6] = largest;
  info[7] = nsteps;
  // Reals reserved at the end of FACT, and the lower bounds of the factorization's layout.
  const bool scaling = icntl[14] == 1;
  const int64_t reserved = (icntl[6] == kDiagonalModification ? n + 6 : 1) + (scaling ? n : 0);
  info[8] = std::max(realsTotal + reserved, nzSlots + 1 + reserved);
  info[10] = std::max(realsCompressed + reserved, nzSlots + 1 + reserved);
  info[9] = std::max(intsTotal, n + nzSlots + 5);
  info[11] = std::max(intsCompressed, n + nzSlots + 5);
  if (scaling) {
    info[8] = std::max(info[8], 3 * (n + nzSlots) + reserved);
    info[10] = std::max(info[10], 3 * (n + nzSlots) + reserved);
    info[9] = std::max(info[9], 5 * n + 3 * nzSlots + 1);
    info[11] = std::max(info[11], 5 * n + 3 * nzSlots + 1);
  }
  rinfo[0] = assembly;
  rinfo[1] = elimination;
}

}  // namespace

void MA57setControls(double *CNTL, int64_t *ICNTL) {
  std::copy(kDefaultCntl, kDefaultCntl + kMa57CntlLength, CNTL);
  std::copy(kDefaultIcntl, kDefaultIcntl + kMa57IcntlLength, ICNTL);
}

bool MA57checkSizes(int64_t n, int64_t ne, int64_t lkeep, int64_t *INFO) {
  if (n < 1) {
    INFO[0] = -1;
    INFO[1] = n;
    return false;
  }
  if (ne < 0) {
    INFO[0] = -2;
    INFO[1] = ne;
    return false;
  }
  // In 128 bits: an order or entry count near the 64-bit limit must not pass by wrapping.
  const __int128 required = 5 * static_cast<__int128>(n) + ne + std::max<__int128>(n, ne) + 42;
  if (lkeep < required) {
    INFO[0] = -15;
    INFO[1] = lkeep;
    return false;
  }
  return true;
}

void MA57AD(const int64_t *N, const int64_t *NE, int32_t *IRN, int32_t *JCN, const int64_t *LKEEP,
            int64_t *KEEP, int64_t *IWORK, const int64_t *ICNTL, int64_t *INFO, double *RINFO) {
  const int64_t n = *N, ne = *NE, lkeep = *LKEEP;
  std::fill(INFO, INFO + kMa57InfoLength, 0);
  std::fill(RINFO, RINFO + kMa57RinfoLength, 0.0);
  if (!MA57checkSizes(n, ne, lkeep, INFO)) return;
  const int64_t requested = ICNTL[5];
  if (requested == kGivenOrder) {
    std::fill(IWORK, IWORK + n, 0);
    for (int64_t i = 0; i < n; i++) {
      const int64_t p = KEEP[i];
      if (p < 1 || p > n || IWORK[p - 1] != 0) {
        INFO[0] = -9;
        INFO[1] = i + 1;
        return;
      }
      IWORK[p - 1] = 1;
    }
  }
  KEEP[ma57KeepState(n)] = 0;
  const int64_t capped = std::min(requested, kAutomaticOrdering);
  if (capped == kNestedDissection) {
    INFO[0] = -18;
    return;
  }
  const int64_t ordering = capped == kAutomaticOrdering || capped < 0 ? kAmdDense : capped;

  int64_t *pos = KEEP;
  int64_t *lrow = KEEP + ma57KeepLrow(n);
  int64_t *node = KEEP + ma57KeepNode(n);
  int64_t *nstk = KEEP + ma57KeepNstk(n);
  int64_t *map = KEEP + ma57KeepMap(n);
  int64_t *icol = KEEP + ma57KeepIcol(n, ne);
  int64_t *ipe = IWORK, *nv = IWORK + n, *work2 = IWORK + 2 * n, *work3 = IWORK + 3 * n;
  int64_t *work4 = IWORK + 4 * n;
  int64_t iwfr = 1;
  if (ordering == kAmdNoDense || ordering == kAmdDense) {
    // The graph lives in KEEP(4N+43..): room for both directions of every entry plus N words.
    int64_t *graph = map;
    const int64_t lw = lkeep - ma57KeepMap(n);
    MA57buildGraph(n, ne, IRN, JCN, graph, ipe, work2, &iwfr, lrow, INFO);
    const Ma57AmdWork amdWork{nv, work3, nstk, work4, pos, lrow, node};
    Ma57AmdCounts counts;
    MA57approxMinDegree(n, lw, ipe, iwfr, work2, graph, amdWork, ordering == kAmdDense, &counts);
    INFO[12] = counts.restarts;
  } else {
    // Orderings with length-word lists use KEEP(2N+43..) for the lists.
    int64_t *graph = node;
    const int64_t lw = lkeep - ma57KeepNode(n);
    if (ordering == kGivenOrder) {
      MA57sortGivenOrder(n, ne, IRN, JCN, pos, graph, ipe, &iwfr, work2, work3, INFO);
      std::fill(nv, nv + n, 0);
      MA27givenOrderTree(n, pos, graph, lw, ipe, iwfr, work2, nv, work3, work4, lrow, 0, &INFO[12]);
    } else {
      MA27buildGraph(n, ne, IRN, JCN, graph, ipe, &iwfr, work2, work3, INFO, false);
      const MinDegreeSettings settings{kMa57MarkerLimit, static_cast<double>(ICNTL[13]) / 100.0,
                                       true, 1};
      MA27minDegree(n, graph, lw, ipe, iwfr, nv, work2, work3, work4, pos, lrow, settings,
                    &INFO[12]);
    }
  }
  const TreeArrays tree{ipe, nv, pos, node, nstk, work2, work3, work4, lrow, map};
  const int64_t nsteps = MA57treeSearch(n, tree, ICNTL[11]);
  KEEP[ma57KeepNsteps(n)] = nsteps;
  const int64_t nzSlots =
      MA57buildEntryMap(n, ne, IRN, JCN, pos, lrow, map, icol, IWORK, nv, work4);
  KEEP[ma57KeepNzSlots(n)] = nzSlots;
  MA57estimateStorage(n, nsteps, nzSlots, lrow, work2, work3, nstk, IWORK, ICNTL, INFO, RINFO);
  INFO[35] = capped == kAutomaticOrdering ? kAmdDense : capped;
}
