// Complementarity pairs through the current interface and their per-pair data.
#include <gtest/gtest.h>

#include <string>

#include "api/model.h"
#include "support/model_support.h"

namespace {

// Gives each test six variables, indexes 0 to 5, which is enough for three pairs without a shared
// variable. Tests define pairs through setPairs and then check the returned code, the logged text
// and the arrays in the context.
class PairsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can rely on
  // the six variables.
  void SetUp() override { ASSERT_EQ(OB_add_vars(h, 6, nullptr), 0); }
  // Returns the code instead of asserting on it, so refused pairs can be tested too. Pair k joins
  // first[k] and second[k].
  int setPairs(int count, const int *types, const int *first, const int *second) {
    return OB_set_compcons(h, count, types, first, second);
  }
  ModelContext h;
};

TEST_F(PairsTest, DefinesPairsOnceAndRepeatIsNotSticky) {
  const int types[2] = {OB_CCTYPE_VAR, OB_CCTYPE_VAR};
  const int a[2] = {0, 2};
  const int b[2] = {1, 3};
  ASSERT_EQ(setPairs(2, types, a, b), 0);
  EXPECT_EQ(h->app_numCompCons, 2);
  // Pair 1 is (2, 3): its second member is 3, and the partner array leads from variable 3 back to
  // 2.
  EXPECT_EQ(h->app_compConsIndex2[1], 3);
  EXPECT_EQ(h->app_compPartner[3], 2);
  EXPECT_EQ(h->presolveOutdated, 1);
  // The arrays were accepted a moment ago, so the refusal is about the second call and not about
  // the data.
  EXPECT_EQ(setPairs(2, types, a, b), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Can only call OB_set_compcons once to set all complementarities.\n");
  // The refused repeat does not put the context in the error state, and the getter below still
  // reports the two pairs of the first call.
  EXPECT_EQ(h->inputError, 0);
  int count = 0;
  EXPECT_EQ(OB_get_number_compcons(h, &count), 0);
  EXPECT_EQ(count, 2);
}

// Type, first and second describe the pair that the test puts at position 1; code and message are
// what the call must return and log for it.
struct BadPairCase {
  const char *name;
  int type;
  int first;
  int second;
  int code;
  std::string message;
};

void PrintTo(const BadPairCase &c, std::ostream *os) { *os << c.name; }

// Uses WithParamInterface because PairsTest already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class BadPair : public PairsTest, public ::testing::WithParamInterface<BadPairCase> {};

TEST_P(BadPair, IsLoggedAndReturnedButNotRecorded) {
  const BadPairCase &c = GetParam();
  // Pair 0 is the valid (4, 5) and the bad pair follows it. The messages therefore name position
  // 1, and the final count of 0 shows that the valid pair is not kept either.
  const int types[2] = {OB_CCTYPE_VAR, c.type};
  const int a[2] = {4, c.first};
  const int b[2] = {5, c.second};
  EXPECT_EQ(setPairs(2, types, a, b), c.code);
  EXPECT_EQ(h.takeOutput(), c.message);
  EXPECT_EQ(h->inputError, 0);
  // Neither inputError nor returnCode changes for a bad pair, unlike the null array in
  // NullArrayIsAnInputError, which sets both.
  EXPECT_EQ(h->returnCode, 0);
  EXPECT_EQ(h->app_numCompCons, 0);
}

// Index 6 is the first one past the six variables. VariableTwice uses variable 4, which pair 0
// already holds.
INSTANTIATE_TEST_SUITE_P(
    Validation, BadPair,
    ::testing::Values(
        BadPairCase{"Type", 1, 0, 1, -515,
                    "ERROR: The current version of Ombrix only supports complementarity "
                    "constraints\n"
                    "       of type OB_CCTYPE_VAR (two non-negative variables). ccTypes[1] is\n"
                    "       marked as an invalid type.\n"},
        BadPairCase{"NegativeFirst", 0, -2, 1, -510,
                    "ERROR: A negative variable index was passed to OB_set_compcons().\n"
                    "       indexComps1[1]=-2.\n"},
        BadPairCase{"NegativeSecond", 0, 0, -1, -510,
                    "ERROR: A negative variable index was passed to OB_set_compcons().\n"
                    "       indexComps2[1]=-1.\n"},
        BadPairCase{"SecondTooLarge", 0, 0, 6, -510,
                    "ERROR: Variable index passed to OB_set_compcons() is out of bounds.\n"
                    "       indexComps2[1]=6 (must be less than 6).\n"},
        BadPairCase{"VariableTwice", 0, 4, 1, -510,
                    "ERROR: Ombrix only allows a variable to appear once in a complementarity "
                    "constraint.\n"
                    "Variable 4 appears more than once.  Please reformulate.\n"}),
    [](const ::testing::TestParamInfo<BadPairCase> &info) { return info.param.name; });

TEST_F(PairsTest, CountAndNullErrorsAreInputErrors) {
  // The arrays are null as well, so -526 instead of -517 shows that the count is checked first.
  EXPECT_EQ(setPairs(-1, nullptr, nullptr, nullptr), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of complementarity constraints passed to OB_set_compcons() must "
            "be non-negative.\n");
  EXPECT_EQ(h->inputError, 1);
}

TEST_F(PairsTest, NullArrayIsAnInputError) {
  const int t[1] = {OB_CCTYPE_VAR}, a[1] = {0};
  // Only the last array is null, so the message has to name indexComps2.
  EXPECT_EQ(setPairs(1, t, a, nullptr), -517);
  EXPECT_EQ(h.takeOutput(), "ERROR: Parameter indexComps2 passed to OB_set_compcons() is NULL.\n");
  EXPECT_EQ(h->inputError, 1);
  EXPECT_EQ(h->returnCode, -517);
  EXPECT_EQ(h->app_numCompCons, 0);
}

TEST_F(PairsTest, RefusedAfterSolve) {
  h.markSolved();
  // A valid pair and the first one for this model, so the earlier solve is the only reason left
  // for the refusal.
  const int t[1] = {0}, a[1] = {0}, b[1] = {1};
  EXPECT_EQ(setPairs(1, t, a, b), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_set_compcons() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

TEST_F(PairsTest, PairFamiliesBeforeAnyPair) {
  // With no pairs there is nothing to read, so a null array is accepted; naming pair 0 in the next
  // call is an error.
  EXPECT_EQ(OB_set_compcon_feastols_all(h, nullptr), 0);
  EXPECT_EQ(OB_set_compcon_scaling(h, 0, 2.0), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: There are currently no complementarity constraints in the model.\n"
            "       First call OB_set_compcons() before calling OB_set_compcon_scalings().\n");
}

TEST_F(PairsTest, PerPairDataAndItsGrowthWithLaterPairs) {
  const int t[2] = {0, 0}, a[2] = {0, 2}, b[2] = {1, 3};
  ASSERT_EQ(setPairs(2, t, a, b), 0);
  // Deliberately out of order: -1.0 goes to pair 1 and 4.0 to pair 0. The warning therefore shows
  // position 0 together with constraint 1.
  const int idx[2] = {1, 0};
  const double factors[2] = {-1.0, 4.0};
  EXPECT_EQ(OB_set_compcon_scalings(h, 2, idx, factors), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: ccScaleFactors[0] corresponding to complementarity constraint 1\n"
            "         is non-positive.  The default scaling will be used.\n");
  EXPECT_EQ(h->app_ccScaleFactors[0], 4.0);
  // The non-positive factor is replaced by the default 1.0, and the call still returns 0.
  EXPECT_EQ(h->app_ccScaleFactors[1], 1.0);
  ASSERT_EQ(OB_set_compcon_feastol(h, 1, 1e-5), 0);
  ASSERT_EQ(OB_set_compcon_name(h, 0, "pair0"), 0);
  EXPECT_STREQ(h->app_compConNames[0], "pair0");
  // With two pairs the valid indexes are 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(OB_set_compcon_feastol(h, 2, 1.0), -510);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Complementarity constraint index 2 outside of range.\n"
            "       The index should be less than 2 and non-negative.\n");

  // Pairs appended through the older entry point are covered by the per-pair arrays.
  ModelContext g;
  ASSERT_EQ(OB_add_vars(g, 6, nullptr), 0);
  ASSERT_EQ(OB_set_compcons(g, 2, t, a, b), 0);
  // Scaling, tolerance and name are all set before the third pair is added, so each of the three
  // arrays has to grow from two entries to three.
  ASSERT_EQ(OB_set_compcon_scaling(g, 1, 3.0), 0);
  ASSERT_EQ(OB_set_compcon_feastol(g, 1, 1e-3), 0);
  ASSERT_EQ(OB_set_compcon_name(g, 1, "p1"), 0);
  const int c[1] = {4}, d[1] = {5};
  // Adds to the existing pairs, where a second OB_set_compcons would be refused.
  ASSERT_EQ(OBX_addcompcons(g, 1, c, d), 0);
  EXPECT_EQ(g->app_numCompCons, 3);
  // Defaults of the appended pair: factor 1.0, tolerance 0.0 and no name.
  EXPECT_EQ(g->app_ccScaleFactors[2], 1.0);
  EXPECT_EQ(g->app_ccFeastols[2], 0.0);
  EXPECT_EQ(g->app_compConNames[2], nullptr);
  EXPECT_EQ(OB_set_compcon_name(g, 2, "p2"), 0);
}

TEST_F(PairsTest, PairCountAboveThePairs) {
  const int t[1] = {0}, a[1] = {0}, b[1] = {1};
  ASSERT_EQ(setPairs(1, t, a, b), 0);
  // Both entries name the existing pair 0, so the refusal comes from the count of 2 against one
  // pair and not from an index.
  const int idx[2] = {0, 0};
  const double tol[2] = {1, 1};
  EXPECT_EQ(OB_set_compcon_feastols(h, 2, idx, tol), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of complementarity constraints passed to "
            "OB_set_compcon_feastols()\n"
            "       exceeds the number of complementarity constraints in the model.\n");
}

}  // namespace
