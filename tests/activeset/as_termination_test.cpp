// Termination tests of an active-set run and the multiplier recoveries before a feasible stop
// that is not optimal, on the run model after its set-up; the passes of the main loop are
// imitated by their counters and steps.
#include "activeset/as_termination.h"

#include <math.h>

#include <functional>
#include <initializer_list>

#include <string>
#include <vector>

#include "core/debug_files.h"
#include "core/memory.h"
#include "run_fixture.h"
#include "support/test_support.h"

namespace {

constexpr std::initializer_list<double> kFeasibleStart = {1, 2};    // row value 1
constexpr std::initializer_list<double> kInfeasibleStart = {0.5, 0.5};  // row value -0.75

class Termination : public ActiveSetRunFixture {
 protected:
  // The model from x0 with the objective centered at the origin, set up for a run.
  void run(std::vector<double> x0, const std::function<void(OBX_context *)> &body) {
    build(false, x0);
    solve([&](OBX_context *ctx) {
      internalProblem(ctx);
      ctx->xtol = 1e-6;
      ctx->ftol = 0.0;
      if (debugFiles) {
        ctx->debug = 1;
        ctx->outlev = 1;
        setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
      }
      ASSERT_EQ(setup(ctx), 1);
      ASSERT_EQ(ctx->status, 4);
      body(ctx);
    });
  }
  // One pass of the main loop with the step (s, s), accepted or rejected.
  static void pass(OBX_context *ctx, double s, bool accepted) {
    ActiveSetState *as = ctx->activeSet;
    as->asStep[0] = as->asStep[1] = s;
    as->asStepNorm = sqrt(2.0) * fabs(s);
    as->asIterDone = accepted ? 1 : 0;
    ctx->numMinorIters++;
    if (accepted) ctx->numIters++;
  }
  std::string summaryDebugText(OBX_context *ctx) {
    fflush(ctx->asDebugFiles->files[kAsDebugSummary]);
    return readFile(dir.file("odbg_summAS.log"));
  }

  bool debugFiles = false;
  TempDir dir;
};

// ---- Consecutive small steps ----

struct XtolCase {
  const char *name;
  bool feasible;
  int32_t code;
};

class XtolCount : public Termination, public ::testing::WithParamInterface<XtolCase> {};

// With xtol_iters 3: small, large, small, small rejected (no count), small, small.
TEST_P(XtolCount, StopsAfterThreeConsecutiveSmallAcceptedSteps) {
  const XtolCase &c = GetParam();
  run(c.feasible ? kFeasibleStart : kInfeasibleStart, [&](OBX_context *ctx) {
    const double steps[6] = {1e-8, 1.0, 1e-8, 1e-8, 1e-8, 1e-8};
    const bool accepted[6] = {true, true, true, false, true, true};
    for (int k = 0; k < 6; k++) {
      pass(ctx, steps[k], accepted[k]);
      activeSetTerminationTest(ctx, 1);
      EXPECT_EQ(ctx->returnCode, k < 5 ? 0 : c.code) << "pass " << k;
    }
    EXPECT_EQ(ctx->activeSet->asXtolCount, 3);
  });
}

INSTANTIATE_TEST_SUITE_P(Termination, XtolCount,
                         ::testing::Values(XtolCase{"Feasible", true, -101},
                                           XtolCase{"Infeasible", false, -201}),
                         [](const ::testing::TestParamInfo<XtolCase> &i) {
                           return std::string(i.param.name);
                         });

// The objective does not change from the start point on: -103 after ftol_iters (5) accepted
// steps at feasible points.
TEST_F(Termination, UnchangedObjectiveStopsAfterFtolItersSteps) {
  run(kFeasibleStart, [&](OBX_context *ctx) {
    ctx->ftol = 1e-15;
    for (int k = 0; k < 5; k++) {
      pass(ctx, 1.0, true);
      activeSetTerminationTest(ctx, 1);
      EXPECT_EQ(ctx->returnCode, k < 4 ? 0 : -103) << "pass " << k;
    }
  });
}

// ---- Near-optimal stops ----

struct NearCase {
  const char *name;
  double gradient;
  bool smallSteps;
  int32_t code;
};

class NearOptimal : public Termination, public ::testing::WithParamInterface<NearCase> {};

// Tolerance 1e-6: an error below 1e-4 reports -100.
TEST_P(NearOptimal, ErrorBelowHundredTimesTheToleranceGives100) {
  const NearCase &c = GetParam();
  run(kFeasibleStart, [&](OBX_context *ctx) {
    ActiveSetState *as = ctx->activeSet;
    ctx->opttol = 1e-6;
    ctx->opttol_abs = 1.0;
    ctx->xtolItersUsed = 1;
    pass(ctx, c.smallSteps ? 1e-8 : 1.0, true);
    if (!c.smallSteps) as->asTrustRadius = 1e-20;
    as->asGradMax = 1.0;
    ctx->objGrad[0] = c.gradient;
    ctx->objGrad[1] = 0.0;
    activeSetTerminationTest(ctx, 1);
    EXPECT_EQ(ctx->returnCode, c.code);
    EXPECT_EQ(as->terminate, c.code == 0 ? 1 : 0);
    EXPECT_EQ(ctx->absOptErrorScale, 1.0);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Termination, NearOptimal,
    ::testing::Values(NearCase{"SmallRadiusNear", 5e-5, false, -100},
                      NearCase{"SmallRadiusFar", 5e-3, false, -102},
                      NearCase{"SmallStepsNear", 5e-5, true, -100},
                      NearCase{"SmallStepsFar", 5e-3, true, -101},
                      NearCase{"Optimal", 5e-7, false, 0}),
    [](const ::testing::TestParamInfo<NearCase> &i) { return std::string(i.param.name); });

// ---- LP runs ----

struct LpCase {
  const char *name;
  bool feasible;
  int32_t nodeSub, lpStatus, unbounded;
  int32_t code;
};

class LpRules : public Termination, public ::testing::WithParamInterface<LpCase> {};

TEST_P(LpRules, CodeFromTheLpStatus) {
  const LpCase &c = GetParam();
  run(c.feasible ? kFeasibleStart : kInfeasibleStart, [&](OBX_context *ctx) {
    ActiveSetState *as = ctx->activeSet;
    ctx->problemClass = 1;
    ctx->numLpSolves = 1;
    ctx->isMipNodeSub = c.nodeSub;
    as->lpStatus = c.lpStatus;
    as->lpUnbounded = c.unbounded;
    pass(ctx, 1.0, true);
    activeSetTerminationTest(ctx, 1);
    EXPECT_EQ(ctx->returnCode, c.code);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Termination, LpRules,
    ::testing::Values(LpCase{"DualInfeasibleAtFeasiblePoint", true, 0, 1, 0, -300},
                      LpCase{"UnboundedFlag", true, 0, 0, 1, -300},
                      LpCase{"UnboundedStatus", false, 0, 5, 0, -300},
                      LpCase{"FeasibleNotOptimal", true, 0, 0, 0, -102},
                      LpCase{"InfeasibleLp", false, 0, 4, 0, -200},
                      LpCase{"DualInfeasibleAtInfeasiblePoint", false, 0, 1, 0, -200},
                      LpCase{"InfeasibleOtherwise", false, 0, 0, 0, -202},
                      LpCase{"NodeLimitFeasible", true, 1, 2, 0, -400},
                      LpCase{"NodeLimitInfeasible", false, 1, 2, 0, -410},
                      LpCase{"NodeLpError", true, 1, 3, 0, -501}),
    [](const ::testing::TestParamInfo<LpCase> &i) { return std::string(i.param.name); });

// ---- Problem without objective ----

class NoObjective : public Termination, public ::testing::WithParamInterface<bool> {};

TEST_P(NoObjective, SolvedAtTheFirstFeasiblePoint) {
  const bool feasible = GetParam();
  run(feasible ? kFeasibleStart : kInfeasibleStart, [&](OBX_context *ctx) {
    ctx->app_objType = ctx->objType = -1;
    ctx->lambda[0] = 3.0;
    activeSetTerminationTest(ctx, 1);
    EXPECT_EQ(ctx->activeSet->terminate, feasible ? 1 : 0);
    EXPECT_EQ(ctx->returnCode, 0);
    if (feasible) {
      EXPECT_EQ(ctx->activeSet->asMultSource, 5);
      EXPECT_EQ(ctx->lambda[0], 0.0);
      EXPECT_EQ(ctx->absOptError, 0.0);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Termination, NoObjective, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return std::string(i.param ? "Feasible" : "Infeasible");
                         });

// ---- Multiplier recoveries ----

constexpr const char *kLsqLine = "Trying updating gradients to get right multipliers...\n";
constexpr const char *kLpLine = "Trying final LP solve to get right multipliers...\n";

// At (1, 1) the row x0 x1 >= 1 is active with multiplier 2; the run holds none. The working set
// holds the row; the least-squares multipliers make the point optimal.
TEST_F(Termination, LeastSquaresRecoveryTurnsTheStopOptimal) {
  debugFiles = true;
  run({1, 1}, [&](OBX_context *ctx) {
    ActiveSetState *as = ctx->activeSet;
    as->asConWorkSet[0] = 1;
    as->asNumActiveIneq = 1;
    pass(ctx, 1.0, true);
    as->asTrustRadius = 1e-20;
    computeFinalMultipliers(ctx);
    EXPECT_EQ(ctx->returnCode, 0);
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(as->terminate, 1);
    EXPECT_NEAR(ctx->lambda[0], -2.0, 1e-9);
    const std::string text = summaryDebugText(ctx);
    EXPECT_NE(text.find(kLsqLine), std::string::npos);
    EXPECT_EQ(text.find(kLpLine), std::string::npos);
  });
}

struct RecoveryCase {
  const char *name;
  int32_t crossover, crossoverIters, nodeSub, barrierCode;
  bool lpTried;
  int32_t code;
};

class Recoveries : public Termination, public ::testing::WithParamInterface<RecoveryCase> {};

// At (1, 2) nothing is active and the gradient is (2, 4): no multipliers help, the stop stays
// -102; a crossover run keeps the interior-point code. The recoveries re-test the same point:
// the small step counts once.
TEST_P(Recoveries, LeastSquaresThenTheFinalLp) {
  const RecoveryCase &c = GetParam();
  debugFiles = true;
  run(kFeasibleStart, [&](OBX_context *ctx) {
    ActiveSetState *as = ctx->activeSet;
    ctx->inCrossover = c.crossover;
    ctx->bar_maxcrossit = 100;
    ctx->barrierReturnCode = c.barrierCode;
    ctx->isMipNodeSub = c.nodeSub;
    pass(ctx, 1e-8, true);
    as->asCrossoverIters = c.crossoverIters;
    as->asTrustRadius = 1e-20;
    computeFinalMultipliers(ctx);
    EXPECT_EQ(ctx->returnCode, c.code);
    EXPECT_EQ(ctx->status, 5);
    EXPECT_EQ(as->asCrossoverFailed, c.crossover);
    EXPECT_EQ(as->asXtolCount, 1);
    EXPECT_EQ(ctx->numIters, 1);
    const std::string text = summaryDebugText(ctx);
    const size_t lsq = text.find(kLsqLine), lp = text.find(kLpLine);
    ASSERT_NE(lsq, std::string::npos);
    if (c.lpTried) {
      ASSERT_NE(lp, std::string::npos);
      EXPECT_LT(lsq, lp);
    } else {
      EXPECT_EQ(lp, std::string::npos);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Termination, Recoveries,
    ::testing::Values(RecoveryCase{"Run", 0, 0, 0, 0, true, -102},
                      RecoveryCase{"CrossoverAfterOneIteration", 1, 1, 0, -101, false, -101},
                      RecoveryCase{"CrossoverAfterTwoIterations", 1, 2, 0, -101, true, -101},
                      // A node sub-solve tries no final LP; crossover of an infeasible
                      // interior-point run keeps its feasible point.
                      RecoveryCase{"NodeCrossoverOfInfeasibleRun", 1, 2, 1, -200, false, -102}),
    [](const ::testing::TestParamInfo<RecoveryCase> &i) { return std::string(i.param.name); });

// ---- MISQP ----

struct MisqpCase {
  const char *name;
  bool feasible;  // else the stop is -202, reported as -102 with the incumbent
};

class MisqpStops : public Termination, public ::testing::WithParamInterface<MisqpCase> {};

// Integer variables that cannot be relaxed, an incumbent with objective 1 and a point that is
// worse (objective 5, or infeasible) and stops on the radius: five restarts from the incumbent,
// one continuation (a second one needs a gain of 1% on the incumbent), then the incumbent is
// restored with the code of a feasible point.
TEST_P(MisqpStops, RestartsContinuationThenTheIncumbent) {
  const MisqpCase &c = GetParam();
  run(c.feasible ? kFeasibleStart : kInfeasibleStart, [&](OBX_context *ctx) {
    ActiveSetState *as = ctx->activeSet;
    ctx->asMisqp = 1;
    ctx->quasiNewtonOn = 0;
    ctx->mip_relaxable = 0;  // integer variables cannot be relaxed: the incumbent counts
    ctx->mipHaveIncumbent = 1;
    as->asBestUserObj = 1.0;
    const std::string before = h.takeOutput();
    for (int k = 0; k < 7; k++) {
      pass(ctx, 1.0, true);
      as->asTrustRadius = 1e-20;
      ctx->status = 4;
      activeSetTerminationTest(ctx, 1);
      const bool restart = k < 5, continuation = k == 5;
      EXPECT_EQ(ctx->returnCode, restart || continuation ? 0 : -102) << "test " << k;
      EXPECT_EQ(ctx->status, restart ? 1 : 4) << "test " << k;
      EXPECT_EQ(as->asRestarted, restart ? 1 : 0) << "test " << k;
      EXPECT_EQ(as->asMisqpContinues, k >= 5 ? 1 : 0) << "test " << k;
      const std::string text = h.takeOutput();
      EXPECT_EQ(text.find("MISQP restoring best incumbent point.\n") != std::string::npos,
                k == 6)
          << "test " << k;
    }
    EXPECT_EQ(as->asRestartCount, 5);
    EXPECT_EQ(as->asMisqpContinueCount, 1);
    EXPECT_EQ(ctx->solutionFeasible, 1);
  });
}

INSTANTIATE_TEST_SUITE_P(Termination, MisqpStops,
                         ::testing::Values(MisqpCase{"WorsePoint", true},
                                           MisqpCase{"InfeasiblePoint", false}),
                         [](const ::testing::TestParamInfo<MisqpCase> &i) {
                           return std::string(i.param.name);
                         });

// A limit is not a failure that MISQP continues after: the incumbent is restored and the limit
// is reported for a feasible point.
TEST_F(Termination, MisqpLimitAtAnInfeasiblePointEndsOnTheIncumbent) {
  run(kInfeasibleStart, [&](OBX_context *ctx) {
    ctx->asMisqp = 1;
    ctx->mipHaveIncumbent = 1;
    ctx->activeSet->asBestUserObj = 1.0;
    ctx->maxitUsed = 1;
    h.takeOutput();
    pass(ctx, 1.0, true);
    activeSetTerminationTest(ctx, 1);
    EXPECT_EQ(ctx->returnCode, -400);
    EXPECT_NE(h.takeOutput().find("MISQP restoring best incumbent point.\n"), std::string::npos);
  });
}

// A complementarity pair (x0, x1) at (1, 2): its violation min(1, 2) joins the feasibility error
// and its multiplier estimate (clipped at 0 here) the optimality error; the pair multiplier is
// kept after the m + n internal ones.
TEST_F(Termination, ComplementarityPairJoinsBothErrors) {
  run(kFeasibleStart, [&](OBX_context *ctx) {
    ctx->numCompPairs = 1;
    allocIntArray(ctx, &ctx->compVars1, 1);
    allocIntArray(ctx, &ctx->compVars2, 1);
    ctx->compVars1[0] = 0;
    ctx->compVars2[0] = 1;
    pass(ctx, 1.0, true);
    activeSetTerminationTest(ctx, 1);
    EXPECT_DOUBLE_EQ(ctx->absFeasError, 1.0);
    EXPECT_EQ(ctx->solutionFeasible, 0);
    EXPECT_DOUBLE_EQ(ctx->absOptError, 4.0);
    EXPECT_EQ(ctx->numMultipliers, ctx->m + ctx->n + 1);
    ctx->numCompPairs = 0;
  });
}

}  // namespace
