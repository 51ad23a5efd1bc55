// Timer slots (single-precision totals) and memory probes.
#include "core/timers.h"

#include <stdio.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include "core/test_hooks.h"

namespace {

// Stamps process CPU time and wall time into slots of a caller-owned TimerBlock and reads process
// memory use. A start stores the current clock, an elapsed call returns the time since that stamp,
// and a stop adds the same difference to the slot's total. A stop leaves the stamp in place, so
// each measured span needs its own start or the earlier time is added again.
constexpr int32_t kMicrosPerSecond = 1000000;

TimerStart cpuNow() {
  struct timeval tv;
  if (testHooks.cpuClock) {
    testHooks.cpuClock(&tv);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec)};
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return cpuTimeFromUsage(usage.ru_utime.tv_sec, usage.ru_utime.tv_usec, usage.ru_stime.tv_sec,
                          usage.ru_stime.tv_usec);
}

TimerStart wallNow() {
  struct timeval tv;
  if (testHooks.wallClock)
    testHooks.wallClock(&tv);
  else
    gettimeofday(&tv, nullptr);
  return {static_cast<int64_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec)};
}

// Seconds and microseconds are subtracted as integers first, so float rounding touches the short
// span and not the large clock value.
float elapsedSince(const TimerStart &start, const TimerStart &now) {
  int64_t ds = now.seconds - start.seconds;
  int32_t du = now.microseconds - start.microseconds;
  // Borrows one second: from 10 s 900000 to 12 s 100000 the differences 2 and -800000 become 1 and
  // 200000, giving 1.2.
  if (du < 0) {
    ds -= 1;
    du += kMicrosPerSecond;
  }
  return static_cast<float>(ds) + static_cast<float>(du * 1e-6);
}

}  // namespace

TimerStart cpuTimeFromUsage(int64_t userSeconds, int64_t userMicros, int64_t systemSeconds,
                            int64_t systemMicros) {
  TimerStart t{userSeconds + systemSeconds, static_cast<int32_t>(userMicros + systemMicros)};
  // Two parts below a million need at most one carry: 700000 + 600000 gives one more second and
  // 300000.
  if (t.microseconds > kMicrosPerSecond) {
    t.seconds += 1;
    t.microseconds -= kMicrosPerSecond;
  }
  return t;
}

void cpuTimerStart(TimerBlock *timers, int slot) { timers->cpuStart[slot] = cpuNow(); }

float cpuTimerElapsed(const TimerBlock *timers, int slot) {
  // The elapsed reads accept a null block; starts and stops need a real one.
  if (timers == nullptr) return 0.0f;
  return elapsedSince(timers->cpuStart[slot], cpuNow());
}

void cpuTimerStop(TimerBlock *timers, int slot) {
  timers->cpuTotal[slot] += elapsedSince(timers->cpuStart[slot], cpuNow());
}

void wallTimerStart(TimerBlock *timers, int slot) { timers->wallStart[slot] = wallNow(); }

float wallTimerElapsed(const TimerBlock *timers, int slot) {
  if (timers == nullptr) return 0.0f;
  return elapsedSince(timers->wallStart[slot], wallNow());
}

void wallTimerStop(TimerBlock *timers, int slot) {
  timers->wallTotal[slot] += elapsedSince(timers->wallStart[slot], wallNow());
}

uint64_t residentMemoryBytes() {
  FILE *f = fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  // The second field of statm is the resident size in pages, hence the page-size factor below.
  unsigned long long sizePages = 0, residentPages = 0;
  const int got = fscanf(f, "%llu %llu", &sizePages, &residentPages);
  fclose(f);
  if (got != 2) return 0;
  return static_cast<uint64_t>(residentPages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Decimal megabytes, rounded down; a failed probe stays 0.
uint64_t residentMemoryMB() { return residentMemoryBytes() / 1000000; }

uint64_t peakMemoryBytes() {
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

uint64_t peakMemoryMB() { return peakMemoryBytes() / 1000000; }
