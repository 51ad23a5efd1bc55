// Limited-memory incomplete Cholesky: the shifted driver, one factorization that keeps the
// largest entries of each column, the selection and sorts it uses, and the triangular solves.
#include "kkt/icf_factor.h"

#include <math.h>

#include <algorithm>
#include <utility>

namespace {

// Magnitude of the entry a key points at (keys are 1-based).
inline double keyMagnitude(const double *x, const int32_t *keys, int64_t pos) {
  return fabs(x[keys[pos - 1] - 1]);
}

inline void swapKeys(int32_t *keys, int64_t i, int64_t j) { std::swap(keys[i - 1], keys[j - 1]); }

// Orders the samples at up to five distinct positions of [lo, hi] so that the median magnitude
// sits at lo and the largest at hi.
void placeSamples(const double *x, int32_t *keys, int64_t lo, int64_t hi) {
  const int64_t cand[5] = {lo, (3 * lo + hi) / 4, (lo + hi) / 2, (lo + 3 * hi) / 4, hi};
  int64_t pos[5];
  int count = 0;
  for (int64_t c : cand)
    if (count == 0 || pos[count - 1] != c) pos[count++] = c;
  int32_t vals[5];
  for (int i = 0; i < count; i++) vals[i] = keys[pos[i] - 1];
  std::stable_sort(vals, vals + count, [x](int32_t u, int32_t v) {
    return fabs(x[u - 1]) < fabs(x[v - 1]);
  });
  const int median = (count - 1) / 2;
  keys[lo - 1] = vals[median];
  keys[hi - 1] = vals[count - 1];
  int next = 0;
  for (int i = 1; i < count - 1; i++) {
    if (next == median) next++;
    keys[pos[i] - 1] = vals[next++];
  }
}

}  // namespace

void icfSelectLargest(const int64_t *n, const double *x, int32_t *keys, const int64_t *k) {
  const int64_t size = *n, target = *k;
  if (size <= 1 || target < 1 || target > size) return;
  int64_t lo = 1, hi = size;
  // Reference lengths for the equal-key gathering: 2n, n, then the range two steps back.
  int64_t refQueue[2] = {2 * size, size};
  while (lo < hi) {
    const int64_t ref = refQueue[0];
    placeSamples(x, keys, lo, hi);
    const double pivot = keyMagnitude(x, keys, lo);
    int64_t i = lo;
    for (int64_t m = lo + 1; m <= hi; m++) {
      if (keyMagnitude(x, keys, m) < pivot) {
        i++;
        swapKeys(keys, i, m);
      }
    }
    swapKeys(keys, lo, i);
    if (target < i) {
      hi = i - 1;
    } else if (target == i) {
      return;
    } else {
      lo = i + 1;
      if (3 * (hi - lo) > 2 * ref) {
        int64_t j = i;
        for (int64_t m = i + 1; m <= hi; m++) {
          if (keyMagnitude(x, keys, m) == pivot) {
            j++;
            swapKeys(keys, j, m);
          }
        }
        if (target <= j) return;
        lo = j + 1;
      }
    }
    refQueue[0] = refQueue[1];
    refQueue[1] = hi - lo;
  }
}

void icfInsertionSort(const int64_t *n, int32_t *keys) {
  for (int64_t i = 1; i < *n; i++) {
    const int32_t v = keys[i];
    int64_t j = i;
    while (j > 0 && keys[j - 1] > v) {
      keys[j] = keys[j - 1];
      j--;
    }
    keys[j] = v;
  }
}

namespace {

// Sifts the key at 1-based position i down a max-heap of the first size keys.
void siftDown(int32_t *keys, int64_t i, int64_t size) {
  const int32_t v = keys[i - 1];
  while (2 * i <= size) {
    int64_t c = 2 * i;
    if (c < size && keys[c] > keys[c - 1]) c++;
    if (keys[c - 1] <= v) break;
    keys[i - 1] = keys[c - 1];
    i = c;
  }
  keys[i - 1] = v;
}

}  // namespace

void icfHeapSort(const int64_t *n, int32_t *keys) {
  const int64_t size = *n;
  for (int64_t i = size / 2; i >= 1; i--) siftDown(keys, i, size);
  for (int64_t last = size; last > 1; last--) {
    std::swap(keys[0], keys[last - 1]);
    siftDown(keys, 1, last - 1);
  }
}

void icfFactor(const int64_t *n, const int64_t *nnz, double *l, double *ldiag, int64_t *lcolptr,
               int32_t *lrow, const int64_t *p, int64_t *info, int32_t *indr, int32_t *marks,
               int32_t *lists, double *w) {
  const int64_t N = *n, NNZ = *nnz, room = N * *p;
  // marks[i] flags row i while column j is gathered (rows > j); for columns k < j the same slot
  // holds the offset of k's next pending entry. lists[i] heads the list of row i (rows > j)
  // and links the columns k < j; both ranges never meet.
  std::fill(marks, marks + N, 0);
  std::fill(lists, lists + N, 0);
  // Move the matrix to the last NNZ positions so that L can grow from the front.
  for (int64_t e = NNZ; e >= 1; e--) {
    l[room + e - 1] = l[e - 1];
    lrow[room + e - 1] = lrow[e - 1];
  }
  for (int64_t j = 0; j <= N; j++) lcolptr[j] += room;
  int64_t next = 1;  // start of the column of L being written (1-based)
  int64_t colStart = lcolptr[0];
  lcolptr[0] = 1;
  for (int64_t j = 1; j <= N; j++) {
    const int64_t colEnd = lcolptr[j];  // end (exclusive) of column j of A in the moved block
    const int64_t countA = colEnd - colStart;
    int64_t g = 0;
    for (int64_t e = colStart; e < colEnd; e++) {
      const int32_t row = lrow[e - 1];
      w[row - 1] = l[e - 1];
      indr[g++] = row;
      marks[row - 1] = 1;
    }
    if (ldiag[j - 1] <= 0.0) {
      *info = -j;
      return;
    }
    ldiag[j - 1] = sqrt(ldiag[j - 1]);
    // Columns whose next pending entry lies in row j.
    int32_t k = lists[j - 1];
    while (k != 0) {
      const int32_t following = lists[k - 1];
      const int64_t kStart = lcolptr[k - 1], kEnd = lcolptr[k];
      const int64_t pos = kStart + marks[k - 1];
      const double lambda = l[pos - 1];
      const int64_t newPos = pos + 1;
      marks[k - 1] = static_cast<int32_t>(newPos - kStart);
      if (kEnd - newPos >= 2) {
        const int32_t row = lrow[newPos - 1];
        lists[k - 1] = lists[row - 1];
        lists[row - 1] = k;
      }
      for (int64_t e = newPos; e < kEnd; e++) {
        const int32_t row = lrow[e - 1];
        if (marks[row - 1]) {
          w[row - 1] -= lambda * l[e - 1];
        } else {
          marks[row - 1] = 1;
          indr[g++] = row;
          w[row - 1] = -lambda * l[e - 1];
        }
      }
      k = following;
    }
    for (int64_t i = 0; i < g; i++) w[indr[i] - 1] /= ldiag[j - 1];
    const int64_t kept = std::min(*p + countA, g);
    const int64_t kth = g - kept + 1;
    icfSelectLargest(&g, w, indr, &kth);
    int32_t *keptRows = indr + (g - kept);
    if (kept <= kIcfInsertionSortMax)
      icfInsertionSort(&kept, keptRows);
    else
      icfHeapSort(&kept, keptRows);
    // The next column of A starts where this one ended; read it before L overwrites anything.
    colStart = colEnd;
    for (int64_t i = 0; i < kept; i++) {
      const int32_t row = keptRows[i];
      const double v = w[row - 1];
      l[next + i - 1] = v;
      lrow[next + i - 1] = row;
      ldiag[row - 1] -= v * v;
    }
    lcolptr[j - 1] = next;
    if (kept >= 2) {
      marks[j - 1] = 0;
      const int32_t row = lrow[next - 1];
      lists[j - 1] = lists[row - 1];
      lists[row - 1] = static_cast<int32_t>(j);
    }
    for (int64_t i = 0; i < g; i++) marks[indr[i] - 1] = 0;
    next += kept;
    lcolptr[j] = next;
  }
  *info = 0;
}

void icfFactorShifted(const int64_t *n, const int64_t *nnz, const double *a, const double *adiag,
                      const int64_t *acolptr, const int32_t *arow, double *l, double *ldiag,
                      int64_t *lcolptr, int32_t *lrow, const int64_t *p, double *alpha,
                      int32_t *iwork, double *w1, double *w2) {
  const int64_t N = *n, NNZ = *nnz;
  // Column norms, then the scaling d_i = 1/√c_i (w1 keeps d).
  for (int64_t i = 0; i < N; i++) w1[i] = adiag[i] * adiag[i];
  for (int64_t j = 0; j < N; j++) {
    for (int64_t e = acolptr[j]; e < acolptr[j + 1]; e++) {
      const double v = a[e - 1] * a[e - 1];
      w1[j] += v;
      w1[arow[e - 1] - 1] += v;
    }
  }
  for (int64_t i = 0; i < N; i++) {
    const double c = sqrt(w1[i]);
    w1[i] = c > 0.0 ? 1.0 / sqrt(c) : 1.0;
  }
  double bound = *alpha > 0.0 ? *alpha : kIcfDefaultShift;
  double shift = 0.0;
  for (int64_t i = 0; i < N; i++) {
    if (adiag[i] == 0.0)
      shift = bound;
    else
      shift = std::max(shift, -adiag[i] * w1[i] * w1[i]);
  }
  if (shift > 0.0) shift = std::max(shift, bound);
  for (int64_t attempt = 1;;) {
    for (int64_t j = 0; j <= N; j++) lcolptr[j] = acolptr[j];
    for (int64_t e = 0; e < NNZ; e++) lrow[e] = arow[e];
    for (int64_t j = 0; j < N; j++) {
      ldiag[j] = adiag[j] * w1[j] * w1[j] + shift;
      for (int64_t e = acolptr[j]; e < acolptr[j + 1]; e++)
        l[e - 1] = a[e - 1] * w1[j] * w1[arow[e - 1] - 1];
    }
    int64_t info = 0;
    icfFactor(n, nnz, l, ldiag, lcolptr, lrow, p, &info, iwork, iwork + N, iwork + 2 * N, w2);
    if (info >= 0) {
      if (shift == bound && attempt < 3) {
        bound /= kIcfShiftDivisor;
        shift = bound;
        attempt++;
        continue;
      }
      for (int64_t j = 0; j < N; j++) {
        ldiag[j] /= w1[j];
        for (int64_t e = lcolptr[j]; e < lcolptr[j + 1]; e++) l[e - 1] /= w1[lrow[e - 1] - 1];
      }
      *alpha = shift;
      return;
    }
    shift = std::max(2.0 * shift, bound);
  }
}

void icfTriangularSolve(const int64_t *n, const double *l, const double *ldiag,
                        const int64_t *lcolptr, const int32_t *lrow, double *r,
                        const int64_t *task) {
  const int64_t N = *n;
  if (N < 1) return;
  if (*task == 1) {
    for (int64_t j = 0; j < N; j++) {
      r[j] /= ldiag[j];
      const double v = r[j];
      for (int64_t e = lcolptr[j]; e < lcolptr[j + 1]; e++) r[lrow[e - 1] - 1] -= l[e - 1] * v;
    }
  } else if (*task == 2) {
    r[N - 1] /= ldiag[N - 1];
    for (int64_t j = N - 2; j >= 0; j--) {
      double s = 0.0;
      for (int64_t e = lcolptr[j]; e < lcolptr[j + 1]; e++) s += l[e - 1] * r[lrow[e - 1] - 1];
      r[j] = (r[j] - s) / ldiag[j];
    }
  }
}
