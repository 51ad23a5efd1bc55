// The call frame shared by the BLAS wrappers and the vector kernels: debug profiling, the choice
// of back end, the translation of option codes and the bad-parameter warning.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/test_hooks.h"
#include "core/timers.h"
#include "linalg/blas.h"
#include "linalg/blas_loader.h"

enum BlasBackend : int {
  kBackendOwn = 0,
  kBackendCblas = 1,  // the 64-bit CBLAS library standing in for Intel MKL
  kBackendTable = 2,  // a routine of the library loaded at run time
  kBackendBlis = 3,
};

// Under option debug 1, times the call in wall slot 8 and counts it in blasCallCount. The
// counter and the slot are shared without a lock when threads use one context.
class BlasProfile {
 public:
  explicit BlasProfile(OBX_context *ctx) : ctx_(ctx->debug == 1 ? ctx : nullptr) {
    if (ctx_) {
      wallTimerStart(ctx_->timers, kWallBlas);
      ctx_->blasCallCount++;
    }
  }
  ~BlasProfile() {
    if (ctx_) wallTimerStop(ctx_->timers, kWallBlas);
  }
  BlasProfile(const BlasProfile &) = delete;
  BlasProfile &operator=(const BlasProfile &) = delete;

 private:
  OBX_context *ctx_;
};

// The routine of a table slot, or NULL when no table is present.
template <class Fn>
inline Fn blasTableRoutine(const OBX_context *ctx, Fn BlasFunctionTable::*slot) {
  return ctx->blasTable ? ctx->blasTable->*slot : nullptr;
}

// Chooses the back end of one call. hasBlis: the wrapper has a BLIS routine; hasSlot: the
// table holds its routine; cblasOnlyForIntel: the CBLAS routine serves blasoption 1 but not 4.
inline int blasChooseBackend(const OBX_context *ctx, const char *routine, bool hasBlis,
                             bool hasSlot, bool cblasOnlyForIntel = false) {
  int backend = kBackendOwn;
  if (ctx->blasoption != 0 && ctx->blasLoaded) {
    if (ctx->blasoption == 1 || (ctx->blasoption == 4 && !cblasOnlyForIntel))
      backend = kBackendCblas;
    else if (ctx->blasoption == 3 && hasBlis)
      backend = kBackendBlis;
    else if (hasSlot)
      backend = kBackendTable;
  }
  if (testHooks.blasBackend) testHooks.blasBackend(routine, backend);
  return backend;
}

// Codes given to CBLAS and to a loaded library (storage order 102 column-major, 101 row-major).
constexpr int32_t kCblasRowMajor = 101;
constexpr int32_t kCblasColMajor = 102;
inline int32_t cblasTrans(int code) { return code == kBlasNoTrans ? 111 : 112; }
inline int32_t cblasUplo(int code) { return code == kBlasUpper ? 121 : 122; }
inline int32_t cblasDiag(int code) { return code == kBlasUnit ? 132 : 131; }
inline int32_t cblasSide(int code) { return code == kBlasLeft ? 141 : 142; }

// Index of element 0 of a vector of n elements with increment inc (reference convention: a
// negative increment starts from the far end).
inline int64_t blasVectorStart(int64_t n, int64_t inc) { return inc < 0 ? (1 - n) * inc : 0; }

// Logs "WARNING:  Bad parameter for <name>: <position>".
void blasBadParameter(OBX_context *ctx, const char *name, int position);
