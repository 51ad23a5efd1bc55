#include "support/test_support.h"

#include <stdlib.h>

#include <filesystem>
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
long allocCount = 0;
long allocFailAt = -1;

void *failingAllocate(void *old, size_t bytes, int zeroFill) {
  if (bytes > 0) {
    const long index = allocCount++;
    if (allocFailAt >= 0 && index >= allocFailAt) return nullptr;
  }
  return zeroFill ? calloc(1, bytes) : realloc(old, bytes);
}

struct timeval fakeNow;
void fakeClock(struct timeval *now) { *now = fakeNow; }
}  // namespace

AllocationFailure::AllocationFailure(long failAt) {
  allocCount = 0;
  allocFailAt = failAt;
  testHooks.allocate = failingAllocate;
}
AllocationFailure::~AllocationFailure() { testHooks.allocate = nullptr; }
long AllocationFailure::count() const { return allocCount; }

FakeClock::FakeClock() {
  fakeNow = {};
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

TempDir::TempDir() {
  char tmpl[] = "/tmp/ombrix_test_XXXXXX";
  const char *made = mkdtemp(tmpl);
  path_ = made ? made : "/tmp";
}
TempDir::~TempDir() {
  std::error_code ec;
  if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}
