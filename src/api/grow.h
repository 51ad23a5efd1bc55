// Growth of per-item arrays of the model. A new block is made, the old entries copied and the
// old block released only then, so a refused allocation leaves the array as it was (the memory
// helpers' resize would lose it) and the model stays consistent on the out-of-memory path.
#pragma once

#include <stdint.h>
#include <string.h>

#include "core/memory.h"

// Grows *p from oldCount to newCount elements; new elements are zero. Never shrinks.
template <class T>
inline void growArray(OBX_context *ctx, T **p, int64_t oldCount, int64_t newCount) {
  if (newCount <= oldCount) return;
  T *grown = nullptr;
  allocMemory(ctx, &grown, checkedByteSize(ctx, static_cast<uint64_t>(newCount), sizeof(T)));
  if (*p && oldCount > 0) memcpy(grown, *p, static_cast<size_t>(oldCount) * sizeof(T));
  freeMemory(p);
  *p = grown;
}

// As growArray, with the new elements set to value.
template <class T>
inline void growArrayFill(OBX_context *ctx, T **p, int64_t oldCount, int64_t newCount, T value) {
  if (newCount <= oldCount) return;
  growArray(ctx, p, oldCount, newCount);
  for (int64_t i = oldCount < 0 ? 0 : oldCount; i < newCount; i++) (*p)[i] = value;
}

// Creates *p with count elements set to value when it does not exist yet.
template <class T>
inline void createArrayFill(OBX_context *ctx, T **p, int64_t count, T value) {
  if (*p != nullptr) return;
  growArrayFill(ctx, p, 0, count, value);
}
