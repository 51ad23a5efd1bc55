// Cuts and the cut pool: normalisation, the constructor checks, rows of a context, application
// to a context, printing, the index-vector hash and the pool's violation and dominance rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/model.h"
#include "core/memory.h"
#include "support/model_support.h"
#include "support/test_constants.h"
#include "tasks/cut.h"

namespace {

using ombrix::Cut;
using ombrix::CutPool;

// Checks how a Cut is built, measured, printed and added to a context, and how a CutPool accepts,
// refuses or replaces cuts. A cut is a row of indices and coefficients with two bounds, from which
// the constructor derives an integer norm. CutContextTest supplies a context with one row, so
// added cuts start at row 1, and compares apply with the batch call apply_cuts. CutPoolTest fixes
// a point and reads the code that add returns: 0 or the number of cuts replaced on success, -1 for
// too little violation, -2 for a dominated cut.
constexpr int32_t kKnapsack = static_cast<int32_t>(ombrix::CutType::Knapsack);

struct NormCase {
  const char *name;
  std::vector<double> values;
  std::vector<int64_t> norm;
};

class CutNormTest : public ::testing::TestWithParam<NormCase> {};

TEST_P(CutNormTest, ScalesTheLargestMagnitudeToOneBillion) {
  const NormCase &c = GetParam();
  // The constructor demands as many indices as values, so the variables are simply numbered from
  // 0.
  std::vector<int32_t> indices(c.values.size());
  for (size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<int32_t>(k);
  EXPECT_EQ(Cut(kKnapsack, indices, c.values, -kInfinity, 1.0).norm, c.norm);
}

// Coefficients are divided by the largest magnitude and scaled to 1e9, and a negative first
// coefficient flips the signs: {-2, 4} gives 500000000, -1000000000, the same as {2, -4}. A zero
// in front does not flip, so {0, -5} stays negative. Fractions are cut off, so 1/3 becomes
// 333333333. A zero or infinite largest magnitude gives zeros. Multiplying 1e300 by 1e9 before
// dividing would exceed the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Values, CutNormTest,
    ::testing::Values(NormCase{"Positive", {2, -4}, {500000000, -1000000000}},
                      NormCase{"NegatedRowSameNorm", {-2, 4}, {500000000, -1000000000}},
                      NormCase{"Truncated", {3, 0, 1}, {1000000000, 0, 333333333}},
                      NormCase{"ZeroFirstKeepsTheSign", {0, -5}, {0, -1000000000}},
                      NormCase{"AllZero", {0, 0}, {0, 0}},
                      NormCase{"Infinite", {1, INFINITY}, {0, 0}},
                      NormCase{"HugeDoesNotOverflow", {1e300, -1e300}, {1000000000, -1000000000}}),
    [](const ::testing::TestParamInfo<NormCase> &info) { return std::string(info.param.name); });

struct BadCutCase {
  const char *name;
  std::vector<int32_t> indices;
  std::vector<double> values;
  const char *message;
};

class BadCutTest : public ::testing::TestWithParam<BadCutCase> {};

TEST_P(BadCutTest, ConstructorRefuses) {
  const BadCutCase &c = GetParam();
  try {
    Cut cut(kKnapsack, c.indices, c.values, 0.0, 1.0);
    // FAIL returns from the test and does not throw, so the handler below sees only what the
    // constructor throws.
    FAIL() << "no exception";
  } catch (const std::invalid_argument &e) {
    EXPECT_STREQ(e.what(), c.message);
  }
}

// A cut counts as empty only when both vectors are; one value without an index is reported as a
// size mismatch.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BadCutTest,
    ::testing::Values(
        BadCutCase{"MoreIndices", {0, 1}, {1.0},
                   "In Cut constructor, vector 'variable_indices' is of size 2 and vector "
                   "'values' is of size 1 while they should be of the same size."},
        BadCutCase{"OnlyValues", {}, {1.0},
                   "In Cut constructor, vector 'variable_indices' is of size 0 and vector "
                   "'values' is of size 1 while they should be of the same size."},
        BadCutCase{"Empty", {}, {}, "Try to construct an empty cut."}),
    [](const ::testing::TestParamInfo<BadCutCase> &info) { return std::string(info.param.name); });

TEST(Cut, ViolationIsSignedByTheViolatedSide) {
  // Variable 1 is in none of the cuts. Its value of 100 would spoil the result if x were read by
  // position in the cut instead of by variable index.
  const double x[3] = {1.0, 100.0, 2.0};
  const Cut cut(kKnapsack, {0, 2}, {1.0, 3.0}, 8.0, 9.0);  // activity 7
  EXPECT_EQ(cut.violation(x), 1.0);
  // The activity is again 3·2 + 1·1 = 7, now 2 above the upper bound, which gives 5 - 7 = -2. A
  // missed lower bound gives a positive value, as in 8 - 7 = 1 above.
  const Cut above(kKnapsack, {2, 0}, {3.0, 1.0}, 0.0, 5.0);
  EXPECT_EQ(above.violation(x), -2.0);
  const Cut inside(kKnapsack, {0}, {1.0}, 0.0, 5.0);
  EXPECT_EQ(inside.violation(x), 0.0);
}

TEST(Cut, PrintsBoundsIndicesValuesAndNorm) {
  std::ostringstream out;
  out << Cut(kKnapsack, {4, 1}, {2.0, -4.0}, -1.5, 3.0);
  EXPECT_EQ(out.str(),
            "Lower bound -1.5 Upper bound 3\nIndices: 4 1\nValues: 2 -4\nNorm: 500000000 "
            "-1000000000");
}

TEST(IndexVectorHash, WrapsInThirtyTwoBitsAndSignExtends) {
  const ombrix::IndexVectorHash hash;
  EXPECT_EQ(hash({}), 0u);
  // The 32-bit result 0x9e3779f8 has its top bit set, so widening it fills the upper half with
  // ones. 0x6b2b7b30 below has that bit clear and keeps an upper half of zeros.
  EXPECT_EQ(hash({0}), 0xffffffff9e3779f8u);
  EXPECT_EQ(hash({0, 5}), 0xffffffff8d949d37u);
  // Swapping or changing entries matters: the hash depends on the order of the indices, in line
  // with the pool treating {0, 1} and {1, 0} as different keys.
  EXPECT_EQ(hash({1, 0}), 0xffffffff8d949c7fu);
  EXPECT_EQ(hash({-1, 7, 3}), 0x6b2b7b30u);
}

// A context of 3 variables and one constraint 2·x0 − x2 in [−1, 4].
class CutContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    // Receives the index of the new constraint, which is 0 in the fresh context. SetUp sets only
    // its bounds and adds no coefficients; the test that needs them writes the Jacobian itself.
    int con = -1;
    ASSERT_EQ(OB_add_con(h, &con), 0);
    ASSERT_EQ(OB_set_con_lobnd(h, con, -1.0), 0);
    ASSERT_EQ(OB_set_con_upbnd(h, con, 4.0), 0);
  }
  ModelContext h;
};

TEST_F(CutContextTest, ARowOfTheContextBecomesAConstraintCut) {
  // The Jacobian a solve leaves: one row with entries on variables 0 and 2.
  allocLongArray(h, &h->app_jacConStart, 2);
  allocIntArray(h, &h->app_jacIndexVars, 2);
  allocDoubleArray(h, &h->app_jac, 2);
  h->app_nnzJ = 2;
  // Row r occupies the positions from app_jacConStart[r] up to app_jacConStart[r + 1], so one row
  // needs two starts, and 0 and 2 give it both entries.
  h->app_jacConStart[0] = 0;
  h->app_jacConStart[1] = 2;
  h->app_jacIndexVars[0] = 0;
  h->app_jacIndexVars[1] = 2;
  h->app_jac[0] = 2.0;
  h->app_jac[1] = -1.0;
  const Cut cut(h, 0);
  EXPECT_EQ(cut.type, static_cast<int32_t>(ombrix::CutType::Constraint));
  EXPECT_EQ(cut.variable_indices, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(cut.values, (std::vector<double>{2.0, -1.0}));
  EXPECT_EQ(cut.lower_bound, -1.0);
  EXPECT_EQ(cut.upper_bound, 4.0);
  EXPECT_EQ(cut.norm, (std::vector<int64_t>{1000000000, -500000000}));
}

// The context has only row 0. Asking for the number of entries of row 1 already fails, and the
// message names that call.
TEST_F(CutContextTest, ARowOutsideTheContextIsRefused) {
  try {
    Cut cut(h, 1);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to create cut (OB_get_jacobian_nnz_one)");
  }
}

TEST_F(CutContextTest, ApplyAddsOneLinearConstraint) {
  Cut(kKnapsack, {2, 0}, {1.0, 3.0}, 0.5, 6.0).apply(h);
  int m = 0;
  ASSERT_EQ(OB_get_number_cons(h, &m), 0);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(h->app_cLoBnds[1], 0.5);
  EXPECT_EQ(h->app_cUpBnds[1], 6.0);
}

// The rows, bounds and Jacobian entries, in the order they were added.
struct AddedRows {
  std::vector<double> lower, upper;
  std::vector<int32_t> entryCons, entryVars;
  std::vector<double> entryCoefs;
  // Compares the five vectors element by element, so the order of the rows and entries counts too.
  bool operator==(const AddedRows &) const = default;
};

// Copies the arrays out of the context, so the result stays valid when the context changes later.
// Each inner pair of pointers is a begin and an end for the vector's range constructor.
AddedRows addedRows(const ModelContext &h) {
  const ModelInstance *model = h->modelInstance;
  const int64_t e = model->jacEntryCount;
  return {{h->app_cLoBnds, h->app_cLoBnds + h->app_m},
          {h->app_cUpBnds, h->app_cUpBnds + h->app_m},
          {model->jacEntryCons, model->jacEntryCons + e},
          {model->jacEntryVars, model->jacEntryVars + e},
          {model->jacEntryCoefs, model->jacEntryCoefs + e}};
}

TEST_F(CutContextTest, ABatchAddsWhatOneCutAtATimeAdds) {
  const Cut first(kKnapsack, {2, 0}, {1.0, 3.0}, 0.5, 6.0);
  const Cut second(kKnapsack, {1, 2, 0}, {-2.0, 0.0, 1.0}, -3.0, 3.0);  // its zero is no entry
  // An empty batch is accepted and leaves the fixture's single row alone.
  ombrix::apply_cuts(h, {});
  EXPECT_EQ(h->app_m, 1);
  ombrix::apply_cuts(h, {&first, &second});

  // Repeats the steps of SetUp by hand, so both contexts start equal and a difference can come
  // only from the way the cuts were added.
  ModelContext one;
  ASSERT_EQ(OB_add_vars(one, 3, nullptr), 0);
  ASSERT_EQ(OB_add_con(one, nullptr), 0);
  ASSERT_EQ(OB_set_con_lobnd(one, 0, -1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(one, 0, 4.0), 0);
  first.apply(one);
  second.apply(one);

  EXPECT_EQ(h->app_m, 3);
  // The two cuts have five coefficients but make four entries, because the zero on variable 2 in
  // the second cut is dropped.
  EXPECT_EQ(addedRows(h).entryCons, (std::vector<int32_t>{1, 1, 2, 2}));
  EXPECT_TRUE(addedRows(h) == addedRows(one));
}

TEST_F(CutContextTest, ABatchWithABadIndexNamesTheFailingCall) {
  const Cut good(kKnapsack, {0}, {1.0}, 0.0, 1.0);
  const Cut bad(kKnapsack, {7}, {1.0}, 0.0, 1.0);
  try {
    ombrix::apply_cuts(h, {&good, &bad});
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Failed to apply cuts (OB_add_con_linear_struct).");
  }
  // The fixture's own row has no entries either, so a count of 0 shows that the valid first cut
  // was not kept when index 7 of the second was refused.
  EXPECT_EQ(h->modelInstance->jacEntryCount, 0);  // no entry of the batch is kept
}

struct ApplyFailureCase {
  const char *name;
  bool badHandle;
  int32_t index;
  double lower, upper;
  const char *message;
  int consAfter;  // what the earlier calls left in the context
};

class CutApplyFailureTest : public CutContextTest,
                            public ::testing::WithParamInterface<ApplyFailureCase> {};

TEST_P(CutApplyFailureTest, NamesTheFailingCall) {
  const ApplyFailureCase &c = GetParam();
  // Clearing the magic number makes the context look invalid, so the first call of apply fails.
  // The old value is put back after the call, so the fixture is torn down with the handle it
  // created.
  const int32_t magic = h->magic;
  if (c.badHandle) h->magic = 0;
  try {
    Cut(kKnapsack, {0, c.index}, {1.0, 1.0}, c.lower, c.upper).apply(h);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), c.message);
  }
  h->magic = magic;
  EXPECT_EQ(h->app_m, c.consAfter);
}

// apply adds the row before it sets the coefficients and bounds, and does not remove it on
// failure. That is why only the AddCon case still has one constraint and the others have two.
// Index 7 lies outside the three variables, and NAN is refused as a bound.
INSTANTIATE_TEST_SUITE_P(
    Calls, CutApplyFailureTest,
    ::testing::Values(
        ApplyFailureCase{"AddCon", true, 1, 0.0, 1.0, "Failed to apply cut (OB_add_con).", 1},
        ApplyFailureCase{"LinearStruct", false, 7, 0.0, 1.0,
                         "Failed to apply cut (OB_add_con_linear_struct_one).", 2},
        ApplyFailureCase{"LowerBound", false, 1, NAN, 1.0,
                         "Failed to apply cut (OB_set_con_lobnd).", 2},
        ApplyFailureCase{"UpperBound", false, 1, 0.0, NAN,
                         "Failed to apply cut (OB_set_con_upbnd).", 2}),
    [](const ::testing::TestParamInfo<ApplyFailureCase> &info) {
      return std::string(info.param.name);
    });

// A pool at the point x = y = 2 of a context of two variables.
class CutPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
    // Both variables are 2, so x + y has activity 4 and x - y has activity 0; the expected results
    // in the pool tests follow from these two numbers.
    h->app_x[0] = h->app_x[1] = 2.0;
  }
  static std::shared_ptr<Cut> row(std::vector<int32_t> indices, std::vector<double> values,
                                  double lower, double upper) {
    return std::make_shared<Cut>(kKnapsack, indices, values, lower, upper);
  }
  ModelContext h;
  // Declared after h, so it is built after the context and destroyed before it. It is built before
  // SetUp adds the variables, so it must look at the context when a cut is added.
  CutPool pool{h};
};

TEST_F(CutPoolTest, ATighterCutReplacesAndAnEqualOneIsRefused) {
  auto loose = row({0, 1}, {1, 1}, -kInfinity, 3.0);
  EXPECT_EQ(pool.add(loose), 0);
  // The same bounds count as dominated, so a duplicate is refused with -2 and the first cut stays.
  EXPECT_EQ(pool.add(row({0, 1}, {1, 1}, -kInfinity, 3.0)), -2);
  auto tight = row({0, 1}, {1, 1}, -kInfinity, 2.0);
  EXPECT_EQ(pool.add(tight), 1);
  EXPECT_EQ(pool.get_cuts(), std::vector<std::shared_ptr<Cut>>{tight});
}

TEST_F(CutPoolTest, OneCutReplacesSeveral) {
  EXPECT_EQ(pool.add(row({0, 1}, {1, 1}, -kInfinity, 3.0)), 0);
  EXPECT_EQ(pool.add(row({0, 1}, {1, 1}, 5.0, kInfinity)), 0);
  EXPECT_EQ(pool.add(row({0, 1}, {1, 1}, 4.5, 3.5)), 0);
  // The three stored cuts can stand side by side because each is weaker than the others on one
  // side. The bounds [6, 1] are at least as tight as theirs on both sides, so one call removes all
  // three and returns 3.
  EXPECT_EQ(pool.add(row({0, 1}, {1, 1}, 6.0, 1.0)), 3);
  EXPECT_EQ(pool.get_cuts().size(), 1u);
}

TEST_F(CutPoolTest, BoundsAreComparedAsStoredAcrossMultiples) {
  // 2x + 2y ≤ 4 is x + y ≤ 2, yet the stored x + y ≤ 3 counts as dominating it.
  EXPECT_EQ(pool.add(row({0, 1}, {1, 1}, -kInfinity, 3.0)), 0);
  // Both rows have the norm {1000000000, 1000000000} and are therefore compared with each other; 4
  // is looser than 3, which gives -2.
  EXPECT_EQ(pool.add(row({0, 1}, {2, 2}, -kInfinity, 4.0)), -2);
}

struct ViolationCase {
  const char *name;
  std::vector<double> values;
  double lower, upper;
  int result;
};

class CutPoolViolationTest : public CutPoolTest,
                             public ::testing::WithParamInterface<ViolationCase> {};

TEST_P(CutPoolViolationTest, NeedsAViolationOfOneHundredth) {
  const ViolationCase &c = GetParam();
  EXPECT_EQ(pool.add(row({0, 1}, c.values, c.lower, c.upper)), c.result);
  EXPECT_EQ(pool.get_cuts().size(), c.result == 0 ? 1u : 0u);
}

// The row x - y has activity 0, so its violation is the distance from 0 to the bound: 0.0099 is
// too small and 0.01 is just enough, on either side. Zero coefficients are refused with -1
// although the activity 0 misses the lower bound by 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, CutPoolViolationTest,
    ::testing::Values(ViolationCase{"Inside", {1, 1}, 0.0, 5.0, -1},
                      ViolationCase{"JustBelowTheThreshold", {1, -1}, 0.0099, kInfinity, -1},
                      ViolationCase{"ExactlyTheThreshold", {1, -1}, 0.01, kInfinity, 0},
                      ViolationCase{"AboveTheUpperBound", {1, -1}, -kInfinity, -0.01, 0},
                      ViolationCase{"AllZeroCoefficients", {0, 0}, 1.0, kInfinity, -1}),
    [](const ::testing::TestParamInfo<ViolationCase> &info) {
      return std::string(info.param.name);
    });

// Both rows say x + y <= 3, but the pool looks cuts up by their index vector as written, so the
// second is stored and not refused as a duplicate.
TEST_F(CutPoolTest, AnotherOrderOfTheSameVariablesIsAnotherKey) {
  EXPECT_EQ(pool.add(row({0, 1}, {1, 1}, -kInfinity, 3.0)), 0);
  EXPECT_EQ(pool.add(row({1, 0}, {1, 1}, -kInfinity, 3.0)), 0);
  EXPECT_EQ(pool.get_cuts().size(), 2u);
}

TEST_F(CutPoolTest, AVariableOutsideTheContextIsRefused) {
  // The context has variables 0 and 1. An index past the end and a negative one both throw instead
  // of returning a code.
  EXPECT_THROW(pool.add(row({0, 2}, {1, 1}, -kInfinity, 0.0)), std::out_of_range);
  EXPECT_THROW(pool.add(row({-1}, {1}, -kInfinity, 0.0)), std::out_of_range);
}

// The cuts use different variables, so neither can dominate the other, and each misses its upper
// bound by 1 at the point.
TEST_F(CutPoolTest, ConstraintAndNoneCutsCanBeStored) {
  EXPECT_EQ(pool.add(std::make_shared<Cut>(static_cast<int32_t>(ombrix::CutType::Constraint),
                                           std::vector<int32_t>{0}, std::vector<double>{1.0},
                                           -kInfinity, 1.0)),
            0);
  EXPECT_EQ(pool.add(std::make_shared<Cut>(static_cast<int32_t>(ombrix::CutType::None),
                                           std::vector<int32_t>{1}, std::vector<double>{1.0},
                                           -kInfinity, 1.0)),
            0);
}

}  // namespace
