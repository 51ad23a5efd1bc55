// Intel MKL thread and reproducibility controls on the 64-bit CBLAS library.
#include "linalg/mkl_compat.h"

#include <atomic>

#include "core/test_hooks.h"

namespace {

// The library's BLAS thread count, process-wide as MKL's is. The CBLAS back end applies it to
// each call (it runs its kernels on the OpenMP runtime, whose own count the solve sets apart).
// One until a solve asks for more, so that no BLAS thread exists before then.
std::atomic<int> blasThreads{1};

}  // namespace

void mklSetNumThreads(int numThreads) {
  if (numThreads > 0) blasThreads.store(numThreads, std::memory_order_relaxed);
}

int mklDomainSetNumThreads(int numThreads, int domain) {
  if (domain != kMklDomainAll && domain != kMklDomainBlas) return 0;
  mklSetNumThreads(numThreads);
  return 1;
}

int mklDomainGetMaxThreads(int) { return blasThreads.load(std::memory_order_relaxed); }

void mklSetDynamic(int enable) {
  if (testHooks.threadControl) testHooks.threadControl("MKL_Set_Dynamic", enable);
}

int mklCbwrSet(int branch) {
  if (testHooks.threadControl) testHooks.threadControl("MKL_CBWR_Set", branch);
  return 0;
}

void mklFreeBuffers() {}

int mklCbwrGetAutoBranch() { return kMklCbwrBranchOff; }
