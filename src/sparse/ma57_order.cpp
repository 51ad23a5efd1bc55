// Approximate minimum degree ordering of the MA57 analysis (quotient graph, approximate external
// degrees, element absorption, mass elimination, supervariables by hashing) with the postponement
// of quasi-dense and full rows and restarts on them.
#include <algorithm>
#include <cmath>

#include "sparse/ma27_internal.h"
#include "sparse/ma57_internal.h"

// Single-precision 0.01 of the quasi-dense threshold formula.
constexpr double kDenseEpsilon = 0.00999999977648258;

int64_t MA57denseThreshold(double mu, double sigma) {
  if (mu >= sigma) return -1;
  const double r = sigma / (mu + kDenseEpsilon);
  return static_cast<int64_t>(9.0 * mu + 1.0 + 0.5 * sigma * r * std::sqrt(r) +
                              2.0 * mu * mu / (sigma + kDenseEpsilon));
}

namespace {

struct Amd {
  int64_t n, lw;
  Vec1<int64_t> pe, len, iw, nv, degree, head, next, last, w, elen;
  int64_t iwfr;
  Ma57AmdCounts *counts;

  int64_t wflg = 2, lemax = 0, mindeg = 0, nel = 0, order = 0;
  int64_t tau = -1, postponed = 0, full = 0;  // threshold, F and G (weighted)
  int64_t postHead = 0, postTail = 0;

  bool isPostponed(int64_t i) const { return degree.p[i - 1] > n; }
  bool isVariable(int64_t i) const { return elen.p[i - 1] >= 0 && nv.p[i - 1] != 0; }
  bool isLiveElement(int64_t e) const {
    return elen.p[e - 1] < 0 && nv.p[e - 1] > 0 && pe.p[e - 1] >= 0;
  }

  // Degree list d (0..N-1) lives in HEAD(d+1); a list head has LAST = 0.
  void insertDegree(int64_t i, int64_t d) {
    next(i) = head(d + 1);
    if (next(i) != 0) last(next(i)) = i;
    last(i) = 0;
    head(d + 1) = i;
    degree(i) = d;
    mindeg = std::min(mindeg, d);
  }
  void removeDegree(int64_t i) {
    if (last(i) != 0)
      next(last(i)) = next(i);
    else
      head(degree(i) + 1) = next(i);
    if (next(i) != 0) last(next(i)) = last(i);
  }
  // The postponed list: quasi-dense rows at its head, full rows at its tail.
  void postponeHead(int64_t i) {
    next(i) = postHead;
    last(i) = 0;
    if (postHead != 0) last(postHead) = i;
    postHead = i;
    if (postTail == 0) postTail = i;
  }
  void postponeTail(int64_t i) {
    last(i) = postTail;
    next(i) = 0;
    if (postTail != 0) next(postTail) = i;
    postTail = i;
    if (postHead == 0) postHead = i;
  }
  void removePostponed(int64_t i) {
    if (last(i) != 0)
      next(last(i)) = next(i);
    else
      postHead = next(i);
    if (next(i) != 0)
      last(next(i)) = last(i);
    else
      postTail = last(i);
  }

  // Advances the marker past every W value in use; near the limit all marks restart.
  void advanceMarker(int64_t by) {
    wflg += by;
    if (wflg >= kMa57MarkerLimit - n) {
      for (int64_t x = 1; x <= n; x++)
        if (w(x) != 0) w(x) = 1;
      wflg = 2;
    }
  }

  // Moves the live lists together at the front of IW.
  void compress() {
    for (int64_t j = 1; j <= n; j++) {
      if (pe(j) <= 0 || len(j) <= 0) continue;
      const int64_t start = pe(j);
      pe(j) = iw(start);
      iw(start) = -j;
    }
    int64_t to = 1;
    for (int64_t k = 1; k < iwfr;) {
      if (iw(k) >= 0) {
        k++;
        continue;
      }
      const int64_t j = -iw(k);
      iw(to) = pe(j);
      pe(j) = to;
      for (int64_t t = 1; t < len(j); t++) iw(to + t) = iw(k + t);
      to += len(j);
      k += len(j);
    }
    iwfr = to;
    counts->compressions++;
  }

  void initialise(bool detectDense) {
    for (int64_t i = 1; i <= n; i++) {
      nv(i) = 1;
      w(i) = 1;
      elen(i) = 0;
      last(i) = 0;
      next(i) = 0;
      head(i) = 0;
      degree(i) = len(i);
    }
    // Variables without neighbours are eliminated first, each a root of its own.
    for (int64_t i = 1; i <= n; i++) {
      if (len(i) != 0) continue;
      elen(i) = -(++order);
      pe(i) = 0;
      w(i) = 0;
      nel++;
    }
    int64_t rows = 0;
    double sum = 0.0, squares = 0.0;
    for (int64_t i = 1; i <= n; i++) {
      if (len(i) == 0) continue;
      rows++;
      sum += static_cast<double>(len(i));
      squares += static_cast<double>(len(i)) * static_cast<double>(len(i));
    }
    if (detectDense && rows > 0) {
      const double mu = sum / static_cast<double>(rows);
      const double sigma = std::sqrt(std::max(0.0, squares / static_cast<double>(rows) - mu * mu));
      tau = MA57denseThreshold(mu, sigma);
      if (tau >= n) tau = -1;
    }
    mindeg = n;
    for (int64_t i = 1; i <= n; i++) {
      if (len(i) == 0) continue;
      if (tau >= 0 && (len(i) + 1 >= tau || len(i) + 1 >= rows)) {
        postponed++;
        if (len(i) + 1 == rows) {
          degree(i) = n + 1;
          postponeTail(i);
          full++;
        } else {
          degree(i) = n + len(i) + 1;
          postponeHead(i);
        }
        continue;
      }
      insertDegree(i, len(i));
    }
    if (postponed == 0) tau = -1;
  }

  void eliminate(int64_t me);
  void restart();
  void finishWithPostponed();
  void run(bool detectDense);
};

void Amd::eliminate(int64_t me) {
  removeDegree(me);
  const int64_t elenme = elen(me);
  int64_t nvpiv = nv(me);
  nel += nvpiv;
  nv(me) = -nvpiv;
  elen(me) = -(++order);

  // The new element Lme, built in place when me has no adjacent elements, else at the end of IW
  // after a compression when fewer than N - NEL words are free there.
  int64_t degme = 0, degmeCounted = 0, postInLme = 0;
  auto add = [&](int64_t i, int64_t at) {
    const int64_t nvi = nv(i);
    degme += nvi;
    if (isPostponed(i)) {
      postInLme += nvi;
    } else {
      degmeCounted += nvi;
      removeDegree(i);
    }
    nv(i) = -nvi;
    iw(at) = i;
  };
  int64_t pme1, pme2;
  if (elenme == 0) {
    pme1 = pe(me);
    pme2 = pme1 - 1;
    for (int64_t p = pe(me); p < pe(me) + len(me); p++) {
      const int64_t i = iw(p);
      if (nv(i) > 0 && elen(i) >= 0) add(i, ++pme2);
    }
  } else {
    if (iwfr + (n - nel) > lw + 1) compress();
    pme1 = iwfr;
    for (int64_t p = pe(me); p < pe(me) + len(me); p++) {
      const int64_t x = iw(p);
      if (p < pe(me) + elenme) {
        if (!isLiveElement(x)) continue;
        for (int64_t q = pe(x); q < pe(x) + len(x); q++) {
          const int64_t i = iw(q);
          if (nv(i) > 0 && elen(i) >= 0) add(i, iwfr++);
        }
        pe(x) = -me;
        w(x) = 0;
      } else if (nv(x) > 0 && elen(x) >= 0) {
        add(x, iwfr++);
      }
    }
    pme2 = iwfr - 1;
  }
  degree(me) = degmeCounted;
  pe(me) = pme1;
  len(me) = pme2 - pme1 + 1;
  const bool allPostponedInLme = postInLme == postponed;

  // |Le \ Lme| for every element next to Lme: W(e) - WFLG.
  for (int64_t p = pme1; p <= pme2; p++) {
    const int64_t i = iw(p);
    if (isPostponed(i) || elen(i) <= 0) continue;
    const int64_t nvi = -nv(i);
    const int64_t wnvi = wflg - nvi;
    for (int64_t q = pe(i); q < pe(i) + elen(i); q++) {
      const int64_t e = iw(q);
      int64_t we = w(e);
      if (we >= wflg)
        we -= nvi;
      else if (we != 0)
        we = degree(e) + wnvi;
      w(e) = we;
    }
  }

  // Degree update, aggressive absorption, mass elimination and hashing. Postponed variables are
  // left alone, their lists included: a restart rebuilds those lists from the absorptions, so
  // a dense row costs nothing at the pivots next to it.
  const int64_t lmeEnd = pme1 + len(me);
  for (int64_t off = 0; off < len(me); off++) {
    const int64_t i = iw(pe(me) + off);
    if (isPostponed(i)) continue;
    int64_t p1 = pe(i);
    const int64_t p2 = p1 + elen(i) - 1;
    int64_t pn = p1, hash = 0, deg = 0;
    for (int64_t q = p1; q <= p2; q++) {
      const int64_t e = iw(q);
      if (w(e) == 0) continue;
      const int64_t dext = w(e) - wflg;
      if (dext == 0 && (postponed == 0 || allPostponedInLme)) {
        pe(e) = -me;
        w(e) = 0;
        continue;
      }
      deg += std::max<int64_t>(dext, 0);
      iw(pn++) = e;
      hash += e;
    }
    int64_t elements = pn - p1;
    for (int64_t q = p2 + 1; q < p1 + len(i); q++) {
      const int64_t j = iw(q);
      if (nv(j) <= 0 || elen(j) < 0) continue;
      if (!isPostponed(j)) deg += nv(j);
      iw(pn++) = j;
      hash += j;
    }
    if (postponed > 0) deg += postponed - postInLme;
    if (pn == p1 && deg == 0) {
      const int64_t nvi = -nv(i);
      pe(i) = -me;
      degme -= nvi;
      degmeCounted -= nvi;
      nvpiv += nvi;
      nel += nvi;
      nv(i) = 0;
      elen(i) = -1;
      continue;
    }
    int64_t kept = pn - p1;
    if (kept + 1 > len(i)) {
      // Every list loses me or an absorbed element here; should one not, it moves to the end.
      if (iwfr + kept > lw) compress();
      p1 = pe(i);
      for (int64_t t = kept - 1; t >= 0; t--) iw(iwfr + 1 + t) = iw(p1 + t);
      iw(iwfr) = me;
      pe(i) = iwfr;
      iwfr += kept + 1;
    } else {
      iw(p1 + kept) = iw(p1 + elements);
      iw(p1 + elements) = iw(p1);
      iw(p1) = me;
    }
    elen(i) = elements + 1;
    len(i) = kept + 1;
    degree(i) = std::min(degree(i), deg);
    hash = hash % std::max<int64_t>(n - 1, 1) + 1;
    // Bucket heads share HEAD with the degree lists: a slot holding a list head keeps the
    // bucket in LAST of that head, an empty slot holds -(bucket head).
    if (head(hash) <= 0) {
      next(i) = -head(hash);
      head(hash) = -i;
    } else {
      next(i) = last(head(hash));
      last(head(hash)) = i;
    }
    last(i) = hash;
  }
  const bool lmeAtEnd = pe(me) == pme1 && lmeEnd == iwfr;
  pme1 = pe(me);
  pme2 = pme1 + len(me) - 1;
  degree(me) = degmeCounted;
  lemax = std::max(lemax, degme);
  advanceMarker(lemax);

  // Supervariables: identical lists within one bucket merge into the first of them.
  for (int64_t p = pme1; p <= pme2; p++) {
    const int64_t first = iw(p);
    if (nv(first) >= 0 || isPostponed(first)) continue;
    const int64_t h = last(first);
    int64_t i;
    if (head(h) < 0) {
      i = -head(h);
      head(h) = 0;
    } else if (head(h) > 0) {
      i = last(head(h));
      last(head(h)) = 0;
    } else {
      continue;
    }
    for (; i != 0; i = next(i)) {
      if (nv(i) == 0) continue;
      const int64_t ln = len(i), eln = elen(i);
      for (int64_t q = pe(i) + 1; q < pe(i) + ln; q++) w(iw(q)) = wflg;
      int64_t previous = i;
      for (int64_t j = next(i); j != 0;) {
        bool same = len(j) == ln && elen(j) == eln;
        for (int64_t q = pe(j) + 1; q < pe(j) + ln && same; q++) same = w(iw(q)) == wflg;
        if (same) {
          pe(j) = -i;
          nv(i) += nv(j);
          nv(j) = 0;
          elen(j) = -1;
          j = next(j);
          next(previous) = j;
        } else {
          previous = j;
          j = next(j);
        }
      }
      advanceMarker(1);
    }
  }

  // Back into the degree lists, or postponed when the row has become quasi-dense or full.
  const int64_t nleft = n - nel;
  int64_t kept = pme1;
  for (int64_t p = pme1; p <= pme2; p++) {
    const int64_t i = iw(p);
    const int64_t nvi = -nv(i);
    if (nvi <= 0) continue;
    nv(i) = nvi;
    iw(kept++) = i;
    if (isPostponed(i)) continue;
    const int64_t d = std::min(degree(i) + degme, nleft) - nvi;
    if (tau >= 0 && (d + nvi >= tau || d + nvi >= nleft)) {
      const bool isFull = d + nvi == nleft && elen(i) <= 2 && postponed == full;
      if (isFull) {
        degree(i) = n + 1;
        postponeTail(i);
        full += nvi;
        postponed += nvi;
        continue;
      }
      if (tau < n) {
        degree(i) = n + d + 1;
        postponeHead(i);
        postponed += nvi;
        continue;
      }
    }
    insertDegree(i, d);
  }
  nv(me) = nvpiv + degme;
  len(me) = kept - pme1;
  if (len(me) == 0) {
    pe(me) = 0;
    w(me) = 0;
  }
  if (elenme != 0 && lmeAtEnd) iwfr = kept;
}

void Amd::restart() {
  counts->restarts++;
  advanceMarker(lemax + 1);
  // The representative of a list entry: an uneliminated principal variable, or the live element
  // that now stands for it.
  auto representative = [&](int64_t x) {
    for (;;) {
      if (isVariable(x) && nv(x) > 0) return x;
      if (nv(x) > 0 && elen(x) < 0) {
        if (pe(x) >= 0) return len(x) > 0 ? x : int64_t{0};
        x = -pe(x);
        continue;
      }
      if (pe(x) >= 0) return int64_t{0};
      x = -pe(x);
    }
  };
  const int64_t total = postponed;
  int64_t newFull = full;
  double sum = 0.0, squares = 0.0;
  for (int64_t i = postHead; i != 0;) {
    const int64_t following = next(i);
    // Rebuild i's list: representatives, no repeats, elements first.
    const int64_t start = pe(i);
    int64_t to = start;
    for (int64_t q = start; q < start + len(i); q++) {
      const int64_t r = representative(iw(q));
      if (r == 0 || r == i || w(r) == wflg) continue;
      w(r) = wflg;
      iw(to++) = r;
    }
    len(i) = to - start;
    int64_t elements = 0;
    for (int64_t q = start; q < to; q++) {
      if (elen(iw(q)) < 0) std::swap(iw(q), iw(start + elements++));
    }
    elen(i) = elements;
    advanceMarker(1);
    // Exact external degree.
    int64_t d = 0;
    w(i) = wflg;
    auto count = [&](int64_t y) {
      if (y == i || !isVariable(y) || nv(y) <= 0 || w(y) == wflg) return;
      w(y) = wflg;
      d += nv(y);
    };
    for (int64_t q = start; q < to; q++) {
      const int64_t x = iw(q);
      if (elen(x) < 0) {
        for (int64_t t = pe(x); t < pe(x) + len(x); t++) count(iw(t));
      } else {
        count(x);
      }
    }
    advanceMarker(1);
    d = std::max<int64_t>(d, 1);
    const bool wasFull = degree(i) == n + 1;
    if (d + nv(i) < total) {
      removePostponed(i);
      if (wasFull) newFull -= nv(i);
      insertDegree(i, d);
      const double weight = static_cast<double>(nv(i));
      const double size = static_cast<double>(d + nv(i));
      sum += weight * size;
      squares += weight * size * size;
    } else if (!wasFull) {
      degree(i) = n + 1;
      newFull += nv(i);
    }
    i = following;
  }
  full = newFull;
  double mu = 0.0, sigma = 0.0;
  if (total != full) {
    const double f = static_cast<double>(total), g = static_cast<double>(full);
    mu = (f * g + sum) / f;
    sigma = std::sqrt(std::max(0.0, (f * f * g + squares) / f - mu * mu));
  }
  const int64_t t = MA57denseThreshold(mu, sigma);
  tau = t < total ? t : n;
  postponed = full;
  // Element degrees count the variables that came back from the postponed list again.
  for (int64_t e = 1; e <= n; e++) {
    if (!isLiveElement(e) || len(e) == 0) continue;
    int64_t size = 0;
    for (int64_t q = pe(e); q < pe(e) + len(e); q++) {
      const int64_t y = iw(q);
      if (isVariable(y) && nv(y) > 0 && !isPostponed(y)) size += nv(y);
    }
    degree(e) = size;
  }
}

// Only full rows are left: they form the last node, the father of every element still a root.
void Amd::finishWithPostponed() {
  const int64_t principal = postHead;
  for (int64_t i = next(principal); i != 0; i = next(i)) {
    pe(i) = -principal;
    nv(i) = 0;
    elen(i) = -1;
  }
  for (int64_t e = 1; e <= n; e++)
    if (e != principal && isLiveElement(e) && pe(e) > 0) pe(e) = -principal;
  nv(principal) = postponed;
  pe(principal) = 0;
  elen(principal) = -(++order);
  nel = n;
}

void Amd::run(bool detectDense) {
  initialise(detectDense);
  while (nel < n) {
    int64_t me = 0;
    for (int64_t d = mindeg; d < n && me == 0; d++) {
      if (head(d + 1) > 0) {
        me = head(d + 1);
        mindeg = d;
      }
    }
    if (me != 0) {
      eliminate(me);
      continue;
    }
    if (postHead == 0) break;
    if (degree(postHead) == n + 1) {
      finishWithPostponed();
      break;
    }
    restart();
  }
  // Elements that no pivot absorbed are roots; merged variables point at their node's head.
  for (int64_t e = 1; e <= n; e++)
    if (nv(e) > 0 && elen(e) < 0 && pe(e) > 0) pe(e) = 0;
  for (int64_t i = 1; i <= n; i++) {
    if (nv(i) != 0) continue;
    int64_t h = -pe(i);
    while (nv(h) == 0) h = -pe(h);
    pe(i) = -h;
  }
}

}  // namespace

void MA57buildGraph(int64_t n, int64_t ne, const int32_t *irnp, const int32_t *jcnp, int64_t *iwp,
                    int64_t *ipep, int64_t *lenp, int64_t *iwfr, int64_t *markp, int64_t *info) {
  Vec1<const int32_t> irn{irnp}, jcn{jcnp};
  Vec1<int64_t> iw{iwp}, ipe{ipep}, len{lenp}, mark{markp};
  std::fill(lenp, lenp + n, 0);
  for (int64_t k = 1; k <= ne; k++) {
    const int64_t i = irn(k), j = jcn(k);
    if (i < 1 || i > n || j < 1 || j > n) {
      info[2]++;
      info[0] = 1;
      continue;
    }
    if (i == j) continue;
    len(i)++;
    len(j)++;
  }
  // IPE first points one past each list's end and is filled downwards.
  int64_t end = 1;
  for (int64_t i = 1; i <= n; i++) {
    end += len(i);
    ipe(i) = end;
  }
  for (int64_t k = 1; k <= ne; k++) {
    const int64_t i = irn(k), j = jcn(k);
    if (i < 1 || i > n || j < 1 || j > n || i == j) continue;
    iw(--ipe(i)) = j;
    iw(--ipe(j)) = i;
  }
  std::fill(markp, markp + n, 0);
  int64_t to = 1;
  for (int64_t i = 1; i <= n; i++) {
    const int64_t start = ipe(i), length = len(i);
    ipe(i) = to;
    for (int64_t q = start; q < start + length; q++) {
      const int64_t j = iw(q);
      if (mark(j) == i) {
        if (j > i) info[3]++;
        continue;
      }
      mark(j) = i;
      iw(to++) = j;
    }
    len(i) = to - ipe(i);
  }
  *iwfr = to;
  if (info[3] > 0) info[0] += 2;
}

void MA57approxMinDegree(int64_t n, int64_t lw, int64_t *ipe, int64_t iwfr, int64_t *len,
                         int64_t *iw, const Ma57AmdWork &work, bool detectDense,
                         Ma57AmdCounts *counts) {
  Amd amd{n,           lw,          {ipe},       {len},    {iw},        {work.nv}, {work.degree},
          {work.head}, {work.next}, {work.last}, {work.w}, {work.elen}, iwfr,      counts};
  amd.run(detectDense);
}
