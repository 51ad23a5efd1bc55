// Quicksorts, counting sorts and the ordering of coordinate lists.
#include "core/sort.h"

#include <algorithm>
#include <utility>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/vector.h"

namespace {

struct NoPayload {
  void swap(int64_t, int64_t) {}
};

struct IntPayload {
  int32_t *data;
  void swap(int64_t a, int64_t b) { std::swap(data[a], data[b]); }
};

// Hoare partition with the first element as pivot. The scans stop on the negated tests, so
// keys that compare false with everything (NaN) cannot drive them out of the range.
template <class Key, class Payload>
int64_t hoarePartition(Key *keys, Payload payload, int64_t lo, int64_t hi) {
  const Key pivot = keys[lo];
  int64_t i = hi + 1;
  int64_t j = lo - 1;
  for (;;) {
    do i--; while (keys[i] > pivot);
    do j++; while (keys[j] < pivot);
    if (j >= i) return i;
    std::swap(keys[i], keys[j]);
    payload.swap(i, j);
  }
}

// Each range is split the same way whatever order the parts are visited in, so recursing on
// the smaller part (which bounds the stack by log n) gives the same result as left-first.
template <class Key, class Payload>
void hoareQuickSort(Key *keys, Payload payload, int64_t lo, int64_t hi) {
  while (lo < hi) {
    const int64_t split = hoarePartition(keys, payload, lo, hi);
    if (split - lo < hi - split) {
      hoareQuickSort(keys, payload, lo, split);
      lo = split + 1;
    } else {
      hoareQuickSort(keys, payload, split + 1, hi);
      hi = split;
    }
  }
}

// Counting sort of 0-based bucket indexes (key(e) gives entry e's bucket); see the header.
template <class Key, class Index, class Count, class BucketOf>
void countingSort(const Key *keys, Key *sortedKeys, Index *perm, Count *counts, int64_t nb,
                  int64_t n, BucketOf bucketOf) {
  std::fill(counts, counts + nb, Count{0});
  for (int64_t e = 0; e < n; e++) counts[bucketOf(keys[e])]++;
  for (int64_t k = 1; k < nb; k++) counts[k] += counts[k - 1];
  for (int64_t e = n - 1; e >= 0; e--) {
    const int64_t b = bucketOf(keys[e]);
    const int64_t pos = counts[b];
    if (perm) perm[pos - 1] = static_cast<Index>(e);
    sortedKeys[pos - 1] = keys[e];
    counts[b]--;
  }
}

// Orders a coordinate list by (first, second) index: a counting sort by the second index, then a
// stable placement by the first. positions[e] = new place of entry e; the arrays are moved.
void sortTriplets(OBX_context *ctx, int32_t nFirst, int32_t nSecond, int64_t nnz, int32_t *first,
                  int32_t *second, double *values, int64_t *positions) {
  if (nnz < 2) {
    if (nnz == 1) positions[0] = 0;
    return;
  }
  TempArray<int32_t> work32(ctx, nnz);
  TempArray<int64_t> perm(ctx, nnz);
  TempArray<int64_t> counts(ctx, std::max(nFirst, nSecond));
  TempArray<int64_t> starts(ctx, static_cast<int64_t>(nFirst) + 1);

  bucketSortInt(second, work32.get(), perm.get(), counts.get(), nSecond, nnz);

  // Stable placement of the second-index order into runs by the first index.
  for (int64_t e = 0; e < nnz; e++) starts[first[e] + 1]++;
  for (int32_t k = 0; k < nFirst; k++) starts[k + 1] += starts[k];
  for (int64_t j = 0; j < nnz; j++) {
    const int64_t e = perm[j];
    positions[e] = starts[first[e]]++;
  }

  copyIntVector64(ctx, nnz, first, 1, work32.get(), 1);
  for (int64_t e = 0; e < nnz; e++) first[positions[e]] = work32[e];
  copyIntVector64(ctx, nnz, second, 1, work32.get(), 1);
  for (int64_t e = 0; e < nnz; e++) second[positions[e]] = work32[e];
  if (values) {
    TempArray<double> valueCopy(ctx, nnz);
    copyDoubleVector(ctx, nnz, values, 1, valueCopy.get(), 1);
    for (int64_t e = 0; e < nnz; e++) values[positions[e]] = valueCopy[e];
  }
}

}  // namespace

int64_t partitionDoubleInt(double *keys, int32_t *payload, int64_t lo, int64_t hi) {
  return hoarePartition(keys, IntPayload{payload}, lo, hi);
}
int64_t partitionIntInt(int32_t *keys, int32_t *payload, int64_t lo, int64_t hi) {
  return hoarePartition(keys, IntPayload{payload}, lo, hi);
}
int64_t partitionDouble(double *keys, int64_t lo, int64_t hi) {
  return hoarePartition(keys, NoPayload{}, lo, hi);
}
int64_t partitionInt(int32_t *keys, int64_t lo, int64_t hi) {
  return hoarePartition(keys, NoPayload{}, lo, hi);
}

void quickSortDoubleInt(double *keys, int32_t *payload, int64_t lo, int64_t hi) {
  hoareQuickSort(keys, IntPayload{payload}, lo, hi);
}
void quickSortIntInt(int32_t *keys, int32_t *payload, int64_t lo, int64_t hi) {
  hoareQuickSort(keys, IntPayload{payload}, lo, hi);
}
void quickSortDouble(double *keys, int64_t lo, int64_t hi) {
  hoareQuickSort(keys, NoPayload{}, lo, hi);
}
void quickSortInt(int32_t *keys, int64_t lo, int64_t hi) {
  hoareQuickSort(keys, NoPayload{}, lo, hi);
}

void bucketSortLong(const void *, const int64_t *keys, int64_t *sortedKeys, int64_t *perm,
                    int64_t *counts, int64_t nb, int64_t n) {
  countingSort(keys, sortedKeys, perm, counts, nb, n, [](int64_t k) { return k - 1; });
}

void bucketSortIntOneBased(const void *, const int32_t *keys, int32_t *sortedKeys, int32_t *perm,
                           int32_t *counts, int32_t nb, int32_t n) {
  countingSort(keys, sortedKeys, perm, counts, nb, n,
               [](int32_t k) { return static_cast<int64_t>(k) - 1; });
}

void bucketSortInt32(const int32_t *keys, int32_t *sortedKeys, int32_t *perm, int32_t *counts,
                     int32_t nb, int32_t n) {
  countingSort(keys, sortedKeys, perm, counts, nb, n,
               [](int32_t k) { return static_cast<int64_t>(k); });
}

void bucketSortInt(const int32_t *keys, int32_t *sortedKeys, int64_t *perm, int64_t *counts,
                   int32_t nb, int64_t n) {
  countingSort(keys, sortedKeys, perm, counts, nb, n,
               [](int32_t k) { return static_cast<int64_t>(k); });
}

void sortTripletsRowMajor(OBX_context *ctx, int32_t nrows, int32_t ncols, int64_t *nnz,
                          int32_t *rows, int32_t *cols, double *values, int64_t *positions) {
  checkIndexRange(ctx, "sortTripletsRowMajor", *nnz, rows, nrows);
  checkIndexRange(ctx, "sortTripletsRowMajor", *nnz, cols, ncols);
  sortTriplets(ctx, nrows, ncols, *nnz, rows, cols, values, positions);
}

void sortTripletsColMajor(OBX_context *ctx, int32_t nrows, int32_t ncols, int64_t *nnz,
                          int32_t *rows, int32_t *cols, double *values, int64_t *positions) {
  checkIndexRange(ctx, "sortTripletsColMajor", *nnz, rows, nrows);
  checkIndexRange(ctx, "sortTripletsColMajor", *nnz, cols, ncols);
  sortTriplets(ctx, ncols, nrows, *nnz, cols, rows, values, positions);
}

namespace {

template <class Index>
void checkIndexes(OBX_context *ctx, const char *name, int64_t count, const Index *idx,
                  int64_t limit) {
  for (int64_t k = 0; k < count; k++) {
    const int32_t index = static_cast<int32_t>(idx[k]);
    if (index < 0 || index >= limit) {
      logPrintf(ctx, "ERROR: Index %d of entry %lld out of range in %s().\n", index,
                static_cast<long long>(k), name);
      errorExit(ctx, OBX_RC_INTERNAL_ERROR);
    }
  }
}

}  // namespace

void checkIndexRange(OBX_context *ctx, const char *name, int64_t count, const int32_t *idx,
                     int64_t limit) {
  checkIndexes(ctx, name, count, idx, limit);
}

void checkIndexRange(OBX_context *ctx, const char *name, int64_t count, const int64_t *idx,
                     int64_t limit) {
  checkIndexes(ctx, name, count, idx, limit);
}
