// Memory helpers and the out-of-memory exit.
#include "core/memory.h"

#include <string.h>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/test_hooks.h"

// Memory requests go through one allocator with a replaceable hook, and a refused request is
// turned into either an exception or a return code. The array resizers check the byte count,
// allocate, and on failure record the state in the context and throw ErrorExit. Guide points take
// the other route: they call the allocator directly and report failure by return value. The
// release helpers set pointers to null, so a partly built or already released structure can be
// released again.
TestHooks testHooks;

void *systemAllocate(void *old, size_t bytes, int zeroFill) {
  if (testHooks.allocate) return testHooks.allocate(old, bytes, zeroFill);
  if (zeroFill) return calloc(1, bytes);
  return realloc(old, bytes);
}

uint64_t checkedByteSize(OBX_context *ctx, uint64_t count, uint64_t size) {
  uint64_t bytes;
  // The limit is PTRDIFF_MAX as well as 64 bits: with 8-byte elements on a 64-bit platform, a
  // count of 2^61 overflows the product, while 2^60 gives 2^63, which fits in uint64_t but is
  // still refused.
  if (__builtin_mul_overflow(count, size, &bytes) || bytes > static_cast<uint64_t>(PTRDIFF_MAX))
    outOfMemory(ctx);
  return bytes;
}

namespace {

// zeroFill matters only when *p is null. Growth goes through realloc, which does not clear the
// added tail: going from 4 to 6 doubles keeps the first 4 and leaves the last 2 for the caller to
// write.
void resizeBlock(OBX_context *ctx, void **p, uint64_t count, size_t elemSize, int zeroFill) {
  uint64_t bytes = checkedByteSize(ctx, count, elemSize);
  if (*p == nullptr) {
    if (bytes == 0) return;
    *p = systemAllocate(nullptr, bytes, zeroFill);
    if (*p == nullptr) outOfMemory(ctx);
    return;
  }
  if (bytes == 0) return;
  void *grown = systemAllocate(*p, bytes, 0);
  if (grown == nullptr) {
    // A failed realloc leaves the old block allocated, so it is freed here, and the null pointer
    // keeps later release helpers from freeing it twice.
    free(*p);  // the old contents are lost with the failed resize
    *p = nullptr;
    outOfMemory(ctx);
  }
  *p = grown;
}

}  // namespace

void resizeArray(OBX_context *ctx, void **p, uint64_t count, size_t elemSize) {
  resizeBlock(ctx, p, count, elemSize, 1);
}

void resizeArrayUnfilled(OBX_context *ctx, void **p, uint64_t count, size_t elemSize) {
  resizeBlock(ctx, p, count, elemSize, 0);
}

void outOfMemory(OBX_context *ctx) {
  reportOutOfMemory(ctx);
  throw ErrorExit{OBX_RC_OUT_OF_MEMORY};
}

// The code and status are stored before outlev is tested, so they are recorded even when nothing
// is printed. Unlike outOfMemory, this returns to its caller.
int32_t reportOutOfMemory(OBX_context *ctx) {
  ctx->returnCode = OBX_RC_OUT_OF_MEMORY;
  ctx->status = 5;
  if (ctx->outlev > 0) {
    logPrintf(ctx, "ERROR: Not enough memory.\n");
    const bool interiorPoint = ctx->algorithmUsed == 1 || ctx->algorithmUsed == 2;
    if (interiorPoint && ctx->singleSysStorage == 0)
      logPrintf(ctx, "HINT: Setting bar_linsys_storage=%d may use much less memory.\n", 1);
    const bool exactOrQuasiNewton =
        ctx->hessoptUsed == 1 || ctx->hessoptUsed == 2 || ctx->hessoptUsed == 3;
    if (ctx->problemClass == 0 && exactOrQuasiNewton) {
      const bool cgOrActive = ctx->algorithmUsed == 2 || ctx->algorithmUsed == 3 ||
                              ctx->algorithm == 2 || ctx->algorithm == 3;
      if (cgOrActive)
        logPrintf(ctx, "HINT: Setting hessopt=%d or hessopt=%d may use much less memory.\n", 4, 6);
      else
        logPrintf(ctx, "HINT: Setting hessopt=%d may use much less memory.\n", 6);
    }
    if (ctx->linsolverUsed == 3 || ctx->linsolver == 3)
      logPrintf(ctx, "HINT: Setting something other than linsolver=%d may use much less memory.\n",
                3);
    if (ctx->cg_precond == 1)
      logPrintf(ctx, "HINT: Setting cg_precond=%d may use much less memory.\n", 0);
    if (ctx->algorithmUsed == 1)
      logPrintf(ctx, "HINT: Using algorithm=%d may use much less memory.\n", 2);
  }
  return OBX_RC_OUT_OF_MEMORY;
}

void errorExit(OBX_context *ctx, int32_t code) {
  ctx->returnCode = code;
  ctx->status = 5;
  throw ErrorExit{code};
}

void setOwnedString(OBX_context *ctx, char **field, const char *value) {
  // The old buffer goes first, so value must not point into it.
  freeCharArray(field);
  if (value == nullptr) return;
  const size_t len = strlen(value);
  allocCharArray(ctx, field, static_cast<uint64_t>(len) + 1);
  memcpy(*field, value, len + 1);
}

void freeStringArray(char ***names, int64_t count) {
  if (*names == nullptr) return;
  for (int64_t i = 0; i < count; i++) freeCharArray(&(*names)[i]);
  freeMemory(names);
}

void freeGuidePoints(OBX_context *ctx) {
  if (ctx->mipGuidePoints != nullptr) {
    for (int32_t i = 0; i < ctx->mipNumGuidePoints; i++) freeDoubleArray(&ctx->mipGuidePoints[i]);
    freeMemory(&ctx->mipGuidePoints);
  }
  ctx->mipNumGuidePoints = 0;
}

int setGuidePoints(OBX_context *ctx, const double *const *points, int32_t count, int64_t n) {
  freeGuidePoints(ctx);
  if (count <= 0) return 0;
  const size_t length = n > 0 ? static_cast<size_t>(n) : 0;
  void *list = systemAllocate(nullptr, sizeof(double *) * static_cast<size_t>(count), 1);
  if (list == nullptr) return OBX_RC_OUT_OF_MEMORY;
  ctx->mipGuidePoints = static_cast<double **>(list);
  // The count is set before the points exist; the zero-filled list lets freeGuidePoints skip the
  // null entries if a later allocation fails.
  ctx->mipNumGuidePoints = count;
  for (int32_t i = 0; i < count; i++) {
    // At least one double is requested, because calloc may return null for zero bytes and that
    // would look like a failure.
    void *block = systemAllocate(nullptr, sizeof(double) * (length > 0 ? length : 1), 1);
    if (block == nullptr) {
      freeGuidePoints(ctx);
      return OBX_RC_OUT_OF_MEMORY;
    }
    ctx->mipGuidePoints[i] = static_cast<double *>(block);
    if (length > 0) memcpy(block, points[i], sizeof(double) * length);
  }
  return 0;
}
