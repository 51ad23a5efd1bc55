// The multi-algorithm run on the older-interface problem of the driver fixture: order of the
// algorithms, the stop rules, the choice of the best result, time limits and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "core/test_hooks.h"
#include "driver_fixture.h"

namespace {
using ::testing::HasSubstr;

// Stands in for the four algorithms: each records its algorithm and ends with the code of that
// algorithm in codes (indexes 1 to 4).
std::mutex recordLock;
std::vector<int> algorithmsRun;
int codes[5] = {0, 0, 0, 0, 0};

void recordAndEnd(OBX_context *c, int) {
  {
    std::lock_guard<std::mutex> g(recordLock);
    algorithmsRun.push_back(c->algorithm);
  }
  c->status = 5;
  c->returnCode = codes[c->algorithm];
}

class MultiAlgorithmTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    algorithmsRun.clear();
    const double x0[2] = {3.0, 4.0};
    define(x0);
    setInt("algorithm", 5);
    setInt("numthreads", 1);
    setInt("outlev", 2);
  }
  void standIn(int c1, int c2, int c3, int c4) {
    codes[1] = c1;
    codes[2] = c2;
    codes[3] = c3;
    codes[4] = c4;
    testHooks.continuousAlgorithm = recordAndEnd;
  }
};

TEST_F(MultiAlgorithmTest, OneThreadRunsTheFourAlgorithmsInOrder) {
  standIn(-402, -402, -402, -402);
  setInt("ma_terminate", 0);
  solve();
  EXPECT_EQ(algorithmsRun, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_THAT(probe.text, HasSubstr("\nOmbrix running multiple algorithms with 1 thread.\n\n"
                                    "   Alg      Status    Objective      FeasError   OptError   "
                                    "Real Time\n"
                                    "--------  --------- --------------  ----------  ---------- "
                                    "----------\n"));
  EXPECT_THAT(probe.text, HasSubstr("Multiple algorithms stopping, all solves have completed.\n"));
}

TEST_F(MultiAlgorithmTest, FirstCompletedSolveEndsTheRun) {
  standIn(-402, 0, 0, 0);
  setInt("ma_terminate", 3);
  EXPECT_EQ(solve(), -402);
  EXPECT_EQ(algorithmsRun, (std::vector<int>{1}));
  EXPECT_THAT(probe.text,
              HasSubstr("Multiple algorithms stopping after first completed solve.\n"));
}

// The best of the judged solves, by the stop rule and the codes of the four algorithms.
struct BestCase {
  const char *name;
  int terminate;
  int codes[4];
  int rc;
  size_t solves;
};

class MultiAlgorithmBestTest : public MultiAlgorithmTest,
                               public ::testing::WithParamInterface<BestCase> {};

TEST_P(MultiAlgorithmBestTest, Result) {
  const BestCase &p = GetParam();
  standIn(p.codes[0], p.codes[1], p.codes[2], p.codes[3]);
  setInt("ma_terminate", p.terminate);
  EXPECT_EQ(solve(), p.rc);
  EXPECT_EQ(algorithmsRun.size(), p.solves);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MultiAlgorithmBestTest,
    ::testing::Values(
        // An optimal solve replaces a feasible best; equal objectives keep the optimal one.
        BestCase{"OptimalReplacesFeasible", 0, {-402, 0, -402, 0}, 0, 4},
        // A feasible solve does not replace an optimal best.
        BestCase{"FeasibleKeepsOptimal", 0, {0, -402, -402, -402}, 0, 4},
        BestCase{"StopAtFirstOptimal", 1, {-402, 0, 0, 0}, 0, 2},
        BestCase{"StopAtFirstFeasible", 2, {-402, 0, 0, 0}, -402, 1}),
    [](const ::testing::TestParamInfo<BestCase> &info) { return std::string(info.param.name); });

TEST_F(MultiAlgorithmTest, DefaultRunStopsAtTheFirstOptimalSolve) {
  EXPECT_EQ(solve(), 0);
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-6);
  EXPECT_EQ(countOf(probe.text, "\n       1         0 "), 1);
  EXPECT_THAT(probe.text, HasSubstr("Multiple algorithms stopping, found "
                                    "local optimal solution.\n"));
  EXPECT_EQ(probe.text.find("\n       2  "), std::string::npos);
}

// A limit already passed: no sub-solve, -411, and the caller's start point comes back.
TEST_F(MultiAlgorithmTest, TimeLimitPassedAtTheStartKeepsTheCallersPoint) {
  standIn(0, 0, 0, 0);
  setDouble("ma_maxtime_real", 0.0);
  x[0] = 3.0;
  x[1] = 4.0;
  EXPECT_EQ(solve(), -411);
  EXPECT_TRUE(algorithmsRun.empty());
  EXPECT_EQ(x[0], 3.0);
  EXPECT_EQ(x[1], 4.0);
  EXPECT_THAT(probe.text, HasSubstr("Multiple algorithms stopping, reached time limit.\n"));
}

}  // namespace
