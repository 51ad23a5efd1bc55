// Sorting: in-place quicksorts, stable counting (bucket) sorts whose bucket starts serve as
// compressed-storage pointers, and the ordering of coordinate lists by rows or by columns.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Quicksorts over the inclusive range lo..hi (callers pass 0, n-1); ascending, not stable.
// The partition steps return the split index: lo..split and split+1..hi are then sorted apart.
int64_t partitionDoubleInt(double *keys, int32_t *payload, int64_t lo, int64_t hi);
int64_t partitionIntInt(int32_t *keys, int32_t *payload, int64_t lo, int64_t hi);
int64_t partitionDouble(double *keys, int64_t lo, int64_t hi);
int64_t partitionInt(int32_t *keys, int64_t lo, int64_t hi);
void quickSortDoubleInt(double *keys, int32_t *payload, int64_t lo, int64_t hi);
void quickSortIntInt(int32_t *keys, int32_t *payload, int64_t lo, int64_t hi);
void quickSortDouble(double *keys, int64_t lo, int64_t hi);
void quickSortInt(int32_t *keys, int64_t lo, int64_t hi);

// Stable counting sorts. perm[j] = input index of the j-th entry in sorted order; on return
// counts[k] is the 0-based start of bucket k's run (the last run ends at n). Keys must lie in
// the bucket range (0..nb-1, or 1..nb for the one-based sorts, whose key k uses counts[k-1]).
void bucketSortLong(const void *ignored, const int64_t *keys, int64_t *sortedKeys, int64_t *perm,
                    int64_t *counts, int64_t nb, int64_t n);
void bucketSortIntOneBased(const void *ignored, const int32_t *keys, int32_t *sortedKeys,
                           int32_t *perm, int32_t *counts, int32_t nb, int32_t n);
void bucketSortInt32(const int32_t *keys, int32_t *sortedKeys, int32_t *perm, int32_t *counts,
                     int32_t nb, int32_t n);
// perm may be NULL.
void bucketSortInt(const int32_t *keys, int32_t *sortedKeys, int64_t *perm, int64_t *counts,
                   int32_t nb, int64_t n);

// Orders a coordinate list in place (values may be NULL): rows ascending and columns ascending
// within a row (column-major: the other way round); equal pairs keep their input order.
// positions[e] receives the new position of input entry e. Indexes are 0-based.
void sortTripletsRowMajor(OBX_context *ctx, int32_t nrows, int32_t ncols, int64_t *nnz,
                          int32_t *rows, int32_t *cols, double *values, int64_t *positions);
void sortTripletsColMajor(OBX_context *ctx, int32_t nrows, int32_t ncols, int64_t *nnz,
                          int32_t *rows, int32_t *cols, double *values, int64_t *positions);

// Ends the call with the internal error (-600) when an index of a coordinate list lies outside
// 0..limit-1; name is the routine reported in the message. The int64 form tests the low 32 bits,
// which is what the routines taking int64 index lists use.
void checkIndexRange(OBX_context *ctx, const char *name, int64_t count, const int32_t *idx,
                     int64_t limit);
void checkIndexRange(OBX_context *ctx, const char *name, int64_t count, const int64_t *idx,
                     int64_t limit);
