// Hooks that tests install to force allocation failures, to drive the clocks, to see which
// BLAS back end a wrapper called, which thread controls the BLAS back ends received, and to
// stand in for the solve drivers and the continuous algorithms.
// Each is a null pointer in normal use, so the cost is one predictable branch.
#pragma once

#include <stddef.h>
#include <sys/time.h>

struct OBX_context;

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
  // Stands in for the solve drivers that OB_solve hands a model over to: told which one (mip 1
  // for the mixed-integer driver) and their arguments; returns the solve's code.
  int (*solveDriver)(OBX_context *ctx, int mip, double *x, double *lambda, int evalStatus,
                     double *obj, double *c, double *objGrad, double *jac, double *hess,
                     double *hessVector, void *userParams);
  // Stands in for the continuous algorithms run by the algorithm loop (activeSet 0 the
  // interior-point entry, 1 the active-set/SQP entry).
  void (*continuousAlgorithm)(OBX_context *ctx, int activeSet);
  // Stands in for the parallel tree search of a mixed-integer solve (mip_method 1): told the
  // context; returns the search's code.
  int (*mipTreeSearch)(OBX_context *ctx);
};

extern TestHooks testHooks;
