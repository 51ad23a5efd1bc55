// Iteration log: header, starting line and per-iteration lines.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/iter_log.h"
#include "core/memory.h"
#include "support/test_support.h"

namespace {

// Pins the exact layout of the iteration log and the rules that decide which iterations get a
// line. The context sends its output to out, and the tests call printIterHeader and printIterLine
// directly with made-up values, so no solve is needed. Text from successive calls accumulates in
// out, which also counts the output calls.
class IterLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx = OBX_new_puts(OutputCapture::callback, &out); }
  void TearDown() override { OBX_free(&ctx); }
  OBX_context *ctx = nullptr;
  OutputCapture out;
};

TEST_F(IterLogTest, HeaderAtLevelTwo) {
  printIterHeader(ctx, 2, 0, 1.5, 0.25);
  EXPECT_EQ(out.text,
            "\n"
            "  Iter      Objective      FeasError   OptError    ||Step||    CGits \n"
            "--------  --------------  ----------  ----------  ----------  -------\n"
            "       0    1.500000e+00   2.500e-01\n");
}

TEST_F(IterLogTest, HeaderAboveLevelThreeShowsEvaluations) {
  ctx->numFCEvals = 7;
  printIterHeader(ctx, 4, 3, -2.0, 1e-3);
  EXPECT_EQ(out.text,
            "\n"
            "  Iter     fCount     Objective      FeasError   OptError    ||Step||    CGits \n"
            "--------  --------  --------------  ----------  ----------  ----------  -------\n"
            "       3         7   -2.000000e+00   1.000e-03\n");
}

TEST_F(IterLogTest, ObjectiveIsUnscaledAndNegatedForMaximization) {
  // With m = 1 the factor for the objective sits at index 1, after the one for the constraint: 8.0
  // / 4.0 = 2, negated because app_objGoal is 1.
  ctx->m = 1;
  allocDoubleArray(ctx, &ctx->cScaleFactors, 2);
  ctx->cScaleFactors[1] = 4.0;
  ctx->app_objGoal = 1;
  printIterLine(ctx, 3, 1, 1, 0, 1, 8.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_NE(out.text.find("  -2.000000e+00"), std::string::npos) << out.text;
  out.text.clear();
  ctx->scale = 0;  // the factors are not applied when scaling is off
  printIterLine(ctx, 3, 2, 1, 0, 1, 8.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_NE(out.text.find("  -8.000000e+00"), std::string::npos) << out.text;
}

TEST_F(IterLogTest, LineFormats) {
  // The 99.0 does not appear in the expected text. Level 4 prints the evaluation count 30 after
  // the iteration number; level 3 leaves its 32 out.
  printIterLine(ctx, 4, 12, 30, 5, 4, 1.0, 99.0, 1e-2, 1e-3, 0.5);
  printIterLine(ctx, 4, 13, 31, 0, 2, 1.0, 99.0, 1e-2, 1e-3, 0.5);  // rejected: nothing
  printIterLine(ctx, 3, 14, 32, 2, 1, 1.0, 99.0, 1e-2, 1e-3, 0.5);
  EXPECT_EQ(out.text,
            "      12        30    1.000000e+00   1.000e-02   1.000e-03   5.000e-01        5\n"
            "      14    1.000000e+00   1.000e-02   1.000e-03   5.000e-01        2\n");
}

TEST_F(IterLogTest, LevelTwoPrintsEveryTenthIterationAndTheFinalLine) {
  for (int k = 1; k <= 23; k++) printIterLine(ctx, 2, k, k, 0, 1, 0.0, 0.0, 0.0, 0.0, 0.0);
  ctx->status = 5;
  // 23 is no multiple of ten, so its line appears only now that the status is set; with those for
  // 10 and 20 it makes three output calls.
  printIterLine(ctx, 2, 23, 23, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(out.calls, 3);
  EXPECT_EQ(out.text.rfind("      10", 0), 0u) << out.text;
  EXPECT_NE(out.text.find("\n      20"), std::string::npos);
  EXPECT_NE(out.text.find("\n      23"), std::string::npos);
}

// Level 2 prints this kind of call, with a 0 as step argument and a finished status, while level 3
// does not.
TEST_F(IterLogTest, FinishedSolveAboveLevelTwoPrintsOnlyAcceptedSteps) {
  ctx->status = 5;
  printIterLine(ctx, 3, 5, 5, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(out.calls, 0);
}

}  // namespace
