// Working-set identification, the working-set matrix and the crossover basis guess.
#include "activeset/working_set.h"

#include <string>
#include <vector>

#include "active_set_fixture.h"
#include "activeset/lp_subproblem.h"

namespace {

// The LP basis of the mixed problem: every column and row basic unless a test says otherwise.
class WorkingSet : public ActiveSetFixture {
 protected:
  void setUpLp(int32_t mode) {
    load(mixedProblem());
    setupLpSubproblem(ctx, mode);
    allocWorkingSetArrays(ctx);
    basis.assign(static_cast<size_t>(as->asNumLpCols + as->asNumRows), kLpBasic);
    step.assign(static_cast<size_t>(as->asNumLpCols), 0.0);
  }
  int32_t &rowStatus(int32_t i) { return basis[static_cast<size_t>(as->asNumLpCols + i)]; }
  void identify() { identifyActiveSet(ctx, step.data(), basis.data(), as->asLpTrustRadius); }
  std::vector<int32_t> basis;
  std::vector<double> step;
};

// SLQP rule per row under mode 2: (row, row status, status of its elastic columns or -1, active).
struct RowCase {
  const char *name;
  int32_t row;
  int32_t rowStatus;
  int32_t elasticStatus;
  bool active;
};

class WorkingSetRows : public WorkingSet, public ::testing::WithParamInterface<RowCase> {};

TEST_P(WorkingSetRows, SlqpRowRule) {
  const RowCase &c = GetParam();
  setUpLp(2);  // elastic columns: 3 and 4 for row 1, 5 for row 3
  rowStatus(c.row) = c.rowStatus;
  if (c.row == 1) basis[3] = basis[4] = c.elasticStatus;
  if (c.row == 3) basis[5] = c.elasticStatus;
  identify();
  EXPECT_EQ(as->asConWorkSet[c.row] != 0, c.active);
  EXPECT_EQ(as->asWorkSetSize, c.active ? 1 : 0);
  EXPECT_EQ(as->asWorkSetChanges, c.active ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Identification, WorkingSetRows,
    ::testing::Values(RowCase{"LinearEqualityNonbasic", 0, kLpAtUpper, -1, true},
                      RowCase{"LinearEqualityBasic", 0, kLpBasic, -1, false},
                      RowCase{"PenalisedEqualityElasticAtLower", 1, kLpAtLower, kLpAtLower, true},
                      RowCase{"PenalisedEqualityElasticBasic", 1, kLpAtLower, kLpBasic, false},
                      RowCase{"LinearInequalityAtLower", 2, kLpAtLower, -1, true},
                      RowCase{"LinearInequalityAtUpper", 2, kLpAtUpper, -1, false},
                      RowCase{"ComplementarityElasticAtLower", 3, kLpAtLower, kLpAtLower, true},
                      RowCase{"ComplementarityElasticBasic", 3, kLpAtLower, kLpBasic, false}),
    [](const ::testing::TestParamInfo<RowCase> &i) { return std::string(i.param.name); });

TEST_F(WorkingSet, NeverMoreThanNEntries) {
  setUpLp(1);
  for (int32_t i = 0; i < 4; i++) rowStatus(i) = kLpAtLower;
  std::fill(basis.begin() + 3, basis.begin() + 9, kLpAtLower);  // elastic columns
  basis[2] = kLpAtLower;                                      // fixed variable at its bound
  identify();
  EXPECT_EQ(as->asWorkSetSize, 3);
  EXPECT_EQ(as->asNumActiveEq, 2);
  EXPECT_EQ(as->asNumActiveIneq, 1);
  EXPECT_EQ(as->asNumActiveBnds, 0);
  EXPECT_EQ(std::vector<int32_t>(as->asConWorkSet, as->asConWorkSet + 4),
            (std::vector<int32_t>{1, 2, 3, 0}));
  EXPECT_EQ(as->asBndWorkSet[2], 0);
  // Row 3 (c + J d = 0) and the fixed variable (on its bound) were left out though active.
  EXPECT_EQ(as->asDegenerateCount, 2);
  EXPECT_EQ(as->asLinCon[3], 0.0);
}

TEST_F(WorkingSet, FixedVariableEntersWithTwoAndGivesOneMatrixRow) {
  setUpLp(1);
  rowStatus(2) = kLpAtLower;
  basis[7] = kLpAtLower;  // row 2's elastic column
  basis[2] = kLpAtLower;
  basis[0] = kLpAtUpper;  // x0 + d0 = 5 is its upper bound: the step lies on it
  step[0] = 4.0;
  identify();
  EXPECT_EQ(as->asBndWorkSet[0], 1);
  EXPECT_EQ(as->asBndWorkSet[2], -2);
  EXPECT_EQ(as->asLpMarks[0], 0);
  EXPECT_EQ(as->asLpMarks[1], 0);  // free variable, basic column
  ASSERT_EQ(as->asWsJacNnz, 3);
  // Row 2 holds one Jacobian entry (variable 3, value 4), then the upper bound of variable 1
  // and the fixed variable's bound, one row each.
  const std::vector<int32_t> rows(as->asWsJacRows, as->asWsJacRows + 3);
  const std::vector<int32_t> cols(as->asWsJacCols, as->asWsJacCols + 3);
  const std::vector<double> vals(as->asWsJacVals, as->asWsJacVals + 3);
  EXPECT_EQ(rows, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(cols, (std::vector<int32_t>{3, 1, 3}));
  EXPECT_EQ(vals, (std::vector<double>{4.0, -1.0, 1.0}));
  identify();
  EXPECT_EQ(as->asUnchangedIters, 1);
}

TEST_F(WorkingSet, LpMarksOfColumnsOutsideTheSet) {
  setUpLp(1);
  basis[0] = kLpAtLower;  // at its box bound -radius, far from the variable bound 0
  basis[1] = kLpAtUpper;
  as->asLpTrustRadius = 0.5;
  step[0] = -0.5;
  step[1] = 0.5;
  identify();
  EXPECT_EQ(as->asBndWorkSet[0], 0);
  EXPECT_EQ(as->asLpMarks[0], -1);
  EXPECT_EQ(as->asLpMarks[1], 1);
}

// SQP identification: relative tolerance 1e-4 on rows (to max(1, |c|)) and bounds (to
// max(1, |bound|)), whatever the basis says.
struct SqpCase {
  const char *name;
  double con;       // value of the single equality row
  double rowGap;    // c + J d
  double lower;     // lower bound of variable 1 (x1 = lower - 1)
  double boundGap;  // lower - x - d
  bool rowActive;
  bool boundActive;
};

class SqpIdentification : public ActiveSetParamFixture<SqpCase> {};

TEST_P(SqpIdentification, RelativeTolerance) {
  const SqpCase &c = GetParam();
  AsProblem p;
  p.lo = {-1e20, c.lower};
  p.up = {1e20, 1e20};
  p.bndType = {0, 1};
  p.x = {0, c.lower - 1};
  p.grad = {0, 0};
  p.numEq = 1;
  p.rowCon = {0};
  p.cType = {0};
  p.con = {c.con};
  p.jacRows = {1};
  p.jacCols = {1};
  p.jacVals = {1};
  load(p);
  as->asSqpStep = 1;
  setupLpSubproblem(ctx, 0);
  allocWorkingSetArrays(ctx);
  const std::vector<int32_t> basis(3, kLpBasic);
  const double step[2] = {c.rowGap - c.con, 1 - c.boundGap};
  identifyActiveSet(ctx, step, basis.data(), 1.0);
  EXPECT_EQ(as->asConWorkSet[0] != 0, c.rowActive);
  EXPECT_EQ(as->asBndWorkSet[1] == -1, c.boundActive);
}

INSTANTIATE_TEST_SUITE_P(
    Identification, SqpIdentification,
    ::testing::Values(SqpCase{"InsideLargeValues", 1e3, 0.09, 1e3, 0.09, true, true},
                      SqpCase{"OutsideLargeValues", 1e3, 0.11, 1e3, 0.11, false, false},
                      SqpCase{"InsideSmallValues", 0.5, 9e-5, 0.5, 9e-5, true, true},
                      SqpCase{"OutsideSmallValues", 0.5, 1.1e-4, 0.5, 1.1e-4, false, false}),
    [](const ::testing::TestParamInfo<SqpCase> &i) { return std::string(i.param.name); });

// Crossover basis guess: variable 0 bound in the working set... see each expectation.
class BasisGuess : public ActiveSetFixture {
 protected:
  void SetUp() override {
    ActiveSetFixture::SetUp();
    AsProblem p;
    p.lo = {-10, -5, -10};
    p.up = {10, 10, 10};
    p.bndType = {3, 3, 3};
    p.x = {0, 0, 0};
    p.grad = {-4, 2, -4};
    p.numEq = 0;
    p.rowCon = {0};
    p.cType = {1};
    p.con = {0};
    p.jacRows = {1};
    p.jacCols = {1};
    p.jacVals = {1};
    p.radius = 1.0;
    load(p);
    as->asLambda[0] = 3;  // Lagrangian gradient: (-1, 2, -4)
    allocWorkingSetArrays(ctx);
    as->asConWorkSet[0] = 1;  // the row is in the crossover working set
    ctx->inCrossover = 1;
  }
};

TEST_F(BasisGuess, RatioTestFillsTheMissingNonbasicEntries) {
  // Ratios: variable 2 1/4, variable 1 1/2, variable 0 1; two entries are missing.
  setupLpSubproblem(ctx, 0);
  EXPECT_EQ(std::vector<int32_t>(as->lpBasis, as->lpBasis + 4),
            (std::vector<int32_t>{kLpBasic, kLpAtLower, kLpAtUpper, kLpAtLower}));
}

TEST_F(BasisGuess, VariableWhoseBoundIsNotTheRadiusIsSkipped) {
  ctx->xUpBnds[2] = 0.5;  // its upper box bound is the variable bound
  setupLpSubproblem(ctx, 0);
  EXPECT_EQ(std::vector<int32_t>(as->lpBasis, as->lpBasis + 4),
            (std::vector<int32_t>{kLpAtUpper, kLpAtLower, kLpBasic, kLpAtLower}));
}

TEST_F(BasisGuess, WorkingSetBoundsOnlyForALinearProgram) {
  ctx->problemClass = 1;
  as->asBndWorkSet[1] = 1;
  setupLpSubproblem(ctx, 0);
  EXPECT_EQ(std::vector<int32_t>(as->lpBasis, as->lpBasis + 4),
            (std::vector<int32_t>{kLpBasic, kLpAtUpper, kLpBasic, kLpAtLower}));
}

}  // namespace
