// Memory helpers: every array hanging off a context is allocated, grown and freed here.
// A refused request ends the interface call in progress through the out-of-memory exit.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "core/context.h"

// Raw allocation through the system allocator (or the test hook): NULL on failure.
void *systemAllocate(void *old, size_t bytes, int zeroFill);

// Resizes *p to count elements of elemSize bytes (zero-filled when *p was NULL); a count of 0
// leaves an existing block untouched. Never returns on failure.
void resizeArray(OBX_context *ctx, void **p, uint64_t count, size_t elemSize);
// The same without the zero fill of a new block: for work storage written before it is read.
void resizeArrayUnfilled(OBX_context *ctx, void **p, uint64_t count, size_t elemSize);

// count * size in 64 bits; an overflowing product ends the call as out of memory.
uint64_t checkedByteSize(OBX_context *ctx, uint64_t count, uint64_t size);

// Records -503 and status 5, prints the message and hints, and leaves by the error exit.
[[noreturn]] void outOfMemory(OBX_context *ctx);

template <class T>
inline void allocTyped(OBX_context *ctx, T **p, uint64_t count, size_t elemSize,
                       bool zeroFill = true) {
  void *block = *p;
  try {
    if (zeroFill)
      resizeArray(ctx, &block, count, elemSize);
    else
      resizeArrayUnfilled(ctx, &block, count, elemSize);
  } catch (...) {
    *p = static_cast<T *>(block);  // a failed resize has freed the old block
    throw;
  }
  *p = static_cast<T *>(block);
}

inline void allocIntArray(OBX_context *ctx, int32_t **p, uint64_t count) {
  allocTyped(ctx, p, count, sizeof(int32_t));
}
inline void allocLongArray(OBX_context *ctx, int64_t **p, uint64_t count) {
  allocTyped(ctx, p, count, sizeof(int64_t));
}
inline void allocDoubleArray(OBX_context *ctx, double **p, uint64_t count) {
  allocTyped(ctx, p, count, sizeof(double));
}
template <class T>
inline void allocWideArray(OBX_context *ctx, T **p, uint64_t count) {
  static_assert(sizeof(T) == 16, "wide arrays hold 16-byte elements");
  allocTyped(ctx, p, count, 16);
}
inline void allocCharArray(OBX_context *ctx, char **p, uint64_t nbytes) {
  allocTyped(ctx, p, nbytes, 1);
}
template <class T>
inline void allocMemory(OBX_context *ctx, T **p, uint64_t nbytes) {
  allocTyped(ctx, p, nbytes, 1);
}

template <class T>
inline void freeBlock(T **p);

// A zero-filled array of count elements (at least one) made afresh, the old block released:
// its pages are mapped only where they are written, where clearing an old block touches all.
template <class T>
inline void allocZeroedArray(OBX_context *ctx, T **p, uint64_t count) {
  freeBlock(p);
  allocTyped(ctx, p, count > 0 ? count : 1, sizeof(T));
}

template <class T>
inline void freeBlock(T **p) {
  if (*p) {
    free(const_cast<void *>(static_cast<const void *>(*p)));
    *p = nullptr;
  }
}
inline void freeIntArray(int32_t **p) { freeBlock(p); }
inline void freeLongArray(int64_t **p) { freeBlock(p); }
inline void freeDoubleArray(double **p) { freeBlock(p); }
template <class T>
inline void freeWideArray(T **p) { freeBlock(p); }
inline void freeCharArray(char **p) { freeBlock(p); }
template <class T>
inline void freeMemory(T **p) { freeBlock(p); }

// Copies a user string into an owned buffer (released first when set); NULL unsets it.
void setOwnedString(OBX_context *ctx, char **field, const char *value);

// Frees an array of count owned strings, then the array.
void freeStringArray(char ***names, int64_t count);

// Replaces the guide points of ctx (mipGuidePoints) by copies of count points of n doubles.
// Returns 0, or -503 with ctx left without guide points when memory runs out; it never leaves by
// the out-of-memory exit, so it is safe on threads where no interface call of ctx is running.
int setGuidePoints(OBX_context *ctx, const double *const *points, int32_t count, int64_t n);
// Frees the guide points and their list.
void freeGuidePoints(OBX_context *ctx);
