// Allocation failures while the multi-algorithm run and the tuner set up their teams of four
// workers: the solve ends with -503 or -600 (or another worker's optimum), never by a crash or
// an exit across threads.
#include <gtest/gtest.h>

#include <atomic>

#include "core/test_hooks.h"
#include "driver_fixture.h"

namespace {

std::atomic<long> firstAlgorithmAt{-1};
AllocationFailure *counter = nullptr;

void noteFirstAlgorithm(OBX_context *c, int) {
  long expected = -1;
  firstAlgorithmAt.compare_exchange_strong(expected, counter->count());
  c->status = 5;
  c->returnCode = 0;
}

struct TeamCase {
  const char *name;
  const char *option;
  int value;
};

class MetaAllocFailureTest : public DriverTest, public ::testing::WithParamInterface<TeamCase> {
 protected:
  void prepare() {
    const double x0[2] = {3.0, 4.0};
    define(x0);
    setInt(GetParam().option, GetParam().value);
    setInt("numthreads", 4);
    setInt("concurrent_evals", 0);  // the fixture's routines record into shared lists
    setInt("outlev", 0);
  }
};

TEST_P(MetaAllocFailureTest, EndsWithOutOfMemoryOrInternalError) {
  // The number of allocations made before the first sub-solve starts its algorithm.
  prepare();
  {
    AllocationFailure counting(-1);
    counter = &counting;
    firstAlgorithmAt.store(-1);
    testHooks.continuousAlgorithm = noteFirstAlgorithm;
    solve();
    testHooks.continuousAlgorithm = nullptr;
    counter = nullptr;
  }
  const long limit = firstAlgorithmAt.load();
  ASSERT_GT(limit, 0);
  const long step = limit / 60 > 0 ? limit / 60 : 1;
  for (long k = 0; k < limit; k += step) {
    OBX_free(&ctx);
    ctx = OBX_new_puts(OutputCapture::callback, &probe);
    ASSERT_NE(ctx, nullptr);
    setInt("hessopt", 2);
    prepare();
    int rc;
    {
      AllocationFailure failing(k);
      rc = solve();
    }
    // The count above is of one schedule of the four workers: in another the failing
    // allocation can land in a worker's algorithm after a second worker has started its own,
    // and the run then ends with that worker's answer, which must be the optimum.
    if (rc == 0)
      EXPECT_NEAR(obj, 1.0, 1e-6) << "allocation " << k;
    else
      EXPECT_TRUE(rc == -503 || rc == -600) << "allocation " << k << ": " << rc;
    EXPECT_EQ(ctx->solving, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Teams, MetaAllocFailureTest,
    ::testing::Values(TeamCase{"MultiAlgorithm", "algorithm", 5}, TeamCase{"Tuner", "tuner", 1}),
    [](const ::testing::TestParamInfo<TeamCase> &info) { return std::string(info.param.name); });

}  // namespace
