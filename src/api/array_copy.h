// Deep copies of owned arrays for the model's record copies.
#pragma once

#include <stdint.h>
#include <string.h>

#include "core/memory.h"

// *dst := a fresh copy of the count elements of src; absent when src is absent or count < 1.
// What *dst held before is released.
template <class T>
inline void duplicateArray(OBX_context *ctx, T **dst, const T *src, int64_t count) {
  freeMemory(dst);
  if (src == nullptr || count <= 0) return;
  // Not zero-filled: the copy writes every byte.
  allocTyped(ctx, dst, checkedByteSize(ctx, static_cast<uint64_t>(count), sizeof(T)), 1, false);
  memcpy(*dst, src, static_cast<size_t>(count) * sizeof(T));
}
