// Intel MKL thread and reproducibility controls on the 64-bit CBLAS library.
#include "linalg/mkl_compat.h"

#include <cblas.h>

void mklSetNumThreads(int numThreads) { openblas_set_num_threads(numThreads); }

int mklDomainSetNumThreads(int numThreads, int domain) {
  if (domain != kMklDomainAll && domain != kMklDomainBlas) return 0;
  openblas_set_num_threads(numThreads);
  return 1;
}

int mklDomainGetMaxThreads(int) { return openblas_get_num_threads(); }

void mklSetDynamic(int) {}

int mklCbwrSet(int) { return 0; }

void mklFreeBuffers() {}

int mklCbwrGetAutoBranch() { return kMklCbwrBranchOff; }
