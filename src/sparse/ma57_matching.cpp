// Weighted bipartite matching of the MA57 scaling: expansion of a symmetric column store, the
// minimum-cost matching by shortest augmenting paths with its dual variables, and its heap.
#include <float.h>

#include "sparse/ma57_scaling.h"

namespace {

constexpr double kInfinity = DBL_MAX;  // RINF: unreached, unmatched

// True when key a belongs above key b in a heap of direction iway.
bool above(double a, double b, int64_t iway) { return iway == 1 ? a > b : a < b; }

void siftUp(int64_t pos, int64_t *q, const double *d, int64_t *l, int64_t iway) {
  int64_t row = q[pos - 1];
  while (pos > 1) {
    int64_t parent = q[pos / 2 - 1];
    if (!above(d[row - 1], d[parent - 1], iway)) break;
    q[pos - 1] = parent;
    l[parent - 1] = pos;
    pos /= 2;
  }
  q[pos - 1] = row;
  l[row - 1] = pos;
}

void siftDown(int64_t pos, int64_t qlen, int64_t *q, const double *d, int64_t *l, int64_t iway) {
  int64_t row = q[pos - 1];
  for (int64_t child = 2 * pos; child <= qlen; child = 2 * pos) {
    if (child < qlen && above(d[q[child] - 1], d[q[child - 1] - 1], iway)) child++;
    if (!above(d[q[child - 1] - 1], d[row - 1], iway)) break;
    q[pos - 1] = q[child - 1];
    l[q[pos - 1] - 1] = pos;
    pos = child;
  }
  q[pos - 1] = row;
  l[row - 1] = pos;
}

// The matching state; arrays 0-based in code, 1-based in values.
struct Matching {
  int64_t n;
  const int64_t *ip, *irn;
  const double *a;
  int64_t *iperm, *jperm, *out, *pr, *q, *l;
  double *u, *d;
  int64_t num;

  double reduced(int64_t k) const { return a[k - 1] - u[irn[k - 1] - 1]; }
  void match(int64_t row, int64_t column, int64_t entry) {
    iperm[row - 1] = column;
    jperm[column - 1] = entry;
  }
};

// Short augmenting paths of length at most two for the unmatched columns.
void shortPaths(Matching &m) {
  for (int64_t j = 1; j <= m.n; j++) {
    if (m.jperm[j - 1] != 0 || m.ip[j - 1] >= m.ip[j]) continue;
    int64_t k0 = m.ip[j - 1];
    int64_t i0 = m.irn[k0 - 1];
    double vj = m.reduced(k0);
    for (int64_t k = k0 + 1; k < m.ip[j]; k++) {
      int64_t i = m.irn[k - 1];
      double di = m.reduced(k);
      if (di > vj) continue;
      if (di == vj && !(di == kInfinity || (m.iperm[i - 1] == 0 && m.iperm[i0 - 1] != 0))) continue;
      vj = di;
      i0 = i;
      k0 = k;
    }
    m.d[j - 1] = vj;
    if (!(vj < kInfinity)) continue;  // only entries of infinite cost: never matched
    if (m.iperm[i0 - 1] == 0) {
      m.num++;
      m.match(i0, j, k0);
      m.pr[j - 1] = k0 + 1;
      continue;
    }
    for (int64_t k = k0; k < m.ip[j]; k++) {
      int64_t i = m.irn[k - 1];
      if (m.reduced(k) > vj) continue;
      int64_t jj = m.iperm[i - 1];
      int64_t kk = m.pr[jj - 1];
      for (; kk < m.ip[jj]; kk++) {
        int64_t ii = m.irn[kk - 1];
        if (m.iperm[ii - 1] == 0 && m.reduced(kk) <= m.d[jj - 1]) break;
      }
      if (kk < m.ip[jj]) {
        m.match(m.irn[kk - 1], jj, kk);
        m.pr[jj - 1] = kk + 1;
        m.match(i, j, k);
        m.pr[j - 1] = k + 1;
        m.num++;
        break;
      }
      m.pr[jj - 1] = m.ip[jj];
    }
  }
}

// Dijkstra search for a shortest augmenting path from column jord, then the augmentation and the
// update of the row duals. D holds the distances of the rows (RINF: unreached), L their place in
// Q: the heap at Q(1..qlen), the rows at the current minimum at Q(low..up-1), finished rows at
// Q(up..N).
void augmentFrom(Matching &m, int64_t jord) {
  const int64_t n = m.n, minHeap = 2;
  int64_t qlen = 0, low = n + 1, up = n + 1, isp = 0, jsp = 0;
  double dmin = kInfinity, csp = kInfinity;
  m.pr[jord - 1] = -1;
  auto reach = [&](int64_t i, int64_t k, int64_t column) {  // tree edge to the column of row i
    m.out[m.iperm[i - 1] - 1] = k;
    m.pr[m.iperm[i - 1] - 1] = column;
  };
  auto toCurrent = [&](int64_t i) {
    low--;
    m.q[low - 1] = i;
    m.l[i - 1] = low;
  };
  for (int64_t k = m.ip[jord - 1]; k < m.ip[jord]; k++) {
    int64_t i = m.irn[k - 1];
    double dnew = m.reduced(k);
    if (dnew >= csp) continue;
    if (m.iperm[i - 1] == 0) {
      csp = dnew;
      isp = k;
      jsp = jord;
    } else {
      if (dnew < dmin) dmin = dnew;
      m.d[i - 1] = dnew;
    }
  }
  // The rows given a distance above (D below RINF) enter the search.
  for (int64_t k = m.ip[jord - 1]; k < m.ip[jord]; k++) {
    int64_t i = m.irn[k - 1];
    if (m.iperm[i - 1] == 0 || !(m.d[i - 1] < kInfinity)) continue;
    if (csp <= m.d[i - 1]) {
      m.d[i - 1] = kInfinity;
      continue;
    }
    if (m.d[i - 1] <= dmin) {
      toCurrent(i);
    } else {
      m.q[qlen++] = i;
      siftUp(qlen, m.q, m.d, m.l, minHeap);
    }
    reach(i, k, jord);
  }
  for (int64_t step = 0; step < m.num; step++) {
    if (low == up) {
      if (qlen == 0 || m.d[m.q[0] - 1] >= csp) break;
      dmin = m.d[m.q[0] - 1];
      while (qlen > 0 && m.d[m.q[0] - 1] <= dmin) {
        int64_t i = m.q[0];
        const int64_t top = 1;
        MA57heapRemove(&top, &qlen, &m.n, m.q, m.d, m.l, &minHeap);
        toCurrent(i);
      }
    }
    int64_t q0 = m.q[up - 2];
    if (m.d[q0 - 1] >= csp) break;
    up--;
    int64_t j = m.iperm[q0 - 1];
    double vj = m.d[q0 - 1] - m.a[m.jperm[j - 1] - 1] + m.u[q0 - 1];
    for (int64_t k = m.ip[j - 1]; k < m.ip[j]; k++) {
      int64_t i = m.irn[k - 1];
      if (m.l[i - 1] >= up) continue;
      double dnew = vj + m.reduced(k);
      if (dnew >= csp) continue;
      if (m.iperm[i - 1] == 0) {
        csp = dnew;
        isp = k;
        jsp = j;
        continue;
      }
      if (m.d[i - 1] <= dnew || m.l[i - 1] >= low) continue;
      m.d[i - 1] = dnew;
      if (dnew <= dmin) {
        if (m.l[i - 1] != 0) {
          const int64_t pos = m.l[i - 1];
          MA57heapRemove(&pos, &qlen, &m.n, m.q, m.d, m.l, &minHeap);
        }
        toCurrent(i);
      } else {
        if (m.l[i - 1] == 0) {
          m.q[qlen++] = i;
          m.l[i - 1] = qlen;
        }
        siftUp(m.l[i - 1], m.q, m.d, m.l, minHeap);
      }
      reach(i, k, j);
    }
  }
  if (csp < kInfinity) {
    m.num++;
    m.match(m.irn[isp - 1], jsp, isp);
    for (int64_t j = jsp; m.pr[j - 1] != -1;) {
      int64_t jj = m.pr[j - 1], k = m.out[j - 1];
      m.match(m.irn[k - 1], jj, k);
      j = jj;
    }
    for (int64_t pos = up; pos <= n; pos++) {
      int64_t i = m.q[pos - 1];
      m.u[i - 1] += m.d[i - 1] - csp;
    }
  }
  for (int64_t pos = low; pos <= n; pos++) {
    m.d[m.q[pos - 1] - 1] = kInfinity;
    m.l[m.q[pos - 1] - 1] = 0;
  }
  for (int64_t pos = 1; pos <= qlen; pos++) {
    m.d[m.q[pos - 1] - 1] = kInfinity;
    m.l[m.q[pos - 1] - 1] = 0;
  }
}

}  // namespace

void MA57heapRemove(const int64_t *POS, int64_t *QLEN, const int64_t * /*N*/, int64_t *Q,
                    const double *D, int64_t *L, const int64_t *IWAY) {
  int64_t qlen = --*QLEN;
  int64_t pos = *POS;
  if (pos == qlen + 1) return;
  int64_t row = Q[qlen];
  Q[pos - 1] = row;
  L[row - 1] = pos;
  siftUp(pos, Q, D, L, *IWAY);
  if (L[row - 1] == pos) siftDown(pos, qlen, Q, D, L, *IWAY);
}

void MA57expandSymmetric(const int64_t *N, int64_t *IRN, int64_t *JCOLST, const int64_t *YESA,
                         double *A, int64_t *IW) {
  const int64_t n = *N;
  const int64_t ne = JCOLST[n] - 1;
  int64_t ndiag = 0;
  for (int64_t j = 0; j < n; j++) IW[j] = 0;
  for (int64_t j = 1; j <= n; j++) {
    for (int64_t k = JCOLST[j - 1]; k < JCOLST[j]; k++) {
      int64_t i = IRN[k - 1];
      IW[j - 1]++;
      if (i == j) {
        ndiag++;
      } else {
        IW[i - 1]++;
      }
    }
  }
  for (int64_t j = 1; j < n; j++) IW[j] += IW[j - 1];  // IW(j): new end of column j
  int64_t oldNext = JCOLST[n];
  for (int64_t j = n; j >= 1; j--) {
    int64_t oldStart = JCOLST[j - 1], own = oldNext - oldStart;
    int64_t newStart = IW[j - 1] - own + 1;
    for (int64_t k = own - 1; k >= 0; k--) {
      IRN[newStart - 1 + k] = IRN[oldStart - 1 + k];
      if (*YESA != 0) A[newStart - 1 + k] = A[oldStart - 1 + k];
    }
    oldNext = oldStart;
    JCOLST[j - 1] = newStart;
  }
  // Column j's own rows lie at or below j, so no mirror has yet entered it when it is read.
  for (int64_t j = n; j >= 1; j--) {
    for (int64_t k = JCOLST[j - 1]; k <= IW[j - 1]; k++) {
      int64_t i = IRN[k - 1];
      if (i == j) continue;
      int64_t slot = --JCOLST[i - 1];
      IRN[slot - 1] = j;
      if (*YESA != 0) A[slot - 1] = A[k - 1];
    }
  }
  JCOLST[n] = 2 * ne - ndiag + 1;
}

void MA57weightedMatching(const int64_t *N, const int64_t * /*NE*/, const int64_t *IP,
                          const int64_t *IRN, const double *A, int64_t *IPERM, int64_t *NUM,
                          int64_t *JPERM, int64_t *OUT, int64_t *PR, int64_t *Q, int64_t *L,
                          double *U, double *D) {
  Matching m{*N, IP, IRN, A, IPERM, JPERM, OUT, PR, Q, L, U, D, 0};
  const int64_t n = m.n;
  for (int64_t i = 0; i < n; i++) {
    IPERM[i] = 0;
    JPERM[i] = 0;
    U[i] = kInfinity;
    D[i] = 0.0;
    L[i] = 0;
    PR[i] = IP[i];
  }
  for (int64_t j = 1; j <= n; j++) {  // row minima; on equal costs the later entry wins
    for (int64_t k = IP[j - 1]; k < IP[j]; k++) {
      int64_t i = IRN[k - 1];
      if (A[k - 1] <= U[i - 1]) {
        U[i - 1] = A[k - 1];
        IPERM[i - 1] = j;
        L[i - 1] = k;
      }
    }
  }
  for (int64_t i = 1; i <= n; i++) {  // cheap assignment
    int64_t j = IPERM[i - 1];
    if (j == 0) continue;
    IPERM[i - 1] = 0;
    if (JPERM[j - 1] != 0) continue;
    if (n > 50 && IP[j] - IP[j - 1] > n / 10) continue;
    m.num++;
    m.match(i, j, L[i - 1]);
  }
  if (m.num < n) shortPaths(m);
  if (m.num < n) {
    for (int64_t i = 0; i < n; i++) {
      D[i] = kInfinity;
      L[i] = 0;
    }
    for (int64_t jord = 1; jord <= n; jord++) {
      if (JPERM[jord - 1] == 0) augmentFrom(m, jord);
    }
  }
  for (int64_t j = 1; j <= n; j++) {
    int64_t k = JPERM[j - 1];
    D[j - 1] = k != 0 ? A[k - 1] - U[IRN[k - 1] - 1] : 0.0;
  }
  for (int64_t i = 0; i < n; i++) {
    if (IPERM[i] == 0) U[i] = 0.0;
  }
  if (m.num < n) {
    int64_t j = 1;
    for (int64_t i = 1; i <= n; i++) {
      if (IPERM[i - 1] != 0) continue;
      while (JPERM[j - 1] != 0) j++;
      IPERM[i - 1] = -j;
      j++;
    }
  }
  *NUM = m.num;
}
