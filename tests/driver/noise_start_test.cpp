// The noise estimate at the start of a solve: run only when some first derivatives are
// finite differences and the option asks for it.
#include <gtest/gtest.h>

#include "driver_fixture.h"

namespace {

struct StartCase {
  const char *name;
  int estnoise;
  int gradopt;
  bool estimates;
};

class NoiseAtStart : public DriverTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  // Function evaluations of a solve from (3, 4) with the given options.
  int evaluations(int estnoise, int gradopt) {
    const double x0[2] = {3.0, 4.0};
    setInt("findiff_estnoise", estnoise);
    setInt("gradopt", gradopt);
    define(x0);
    setInt("maxit", 1);
    probe.fcCalls = 0;
    solve();
    return probe.fcCalls;
  }
};

TEST_P(NoiseAtStart, ExtraEvaluationsOnlyWhenEstimating) {
  const StartCase &c = GetParam();
  const int with = evaluations(c.estnoise, c.gradopt);
  TearDown();
  SetUp();
  const int without = evaluations(0, c.gradopt);
  if (c.estimates)
    EXPECT_GE(with - without, 5);
  else
    EXPECT_EQ(with, without);
}

INSTANTIATE_TEST_SUITE_P(Options, NoiseAtStart,
                         ::testing::Values(StartCase{"ForwardDifferences", 1, 2, true},
                                           StartCase{"WithCurvature", 2, 3, true},
                                           StartCase{"ExactGradients", 1, 1, false}),
                         [](const ::testing::TestParamInfo<StartCase> &info) {
                           return info.param.name;
                         });

}  // namespace
