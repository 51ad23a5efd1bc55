// Thread set-up: OpenMP thread counts, the BLAS back ends' counts and reproducibility branch,
// and the thread count of a parallel region started now.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "core/cpu_info.h"
#include "core/error_exit.h"
#include "core/test_hooks.h"
#include "core/threads.h"
#include "linalg/mkl_compat.h"
#include "support/test_support.h"

namespace {

// The hook is a plain function pointer with no user data, so the recorded calls have to live at
// namespace scope. Each entry is a routine name and the value passed to it.
std::vector<std::pair<std::string, int>> controls;

void recordControl(const char *routine, int value) { controls.emplace_back(routine, value); }

class ThreadSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = OBX_new_puts(OutputCapture::callback, &out);
    // Three differs from the settled count in most cases, so a set-up that left the OpenMP count
    // alone would be noticed; only numthreads = 0 is expected to keep it.
    omp_set_num_threads(3);  // what an earlier solve may have left
    mklSetNumThreads(1);
    // Cleared before the hook goes in, so a test sees only the calls made by its own set-up.
    controls.clear();
    testHooks.threadControl = recordControl;
  }
  void TearDown() override {
    // The hook is removed first, so nothing done while the context is freed is recorded.
    testHooks.threadControl = nullptr;
    OBX_free(&ctx);
  }
  // The flag is passed by address because the set-up both reads it, to skip a second run, and sets
  // it.
  void init() { initThreading(ctx, &ctx->threadsInitialized); }
  // Gives the value of the first call to the routine, or -99 if it was not called; no expectation
  // uses -99, so a missing call fails the test.
  int controlValue(const std::string &routine) const {
    for (const auto &c : controls)
      if (c.first == routine) return c.second;
    return -99;
  }

  OBX_context *ctx = nullptr;
  OutputCapture out;
};

// Thread counts that depend on the machine.
constexpr int kProcs = -1;
// The markers are negative so that they can't be confused with a real thread count.
constexpr int kProcsUpTo4 = -2;

int resolve(int count) {
  if (count == kProcs) return omp_get_num_procs();
  if (count == kProcsUpTo4) return std::min(omp_get_num_procs(), 4);
  return count;
}

struct ThreadCase {
  const char *name;
  // A plain function pointer, so the lambdas in the table can't capture anything.
  void (*setup)(OBX_context *ctx);
  int openmp;  // OpenMP threads afterwards
  // Can differ from the OpenMP count: a tree search raises that one but still reports 1 here.
  int used;    // numThreadsUsed
  int blas;    // thread count of the BLAS back end
  bool announces;
};

class ThreadCountTest : public ThreadSetupTest, public ::testing::WithParamInterface<ThreadCase> {};

TEST_P(ThreadCountTest, Settles) {
  const ThreadCase &c = GetParam();
  c.setup(ctx);
  init();
  EXPECT_EQ(ctx->threadsInitialized, 1);
  EXPECT_EQ(omp_get_max_threads(), resolve(c.openmp));
  EXPECT_EQ(ctx->numThreadsUsed, resolve(c.used));
  EXPECT_EQ(mklDomainGetMaxThreads(kMklDomainBlas), resolve(c.blas));
  std::string message;
  if (c.announces)
    message = omp_get_num_procs() > 1
                  ? "Ombrix using up to " + std::to_string(omp_get_num_procs()) + " threads.\n"
                  : "Ombrix using 1 thread.\n";
  EXPECT_EQ(out.text, message);
  // Nested parallel regions run on one thread, and the runtime may not lower the requested count
  // by itself.
  EXPECT_EQ(omp_get_max_active_levels(), 1);
  EXPECT_EQ(omp_get_dynamic(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadCountTest,
    ::testing::Values(
        ThreadCase{"size9999", [](OBX_context *c) {
                     // The sizes add up to 9999, and to 10000 in the next case. Neither the size
                     // nor the chosen linear solver raises the count from 1; that takes an
                     // explicit request or a method that runs in parallel.
                     c->app_n = 9000;
                     c->app_m = 999;
                     c->linsolver = 7;
                   }, 1, 1, 1, false},
        ThreadCase{"size10000ThreadedSolver", [](OBX_context *c) {
                     c->app_n = 9000;
                     c->app_m = 1000;
                     c->linsolver = 8;
                   }, 1, 1, 1, false},
        ThreadCase{"size100000PardisoWithoutThreadCount", [](OBX_context *c) {
                     c->app_n = 100000;
                     c->linsolver = 6;
                   }, 1, 1, 1, false},
        ThreadCase{"size10000PardisoWithThreadCount", [](OBX_context *c) {
                     c->app_n = 10000;
                     c->linsolver = 6;
                     c->linsolver_numthreads = 2;
                   }, 1, 1, 1, false},
        ThreadCase{"size10000DefaultSolver", [](OBX_context *c) { c->app_n = 20000; }, 1, 1, 1,
                   false},
        ThreadCase{"numthreadsSingleSolve", [](OBX_context *c) { c->numthreads = 4; }, 4, 4, 4,
                   false},
        ThreadCase{"numthreadsMultistart", [](OBX_context *c) {
                     // The four threads are kept for the multistart, and the BLAS count stays at
                     // 1, so the two don't multiply.
                     c->numthreads = 4;
                     c->ms_enable = 1;
                   }, 4, 4, 1, false},
        ThreadCase{"numthreadsZeroKeepsRuntimeDefault", [](OBX_context *c) { c->numthreads = 0; },
                   3, 3, 3, false},
        ThreadCase{"treeSearch", [](OBX_context *c) {
                     c->isMip = 1;
                     c->mip_method = 1;
                   }, kProcsUpTo4, 1, 1, false},
        ThreadCase{"treeSearchByAutomaticMethod", [](OBX_context *c) { c->isMip = 1; },
                   kProcsUpTo4, 1, 1, false},
        ThreadCase{"treeSearchWithMipThreads", [](OBX_context *c) {
                     // The tree search's own mip_numthreads takes precedence over the general
                     // numthreads: 2, not 5.
                     c->isMip = 1;
                     c->mip_method = 1;
                     c->numthreads = 5;
                     c->mip_numthreads = 2;
                   }, 2, 1, 1, false},
        ThreadCase{"branchAndBoundIsNotTreeSearch", [](OBX_context *c) {
                     // Only the method differs from the tree search case above, and the OpenMP
                     // count falls back to 1.
                     c->isMip = 1;
                     c->mip_method = 4;
                   }, 1, 1, 1, false},
        ThreadCase{"metaSolver", [](OBX_context *c) { c->algorithm = 5; }, kProcs, kProcs, 1,
                   true},
        ThreadCase{"metaSolverWithBlasThreads", [](OBX_context *c) {
                     // A count given for one area stops the meta solver from taking all
                     // processors, so all three counts are 1 and no message appears. The tuner's
                     // BLAS count isn't raised to 2 either.
                     c->tuner = 1;
                     c->blas_numthreads = 2;
                   }, 1, 1, 1, false},
        ThreadCase{"metaSolverWithInactiveAreaCount", [](OBX_context *c) {
                     // The conic count is set while the conic solver is off, so it is ignored: the
                     // result is that of a meta solver with no counts given, message included.
                     c->ms_enable = 1;
                     c->conic_numthreads = 2;
                     c->bar_conic_enable = 0;
                   }, kProcs, kProcs, 1, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ThreadSetupTest, MessageFollowsOutlev) {
  // Output level 0 silences the message that algorithm 5 would otherwise give, but the threads are
  // still set.
  ctx->outlev = 0;
  ctx->algorithm = 5;
  init();
  EXPECT_EQ(out.calls, 0);
  EXPECT_EQ(ctx->numThreadsUsed, omp_get_num_procs());
}

TEST_F(ThreadSetupTest, BlasDomainCountAndBlisCount) {
  ctx->numthreads = 2;
  ctx->blas_numthreads = 5;
  ctx->blasoption = 3;
  init();
  // blas_numthreads wins over numthreads, so the back end is given 5 and not 2.
  EXPECT_EQ(controlValue("bli_thread_set_num_threads"), 5);
  EXPECT_EQ(controlValue("MKL_Set_Dynamic"), 0);
}

struct PlatformCase {
  // The values -1, 0 and 6 all give branch 1; values 1 to 5 each have a branch of their own.
  int cpuplatform;
  int branch;
};

class PlatformTest : public ThreadSetupTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(PlatformTest, PassesTheBranch) {
  ctx->cpuplatform = GetParam().cpuplatform;
  init();
  EXPECT_EQ(controlValue("MKL_CBWR_Set"), GetParam().branch);
  EXPECT_EQ(ctx->cpuInfo->cbwrBranch, 1);  // the back end here reports automatic choice off
}

INSTANTIATE_TEST_SUITE_P(
    Branches, PlatformTest,
    ::testing::Values(PlatformCase{-1, 1}, PlatformCase{0, 1}, PlatformCase{1, 3},
                      PlatformCase{2, 4}, PlatformCase{3, 9}, PlatformCase{4, 10},
                      PlatformCase{5, 12}, PlatformCase{6, 1}),
    [](const auto &info) {
      const int value = info.param.cpuplatform;
      // GoogleTest allows only letters, digits and underscores in these names, so the minus sign
      // of -1 can't be used.
      return value < 0 ? std::string("auto") : "value" + std::to_string(value);
    });

TEST_F(ThreadSetupTest, SecondSetUpOfOneDefinitionChangesNothing) {
  ctx->numthreads = 4;
  init();
  // Changes the count and the option after the first set-up; the second one must leave the 2 in
  // place and not take up the 6.
  omp_set_num_threads(2);
  ctx->numthreads = 6;
  controls.clear();
  init();
  EXPECT_EQ(omp_get_max_threads(), 2);
  EXPECT_EQ(ctx->numThreadsUsed, 4);
  EXPECT_TRUE(controls.empty());
}

TEST_F(ThreadSetupTest, ProcessorRecordIsMadeEvenWhenThreadsAreSet) {
  ctx->threadsInitialized = 1;  // a sub-context that inherited the master's settings
  init();
  ASSERT_NE(ctx->cpuInfo, nullptr);
  EXPECT_EQ(ctx->cpuInfo->numProcessors, omp_get_num_procs());
  // No branch is passed to the back end in this case, so the field stays 0, against 1 after a full
  // set-up.
  EXPECT_EQ(ctx->cpuInfo->cbwrBranch, 0);
  EXPECT_EQ(ctx->cpuInfo->sse2, 1);
  EXPECT_TRUE(controls.empty());
}

TEST_F(ThreadSetupTest, ProcessorRecordFailureEndsTheCall) {
  // Created after SetUp has built the context, so the failure hits an allocation inside the
  // threading set-up. The record must then be left null and not half filled.
  AllocationFailure failure(0);
  const int rc = guardedCall(ctx, [&] {
    init();
    return 0;
  });
  EXPECT_EQ(rc, -503);
  EXPECT_EQ(ctx->cpuInfo, nullptr);
}

TEST(ThreadsTest, ReportsTheRegionSize) {
  const int saved = omp_get_max_threads();
  const int savedDynamic = omp_get_dynamic();
  // With dynamic adjustment on, the runtime could start fewer than three threads and the first
  // check would not be reliable.
  omp_set_dynamic(0);
  omp_set_num_threads(3);
  EXPECT_EQ(getNumThreads(), 3);
  omp_set_num_threads(1);
  EXPECT_EQ(getNumThreads(), 1);
  // These settings outlast the test, so the saved values go back for the tests that follow; EXPECT
  // rather than ASSERT above makes sure this point is reached.
  omp_set_num_threads(saved);
  omp_set_dynamic(savedDynamic);
}

}  // namespace
