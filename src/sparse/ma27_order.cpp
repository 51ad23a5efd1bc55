// Orderings of the MA27 analysis: adjacency lists, the minimum-degree ordering with generalized
// elements, the lists and tree of a given pivot order, and in-place list compression.
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sparse/ma27_internal.h"

namespace {

constexpr int64_t kMaxWarnings = 10;

// Counts an entry with an index outside 1..n and prints it while warnings are on.
void ignoreEntry(int64_t *info, bool warn, int64_t k, int64_t row, int64_t col) {
  info[0] = 1;
  info[1]++;
  if (!warn) return;
  if (info[1] == 1) printf("*** WARNING MESSAGE FROM SUBROUTINE MA27AD  *** INFO(1) = %lld\n", 1LL);
  if (info[1] <= kMaxWarnings)
    printf("%lldTH NON-ZERO (IN ROW %lld AND COLUMN %lld) IGNORED\n", static_cast<long long>(k),
           static_cast<long long>(row), static_cast<long long>(col));
}

// Degree lists of the minimum-degree ordering: HEAD(d) first variable of degree d, NEXT and LAST
// the links; LAST(i) = -d marks the head of list d.
struct DegreeLists {
  Vec1<int64_t> head, next, last;

  void insert(int64_t i, int64_t d) {
    const int64_t h = head(d);
    next(i) = h;
    if (h != 0) last(h) = i;
    last(i) = -d;
    head(d) = i;
  }
  void remove(int64_t i) {
    const int64_t nx = next(i), ls = last(i);
    if (ls < 0)
      head(-ls) = nx;
    else
      next(ls) = nx;
    if (nx != 0) last(nx) = ls;
  }
  // Variable v takes the place of u in u's list.
  void replace(int64_t u, int64_t v) {
    const int64_t nx = next(u), ls = last(u);
    next(v) = nx;
    last(v) = ls;
    if (ls < 0)
      head(-ls) = v;
    else
      next(ls) = v;
    if (nx != 0) last(nx) = v;
  }
};

// Rewrites every list without repeated neighbours, compacted towards the front. The list of i
// follows slot IPE(i) and holds CNT(i) entries; afterwards IPE(i) is its length slot. Returns the
// first free slot.
int64_t compactWithoutRepeats(int64_t n, Vec1<int64_t> iw, Vec1<int64_t> ipe, Vec1<int64_t> cnt,
                              int64_t *flagp) {
  Vec1<int64_t> flag{flagp};
  std::fill(flagp, flagp + n, 0);
  int64_t to = 1;
  for (int64_t i = 1; i <= n; i++) {
    if (ipe(i) == 0) continue;
    const int64_t start = ipe(i), len = cnt(i);
    const int64_t head = to++;
    for (int64_t r = start + 1; r <= start + len; r++) {
      const int64_t j = iw(r);
      if (flag(j) == i) continue;
      flag(j) = i;
      iw(to++) = j;
    }
    iw(head) = to - head - 1;
    ipe(i) = head;
  }
  return to;
}

}  // namespace

void MA27compressLists(int64_t n, int64_t *iwp, int64_t *ipep, int64_t *iwfr) {
  Vec1<int64_t> iw{iwp}, ipe{ipep};
  // Each live list's length word is parked in IPE and replaced by -(owner).
  for (int64_t i = 1; i <= n; i++) {
    if (ipe(i) <= 0) continue;
    const int64_t start = ipe(i);
    ipe(i) = iw(start);
    iw(start) = -i;
  }
  int64_t to = 1;
  for (int64_t k = 1; k < *iwfr;) {
    if (iw(k) >= 0) {
      k++;
      continue;
    }
    const int64_t i = -iw(k);
    const int64_t len = ipe(i);
    ipe(i) = to;
    iw(to) = len;
    for (int64_t t = 1; t <= len; t++) iw(to + t) = iw(k + t);
    to += len + 1;
    k += len + 1;
  }
  *iwfr = to;
}

void MA27buildGraph(int64_t n, int64_t nz, const int32_t *irnp, const int32_t *icnp, int64_t *iwp,
                    int64_t *ipep, int64_t *iwfr, int64_t *cntp, int64_t *flagp, int64_t *info,
                    bool warn) {
  Vec1<const int32_t> irn{irnp}, icn{icnp};
  Vec1<int64_t> iw{iwp}, ipe{ipep}, cnt{cntp};
  info[1] = 0;
  std::fill(cntp, cntp + n, 0);
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (i < 1 || i > n || j < 1 || j > n) {
      ignoreEntry(info, warn, k, i, j);
      continue;
    }
    if (i == j) continue;
    cnt(i)++;
    cnt(j)++;
  }
  // Lists in variable order; IPE first points at the last slot and is filled downwards.
  int64_t pos = 1;
  for (int64_t i = 1; i <= n; i++) {
    if (cnt(i) == 0) {
      ipe(i) = 0;
      continue;
    }
    ipe(i) = pos + cnt(i);
    pos += cnt(i) + 1;
  }
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (i < 1 || i > n || j < 1 || j > n || i == j) continue;
    iw(ipe(i)) = j;
    ipe(i)--;
    iw(ipe(j)) = i;
    ipe(j)--;
  }
  // Repeated neighbours go; the lists are compacted towards the front.
  *iwfr = compactWithoutRepeats(n, iw, ipe, cnt, flagp);
}

void MA27givenOrderSort(int64_t n, int64_t nz, const int32_t *irnp, const int32_t *icnp,
                        const int64_t *orderp, int64_t *iwp, int64_t *ipep, int64_t *iwfr,
                        int64_t *cntp, int64_t *flagp, int64_t iovflo, int64_t *info, bool warn) {
  Vec1<const int32_t> irn{irnp}, icn{icnp};
  Vec1<const int64_t> order{orderp};
  Vec1<int64_t> iw{iwp}, ipe{ipep}, cnt{cntp};
  info[0] = 0;
  info[1] = 0;
  std::fill(cntp, cntp + n, 0);
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (i < 1 || i > n || j < 1 || j > n) {
      ignoreEntry(info, warn, k, i, j);
      continue;
    }
    if (i == j) continue;
    cnt(order(i) < order(j) ? i : j)++;
  }
  int64_t pos = 1, longest = 0;
  for (int64_t i = 1; i <= n; i++) {
    longest = std::max(longest, cnt(i));
    if (cnt(i) == 0) {
      ipe(i) = 0;
      continue;
    }
    ipe(i) = pos + cnt(i);
    pos += cnt(i) + 1;
  }
  for (int64_t k = 1; k <= nz; k++) {
    const int64_t i = irn(k), j = icn(k);
    if (i < 1 || i > n || j < 1 || j > n || i == j) continue;
    const int64_t owner = order(i) < order(j) ? i : j;
    iw(ipe(owner)) = owner == i ? j : i;
    ipe(owner)--;
  }
  for (int64_t i = 1; i <= n; i++)
    if (ipe(i) != 0) iw(ipe(i)) = cnt(i);
  *iwfr = pos;
  if (longest < iovflo) return;
  // Lists this long are rewritten without repeats.
  *iwfr = compactWithoutRepeats(n, iw, ipe, cnt, flagp);
}

void MA27givenOrderTree(int64_t n, const int64_t *orderp, int64_t *iwp, int64_t lw, int64_t *ipep,
                        int64_t iwfr, int64_t *invpp, int64_t *nvp, int64_t *chainNextp,
                        int64_t *flagp, int64_t *scratch, int64_t roomMargin, int64_t *ncmpa) {
  Vec1<const int64_t> order{orderp};
  Vec1<int64_t> iw{iwp}, ipe{ipep}, invp{invpp}, nv{nvp}, chainNext{chainNextp}, flag{flagp};
  // NV(q) holds the chain of elements waiting for q until q itself is eliminated.
  Vec1<int64_t> &chainHead = nv;
  for (int64_t i = 1; i <= n; i++) {
    invp(order(i)) = i;
    flag(i) = 0;
  }
  for (int64_t k = 1; k <= n; k++) {
    const int64_t p = invp(k);
    int64_t len = 0;
    flag(p) = p;
    auto take = [&](int64_t q) {
      if (flag(q) == p) return;
      flag(q) = p;
      scratch[len++] = q;
    };
    if (ipe(p) > 0)
      for (int64_t r = ipe(p) + 1; r <= ipe(p) + iw(ipe(p)); r++) take(iw(r));
    for (int64_t e = chainHead(p); e != 0;) {
      if (ipe(e) > 0)
        for (int64_t r = ipe(e) + 1; r <= ipe(e) + iw(ipe(e)); r++) take(iw(r));
      const int64_t following = chainNext(e);
      ipe(e) = -p;
      e = following;
    }
    ipe(p) = 0;
    if (len == 0) {
      nv(p) = 1;
      continue;
    }
    if (iwfr + len + roomMargin > lw) MA27compressLists(n, iwp, ipep, &iwfr), (*ncmpa)++;
    iw(iwfr) = len;
    int64_t father = scratch[0];
    for (int64_t t = 0; t < len; t++) {
      iw(iwfr + 1 + t) = scratch[t];
      if (order(scratch[t]) < order(father)) father = scratch[t];
    }
    ipe(p) = iwfr;
    iwfr += len + 1;
    nv(p) = len + 1;
    chainNext(p) = chainHead(father);
    chainHead(father) = p;
  }
}

void MA27minDegree(int64_t n, int64_t *iwp, int64_t lw, int64_t *ipep, int64_t iwfr, int64_t *nvp,
                   int64_t *flagp, int64_t *headp, int64_t *nextp, int64_t *lastp, int64_t *scratch,
                   const MinDegreeSettings &settings, int64_t *ncmpa) {
  Vec1<int64_t> iw{iwp}, ipe{ipep}, nv{nvp}, flag{flagp};
  DegreeLists lists{{headp}, {nextp}, {lastp}};
  // Flags: > 0 uneliminated variable (a marker value), 0 variable in the dense root, -1 dead
  // (absorbed element, merged or isolated variable), < -1 live element.
  const int64_t top = std::max<int64_t>(settings.iovflo, 3);
  int64_t marker = top;
  auto nextMarker = [&]() {
    if (--marker < 2) {
      for (int64_t i = 1; i <= n; i++) {
        if (flag(i) > 0) flag(i) = top;
        if (flag(i) < -1) flag(i) = -top;
      }
      marker = top - 1;
    }
    return marker;
  };
  auto listLength = [&](int64_t i) { return ipe(i) > 0 ? iw(ipe(i)) : 0; };

  std::fill(headp, headp + n, 0);
  int64_t nel = 0, ndense = 0, root = 0, mindeg = 1, strandedPivot = 0;
  for (int64_t i = 1; i <= n; i++) {
    nv(i) = 1;
    flag(i) = top;
  }
  for (int64_t i = 1; i <= n; i++) {
    if (listLength(i) == 0) {
      flag(i) = -1;
      ipe(i) = 0;
      nel++;
    } else {
      lists.insert(i, listLength(i) + 1);
    }
  }

  while (n - nel - ndense > 1) {
    int64_t p = 0;
    for (int64_t d = mindeg; d <= n && p == 0; d++) {
      if (lists.head(d) != 0) {
        p = lists.head(d);
        mindeg = d;
      }
    }
    if (p == 0) break;
    lists.remove(p);
    const int64_t pivotSize = nv(p);
    nel += pivotSize;
    flag(p) = -1;

    // The new element: uneliminated variables of p's list and of its elements.
    int64_t len = 0, elemSize = 0;
    auto addVariable = [&](int64_t y) {
      if (y == p) return;
      if (flag(y) == 0)
        y = root;
      else if (flag(y) < 0 || nv(y) <= 0)
        return;
      if (nv(y) < 0) return;
      if (flag(y) > 0) lists.remove(y);
      elemSize += nv(y);
      nv(y) = -nv(y);
      scratch[len++] = y;
    };
    if (ipe(p) > 0) {
      const int64_t start = ipe(p);
      for (int64_t r = start + 1; r <= start + iw(start); r++) {
        const int64_t x = iw(r);
        if (flag(x) < -1) {
          for (int64_t t = ipe(x) + 1; t <= ipe(x) + iw(ipe(x)); t++) addVariable(iw(t));
          ipe(x) = -p;
          flag(x) = -1;
        } else if (flag(x) >= 0) {
          addVariable(x);
        }
      }
    }
    nv(p) = pivotSize + elemSize;
    ipe(p) = 0;
    if (len == 0) continue;
    if (iwfr + len + settings.roomMargin > lw) {
      MA27compressLists(n, iwp, ipep, &iwfr);
      (*ncmpa)++;
      if (iwfr + len + settings.roomMargin > lw) {
        // Cannot happen within the documented LIW (the lists never grow); should it, the rest
        // goes to the dense root with p as its child instead of overrunning IW.
        for (int64_t t = 0; t < len; t++) {
          nv(scratch[t]) = std::abs(nv(scratch[t]));
          if (flag(scratch[t]) > 0) lists.insert(scratch[t], 1);
        }
        strandedPivot = p;
        break;
      }
    }
    iw(iwfr) = len;
    for (int64_t t = 0; t < len; t++) iw(iwfr + 1 + t) = scratch[t];
    ipe(p) = iwfr;
    iwfr += len + 1;
    flag(p) = -top;

    auto inNewElement = [&](int64_t y) {
      if (flag(y) == 0) return root != 0 && nv(root) < 0;
      return flag(y) > 0 && nv(y) < 0;
    };
    // Pass 1: each variable's list loses what the new element now represents and starts with
    // p; elements whose variables all lie in the new element are absorbed into it.
    for (int64_t t = 0; t < len; t++) {
      const int64_t v = scratch[t];
      if (flag(v) <= 0) continue;
      const int64_t start = ipe(v);
      const int64_t oldLen = iw(start);
      int64_t to = start + 1;
      for (int64_t r = start + 1; r <= start + oldLen; r++) {
        const int64_t x = iw(r);
        if (x == p) continue;
        if (flag(x) < -1) {
          bool covered = true;
          for (int64_t s = ipe(x) + 1; s <= ipe(x) + iw(ipe(x)) && covered; s++) {
            const int64_t y = iw(s);
            if (flag(y) == 0 || (flag(y) > 0 && nv(y) != 0)) covered = inNewElement(y);
          }
          if (covered) {
            ipe(x) = -p;
            flag(x) = -1;
            continue;
          }
          iw(to++) = x;
        } else if (flag(x) == 0 || (flag(x) > 0 && nv(x) > 0)) {
          iw(to++) = x;
        }
      }
      // At least one entry went (p itself or an element p absorbed), so p fits.
      const int64_t kept = to - start - 1;
      if (kept > 0) iw(to) = iw(start + 1);
      iw(start + 1) = p;
      iw(start) = kept + 1;
    }

    // Pass 2: degrees, the dense root, indistinguishable variables and the degree lists.
    for (int64_t t = 0; t < len; t++) {
      const int64_t v = scratch[t];
      if (flag(v) <= 0) continue;
      const int64_t mark = nextMarker();
      bool rootCounted = false;
      int64_t degree = -nv(v);
      flag(v) = mark;
      auto countVariable = [&](int64_t y) {
        if (flag(y) == 0) {
          if (!rootCounted) degree += std::abs(nv(root));
          rootCounted = true;
        } else if (flag(y) > 0 && nv(y) != 0 && flag(y) != mark) {
          flag(y) = mark;
          degree += std::abs(nv(y));
        }
      };
      const int64_t start = ipe(v);
      for (int64_t r = start + 1; r <= start + iw(start); r++) {
        const int64_t x = iw(r);
        if (flag(x) < -1) {
          flag(x) = -mark;
          for (int64_t s = ipe(x) + 1; s <= ipe(x) + iw(ipe(x)); s++) countVariable(iw(s));
        } else {
          countVariable(x);
        }
      }
      const double limitValue = static_cast<double>(n - nel) * settings.fratio;
      const int64_t limit = settings.roundNearest ? static_cast<int64_t>(std::nearbyint(limitValue))
                                                  : static_cast<int64_t>(limitValue + 0.49);
      if (degree >= limit) {
        const int64_t size = -nv(v);
        flag(v) = 0;
        ndense += size;
        if (root == 0) {
          root = v;
          ipe(v) = 0;
        } else {
          ipe(v) = -root;
          nv(root) += nv(root) < 0 ? -size : size;
          nv(v) = 0;
        }
        continue;
      }
      bool merged = false;
      for (int64_t u = lists.head(degree); u != 0; u = lists.next(u)) {
        const int64_t us = ipe(u);
        if (us <= 0 || iw(us) == 0 || iw(us + 1) != p) break;
        bool same = true;
        for (int64_t r = us + 2; r <= us + iw(us) && same; r++) {
          const int64_t x = iw(r);
          if (flag(x) < -1)
            same = flag(x) == -mark;
          else if (flag(x) > 0)
            same = nv(x) == 0 || flag(x) == mark;
          else if (flag(x) == 0)
            same = rootCounted;
        }
        if (!same) continue;
        lists.replace(u, v);
        ipe(u) = -v;
        nv(v) -= std::abs(nv(u));
        nv(u) = 0;
        flag(u) = -1;
        merged = true;
        break;
      }
      if (!merged) {
        lists.insert(v, degree);
        mindeg = std::min(mindeg, degree);
      }
    }
    for (int64_t t = 0; t < len; t++) nv(scratch[t]) = std::abs(nv(scratch[t]));
  }

  // The remaining variables join the dense root, which becomes the father of the live elements.
  for (int64_t d = 1; d <= n; d++) {
    for (int64_t u = lists.head(d); u != 0; u = lists.next(u)) {
      flag(u) = 0;
      if (root == 0) {
        root = u;
        ipe(u) = 0;
      } else {
        ipe(u) = -root;
        nv(root) += nv(u);
        nv(u) = 0;
      }
    }
  }
  for (int64_t i = 1; i <= n; i++)
    if (ipe(i) > 0) ipe(i) = root == 0 || i == root ? 0 : -root;
  if (strandedPivot != 0 && strandedPivot != root) ipe(strandedPivot) = root == 0 ? 0 : -root;
}
