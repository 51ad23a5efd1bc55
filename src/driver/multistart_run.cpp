// Multistart run records, start points, judging of finished solves and the end of a run.
#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "activeset/point_projection.h"
#include "api/model.h"
#include "api/user_callbacks.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/utilities.h"
#include "core/vector.h"
#include "driver/meta_worker.h"
#include "driver/multistart.h"
#include "driver/sub_instance.h"
#include "ombrix.h"

namespace {

constexpr int32_t kNoFeasiblePoint = -203;
constexpr int32_t kTimeLimitFeasible = -401;
constexpr int32_t kTimeLimitInfeasible = -411;
constexpr int32_t kUserStop = -504;
// Two to the power -51, twice the spacing of doubles at 1.0, so bounds that differ by no more than
// rounding count as one fixed value.
constexpr double kFixedTol = 0x1p-51;

bool minimizing(const OBX_context *ctx) { return ctx->app_objGoal == 0; }
bool maximizing(const OBX_context *ctx) { return ctx->app_objGoal == 1; }

bool timeReached(OBX_context *master) {
  return static_cast<double>(cpuTimerElapsed(master->timers, kCpuMultistart)) >=
             master->ms_maxtime_cpu ||
         static_cast<double>(wallTimerElapsed(master->timers, kWallMultistart)) >=
             master->ms_maxtime_real;
}

// Box mode of one variable (draw r, centre c).
double boxValue(const OBX_context *ctx, double l, double u, double c, double r) {
  // A box with two finite bounds (S >= B), or one no wider than S, is sampled uniformly from l to
  // u. Otherwise the draw falls in a window around c: r below 0.5 goes down, the rest goes up, and
  // each side is limited by its own bound and by cap. With l=0, u=100, c=10, S=50 and larger M and
  // B, r=0.1 gives W=20 and the value 2, while r=0.9 gives W=50 and the value 30.
  const double B = ctx->bndrange, S = ctx->ms_startptrange, M = ctx->ms_maxbndrange;
  if (S >= B) {
    if (l > -B && u < B) return l + r * (u - l);
  } else if (u - l <= S) {
    return l + r * (u - l);
  }
  const double cap = S >= B ? M : fmin(M, S);
  const double W = r < 0.5 ? fmin(2.0 * (c - l), cap) : fmin(2.0 * (u - c), cap);
  return c + (r - 0.5) * W;
}

double clipped(double v, double l, double u, double B) {
  v = fmax(l, fmin(u, v));
  return fmax(-B, fmin(B, v));
}

}  // namespace

int32_t msNumCons(const OBX_context *ctx) { return ctx->isLsq ? ctx->app_r : ctx->app_m; }

int32_t msNumMultipliers(const OBX_context *ctx) {
  return ctx->isLsq ? ctx->app_n : ctx->app_n + ctx->app_m;
}

void msNewRunData(OBX_context *ctx, MultiStartRunData **runPtr) {
  MultiStartRunData *run = nullptr;
  allocMemory(ctx, &run, sizeof(MultiStartRunData));
  // The record is zeroed and handed to the caller before its arrays are allocated, so an
  // allocation that exits early leaves a reachable record with null pointers for the arrays not
  // yet made.
  memset(run, 0, sizeof(*run));
  *runPtr = run;
  const uint64_t n = static_cast<uint64_t>(ctx->app_n);
  const int32_t m = msNumCons(ctx);
  allocDoubleArray(ctx, &run->basePoint, n);
  allocDoubleArray(ctx, &run->bestX, n);
  allocDoubleArray(ctx, &run->bestLambda, static_cast<uint64_t>(msNumMultipliers(ctx)));
  allocDoubleArray(ctx, &run->bestC, static_cast<uint64_t>(m));
  allocDoubleArray(ctx, &run->bestObjGrad, n);
  run->repository = msNewRepository(ctx, ctx->ms_num_to_save, 1, ctx->app_objGoal, ctx->app_n, m,
                                    ctx->ms_savetol);
  memcpy(run->basePoint, ctx->app_x, n * sizeof(double));
  // A run that ends before any solve hands back the caller's start point, not zeros.
  memcpy(run->bestX, ctx->app_x, n * sizeof(double));
  run->bestObj = maximizing(ctx) ? -ctx->objrange : ctx->objrange;
  run->bestFeasError = DBL_MAX;
  run->bestFeasScale = 1.0;
  run->bestOptError = DBL_MAX;
  run->bestOptScale = 1.0;
  run->bestStatus = kNoFeasiblePoint;
  // A fifth of the solves, rounded down, may fail, but no fewer than 3: ms_maxsolves=50 allows 10,
  // and ms_maxsolves=10 would give 2 and is raised to 3. The floor also keeps the divisor in
  // msStartPoint away from zero.
  const int32_t allowance = static_cast<int32_t>(0.2 * ctx->ms_maxsolves);
  run->failureAllowance = allowance > 3 ? allowance : 3;
}

void msFreeRunData(OBX_context *, MultiStartRunData **runPtr) {
  MultiStartRunData *run = *runPtr;
  if (run == nullptr) return;
  freeDoubleArray(&run->basePoint);
  freeDoubleArray(&run->bestX);
  freeDoubleArray(&run->bestLambda);
  freeDoubleArray(&run->bestC);
  freeDoubleArray(&run->bestObjGrad);
  msFreeRepository(run->repository);
  freeMemory(runPtr);
}

// Draws around the base point or, after repeated failures, in a shrinking neighbourhood of the
// best point. The user callback may then change the result, and rounding for a mixed-integer model
// comes last so that it covers the callback's point too.
void msStartPoint(OBX_context *ctx, MultiStartRunData *run, int32_t failures, int32_t *state,
                  double *x) {
  const int32_t n = ctx->app_n;
  const double B = ctx->bndrange, S = ctx->ms_startptrange, M = ctx->ms_maxbndrange;
  const int32_t A = run->failureAllowance;
  // With A=3 the local mode begins at the third failure, with A=10 at the sixth. It needs a
  // feasible solve because only then is bestX a feasible point to stay close to.
  const bool local =
      failures > (A + 1) / 2 && run->feasibleSolves > 0 && ctx->ms_deterministic == 0;
  // The neighbourhood shrinks as failures mount: with A=10, F is 0.8 after 6 failures and stays at
  // 0.2 from 9 on, so x moves at most 40 and later 10 percent of the width away from bestX.
  const double F = 2.0 * fmax(0.1, 1.0 - static_cast<double>(failures) / A);
  for (int32_t i = 0; i < n; i++) {
    const double l = ctx->app_xLoBnds[i], u = ctx->app_xUpBnds[i];
    if (nearlyEqual(l, u, kFixedTol)) {
      x[i] = u;
      continue;
    }
    const double r = randomUniform(state);
    if (local) {
      const double D = l <= -B && u >= B ? fmin(B, S) : fmin(M, S);
      x[i] = clipped(run->bestX[i] + (0.5 - r) * F * fmin(u - l, D), l, u, B);
      continue;
    }
    // Repeats the two uniform cases of boxValue, so both tests must change together. Those values
    // already lie between l and u; the window can leave the box when the base point does: l=0,
    // u=100, c=-5 and r=0.1 give -1, which is clipped to 0.
    const bool inRange = S >= B ? l > -B && u < B : u - l <= S;
    const double v = boxValue(ctx, l, u, run->basePoint[i], r);
    x[i] = inRange ? v : clipped(v, l, u, B);
  }
  const int32_t index = run->solvesCompleted + 1;
  int result = 0;
  bool called = false;
  double *saved = nullptr;
  OB_ms_initpt_callback *newRoutine = ctx->newApi ? msInitptRoutine(ctx) : nullptr;
  if (newRoutine || (!ctx->newApi && ctx->msInitptCallback)) {
    saved = static_cast<double *>(malloc(static_cast<size_t>(n) * sizeof(double)));
    if (saved) memcpy(saved, x, static_cast<size_t>(n) * sizeof(double));
    called = true;
    if (newRoutine)
      result = newRoutine(ctx, index, x, ctx->app_lambda, ctx->msInitptUserParams);
    else
      result = ctx->msInitptCallback(index, n, ctx->app_m, ctx->app_xLoBnds, ctx->app_xUpBnds, x,
                                     ctx->app_lambda, ctx->userParams);
  }
  if (called && result < 0) {
    logPrintf(ctx, "ERROR: User routine for ms_initpt_callback returned %d.\n", result);
    logPrintf(ctx, "       Using Ombrix generated start point for this solve.\n");
    if (saved) memcpy(x, saved, static_cast<size_t>(n) * sizeof(double));
  }
  free(saved);
  if (ctx->isMip)
    projectAndRoundPoint(ctx, 1, n, ctx->app_varType, ctx->app_xLoBnds, ctx->app_xUpBnds, x);
}

void msUpdateBest(OBX_context *master, OBX_context *sub, int32_t status, const double *x,
                  const double *lambda, const double *c, double obj, double feasErrorAbs,
                  double feasErrorRel, double optErrorAbs, double optErrorRel,
                  MultiStartRunData *run) {
  const int32_t local = ++run->solvesCompleted;
  // Recovers the scale from the two errors: 1e-4 absolute and 1e-6 relative give 100. A zero
  // relative error gives 1 instead of a division by zero.
  const double feasScale = feasErrorRel > 0.0 ? feasErrorAbs / feasErrorRel : 1.0;
  const double optScale = optErrorRel > 0.0 ? optErrorAbs / optErrorRel : 1.0;
  // Besides the status ranges, a small enough measured error makes a solve feasible, so one that
  // ended with -504 can still count. With feastol=1e-6, scale 100 and feastol_abs=1e-3 the limit
  // is 1e-4.
  const bool feasible = (status >= -199 && status <= 0) || status == -300 ||
                        (status >= -409 && status <= -400) ||
                        feasErrorAbs <= fmin(feasScale * sub->feastol, sub->feastol_abs);
  const bool optimal = status == 0;
  if (feasible) {
    run->feasibleSolves++;
    msRepositoryAdd(run->repository, master, x, lambda, status, local, obj, feasErrorAbs,
                    feasErrorRel, optErrorAbs, optErrorRel);
  }
  bool best;
  // Until a feasible point is known the smaller feasibility error wins, and a feasible solve beats
  // an infeasible best whatever its objective. After that only a feasible solve with a strictly
  // better objective replaces the best, so ties keep the earlier one.
  if (local == 1)
    best = true;
  else if (run->feasibleFound == 0)
    best = feasible || feasErrorAbs < run->bestFeasError;
  else
    best = feasible && ((minimizing(master) && obj < run->bestObj) ||
                        (maximizing(master) && obj > run->bestObj));
  if (master->debug == 2)
    logPrintf(master, best ? "--- Debug:   multistart making this the new best solution\n"
                           : "--- Debug:   multistart ignoring solution because it's no better\n");
  if (best) {
    run->bestObj = obj;
    copyMetaBestPoint(master, sub, x, lambda, c, run->bestX, run->bestLambda, run->bestC,
                      run->bestObjGrad);
    run->bestFeasError = feasErrorAbs;
    run->bestFeasScale = feasScale;
    run->bestOptError = optErrorAbs;
    run->bestOptScale = optScale;
    run->bestStatus = status;
  }
  if (feasible) {
    // Raised only after the choice above, which reads it: raised earlier, the first feasible solve
    // would have to beat the objective of an infeasible point.
    run->feasibleFound = 1;
    writeRunFlag(master->msFeasibleFound, 1);
  }
  if (optimal) run->optimalFound = 1;
}

// Decides whether the run is over: 0 means go on, with nothing written to the master, and 1 means
// that the best point and the totals have been stored there.
int msPrintSummary(OBX_context *master, MultiStartRunData *run, int32_t *, TimerBlock *timers) {
  const bool talk = master->outlev > 1;
  // The application's stop stays visible: its code is kept over the best run's status.
  const bool userStop = master->returnCode == kUserStop;
  if (master->option999 == 1) {
    if (run->solvesCompleted < 2) return 0;
  } else {
    const char *message = nullptr;
    if (run->failuresAtAbort >= run->failureAllowance) {
      message = "Multistart stopping, too many evaluation errors.\n";
    } else if (master->ms_terminate == 3 && run->solvesCompleted > 0) {
      message = "Multistart stopping after first completed solve.\n";
    } else if (master->ms_terminate == 1 && run->optimalFound) {
      message = "Multistart stopping, found local optimal solution.\n";
    } else if (master->ms_terminate == 2 && run->feasibleFound) {
      message = "Multistart stopping, found feasible solution estimate.\n";
    } else if (run->solvesCompleted >= master->ms_maxsolves) {
      message = "Multistart stopping, reached ms_maxsolves limit.\n";
    } else if (timeReached(master)) {
      // An optimal best run keeps status 0 despite the time limit; otherwise the status becomes
      // -401 when a feasible point was found and -411 when not.
      if (run->bestStatus != 0)
        run->bestStatus =
            readRunFlag(master->msFeasibleFound) ? kTimeLimitFeasible : kTimeLimitInfeasible;
      message = "Multistart stopping, reached time limit.\n";
    } else if (master->returnCode == kUserStop) {
      message = "Multistart stopping, user callback termination.\n";
    }
    if (message == nullptr) return 0;
    if (talk) logPrintf(master, "%s", message);
  }
  writeBestIntoMaster(master, run->bestStatus, run->bestObj, run->bestX, run->bestLambda,
                      run->bestC, run->bestObjGrad, run->bestFeasError, run->bestFeasScale,
                      run->bestOptError, run->bestOptScale);
  if (userStop) master->returnCode = kUserStop;
  writeTotalsIntoMaster(master, run, timers);
  // Start points the master evaluated count as function evaluations of the run.
  const bool countStarts =
      master->newApi == 0 || (master->modelInstance && master->modelInstance->numCallbacks > 0);
  if (countStarts) master->numFCEvals += run->solvesStarted;
  timers->wallTotal[kWallAllEvals] += run->startEvalTime;
  return 1;
}
