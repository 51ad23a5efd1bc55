// The algorithm loop: each run maps the problem into internal space, runs the interior-point or
// the active-set/SQP algorithm and maps the result back; interior-point runs are repeated while
// they ask for it, a finished one may cross over to the active-set algorithm, and the
// multipliers of what presolve removed are recovered at the end.
#include "driver/algorithm_loop.h"

#include <math.h>

#include "activeset/active_set_solve.h"
#include "barrier/barrier_solve.h"
#include "core/log.h"
#include "core/optimality.h"
#include "core/test_hooks.h"
#include "cuts/root_cut_hook.h"
#include "driver/solve_entry.h"
#include "driver/solve_memory.h"
#include "linalg/blas.h"
#include "presolve/dual_postsolve.h"
#include "presolve/presolve_data.h"
#include "presolve/space_mapping.h"

namespace {

// Infeasible relaxations of a node subproblem that are nearly feasible still cross over.
constexpr int32_t kInfeasibleFirst = -299;
constexpr int32_t kInfeasibleLast = -200;
constexpr double kNearlyFeasible = 0.01;
constexpr int32_t kNodeCrossoverIterations = 5;
constexpr double kCrossoverPenaltyFactor = 10.0;
constexpr double kMaxCrossoverPenalty = 1e10;
constexpr int32_t kActiveSet = 3;
constexpr int32_t kLinearProblemClass = 1;
constexpr int32_t kNearOptimal = -100;
// Products of a multiplier and the distance to its bound beyond this many optimality targets.
constexpr double kComplementarityFactor = 100.0;

bool activeSetAlgorithm(const OBX_context *ctx) {
  return ctx->algorithmUsed == 3 || ctx->algorithmUsed == 4;
}

void runAlgorithm(OBX_context *ctx, bool activeSet) {
  if (activeSet) {
    if (ctx->debug == 2)
      logPrintf(ctx, "--- Debug: start active-set/SQP alg (status=%d)\n", ctx->status);
  } else if (ctx->debug == 2) {
    logPrintf(ctx, "--- Debug: start barrier alg (status=%d)\n", ctx->status);
  }
  if (testHooks.continuousAlgorithm)
    testHooks.continuousAlgorithm(ctx, activeSet ? 1 : 0);
  else if (activeSet)
    activeSetSolve(ctx);
  else
    barrierSolve(ctx);
}

bool fatalFailure(const OBX_context *ctx) {
  return ctx->status == kStatusFinished &&
         (ctx->returnCode == OBX_RC_OUT_OF_MEMORY || ctx->returnCode == OBX_RC_FILE_ERROR);
}

// The last step of a finished solve: the multipliers of eliminated variables and constraints,
// also when presolve ran with the option off (complementarity models are presolved anyway).
int finish(OBX_context *ctx) {
  if (ctx->status == kStatusFinished && (ctx->presolve != 0 || ctx->presolveData != nullptr))
    postsolveMultipliers(ctx, ctx->presolveData);
  return 1;
}

bool crossoverDue(const OBX_context *ctx) {
  return ctx->bar_maxcrossit >= 1 && ctx->status == kStatusFinished &&
         (ctx->returnCode == 0 || ctx->isMipNodeSub) && ctx->lambdaLength > 0;
}

double largestMultiplier(const OBX_context *ctx) {
  const int64_t count = static_cast<int64_t>(ctx->m) + ctx->n;
  double largest = 0.0;
  for (int64_t i = 0; ctx->lambda && i < count; i++) largest = fmax(largest, fabs(ctx->lambda[i]));
  return largest;
}

// Hands the finished interior-point run over to the active-set algorithm.
void startCrossover(OBX_context *ctx) {
  if (ctx->newpoint == 1 || ctx->newpoint == 2) saveNewPoint(ctx);
  ctx->barrierReturnCode = ctx->returnCode;
  // The step is read before the interior-point memory goes.
  ctx->crossoverStepSize = 0.0;
  if (ctx->barDx && ctx->n > 0)
    ctx->crossoverStepSize = fabs(ctx->barDx[blasIdamax(ctx, ctx->n, ctx->barDx, 1)]);
  freeBarrierMemory(ctx);
  ctx->algorithmUsed = kActiveSet;
  ctx->status = kStatusRunning;
  ctx->penaltyParam = fmin(
      fmax(ctx->penaltyParam, kCrossoverPenaltyFactor * largestMultiplier(ctx)), kMaxCrossoverPenalty);
  ctx->inCrossover = 1;
  ctx->barDone = 0;
  if (ctx->outlev > 1) logPrintf(ctx, "Starting crossover mode...\n");
}

// Largest product of a kept multiplier and the distance of the user's point to the bound on
// the multiplier's side (finite bounds only), over rows and variables.
double largestComplementarityProduct(const OBX_context *ctx) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  const double lowerSign = ctx->app_objGoal == 1 ? 1.0 : -1.0;
  const double range = ctx->bndrange;
  auto product = [&](double multiplier, double v, double lo, double up) {
    if (multiplier == 0.0) return 0.0;
    const double bound = lowerSign * multiplier > 0.0 ? lo : up;
    if (!(bound > -range && bound < range)) return 0.0;
    return fabs(multiplier) * fabs(v - bound);
  };
  double largest = 0.0;
  for (int32_t i = 0; ctx->app_c != nullptr && i < m; i++) {
    if (ctx->conEliminated != nullptr && ctx->conEliminated[i] != 0) continue;
    largest = fmax(largest, product(ctx->app_lambda[i], ctx->app_c[i], ctx->app_cLoBnds[i],
                                    ctx->app_cUpBnds[i]));
  }
  for (int32_t j = 0; j < n; j++) {
    if (ctx->varEliminated != nullptr && ctx->varEliminated[j] != 0) continue;
    largest = fmax(largest, product(ctx->app_lambda[m + j], ctx->app_x[j], ctx->app_xLoBnds[j],
                                    ctx->app_xUpBnds[j]));
  }
  return largest;
}

// An LP or QP with linear rows that the interior point left to be finished by a few crossover
// iterations even with crossover off: ended near optimal (-100), or optimal with multipliers that
// break complementarity at the user's point. On a model without a strict interior (dependent
// active rows and bounds, an equality given several times) the multipliers are not unique and
// the iterates' grow along the dependence, to 1e8 and more, so that a distance of 1e-11 from a
// bound gives a product far above the optimality target; the active set finds bounded ones at
// the same point, and when it fails the interior-point result stands. Also an LP whose optimal
// stop left a residual share r·x (the objective's excess over the multipliers' dual value beyond
// the complementarity products) of more than ten times opttol of the objective's size: a
// residual of 4e-8 within the target at entries of 5e4 left perold's objective 0.77 off.
bool finishByCrossover(const OBX_context *ctx) {
  const bool lpOrQp = (ctx->problemClass == kLinearProblemClass || ctx->isQP != 0) &&
                      ctx->numSOCones == 0 && ctx->numL2Cones == 0 && ctx->hasCompCons == 0;
  if (!lpOrQp || ctx->isMipNodeSub || ctx->status != kStatusFinished ||
      ctx->lambdaLength <= 0 || ctx->app_lambda == nullptr || ctx->app_x == nullptr)
    return false;
  if (ctx->returnCode == kNearOptimal) return true;
  if (ctx->returnCode != 0) return false;
  // Against the objective's size too, as the optimal stop holds the sum of these products: a
  // large LP passes that stop with products of order opttol·|f| that say nothing of the
  // multipliers, and a crossover there costs more than the solve.
  const double target = fmax(fmin(fmax(1.0, ctx->optScale) * ctx->opttol, ctx->opttol_abs),
                             ctx->opttol * fmax(1.0, fabs(ctx->app_obj)));
  if (largestComplementarityProduct(ctx) > kComplementarityFactor * target) return true;
  return lpResidualShareLarge(ctx);
}

}  // namespace

int runAlgorithmLoop(OBX_context *ctx) {
  for (;;) {
    toInternalSpace(ctx, ctx->presolveData);
    const bool activeSet = activeSetAlgorithm(ctx);
    ctx->lpResidualShare = 0.0;
    runAlgorithm(ctx, activeSet);
    if (fatalFailure(ctx)) return 0;
    if (!activeSet) storeRootCuts(ctx);
    toUserSpace(ctx, ctx->presolveData);
    // The active set ends at its iterate, which may not be the last point it evaluated.
    if (activeSet) completeSubstitutedVars(ctx, ctx->presolveData);
    if (ctx->barRerun) {
      // The flag stays set: the next entry reads it to tell a re-run from a fresh start (restart
      // count, debug files, merit penalty) and clears it once prepared.
      freeBarrierMemory(ctx);
      ctx->status = kStatusRunning;
      ctx->numMinorIters = 0;
      ctx->itersSinceRestart = 0;
      continue;
    }
    if (ctx->isMipNodeSub && !activeSet && ctx->status == kStatusFinished &&
        ctx->returnCode >= kInfeasibleFirst && ctx->returnCode <= kInfeasibleLast &&
        ctx->absFeasError <= kNearlyFeasible && ctx->bar_maxcrossit < kNodeCrossoverIterations)
      ctx->bar_maxcrossit = kNodeCrossoverIterations;
    // Also with crossover on, which takes only optimal answers: a near-optimal end is finished
    // the same way.
    if (!activeSet && !crossoverDue(ctx) && finishByCrossover(ctx)) {
      // A few crossover iterations for this solve only; the option is the user's.
      const int32_t maxcrossit = ctx->bar_maxcrossit;
      ctx->bar_maxcrossit =
          maxcrossit > kNodeCrossoverIterations ? maxcrossit : kNodeCrossoverIterations;
      startCrossover(ctx);
      toInternalSpace(ctx, ctx->presolveData);
      runAlgorithm(ctx, true);
      ctx->bar_maxcrossit = maxcrossit;
      if (fatalFailure(ctx)) return 0;
      toUserSpace(ctx, ctx->presolveData);
      completeSubstitutedVars(ctx, ctx->presolveData);
      return finish(ctx);
    }
    if (activeSet || !crossoverDue(ctx)) return finish(ctx);
    startCrossover(ctx);
  }
}
