// The active set in the MISQP mode of the mixed-integer code (a mixed-integer context solved by
// SQP), driven through the continuous solve of the older interface on the small driver problem.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver_fixture.h"

namespace {
using ::testing::HasSubstr;

class MisqpMode : public DriverTest {
 protected:
  // The context as the mixed-integer code hands it to the active set.
  void makeMixedInteger() {
    ctx->isMip = 1;
    setInt("algorithm", 4);
    setInt("mip_terminate", 1);
    setInt("mip_outlevel", 1);
  }
};

TEST_F(MisqpMode, StopsAtAFeasibleStartPoint) {
  const double x0[2] = {3.0, 3.0};
  define(x0);
  makeMixedInteger();
  EXPECT_EQ(solve(), -404) << probe.text;
  EXPECT_EQ(ctx->mipHaveIncumbent, 1);
  EXPECT_DOUBLE_EQ(ctx->mipIncumbentObj, 6.0);
  EXPECT_EQ(ctx->numIters, 0);
}

TEST_F(MisqpMode, StopsAtTheFirstIncumbent) {
  const double x0[2] = {0.0, 0.0};
  define(x0);
  makeMixedInteger();
  EXPECT_EQ(solve(), -404) << probe.text;
  EXPECT_EQ(ctx->mipHaveIncumbent, 1);
  EXPECT_GE(ctx->numIters, 1);
  EXPECT_GE(x[0] + x[1], 1.0 - 1e-6);
}

}  // namespace
