// The constraint families: adding rows, bounds, properties, constants, tolerances, scale
// factors, names, initial multipliers and the getters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "api/model.h"
#include "api/solve.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// Starts each test with two variables and three constraints, so the valid rows are 0 to 2. Tests
// change rows through the API and read the stored arrays back from the context; markSolved
// switches to the rules that hold after a solve. Tests that depend on the order in which rows and
// variables are added build their own ModelContext instead.
class ConsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 3, nullptr), 0);
  }
  ModelContext h;
};

TEST(AddCons, IndexesContinueAndNewRowsHaveDefaults) {
  ModelContext h;
  int idx[3] = {-1, -1, -1};
  ASSERT_EQ(OB_add_cons(h, 3, idx), 0);
  // Checks all three indexes at once: 0 + 10 * 1 + 100 * 2 = 210, so a swapped order would give
  // another number.
  EXPECT_EQ(idx[0] + 10 * idx[1] + 100 * idx[2], 210);
  ASSERT_EQ(OB_add_cons(h, 2, idx), 0);
  EXPECT_EQ(idx[0], 3);
  EXPECT_EQ(idx[1], 4);
  // Covers the rows of both batches, so growing the arrays must keep the defaults of the first
  // three.
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(h->app_cType[i], -1);
    EXPECT_EQ(h->app_cFnType[i], 0);
    EXPECT_EQ(h->app_cConstants[i], 0.0);
    EXPECT_EQ(h->app_cLoBnds[i], -kNoBound);
    EXPECT_EQ(h->app_cUpBnds[i], kNoBound);
  }
  int m = -1;
  ASSERT_EQ(OB_get_number_cons(h, &m), 0);
  EXPECT_EQ(m, 5);
}

TEST(AddCons, ZeroAndNegativeCounts) {
  ModelContext h;
  ASSERT_EQ(OB_add_cons(h, 0, nullptr), 0);
  // With no rows there is nothing to read, so the null array is accepted.
  EXPECT_EQ(OB_set_con_lobnds_all(h, nullptr), 0);
  EXPECT_EQ(OB_add_cons(h, -2, nullptr), -526);
  EXPECT_EQ(h.takeOutput(), "ERROR: OB_add_cons given a bad problem size.\n");
}

// In app_lambda the constraint multipliers come first and those of the variables follow. Adding
// constraints must therefore shift the variable entries, while adding variables only extends the
// end.
TEST(AddCons, BoundMultipliersMoveBehindNewConstraintEntries) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_con_dual_init_value(h, 0, 7.0), 0);
  ASSERT_EQ(OB_set_var_dual_init_value(h, 0, -1.0), 0);
  ASSERT_EQ(OB_set_var_dual_init_value(h, 1, -2.0), 0);
  // The variable entries move from positions 1 and 2 to 3 and 4, and the gap is filled with zeros.
  ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  const double expected[5] = {7.0, 0.0, 0.0, -1.0, -2.0};
  for (int k = 0; k < 5; k++) EXPECT_EQ(h->app_lambda[k], expected[k]) << k;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  // With three constraints, variable 1 sits at 3 + 1 = 4 and the new variable 2 at position 5.
  EXPECT_EQ(h->app_lambda[4], -2.0);
  EXPECT_EQ(h->app_lambda[5], 0.0);
}

TEST(AddCons, OutOfMemoryKeepsTheModelConsistent) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 1, nullptr), 0);
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  ASSERT_EQ(OB_set_var_dual_init_value(h, 0, 3.0), 0);
  // Runs the call with nine different failure points; each must end in -503 with the model as it
  // was before.
  for (long failAt = 0; failAt < 9; failAt++) {
    int rc;
    {
      // Kept in an inner block so that it is gone before the checks below.
      AllocationFailure failure(failAt);
      rc = OB_add_cons(h, 2, nullptr);
    }
    EXPECT_EQ(rc, -503);
    EXPECT_EQ(h->inputError, 0);
    EXPECT_EQ(h->blasoption, 1);
    // The row count and the multiplier layout must agree: with one constraint still counted, the
    // multiplier of variable 0 has to be at position 1.
    EXPECT_EQ(h->app_m, 1);
    EXPECT_EQ(h->app_lambda[1], 3.0);
  }
  h.takeOutput();
  // The same request succeeds after nine failed attempts, and the multiplier moves to position 3,
  // behind three constraints.
  ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  EXPECT_EQ(h->app_lambda[3], 3.0);
}

// Value is the flag word passed in, code the expected return, and mark what app_cFnType must hold
// afterwards.
struct PropertyCase {
  const char *name;
  int value;
  int code;
  int mark;  // after the call; 5 stands for a mark that no flag writes
};

void PrintTo(const PropertyCase &c, std::ostream *os) { *os << c.name; }

class ConProperty : public ConsTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(ConProperty, SetsTheConvexityMark) {
  const PropertyCase &c = GetParam();
  h->app_cFnType[1] = 5;  // a mark no flag writes, to see it left alone
  EXPECT_EQ(OB_set_con_property(h, 1, c.value), c.code);
  EXPECT_EQ(h->app_cFnType[1], c.mark);
  if (c.code != 0) {
    // The single-row call has one entry, so the message names position 0 although row 1 was
    // addressed.
    EXPECT_EQ(h.takeOutput(),
              "ERROR: Bad value for parameter cProperties passed to OB_set_con_properties().\n"
              "       The value of cProperties[0] should be less than 127 and non-negative.\n");
  }
}

// Value 3 has bits 1 and 2 set, and bit 1 decides: the mark is 1, whereas 2 alone gives -1. Value
// 4 has neither bit, so the 5 stays. 127 is still accepted; 128 and -1 are refused and leave the
// mark alone.
INSTANTIATE_TEST_SUITE_P(Flags, ConProperty,
                         ::testing::Values(PropertyCase{"ConvexWins", 3, 0, 1},
                                           PropertyCase{"Concave", 2, 0, -1},
                                           PropertyCase{"HigherFlagOnly", 4, 0, 5},
                                           PropertyCase{"AllFlags", 127, 0, 1},
                                           PropertyCase{"TooLarge", 128, -507, 5},
                                           PropertyCase{"Negative", -1, -507, 5}),
                         [](const ::testing::TestParamInfo<PropertyCase> &info) {
                           return info.param.name;
                         });

TEST_F(ConsTest, BoundsRefuseUndefinedValuesAndKeepEarlierEntries) {
  // A large but finite bound is stored as given; only the INFINITY further down counts as
  // undefined.
  EXPECT_EQ(OB_set_con_upbnd(h, 0, 1e30), 0);
  EXPECT_EQ(h->app_cUpBnds[0], 1e30);
  // Row 3 does not exist, but the entries before it are applied and not rolled back, so row 1
  // keeps 5.0 as both of its bounds.
  const int idx[3] = {0, 1, 3};
  const double eq[3] = {4.0, 5.0, 6.0};
  EXPECT_EQ(OB_set_con_eqbnds(h, 3, idx, eq), -510);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Constraint index 3 outside of range.\n"
            "       The index should be less than 3 and non-negative.\n");
  EXPECT_EQ(h->app_cLoBnds[1], 5.0);
  EXPECT_EQ(h->app_cUpBnds[1], 5.0);
  EXPECT_EQ(h->inputError, 1);

  // A new context, because h now carries an input error that could affect later calls.
  ModelContext g;
  ASSERT_EQ(OB_add_cons(g, 1, nullptr), 0);
  EXPECT_EQ(OB_set_con_upbnd(g, 0, INFINITY), -513);
  EXPECT_EQ(g.takeOutput(), "ERROR: The upper bound specified for constraint index 0 is undefined.\n");
  EXPECT_EQ(g->inputError, 1);
}

// The row has different bounds, -1 and 4, so the result shows which of the two the equality getter
// returns.
TEST_F(ConsTest, EqualityGetterReadsTheLowerBound) {
  ASSERT_EQ(OB_set_con_lobnd(h, 2, -1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 2, 4.0), 0);
  double b = 0;
  ASSERT_EQ(OB_get_con_eqbnd(h, 2, &b), 0);
  EXPECT_EQ(b, -1.0);
  double all[3];
  ASSERT_EQ(OB_get_con_upbnds_all(h, all), 0);
  EXPECT_EQ(all[2], 4.0);
  // The negative count is reported although the index array is null too. A getter's error does not
  // set inputError.
  EXPECT_EQ(OB_get_con_lobnds(h, -1, nullptr, all), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of constraints passed to getConstraintBounds() must be "
            "non-negative.\n");
  EXPECT_EQ(h->inputError, 0);
}

TEST_F(ConsTest, ConstantsAccumulateBeforeTheFirstSolve) {
  ASSERT_EQ(OB_add_con_constant(h, 1, 1.5), 0);
  ASSERT_EQ(OB_add_con_constant(h, 1, 1.5), 0);
  EXPECT_EQ(h->app_cConstants[1], 3.0);
  // Deleting is refused before the first solve; until then constants can only be added up, here
  // 1.5 + 1.5 = 3.
  EXPECT_EQ(OB_del_con_constant(h, 1), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_del_con_constants() can only be called to modify the existing problem\n"
            "       after an initial solve has been performed.\n");
}

TEST_F(ConsTest, UndefinedConstantNamesPositionAndRow) {
  // Position 1 holds row 2, so the two numbers in the message cannot be mistaken for each other.
  const int idx[2] = {0, 2};
  const double c[2] = {1.0, NAN};
  EXPECT_EQ(OB_add_con_constants(h, 2, idx, c), -507);
  EXPECT_EQ(h.takeOutput(), "ERROR: constants[1] corresponding to constraint 2 is undefined.\n");
}

// After a solve the constants in the context stay put and changes are collected in the model
// instance. A change marks the old constant as deleted and adds its value to what is pending, so
// adding 2 and then changing to 5 leaves 7.
TEST_F(ConsTest, ConstantChangesAfterASolveArePending) {
  h.markSolved();
  ASSERT_EQ(OB_add_con_constant(h, 0, 2.0), 0);
  ASSERT_EQ(OB_chg_con_constant(h, 0, 5.0), 0);
  ASSERT_EQ(OB_del_con_constant(h, 2), 0);
  const ModelInstance *model = h->modelInstance;
  EXPECT_EQ(h->app_cConstants[0], 0.0);
  EXPECT_EQ(model->conConstantChanges[0], 7.0);
  EXPECT_EQ(model->conConstantDeleted[0], 1);
  EXPECT_EQ(model->conConstantDeleted[1], 0);
  EXPECT_EQ(model->conConstantDeleted[2], 1);
}

// A row's new constant is its old one, or 0 if marked deleted, plus the pending amount. Row 0 gets
// 0 + 7 = 7, row 1 gets 4 + 1 = 5, and row 2 loses its 3.
TEST_F(ConsTest, PendingConstantsTakeEffectAtTheNextSolve) {
  ASSERT_EQ(OB_add_con_constant(h, 1, 4.0), 0);
  ASSERT_EQ(OB_add_con_constant(h, 2, 3.0), 0);
  // The constants before this line go straight into the context; those after it are pending.
  h.markSolved();
  ASSERT_EQ(OB_add_con_constant(h, 0, 2.0), 0);
  ASSERT_EQ(OB_chg_con_constant(h, 0, 5.0), 0);
  ASSERT_EQ(OB_add_con_constant(h, 1, 1.0), 0);
  ASSERT_EQ(OB_del_con_constant(h, 2), 0);
  // Called directly, so the pending changes can be checked without running a solve.
  applyConstantChanges(h, h->modelInstance);
  EXPECT_EQ(h->app_cConstants[0], 7.0);
  EXPECT_EQ(h->app_cConstants[1], 5.0);
  EXPECT_EQ(h->app_cConstants[2], 0.0);
  applyConstantChanges(h, h->modelInstance);  // applied once
  // A second application of the pending 1.0 would give 6.0.
  EXPECT_EQ(h->app_cConstants[1], 5.0);
}

TEST_F(ConsTest, PendingConstantsCoverRowsAddedLater) {
  h.markSolved();
  // Made while the model has three rows, so the pending data must then grow to cover rows 3 and 4.
  ASSERT_EQ(OB_chg_con_constant(h, 0, 1.0), 0);
  ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_con_constant(h, 4, 4.0), 0);
  ASSERT_EQ(OB_del_con_constant(h, 3), 0);
  const ModelInstance *model = h->modelInstance;
  // Row 4 was only added to and row 3 only deleted, so each may show up in just one of the two
  // arrays.
  EXPECT_EQ(model->conConstantChanges[4], 4.0);
  EXPECT_EQ(model->conConstantChanges[3], 0.0);
  EXPECT_EQ(model->conConstantDeleted[3], 1);
  EXPECT_EQ(model->conConstantDeleted[4], 0);
}

TEST_F(ConsTest, PropertiesRefusedAfterSolveButBoundsAccepted) {
  h.markSolved();
  EXPECT_EQ(OB_set_con_lobnd(h, 0, 1.0), 0);
  // The flags are valid, so the refusal can only come from the earlier solve.
  const int props[3] = {1, 1, 1};
  EXPECT_EQ(OB_set_con_properties_all(h, props), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_set_con_properties_all() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

TEST_F(ConsTest, NonPositiveScaleFactorWarnsAndUsesDefault) {
  // Set to 3.0 first, so the later 1.0 shows that a bad factor resets the row instead of keeping
  // its old value.
  ASSERT_EQ(OB_set_con_scaling(h, 1, 3.0), 0);
  EXPECT_EQ(OB_set_con_scaling(h, 1, 0.0), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: cScaleFactors[0] corresponding to constraint 1\n"
            "         is non-positive.  The default scaling will be used.\n");
  EXPECT_EQ(h->app_cScaleFactors[1], 1.0);
  EXPECT_EQ(h->app_cScaleFactors[2], 1.0);
  EXPECT_EQ(h->app_cScalingsGiven, 1);
  ASSERT_EQ(OB_set_con_feastol(h, 2, 1e-4), 0);
  // Factors and tolerances have both been given by now, so the new row 3 needs entries of its own:
  // 1.0 and 0.0.
  ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
  EXPECT_EQ(h->app_cScaleFactors[3], 1.0);
  EXPECT_EQ(h->app_cFeastols[3], 0.0);
  EXPECT_EQ(h->app_feastolsGiven, 1);
}

TEST_F(ConsTest, NamesAndNameGetters) {
  char buf[8] = "zzzzzzz";
  EXPECT_EQ(OB_get_con_name(h, 0, 8, buf), 0);  // no names yet: nothing written
  EXPECT_STREQ(buf, "zzzzzzz");
  const int idx[2] = {0, 1};
  const char *names[2] = {"c", "budget"};
  ASSERT_EQ(OB_set_con_names(h, 2, idx, names), 0);
  // The name "budget" needs six characters plus the terminator, so size 6 is refused and size 7 is
  // enough.
  EXPECT_EQ(OB_get_con_name(h, 1, 6, buf), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: Length of constraint name budget is greater than buffer size 6\n");
  EXPECT_EQ(OB_get_con_name(h, 1, 7, buf), 0);
  EXPECT_STREQ(buf, "budget");
  EXPECT_EQ(OB_get_con_name(h, 2, 7, buf), 0);  // a row without a name
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(OB_get_con_name(h, 0, 7, nullptr), -517);
  EXPECT_EQ(h.takeOutput(), "ERROR: Parameter cNames passed to OB_get_con_names() is NULL.\n");
  char *bufs[1] = {buf};
  EXPECT_EQ(OB_get_con_names(h, -1, idx, 7, bufs), -526);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: The number of contraints passed to OB_get_con_names() must be "
            "non-negative.\n");
  // Three getter calls have failed by now, and none of them put the model in the error state.
  EXPECT_EQ(h->inputError, 0);
}

TEST_F(ConsTest, TypeGettersIgnoreTheErrorState) {
  // Row 9 does not exist, and this setter error leaves the context in the error state. The type
  // getter still answers, while the bound getter below returns -515.
  ASSERT_EQ(OB_set_con_lobnd(h, 9, 0.0), -510);
  int types[3];
  EXPECT_EQ(OB_get_con_types_all(h, types), 0);
  EXPECT_EQ(types[2], -1);
  double b;
  EXPECT_EQ(OB_get_con_lobnd(h, 0, &b), -515);
  int t;
  // The index check still applies in the error state, since row 5 gives -510.
  EXPECT_EQ(OB_get_con_type(h, 5, &t), -510);

  ModelContext empty;
  ASSERT_EQ(OB_add_cons(empty, 0, nullptr), 0);
  // With no rows the request for one type already exceeds the count, so the code is -526 and not
  // the -510 of a bad index.
  EXPECT_EQ(OB_get_con_type(empty, 0, &t), -526);
  EXPECT_EQ(empty.takeOutput(),
            "ERROR: The number of constraints passed to OB_get_con_types() must not exceed 0.\n");
}

TEST_F(ConsTest, UndefinedInitialMultiplierIsSkipped) {
  const int idx[2] = {0, 2};
  // The infinite value is skipped with a warning, the call returns 0, and the entry after it is
  // still stored for row 2.
  const double vals[2] = {INFINITY, 2.0};
  EXPECT_EQ(OB_set_con_dual_init_values(h, 2, idx, vals), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: Initial dual value corresponding to constraint c[0] is undefined.\n"
            "         Skip initializing this dual variable.\n");
  EXPECT_EQ(h->app_lambda[0], 0.0);
  EXPECT_EQ(h->app_lambda[2], 2.0);
  EXPECT_EQ(h->noInitialLambda, 0);
}

TEST(ConsGuards, VariablesComeFirstInTheCallOrderMessage) {
  ModelContext h;
  // The model has neither variables nor constraints, and the message asks for the variables first.
  EXPECT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_var*() must be called before OB_add_con_linear_struct().\n");
  ModelContext g;
  ASSERT_EQ(OB_add_vars(g, 1, nullptr), 0);
  // With a variable in place, the same call now asks for the constraints.
  EXPECT_EQ(OB_add_con_linear_term(g, 0, 0, 1.0), -515);
  EXPECT_EQ(g.takeOutput(),
            "ERROR: OB_add_con*() must be called before OB_add_con_linear_struct().\n");
}

}  // namespace
