// The direct step: inertia trials against a fake factorization, and the Newton step of a tiny
// barrier problem factored and solved by the built-in solver, compared with the step worked out
// by hand.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "barrier/barrier_step.h"
#include "core/debug_files.h"
#include "core/error_exit.h"
#include "core/memory.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver.h"
#include "support/context_fixture.h"

namespace {

// ---- Inertia control with a fake factorization ----

std::vector<double> gTrials;
int64_t gGoodAtTrial = -1;  // trial index whose inertia is right, -1 never

// Every trial refreshes the matrix values before it factors, so one push per call records the
// shift of each trial and the length of gTrials counts them.
void fakeValues(OBX_context *ctx, int32_t) { gTrials.push_back(ctx->pertH); }
// Relies on fakeValues having run first: the current trial is the last index of gTrials. A bad
// trial reports one negative eigenvalue too many. The cast keeps the comparison signed, so -1
// matches no trial.
void fakeFactor(OBX_context *ctx, int64_t expected) {
  const bool good = static_cast<int64_t>(gTrials.size()) - 1 == gGoodAtTrial;
  ctx->kktNegEig = good ? expected : expected + 1;
}
void fakeReset(OBX_context *, int32_t) {}

// maxRefactor counts the factorizations after the first, and -1 selects the automatic limit.
// trials lists the expected shifts, starting with the unshifted 0, so a run that never succeeds
// has one entry more than its limit.
struct InertiaCase {
  const char *name;
  int32_t maxRefactor;
  double pertHLast;
  int32_t lastInertiaOk;
  double errMax;
  int64_t goodAt;
  std::vector<double> trials;
  int32_t usable;
};

class InertiaTrials : public ContextParamTest<InertiaCase> {};

TEST_P(InertiaTrials, PerturbationsAndResult) {
  const InertiaCase &c = GetParam();
  ctx->lambdaLength = 3;
  ctx->kktForm = 1;
  ctx->bar_maxrefactor = c.maxRefactor;
  ctx->barDirectintervalUsed = 10;
  ctx->pertHLast = c.pertHLast;
  ctx->lastInertiaOk = c.lastInertiaOk;
  ctx->errMax = c.errMax;
  ctx->linsolverUsed = kLinsolverMa27;
  gTrials.clear();
  gGoodAtTrial = c.goodAt;
  const int32_t usable = inertiaControl(ctx, KktFactorOps{fakeValues, fakeFactor, fakeReset});
  ASSERT_EQ(gTrials.size(), c.trials.size());
  // The tolerance is relative to the expected shift, so the first trial must be exactly 0.
  for (size_t k = 0; k < c.trials.size(); k++) EXPECT_NEAR(gTrials[k], c.trials[k], 1e-12 * c.trials[k]);
  EXPECT_EQ(usable, c.usable);
  EXPECT_EQ(ctx->lastInertiaOk, c.goodAt >= 0 ? 1 : 0);
  // The last shift tried is remembered even when no trial succeeded, and the count leaves out the
  // unshifted first trial.
  EXPECT_EQ(ctx->pertHLast, c.trials.back());
  EXPECT_EQ(ctx->numHessPerturbations, static_cast<int32_t>(c.trials.size()) - 1);
}

// From no earlier shift the trials start at 1e-4 and grow by 100. From an earlier 1e-3 they start
// at 0.4 times it, 4e-4, and grow by 8 to 3.2e-3 and 2.56e-2. An error of 1e-6 caps the first
// shift, which would otherwise be 1e-4. After a shift of 2e6 the automatic limit falls from three
// refactorizations to none.
INSTANTIATE_TEST_SUITE_P(
    Table, InertiaTrials,
    ::testing::Values(
        InertiaCase{"FromZeroByHundred", 4, 0.0, 0, 1.0, -1, {0, 1e-4, 1e-2, 1, 100}, 0},
        InertiaCase{"FromLastByEight", 3, 1e-3, 0, 1.0, -1, {0, 4e-4, 3.2e-3, 2.56e-2}, 0},
        InertiaCase{"CappedByError", 1, 0.0, 1, 1e-6, -1, {0, 1e-6}, 0},
        InertiaCase{"StopsAtGoodInertia", 4, 0.0, 0, 1.0, 2, {0, 1e-4, 1e-2}, 1},
        InertiaCase{"SingleTrial", 0, 0.0, 0, 1.0, -1, {0}, 0},
        InertiaCase{"AutoLimitThree", -1, 0.0, 0, 1.0, -1, {0, 1e-4, 1e-2, 1}, 0},
        InertiaCase{"AutoLimitZeroAfterHuge", -1, 2e6, 0, 1.0, -1, {0}, 0}),
    [](const ::testing::TestParamInfo<InertiaCase> &i) { return std::string(i.param.name); });

struct WrongInertiaCase {
  const char *name;
  int32_t hessopt, problemClass, isQP, isConvex, numIters, usable;
};

class WrongInertiaAccepted : public ContextParamTest<WrongInertiaCase> {};

// No trial has the right inertia and no refactorization is allowed, so the result shows purely
// whether the wrong inertia is tolerated for this kind of problem.
TEST_P(WrongInertiaAccepted, OnlyForTheListedProblems) {
  const WrongInertiaCase &c = GetParam();
  ctx->lambdaLength = 1;
  ctx->kktForm = 1;
  ctx->bar_maxrefactor = 0;
  ctx->barDirectintervalUsed = 10;
  ctx->linsolverUsed = kLinsolverMa27;
  ctx->hessoptUsed = c.hessopt;
  ctx->problemClass = c.problemClass;
  ctx->isQP = c.isQP;
  ctx->isConvex = c.isConvex;
  ctx->numIters = c.numIters;
  gTrials.clear();
  gGoodAtTrial = -1;
  EXPECT_EQ(inertiaControl(ctx, KktFactorOps{fakeValues, fakeFactor, fakeReset}), c.usable);
  // A convex model is given five refactorizations by the automatic limit only.
  EXPECT_EQ(gTrials.size(), 1u);
}

// The convex quadratic program is tolerated at iteration 0 and refused at iteration 1; the last
// row has none of the accepted properties and is refused even at iteration 0.
INSTANTIATE_TEST_SUITE_P(
    Table, WrongInertiaAccepted,
    ::testing::Values(WrongInertiaCase{"Bfgs", 2, 0, 0, 0, 3, 1},
                      WrongInertiaCase{"LinearProgram", 1, 1, 0, 0, 3, 1},
                      WrongInertiaCase{"ConvexQpFirstIteration", 1, 2, 1, 1, 0, 1},
                      WrongInertiaCase{"ConvexQpLater", 1, 2, 1, 1, 1, 0},
                      WrongInertiaCase{"General", 1, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<WrongInertiaCase> &i) { return std::string(i.param.name); });

int64_t gLastExpected = -1;
// Reports whatever count it is asked for, so the first trial succeeds and gLastExpected shows the
// count in force at the factorization.
void recordingFactor(OBX_context *ctx, int64_t expected) {
  gLastExpected = expected;
  ctx->kktNegEig = expected;
}
void formReset(OBX_context *ctx, int32_t form) { ctx->kktForm = form; }

// Form 2 expects 5 − 2 = 3 negative eigenvalues, the two bounds being left out, while form 1
// expects all 5. The count must therefore be taken again after the reset; keeping the 3 would make
// a correct factorization look wrong.
TEST(InertiaControl, RequestedFormChangeToSlacksOnly) {
  OBX_context *ctx = OBX_new();
  ctx->lambdaLength = 5;
  ctx->barNumBounds = 2;
  ctx->kktForm = 2;
  ctx->kktSwitchRequest = 1;
  ctx->singleSysStorage = 1;
  ctx->bar_maxrefactor = 0;
  ctx->barDirectintervalUsed = 10;
  ctx->linsolverUsed = kLinsolverMa27;
  EXPECT_EQ(expectedNegEigs(ctx), 3);
  gTrials.clear();
  EXPECT_EQ(inertiaControl(ctx, KktFactorOps{fakeValues, recordingFactor, formReset}), 1);
  EXPECT_EQ(ctx->kktForm, 1);
  EXPECT_EQ(ctx->barLinsysUsed, 1);
  EXPECT_EQ(gLastExpected, 5);
  OBX_free(&ctx);
}

// The settings build on each other, so the order of the lines matters. The watchdog raises the
// limit to 5 while the CG regularization, worth 2 by itself, is still set: the larger value wins.
TEST(RefactorLimit, RaisedByConvexityCgAndWatchdog) {
  OBX_context *ctx = OBX_new();
  ctx->bar_maxrefactor = -1;
  ctx->barDirectintervalUsed = 10;
  ctx->pertHLast = 2e6;
  EXPECT_EQ(refactorLimit(ctx), 0);
  ctx->isConvex = 1;
  EXPECT_EQ(refactorLimit(ctx), 5);
  ctx->isConvex = 0;
  ctx->regKKTForCG = 1e-8;
  EXPECT_EQ(refactorLimit(ctx), 2);
  ctx->watchdogState = 2;
  EXPECT_EQ(refactorLimit(ctx), 5);
  // With the other causes cleared, a long run of CG steps lifts even an explicit limit of 0 to 5.
  ctx->bar_maxrefactor = 0;
  ctx->watchdogState = 0;
  ctx->regKKTForCG = 0.0;
  ctx->numConsecCG = 10;
  EXPECT_EQ(refactorLimit(ctx), 5);
  OBX_free(&ctx);
}

// ---- The Newton step of a tiny problem ----
//
// One variable x and one inequality row c(x) = x >= 1 with slack s (relative step): barrier
// vector [x, s], one multiplier. At x = 2, s = 0.5, lambda = 1, mu = 0.1 with Hessian 1:
//   H dx - dl = -(g - lambda) = -1
//   (lambda s) ds + s dl = -(-mu + s lambda) = -0.4
//   dx - s ds = -r = -0.5          (r = x - 1 - s)
// gives dl = 1/15, dx = -14/15, ds = -13/15, and s (1 + ds)(lambda + dl) linearized = mu.
class TinyNewtonStep : public ContextTest {
 protected:
  // The values must agree with each other, because the step reads them as given: the slack entry
  // of barGrad is −mu, barCons is 2 − 1 − 0.5, and the slack entry of the Jacobian is −s for the
  // relative step. A test that changes one of them has to adjust those that depend on it.
  void SetUp() override {
    ContextTest::SetUp();
    ctx->n = ctx->m = 1;
    ctx->barNumVars = 1;
    ctx->barLength = 2;
    ctx->barNumSlacks = ctx->barNumTerms = 1;
    ctx->barNumRows = ctx->lambdaLength = 1;
    ctx->algorithmUsed = 1;
    ctx->workGrowthDivisor = 4;
    ctx->linsolver_pivottol = 1e-8;
    ctx->linsolverUsed = ctx->kktLinsolverId = kLinsolverMa27;
    ctx->kktForm = 1;
    ctx->hessoptUsed = 1;
    ctx->mu = ctx->muPrev = 0.1;
    ctx->tau = 0.995;
    ctx->errMax = 0.5;
    ctx->absFeasError = 0.5;
    ctx->barDirectintervalUsed = 10;
    ctx->bar_maxrefactor = -1;
    ctx->barMuruleUsed = ctx->bar_murule = 1;
    ctx->barMaxcorrectorsUsed = 0;
    ctx->cg_maxit = 0;
    ctx->muMin = 3e-16;
    vec(&ctx->barX, {2.0, 0.5});
    vec(&ctx->barLambda, {1.0});
    vec(&ctx->barGrad, {2.0, -0.1});
    vec(&ctx->barCons, {0.5});
    vec(&ctx->barDx, {0, 0});
    vec(&ctx->barDlambda, {0});
    for (double **p : {&ctx->barDxAff, &ctx->barDx2, &ctx->barDxCen, &ctx->barJtLambda,
                       &ctx->barWork})
      vec(p, {0, 0});
    for (double **p : {&ctx->barDlambdaAff, &ctx->barDlambda2, &ctx->barDlambdaCen,
                       &ctx->barTrialLambda, &ctx->barSigma, &ctx->barSlackOverLambda,
                       &ctx->barSlackAlpha, &ctx->barRowTerm})
      vec(p, {0});
    vec(&ctx->kktRhs, {0, 0, 0});
    ctx->barJacNnz = 2;
    allocIntArray(ctx, &ctx->barJacRow, 2);
    allocIntArray(ctx, &ctx->barJacCol, 2);
    ctx->barJacRow[0] = ctx->barJacRow[1] = 0;
    ctx->barJacCol[0] = 0;
    ctx->barJacCol[1] = 1;
    vec(&ctx->barJacVal, {1.0, -0.5});
    allocIntArray(ctx, &ctx->barColCount, 1);
    ctx->barColCount[0] = 1;
    ctx->barHessNnz = 1;
    allocIntArray(ctx, &ctx->barHessRow, 1);
    allocIntArray(ctx, &ctx->barHessCol, 1);
    ctx->barHessRow[0] = ctx->barHessCol[0] = 0;
    vec(&ctx->barHessVal, {1.0});
    // Computes the barrier diagonal from the slacks and multipliers, so it has to follow their
    // assignment.
    barrierTermDiagonal(ctx);
    // The guard turns an error exit of the library into a nonzero return code. The lambda itself
    // returns 0, so any other value means the set-up failed.
    ASSERT_EQ(guardedCall(ctx, [&] {
                barrierKKTalloc(ctx);
                barrierKKTstructure(ctx);
                return 0;
              }),
              0);
  }
  void vec(double **p, std::vector<double> v) {
    allocDoubleArray(ctx, p, v.size());
    std::copy(v.begin(), v.end(), *p);
  }
  // A return of 0 says only that no error exit was taken. A rejected step also returns 0, so tests
  // check directStepOk as well.
  int step(int reuse = 0) {
    return guardedCall(ctx, [&] {
      barrierDirectStep(ctx, reuse);
      return 0;
    });
  }
};

// The slack step −13/15 stays above −0.995 and the multiplier grows, so neither limits the step
// and the full length 1 is taken.
TEST_F(TinyNewtonStep, MatchesTheHandComputedStep) {
  ASSERT_EQ(step(), 0) << out.text;
  EXPECT_EQ(ctx->directStepOk, 1);
  EXPECT_DOUBLE_EQ(ctx->alphaPD, 1.0);
  EXPECT_NEAR(ctx->barDx[0], -14.0 / 15.0, 1e-12);
  EXPECT_NEAR(ctx->barDx[1], -13.0 / 15.0, 1e-12);
  EXPECT_NEAR(ctx->barDlambda[0], 1.0 / 15.0, 1e-12);
  EXPECT_EQ(ctx->pertH, 0.0);
  EXPECT_EQ(ctx->lastInertiaOk, 1);
  EXPECT_EQ(ctx->directCorrections, 0);
}

TEST_F(TinyNewtonStep, SlackCutScalesTheStep) {
  // A smaller mu and a nearer bound drive the slack step below -1: the slack limits the step.
  ctx->barX[0] = 1.6;
  // Follows from the new x: 1.6 − 1 − 0.5 = 0.1. With the gradient 4 the system gives dx = −4/3,
  // dl = 5/3 and ds = −37/15. The slack may fall by at most 0.995 of itself, so alphaP is 0.995 /
  // (37/15), about 0.403.
  ctx->barCons[0] = 0.1;
  ctx->barGrad[0] = 4.0;
  barrierTermDiagonal(ctx);
  ASSERT_EQ(step(), 0) << out.text;
  ASSERT_EQ(ctx->directStepOk, 1);
  EXPECT_LT(ctx->alphaP, 1.0);
  EXPECT_EQ(ctx->alphaPD, ctx->alphaP);
  // The scaled relative slack step keeps the fraction 1 - tau of the slack.
  EXPECT_NEAR(ctx->barDx[1], -ctx->tau, 1e-12);
}

TEST_F(TinyNewtonStep, ProbingStepHitsItsTargetWithOneSystem) {
  ctx->barMuruleUsed = ctx->bar_murule = 3;
  ctx->numSOCones = 0;
  ASSERT_EQ(step(), 0) << out.text;
  ASSERT_EQ(ctx->directStepOk, 1);
  EXPECT_EQ(ctx->directCorrections, 0);
  // Affine step plus the corrector: the Newton step for the proposed mu (before its cut).
  const double s = 0.5, l = 1.0;
  // The stored steps are already multiplied by their step lengths. Dividing recovers the full
  // Newton step, for which alone the linearized product s·l + s·l·ds + s·dl equals the target.
  const double ds = ctx->barDx[1] / ctx->alphaP, dl = ctx->barDlambda[0] / ctx->alphaD;
  EXPECT_NEAR(s * l + s * l * ds + s * dl, ctx->muDyn, 1e-12);
  EXPECT_LT(ctx->muDyn, 0.1);
  EXPECT_EQ(ctx->mu, ctx->muDyn);
}

TEST_F(TinyNewtonStep, CorrectorsAreLimited) {
  for (int32_t rule : {4, 5}) {
    ctx->barMuruleUsed = ctx->bar_murule = rule;
    ctx->barMaxcorrectorsUsed = ctx->bar_maxcorrectors = 2;
    // A step can change mu, so the second rule gets the same start as the first.
    ctx->mu = ctx->muPrev = 0.1;
    ctx->barDx[0] = ctx->barDx[1] = ctx->barDlambda[0] = 0.0;
    ASSERT_EQ(step(), 0) << out.text;
    EXPECT_GE(ctx->directCorrections, 1);
    EXPECT_LE(ctx->directCorrections, 2);
  }
}

TEST_F(TinyNewtonStep, QualityRuleSearchesTheCentering) {
  ctx->barMuruleUsed = ctx->bar_murule = 6;
  ctx->feasScale = ctx->optScale = 1.0;
  ctx->dualInfeas = 1.0;
  ASSERT_EQ(step(), 0) << out.text;
  EXPECT_EQ(ctx->directStepOk, 1);
  // sigma* in [sigmaMin, 1000] times the average product 0.5.
  EXPECT_GE(ctx->muDyn, 1e-8 * 0.5);
  // The average product is s·lambda = 0.5 · 1, which makes the accepted range 5e-9 to 500.
  EXPECT_LE(ctx->muDyn, 1000 * 0.5);
  EXPECT_EQ(ctx->mu, ctx->muDyn);
  EXPECT_EQ(ctx->directCorrections, 1);
}

// The step's work vectors (the KKT solve's and the corrector's base) are kept from one step to
// the next: a later step asks for no memory.
class TinyNewtonStepAgain : public TinyNewtonStep, public ::testing::WithParamInterface<int32_t> {};

// The first step may allocate its work vectors; the second runs while allocations are made to
// fail, so a vector that is not kept turns into a nonzero code.
TEST_P(TinyNewtonStepAgain, LaterStepAllocatesNothing) {
  const bool correctors = GetParam() != 1;
  ctx->barMuruleUsed = ctx->bar_murule = GetParam();
  ASSERT_EQ(step(), 0) << out.text;
  ASSERT_EQ(ctx->directStepOk, 1);
  const std::vector<double> dx(ctx->barDx, ctx->barDx + 2);
  const double dl = ctx->barDlambda[0];
  // The first step can move mu, and the monotone comparison below needs identical input.
  ctx->mu = ctx->muPrev = 0.1;
  int rc = 0;
  {
    AllocationFailure none(0);
    rc = step();
  }
  ASSERT_EQ(rc, 0) << out.text;
  EXPECT_EQ(ctx->directStepOk, 1);
  if (correctors) {
    EXPECT_GE(ctx->directCorrections, 1);
  } else {
    // The monotone rule keeps no state of its own between the steps: the same step again.
    EXPECT_EQ(std::vector<double>(ctx->barDx, ctx->barDx + 2), dx);
    EXPECT_EQ(ctx->barDlambda[0], dl);
  }
}

INSTANTIATE_TEST_SUITE_P(MuRules, TinyNewtonStepAgain, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int32_t> &i) {
                           // Every rule other than 1 gets the second name. Adding a third value
                           // would produce a duplicate test name, which GoogleTest refuses, so
                           // extend the names along with the list.
                           return i.param == 1 ? std::string("monotone")
                                               : std::string("withCorrectors");
                         });

// With H for the Hessian entry, the matrix [[H, 0, 1], [0, 0.5, −0.5], [1, −0.5, 0]] has
// determinant −0.25 H − 0.5. At H = 1 that is −0.75, with one negative eigenvalue; at H = −5 it is
// 0.75, with two.
TEST_F(TinyNewtonStep, WrongInertiaRejectsTheStep) {
  // A negative curvature of -5 gives two negative eigenvalues where one is expected.
  ctx->barHessVal[0] = -5.0;
  // Without this limit the control could shift the Hessian until the inertia is right, and the
  // step would not be rejected.
  ctx->bar_maxrefactor = 0;
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  ctx->debug = 1;
  ctx->outlev = 2;
  // The table prints numIters + 1, hence the 5 in the expected row.
  ctx->numIters = 4;
  BarrierDebugFiles files = {};
  files.files[kBarDebugDirect] = f;
  ctx->barDebugFiles = &files;
  ASSERT_EQ(step(), 0) << out.text;
  // files is a local object, so the context must not keep its address beyond this test.
  ctx->barDebugFiles = nullptr;
  EXPECT_EQ(ctx->directStepOk, 0);
  EXPECT_EQ(ctx->lastInertiaOk, 0);
  rewind(f);
  char buf[256] = {0};
  ASSERT_NE(fgets(buf, sizeof buf, f), nullptr);
  fclose(f);
  // Compares the whole row, tabs included: a rejected step leaves its numeric columns blank but
  // still fills them with tabs, so the result word stays in its column.
  EXPECT_STREQ(buf, "     5 \t\t\t\t\t\t\t\t\t\t       | \t\t\t\t\t REJ_INERT\n");
}

TEST_F(TinyNewtonStep, DebugTableHeaderAndResultWord) {
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  ctx->debug = 1;
  ctx->outlev = 2;
  BarrierDebugFiles files = {};
  files.files[kBarDebugDirect] = f;
  ctx->barDebugFiles = &files;
  ASSERT_EQ(step(), 0) << out.text;
  ctx->barDebugFiles = nullptr;
  // Moves back to the start so that the stream just written can be read; C requires such a
  // repositioning between writing and reading.
  rewind(f);
  std::string text;
  char buf[512];
  while (fgets(buf, sizeof buf, f)) text += buf;
  fclose(f);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test: the
  // title must come before any row.
  EXPECT_EQ(text.rfind("Ombrix 13.1.0 (Barrier Algorithm)\nDirect Step information\n\n", 0), 0u)
      << text;
  EXPECT_NE(text.find(" TRY_FULL  "), std::string::npos) << text;
}

}  // namespace
