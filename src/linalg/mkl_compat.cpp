// Intel MKL thread and reproducibility controls on the 64-bit CBLAS library.
#include "linalg/mkl_compat.h"

#include <cblas.h>

#include "core/test_hooks.h"

void mklSetNumThreads(int numThreads) { openblas_set_num_threads(numThreads); }

int mklDomainSetNumThreads(int numThreads, int domain) {
  if (domain != kMklDomainAll && domain != kMklDomainBlas) return 0;
  openblas_set_num_threads(numThreads);
  return 1;
}

int mklDomainGetMaxThreads(int) { return openblas_get_num_threads(); }

void mklSetDynamic(int enable) {
  if (testHooks.threadControl) testHooks.threadControl("MKL_Set_Dynamic", enable);
}

int mklCbwrSet(int branch) {
  if (testHooks.threadControl) testHooks.threadControl("MKL_CBWR_Set", branch);
  return 0;
}

void mklFreeBuffers() {}

int mklCbwrGetAutoBranch() { return kMklCbwrBranchOff; }
