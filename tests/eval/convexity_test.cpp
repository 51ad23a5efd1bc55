// Semidefiniteness tests of convexity detection on small triangles.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "eval/convexity.h"
#include "support/model_support.h"

namespace {

// Tests whether small symmetric matrices, given by one triangle, are recognised as positive
// semidefinite. detectConvexity returns 1 for such a matrix and 0 otherwise, with an optional sign
// change first. Two parameterized suites cover the route without row starts and the row-compressed
// one; they differ in whether a NaN draws a warning. A last test checks the workspace sizes.
struct MatrixCase {
  const char *name;
  int negate;
  int32_t n;
  std::vector<int32_t> rows, cols;
  std::vector<double> values;
  int expected;
};

class DetectConvexityTest : public ::testing::TestWithParam<MatrixCase> {
 protected:
  ModelContext h;
};

TEST_P(DetectConvexityTest, InertiaOfTheShiftedMatrix) {
  const MatrixCase &c = GetParam();
  // The caller supplies both scratch arrays, with one entry per variable.
  std::vector<int32_t> work1(c.n), work2(c.n);
  // The null argument stands for the row starts, so the triangle is described by its row and
  // column indexes alone.
  EXPECT_EQ(detectConvexity(h, c.negate, c.n, static_cast<int64_t>(c.values.size()),
                            c.values.data(), nullptr, c.rows.data(), c.cols.data(), work1.data(),
                            work2.data()),
            c.expected);
  // This route stays silent even for the NaN case, which simply counts as not convex.
  EXPECT_EQ(h.takeOutput(), "");
}

// SingularSemidefinite has eigenvalues 0 and 2, and the shift makes the zero one count as
// positive. OffDiagonalOnly has 1 and -1, IndefiniteOnFewVariables 3 and -1, so both fail.
// SemidefiniteOnFewVariables has 0 and 2 on variables 3 and 7, and its eight empty rows do not
// spoil the result. With negate, diag(-2, 3) is judged as diag(2, -3).
INSTANTIATE_TEST_SUITE_P(
    Matrices, DetectConvexityTest,
    ::testing::Values(
        MatrixCase{"PositiveDiagonal", 0, 2, {0, 1}, {0, 1}, {2, 3}, 1},
        MatrixCase{"OneNegativeDiagonal", 0, 2, {0, 1}, {0, 1}, {2, -1}, 0},
        MatrixCase{"NegatedNegativeDiagonal", 1, 2, {0, 1}, {0, 1}, {-2, -3}, 1},
        MatrixCase{"NegatedPositiveDiagonal", 1, 2, {0, 1}, {0, 1}, {-2, 3}, 0},
        MatrixCase{"SingularSemidefinite", 0, 2, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, 1},
        MatrixCase{"PositiveDefinite", 0, 2, {0, 0, 1}, {0, 1, 1}, {2, 1, 2}, 1},
        MatrixCase{"OffDiagonalOnly", 0, 2, {0}, {1}, {1}, 0},
        MatrixCase{"IndefiniteOnFewVariables", 0, 10, {5, 5, 9}, {5, 9, 9}, {1, 2, 1}, 0},
        MatrixCase{"SemidefiniteOnFewVariables", 0, 10, {3, 3, 7}, {3, 7, 7}, {1, -1, 1}, 1},
        MatrixCase{"NaNShowsNothing", 0, 2, {0, 1}, {0, 1}, {1, NAN}, 0}),
    [](const ::testing::TestParamInfo<MatrixCase> &info) { return std::string(info.param.name); });

// The row-compressed route of a QP under the outside linear solvers: rows without a diagonal
// entry get the shift alone; an entry that cannot be factored is reported.
struct RouteCase {
  const char *name;
  // The entries of row i lie from rowStarts[i] up to, but not including, rowStarts[i + 1], so the
  // vector has n + 1 elements.
  std::vector<int64_t> rowStarts;
  std::vector<int32_t> rows, cols;
  std::vector<double> values;
  int expected;
  bool warned;
};

class RowCompressedRouteTest : public ::testing::TestWithParam<RouteCase> {
 protected:
  ModelContext h;
};

TEST_P(RowCompressedRouteTest, ResultAndWarning) {
  const RouteCase &c = GetParam();
  // Both fields are set, and row starts are passed below, to reach the row-compressed route.
  h->isQP = 1;
  h->linsolverUsed = 6;
  const int32_t n = static_cast<int32_t>(c.rowStarts.size()) - 1;
  std::vector<int32_t> work1(n), work2(n);
  EXPECT_EQ(detectConvexity(h, 0, n, static_cast<int64_t>(c.values.size()), c.values.data(),
                            c.rowStarts.data(), c.rows.data(), c.cols.data(), work1.data(),
                            work2.data()),
            c.expected);
  EXPECT_EQ(h.takeOutput(), c.warned ? "WARNING: Error in automatic convexity detection.\n"
                                       "         The model will be treated as non-convex.\n"
                                       "         If your model is convex, set option 'convex=1'.\n"
                                     : "");
}

// In MissingDiagonalGetsTheShift, eliminating row 0 leaves about -1e-10 plus the shift in row 1,
// so the matrix passes because the shift is larger than that. Indefinite has eigenvalues 3 and -1;
// that is an ordinary negative answer and gives no warning, unlike NaN or infinity.
INSTANTIATE_TEST_SUITE_P(
    Routes, RowCompressedRouteTest,
    ::testing::Values(
        RouteCase{"MissingDiagonalGetsTheShift", {0, 2, 2}, {0, 0}, {0, 1}, {1, 1e-5}, 1, false},
        RouteCase{"Indefinite", {0, 2, 3}, {0, 0, 1}, {0, 1, 1}, {1, 2, 1}, 0, false},
        RouteCase{"NaNIsAnError", {0, 2, 3}, {0, 0, 1}, {0, 1, 1}, {1, NAN, 1}, 0, true},
        RouteCase{"InfinityIsAnError", {0, 1, 2}, {0, 1}, {0, 1}, {1, INFINITY}, 0, true}),
    [](const ::testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

TEST(ConvexityWorkspaceTest, KeepFollowsTheSizesAndFactorSpacesStartAtTheFloor) {
  int64_t lkeep = 0, lfact = 0, lifact = 0;
  convexityWorkspace(10, 20, &lkeep, &lfact, &lifact);
  EXPECT_EQ(lkeep, 2 * 20 + 6 * 10 + 42);
  // 2·20 + 3·10 + 1 = 71 lies far below the floor of 100000.
  EXPECT_EQ(lfact, 100000);
  EXPECT_EQ(lifact, 100000);
  // These sizes exceed the floor. 1.5·700001 = 1050001.5 is cut to 1050001.
  convexityWorkspace(100000, 200000, &lkeep, &lfact, &lifact);
  EXPECT_EQ(lkeep, 1000042);
  EXPECT_EQ(lfact, 700001);   // 2 nnz + 3 N + 1
  EXPECT_EQ(lifact, 1050001);  // 1.5 times that
}

}  // namespace
