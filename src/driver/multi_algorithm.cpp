// The multi-algorithm run: a team of workers shares the four algorithms, each solving on its own
// sub-instance; the best result by feasibility, optimality and objective goes to the master.
#include "driver/multi_algorithm.h"

#include <float.h>
#include <math.h>
#include <omp.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "driver/meta_solvers.h"
#include "driver/meta_worker.h"
#include "driver/ms_sub_instance.h"
#include "driver/multistart.h"
#include "driver/solve_memory.h"
#include "ombrix.h"

namespace {

constexpr int kNumAlgorithms = 4;
// Stays in bestStatus until a first solve has been judged.
constexpr int32_t kNoResult = -200;
// Of the two time-limit codes, -401 lies in the -409 to -400 range that maUpdateBest counts as
// feasible, and -411 lies outside it.
constexpr int32_t kTimeLimitFeasible = -401;
constexpr int32_t kTimeLimitInfeasible = -411;

// One per run, on the stack of multiAlgSolve and seen by the whole team. The two flags are atomic
// because workers read and set them outside the critical sections too. While the team works, the
// data behind run changes only inside a named critical section.
struct RunShared {
  OBX_context *master;
  MultiAlgRunData *run;
  std::atomic<int> abort{0};
  std::atomic<int> failed{0};  // first failure code of a worker, 0 when none
};

// Either clock is enough, and an elapsed time equal to its limit counts as reached.
bool timeReached(OBX_context *master) {
  return static_cast<double>(cpuTimerElapsed(master->timers, kCpuMultiAlg)) >=
             master->ma_maxtime_cpu ||
         static_cast<double>(wallTimerElapsed(master->timers, kWallMultiAlg)) >=
             master->ma_maxtime_real;
}

// The comparison is strict, so a tie keeps the earlier result. With a goal other than 0 or 1 no
// objective beats another.
bool better(const OBX_context *master, double obj, double best) {
  if (master->app_objGoal == 0) return obj < best;
  if (master->app_objGoal == 1) return obj > best;
  return false;
}

// A fatal failure of a worker ends the run with code; only the first code is kept.
void endWith(RunShared &sh, int32_t code) {
  OBX_context *master = sh.master;
  int expected = 0;
  // The exchange succeeds only while failed is still 0. When two workers fail with different
  // codes, the second finds a nonzero value and leaves returnCode alone.
  if (sh.failed.compare_exchange_strong(expected, code)) writeRunFlag(master->returnCode, code);
  sh.abort.store(1);
  writeRunFlag(master->status, 5);
  writeRunFlag(master->stopSubSolves, 1);
}

// The stop rule after a judged solve (inside masol).
void applyStopRule(RunShared &sh) {
  OBX_context *master = sh.master;
  const MultiAlgRunData *run = sh.run;
  const int32_t rule = master->ma_terminate;
  // Rule 3 ends the run at the first judged solve, rule 1 at the first optimal one and rule 2 at
  // the first feasible one. Other values let all four finish unless the time runs out.
  const bool over = rule == 3 || (rule == 1 && run->optimalFound) ||
                    (rule == 2 && run->feasibleFound) || run->solvesCompleted >= kNumAlgorithms ||
                    timeReached(master);
  if (!over) return;
  writeRunFlag(master->stopSubSolves, 1);
  writeRunFlag(master->status, 5);
  sh.abort.store(1);
}

// Takes one algorithm from option setup to judging. It may return early or throw ErrorExit, since
// runIndex closes the log and frees the solve memory afterwards.
void solveIndex(RunShared &sh, MetaWorker &w, int index) {
  OBX_context *master = sh.master;
  MultiAlgRunData *run = sh.run;
  const int algorithm = index + 1;
  char name[64], headline[96];
  snprintf(name, sizeof(name), "ombrix_ma_%d.log", algorithm);
  snprintf(headline, sizeof(headline), "Solving with algorithm %d <multi algorithms>.\n\n",
           algorithm);
  openMetaRunLog(master, w.link, kOwnerMultiAlg, name, "ombrix_ma.log", headline);
#pragma omp critical(trialctr)
  run->solvesStarted++;
  setupMetaSubOptions(master, w.sub, kOwnerMultiAlg);
  // Set after the common option setup, so that nothing the setup writes replaces the algorithm of
  // this index.
  w.sub->algorithm = algorithm;
  // A worker can take several indices on one sub-instance, so each solve after its first needs the
  // start restored. A team of one does this for algorithms 2, 3 and 4.
  if (w.solvesDone > 0) {
    const int rc = resetMetaSubStart(master, w);
    if (rc < 0) {
      writeRunFlag(master->inputError, 1);
      endWith(sh, rc);
      return;
    }
  }
  if (sh.abort.load() != 0) return;
  int32_t status = 0;
  double obj = 0.0;
  solveMetaSub(master, w, &status, &obj);
#pragma omp critical(macount)
  // Added before any stop test, so the totals include the work of solves that were cut short or
  // are never judged.
  addSubCounts(run, w.sub);
  w.solvesDone++;
  // These values remain when the run is already being stopped. Such a solve cannot pass the
  // tolerance test of maUpdateBest with finite tolerances.
  double errors[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
  if (!readRunFlag(master->stopSubSolves)) {
    errors[0] = OBX_get_abs_feas_error(w.sub);
    errors[1] = OBX_get_rel_feas_error(w.sub);
    errors[2] = OBX_get_abs_opt_error(w.sub);
    errors[3] = OBX_get_rel_opt_error(w.sub);
    const int32_t m = msNumCons(master);
    const double *values = master->isLsq ? w.sub->app_rsd : w.sub->app_c;
    if (values && m > 0) memcpy(w.c, values, static_cast<size_t>(m) * sizeof(double));
    const double time = wallTimerElapsed(w.sub->timers, kWallSolve);
#pragma omp critical(maprint)
    logPrintf(master, "%8u  %8d  %14.6e %11.3e %11.3e %10.3f\n",
              static_cast<unsigned>(algorithm), status, obj, errors[0], errors[2], time);
  }
#pragma omp critical(masol)
  // The flag is read again inside masol because applyStopRule sets it there. Under rule 3, a
  // second worker waiting here finds it set and its result is dropped, so just one solve is
  // judged.
  if (sh.abort.load() == 0) {
    maUpdateBest(master, w.sub, status, w.x, w.lambda, w.c, obj, errors[0], errors[1], errors[2],
                 errors[3], run);
    applyStopRule(sh);
  }
}

// An ErrorExit has to be caught by the thread that threw it, inside the parallel loop, and becomes
// the run's failure code. The loop cannot be left early, so indices dealt out after an abort pass
// through here without solving.
void runIndex(RunShared &sh, MetaWorker &w, int index) {
#pragma omp flush
  if (sh.abort.load() == 0) {
    try {
      solveIndex(sh, w, index);
    } catch (const ErrorExit &e) {
      endWith(sh, e.code);
    }
  }
  closeMetaRunLog(w.link);
  // Must follow the judging, which still reads the sub-instance's tolerances and best point.
  if (w.sub) freeSolveMemory(w.sub);
}

void multiAlgSolveBody(RunShared &sh) {
  OBX_context *master = sh.master;
  if (omp_get_thread_num() == 0) {
    const int team = omp_get_num_threads();
    if (team == 1)
      logPrintf(master, "\nOmbrix running multiple algorithms with 1 thread.\n\n");
    else
      logPrintf(master, "\nOmbrix running multiple algorithms in parallel with %i threads.\n\n",
                team);
    logPrintf(master, "   Alg      Status    Objective      FeasError   OptError   Real Time\n");
    logPrintf(master, "--------  --------- --------------  ----------  ---------- ----------\n");
  }
#pragma omp barrier
  MetaWorker w;
  const int failure = prepareMetaWorker(master, maNewSubContext, w);
  // A worker that failed to prepare does not return: every thread of the team has to reach the
  // barriers and the shared loop, or the others would wait forever. It just skips the indices it
  // is dealt.
  const bool ready = failure == 0;
  if (!ready) endWith(sh, failure);
  // Sub-instances copy the master's problem: no run starts before every copy is made.
#pragma omp barrier
#pragma omp for schedule(dynamic, 1)
  for (int index = 0; index < kNumAlgorithms; index++)
    if (ready) runIndex(sh, w, index);
#pragma omp barrier
  releaseMetaWorker(master, w);
}

}  // namespace

void maNewRunData(OBX_context *ctx, MultiAlgRunData **runPtr) {
  MultiAlgRunData *run = nullptr;
  allocMemory(ctx, &run, sizeof(MultiAlgRunData));
  // Zeroed before the pointer is handed out. If a later array allocation throws, multiAlgSolve
  // calls maFreeRunData, which then finds each array pointer either null or valid.
  memset(run, 0, sizeof(*run));
  *runPtr = run;
  const uint64_t n = static_cast<uint64_t>(ctx->app_n);
  allocDoubleArray(ctx, &run->bestX, n);
  allocDoubleArray(ctx, &run->bestLambda, static_cast<uint64_t>(msNumMultipliers(ctx)));
  allocDoubleArray(ctx, &run->bestC, static_cast<uint64_t>(msNumCons(ctx)));
  allocDoubleArray(ctx, &run->bestObjGrad, n);
  // A run that ends before any solve hands back the caller's start point, not zeros.
  if (n > 0) memcpy(run->bestX, ctx->app_x, n * sizeof(double));
  // The worst value for the goal: the lowest when maximizing, the highest otherwise.
  run->bestObj = ctx->app_objGoal == 1 ? -ctx->objrange : ctx->objrange;
  run->bestFeasError = DBL_MAX;
  run->bestFeasScale = 1.0;
  run->bestOptError = DBL_MAX;
  run->bestOptScale = 1.0;
  run->bestStatus = kNoResult;
}

void maFreeRunData(MultiAlgRunData **runPtr) {
  MultiAlgRunData *run = *runPtr;
  if (run == nullptr) return;
  freeDoubleArray(&run->bestX);
  freeDoubleArray(&run->bestLambda);
  freeDoubleArray(&run->bestC);
  freeDoubleArray(&run->bestObjGrad);
  freeMemory(runPtr);
}

void maUpdateBest(OBX_context *master, OBX_context *sub, int32_t status, const double *x,
                  const double *lambda, const double *c, double obj, double feasErrorAbs,
                  double feasErrorRel, double optErrorAbs, double optErrorRel,
                  MultiAlgRunData *run) {
  const int32_t completed = ++run->solvesCompleted;
  // Recovers the scale that links the two errors: 1e-4 absolute and 1e-6 relative give 100. A
  // relative error of zero would divide by zero, so the scale is then 1.
  const double feasScale = feasErrorRel > 0.0 ? feasErrorAbs / feasErrorRel : 1.0;
  const double optScale = optErrorRel > 0.0 ? optErrorAbs / optErrorRel : 1.0;
  // A status outside the listed ranges can still be feasible by its error. With scale 100, feastol
  // 1e-6 and feastol_abs 1e-3 the limit is fmin(1e-4, 1e-3) = 1e-4, so an error of 5e-5 passes.
  const bool feasible = (status >= -199 && status <= 0) || status == -300 ||
                        (status >= -409 && status <= -400) ||
                        feasErrorAbs <= fmin(feasScale * sub->feastol, sub->feastol_abs);
  const bool optimal = status == 0;
  if (feasible) run->feasibleSolves++;
  bool best;
  // The first judged solve is always kept. Then the smaller infeasibility wins until something
  // feasible appears, the objective decides among feasible results, and an optimal result
  // displaces a merely feasible one. When minimizing, an optimal 5.0 replaces a feasible 3.0, and
  // a later feasible 1.0 is refused.
  if (completed == 1)
    best = true;
  else if (run->feasibleFound == 0)
    best = feasible || feasErrorAbs < run->bestFeasError;
  else if (run->optimalFound == 0)
    best = optimal || (feasible && better(master, obj, run->bestObj));
  else
    best = optimal && better(master, obj, run->bestObj);
  if (master->debug == 2)
    logPrintf(master,
              best ? "--- Debug:   multiple algorithms making this the new best solution\n"
                   : "--- Debug:   multiple algorithms ignoring solution because it's no better\n");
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
  // The found flags change only after the choice above, which needs them as earlier solves left
  // them. Set sooner, the first optimal result would have to beat a feasible one on objective.
  if (feasible) {
    run->feasibleFound = 1;
    writeRunFlag(master->maFeasibleFound, 1);
  }
  if (optimal) run->optimalFound = 1;
}

// Called before the team starts and again after it ends. On the first call nothing has been
// judged, so only the time limit can apply; the caller's start point is then written back with
// -411.
int maPrintSummary(OBX_context *master, MultiAlgRunData *run, int32_t *, TimerBlock *timers) {
  const char *message = nullptr;
  const int32_t rule = master->ma_terminate;
  if (rule == 3 && run->solvesCompleted > 0) {
    message = "Multiple algorithms stopping after first completed solve.\n";
  } else if (rule == 1 && run->optimalFound) {
    message = "Multiple algorithms stopping, found local optimal solution.\n";
  } else if (rule == 2 && run->feasibleFound) {
    message = "Multiple algorithms stopping, found feasible solution estimate.\n";
  } else if (run->solvesCompleted >= kNumAlgorithms) {
    message = "Multiple algorithms stopping, all solves have completed.\n";
  } else if (timeReached(master)) {
    // An optimal best result keeps its status 0 even when time ran out; any other status is
    // replaced by the time-limit code.
    if (run->bestStatus != 0)
      run->bestStatus =
          readRunFlag(master->maFeasibleFound) ? kTimeLimitFeasible : kTimeLimitInfeasible;
    message = "Multiple algorithms stopping, reached time limit.\n";
  }
  if (message == nullptr) return 0;
  if (master->outlev > 1) logPrintf(master, "%s", message);
  writeBestIntoMaster(master, run->bestStatus, run->bestObj, run->bestX, run->bestLambda,
                      run->bestC, run->bestObjGrad, run->bestFeasError, run->bestFeasScale,
                      run->bestOptError, run->bestOptScale);
  writeTotalsIntoMaster(master, run, timers);
  return 1;
}

int multiAlgSolve(OBX_context *master, MultiAlgRunData **runPtr, TimerBlock *timers,
                  int32_t *counters, double *, double *, int, double *, double *, double *,
                  double *, double *, double *) {
  if (master->debug == 2) logPrintf(master, "--- Debug: MA, entered multiAlgSolve\n");
  try {
    maNewRunData(master, runPtr);
  } catch (...) {
    maFreeRunData(runPtr);
    throw;
  }
  MultiAlgRunData *run = *runPtr;
  // Both flags may be left from an earlier run. They are cleared before maPrintSummary, which
  // reads maFeasibleFound, and before workers test stopSubSolves.
  writeRunFlag(master->stopSubSolves, 0);
  writeRunFlag(master->maFeasibleFound, 0);
  if (maPrintSummary(master, run, counters, timers) == 0) {
    RunShared sh;
    sh.master = master;
    sh.run = run;
#pragma omp parallel
    multiAlgSolveBody(sh);
    // Without a sub-instance or its arrays the run has no result to write back.
    const int failed = sh.failed.load();
    if (failed != OBX_RC_INTERNAL_ERROR && failed != OBX_RC_OUT_OF_MEMORY)
      maPrintSummary(master, run, counters, timers);
  }
  maFreeRunData(runPtr);
  master->status = 5;
  return master->returnCode;
}
