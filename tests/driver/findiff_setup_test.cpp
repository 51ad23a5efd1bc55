// Per-solve set-up of the finite-difference fields and the meta-solvers' time-limit checks.
#include "driver/findiff_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "core/timers.h"
#include "driver/sub_instance.h"
#include "support/context_fixture.h"
#include "support/hs071.h"
#include "support/test_support.h"

namespace {

// The flag active covers the error-test switch and its three basic arrays, while rows covers
// findiffLagValues and findiffSteps, which one mode does without although its test is active.
struct SetupCase {
  const char *name;
  int gradopt;
  int terminate;
  bool active;
  bool rows;
};

class FindiffSetup : public ContextParamTest<SetupCase> {};

TEST_P(FindiffSetup, ResetsTheBoundsAndMakesTheErrorTestArrays) {
  const SetupCase &k = GetParam();
  ASSERT_EQ(defineHs071(ctx), 0);
  ctx->gradopt = k.gradopt;
  ctx->findiff_terminate = k.terminate;
  // Both values differ from the expected ones, so the checks below pass only if the set-up
  // overwrites them; the bound must return to machine epsilon, 2^-52.
  ctx->findiffErrBound = 1e-3;
  ctx->findiffCurvFactor = 7.0;
  setupFindiffFields(ctx);
  EXPECT_EQ(ctx->findiffErrBound, 2.220446049250313e-16);
  EXPECT_EQ(ctx->findiffCurvFactor, 1.0);
  EXPECT_EQ(ctx->findiffErrEstActive, k.active ? 1 : 0);
  EXPECT_EQ(ctx->findiffErrEstX != nullptr, k.active);
  EXPECT_EQ(ctx->findiffErrEstLambda != nullptr, k.active);
  EXPECT_EQ(ctx->findiffErrBounds != nullptr, k.active);
  EXPECT_EQ(ctx->findiffLagValues != nullptr, k.rows);
  EXPECT_EQ(ctx->findiffSteps != nullptr, k.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FindiffSetup,
    ::testing::Values(SetupCase{"ForwardWithTest", 2, 1, true, true},
                      SetupCase{"UserForwardWithTest", 4, 1, true, false},
                      SetupCase{"ForwardWithoutTest", 2, 0, false, false},
                      SetupCase{"Central", 3, 1, false, false}),
    [](const ::testing::TestParamInfo<SetupCase> &info) { return std::string(info.param.name); });

TEST(MetaTimeLimits, CpuLimitIsReadFirstAndTheFeasibleFlagChoosesTheCode) {
  OBX_context *master = OBX_new();
  ASSERT_NE(master, nullptr);
  FakeClock clock;
  // Both timers start at second 100 with limits of 5, so they expire at the same reading and the
  // returned code shows which limit is tested first.
  FakeClock::set(100, 0);
  cpuTimerStart(master->timers, kCpuMultistart);
  wallTimerStart(master->timers, kWallMultistart);
  master->ms_maxtime_cpu = 5.0;
  master->ms_maxtime_real = 5.0;
  FakeClock::set(104, 0);
  EXPECT_EQ(msCheckTimeLimit(master), 0);
  EXPECT_EQ(master->stopSubSolves, 0);
  // Elapsed time is now exactly 5, which already counts as reached; at 104 it was 4 and the solves
  // could go on.
  FakeClock::set(105, 0);
  EXPECT_EQ(msCheckTimeLimit(master), -411);
  // The check also raises the flag that tells the sub-solves to stop.
  EXPECT_EQ(master->stopSubSolves, 1);
  master->msFeasibleFound = 1;
  EXPECT_EQ(msCheckTimeLimit(master), -401);
  // With limits far out of reach, a feasible point alone must not produce a code, even though
  // stopSubSolves is still set from the multistart check.
  master->maFeasibleFound = 1;
  master->ma_maxtime_cpu = master->ma_maxtime_real = 1e9;
  EXPECT_EQ(maCheckTimeLimit(master), 0);
  OBX_free(&master);
}

}  // namespace
