// The mixed-integer solve entry: the continuous road, its state checks and the explicit refusal
// while the mixed-integer search is not part of the build; counters and gaps.
#include <gtest/gtest.h>

#include <float.h>

#include <string>

#include "support/model_support.h"

namespace {

int mipSolve(OBX_context *ctx) {
  return OBX_mip_solve(ctx, ctx->app_x, ctx->app_lambda, 0, &ctx->app_obj, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr);
}

class MipSolveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0); }
  ModelContext h;
};

TEST_F(MipSolveTest, ProblemWithoutIntegersTakesTheContinuousRoad) {
  h->isMip = 1;
  EXPECT_EQ(mipSolve(h), 0);
  EXPECT_EQ(h->isMip, 0);
  EXPECT_NE(h.takeOutput().find("EXIT: Locally optimal solution found.\n"), std::string::npos);
}

TEST_F(MipSolveTest, ReportsThatNoMixedIntegerDriverIsAvailable) {
  h->mipHasIntVars = 1;
  h->isMip = 1;
  EXPECT_EQ(mipSolve(h), -600);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The mixed-integer solve driver is not available in this build.\n");
  EXPECT_EQ(h->status, 5);
  EXPECT_EQ(mipSolve(h), -515);
}

TEST_F(MipSolveTest, StateChecks) {
  h->mipHasIntVars = 1;
  EXPECT_EQ(mipSolve(h), -515);  // not set up as mixed-integer
  h->isMip = 1;
  h->inputError = 1;
  EXPECT_EQ(mipSolve(h), -515);
  EXPECT_EQ(h.takeOutput(), "");
  EXPECT_EQ(OBX_mip_solve(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr),
            -516);
}

TEST_F(MipSolveTest, CountersAndGaps) {
  h->mipNumNodes = 12;
  h->mipNumSolves = 30;
  h->mipAbsGap = 0.5;
  h->mipRelGap = DBL_MAX;
  EXPECT_EQ(OBX_get_mip_num_nodes(h), 12);
  EXPECT_EQ(OBX_get_mip_num_solves(h), 30);
  EXPECT_EQ(OBX_get_mip_abs_gap(h), 0.5);
  EXPECT_EQ(OBX_get_mip_rel_gap(h), DBL_MAX);
  EXPECT_EQ(OBX_get_mip_num_nodes(nullptr), -516);
  EXPECT_EQ(OBX_get_mip_rel_gap(nullptr), -516.0);
}

}  // namespace
