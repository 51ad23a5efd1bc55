// The allocations of a whole run (context, model, solve) failed in turn: each run
// ends with -503 or solves, nothing aborts, a context whose solve ended -503 solves right when
// asked again, and a fresh context afterwards solves right. Under the sanitizer build a leak of
// any run fails the program at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/test_hooks.h"
#include "mip/tree_search.h"
#include "support/allocation_walk.h"
#include "support/test_support.h"

namespace {

// The continuous models solve in milliseconds: every allocation of them is failed. Of the
// integer program's thousands, this many spread over the run (bench/allocation_walk_bench walks
// all).
constexpr long kMilpRuns = 16;
// The optimum as the default tolerances give it.
constexpr double kObjectiveTol = 1e-5;
// More than the search makes before its first node is solved.
constexpr long kSetUpAllocations = 40;

class AllocationWalk : public ::testing::TestWithParam<WalkModel> {};

TEST_P(AllocationWalk, EveryFailureEndsTheRunCleanly) {
  const WalkModel model = GetParam();
  const WalkRun counted = walkRun(model, -1);
  ASSERT_EQ(counted.code, 0) << counted.step;
  ASSERT_NEAR(counted.objective, walkOptimum(model), kObjectiveTol);
  const long step =
      model != WalkModel::kMilp ? 1 : std::max(1L, counted.allocations / kMilpRuns);
  long outOfMemory = 0;
  for (long k = 0; k < counted.allocations; k += step) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    const WalkRun run = walkRun(model, k);
    EXPECT_TRUE(run.code == 0 || run.code == -503) << run.step << " returned " << run.code;
    if (run.code == 0) {
      EXPECT_NEAR(run.objective, walkOptimum(model), kObjectiveTol);
    }
    if (run.code == -503) outOfMemory++;
    // The mixed-integer driver marks its context after -503 (its own rule).
    if (run.code == -503 && std::string(run.step) == "OB_solve" && model != WalkModel::kMilp) {
      EXPECT_EQ(run.resolveCode, 0) << "the solve again";
      EXPECT_NEAR(run.resolveObjective, walkOptimum(model), kObjectiveTol);
    }
  }
  // A walk whose failures all went unnoticed has not tested the out-of-memory exits.
  EXPECT_GT(outOfMemory, 0);
  // Nothing of the failed runs lingers: a fresh context solves right.
  const WalkRun fresh = walkRun(model, -1);
  EXPECT_EQ(fresh.code, 0) << fresh.step;
  EXPECT_NEAR(fresh.objective, walkOptimum(model), kObjectiveTol);
}

// Where the tree search began in the last run (the allocations counted before it).
long searchEntry = -1;

int markedTreeSearch(OBX_context *ctx) {
  searchEntry = allocationsCounted();
  return run_minlp_tree_search(ctx, nullptr);
}

// The first allocations of the tree search (its global data, task manager and first time
// stamps) failed one by one: each run ends with -503, never with the internal error -600.
TEST(AllocationWalkTreeSearch, SetUpFailuresEndWithOutOfMemory) {
  testHooks.mipTreeSearch = markedTreeSearch;
  const WalkRun counted = walkRun(WalkModel::kMilp, -1);
  const long entry = searchEntry;
  ASSERT_EQ(counted.code, 0) << counted.step;
  ASSERT_GT(entry, 0);
  for (long k = entry; k < entry + kSetUpAllocations && k < counted.allocations; k++) {
    const WalkRun run = walkRun(WalkModel::kMilp, k);
    EXPECT_TRUE(run.code == 0 || run.code == -503)
        << "allocation " << k << ": " << run.step << " returned " << run.code;
  }
  testHooks.mipTreeSearch = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Models, AllocationWalk,
                         ::testing::Values(WalkModel::kNlp, WalkModel::kMilp, WalkModel::kLsq,
                                           WalkModel::kCone, WalkModel::kMultistart),
                         [](const ::testing::TestParamInfo<WalkModel> &info) {
                           return walkModelName(info.param);
                         });

}  // namespace
