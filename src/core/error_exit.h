// The error exits (out of memory, fatal linear-solver failure). They unwind as one internal
// exception to the boundary of the interface call in progress, which returns the code.
// The exception never crosses a user callback or leaves an OpenMP region.
#pragma once

#include <atomic>
#include <stdint.h>

#include "core/context.h"

struct ErrorExit {
  int32_t code;
};

// Stores code in returnCode, status 5, and unwinds to the nearest interface boundary.
[[noreturn]] void errorExit(OBX_context *ctx, int32_t code);

// Runs body (returning int) at an interface boundary: an error exit inside it comes back as its
// code, already stored in returnCode. Locks taken by body with ContextLock are released on the way.
template <class Body>
inline int guardedCall(OBX_context *ctx, Body &&body) noexcept {
  try {
    return body();
  } catch (const ErrorExit &e) {
    ctx->returnCode = e.code;
    return e.code;
  }
}

// Carries an error exit out of a parallel region: each thread runs its work through run(),
// which records the first code; the master calls rethrow() after the region.
class RegionErrorFlag {
 public:
  template <class Work>
  void run(Work &&work) noexcept {
    try {
      work();
    } catch (const ErrorExit &e) {
      int expected = 0;
      code_.compare_exchange_strong(expected, e.code);
    }
  }
  bool failed() const { return code_.load() != 0; }
  void rethrow(OBX_context *ctx) const {
    if (failed()) errorExit(ctx, code_.load());
  }

 private:
  std::atomic<int> code_{0};
};
