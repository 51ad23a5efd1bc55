// Barrier forms at a point (violated rows, gaps, the non-positive slack message) and the slack
// reset (raise, enlargement factors, the cases that keep a slack).
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "barrier/barrier_forms.h"
#include "barrier_problem.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// x0 in [0, 1], one slack row c0 >= 0 (no equalities): NX = 1, NV = 1 + 1 + 2, NL = 3.
class BarrierFormsTest : public ContextTest {
 protected:
  // Builds the point layout [x0 | s0 | lower-bound slack, upper-bound slack] that the tests use.
  // The arrays allocated after buildLayout have one entry per barrier term (3), while barX also
  // holds the variable (4).
  void SetUp() override {
    ContextTest::SetUp();
    InternalProblem p;
    p.xLo = {0.0};
    p.xUp = {1.0};
    p.cLo = {0.0};
    p.cUp = {1e20};
    p.jacCons = {0};
    p.jacVars = {0};
    p.x = {0.5};
    p.c = {0.0};
    p.obj = 2.0;
    loadInternalProblem(ctx, p);
    buildLayout(ctx);
    allocDoubleArray(ctx, &ctx->trialResSq, 3);
    allocDoubleArray(ctx, &ctx->barSlackAlpha, 3);
    allocDoubleArray(ctx, &ctx->barX, 4);
  }
  // Evaluates the barrier function with mu = 0.5 and objective 2.0. Residuals, gaps and the
  // violation count stay in the fixture's members, so a test must read them before its next call
  // to form.
  double form(const double *x, double c0) {
    const double c[1] = {c0};
    double objPart = 0.0, phi = 0.0;
    formfcFromValues(ctx, x, c, &objPart, &phi, res, 0.5, 2.0, gap, &violated);
    EXPECT_EQ(objPart, 2.0);
    return phi;
  }
  double res[3] = {}, gap[3] = {};
  // Starts at -1, which is no valid count, so a call that failed to write it would show.
  int32_t violated = -1;
};

TEST_F(BarrierFormsTest, RowAtItsLowerBoundCountsAsViolated) {
  const double x[4] = {0.5, 1.0, 0.5, 0.5};
  const double phi = form(x, 0.0);
  EXPECT_EQ(violated, 1);
  EXPECT_EQ(gap[0], 0.0);
  EXPECT_EQ(res[0], -1.0);
  // Bound rows: gap x - b for both kinds; residual r - s.
  EXPECT_EQ(gap[1], 0.5);
  // For the upper bound 1 at x0 = 0.5 the gap is 0.5 - 1 = -0.5, but the residual uses the
  // distance 1 - 0.5 and comes out as 0. The count above is still 1, so this negative gap is not
  // taken for a violation.
  EXPECT_EQ(gap[2], -0.5);
  EXPECT_EQ(res[2], 0.5 - 0.5);
  EXPECT_DOUBLE_EQ(phi, 2.0 - 0.5 * (log(1.0) + 2.0 * log(0.5)));
  // Moving c0 changes only the gap and residual, not phi, which depends on the slacks. A gap of
  // 1e-9 is enough for the row to stop counting as violated.
  EXPECT_EQ(form(x, 1e-9), 2.0 - 0.5 * 2.0 * log(0.5));
  EXPECT_EQ(violated, 0);
}

TEST_F(BarrierFormsTest, NonPositiveSlackSkipsItsLogarithmAndIsReportedOnlyInDebugMode) {
  const double x[4] = {0.5, 0.0, 0.5, 0.5};
  EXPECT_DOUBLE_EQ(form(x, 1.0), 2.0 - 0.5 * 2.0 * log(0.5));
  EXPECT_EQ(out.text, "");
  // The same point is evaluated twice, first silently and then with debug on, so the message can
  // come only from the flag.
  ctx->debug = 1;
  form(x, 1.0);
  EXPECT_EQ(out.text, "ERROR: non-positive slack: 1, 0 <formfc>\n");
}

// The slack reset in meritMode 0 of one slack row above its target 0.5 (slack 1).
struct ResetCase {
  const char *name;
  // Step length of the slack, barrier parameter and merit penalty, in that order.
  double alpha, mu, nu;
  int32_t feasible;
  double slack;  // after the reset
};

class SlackEnlargement : public ContextParamTest<ResetCase> {};

// The only barrier term is the slack row, since the variable is free. The slack 1 already exceeds
// the gap 0.5, so there is nothing to raise and any change must come from an enlargement.
TEST_P(SlackEnlargement, TriesFactorsFromTheStepLength) {
  const ResetCase &c = GetParam();
  InternalProblem p;
  p.xLo = {-1e20};
  p.xUp = {1e20};
  p.cLo = {0.0};
  p.cUp = {1e20};
  p.jacCons = {0};
  p.jacVars = {0};
  p.x = {0.0};
  p.c = {0.5};
  loadInternalProblem(ctx, p);
  buildLayout(ctx);
  ASSERT_EQ(ctx->barNumTerms, 1);
  allocDoubleArray(ctx, &ctx->trialResSq, 1);
  allocDoubleArray(ctx, &ctx->barSlackAlpha, 1);
  allocDoubleArray(ctx, &ctx->barX, 2);
  double x[2] = {0.0, 1.0};
  double res[1] = {0.0}, gap[1] = {0.0};
  double objPart = 0.0, phi = 0.0;
  int32_t count = 0;
  formfcFromValues(ctx, x, ctx->c, &objPart, &phi, res, c.mu, 0.0, gap, &count);
  ASSERT_EQ(res[0], -0.5);
  // The squared residual and its sum must match res[0] = -0.5 before the reset, which then has to
  // keep both in step with the new slack.
  ctx->trialResSq[0] = 0.25;
  ctx->trialResNormSq = 0.25;
  ctx->barSlackAlpha[0] = c.alpha;
  ctx->meritPenalty = c.nu;
  ctx->barFeasible = c.feasible;
  resetSlacks(ctx, x, &phi, res, c.mu, gap, ctx->barRowLo, ctx->barRowUp, 0, 0, 0,
              ctx->barBoundIsLower, 1, 1, ctx->barBoundValue, ctx->barBoundVar, 0, 0, 0);
  EXPECT_DOUBLE_EQ(x[1], c.slack);
  EXPECT_DOUBLE_EQ(res[0], 0.5 - c.slack);
  EXPECT_DOUBLE_EQ(ctx->trialResNormSq, (0.5 - c.slack) * (0.5 - c.slack));
  EXPECT_DOUBLE_EQ(phi, -c.mu * log(c.slack));
}

// With mu = 2 and nu = 1 the merit value -mu log(s) + nu |0.5 - s| is 0.5 at the start. It becomes
// about 188.9 at s = 200 and 13.5 at s = 20, but 0.11 at s = 2, so 2 is accepted. With nu = 1000
// even s = 2 costs about 1499 against 500, and the slack stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlackEnlargement,
    ::testing::Values(
        // ν = 0 accepts the first trial: 1/α = 200, or 1e6 when α is 0.
        ResetCase{"FirstFactorFromStepLength", 0.005, 1.0, 0.0, 0, 200.0},
        ResetCase{"ZeroStepLengthStartsAtMillion", 0.0, 1.0, 0.0, 0, 1e6},
        // μ = 2, ν = 1: 200 and 20 grow the merit value, 2 does not.
        ResetCase{"FactorsGoDownByTen", 0.005, 2.0, 1.0, 0, 2.0},
        ResetCase{"NoTrialAcceptedKeepsTheSlack", 0.005, 2.0, 1e3, 0, 1.0},
        ResetCase{"LongStepKeepsTheSlack", 0.01, 1.0, 0.0, 0, 1.0},
        ResetCase{"FeasiblePointKeepsTheSlack", 0.005, 1.0, 0.0, 1, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BarrierFormsTest, ResetRaisesSlacksOntoTheirGaps) {
  double x[4] = {0.5, 0.25, 1e-3, 0.5};
  double phi = form(x, 2.0);
  for (int i = 0; i < 3; i++) ctx->trialResSq[i] = res[i] * res[i];
  ctx->trialResNormSq = ctx->trialResSq[0] + ctx->trialResSq[1] + ctx->trialResSq[2];
  // Full step lengths rule out the enlargement, so only the raise acts here. The gaps are 2, 0.5
  // and 0.5: the first two slacks move up to them and the third is already there.
  ctx->barSlackAlpha[0] = ctx->barSlackAlpha[1] = ctx->barSlackAlpha[2] = 1.0;
  resetSlacks(ctx, x, &phi, res, 0.5, gap, ctx->barRowLo, ctx->barRowUp, 0, 0, 2,
              ctx->barBoundIsLower, 1, 1, ctx->barBoundValue, ctx->barBoundVar, 0, 0, 0);
  EXPECT_EQ(x[1], 2.0);
  EXPECT_EQ(x[2], 0.5);
  EXPECT_EQ(x[3], 0.5);
  EXPECT_EQ(res[0], 0.0);
  EXPECT_EQ(res[1], 0.0);
  EXPECT_DOUBLE_EQ(phi, 2.0 - 0.5 * (log(2.0) + 2.0 * log(0.5)));
  EXPECT_NEAR(ctx->trialResNormSq, 0.0, 1e-15);
}

}  // namespace
