// The active set's infeasible stops that prove nothing (-201, -202) on a linear relaxation of the
// tree search: a relaxation solved again from a kept model or a handed basis can end so at a
// point the simplex took as optimal within its scaled tolerances (MIPLIB rentacar: a big-M row
// x - 99999 b <= 0 with b fixed at 0 held at x = 1.2e-4), and node processing and strong
// branching closed the node or dropped the child as infeasible, so that the search ended
// "optimal" far above the optimum. Here every solve of the active set from a handed basis ends
// -202 at its point after running for real, while a solve of a fresh sub-context without a
// basis keeps its own verdict; p0033 must still end at its optimum 3089.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "activeset/active_set_solve.h"
#include "activeset/active_set_state.h"
#include "barrier/barrier_solve.h"
#include "core/test_hooks.h"
#include "driver/solve_entry.h"
#include "ombrix.h"
#include "support/model_support.h"

namespace active_set_infeasible {

// Counted from the search's worker threads.
std::atomic<int> forcedStops{0};

void warmSolvesEndInfeasible(OBX_context *c, int activeSet) {
  if (!activeSet) {
    barrierSolve(c);
    return;
  }
  const bool warm = c->mipVarTypes != nullptr && c->inCrossover == 0 && c->activeSet != nullptr &&
                    c->activeSet->lpStartBasis != nullptr;
  activeSetSolve(c);
  if (warm && c->returnCode == 0) {
    ++forcedStops;
    c->returnCode = -202;
  }
}

class ActiveSetInfeasible : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    forcedStops = 0;
    testHooks.continuousAlgorithm = warmSolvesEndInfeasible;
  }
  void TearDown() override { testHooks.continuousAlgorithm = nullptr; }
};

TEST_P(ActiveSetInfeasible, WarmStartedStopsDoNotCloseNodesOfP0033) {
  expectOptimumOfP0033({{"mip_numthreads", GetParam()}, {"mip_rootalg", 3}});
  EXPECT_GT(forcedStops, 0);
}

// Every solve of the active set on a relaxation that holds cut rows ends -202 at its point, with
// a basis or without one, unless it starts from the interior point's point (rows held only to
// the simplex's scaled tolerances, as harp2's after its cut rounds without presolve): the
// interior point must then decide, and p0033 still ends at its optimum.
constexpr int kP0033Rows = 16;
std::mutex interiorMutex;
std::set<const OBX_context *> afterInterior;  // contexts whose last solve was the interior point

void cutRelaxationsEndInfeasible(OBX_context *c, int activeSet) {
  if (!activeSet) {
    barrierSolve(c);
    std::lock_guard<std::mutex> lock(interiorMutex);
    afterInterior.insert(c);
    return;
  }
  // The interior point's crossover leaves the mark to the solve after it.
  bool fromInterior = false;
  if (c->inCrossover == 0) {
    std::lock_guard<std::mutex> lock(interiorMutex);
    fromInterior = afterInterior.erase(c) > 0;
  }
  activeSetSolve(c);
  if (c->mipVarTypes != nullptr && c->inCrossover == 0 && c->app_m > kP0033Rows &&
      !fromInterior && c->returnCode == 0) {
    ++forcedStops;
    c->returnCode = -202;
  }
}

TEST_P(ActiveSetInfeasible, EveryActiveSetStopLeavesTheInteriorPointToDecide) {
  testHooks.continuousAlgorithm = cutRelaxationsEndInfeasible;
  afterInterior.clear();
  expectOptimumOfP0033({{"mip_numthreads", GetParam()}});
  EXPECT_GT(forcedStops, 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, ActiveSetInfeasible, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "threads" + std::to_string(info.param);
                         });

}  // namespace active_set_infeasible
