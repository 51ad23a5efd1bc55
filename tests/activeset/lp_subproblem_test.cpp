// LP subproblem formulation: elastic columns per penalty mode, bounds, objective and matrix.
#include "activeset/lp_subproblem.h"

#include <float.h>

#include <string>
#include <tuple>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/clp_adapter.h"

namespace {

// One matrix element as (column, row, value).
using Element = std::tuple<int32_t, int32_t, double>;

std::vector<Element> elementsOf(const ActiveSetState *as) {
  std::vector<Element> out;
  for (int32_t j = 0; j < as->asNumLpCols; j++)
    for (int64_t k = as->lpColStarts[j]; k < as->lpColStarts[j + 1]; k++) {
      EXPECT_EQ(as->lpColIndex[k], j);
      out.emplace_back(j, as->lpRowIndex[k], as->lpValues[k]);
    }
  return out;
}

struct LpModeCase {
  const char *name;
  int32_t mode;
  int32_t cols;
  std::vector<Element> elements;  // whole matrix, column by column
};

class LpModes : public ActiveSetParamFixture<LpModeCase> {};

TEST_P(LpModes, ElasticColumnsFollowThePenalisedRows) {
  const LpModeCase &c = GetParam();
  load(mixedProblem());
  ctx->penaltyParam = 7.0;
  setupLpSubproblem(ctx, c.mode);
  EXPECT_EQ(as->asPenaltyMode, c.mode);
  ASSERT_EQ(as->asNumLpCols, c.cols);
  EXPECT_EQ(as->asLpNnz, static_cast<int64_t>(c.elements.size()));
  EXPECT_EQ(elementsOf(as), c.elements);
  const std::vector<double> grad = {1, -1, 2};
  for (int32_t j = 0; j < c.cols; j++) {
    EXPECT_EQ(as->lpObjective[j], j < 3 ? grad[j] : 7.0) << j;
    if (j >= 3) {
      EXPECT_EQ(as->lpColLower[j], 0.0);
      EXPECT_EQ(as->lpColUpper[j], DBL_MAX);
    }
  }
}

const std::vector<Element> kStepColumns = {{0, 0, 1.0}, {0, 3, -1.0}, {1, 0, 2.0},
                                           {1, 1, 3.0}, {1, 3, -2.0}, {2, 2, 4.0}};

std::vector<Element> withElastic(std::vector<Element> tail) {
  std::vector<Element> all = kStepColumns;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Formulation, LpModes,
    ::testing::Values(
        LpModeCase{"NoPenalty", 0, 3, kStepColumns},
        LpModeCase{"AllRows", 1, 9,
                   withElastic({{3, 0, -1.0}, {4, 1, -1.0}, {5, 0, 1.0}, {6, 1, 1.0}, {7, 2, 1.0},
                                {8, 3, 1.0}})},
        // Linear rows 0 and 2 lose their columns; the complementarity row keeps its own.
        LpModeCase{"NonlinearRowsOnly", 2, 6,
                   withElastic({{3, 1, -1.0}, {4, 1, 1.0}, {5, 3, 1.0}})}),
    [](const ::testing::TestParamInfo<LpModeCase> &i) { return std::string(i.param.name); });

TEST_F(ActiveSetFixture, OnlyLinearRowsGiveNoElasticColumnsInModeTwo) {
  AsProblem p = mixedProblem();
  p.cType = {1, 1, 1};
  p.rowCon = {0, 1, 2, 2};  // the last row is the second row of a linear range
  ctx->numRangedCons = 1;
  load(p);
  setupLpSubproblem(ctx, 2);
  EXPECT_EQ(as->asNumLpCols, 3);
  EXPECT_EQ(as->asLpNnz, 6);
  EXPECT_EQ(elementsOf(as), kStepColumns);
}

// Bounds by engine: Clp's infinity is the largest double and its finite bounds are clipped.
struct BoundsCase {
  const char *name;
  int32_t lpSolver;
  double inf;
  double clip;
};

class LpEngineBounds : public ActiveSetParamFixture<BoundsCase> {};

TEST_P(LpEngineBounds, InfinityAndClipping) {
  const BoundsCase &c = GetParam();
  AsProblem p = mixedProblem();
  p.radius = 1e16;
  ctx->act_lpsolver = c.lpSolver;
  load(p);
  setupLpSubproblem(ctx, 1);
  EXPECT_EQ(as->lpColLower[1], -c.clip);  // free variable: the radius, clipped for Clp
  EXPECT_EQ(as->lpColUpper[1], c.clip);
  EXPECT_EQ(as->lpColLower[0], -1.0);     // finite bounds pass
  EXPECT_EQ(as->lpColUpper[0], 4.0);
  EXPECT_EQ(as->lpColUpper[8], c.inf);    // elastic column
  EXPECT_EQ(as->lpRowUpper[2], c.inf);    // inequality row
  EXPECT_EQ(as->lpRowLower[2], -2.0);
  EXPECT_EQ(as->lpRowUpper[1], 1.0);      // equality row: both bounds -c
  EXPECT_EQ(as->lpRowLower[1], 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Formulation, LpEngineBounds,
    ::testing::Values(BoundsCase{"Clp", 1, DBL_MAX, 9.99e14}, BoundsCase{"Cplex", 2, 1e20, 1e16},
                      BoundsCase{"Xpress", 3, 1e20, 1e16}),
    [](const ::testing::TestParamInfo<BoundsCase> &i) { return std::string(i.param.name); });

TEST_F(ActiveSetFixture, HugeEqualityValueGivesBothRowBoundsAtTheClip) {
  AsProblem p = mixedProblem();
  p.con[0] = 2e15;
  load(p);
  setupLpSubproblem(ctx, 1);
  EXPECT_EQ(as->lpRowLower[0], -9.99e14);
  EXPECT_EQ(as->lpRowUpper[0], -9.99e14);
}

TEST_F(ActiveSetFixture, LowerBoundBeyondTheRadiusFixesTheStep) {
  AsProblem p = mixedProblem();
  p.lo[0] = 5;
  p.up[0] = 9;
  p.x[0] = 1;
  p.radius = 2;
  load(p);
  setupLpSubproblem(ctx, 1);
  EXPECT_EQ(as->lpColLower[0], 4.0);
  EXPECT_EQ(as->lpColUpper[0], 4.0);
}

// The MISQP box takes the integer radius by the internal variable types: here presolve removed
// user variable 0, so internal variable 0 is the continuous user variable 1 and internal
// variable 1 the integer user variable 2.
TEST_F(ActiveSetFixture, MisqpBoxReadsTheInternalVariableTypes) {
  load(mixedProblem());
  ctx->asMisqp = 1;
  as->asSqpStep = 1;
  as->asTrustRadius = 3;
  as->asMisqpRadius = 0.5;
  copyInto(&ctx->varType, std::vector<int32_t>{0, 1, 0});
  ctx->app_n = 4;
  copyInto(&ctx->app_varType, std::vector<int32_t>{1, 0, 1, 0});
  setupLpSubproblem(ctx, 1);
  EXPECT_EQ(as->lpColLower[0], -1.0);  // bound 0 - x, within the trust radius
  EXPECT_EQ(as->lpColUpper[0], 3.0);
  EXPECT_EQ(as->lpColLower[1], -0.5);  // integer: the MISQP radius
  EXPECT_EQ(as->lpColUpper[1], 0.5);
}

TEST_F(ActiveSetFixture, LinearProgramUsesTheVariableBoundsAlone) {
  load(mixedProblem());
  ctx->problemClass = 1;
  as->asLpTrustRadius = 0.5;
  setupLpSubproblem(ctx, 0);
  EXPECT_EQ(as->lpColLower[0], -1.0);
  EXPECT_EQ(as->lpColUpper[0], 4.0);
  EXPECT_EQ(as->lpColLower[1], -DBL_MAX);  // free: infinite, not clipped
  EXPECT_EQ(as->lpColUpper[1], DBL_MAX);
  EXPECT_EQ(as->lpColLower[2], 0.0);       // fixed variable
  EXPECT_EQ(as->lpColUpper[2], 0.0);
}

TEST_F(ActiveSetFixture, StopPenalizingLinearRebuildsForModeTwoAndRenewsTheClpModel) {
  load(mixedProblem());
  setupLpSubproblem(ctx, 1);
  as->lpReloadModel = 0;
  ASSERT_EQ(stopPenalizingLinear(ctx), 0);
  EXPECT_EQ(as->asPenaltyMode, 2);
  EXPECT_EQ(as->asNumLpCols, 6);
  EXPECT_EQ(elementsOf(as), withElastic({{3, 1, -1.0}, {4, 1, 1.0}, {5, 3, 1.0}}));
  EXPECT_EQ(as->lpReloadModel, 1);
  ASSERT_NE(as->clpModel, nullptr);
  EXPECT_EQ(clpGetNumRows(as->clpModel), 0);
}

TEST_F(ActiveSetFixture, StopPenalizingLinearWithoutAnEngineModelFails) {
  ctx->act_lpsolver = 2;
  load(mixedProblem());
  setupLpSubproblem(ctx, 1);
  as->lpReloadModel = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(stopPenalizingLinear(ctx), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to create CPLEX model.\n");
  EXPECT_EQ(ctx->returnCode, -501);
  EXPECT_EQ(ctx->status, 5);
}

TEST_F(ActiveSetFixture, ResetLpBasisClearsStatusesAndRowDuals) {
  load(mixedProblem());
  setupLpSubproblem(ctx, 1);
  std::fill(as->lpBasis, as->lpBasis + 13, 3);
  std::fill(as->lpRowDuals, as->lpRowDuals + 5, 1.0);
  resetLpBasis(ctx, 4, as->lpBasis, as->lpRowDuals);
  for (int k = 0; k < 13; k++) EXPECT_EQ(as->lpBasis[k], 0);
  for (int k = 0; k < 5; k++) EXPECT_EQ(as->lpRowDuals[k], 0.0);
}

}  // namespace
