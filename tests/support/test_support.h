// Shared test support: an owner of a context and a check of its lock, output capture through the
// output callback, allocation-failure injection, a settable clock and a recorder of BLAS back-end
// choices.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/time.h>

#include <memory>
#include <string>
#include <vector>

#include "core/context.h"

// Whether the context's lock is free (taken and released again at once).
bool mutexFree(OBX_context *ctx);

// Owns a context and frees it with OBX_free.
struct ContextDeleter {
  void operator()(OBX_context *ctx) const { OBX_free(&ctx); }
};
using ContextPtr = std::unique_ptr<OBX_context, ContextDeleter>;

// Collects everything a context prints through its output callback.
struct OutputCapture {
  std::string text;
  int calls = 0;
  static int callback(const char *str, void *user);
};

// While alive, allocation number failAt (0-based, counted from construction) and every later
// one fail (failAt < 0: none fail); with once, only that one fails. Only requests of more than
// zero bytes are counted. The library's memory helpers are always counted; in a program that
// links tests/walk/counting_new.cpp every operator new is counted as well, except those made by
// Clp, CoinUtils, Cgl, Osi and the OpenMP runtime themselves.
class AllocationFailure {
 public:
  explicit AllocationFailure(long failAt, bool once = false);
  ~AllocationFailure();
  long count() const;
  // Some request was refused.
  bool refused() const;
};

// For a replacement operator new: whether an AllocationFailure is alive, and (counting the
// request) whether this one must fail.
bool allocationFailureActive();
bool allocationFailureRefuses();
// The requests the AllocationFailure alive has counted so far (for hooks that mark a place).
long allocationsCounted();

// While alive, every request of more than maxBytes fails (so a huge but correctly sized array
// is refused without being touched); largestRequest() is the biggest request seen.
class AllocationLimit {
 public:
  explicit AllocationLimit(size_t maxBytes);
  ~AllocationLimit();
  static size_t largestRequest();
};

// While alive, the wall and CPU clocks read the value set here; with a step, every reading
// advances the clock by that many microseconds (so a started and stopped timer shows time).
class FakeClock {
 public:
  FakeClock();
  ~FakeClock();
  static void set(long seconds, long microseconds);
  static void setStep(long microseconds);
};

// While alive, records the back end of every dispatched BLAS call (0 own loops, 1 CBLAS,
// 2 loaded library, 3 BLIS), in call order.
class BlasBackendRecorder {
 public:
  struct Call {
    std::string routine;
    int backend;
  };
  BlasBackendRecorder();
  ~BlasBackendRecorder();
  const std::vector<Call> &calls() const;
  // Back end of the last call of routine, -1 when it was not called.
  int backendOf(const std::string &routine) const;
  int count(const std::string &routine) const;
  void clear();
};

// A fresh temporary directory for file tests, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string &path);
// Everything written to an open stream so far (flushed and read from its start).
std::string readAll(FILE *f);

// A rows x cols matrix stored by columns with entries uniform in [-1, 1], reproducible by seed.
std::vector<double> randomMatrix(int32_t rows, int32_t cols, unsigned seed);
void writeFile(const std::string &path, const std::string &text);
