// The pair store of the user's problem: its entry points and the bound check of paired variables.
#include "eval/complementarity.h"

#include <gtest/gtest.h>

#include <string>

#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// Tests how pairs entered by the user are checked, stored and linked, and how their lower bounds
// are corrected. The fixture starts with five variables and captures the printed output. A call is
// validated as a whole before anything is stored; accepted pairs are appended to the index lists
// and entered in a partner array that holds -1 for an unpaired variable. The bound check works on
// the stored pairs and edits the bound array passed to it.
class PairStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OB_add_vars(h, 5, nullptr), 0); }
  ModelContext h;
};

TEST_F(PairStore, VariableRepeatedInOnePairIsRefusedAndNothingStored) {
  // Pair (0, 1) is valid and pair (3, 3) is not. The refused call must leave no trace of the valid
  // one either.
  const int a[2] = {0, 3};
  const int b[2] = {1, 3};
  EXPECT_EQ(OBX_addcompcons(h, 2, a, b), -510);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Ombrix only allows a variable to appear once in a complementarity "
            "constraint.\n"
            "Variable 3 appears more than once.  Please reformulate.\n");
  EXPECT_EQ(h->app_numCompCons, 0);
  EXPECT_EQ(h->app_compPartner, nullptr);
}

TEST_F(PairStore, AppendsAndRefusesAVariableOfAnEarlierPair) {
  const int a[1] = {0}, b[1] = {1};
  ASSERT_EQ(OBX_addcompcons(h, 1, a, b), 0);
  // Variable 1 is already the partner of 0, so (2, 1) fails and 2 stays free for the pair (2, 4)
  // below.
  const int c[1] = {2}, d[1] = {1};
  EXPECT_EQ(OBX_addcompcons(h, 1, c, d), -510);
  EXPECT_NE(h.takeOutput().find("Variable 1 appears more than once."), std::string::npos);
  EXPECT_EQ(h->app_compPartner[2], -1);
  const int e[1] = {2}, f[1] = {4};
  ASSERT_EQ(OBX_addcompcons(h, 1, e, f), 0);
  EXPECT_EQ(h->app_numCompCons, 2);
  EXPECT_EQ(h->app_compConsIndex1[1], 2);
  EXPECT_EQ(h->app_compPartner[4], 2);
  // Pairs stored through OBX_addcompcons are enough to block the set call.
  EXPECT_EQ(OBX_set_compcons(h, 1, a, b), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Can only call OBX_set_compcons once to set all complementarities.\n");
}

TEST_F(PairStore, IndexMessagesAndCounts) {
  // Valid indexes run from 0 to 4 here, so 5 is the first one outside.
  const int a[1] = {0}, b[1] = {5};
  EXPECT_EQ(OBX_addcompcons(h, 1, a, b), -510);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Variable index passed to OBX_addcompcons is out of bounds.\n"
            "       indexList2[0]=5 (must be less than 5).\n");
  const int c[1] = {-1};
  // b still holds 5, so both indexes are bad and the message names the negative one.
  EXPECT_EQ(OBX_addcompcons(h, 1, c, b), -510);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: A negative variable index was passed to OBX_addcompcons.\n"
            "       indexList1[0]=-1.\n");
  // A count above the number of variables or below 0 is refused without a message. The arrays hold
  // one entry each, so a count of 6 has to be rejected before they are read.
  EXPECT_EQ(OBX_addcompcons(h, 6, a, b), -507);
  EXPECT_EQ(OBX_addcompcons(h, -1, a, b), -507);
  EXPECT_EQ(h.takeOutput(), "");
  // With a count of 0 there is nothing to read, so null lists are accepted.
  EXPECT_EQ(OBX_addcompcons(h, 0, nullptr, nullptr), 0);
  EXPECT_EQ(h->presolveOutdated, 1);
  EXPECT_EQ(h->inputError, 0);
}

TEST_F(PairStore, VariablesAddedLaterCanBePaired) {
  const int a[1] = {0}, b[1] = {1};
  ASSERT_EQ(OBX_addcompcons(h, 1, a, b), 0);
  ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
  // With three more variables the indexes run to 7, so the partner array must cover the new ones,
  // and the unpaired variable 5 must read -1.
  const int c[1] = {7}, d[1] = {6};
  ASSERT_EQ(OBX_addcompcons(h, 1, c, d), 0);
  EXPECT_EQ(h->app_compPartner[6], 7);
  EXPECT_EQ(h->app_compPartner[5], -1);
}

TEST(PairStoreOlder, RefusedBeforeAProblemIsDefined) {
  // The context prints through this object, so it has to outlive the call to OBX_free.
  OutputCapture out;
  OBX_context *ctx = OBX_new_puts(OutputCapture::callback, &out);
  const int a[1] = {0}, b[1] = {1};
  EXPECT_EQ(OBX_addcompcons(ctx, 1, a, b), -515);
  EXPECT_EQ(out.text, "ERROR: Cannot call OBX_addcompcons before OBX_init_problem.\n");
  OBX_free(&ctx);
}

TEST_F(PairStore, BoundCheckRaisesNegativeLowerBounds) {
  const int a[2] = {0, 2}, b[2] = {1, 3};
  ASSERT_EQ(OBX_addcompcons(h, 2, a, b), 0);
  // Pair (0, 1) may keep the bound 2 because variable 0 can still be 0. The bounds -1 and -3 are
  // raised to 0, and one message covers both changes.
  double lo[5] = {-1.0, 2.0, 0.0, -3.0, -9.0};
  EXPECT_EQ(checkCompPairBounds(h, lo), 1);
  EXPECT_EQ(h.takeOutput(), "Ombrix modified bounds for complementarity constraints.\n");
  EXPECT_EQ(lo[0], 0.0);
  EXPECT_EQ(lo[3], 0.0);
  EXPECT_EQ(lo[4], -9.0);  // not paired
  double ok[5] = {0, 0, 0, 1, 0};
  EXPECT_EQ(checkCompPairBounds(h, ok), 1);
  EXPECT_EQ(h.takeOutput(), "");
}

TEST_F(PairStore, BoundCheckRefusesTwoPositiveLowerBounds) {
  const int a[1] = {0}, b[1] = {1};
  ASSERT_EQ(OBX_addcompcons(h, 1, a, b), 0);
  // Both bounds are above 0, so neither variable can reach 0 and the check returns 0 instead of 1.
  double lo[5] = {1.0, 2.0, 0, 0, 0};
  EXPECT_EQ(checkCompPairBounds(h, lo), 0);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Infeasible problem specification.\n"
            "       Variables x[0] and x[1] are complementary but\n"
            "       constrained to be strictly positive.  At least one\n"
            "       of these variables must be 0 at the solution.\n");
  ASSERT_EQ(OB_set_var_name(h, 0, "flow"), 0);
  EXPECT_EQ(checkCompPairBounds(h, lo), 0);  // a partner without a name: indexes are printed
  EXPECT_NE(h.takeOutput().find("Variables x[0] and x[1]"), std::string::npos);
  ASSERT_EQ(OB_set_var_name(h, 1, "gap"), 0);
  EXPECT_EQ(checkCompPairBounds(h, lo), 0);
  EXPECT_NE(h.takeOutput().find("       Variables flow and gap are complementary but\n"),
            std::string::npos);
}

}  // namespace
