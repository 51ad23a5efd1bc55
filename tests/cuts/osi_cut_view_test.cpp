// The read-only Osi view: bounds and activities from the entries, the cached matrices, the
// consistent row descriptions and the clone.
#include "cuts/osi_cut_view.h"

#include <gtest/gtest.h>

#include <CoinPackedMatrix.hpp>

#include <memory>
#include <string>
#include <vector>

#include "support/test_constants.h"

namespace {

// Two rows over three columns. Row 0 has two entries for column 1 (values -1 and 3); row 1 has one
// visible entry and three that name no loaded column or row.
struct ViewData {
  // Entries are triplets across rows, cols and vals. The last three, (1, 3), (1, -1) and (5, 0),
  // fall outside the 2 by 3 matrix and carry 7, so that a leak into a sum or matrix would be
  // visible.
  std::vector<int> rows{0, 0, 0, 1, 1, 1, 5};
  std::vector<int> cols{0, 1, 1, 2, 3, -1, 0};
  std::vector<double> vals{2, -1, 3, 1, 7, 7, 7};
  std::vector<double> lo{0, -1, 0}, up{1, 4, 9};
  // The inequality values are packed: with no equality rows, 0.5 belongs to row 0 and 1.5 to row
  // 1, but with one equality row, 0.5 belongs to row 1.
  std::vector<double> point{1, 2, 3, 0.5, 1.5};  // columns, then the inequality rows' values
  std::vector<int> integral{1, 0, 1};
  std::vector<double> constants{10, 20};
  std::vector<int> status{0, -1};

  // The view goes on reading these vectors after the load, so the ViewData must outlive it and the
  // vectors must not be resized.
  void load(OsiOmbrixCutSolverInterface &view, int numEqualityRows) {
    view.loadRelaxation(3, 2, numEqualityRows, lo.data(), up.data(), kInf, point.data(),
                        integral.data(), constants.data(), status.data(),
                        static_cast<int>(vals.size()), cols.data(), rows.data(), vals.data());
  }
};

// Presented matrix: row 0 = [-2, +1 and -3 (separate), 0], row 1 = [0, 0, -1]; at the point the
// activities are -2 + 2 - 6 = -6 and -3.
constexpr double kActivity0 = -6.0, kActivity1 = -3.0;

struct BoundCase {
  const char *name;
  int numEqualityRows;
  double lower0, upper0, lower1, upper1;
  const char *senses;
};

class ViewBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ViewBounds, BoundsSensesAndRightHandSidesDescribeTheSameRows) {
  const BoundCase &c = GetParam();
  ViewData d;
  OsiOmbrixCutSolverInterface view;
  d.load(view, c.numEqualityRows);
  const double *lower = view.getRowLower();
  EXPECT_DOUBLE_EQ(lower[0], c.lower0);
  EXPECT_DOUBLE_EQ(lower[1], c.lower1);
  const double *upper = view.getRowUpper();
  EXPECT_DOUBLE_EQ(upper[0], c.upper0);
  EXPECT_DOUBLE_EQ(upper[1], c.upper1);
  const double *rhs = view.getRightHandSide();
  EXPECT_DOUBLE_EQ(rhs[0], c.upper0);
  EXPECT_DOUBLE_EQ(rhs[1], c.upper1);
  // The senses are read as exactly two characters, one for each row, without relying on a
  // terminator.
  EXPECT_EQ(std::string(view.getRowSense(), 2), c.senses);
  // An L row has one finite side and an E row has equal sides, so the range is 0 in each case.
  EXPECT_DOUBLE_EQ(view.getRowRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(view.getInfinity(), kInf);
}

// An inequality's upper bound is constant + row value + activity: 10 + 0.5 - 6 = 4.5 for row 0 and
// 20 + 1.5 - 3 = 18.5 for row 1. An equality row drops the row value and has the same number on
// both sides: 10 - 6 = 4 and 20 - 3 = 17.
INSTANTIATE_TEST_SUITE_P(
    EqualityRows, ViewBounds,
    ::testing::Values(
        BoundCase{"none", 0, -kInf, 10 + 0.5 + kActivity0, -kInf,
                  20 + 1.5 + kActivity1, "LL"},
        BoundCase{"first", 1, 10 + kActivity0, 10 + kActivity0, -kInf,
                  20 + 0.5 + kActivity1, "EL"},
        BoundCase{"all", 2, 10 + kActivity0, 10 + kActivity0, 20 + kActivity1,
                  20 + kActivity1, "EE"}),
    [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

TEST(OsiCutView, ActivitiesSumDuplicateEntriesAndIgnoreForeignOnes) {
  ViewData d;
  OsiOmbrixCutSolverInterface view;
  d.load(view, 0);
  const double *activity = view.getRowActivity();
  EXPECT_DOUBLE_EQ(activity[0], kActivity0);
  EXPECT_DOUBLE_EQ(activity[1], kActivity1);
}

TEST(OsiCutView, MatricesHoldTheNegatedVisibleEntriesWithDuplicatesSeparate) {
  ViewData d;
  OsiOmbrixCutSolverInterface view;
  d.load(view, 0);
  EXPECT_EQ(view.getNumElements(), 4);
  const CoinPackedMatrix *byRow = view.getMatrixByRow();
  ASSERT_TRUE(byRow->isColOrdered() == false);
  EXPECT_EQ(byRow->getNumRows(), 2);
  EXPECT_EQ(byRow->getNumCols(), 3);
  EXPECT_EQ(byRow->getNumElements(), 4);
  const CoinShallowPackedVector row0 = byRow->getVector(0);
  ASSERT_EQ(row0.getNumElements(), 3);
  // Column 1 must appear twice, with -1 and 3 negated to 1 and -3; merging the two would leave a
  // single -2.
  EXPECT_EQ(std::vector<int>(row0.getIndices(), row0.getIndices() + 3), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(std::vector<double>(row0.getElements(), row0.getElements() + 3),
            (std::vector<double>{-2, 1, -3}));
  const CoinPackedMatrix *byCol = view.getMatrixByCol();
  ASSERT_TRUE(byCol->isColOrdered());
  EXPECT_EQ(byCol->getNumElements(), 4);
  EXPECT_EQ(byCol->getVector(1).getNumElements(), 2);
  EXPECT_EQ(byCol->getVector(2).getElements()[0], -1.0);

  // Built once: a later request returns the same matrices even when the entries changed.
  d.vals[0] = 100;
  EXPECT_EQ(view.getMatrixByRow(), byRow);
  EXPECT_EQ(view.getMatrixByCol(), byCol);
  EXPECT_EQ(byRow->getVector(0).getElements()[0], -2.0);
}

TEST(OsiCutView, PointIntegralityAndBasisComeFromTheCallersArrays) {
  ViewData d;
  OsiOmbrixCutSolverInterface view;
  d.load(view, 0);
  const double *x = view.getColSolution();
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{1, 2, 3}));
  // Comparing addresses shows that the view hands out the caller's bounds rather than a copy.
  EXPECT_EQ(view.getColLower(), d.lo.data());
  EXPECT_EQ(view.getColUpper(), d.up.data());
  EXPECT_TRUE(view.isInteger(0));
  EXPECT_TRUE(view.isContinuous(1));
  // Index 3 is one past the last column and is answered with false.
  EXPECT_FALSE(view.isInteger(3));
  EXPECT_TRUE(view.isBinary(0));
  EXPECT_FALSE(view.isBinary(2));  // integer, but bounded by 9
  int cstat[3], rstat[2];
  view.getBasisStatus(cstat, rstat);
  // In Osi's codes 1 is basic, 2 is at upper and 3 is at lower. Columns are reported as basic
  // here; row status 0 maps to 1, -1 to 2 and 7 to 3.
  EXPECT_EQ(std::vector<int>(cstat, cstat + 3), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(rstat[0], 1);
  EXPECT_EQ(rstat[1], 2);
  // The status array is read anew on each request, so this change reaches the second call.
  d.status[1] = 7;
  view.getBasisStatus(cstat, rstat);
  EXPECT_EQ(rstat[1], 3);
}

TEST(OsiCutView, ChangeRequestsLeaveTheViewAsItWas) {
  ViewData d;
  OsiOmbrixCutSolverInterface view;
  d.load(view, 0);
  view.setColLower(0, -5.0);
  view.setRowUpper(1, 0.0);
  view.setContinuous(0);
  view.initialSolve();
  // The setter did not write through to the caller's array, although the view shares it.
  EXPECT_EQ(d.lo[0], 0.0);
  EXPECT_DOUBLE_EQ(view.getRowUpper()[1], 20 + 1.5 + kActivity1);
  EXPECT_TRUE(view.isInteger(0));
  // initialSolve solves nothing, so no optimality is claimed. The objective pointer below is null,
  // and code using the view must not read through it.
  EXPECT_FALSE(view.isProvenOptimal());
  EXPECT_EQ(view.getObjCoefficients(), nullptr);
}

TEST(OsiCutView, CloneViewsTheSameArraysWithItsOwnMatrices) {
  ViewData d;
  OsiOmbrixCutSolverInterface view;
  d.load(view, 1);
  view.setDblParam(OsiPrimalTolerance, 1e-3);
  const CoinPackedMatrix *byRow = view.getMatrixByRow();
  // clone() hands over an owning raw pointer, which the unique_ptr releases.
  std::unique_ptr<OsiSolverInterface> copy(view.clone());
  ASSERT_NE(dynamic_cast<OsiOmbrixCutSolverInterface *>(copy.get()), nullptr);
  // Separate matrices let the view and its clone be destroyed in either order.
  EXPECT_NE(copy->getMatrixByRow(), byRow);
  EXPECT_EQ(copy->getMatrixByRow()->getNumElements(), 4);
  EXPECT_DOUBLE_EQ(copy->getRowUpper()[1], view.getRowUpper()[1]);
  EXPECT_EQ(copy->getRowSense()[0], 'E');
  EXPECT_DOUBLE_EQ(copy->getInfinity(), kInf);
  double tolerance = 0;
  copy->getDblParam(OsiPrimalTolerance, tolerance);
  EXPECT_DOUBLE_EQ(tolerance, 1e-3);
  d.point[0] = 0;  // both still read the caller's point
  EXPECT_DOUBLE_EQ(copy->getRowActivity()[0], view.getRowActivity()[0]);
}

}  // namespace
