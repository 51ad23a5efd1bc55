// MISQP pieces of the main loop: the finish codes, the incumbent and the iteration line.
#include "activeset/as_loop_support.h"

#include <float.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// Tests the MISQP helpers of the main loop on hand-filled state, without running a solve. A table
// drives the finish-code mapping. The incumbent tests share a fixture that writes a feasible
// user-space point, its bounds and tolerances into the context; they change a few fields, call the
// update and read the result from both the context and the active-set state. The last test
// compares the printed iteration line character by character.
struct CodeCase {
  int32_t in;
  int32_t out;
};

class MisqpFinishCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(MisqpFinishCode, MapsTheCode) { EXPECT_EQ(misqpFinishCode(GetParam().in), GetParam().out); }

// Codes -410 to -412 rise by 10 and -201 and -202 by 100, while -200, -205 and -299 become -403.
// The neighbours -413 and -415 also become -403, but -414 between them passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Codes, MisqpFinishCode,
    ::testing::Values(CodeCase{-412, -402}, CodeCase{-411, -401}, CodeCase{-410, -400},
                      CodeCase{-202, -102}, CodeCase{-201, -101}, CodeCase{-200, -403},
                      CodeCase{-205, -403}, CodeCase{-299, -403}, CodeCase{-413, -403},
                      CodeCase{-415, -403}, CodeCase{-416, -403}, CodeCase{-300, -300},
                      CodeCase{-414, -414}, CodeCase{-101, -101}, CodeCase{0, 0}),
    [](const ::testing::TestParamInfo<CodeCase> &info) {
      // The sign is dropped because a test name may not contain a minus: -412 gives From412.
      return "From" + std::to_string(-info.param.in);
    });

// Two variables in [0, 10], one constraint x0 + x1 >= 1 (values given), minimise.
class MisqpIncumbent : public ContextTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, as everything below writes through ctx.
    ContextTest::SetUp();
    as = activeSetState(ctx);
    ctx->app_n = 2;
    ctx->app_m = 1;
    fill(&ctx->app_xLoBnds, {0, 0});
    fill(&ctx->app_xUpBnds, {10, 10});
    fill(&ctx->app_cLoBnds, {1});
    fill(&ctx->app_cUpBnds, {1e20});
    fill(&ctx->app_x, {1, 2});
    fill(&ctx->app_c, {3});
    fill(&as->asBestUserX, {0, 0});
    fill(&as->asBestUserC, {0});
    // Starting at the largest double lets a first feasible point with any ordinary objective count
    // as better.
    as->asBestUserObj = DBL_MAX;
    ctx->feastol = 1e-6;
    ctx->feastol_abs = 1e-6;
    ctx->feasScale = 1.0;
    ctx->app_obj = 5.0;
  }
  void fill(double **field, std::vector<double> v) {
    allocDoubleArray(ctx, field, v.size());
    for (size_t i = 0; i < v.size(); i++) (*field)[i] = v[i];
  }
  ActiveSetState *as = nullptr;
};

TEST_F(MisqpIncumbent, FeasibleBetterPointBecomesTheIncumbent) {
  updateMisqpIncumbent(ctx);
  EXPECT_EQ(ctx->mipHaveIncumbent, 1);
  EXPECT_EQ(ctx->mipIncumbentObj, 5.0);
  EXPECT_EQ(as->asBestUserX[1], 2.0);
  // A worse feasible point leaves it.
  ctx->app_obj = 7.0;
  // The point is overwritten in place, so a stored value of 2 below shows that the incumbent does
  // not alias app_x.
  ctx->app_x[1] = 4.0;
  updateMisqpIncumbent(ctx);
  EXPECT_EQ(ctx->mipIncumbentObj, 5.0);
  EXPECT_EQ(ctx->mipIncumbentX[1], 2.0);
}

TEST_F(MisqpIncumbent, InfeasiblePointIsNoIncumbent) {
  // The row value 0.5 misses its lower bound 1 by far more than the tolerance. The objective 1
  // would be an improvement, so infeasibility alone keeps the point out.
  ctx->app_c[0] = 0.5;
  ctx->app_obj = 1.0;
  updateMisqpIncumbent(ctx);
  EXPECT_EQ(ctx->mipHaveIncumbent, 0);
  EXPECT_EQ(as->asBestUserObj, DBL_MAX);
}

TEST_F(MisqpIncumbent, IterationLine) {
  ctx->mip_outlevel = 1;
  ctx->mip_outinterval = 1;
  ctx->numIters = 3;
  ctx->numFCEvals = 5;
  ctx->app_obj = 1.5;
  ctx->absFeasError = 0.0;
  as->asStepNorm = 0.25;
  as->asMisqpIntStep = 1.0;
  // Without an incumbent its column stays blank, so the step columns keep their place.
  printMisqpIterLine(ctx, 1);
  EXPECT_EQ(out.text,
            "       3         5    1.50e+00   0.00e+00               2.5e-01   1.0e+00\n");
  out.text.clear();
  ctx->mipHaveIncumbent = 1;
  ctx->mipIncumbentObj = 1.5;
  // At iteration 0 the two step columns are left out, although the step fields still hold values.
  ctx->numIters = 0;
  printMisqpIterLine(ctx, 1);
  EXPECT_EQ(out.text, "       0         5    1.50e+00   0.00e+00    1.50e+00\n");
  out.text.clear();
  printMisqpIterLine(ctx, 0);
  EXPECT_TRUE(out.text.empty());
}

}  // namespace
