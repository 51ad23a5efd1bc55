// Hooks that tests install to force allocation failures, to drive the clocks, to see which
// BLAS back end a wrapper called and which thread controls the BLAS back ends received.
// Each is a null pointer in normal use, so the cost is one predictable branch.
#pragma once

#include <stddef.h>
#include <sys/time.h>

struct TestHooks {
  // Replaces realloc/calloc when set: (old block or NULL, bytes, zeroFill) -> block or NULL.
  void *(*allocate)(void *old, size_t bytes, int zeroFill);
  void (*wallClock)(struct timeval *now);
  void (*cpuClock)(struct timeval *now);
  // Told the routine name and the back end (0 own loops, 1 CBLAS, 2 loaded library, 3 BLIS).
  void (*blasBackend)(const char *routine, int backend);
  // Told the control ("MKL_Set_Dynamic", "MKL_CBWR_Set", "bli_thread_set_num_threads") and its
  // value; the first two have no effect on the back ends linked here.
  void (*threadControl)(const char *routine, int value);
};

extern TestHooks testHooks;
