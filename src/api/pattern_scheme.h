// The common scheme of the pattern assemblies: a scratch copy of a collected list is ordered
// row-major with the counting sorts, equal neighbours are merged, and the results are built in
// new arrays that replace the model's only when everything is ready.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/memory.h"

// An array made for a result; freed unless taken by the commit.
template <class T>
class NewArray {
 public:
  NewArray(OBX_context *ctx, int64_t count) {
    allocMemory(ctx, &data_, checkedByteSize(ctx, static_cast<uint64_t>(count), sizeof(T)));
  }
  ~NewArray() { freeMemory(&data_); }
  NewArray(const NewArray &) = delete;
  NewArray &operator=(const NewArray &) = delete;

  T *get() const { return data_; }
  T &operator[](int64_t i) const { return data_[i]; }
  // Releases *field and puts the new array in its place.
  void replace(T **field) {
    freeMemory(field);
    *field = data_;
    data_ = nullptr;
  }

 private:
  T *data_ = nullptr;
};

// Orders the count entries (rows, cols, coefs; kinds and owners when given) by row, then column,
// keeping equal pairs in input order. place[e] receives the sorted place of input entry e and
// merged[s] the merged index of sorted entry s. Returns the number of distinct pairs.
int64_t sortAndMerge(OBX_context *ctx, int32_t nrows, int32_t ncols, int64_t count, int32_t *rows,
                     int32_t *cols, double *coefs, int32_t *kinds, int32_t *owners, int64_t *place,
                     int64_t *merged);
