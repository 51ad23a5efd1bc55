// Per-solve set-up of a continuous solve: the per-solve reset, the option checks, the values in
// effect with their AUTO resolution, the classification report, the honour-bounds rule, the
// consistency fixes between options, the quasi-Newton arrays and the start point kept inside
// (or moved off) its bounds.
#include "driver/solve_setup.h"

#include <float.h>
#include <math.h>
#include <stddef.h>
#include <string.h>

#include "api/model.h"
#include "core/best_iterate.h"
#include "core/feasibility.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/problem_summary.h"
#include "core/timers.h"
#include "driver/auto_options.h"
#include "driver/solve_entry.h"
#include "driver/start_point_shift.h"
#include "eval/eval_wrappers.h"
#include "eval/quasi_newton.h"
#include "options/option_print.h"
#include "options/option_validation.h"
#include "presolve/qcqp_start.h"

namespace {

// The growth divisor of the linear-solver work arrays at every set-up.
constexpr int32_t kWorkGrowthDivisor = 4;
// A wall slot without a name of its own whose total also runs across set-ups.
constexpr int kWallKeptSlot = 7;
// A shifted start point is given up when its bound violation grows by this much (relative to
// max(1, previous violation)).
constexpr double kShiftViolationGrowth = 0.001;
// Warm-start limits for an interior solve, applied by adjustBarrierRules when the user gave no
// positive value. The initial barrier parameter is the start point's feasibility error held within
// 1e-6..0.1, and the slack push is capped at 0.1.
constexpr double kWarmInitmuMax = 0.1;
constexpr double kWarmInitmuMin = 1e-6;
constexpr double kWarmSlackboundpushMax = 0.1;
constexpr int32_t kHessoptExact = 1;
constexpr int32_t kHessoptBfgs = 2;
constexpr int32_t kHessoptSr1 = 3;
constexpr int32_t kHessoptLbfgs = 6;
constexpr int32_t kWeakWolfe = 3;
constexpr int32_t kReusedMipSubContext = 2;

// The codes form two disjoint groups, 1 and 2 against 3 and 4. Any other code, such as 5 for the
// multi-algorithm approach, is in neither group, so it gets no interior warm-start values and its
// start point takes the shifting path instead of the projection.
bool interiorAlgorithm(int32_t a) { return a == 1 || a == 2; }
bool activeSetAlgorithm(int32_t a) { return a == 3 || a == 4; }
// Needs both a non-quiet set-up and a positive outlev. Several messages below test quietSetup
// alone and so also appear at outlev 0.
bool printsSetup(const OBX_context *ctx) { return ctx->quietSetup == 0 && ctx->outlev > 0; }

// Every solve counter from numHEvals to the end of the counter block; the evaluation counts of
// the start point (numIters, numFCEvals, numGAEvals) stay.
void resetLaterCounters(OBX_context *ctx) {
  // Clears one contiguous byte range, so the result depends on the member order of OBX_context: a
  // member placed between numHEvals and numHessPerturbations is zeroed at each set-up, and
  // numHessPerturbations must stay behind numHEvals or the length wraps around.
  const size_t first = offsetof(OBX_context, numHEvals);
  const size_t end = offsetof(OBX_context, numHessPerturbations) + sizeof(ctx->numHessPerturbations);
  memset(reinterpret_cast<char *>(ctx) + first, 0, end - first);
}

// Timer totals except those of the whole solve and the meta-solvers, which run across set-ups.
void resetTimerTotals(TimerBlock *timers) {
  for (int slot = 0; slot < kNumCpuTimers; slot++) {
    if (slot == kCpuSolve || slot == kCpuMultistart || slot == kCpuMultiAlg || slot == kCpuTuner)
      continue;
    timers->cpuTotal[slot] = 0.0f;
  }
  for (int slot = 0; slot < kNumWallTimers; slot++) {
    // The wall list is longer than the CPU list: model load, convexity check and the kept slot
    // also carry their totals into the next solve.
    if (slot == kWallSolve || slot == kWallMultistart || slot == kWallKeptSlot || slot == kWallMultiAlg ||
        slot == kWallTuner || slot == kWallModelLoad || slot == kWallConvexityCheck)
      continue;
    timers->wallTotal[slot] = 0.0f;
  }
}

// Puts back the per-solve flags, errors and counters, but leaves evalState, solutionFeasible and
// absFeasError alone. These describe the start point the caller already holds, and the
// honour-bounds rule, the warm-start values and the shift test read them later in the set-up.
void resetSolveState(OBX_context *ctx) {
  ctx->returnCode = 0;
  ctx->barDone = 0;
  ctx->fstopvalReached = 0;
  ctx->inCrossover = 0;
  ctx->barRerun = ctx->feasBestSaved = 0;
  ctx->coneMonotoneRerun = 0;
  ctx->stopSubSolves = 0;
  ctx->algorithmStarted = 0;
  ctx->evalDefined = 1;
  ctx->barPhase = 1;
  // DBL_MAX stands for "not measured yet", so a finite error measured later compares as no worse.
  ctx->absOptError = DBL_MAX;
  ctx->absOptErrorScale = 1.0;
  ctx->feasErrInternal = DBL_MAX;
  ctx->itersSinceRestart = 0;
  ctx->lsTinyAcceptCount = 0;
  ctx->tinyRatioCount = 0;
  ctx->workGrowthDivisor = kWorkGrowthDivisor;
  // numIters lies outside the range cleared by resetLaterCounters and needs its own reset.
  ctx->numIters = 0;
  resetLaterCounters(ctx);
  resetTimerTotals(ctx->timers);
}

// Later steps resolve and correct these copies while the options keep what the user asked for.
// That is how adjustBarrierRules and placeStartPoint can still tell an AUTO request from an
// explicit one after the value in effect has changed.
void copyValuesInEffect(OBX_context *ctx) {
  ctx->algorithmUsed = ctx->algorithm;
  ctx->maxitUsed = ctx->maxit;
  ctx->barMuruleUsed = ctx->bar_murule;
  ctx->barInitptUsed = ctx->bar_initpt;
  ctx->barFeasibleUsed = ctx->bar_feasible;
  ctx->barPenaltyruleUsed = ctx->bar_penaltyrule;
  ctx->barPenaltyconsUsed = ctx->bar_penaltycons;
  // Values 3 and 2 fall back to 0 when there is nothing for them to act on: 3 needs at least one
  // equality constraint, 2 at least one constraint of some kind.
  if (ctx->barPenaltyconsUsed == 3 && ctx->numEqCons == 0) ctx->barPenaltyconsUsed = 0;
  if (ctx->barPenaltyconsUsed == 2 && ctx->m == 0) ctx->barPenaltyconsUsed = 0;
  ctx->linsolverUsed = ctx->linsolver;
  ctx->barSwitchruleUsed = ctx->bar_switchrule;
  ctx->actQpalgUsed = ctx->act_qpalg;
  ctx->linesearchUsed = ctx->linesearch;
  ctx->barMaxcorrectorsUsed = ctx->bar_maxcorrectors;
  ctx->barDirectintervalUsed = ctx->bar_directinterval;
  ctx->barInitmuUsed = ctx->bar_initmu;
  ctx->barSlackboundpushUsed = ctx->bar_slackboundpush;
  ctx->barLinsysUsed = ctx->bar_linsys;
  ctx->restartsUsed = ctx->restarts;
  ctx->xtolItersUsed = ctx->xtol_iters;
  ctx->barConicEnableUsed = ctx->bar_conic_enable;
  ctx->ncvxQcqpInitUsed = ctx->ncvx_qcqp_init;
  ctx->penaltyParam = ctx->initpenalty;
}

// Which lines of the least-squares family apply: linear residuals, any residuals, or none.
const char *boundConstrainedLine(const OBX_context *ctx) {
  if (ctx->isLsq && ctx->isLinearLsq)
    return "The problem is identified as bound constrained linear least-squares.\n";
  if (ctx->isLsq) return "The problem is identified as bound constrained least-squares.\n";
  return "The problem is identified as bound constrained only.\n";
}

const char *unconstrainedLine(const OBX_context *ctx) {
  if (ctx->isLsq && ctx->isLinearLsq)
    return "The problem is identified as unconstrained linear least-squares.\n";
  if (ctx->isLsq) return "The problem is identified as unconstrained least-squares.\n";
  return "The problem is identified as unconstrained.\n";
}

// The classification lines, with the switch of an LP to exact Hessians after the first.
void classifyProblem(OBX_context *ctx) {
  const bool report = printsSetup(ctx);
  if (ctx->problemClass == 1) {
    if (report) logPrintf(ctx, "The problem is identified as an LP.\n");
    // The switch is made in a quiet set-up too, only its message is suppressed. It has to precede
    // allocateQuasiNewton, which decides from hessoptUsed whether approximation arrays are needed.
    if (ctx->hessoptUsed != kHessoptExact) {
      // An LP has no second derivatives.
      ctx->hessoptUsed = kHessoptExact;
      ctx->nnzH = 0;
      if (report) logPrintf(ctx, "Ombrix changing hessopt to exact (because the problem is an LP).\n");
    }
  }
  if (!report) return;
  // Only isConvex equal to 1 is reported as convex; any other value, including one for an
  // undecided check, gives the plain wording. The tests are independent, so one problem can print
  // several lines, for example QP and bound constrained.
  if (ctx->isQP)
    logPrintf(ctx, ctx->isConvex == 1 ? "The problem is identified as a convex QP.\n"
                                      : "The problem is identified as a QP.\n");
  if (ctx->isQCQP)
    logPrintf(ctx, ctx->isConvex == 1 ? "The problem is identified as a convex QCQP.\n"
                                      : "The problem is identified as a QCQP.\n");
  if (ctx->numCompPairs > 0) logPrintf(ctx, "The problem is identified as an MPEC.\n");
  if (ctx->isBoundConstrained) logPrintf(ctx, "%s", boundConstrainedLine(ctx));
  if (ctx->isUnconstrained) logPrintf(ctx, "%s", unconstrainedLine(ctx));
}

void clearHonorBounds(OBX_context *ctx) {
  // The pointer test sits in the loop condition, so a missing array gives no iterations. Both
  // index spaces are cleared, app_n user variables and n internal ones, to keep them in agreement.
  for (int32_t j = 0; ctx->app_honorBnds && j < ctx->app_n; j++) ctx->app_honorBnds[j] = 0;
  for (int32_t j = 0; ctx->varHonorBnds && j < ctx->n; j++) ctx->varHonorBnds[j] = 0;
}

// Settles honorbndsUsed, where the first matching case wins. It reads algorithmUsed and
// barPenaltyconsUsed, so it must follow resolveAutoOptions, and it must precede spreadHonorBounds,
// which hands the result to the variables.
void resolveHonorBounds(OBX_context *ctx) {
  const bool interior = interiorAlgorithm(ctx->algorithmUsed);
  // A warm start of an interior algorithm with honorbnds left at AUTO relaxes the bounds, unless 1
  // is already in effect. The per-variable arrays are not cleared here, so entries set explicitly
  // for a variable keep their value.
  if (ctx->strat_warm_start == 1 && interior && ctx->honorbnds == -1 && ctx->honorbndsUsed != 1) {
    ctx->honorbndsUsed = 0;
  } else if (interior && ctx->barPenaltyconsUsed == 4 && ctx->honorbndsUsed != 0 &&
             ctx->isMipNodeSub && !ctx->mipRootSub) {
    ctx->honorbndsUsed = 0;
    clearHonorBounds(ctx);
    if (ctx->quietSetup == 0)
      logPrintf(ctx,
                "Ombrix changing honorbnds to %d (because bar_penaltycons=%d in MIP subproblem).\n",
                0, 4);
  } else if (ctx->honorbndsUsed != 0 && ctx->numFixedVars == 0 && ctx->numVarBounds == 0 &&
             ctx->barPenaltyconsUsed == 0) {
    // Without variable bounds or fixed variables there is nothing to honour, so per-variable
    // requests are dropped as well.
    ctx->honorbndsUsed = 0;
    clearHonorBounds(ctx);
  } else if (ctx->honorbndsUsed == -1) {
    // What is still AUTO depends on the start point: a feasible one gives 0, an infeasible one
    // gives 2, and 2 makes placeStartPoint shift the point for an algorithm other than 3 and 4.
    ctx->honorbndsUsed = ctx->solutionFeasible ? 0 : 2;
  }
}

// The fixes between options that follow the report of the AUTO choices.
void adjustBarrierRules(OBX_context *ctx) {
  if (ctx->barMuruleUsed != 1) {
    // With no inequalities and no variable bounds, rule 1 is set without a message. Otherwise only
    // algorithm 2 restricts the choice: with it, rule 4 becomes 1 with a warning, while rule 2
    // stays.
    if (ctx->numIneqCons == 0 && ctx->numVarBounds == 0) {
      ctx->barMuruleUsed = 1;
    } else if (ctx->algorithmUsed == 2 && ctx->barMuruleUsed > 2) {
      const int32_t old = ctx->barMuruleUsed;
      ctx->barMuruleUsed = 1;
      if (ctx->quietSetup == 0) {
        logPrintf(ctx, "WARNING: Option bar_murule=%d not valid for Interior/CG algorithm.\n", old);
        logPrintf(ctx, "         Switching to bar_murule=%d.\n", 1);
      }
    }
  }
  // These warnings are printed even in a quiet set-up.
  if (ctx->linesearchUsed == kWeakWolfe && !ctx->isUnconstrained) {
    logPrintf(ctx, "WARNING:  The weak Wolfe linesearch option is currently only available for\n");
    logPrintf(ctx, "          unconstrained models. Changing 'linesearch' from %d to AUTO.\n",
              ctx->linesearch);
    ctx->linesearchUsed = 0;
  }
  // The previous test resets linesearchUsed to 0 when it fires, so at most one of the two warnings
  // is printed in a set-up.
  if (ctx->linesearchUsed == kWeakWolfe && ctx->algorithmUsed != 1) {
    logPrintf(ctx, "WARNING:  The weak Wolfe linesearch option is currently only available for\n");
    logPrintf(ctx,
              "          the Interior/Direct algorithm. Changing 'linesearch' from %d to AUTO.\n",
              ctx->linesearch);
    ctx->linesearchUsed = 0;
  }
  // newApi and modelInstance are tested first because numL2Blocks is read through the pointer.
  const bool l2Structure = ctx->newApi && ctx->modelInstance && ctx->modelInstance->numL2Blocks > 0;
  // AUTO turns the conic treatment on only for algorithm 1 on a model with L2 blocks. An explicit
  // 1 is kept for algorithm 1 even without such blocks and is withdrawn for other algorithms.
  if (ctx->barConicEnableUsed == -1) {
    ctx->barConicEnableUsed = l2Structure && ctx->algorithmUsed == 1 ? 1 : 0;
  } else if (ctx->barConicEnableUsed == 1 && ctx->algorithmUsed != 1) {
    ctx->barConicEnableUsed = 0;
    if (ctx->quietSetup == 0)
      logPrintf(ctx,
                "WARNING: Option bar_conic_enable=1 not valid for algorithm=%d.\n"
                "         Switching to bar_conic_enable=0.\n",
                ctx->algorithmUsed);
  }
  if (ctx->strat_warm_start == 1 && interiorAlgorithm(ctx->algorithmUsed)) {
    // These tests read the user's options, not the values in effect, so a choice made by
    // resolveAutoOptions is replaced here while an explicit user value stays.
    if (ctx->bar_initpt == 0) ctx->barInitptUsed = 2;
    // A start point error of 0.003 is used as it is, 0 is raised to 1e-6 and 5 is lowered to 0.1.
    // A start point closer to feasibility thus begins with a smaller barrier parameter.
    if (ctx->bar_initmu <= 0.0)
      ctx->barInitmuUsed = fmin(kWarmInitmuMax, fmax(kWarmInitmuMin, ctx->absFeasError));
    // Must follow the line that sets barInitmuUsed. With 0.003 there the push is 0.003; with a
    // user value of 1 it is 0.1.
    if (ctx->bar_slackboundpush <= 0.0)
      ctx->barSlackboundpushUsed = fmin(kWarmSlackboundpushMax, ctx->barInitmuUsed);
  }
}

// Turns the solve-wide rule into per-variable flags, first in the user's index space and then in
// the internal one. Only entries of -1 take the solve-wide value; explicit requests stay.
void spreadHonorBounds(OBX_context *ctx) {
  for (int32_t j = 0; ctx->app_honorBnds && j < ctx->app_n; j++)
    if (ctx->app_honorBnds[j] == -1) ctx->app_honorBnds[j] = ctx->honorbndsUsed;
  if (ctx->varHonorBnds == nullptr) return;
  for (int32_t j = 0; ctx->varMapInternal && j < ctx->app_n; j++) {
    const int32_t k = ctx->varMapInternal[j];
    // The range test skips user variables whose map entry is not a valid internal index, such as a
    // negative one.
    if (k >= 0 && k < ctx->n)
      ctx->varHonorBnds[k] = ctx->app_honorBnds ? ctx->app_honorBnds[j] : ctx->honorbndsUsed;
  }
  // Runs last so that it overrides the mapped flags: both variables of a complementarity pair
  // honour their bounds whatever the solve-wide rule or the user's entry says.
  for (int32_t p = 0; p < ctx->numCompPairs; p++) {
    const int32_t pair[2] = {ctx->compVars1[p], ctx->compVars2[p]};
    for (int32_t k : pair)
      if (k >= 0 && k < ctx->n) ctx->varHonorBnds[k] = 1;
  }
}

void allocateQuasiNewton(OBX_context *ctx) {
  const int32_t h = ctx->hessoptUsed;
  const bool reused = ctx->resolveMode == kReusedMipSubContext;
  if (h != kHessoptBfgs && h != kHessoptSr1 && h != kHessoptLbfgs) {
    ctx->quasiNewtonOn = 0;
    // A reused context keeps its history dimensions even when no approximation is in use for this
    // solve.
    if (!reused) {
      ctx->qnHistDim1 = 1;
      ctx->qnHistDim2 = 1;
    }
    return;
  }
  ctx->quasiNewtonOn = 1;
  // A reused node relaxation keeps the approximation of its last solve. A node context is
  // marked reused when it is made, from a copied problem that carries no approximation: that
  // one, like one whose last solve used none, is allocated here.
  if (reused && quasiNewtonAllocated(ctx)) return;
  quasiNewtonAlloc(ctx);
  // The limited-memory method keeps n rows and two columns for each of lmsize pairs: n = 100 and
  // lmsize = 10 give 100 by 20. The other methods use a 1 by 1 placeholder.
  if (h == kHessoptLbfgs) {
    ctx->qnHistDim1 = ctx->n;
    ctx->qnHistDim2 = 2 * ctx->lmsize;
  } else {
    ctx->qnHistDim1 = 1;
    ctx->qnHistDim2 = 1;
  }
}

// inside tells whether the point met the user's bounds before it was moved, which selects "further
// inside" over "to satisfy". A count of 0, as after a shift that was taken back, prints nothing.
void reportShift(OBX_context *ctx, int k, bool inside) {
  if (ctx->quietSetup || k <= 0) return;
  const bool presolved = ctx->presolve != 0;
  if (!inside && !presolved) {
    if (k == 1) logPrintf(ctx, "Ombrix shifted start point to satisfy bounds (1 variable).\n");
    else logPrintf(ctx, "Ombrix shifted start point to satisfy bounds (%d variables).\n", k);
  } else if (!inside) {
    if (k == 1) logPrintf(ctx, "Ombrix shifted start point to satisfy presolved bounds (1 variable).\n");
    else logPrintf(ctx, "Ombrix shifted start point to satisfy presolved bounds (%d variables).\n", k);
  } else if (!presolved) {
    if (k == 1) logPrintf(ctx, "Ombrix shifted start point further inside bounds (1 variable).\n");
    else logPrintf(ctx, "Ombrix shifted start point further inside bounds (%d variables).\n", k);
  } else {
    if (k == 1)
      logPrintf(ctx, "Ombrix shifted start point further inside presolved bounds (1 variable).\n");
    else
      logPrintf(ctx,
                "Ombrix shifted start point further inside presolved bounds (%d variables).\n", k);
  }
}

bool insideUserBounds(const OBX_context *ctx) {
  // The comparisons are strict, so a point exactly on a bound counts as inside.
  for (int32_t j = 0; j < ctx->app_n; j++)
    if (ctx->app_x[j] < ctx->app_xLoBnds[j] || ctx->app_x[j] > ctx->app_xUpBnds[j]) return false;
  return true;
}

// Active set and SQP accept points on the bounds: the start point is only projected.
int projectStartPoint(OBX_context *ctx) {
  const bool presolved = ctx->presolve != 0;
  const double *lo = presolved ? ctx->app_xLoTight : ctx->app_xLoBnds;
  const double *up = presolved ? ctx->app_xUpTight : ctx->app_xUpBnds;
  int k = 0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    // Clamps to the nearest bound: with bounds 0 and 5, a value of 7 becomes 5 and is counted,
    // while 3 or 5 is left uncounted. The tightened bounds are used when presolve is on.
    const double v = fmax(lo[j], fmin(up[j], ctx->app_x[j]));
    if (v == ctx->app_x[j]) continue;
    ctx->app_x[j] = v;
    k++;
  }
  return k;
}

void saveStartPoint(OBX_context *ctx) {
  saveBestIterate(ctx, ctx->app_x, ctx->app_lambda, evaluatedValues(ctx), ctx->app_objGrad,
                  evaluatedJacobian(ctx), ctx->absFeasError, ctx->absOptError, ctx->app_obj);
}

// Keeps a shifted start point only when its bound violation does not grow noticeably; the
// point kept is saved as the best point so far.
int testShiftedPoint(OBX_context *ctx, int k) {
  const double before = ctx->absFeasError;
  ctx->firstEvalResult = callbackForFC(ctx, ctx->app_x, &ctx->app_obj, evaluatedValues(ctx),
                                       ctx->app_objGrad, evaluatedJacobian(ctx), ctx->userParams);
  double varMax = 0.0;
  double conMax = 0.0;
  const double after =
      maxBoundViolation(ctx, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_xLoBnds,
                        ctx->app_xUpBnds, ctx->app_c, ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax,
                        &conMax);
  // A point that cannot be evaluated is not kept either.
  if (ctx->firstEvalResult != 0 || after - before >= kShiftViolationGrowth * fmax(1.0, before)) {
    double optError = 0.0;
    restoreBestIterate(ctx, &ctx->absFeasError, &optError, &ctx->app_obj, ctx->app_x,
                       ctx->app_lambda, evaluatedValues(ctx), ctx->app_objGrad,
                       evaluatedJacobian(ctx));
    // State 0 makes startSolve evaluate the restored point again. State 1, set for a kept shift,
    // records that the function values are known, so only the rest is requested there.
    ctx->evalState = 0;
    k = 0;
  } else {
    ctx->absFeasError = after;
    ctx->evalState = 1;
  }
  // Saved again in both cases, so the stored best point matches app_x and the feasibility error
  // now in the context. The feasibility flag below is renewed for the same reason.
  saveStartPoint(ctx);
  ctx->solutionFeasible =
      isFeasiblePoint(ctx, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_xLoBnds, ctx->app_xUpBnds,
                      ctx->absFeasError, ctx->feasTarget, ctx->app_c, ctx->app_cLoBnds,
                      ctx->app_cUpBnds);
  return k;
}

void placeStartPoint(OBX_context *ctx) {
  if (ctx->app_n <= 0 || ctx->app_x == nullptr) return;
  // Taken before anything moves, because reportShift needs to know about the original point.
  const bool inside = insideUserBounds(ctx);
  const bool mpec = ctx->numCompPairs > 0;
  int k = 0;
  if (activeSetAlgorithm(ctx->algorithmUsed)) {
    k = projectStartPoint(ctx);
    if (k > 0) ctx->evalState = 0;
    reportShift(ctx, k, false);
    return;
  }
  // A complementarity problem or a rule of 1 or 2 calls for a shift, as does an infeasible start
  // under AUTO even if the rule in effect became 0. Otherwise the point stays where the user put
  // it.
  const bool shift = (ctx->honorbnds == -1 && !ctx->solutionFeasible) || ctx->honorbndsUsed == 1 ||
                     ctx->honorbndsUsed == 2 || mpec;
  if (!shift) return;
  // A shift may be undone only if the user left honorbnds at AUTO, the rule in effect is not 1 and
  // there are no complementarity pairs. In the other cases the shift is kept whatever it does to
  // the violation.
  const bool tested = !mpec && ctx->honorbnds == -1 && ctx->honorbndsUsed != 1;
  // Has to come before shiftStartPoint, which works on app_x in place; testShiftedPoint could not
  // go back otherwise.
  if (tested) saveStartPoint(ctx);
  k = shiftStartPoint(ctx, ctx->app_n, ctx->app_x, ctx->app_xLoTight, ctx->app_xUpTight,
                      ctx->app_honorBnds);
  if (k <= 0) return;
  // The old values no longer belong to app_x. testShiftedPoint raises the state to 1 again if it
  // evaluates and keeps the new point.
  ctx->evalState = 0;
  if (tested) k = testShiftedPoint(ctx, k);
  reportShift(ctx, k, inside);
}

// Variables that presolve fixed sit at their tightened lower bound.
void placeFixedEliminated(OBX_context *ctx) {
  if (ctx->presolve == 0 || ctx->varElimKind == nullptr || ctx->app_xLoTight == nullptr) return;
  int fixed = 0;
  bool changed = false;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const int32_t kind = ctx->varElimKind[j];
    // Only kinds 1 to 3 are placed at the bound; variables of other kinds keep their value.
    if (kind < 1 || kind > 3) continue;
    fixed++;
    if (ctx->app_x[j] != ctx->app_xLoTight[j]) changed = true;
    ctx->app_x[j] = ctx->app_xLoTight[j];
  }
  if (ctx->quietSetup == 0) {
    if (fixed == 1) logPrintf(ctx, "Ombrix fixing 1 variable eliminated from the presolve.\n");
    else if (fixed > 1)
      logPrintf(ctx, "Ombrix fixing %d variables eliminated from the presolve.\n", fixed);
  }
  // fixed counts the variables for the message, changed records a real move. If each one was
  // already at its bound, the evaluation at the start point stays valid.
  if (changed) ctx->evalState = 0;
}

}  // namespace

// The order matters: values are copied before AUTO is resolved in place, resolved before the
// honour-bounds rule and the fixes read them, and the start point is moved last, when
// algorithmUsed and the per-variable flags are final.
int setupSolve(OBX_context *ctx) {
  resetSolveState(ctx);
  if (ctx->debug == 1) wallTimerStart(ctx->timers, kWallSetup);
  validateOptions(ctx);
  if (printsSetup(ctx)) printNonDefaultOptions(ctx);
  copyValuesInEffect(ctx);
  countProblemCharacteristics(ctx);
  checkOptionConsistency(ctx);
  classifyProblem(ctx);
  resolveAutoOptions(ctx, &ctx->algorithmUsed, &ctx->barMuruleUsed, &ctx->barInitptUsed,
                     &ctx->barPenaltyruleUsed, &ctx->barPenaltyconsUsed, &ctx->maxitUsed,
                     &ctx->linsolverUsed, &ctx->barSwitchruleUsed, &ctx->actQpalgUsed,
                     &ctx->linesearchUsed, &ctx->xtolItersUsed, &ctx->barInitmuUsed,
                     &ctx->barMaxcorrectorsUsed, &ctx->barDirectintervalUsed,
                     &ctx->barSlackboundpushUsed);
  resolveHonorBounds(ctx);
  printAutoOptionChoices(ctx, ctx->algorithmUsed, ctx->barMuruleUsed, ctx->barInitptUsed,
                         ctx->barPenaltyruleUsed, ctx->barPenaltyconsUsed, ctx->linsolverUsed,
                         ctx->barSwitchruleUsed, ctx->actQpalgUsed, ctx->linesearchUsed);
  adjustBarrierRules(ctx);
  spreadHonorBounds(ctx);
  // This clears the option cg_precond itself, as there is no separate value in effect for it, so
  // the user's setting is overwritten in the context.
  if (ctx->cg_precond != 0 && !interiorAlgorithm(ctx->algorithmUsed)) {
    ctx->cg_precond = 0;
    if (ctx->quietSetup == 0) {
      logPrintf(ctx, "WARNING: Preconditioner only available for Interior-Point algorithms.\n");
      logPrintf(ctx, "         Turning off preconditioner (precond=0).\n");
    }
  }
  if (ctx->newpoint == 1 || ctx->newpoint == 2) saveNewPoint(ctx);
  allocateQuasiNewton(ctx);
  if (ctx->ncvxQcqpInitUsed > 0 && !ctx->isQcqpInitSub &&
      ncvxQcqpStartPoint(ctx, ctx->app_x) == 1) {
    // The point changed: nothing is known at it yet.
    ctx->evalState = 0;
    if (ctx->outlev >= 1)
      logPrintf(ctx, "Ombrix set start point with the strategy specified by ncvx_qcqp_init.\n");
  }
  // Follows the QCQP strategy because that may replace app_x, and the new point needs the same
  // treatment of its bounds. The eliminated variables come after it so that their fixed values
  // override a shift.
  placeStartPoint(ctx);
  placeFixedEliminated(ctx);
  return 0;
}
