// Measures of a barrier iterate: multiplier extremes, complementarity statistics, the
// elastic-variable error and slack extremes.
#include <gtest/gtest.h>

#include <vector>

#include "barrier/iterate_measures.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// Layout: n = 2 variables and one elastic variable (NX = 3), one equality row, two slack rows,
// one cone of size 3, one fixed-variable row and two bounds.
//   x:      [x0 x1 e | s0 s1 | c0 c1 c2 | b0 b1]                      NV = 10
//   lambda: [eq | s0 s1 | c0 c1 c2 | fixed | b0 b1]                     NL = 9
class IterateMeasuresTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = 2;
    ctx->numElasticVars = 1;
    ctx->barNumVars = 3;
    ctx->barNumEqRows = 1;
    ctx->barNumSlacks = 2;
    ctx->coneDimTotal = 3;
    ctx->numSOCones = 1;
    allocIntArray(ctx, &ctx->coneSize, 1);
    ctx->coneSize[0] = 3;
    ctx->barNumBounds = 2;
    ctx->barNumTerms = 4;
    ctx->barNumFixed = 1;
    ctx->barNumRows = 6;  // 1 + 2 + 3
    ctx->lambdaLength = 9;
    ctx->barLength = 10;
  }
  double stats(int flag, double *min, double *max, double *avg) {
    return complementarityStats(&ctx->barNumVars, &ctx->barNumRows, &ctx->barLength,
                                &ctx->lambdaLength, &ctx->barNumTerms, ctx->coneSize,
                                ctx->coneDimTotal, &ctx->barNumFixed, &ctx->barNumEqRows,
                                x.data(), z.data(), flag, min, max, avg);
  }

  std::vector<double> x{9, 9, 0.5, 0.5, 3.0, 2.0, 1.0, 0.0, 4.0, 0.25};
  std::vector<double> z{-7, 4.0, 1.0, 3.0, 1.0, 2.0, -8, 2.0, 2.0};
};

TEST_F(IterateMeasuresTest, ComplementarityTermsByFlag) {
  double min = 0.0, max = 0.0, avg = 0.0;
  // Flag 1: pairs 0.5·4 = 2, 3·1 = 3, 4·2 = 8, 0.25·2 = 0.5; cone (2,1,0)·(3,1,2) = 7.
  EXPECT_DOUBLE_EQ(stats(1, &min, &max, &avg), 20.5);
  EXPECT_DOUBLE_EQ(min, 0.5);
  EXPECT_DOUBLE_EQ(max, 8.0);
  EXPECT_DOUBLE_EQ(avg, 20.5 / 5.0);
  // Flag 0: min(s·z, s) gives 0.5, 3, 4, 0.25; the cone term is capped at its head 2.
  EXPECT_DOUBLE_EQ(stats(0, &min, &max, &avg), 9.75);
  EXPECT_DOUBLE_EQ(min, 0.25);
  EXPECT_DOUBLE_EQ(max, 4.0);
}

TEST_F(IterateMeasuresTest, NegativePartsAndClosedConesCountZero) {
  x[3] = -1.0;  // slack of row 0
  z[3] = 0.0;   // head of the cone multiplier block
  z[8] = -5.0;  // multiplier of bound 1
  double min = -1.0, max = 0.0, avg = 0.0;
  EXPECT_DOUBLE_EQ(stats(1, &min, &max, &avg), 3.0 + 8.0);
  EXPECT_EQ(min, 0.0);
  EXPECT_DOUBLE_EQ(max, 8.0);
}

TEST_F(IterateMeasuresTest, NoTermsGiveZeros) {
  ctx->barNumSlacks = ctx->barNumBounds = ctx->barNumTerms = 0;
  ctx->coneDimTotal = 0;
  ctx->barNumRows = 1;
  ctx->lambdaLength = 2;
  double min = -1.0, max = -1.0, avg = -1.0;
  EXPECT_EQ(stats(1, &min, &max, &avg), 0.0);
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(max, 0.0);
  EXPECT_EQ(avg, 0.0);
}

TEST_F(IterateMeasuresTest, SinglePairOfTheFlagExamples) {
  ctx->barNumVars = 1;
  ctx->barNumEqRows = 0;
  ctx->barNumSlacks = ctx->barNumTerms = 1;
  ctx->barNumBounds = ctx->barNumFixed = ctx->coneDimTotal = 0;
  ctx->barNumRows = ctx->lambdaLength = 1;
  ctx->barLength = 2;
  x = {0.0, 0.5};
  z = {4.0};
  double min = 0.0, max = 0.0, avg = 0.0;
  EXPECT_DOUBLE_EQ(stats(0, &min, &max, &avg), 0.5);
  EXPECT_DOUBLE_EQ(stats(1, &min, &max, &avg), 2.0);
}

TEST_F(IterateMeasuresTest, MultiplierExtremes) {
  EXPECT_DOUBLE_EQ(maxLambda(ctx, z.data()), 8.0);
  // Slack rows (4, 1) and bound rows (2, 2); the equality, cone and fixed rows are left out.
  EXPECT_DOUBLE_EQ(minLambdaG(ctx, z.data()), 1.0);
  ctx->barNumTerms = 0;
  EXPECT_EQ(minLambdaG(ctx, z.data()), 0.0);
  ctx->lambdaLength = 0;
  EXPECT_EQ(maxLambda(ctx, z.data()), 0.0);
}

TEST_F(ContextTest, MinLambdaGOfSlackRowsOnly) {
  ctx->barNumSlacks = ctx->barNumTerms = 2;
  ctx->barNumRows = ctx->lambdaLength = 2;
  const double lambda[2] = {2.0, 5.0};
  EXPECT_EQ(minLambdaG(ctx, lambda), 2.0);
}

TEST_F(IterateMeasuresTest, ElasticVariablesGiveThePenaltyError) {
  EXPECT_DOUBLE_EQ(penaltyError(ctx, x.data()), 0.5);
  x[2] = -3.0;
  EXPECT_EQ(penaltyError(ctx, x.data()), 0.0);
  ctx->numElasticVars = 0;
  x[2] = 7.0;
  EXPECT_EQ(penaltyError(ctx, x.data()), 0.0);
}

TEST_F(IterateMeasuresTest, SlackExtremes) {
  const double *s = x.data() + ctx->barNumVars;
  EXPECT_DOUBLE_EQ(maxSlack(ctx, s), 4.0);
  // Slack-row slacks 0.5, 3; cone head 2 (the tails 1 and 0 are not slacks); bounds 4, 0.25.
  EXPECT_DOUBLE_EQ(minSlack(ctx, s), 0.25);
  x[9] = 5.0;
  EXPECT_DOUBLE_EQ(minSlack(ctx, s), 0.5);
  x[3] = -2.0;
  x[4] = x[5] = x[6] = x[7] = x[8] = -1.0;
  EXPECT_DOUBLE_EQ(minSlack(ctx, s), -2.0);
  EXPECT_DOUBLE_EQ(maxSlack(ctx, s), 5.0);
  ctx->barNumTerms = 0;
  ctx->coneDimTotal = 0;
  EXPECT_EQ(minSlack(ctx, s), 0.0);
  EXPECT_EQ(maxSlack(ctx, s), 0.0);
}

}  // namespace
