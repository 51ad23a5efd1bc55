// Memory helpers and the out-of-memory exit with its hints.
#include <gtest/gtest.h>

#include <omp.h>

#include <cstdint>
#include <string>

#include "core/error_exit.h"
#include "core/memory.h"
#include "support/test_support.h"
#include "support/context_fixture.h"

namespace {

// The tests reach the allocation helpers through ctx and read printed text from out, both
// inherited from ContextTest. A helper that runs out of memory does not return to its caller, so a
// test that expects failure must wrap the call in guardedCall.
class MemoryTest : public ContextTest {
 protected:

  // Runs an allocation that must fail; returns the code the boundary reports.
  int failingAllocation() {
    // The argument 0 refuses the very first request. The object lives until this function returns,
    // so the refusal covers the whole guarded call and no more.
    AllocationFailure failure(0);
    // The lambda's own return 0 is reached just when the allocation succeeds, so a result of 0
    // means that the expected failure did not happen.
    return guardedCall(ctx, [&] {
      double *p = nullptr;
      allocDoubleArray(ctx, &p, 10);
      return 0;
    });
  }
};

TEST_F(MemoryTest, AllocateFromNullGivesZeros) {
  double *p = nullptr;
  // The helper takes the address of the pointer because it may replace the block. A null start
  // value asks for a new block, and any other value for a resize.
  allocDoubleArray(ctx, &p, 100);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; i++) EXPECT_EQ(p[i], 0.0);
  freeDoubleArray(&p);
  EXPECT_EQ(p, nullptr);
  freeDoubleArray(&p);  // releasing twice is harmless
}

TEST_F(MemoryTest, GrowingKeepsContents) {
  int64_t *p = nullptr;
  allocLongArray(ctx, &p, 3);
  p[0] = 7;
  p[2] = -9;
  // The block may move when it grows, so the contents are read again through p, which the helper
  // updates.
  allocLongArray(ctx, &p, 1000);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(p[2], -9);
  freeLongArray(&p);
}

TEST_F(MemoryTest, ZeroCountLeavesBlockAlone) {
  int32_t *p = nullptr;
  allocIntArray(ctx, &p, 0);  // never fails, even with the allocator refusing everything
  freeIntArray(&p);
  allocIntArray(ctx, &p, 4);
  p[3] = 42;
  int32_t *before = p;
  {
    // There is no guardedCall here, so a request that reached the refusing allocator would take
    // the error exit with no boundary to turn it into a code.
    AllocationFailure failure(0);
    allocIntArray(ctx, &p, 0);
  }
  EXPECT_EQ(p, before);
  EXPECT_EQ(p[3], 42);
  freeIntArray(&p);
}

TEST_F(MemoryTest, FailureAtOutlevZeroIsSilentButSetsCodes) {
  // The codes are set at any rate; outlev decides just the text. The hint tests below use outlev 1
  // and get the message.
  ctx->outlev = 0;
  EXPECT_EQ(failingAllocation(), -503);
  EXPECT_EQ(ctx->returnCode, -503);
  EXPECT_EQ(ctx->status, 5);
  EXPECT_EQ(out.text, "");
}

TEST_F(MemoryTest, FailedResizeReleasesOldBlock) {
  double *p = nullptr;
  allocDoubleArray(ctx, &p, 4);
  int code;
  {
    AllocationFailure failure(0);
    code = guardedCall(ctx, [&] {
      // p is captured by reference, so what the helper writes to it before leaving through the
      // exit is still visible after the boundary.
      allocDoubleArray(ctx, &p, 1 << 20);
      return 0;
    });
  }
  EXPECT_EQ(code, -503);
  // The pointer must come back null, not with the old address, or later cleanup would release a
  // block that is already gone.
  EXPECT_EQ(p, nullptr);
}

TEST_F(MemoryTest, OverflowingByteSizeIsRefused) {
  const int code = guardedCall(ctx, [&] {
    double *p = nullptr;
    // The count is 2^62 - 1, and at 8 bytes each that makes 2^65 - 8 bytes, more than a 64-bit
    // size can hold.
    allocDoubleArray(ctx, &p, UINT64_MAX / 4);
    return 0;
  });
  EXPECT_EQ(code, -503);
}

// One row of context settings and the hint text they must produce. The rows below are filled by
// position, so the order of these fields matters.
struct MemoryHintCase {
  const char *name;
  int algorithmUsed, hessoptUsed, linsolverUsed, problemClass, singleSysStorage;
  int algorithm, linsolver, cgPrecond;
  std::string hints;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const MemoryHintCase &c, std::ostream *os) { *os << c.name; }

class MemoryHintTest : public MemoryTest, public ::testing::WithParamInterface<MemoryHintCase> {};

TEST_P(MemoryHintTest, PrintsOnlyHintsWhoseConditionsHold) {
  const MemoryHintCase &c = GetParam();
  ctx->outlev = 1;
  ctx->algorithmUsed = c.algorithmUsed;
  ctx->hessoptUsed = c.hessoptUsed;
  ctx->linsolverUsed = c.linsolverUsed;
  ctx->problemClass = c.problemClass;
  ctx->singleSysStorage = c.singleSysStorage;
  ctx->algorithm = c.algorithm;
  ctx->linsolver = c.linsolver;
  ctx->cg_precond = c.cgPrecond;
  EXPECT_EQ(failingAllocation(), -503);
  // Comparing the whole text also catches a hint too many and hints in the wrong order.
  EXPECT_EQ(out.text, std::string("ERROR: Not enough memory.\n") + c.hints);
}

// The expected texts are joined in this order. Hints 2a and 2b are alternatives, and no row below
// expects both.
const char *kHint1 = "HINT: Setting bar_linsys_storage=1 may use much less memory.\n";
const char *kHint2a = "HINT: Setting hessopt=4 or hessopt=6 may use much less memory.\n";
const char *kHint2b = "HINT: Setting hessopt=6 may use much less memory.\n";
const char *kHint3 = "HINT: Setting something other than linsolver=3 may use much less memory.\n";
const char *kHint4 = "HINT: Setting cg_precond=0 may use much less memory.\n";
const char *kHint5 = "HINT: Using algorithm=2 may use much less memory.\n";

// The first operand is wrapped in std::string because two plain character pointers cannot be
// added. The solver value 3 appears once as linsolverUsed and once as linsolver, and both rows
// expect hint 3.
INSTANTIATE_TEST_SUITE_P(
    Hints, MemoryHintTest,
    ::testing::Values(
        MemoryHintCase{"directDenseQr", 1, 1, 3, 0, 0, 0, 0, 0,
                       std::string(kHint1) + kHint2b + kHint3 + kHint5},
        MemoryHintCase{"cgWithPreconditioner", 2, 2, 5, 0, 0, 0, 0, 1,
                       std::string(kHint1) + kHint2a + kHint4},
        MemoryHintCase{"activeSetOption", 0, 3, 0, 0, 0, 3, 0, 0, kHint2a},
        MemoryHintCase{"linearProgramLowmem", 1, 1, 0, 1, 1, 0, 3, 0,
                       std::string(kHint3) + kHint5},
        MemoryHintCase{"nothingApplies", 0, 0, 0, 0, 0, 0, 0, 0, ""}),
    [](const ::testing::TestParamInfo<MemoryHintCase> &info) {
      return std::string(info.param.name);
    });

TEST(RegionErrorFlag, CarriesAnExitOutOfAParallelRegion) {
  OBX_context *ctx = OBX_new();
  ctx->outlev = 0;
  RegionErrorFlag flag;
  const int code = guardedCall(ctx, [&] {
#pragma omp parallel num_threads(4)
    // OpenMP does not let an exception leave a parallel region, so flag.run catches it in the
    // thread that raised it and keeps it for later.
    flag.run([&] {
      // One thread alone fails, which needs a team of at least three threads.
      if (omp_get_thread_num() == 2) errorExit(ctx, -522);
    });
    // This must stand after the region, where the team has joined and a single thread can carry
    // the exit on to guardedCall.
    flag.rethrow(ctx);
    return 0;
  });
  EXPECT_EQ(code, -522);
  EXPECT_EQ(ctx->status, 5);
  OBX_free(&ctx);
}

// A failed new (std::bad_alloc) below a boundary or inside a parallel region ends the call as the
// out-of-memory exit does: -503, status 5 and the message, instead of terminating the process.
class FailedNew : public ::testing::TestWithParam<bool> {};

TEST_P(FailedNew, EndsTheCallAsOutOfMemory) {
  const bool inRegion = GetParam();
  OutputCapture out;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  ctx->outlev = 1;
  RegionErrorFlag flag;
  const int code = guardedCall(ctx, [&] {
    // The false case throws straight to the boundary; the true case goes on and lets the flag
    // carry the exception out of the region.
    if (!inRegion) throw std::bad_alloc();
#pragma omp parallel num_threads(4)
    flag.run([&] {
      if (omp_get_thread_num() == 1) throw std::bad_alloc();
    });
    flag.rethrow(ctx);
    return 0;
  });
  EXPECT_EQ(code, -503);
  EXPECT_EQ(ctx->returnCode, -503);
  EXPECT_EQ(ctx->status, 5);
  // rfind with position 0 tests for a prefix, so hints may follow the message without failing the
  // test.
  EXPECT_EQ(out.text.rfind("ERROR: Not enough memory.\n", 0), 0u) << out.text;
  OBX_free(&ctx);
}

INSTANTIATE_TEST_SUITE_P(Places, FailedNew, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "ParallelRegion" : "Boundary";
                         });

}  // namespace
