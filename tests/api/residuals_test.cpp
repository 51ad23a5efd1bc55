// Residuals of a least-squares model: adding them, their constants and the count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "api/model.h"
#include "support/model_support.h"

namespace {

// The packed sum 2 + 30 + 400 checks all three new indexes at once: the first call hands out 0 and
// 1, so the second must continue with 2, 3 and 4.
TEST(Residuals, IndexesContinueAndNewResidualsHaveDefaults) {
  ModelContext h;
  int idx[3] = {-1, -1, -1};
  ASSERT_EQ(OB_add_rsds(h, 2, idx), 0);
  EXPECT_EQ(idx[1], 1);
  ASSERT_EQ(OB_add_rsds(h, 3, idx), 0);
  EXPECT_EQ(idx[0] + 10 * idx[1] + 100 * idx[2], 2 + 30 + 400);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(h->app_rsdType[i], -1);
    EXPECT_EQ(h->app_rsdConstants[i], 0.0);
  }
  int r = 0;
  ASSERT_EQ(OB_get_number_rsds(h, &r), 0);
  EXPECT_EQ(r, 5);
}

// Adding zero residuals still counts as having added them. Context h never made that call and gets
// -515, while g made it with count 0 and gets 0. The null constants are accepted because there is
// no item to read.
TEST(Residuals, ZeroResidualsMakeTheCallsUsable) {
  ModelContext h;
  EXPECT_EQ(OB_add_rsd_constants_all(h, nullptr), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_rsd*() must be called before OB_add_rsd_constants_all().\n");
  ModelContext g;
  ASSERT_EQ(OB_add_rsds(g, 0, nullptr), 0);
  EXPECT_EQ(OB_add_rsd_constants_all(g, nullptr), 0);
  EXPECT_EQ(g->app_r, 0);
}

// Adding a constant sums into the stored one: 1.5 twice gives 3.0. Index 2 equals the count, which
// makes it the first index outside the range.
TEST(Residuals, ConstantsAccumulateAndUndefinedOnesAreRefused) {
  ModelContext h;
  ASSERT_EQ(OB_add_rsds(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_rsd_constant(h, 1, 1.5), 0);
  ASSERT_EQ(OB_add_rsd_constant(h, 1, 1.5), 0);
  EXPECT_EQ(h->app_rsdConstants[1], 3.0);
  EXPECT_EQ(OB_add_rsd_constant(h, 2, 1.0), -532);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Residual index 2 outside of range.\n"
            "       The index should be less than 2 and non-negative.\n");

  ModelContext g;
  ASSERT_EQ(OB_add_rsds(g, 1, nullptr), 0);
  EXPECT_EQ(OB_add_rsd_constant(g, 0, NAN), -531);
  EXPECT_EQ(g.takeOutput(), "ERROR: constants[0] corresponding to residual 0 is undefined.\n");
  // The undefined constant also sets inputError on the context.
  EXPECT_EQ(g->inputError, 1);
}

// After a solve the set of residuals is fixed, but their constants can still change, and the new
// 2.0 is readable at once without another solve.
TEST(Residuals, AddingRefusedAfterASolveButConstantsTakeEffect) {
  ModelContext h;
  ASSERT_EQ(OB_add_rsds(h, 1, nullptr), 0);
  h.markSolved();
  EXPECT_EQ(OB_add_rsd_constant(h, 0, 2.0), 0);
  EXPECT_EQ(h->app_rsdConstants[0], 2.0);
  EXPECT_EQ(OB_add_rsds(h, 1, nullptr), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_rsds() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

TEST(Residuals, BadCounts) {
  ModelContext h;
  EXPECT_EQ(OB_add_rsds(h, -1, nullptr), -526);
  EXPECT_EQ(h.takeOutput(), "ERROR: OB_add_rsds given a bad problem size.\n");
  ModelContext g;
  ASSERT_EQ(OB_add_rsds(g, 1, nullptr), 0);
  EXPECT_EQ(OB_add_rsd_constants(g, -3, nullptr, nullptr), -526);
  EXPECT_EQ(g.takeOutput(),
            "ERROR: The number of residuals passed to OB_add_rsd_constants() must be "
            "non-negative.\n");
}

}  // namespace
