// Start points of the runs after a phase switch: the feasibility run from the optimality-run
// point kept at the entry, the optimality run from the end of the feasibility run.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "barrier/barrier_cg.h"
#include "support/context_fixture.h"

namespace {

// Two variables (x0 >= 0), one inequality row 0 with value c and bound b. The optimality run
// lays out [x0 x1 | s | x0-bound slack]; the feasibility run adds one elastic column:
// [x0 x1 e | s | x0-bound slack, e-bound slack].
class PhaseStart : public ContextFixture<::testing::Test> {
 protected:
  void useFeasibilityLayout(int32_t kind, double c, double b) {
    kind_ = {kind};
    c_ = {c};
    lo_ = {b};
    up_ = {b};
    ctx->n = 2;
    ctx->m = 1;
    ctx->conType = kind_.data();
    ctx->c = c_.data();
    ctx->cLoBnds = lo_.data();
    ctx->cUpBnds = up_.data();
    ctx->barRowOfCon = row_.data();
    ctx->penalizedCons = row_.data();
    ctx->numPenalizedCons = 1;
    ctx->numElasticVars = 1;
    ctx->barNumEqRows = 0;
    ctx->barNumVars = 3;
    ctx->barNumSlacks = 1;
    ctx->barRelaxColStart = 3;
    ctx->numVarBounds = 1;
    ctx->barLength = 6;
    ctx->barX = x_.data();
    ctx->feasEntryMu = 0.01;
  }
  // Keeps pointers to arrays of the test out of the release of the context.
  void TearDown() override {
    ctx->conType = ctx->barRowOfCon = ctx->penalizedCons = nullptr;
    ctx->c = ctx->cLoBnds = ctx->cUpBnds = ctx->barX = nullptr;
    ContextFixture::TearDown();
  }
  std::vector<int32_t> kind_, row_{0};
  std::vector<double> c_, lo_, up_, x_ = std::vector<double>(6, -1.0);
};

struct ElasticCase {
  const char *name;
  int32_t kind;
  double c, bound, savedSlack;
  double elastic, slack;
};

class ElasticStart : public PhaseStart, public ::testing::WithParamInterface<ElasticCase> {};

TEST_P(ElasticStart, ElasticColumnTakesWhatTheSlackDoesNotCover) {
  const ElasticCase &p = GetParam();
  useFeasibilityLayout(p.kind, p.c, p.bound);
  // The optimality-run point as the entry kept it.
  ctx->barNumVars = 2;
  ctx->barLength = 4;
  double opt[4] = {0.5, 2.0, p.savedSlack, 0.7};
  ctx->barX = opt;
  enterFeasPhase(ctx);
  useFeasibilityLayout(p.kind, p.c, p.bound);
  ctx->optPhaseIters = 3;
  feasRunStartPoint(ctx);
  EXPECT_NEAR(x_[2], p.elastic, 1e-15);
  EXPECT_NEAR(x_[3], p.slack, 1e-15);
  EXPECT_EQ(x_[4], 0.7);        // x0's bound slack as the optimality run had it
  EXPECT_EQ(x_[5], x_[2]);      // the elastic column's bound slack is its value
  EXPECT_EQ(x_[0], -1.0);       // the variables themselves are not this routine's
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ElasticStart,
    ::testing::Values(ElasticCase{"SlackCoversLowerRow", 1, 0.4, 1.0, 0.3, 0.9, 0.3},
                      ElasticCase{"SlackJustCoversResidual", 1, 1.2, 1.0, 0.2, 0.2 + 1e-8 - 0.2,
                              0.2 + 1e-8},
                      ElasticCase{"ResidualAboveSlack", 1, 2.0, 1.0, 0.3, 1e-8, 1.0 + 1e-8},
                      ElasticCase{"UpperRow", 2, 3.0, 1.0, 0.5, 2.5, 0.5}),
    [](const ::testing::TestParamInfo<ElasticCase> &info) { return std::string(info.param.name); });

TEST_F(PhaseStart, EqualityRowSplitsItsResidualOverTwoElasticColumns) {
  useFeasibilityLayout(4, 1.5, 1.0);
  ctx->barNumSlacks = 0;
  ctx->numElasticVars = 2;
  ctx->barNumVars = ctx->barRelaxColStart = 4;
  ctx->barLength = 7;
  x_.assign(7, -1.0);
  // The optimality-run point [x0 x1 | x0-bound slack] as the entry keeps it.
  double opt[3] = {0.5, 2.0, 0.7};
  ctx->barX = opt;
  ctx->barNumVars = 2;
  ctx->barLength = 3;
  ctx->mu = 0.01;  // the barrier parameter at the switch
  enterFeasPhase(ctx);
  ctx->barX = x_.data();
  ctx->barNumVars = 4;
  ctx->barLength = 7;
  ctx->optPhaseIters = 1;
  feasRunStartPoint(ctx);
  const double root = 0.5 * sqrt(0.25 + 1e-4);
  EXPECT_DOUBLE_EQ(x_[2], 0.5 * (0.01 + 0.5) + root);
  EXPECT_DOUBLE_EQ(x_[3], 0.5 * (0.01 - 0.5) + root);
  EXPECT_NEAR(x_[2] - x_[3], 0.5, 1e-15);
  EXPECT_EQ(x_[4], 0.7);
  EXPECT_EQ(x_[5], x_[2]);
  EXPECT_EQ(x_[6], x_[3]);
}

TEST_F(PhaseStart, OptimalityRunTakesTheSlacksOfTheFeasibilityRun) {
  useFeasibilityLayout(1, 0.4, 1.0);
  double feas[6] = {0.5, 2.0, 0.9, 0.25, 0.125, 0.9};
  ctx->barX = feas;
  leaveFeasPhase(ctx);
  // The optimality run has no elastic column: [x0 x1 | s | x0-bound slack].
  std::vector<double> opt(4, -1.0);
  ctx->barX = opt.data();
  ctx->numPenalizedCons = ctx->numElasticVars = 0;
  ctx->barNumVars = ctx->barRelaxColStart = 2;
  ctx->barLength = 4;
  optRunStartPoint(ctx);
  EXPECT_EQ(opt[2], 0.25);
  EXPECT_EQ(opt[3], 0.125);
  // With no optimality iteration since the return, the next feasibility run reuses that point.
  ctx->barX = x_.data();
  ctx->numPenalizedCons = ctx->numElasticVars = 1;
  ctx->barNumVars = ctx->barRelaxColStart = 3;
  ctx->barLength = 6;
  ctx->optPhaseIters = 0;
  ctx->numPhaseSwitches = 1;
  feasRunStartPoint(ctx);
  for (int k = 0; k < 6; k++) EXPECT_EQ(x_[k], feas[k]) << k;
}

}  // namespace
