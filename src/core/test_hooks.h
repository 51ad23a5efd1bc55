// Hooks that tests install to force allocation failures and to drive the clocks.
// Each is a null pointer in normal use, so the cost is one predictable branch.
#pragma once

#include <stddef.h>
#include <sys/time.h>

struct TestHooks {
  // Replaces realloc/calloc when set: (old block or NULL, bytes, zeroFill) -> block or NULL.
  void *(*allocate)(void *old, size_t bytes, int zeroFill);
  void (*wallClock)(struct timeval *now);
  void (*cpuClock)(struct timeval *now);
};

extern TestHooks testHooks;
