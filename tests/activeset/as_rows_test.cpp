// Row layout, row Jacobian and multiplier maps of the active set.
#include "activeset/as_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/context_fixture.h"
#include "support/test_constants.h"

namespace {

// One constraint of each kind and its expected rows.
struct KindCase {
  const char *name;
  int32_t kind;
  double c, lo, up;
  std::vector<double> rowVals;  // rows of the constraint (equality row first when kind 4)
  // Needs as many entries as rowVals: the row count is taken from rowVals, while the expected
  // number of Jacobian entries is taken from here.
  std::vector<double> jacSigns; // rows' coefficients for a Jacobian entry 1.0
};

class RowKindTest : public ContextParamTest<KindCase> {};

// Takes one constraint through the whole chain. buildRowMaps yields conRow, rowJacobianPattern
// turns it into column starts, and assembleRowJacobian fills the columns from both, so these calls
// have to stay in this order.
TEST_P(RowKindTest, RowsValuesAndJacobian) {
  const KindCase &k = GetParam();
  // Constraint 0 of the given kind, constraint 1 an equality: equality rows come first.
  const std::vector<int32_t> kinds = {k.kind, kConEqual};
  // Constraint 1 accounts for one equality row; constraint 0 adds a second one in the Equal case.
  const int32_t numEq = 1 + (k.kind == kConEqual ? 1 : 0);
  // A range constraint takes two rows, so that case has 1 + 2 = 3 rows and the other kinds have 2.
  const int32_t rows = 1 + static_cast<int32_t>(k.rowVals.size());
  std::vector<int32_t> conRow(2), rowCon(static_cast<size_t>(rows));
  buildRowMaps(ctx, 2, rows, numEq, kinds.data(), conRow.data(), rowCon.data());
  // conRow holds one-based row numbers, while rowCon is indexed by zero-based row and holds
  // zero-based constraint indices. Subtracting 1 here gives the index into rowCon, vals and
  // rowCounts.
  const int32_t first = conRow[0] - 1;
  // Equality rows are numbered in constraint order. Constraint 1 therefore gets row 1 ahead of an
  // inequality constraint 0, but row 2 when constraint 0 is an equality too.
  EXPECT_EQ(conRow[1], k.kind == kConEqual ? 2 : 1);
  for (size_t t = 0; t < k.rowVals.size(); t++) EXPECT_EQ(rowCon[first + t], 0);

  const std::vector<double> c = {k.c, 4.0}, lo = {k.lo, 1.0}, up = {k.up, 1.0};
  std::vector<double> vals(static_cast<size_t>(rows));
  // A result of -1 means that no constraint value was undefined. The last argument is the point x,
  // which matters for complementarity pair rows; this problem has none, so null is passed.
  EXPECT_EQ(constraintRowValues(ctx, rows, 2, numEq, c.data(), lo.data(), up.data(), kinds.data(),
                                vals.data(), nullptr),
            -1);
  for (size_t t = 0; t < k.rowVals.size(); t++) EXPECT_DOUBLE_EQ(vals[first + t], k.rowVals[t]);
  // The equality row holds c - lo = 4 - 1 = 3.
  EXPECT_DOUBLE_EQ(vals[conRow[1] - 1], 3.0);

  // Jacobian: variable 1 in constraint 0 (value 1.0), variable 0 in both.
  const std::vector<int32_t> vars = {1, 0, 0}, cons = {0, 0, 1};
  // Values of the triplets above: variable 1 in constraint 0, then variable 0 in constraint 0,
  // then variable 0 in constraint 1.
  const std::vector<double> jv = {1.0, 2.0, 5.0};
  std::vector<int32_t> colCounts(2), rowCounts(static_cast<size_t>(rows)), fill(2);
  std::vector<int64_t> starts(3);
  const int64_t nnz = rowJacobianPattern(ctx, 2, 2, rows, 3, vars.data(), cons.data(),
                                         kinds.data(), conRow.data(), colCounts.data(),
                                         rowCounts.data(), starts.data());
  const int64_t per = static_cast<int64_t>(k.jacSigns.size());
  // Constraint 0 has two entries, each repeated for every row it owns, and the equality adds one.
  // The range case gives 2 * 2 + 1 = 5.
  EXPECT_EQ(nnz, 2 * per + 1);
  EXPECT_EQ(starts[0], 1);
  // Column starts are one-based. Column 1 holds per entries of constraint 0 and one of the
  // equality, so for a range column 2 starts at 1 + 2 + 1 = 4.
  EXPECT_EQ(starts[1], 1 + per + 1);
  std::vector<int32_t> jr(static_cast<size_t>(nnz)), jc(static_cast<size_t>(nnz));
  std::vector<double> jval(static_cast<size_t>(nnz)), g(2);
  const std::vector<double> grad = {-3.0, 2.0};
  double gmax = 0.0;
  ASSERT_EQ(assembleRowJacobian(ctx, 2, 2, rows, 3, jv.data(), vars.data(), cons.data(),
                                grad.data(), kinds.data(), conRow.data(), starts.data(),
                                fill.data(), jr.data(), jc.data(), jval.data(), g.data(), &gmax,
                                1, nullptr),
            0);
  // gmax is the largest absolute gradient component, here |-3|, not the largest signed one.
  EXPECT_DOUBLE_EQ(gmax, 3.0);
  // Column 2 holds only constraint 0's rows, adjacent and in order.
  for (int64_t t = 0; t < per; t++) {
    const size_t pos = static_cast<size_t>(starts[1] - 1 + t);
    EXPECT_EQ(jr[pos], first + 1 + t);
    EXPECT_EQ(jc[pos], 2);
    EXPECT_DOUBLE_EQ(jval[pos], k.jacSigns[static_cast<size_t>(t)]);
  }
  // Column 1: constraint 0's rows (scaled by 2), then the equality row.
  for (int64_t t = 0; t < per; t++)
    EXPECT_DOUBLE_EQ(jval[static_cast<size_t>(t)], 2.0 * k.jacSigns[static_cast<size_t>(t)]);
  // Row numbers inside a column need not ascend: in the range case column 1 lists rows 2 and 3 and
  // then row 1.
  EXPECT_EQ(jr[static_cast<size_t>(per)], conRow[1]);
  EXPECT_DOUBLE_EQ(jval[static_cast<size_t>(per)], 5.0);
  // Both variables appear in constraint 0, so each of its rows counts two entries.
  for (size_t t = 0; t < k.rowVals.size(); t++) EXPECT_EQ(rowCounts[first + t], 2);
}

// With c = 5, lo = 2 and up = 9 the lower side gives c - lo = 3 with coefficient 1, and the upper
// side gives up - c = 4 with coefficient -1. A range has both rows, lower side first. In this form
// a row value of zero or more means that its bound holds.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RowKindTest,
    ::testing::Values(KindCase{"Lower", kConLower, 5.0, 2.0, 9.0, {3.0}, {1.0}},
                      KindCase{"Upper", kConUpper, 5.0, 2.0, 9.0, {4.0}, {-1.0}},
                      KindCase{"Range", kConRange, 5.0, 2.0, 9.0, {3.0, 4.0}, {1.0, -1.0}},
                      KindCase{"Equal", kConEqual, 5.0, 2.0, 2.0, {3.0}, {1.0}}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

// Constraint 0 is NaN and constraint 2 is infinite. Both count as undefined, and the zero-based
// index of the last one, 2, is returned rather than that of the first.
TEST_F(ContextTest, RowValuesReportTheLastUndefinedConstraint) {
  const std::vector<int32_t> kinds = {kConLower, kConLower, kConUpper};
  const std::vector<double> c = {kNan, 1.0, INFINITY}, lo = {0, 0, 0}, up = {1, 1, 1};
  std::vector<double> vals(3);
  EXPECT_EQ(constraintRowValues(ctx, 3, 3, 0, c.data(), lo.data(), up.data(), kinds.data(),
                                vals.data(), nullptr),
            2);
}

// An unknown kind leaves 0 in conRow, which cannot be mistaken for a row because row numbers start
// at 1. It uses up no row either, so constraint 1 still gets row 1 and a rowCon of length one is
// enough.
TEST_F(ContextTest, UnknownKindGetsNoRowAndIsReportedInDebug) {
  ctx->debug = 1;
  const std::vector<int32_t> kinds = {7, kConLower};
  std::vector<int32_t> conRow(2), rowCon(1);
  buildRowMaps(ctx, 2, 1, 0, kinds.data(), conRow.data(), rowCon.data());
  EXPECT_EQ(conRow[0], 0);
  EXPECT_EQ(conRow[1], 1);
  // The 1 is the zero-based index of the second constraint, not a row number.
  EXPECT_EQ(rowCon[0], 1);
  EXPECT_NE(out.text.find("Bad value for conType[0]=7\n"), std::string::npos);
}

// A complementarity pair (0, 1) after one lower-bound row.
class PairRowTest : public ContextTest {
 protected:
  // The context is given pointers to the fixture's own arrays; it does not own them.
  void SetUp() override {
    ContextTest::SetUp();
    ctx->numCompPairs = 1;
    ctx->compVars1 = pairA;
    ctx->compVars2 = pairB;
  }
  // Detaches the fixture's arrays before the base class tears the context down, so that nothing
  // there works on memory the context does not own.
  void TearDown() override {
    ctx->compVars1 = nullptr;
    ctx->compVars2 = nullptr;
    ctx->numCompPairs = 0;
    ContextTest::TearDown();
  }
  // Row values and the pair's two Jacobian entries at x.
  void evaluate(const std::vector<double> &x, double *rowVal, double *entryA, double *entryB) {
    // One lower-bounded constraint on variable 1 takes row 1, and the pair's row follows as row 2.
    // The helper returns void because ASSERT_EQ requires it, so the results leave through
    // pointers.
    const int32_t kinds[] = {kConLower};
    const int32_t vars[] = {1}, cons[] = {0};
    const double c[] = {1.0}, lo[] = {0.0}, jv[] = {3.0}, grad[] = {0.0, 0.0};
    int32_t conRow[1], rowCon[2], colCounts[2], rowCounts[2], fill[2], jr[3], jc[3];
    int64_t starts[3];
    double vals[2], jval[3], g[2], gmax;
    buildRowMaps(ctx, 1, 2, 0, kinds, conRow, rowCon);
    // A pair row belongs to no constraint, which the map shows as -1; 0 would name the first
    // constraint.
    EXPECT_EQ(rowCon[1], -1);
    constraintRowValues(ctx, 2, 1, 0, c, lo, lo, kinds, vals, x.data());
    // One constraint entry plus two entries for the pair, one in the column of each of its
    // variables.
    ASSERT_EQ(rowJacobianPattern(ctx, 2, 1, 2, 1, vars, cons, kinds, conRow, colCounts,
                                 rowCounts, starts),
              3);
    // Unlike the constraint entries, which come from jv, the pair's entries depend on the point,
    // so x is passed here.
    ASSERT_EQ(assembleRowJacobian(ctx, 2, 1, 2, 1, jv, vars, cons, grad, kinds, conRow, starts,
                                  fill, jr, jc, jval, g, &gmax, 1, x.data()),
              0);
    // Column 1: the pair entry only; column 2: the constraint entry, then the pair entry.
    EXPECT_EQ(jr[0], 2);
    EXPECT_EQ(jr[1], 1);
    EXPECT_EQ(jr[2], 2);
    *rowVal = vals[1];
    *entryA = jval[0];
    *entryB = jval[2];
  }
  int32_t pairA[1] = {0};
  int32_t pairB[1] = {1};
};

// The row is -x0 * x1. At (2, 3) it is -6, its derivative by x0 is -x1 = -3 and its derivative by
// x1 is -x0 = -2.
TEST_F(PairRowTest, PairRowIsMinusTheProduct) {
  double v, a, b;
  evaluate({2.0, 3.0}, &v, &a, &b);
  EXPECT_DOUBLE_EQ(v, -6.0);
  EXPECT_DOUBLE_EQ(a, -3.0);
  EXPECT_DOUBLE_EQ(b, -2.0);
}

// The two pair entries stay in the pattern although their values are zero, since evaluate still
// insists on three entries. EXPECT_EQ also accepts a negative zero, which the minus sign of the
// product can produce.
TEST_F(PairRowTest, PairAtZeroHasZeroValueAndEntries) {
  double v, a, b;
  evaluate({0.0, 0.0}, &v, &a, &b);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
}

struct UndefinedCase {
  const char *name;
  double grad, jac;
  const char *message;
};

class UndefinedDerivativeTest : public ContextParamTest<UndefinedCase> {};

// The maps and starts are written by hand for a single variable and a single row, so assembly is
// tested without the calls that normally prepare its input.
TEST_P(UndefinedDerivativeTest, StopsWith502AndTheMessage) {
  const UndefinedCase &u = GetParam();
  const int32_t kinds[] = {kConLower}, conRow[] = {1}, vars[] = {0}, cons[] = {0};
  const int64_t starts[] = {1, 2};
  const double jv[] = {u.jac}, grad[] = {u.grad};
  int32_t fill[1], jr[1], jc[1];
  double jval[1], g[1], gmax = 0;
  EXPECT_EQ(assembleRowJacobian(ctx, 1, 1, 1, 1, jv, vars, cons, grad, kinds, conRow, starts,
                                fill, jr, jc, jval, g, &gmax, 1, nullptr),
            -502);
  EXPECT_NE(out.text.find(u.message), std::string::npos);
  EXPECT_NE(out.text.find("       No further progress can be made.\n"), std::string::npos);
  // Silent at outlev 0.
  out.text.clear();
  // Same input with the output level argument at 0 instead of 1; the result was checked above, and
  // here the text alone matters.
  assembleRowJacobian(ctx, 1, 1, 1, 1, jv, vars, cons, grad, kinds, conRow, starts, fill, jr, jc,
                      jval, g, &gmax, 0, nullptr);
  EXPECT_TRUE(out.text.empty());
}

// In each case one of the two inputs is finite, so the message can be traced to the other. NaN and
// infinity both count as undefined.
INSTANTIATE_TEST_SUITE_P(
    Values, UndefinedDerivativeTest,
    ::testing::Values(
        UndefinedCase{"Gradient", kNan, 1.0,
                      "\nERROR: Objective gradient undefined at current point.\n"},
        UndefinedCase{"Jacobian", 1.0, INFINITY, "\nERROR: Jacobian undefined at current point.\n"}),
    [](const ::testing::TestParamInfo<UndefinedCase> &info) {
      return std::string(info.param.name);
    });

// Multiplier maps: one constraint of each kind (rows: equality 0, lower 1, upper 2, range 3-4),
// row multipliers y, violation marks and LP row duals.
struct MultCase {
  const char *name;
  int32_t penaltyFlag;
  // Five marks but four multipliers, because the range constraint owns two rows.
  std::vector<int32_t> marks;  // per row
  std::vector<double> lambda;  // expected per constraint (eq, lower, upper, range)
};

class MultiplierMapTest : public ContextParamTest<MultCase> {};

// An unmarked row passes its multiplier on with the sign of its kind: -y for equality and lower
// rows, +y for upper rows. A range combines both rows as upper minus lower, 7 - 4 = 3.
TEST_P(MultiplierMapTest, FollowsTheKindTable) {
  const MultCase &mc = GetParam();
  const int32_t kinds[] = {kConEqual, kConLower, kConUpper, kConRange};
  const int32_t conRow[] = {1, 2, 3, 4};
  const double y[] = {1.0, 2.0, 3.0, 4.0, 7.0};
  const double duals[] = {1.0, 2.0, 3.0, 4.0, 7.0};
  const int32_t bnd[] = {0};
  const double nu = 10.0;
  double lambda[4], plain[4], lp[4];
  // With zero variables and five rows the point and the reduced costs are not needed and are null.
  rowToConstraintMultipliers(ctx, nullptr, mc.penaltyFlag, 0, 5, 4, nu, y, conRow, kinds,
                             mc.marks.data(), bnd, duals, nullptr, lambda, plain, lp);
  for (int32_t i = 0; i < 4; i++) EXPECT_DOUBLE_EQ(lambda[i], mc.lambda[i]) << i;
  // These two outputs ignore the violation marks, so one expectation serves every case. The LP
  // values match because duals repeats the numbers of y.
  const double expectPlain[] = {-1.0, -2.0, 3.0, 3.0};
  const double expectLp[] = {-1.0, -2.0, 3.0, 3.0};
  for (int32_t i = 0; i < 4; i++) {
    EXPECT_DOUBLE_EQ(plain[i], expectPlain[i]) << i;
    EXPECT_DOUBLE_EQ(lp[i], expectLp[i]) << i;
  }
}

// With the penalty on, a marked row takes nu = 10 in place of y: an equality gets the sign of its
// mark, a lower row -10, an upper row +10. For a range the marked side alone decides, so a marked
// lower row gives -10 and not 7 - 10. With the penalty off, marked rows give 0.
INSTANTIATE_TEST_SUITE_P(
    Marks, MultiplierMapTest,
    ::testing::Values(
        MultCase{"Unmarked", 1, {0, 0, 0, 0, 0}, {-1.0, -2.0, 3.0, 3.0}},
        MultCase{"ViolatedPenalty", 1, {1, 1, 1, 1, 0}, {10.0, -10.0, 10.0, -10.0}},
        MultCase{"ViolatedBelowPenalty", 1, {-1, 0, 0, 0, 1}, {-10.0, -2.0, 3.0, 10.0}},
        MultCase{"ViolatedNoPenalty", 0, {-1, 1, 1, 0, 1}, {0.0, 0.0, 0.0, 0.0}}),
    [](const ::testing::TestParamInfo<MultCase> &info) { return std::string(info.param.name); });

// Bound multipliers and the clipped LP duals of free, one-sided and two-sided variables.
TEST_F(ContextTest, BoundMultipliersAndReducedCosts) {
  int32_t types[] = {0, 1, 2, 3, 3, 4, 0, 0, 0, 0};
  double xlo[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double xup[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  ctx->varBndType = types;
  ctx->xLoBnds = xlo;
  ctx->xUpBnds = xup;
  const double x[] = {0.5, 0.5, 0.5, 0.2, 0.8, 0.5, 0.5, 0.5, 0.5, 0.5};
  // Negative entries stand for a lower bound in the working set, positive ones for an upper bound
  // and 0 for neither.
  const int32_t bnd[] = {0, 0, 0, 0, 0, 0, -1, -2, 1, 2};
  const double y[] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const double z[] = {-1, 1, -1, 1, -1, 1, -1, -1, -1, 1};
  double lambda[10], plain[10], lp[10];
  // Ten variables and no rows, so the row arguments are null and the outputs hold bound
  // multipliers alone.
  rowToConstraintMultipliers(ctx, x, 1, 10, 0, 0, 1.0, y, nullptr, nullptr, nullptr, bnd, nullptr,
                             z, lambda, plain, lp);
  // The arrays are locals of this test, so the context must let go of them before they go out of
  // scope.
  ctx->varBndType = nullptr;
  ctx->xLoBnds = nullptr;
  ctx->xUpBnds = nullptr;
  const double expLambda[] = {0, 0, 0, 0, 0, 0, -2, -2, 2, 2};
  // The LP value is -z, cut to zero where its sign does not fit the bound. Variable 0 is free and
  // gets 0. Variable 6 is at a lower bound with z = -1, so -z = 1 is cut to 0, while variable 7,
  // marked -2, keeps 1.
  const double expLp[] = {0, -1, 1, -1, 1, -1, 0, 1, 1, -1};
  for (int32_t j = 0; j < 10; j++) {
    EXPECT_DOUBLE_EQ(lambda[j], expLambda[j]) << j;
    EXPECT_DOUBLE_EQ(plain[j], expLambda[j]) << j;
    EXPECT_DOUBLE_EQ(lp[j], expLp[j]) << j;
  }
}

TEST_F(ContextTest, ConstraintToRowMultipliersAndBack) {
  const int32_t kinds[] = {kConEqual, kConLower, kConUpper, kConRange};
  const int32_t conRow[] = {1, 2, 3, 4};
  const double conLambda[] = {1.5, -2.0, 3.0, 4.0};
  double y[5];
  constraintToRowMultipliers(ctx, 4, kinds, conRow, conLambda, y);
  // Signs flip for equality and lower rows. The range multiplier 4 is split evenly into -2 on the
  // lower row and 2 on the upper row.
  const double expect[] = {-1.5, 2.0, 3.0, -2.0, 2.0};
  for (int32_t r = 0; r < 5; r++) EXPECT_DOUBLE_EQ(y[r], expect[r]) << r;
  // No row is marked, so the penalty does not enter and the way back recovers the input; for the
  // range 2 - (-2) = 4.
  const int32_t marks[] = {0, 0, 0, 0, 0}, bnd[] = {0};
  double lambda[4], plain[4], lp[4];
  rowToConstraintMultipliers(ctx, nullptr, 1, 0, 5, 4, 1.0, y, conRow, kinds, marks, bnd, nullptr,
                             nullptr, lambda, plain, lp);
  for (int32_t i = 0; i < 4; i++) EXPECT_DOUBLE_EQ(lambda[i], conLambda[i]) << i;
}

}  // namespace
