// An interior point that calls a linear relaxation of the tree search infeasible proves nothing:
// the active set solves the relaxation again and only its verdict closes the node. Here every
// interior-point solve and its crossover end with an infeasibility code while the active set
// runs for real; p0033 must still end optimal at 3089 under each search method (the automatic
// root algorithm is the interior point), and a truly infeasible model must still end infeasible.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "activeset/active_set_solve.h"
#include "barrier/barrier_init.h"
#include "core/test_hooks.h"
#include "driver/solve_entry.h"
#include "ombrix.h"
#include "support/model_support.h"

namespace {

int forcedCode = 0;
int interiorPointRuns = 0;

void interiorPointSaysInfeasible(OBX_context *c, int activeSet) {
  if (activeSet && c->inCrossover == 0) {
    activeSetSolve(c);
    return;
  }
  if (!activeSet) {
    ++interiorPointRuns;
    barrierInit(c);
  }
  c->status = kStatusFinished;
  c->returnCode = forcedCode;
}

// The search method (mip_method) and the code the interior point ends with.
class InteriorPointInfeasible : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    forcedCode = std::get<1>(GetParam());
    interiorPointRuns = 0;
    testHooks.continuousAlgorithm = interiorPointSaysInfeasible;
  }
  void TearDown() override { testHooks.continuousAlgorithm = nullptr; }
};

TEST_P(InteriorPointInfeasible, TheActiveSetDecidesTheRootOfP0033) {
  expectOptimumOfP0033({{"mip_numthreads", 1}, {"mip_method", std::get<0>(GetParam())}});
  EXPECT_GT(interiorPointRuns, 0);
}

// x0 + x1 >= 3 with binary x0, x1: the relaxation itself is infeasible.
TEST_P(InteriorPointInfeasible, AnInfeasibleRelaxationStillClosesTheSearch) {
  ModelContext h;
  const double objective[2] = {1, 1};
  const double xLo[2] = {0, 0};
  const double xUp[2] = {1, 1};
  const double cLo[1] = {3};
  const double cUp[1] = {OBX_INFBOUND};
  const int rows[2] = {0, 0};
  const int cols[2] = {0, 1};
  const double values[2] = {1, 1};
  const int types[2] = {1, 1};
  ASSERT_EQ(OB_load_lp(h, 2, objective, xLo, xUp, 1, cLo, cUp, 2, rows, cols, values), 0)
      << h.takeOutput();
  ASSERT_EQ(OB_set_var_types_all(h, types), 0);
  setInt(h, "mip_numthreads", 1);
  setInt(h, "mip_method", std::get<0>(GetParam()));
  setInt(h, "presolve", 0);
  const int rc = OB_solve(h);
  EXPECT_EQ(rc, -200) << h.takeOutput();
}

INSTANTIATE_TEST_SUITE_P(MethodsAndCodes, InteriorPointInfeasible,
                         ::testing::Combine(::testing::Values(1, 2, 4),
                                            ::testing::Values(-200, -201, -202)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                           return "method" + std::to_string(std::get<0>(info.param)) + "_code" +
                                  std::to_string(-std::get<1>(info.param));
                         });

}  // namespace
