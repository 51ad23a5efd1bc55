// The error exits (out of memory, fatal linear-solver failure). They unwind as one internal
// exception to the boundary of the interface call in progress, which returns the code.
// The exception never crosses a user callback or leaves an OpenMP region.
#pragma once

#include <atomic>
#include <new>
#include <stdint.h>

#include "core/context.h"

struct ErrorExit {
  int32_t code;
};

// Stores code in returnCode, status 5, and unwinds to the nearest interface boundary.
[[noreturn]] void errorExit(OBX_context *ctx, int32_t code);

// The report of the out-of-memory exit without the exit: -503 and status 5 recorded, the message
// and its hints printed. Returns -503. For a std::bad_alloc caught at a boundary.
int32_t reportOutOfMemory(OBX_context *ctx);

// Runs body (returning int) at an interface boundary: an error exit inside it comes back as its
// code, already stored in returnCode, and a failed new (std::bad_alloc) as the out-of-memory
// exit's -503. Locks taken by body with ContextLock are released on the way.
template <class Body>
inline int guardedCall(OBX_context *ctx, Body &&body) noexcept {
  try {
    return body();
  } catch (const ErrorExit &e) {
    ctx->returnCode = e.code;
    return e.code;
  } catch (const std::bad_alloc &) {
    return reportOutOfMemory(ctx);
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
      record(e.code);
    } catch (const std::bad_alloc &) {
      // Reported by the master: a worker thread does not print.
      if (record(kOutOfMemory)) unreported_.store(true);
    }
  }
  bool failed() const { return code_.load() != 0; }
  void rethrow(OBX_context *ctx) const {
    if (!failed()) return;
    if (unreported_.load()) reportOutOfMemory(ctx);
    errorExit(ctx, code_.load());
  }

 private:
  static constexpr int kOutOfMemory = -503;
  bool record(int code) {
    int expected = 0;
    return code_.compare_exchange_strong(expected, code);
  }
  std::atomic<int> code_{0};
  std::atomic<bool> unreported_{false};
};
