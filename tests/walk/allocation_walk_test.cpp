// Every allocation of a whole run (context, model, solve) failed in turn, sparsely: each run
// ends with -503 or solves, nothing aborts, and a fresh context afterwards solves right.
// Under the sanitizer build a leak of any run fails the program at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/allocation_walk.h"

namespace {

// Runs per model in the suite; bench/allocation_walk_bench walks every allocation.
constexpr long kSparseRuns = 60;
// The optimum as the default tolerances give it.
constexpr double kObjectiveTol = 1e-5;

class AllocationWalk : public ::testing::TestWithParam<WalkModel> {};

TEST_P(AllocationWalk, EveryFailureEndsTheRunCleanly) {
  const WalkModel model = GetParam();
  const WalkRun counted = walkRun(model, -1);
  ASSERT_EQ(counted.code, 0) << counted.step;
  ASSERT_NEAR(counted.objective, walkOptimum(model), kObjectiveTol);
  const long step = std::max(1L, counted.allocations / kSparseRuns);
  for (long k = 0; k < counted.allocations; k += step) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    const WalkRun run = walkRun(model, k);
    EXPECT_TRUE(run.code == 0 || run.code == -503) << run.step << " returned " << run.code;
    if (run.code == 0) EXPECT_NEAR(run.objective, walkOptimum(model), kObjectiveTol);
    const WalkRun fresh = walkRun(model, -1);
    EXPECT_EQ(fresh.code, 0) << fresh.step;
    EXPECT_NEAR(fresh.objective, walkOptimum(model), kObjectiveTol);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, AllocationWalk,
                         ::testing::Values(WalkModel::kNlp, WalkModel::kMilp),
                         [](const ::testing::TestParamInfo<WalkModel> &info) {
                           return walkModelName(info.param);
                         });

}  // namespace
