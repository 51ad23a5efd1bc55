// Thread set-up: OpenMP, the BLAS back ends and their reproducibility branch.
#include "core/threads.h"

#include <omp.h>

#include <algorithm>

#include "core/cpu_info.h"
#include "core/log.h"
#include "core/memory.h"
#include "linalg/blas_backends.h"
#include "linalg/mkl_compat.h"

namespace {

constexpr int32_t kTreeSearchMaxThreads = 4;
constexpr int32_t kMaxCbwrBranch = 10;

// Linear solvers and BLAS back end codes.
constexpr int32_t kLinsolverPardiso = 6;
constexpr int32_t kBlasOptionBlis = 3;

// Reproducibility branches of the BLAS back end.
constexpr int kBranchAmdAutoDetected = 2;
constexpr int kBranchCompatible = 3;
constexpr int kBranchSse2 = 4;
constexpr int kBranchAvx = 9;
constexpr int kBranchAvx2 = 10;
constexpr int kBranchAvx512 = 12;

bool treeSearchCase(const OBX_context *ctx) {
  return ctx->isMip && (ctx->mip_method == 1 || (ctx->mip_method == 0 && ctx->mip_relaxable != 0));
}

bool metaSolverRun(const OBX_context *ctx) {
  return ctx->tuner == 1 || ctx->algorithm == 5 || ctx->ms_enable == 1;
}

// A thread count given by the user to an area that this solve uses.
bool activeAreaThreadCount(const OBX_context *ctx) {
  return (ctx->blas_numthreads != 0 && ctx->blasoption != 0) ||
         (ctx->linsolver_numthreads != 0 && ctx->linsolver >= kLinsolverPardiso) ||
         (ctx->ms_numthreads != 0 && ctx->ms_enable != 0) ||
         (ctx->conic_numthreads != 0 && ctx->bar_conic_enable != 0);
}

// Whether an automatic thread count (numthreads negative) may use the whole machine. A single
// solve runs on one thread whatever its linear solver: the threaded engines of codes 6 to 8 gain
// little from more on the KKT systems and lose much when the cores are shared.
bool autoParallel(const OBX_context *ctx) {
  if (treeSearchCase(ctx)) return true;
  if (metaSolverRun(ctx)) return !activeAreaThreadCount(ctx);
  return false;
}

// Sets the OpenMP thread count and returns the count T that the solve uses.
int32_t settleThreadCount(OBX_context *ctx) {
  if (treeSearchCase(ctx)) {
    int32_t count = std::min(std::max(omp_get_num_procs(), 1), kTreeSearchMaxThreads);
    if (ctx->mip_numthreads > 0)
      count = ctx->mip_numthreads;
    else if (ctx->numthreads > 0)
      count = ctx->numthreads;
    omp_set_num_threads(count);
    return 1;
  }
  if (ctx->numthreads > 0) {
    omp_set_num_threads(ctx->numthreads);
    return ctx->numthreads;
  }
  if (ctx->numthreads == 0) return getNumThreads();
  if (!autoParallel(ctx)) {
    omp_set_num_threads(1);
    return 1;
  }
  int32_t procs = omp_get_num_procs();
  if (procs <= 0) {
    omp_set_num_threads(1);
    logPrintf(ctx, "Ombrix using 1 thread.\n");
    return 1;
  }
  omp_set_num_threads(procs);
  if (procs > 1)
    logPrintf(ctx, "Ombrix using up to %d threads.\n", procs);
  else
    logPrintf(ctx, "Ombrix using 1 thread.\n");
  return procs;
}

// The reproducibility branch that option cpuplatform asks for.
int chosenBranch(const OBX_context *ctx, const CpuInfo *info) {
  switch (ctx->cpuplatform) {
    case -1:
      if (info->isAMD && info->cbwrBranch == kBranchAmdAutoDetected) {
        if (info->avx2) return kBranchAvx2;
        if (info->avx) return kBranchAvx;
        return kBranchSse2;
      }
      return info->cbwrBranch;
    case 1: return kBranchCompatible;
    case 2: return kBranchSse2;
    case 3: return kBranchAvx;
    case 4: return kBranchAvx2;
    case 5: return kBranchAvx512;
    default: return info->cbwrBranch;
  }
}

}  // namespace

int32_t getNumThreads() {
  int32_t count = 1;
#pragma omp parallel
  {
#pragma omp master
    count = omp_get_num_threads();
  }
  return count > 1 ? count : 1;
}

void initThreading(OBX_context *ctx, int32_t *threadsInitialized) {
  if (ctx->cpuInfo == nullptr) {
    allocMemory(ctx, &ctx->cpuInfo, sizeof(CpuInfo));
    fillCpuInfo(ctx, ctx->cpuInfo);
  }
  if (*threadsInitialized == 1) return;
  *threadsInitialized = 1;

  omp_set_max_active_levels(1);
  omp_set_dynamic(0);
  const int32_t threads = settleThreadCount(ctx);

  if (ctx->blasoption == kBlasOptionBlis)
    blisSetNumThreads(std::max(threads, ctx->blas_numthreads));
  mklSetDynamic(0);
  CpuInfo *info = ctx->cpuInfo;
  info->cbwrBranch = std::min(mklCbwrGetAutoBranch(), kMaxCbwrBranch);
  mklCbwrSet(chosenBranch(ctx, info));
  if (ctx->blas_numthreads > 0) mklDomainSetNumThreads(ctx->blas_numthreads, kMklDomainBlas);
  if (ctx->linsolver_numthreads > 0)
    mklDomainSetNumThreads(ctx->linsolver_numthreads, kMklDomainPardiso);
  // Sub-solves of a meta-solver already run in parallel.
  mklSetNumThreads(threads > 1 && metaSolverRun(ctx) ? 1 : threads);
  ctx->numThreadsUsed = threads;
}
