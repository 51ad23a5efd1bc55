/*
 * Test helpers: guard objects that take over the library's allocator, clocks and BLAS reporting
 * through testHooks, and small functions for files, locks and random data. The hook functions are
 * free functions, so a guard's state lives in file-level variables, which its constructor resets
 * before installing the hook. Destructors clear the hook instead of restoring an earlier one, so
 * guards of a kind must not overlap, nor AllocationFailure with AllocationLimit, which share one
 * hook.
 */
#include "support/test_support.h"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>

#include "core/test_hooks.h"

int OutputCapture::callback(const char *str, void *user) {
  auto *capture = static_cast<OutputCapture *>(user);
  capture->text += str;
  capture->calls++;
  return 0;
}

namespace {
// Counted atomically: the allocations of parallel regions (multistart workers) come from several
// threads at once.
std::atomic<long> allocCount{0};
long allocFailAt = -1;
bool allocFailOnce = false;
std::atomic<bool> allocFailureAlive{false};
std::atomic<bool> allocRefused{false};

bool refuseNextAllocation() {
  const long index = allocCount++;
  // With failAt 2, once refuses request 2 alone, and otherwise 2, 3, 4 and so on are refused. With
  // -1 nothing is refused but the count still runs, so a first run can learn how many requests
  // there are.
  const bool refuse =
      allocFailAt >= 0 && (allocFailOnce ? index == allocFailAt : index >= allocFailAt);
  if (refuse) allocRefused.store(true);
  return refuse;
}

void *failingAllocate(void *old, size_t bytes, int zeroFill) {
  if (bytes > 0 && refuseNextAllocation()) return nullptr;
  // realloc acts as malloc when old is null, so one call serves new and resized blocks.
  return zeroFill ? calloc(1, bytes) : realloc(old, bytes);
}

size_t limitBytes = 0;
size_t largestBytes = 0;

void *limitedAllocate(void *old, size_t bytes, int zeroFill) {
  // Recorded before the limit is tested, so that refused requests show in largestRequest too.
  if (bytes > largestBytes) largestBytes = bytes;
  if (bytes > limitBytes) return nullptr;
  return zeroFill ? calloc(1, bytes) : realloc(old, bytes);
}

struct timeval fakeNow;
long fakeStep = 0;
// Hands out the time before adding the step, so the first reading after set is exact. The carry
// must precede the remainder: 0.9 s plus a step of 200000 gives 1100000 microseconds, hence 1 s
// and 100000.
void fakeClock(struct timeval *now) {
  *now = fakeNow;
  fakeNow.tv_usec += fakeStep;
  fakeNow.tv_sec += fakeNow.tv_usec / 1000000;
  fakeNow.tv_usec %= 1000000;
}

std::vector<BlasBackendRecorder::Call> blasCalls;
void recordBlasBackend(const char *routine, int backend) { blasCalls.push_back({routine, backend}); }
}  // namespace

AllocationFailure::AllocationFailure(long failAt, bool once) {
  allocCount.store(0);
  allocFailAt = failAt;
  allocFailOnce = once;
  allocRefused.store(false);
  testHooks.allocate = failingAllocate;
  // Raised last here and lowered first in the destructor, so the flag is up only while the hook is
  // installed.
  allocFailureAlive.store(true);
}
AllocationFailure::~AllocationFailure() {
  allocFailureAlive.store(false);
  testHooks.allocate = nullptr;
}
long AllocationFailure::count() const { return allocCount.load(); }
bool AllocationFailure::refused() const { return allocRefused.load(); }

bool allocationFailureActive() { return allocFailureAlive.load(std::memory_order_relaxed); }
bool allocationFailureRefuses() { return allocationFailureActive() && refuseNextAllocation(); }
long allocationsCounted() { return allocCount.load(); }

AllocationLimit::AllocationLimit(size_t maxBytes) {
  limitBytes = maxBytes;
  largestBytes = 0;
  testHooks.allocate = limitedAllocate;
}
AllocationLimit::~AllocationLimit() { testHooks.allocate = nullptr; }
size_t AllocationLimit::largestRequest() { return largestBytes; }

FakeClock::FakeClock() {
  fakeNow = {};
  fakeStep = 0;
  testHooks.wallClock = fakeClock;
  testHooks.cpuClock = fakeClock;
}
FakeClock::~FakeClock() {
  testHooks.wallClock = nullptr;
  testHooks.cpuClock = nullptr;
}
void FakeClock::set(long seconds, long microseconds) {
  fakeNow.tv_sec = seconds;
  fakeNow.tv_usec = microseconds;
}
void FakeClock::setStep(long microseconds) { fakeStep = microseconds; }

BlasBackendRecorder::BlasBackendRecorder() {
  blasCalls.clear();
  testHooks.blasBackend = recordBlasBackend;
}
BlasBackendRecorder::~BlasBackendRecorder() { testHooks.blasBackend = nullptr; }
const std::vector<BlasBackendRecorder::Call> &BlasBackendRecorder::calls() const {
  return blasCalls;
}
int BlasBackendRecorder::backendOf(const std::string &routine) const {
  for (auto it = blasCalls.rbegin(); it != blasCalls.rend(); ++it)
    if (it->routine == routine) return it->backend;
  return -1;
}
int BlasBackendRecorder::count(const std::string &routine) const {
  int n = 0;
  for (const Call &c : blasCalls) n += c.routine == routine;
  return n;
}
void BlasBackendRecorder::clear() { blasCalls.clear(); }

TempDir::TempDir() {
  // mkdtemp writes the generated name into its argument, so this must be a writable array.
  char tmpl[] = "/tmp/ombrix_test_XXXXXX";
  const char *made = mkdtemp(tmpl);
  path_ = made ? made : "/tmp";
}
TempDir::~TempDir() {
  std::error_code ec;
  // After a failed mkdtemp path_ is the shared /tmp, which must not be deleted. The error code
  // keeps remove_all from throwing out of a destructor.
  if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string readAll(FILE *f) {
  fflush(f);
  rewind(f);
  std::string text;
  char buffer[512];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  return text;
}

void writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool mutexFree(OBX_context *ctx) {
  if (pthread_mutex_trylock(&ctx->mutex) != 0) return false;
  pthread_mutex_unlock(&ctx->mutex);
  return true;
}

std::vector<double> randomMatrix(int32_t rows, int32_t cols, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  // The cast comes before the product, which could overflow 32 bits: 50000 x 50000 is 2.5e9
  // entries.
  std::vector<double> a(static_cast<size_t>(rows) * cols);
  for (double &x : a) x = dist(rng);
  return a;
}
