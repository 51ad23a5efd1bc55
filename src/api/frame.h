// The frame every OB_ call stands in: the guards that decide whether a call may run in the
// context's present state, failure recording, and small helpers shared by the families.
#pragma once

#include <math.h>
#include <stdint.h>

#include "api/model.h"
#include "core/context.h"
#include "core/error_exit.h"
#include "core/memory.h"

// Guards: 0 allowed, 1 refused (recorded as a failure of a call that changes the model).
int checkCallOrder(OBX_context *ctx, int needVars, int needCons, int needObj, int needRsds,
                   const char *name);
int checkModifyAfterSolve(OBX_context *ctx, const char *name);
int checkNotSolved(OBX_context *ctx, const char *name);
int checkNewCalled(OBX_context *ctx, const char *name);

// Entry of every call that changes the model (or starts a solve): handle check (-516), sticky
// error state (-515, silent), and the refusal while a solve runs on the context (-515 with a
// message; nothing is recorded, since the running solve owns the return code and status).
// False, with *code set, when the call must return.
bool enterChangeCall(OBX_context *ctx, const char *name, int *code);

// Common entry steps 1 to 3 of a call that changes the model: enterChangeCall, then the
// call-order guard with the needs given. False, with *code set, when the call must return.
bool enterCall(OBX_context *ctx, const char *name, int needVars, int needCons, int needObj,
               int needRsds, int *code);

// The same steps for a reading call, which stays allowed while a solve runs (callbacks read
// the model).
bool enterReadCall(OBX_context *ctx, const char *name, int needVars, int needCons, int needObj,
                   int needRsds, int *code);

// Records a failure of a call that builds or changes the model: return code, status 5 and the
// sticky error state. Returns code.
int recordInputError(OBX_context *ctx, int code);

// Records a failure of a reading call: the return code only. Returns code.
int recordReadError(OBX_context *ctx, int code);

// Index tests of the families: true when the index is in range; otherwise the two message lines
// are logged (nothing is recorded) and false returned.
bool varIndexInRange(OBX_context *ctx, int32_t j);
bool conIndexInRange(OBX_context *ctx, int32_t i);
bool rsdIndexInRange(OBX_context *ctx, int32_t i);
bool compConIndexInRange(OBX_context *ctx, int32_t k);

// Convexity property flags of the objective and constraint families: 1 convex (wins over 2),
// 2 concave; the higher flags up to 64 are accepted and not stored.
constexpr int kPropertyConvex = 1;
constexpr int kPropertyConcave = 2;
constexpr int kPropertyMax = 127;

inline ModelInstance *modelOf(OBX_context *ctx) { return ctx->modelInstance; }

inline bool isFiniteValue(double v) { return isfinite(v) != 0; }

// Holds option blasoption at 0 (the built-in kernels) while arrays grow; restores it on every
// path out of the scope, the out-of-memory exit included.
class BlasOptionHold {
 public:
  explicit BlasOptionHold(OBX_context *ctx) : ctx_(ctx), saved_(ctx->blasoption) {
    ctx->blasoption = 0;
  }
  ~BlasOptionHold() { ctx_->blasoption = saved_; }
  BlasOptionHold(const BlasOptionHold &) = delete;
  BlasOptionHold &operator=(const BlasOptionHold &) = delete;

 private:
  OBX_context *ctx_;
  int32_t saved_;
};

// An owned int32 work array released when the scope ends.
struct ScopedIntArray {
  int32_t *data = nullptr;
  ScopedIntArray() = default;
  ScopedIntArray(const ScopedIntArray &) = delete;
  ScopedIntArray &operator=(const ScopedIntArray &) = delete;
  ~ScopedIntArray() { freeIntArray(&data); }
};

// An owned int64 work array released when the scope ends.
struct ScopedLongArray {
  int64_t *data = nullptr;
  ScopedLongArray() = default;
  ScopedLongArray(const ScopedLongArray &) = delete;
  ScopedLongArray &operator=(const ScopedLongArray &) = delete;
  ~ScopedLongArray() { freeLongArray(&data); }
};

// The _all forms: builds the index list 0 .. count-1 (under the out-of-memory exit) and hands
// it to plural(list); returns the plural's result, or -503.
template <class Plural>
inline int callWithAllIndexes(OBX_context *ctx, int64_t count, Plural &&plural) {
  return guardedCall(ctx, [&]() -> int {
    ScopedIntArray list;
    allocIntArray(ctx, &list.data, static_cast<uint64_t>(count > 0 ? count : 0));
    for (int64_t i = 0; i < count; i++) list.data[i] = static_cast<int32_t>(i);
    return plural(list.data);
  });
}

// The _one forms: a list of count copies of one index handed to plural(list).
template <class Plural>
inline int callWithRepeatedIndex(OBX_context *ctx, int64_t count, int32_t index,
                                 Plural &&plural) {
  return guardedCall(ctx, [&]() -> int {
    ScopedIntArray list;
    allocIntArray(ctx, &list.data, static_cast<uint64_t>(count > 0 ? count : 0));
    for (int64_t i = 0; i < count; i++) list.data[i] = index;
    return plural(list.data);
  });
}
