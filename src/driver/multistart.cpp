// The multistart driver and its workers: a team of threads shares the start-point indices,
// each worker solving its points on its own sub-instance.
#include "driver/multistart.h"

#include <float.h>
#include <omp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "api/user_callbacks.h"
#include "core/log.h"
#include "core/timers.h"
#include "driver/meta_solvers.h"
#include "driver/meta_worker.h"
#include "driver/ms_sub_instance.h"
#include "driver/solve_memory.h"
#include "eval/eval_wrappers.h"
#include "ombrix.h"
#include "options/option_copy.h"

namespace {

constexpr int32_t kEvalError = -502;
constexpr int32_t kUserStop = -504;
constexpr int32_t kCallbackError = -500;
constexpr int32_t kProcessRequest = 11;
constexpr int32_t kMaxAutoSolves = 200;

// What the workers of one run share.
struct RunShared {
  OBX_context *master;
  MultiStartRunData *run;
  std::atomic<int> abort{0};
  // Index 0 owns number 1, so the first generated point gets 2.
  int startCounter = 1;  // deterministic numbering (inside msstartpt)
  int teamSize = 1;      // requested
  int actualTeam = 1;    // recorded by thread 0
  int32_t seed = 0;      // the master's random state when the team starts
};

// What one worker owns besides its sub-instance and arrays.
struct Worker : MetaWorker {
  // Private random state, used for start points unless the run is deterministic.
  int32_t state = 0;
  // Failed start evaluations in a row. The count carries over from one index to the next and
  // returns to zero only on a success.
  int32_t failures = 0;
};

// Tells whether a start point can be tested before a solve. Without a routine makeStartPoint hands
// the point on untested.
bool hasObjectiveRoutine(const OBX_context *m) {
  if (m->newApi) return true;
  return m->funcCallback || m->funcCallback64 || m->lsqResCallback || m->lsqResCallback64 ||
         m->lsqResCallbackNvec;
}

// Serves normal ends too, with code 0, as when judge finds the stop rule met. Running sub-solves
// are told through stopSubSolves, waiting indices through abort.
void endRun(RunShared &sh, int32_t code) {
  OBX_context *master = sh.master;
  writeRunFlag(master->returnCode, code);
  writeRunFlag(master->status, 5);
  writeRunFlag(master->stopSubSolves, 1);
  sh.abort.store(1);
}

// Start-point evaluation on the master: 0 or more, or -502, counts as a success.
int evaluateStart(RunShared &sh, Worker &w) {
  OBX_context *master = sh.master;
  int code = msCheckTimeLimit(master);
  if (code != 0) return code;
  // The worker's timer accumulates over all its evaluations, so only the difference is added to
  // the run's total: going from 1.5 to 2.0 seconds adds 0.5.
  const float before = w.timers->wallTotal[kWallMsStartEval];
  wallTimerStart(w.timers, kWallMsStartEval);
  auto evaluate = [&] {
    // Tested inside the call because the worker may have waited for the evals section while the
    // run was stopped. The 0 counts as a success, so no failure is recorded.
    if (readRunFlag(master->stopSubSolves)) return 0;
    double obj = 0.0;
    int r = callbackForFC(master, w.x, &obj, w.c, master->app_objGrad, master->app_jac,
                          master->userParams);
    // A time limit passed during the evaluation replaces only a good result; a failure keeps its
    // own code.
    if (r >= 0) {
      const int late = msCheckTimeLimit(master);
      if (late != 0) r = late;
    }
    return r;
  };
  // User routines run one at a time unless concurrent evaluation is on or the current interface is
  // used.
  if (master->concurrent_evals != 0 || master->newApi) {
    code = guardedCall(master, evaluate);
  } else {
#pragma omp critical(evals)
    code = guardedCall(master, evaluate);
  }
  wallTimerStop(w.timers, kWallMsStartEval);
  const float spent = w.timers->wallTotal[kWallMsStartEval] - before;
#pragma omp critical(mscount)
  sh.run->startEvalTime += spent;
  return code;
}

// Makes (and, with an objective routine, tests) the start point of index W > 0. Returns the
// start-point number, or 0 when the run was ended for too many failures.
int makeStartPoint(RunShared &sh, Worker &w, int number) {
  OBX_context *master = sh.master;
  MultiStartRunData *run = sh.run;
  for (;;) {
    // The generator reads the judged results (counts, best point): it runs under mssol.
    if (master->ms_deterministic == 1) {
#pragma omp critical(msstartpt)
      {
#pragma omp critical(mssol)
        // All workers draw from the master's one random state here. Drawing and numbering share
        // the msstartpt section, so the order of the numbers is the order of the draws. The
        // sections nest as msstartpt, then mssol; taking them the other way round elsewhere could
        // deadlock.
        msStartPoint(master, run, w.failures, &master->randomSeed, w.x);
        number = ++sh.startCounter;
      }
    } else {
#pragma omp critical(mssol)
      msStartPoint(master, run, w.failures, &w.state, w.x);
    }
    if (!hasObjectiveRoutine(master)) return number;
    const int code = evaluateStart(sh, w);
    // An evaluation error of -502 is accepted like a success: the point is solved from and the
    // failure count is cleared.
    if (code >= 0 || code == kEvalError) {
      w.failures = 0;
      return number;
    }
    w.failures++;
    if (master->debug == 2)
      logPrintf(master, "--- Debug:   eval FC error, have failed %d consecutive times\n",
                w.failures);
    // Too many failures in a row end the whole run, not just this index. The returned 0 keeps
    // runIndex from starting a solve, and returnCode is not touched here.
    if (w.failures >= run->failureAllowance) {
#pragma omp critical(mssol)
      {
        run->failuresAtAbort = w.failures;
        writeRunFlag(master->stopSubSolves, 1);
        writeRunFlag(master->status, 5);
        sh.abort.store(1);
      }
      return 0;
    }
    // In a deterministic run a failed point is returned and solved from all the same, so each
    // index draws exactly one point. Otherwise the loop draws another until one succeeds, the
    // allowance is used up or the run is stopped.
    if (readRunFlag(master->stopSubSolves) || master->ms_deterministic == 1) return number;
  }
}

void openRunLog(OBX_context *master, Worker &w, int number) {
  char name[64], headline[128];
  snprintf(name, sizeof(name), "ombrix_ms_%d.log", number);
  snprintf(headline, sizeof(headline),
           "Solving from new start point (number %d of %d) <multistart>.\n\n", number,
           master->ms_maxsolves);
  openMetaRunLog(master, w.link, kOwnerMultistart, name, "ombrix_ms.log", headline);
}

// Start values of a current-interface sub-context; 0 or the failing code.
int giveStartNew(OBX_context *master, Worker &w, int number) {
  OBX_context *sub = w.sub;
  int rc = OB_set_var_primal_init_values_all(sub, w.x);
  if (rc != 0) return rc;
  // The master's multipliers are stored with the app_m constraint entries first and the variable
  // entries behind them, hence the offset in the second call.
  if (master->noInitialLambda == 0 && master->app_lambda) {
    if (master->app_m > 0) rc = OB_set_con_dual_init_values_all(sub, master->app_lambda);
    if (rc == 0) rc = OB_set_var_dual_init_values_all(sub, master->app_lambda + master->app_m);
    if (rc != 0) return rc;
  }
  // Number 1 is the caller's own start, so what the caller did or did not supply is carried over.
  // For generated points the multipliers are marked as not given.
  if (number == 1) {
    sub->noInitialX = master->noInitialX;
    sub->noInitialLambda = master->noInitialLambda;
    if (master->app_xInitialSet && sub->app_xInitialSet)
      memcpy(sub->app_xInitialSet, master->app_xInitialSet,
             static_cast<size_t>(master->app_n) * sizeof(int32_t));
  } else {
    sub->noInitialLambda = 1;
  }
  return 0;
}

// Start values of an older-interface sub-context: the problem at its first solve, then restarts.
int giveStartOlder(OBX_context *master, Worker &w) {
  // The problem is copied only once per worker; later solves on the same sub-context need just the
  // restart with a new x.
  if (w.solvesDone == 0) {
    const int rc = guardedCall(w.sub, [&] {
      return copyProblemToContext(master, w.sub, master->isMip, 0);
    });
    if (rc != 0) return rc;
    // The older definition calls keep their failure in the sub-context.
    if (w.sub->initialized == 0 || w.sub->inputError)
      return w.sub->returnCode < 0 ? w.sub->returnCode : OBX_RC_CALL_REFUSED;
  }
  return OBX_restart(w.sub, w.x, nullptr);
}

struct SolveResult {
  int32_t status = 0;
  double obj = 0.0;
  double time = 0.0;
};

SolveResult solveSub(OBX_context *master, Worker &w, int index) {
  OBX_context *sub = w.sub;
  SolveResult r;
  if (master->newApi) {
    sub->userParams = w.link;
    // A negative setting on a nonconvex quadratic problem spreads the choices: indices 0 to 4 get
    // 0 to 4 and later ones get 0. A setting chosen by the user goes to index 0 alone, and the
    // others get 0.
    if ((master->isQP || master->isQCQP) && master->isConvex == 0) {
      if (master->ncvx_qcqp_init < 0)
        sub->ncvx_qcqp_init = index <= 4 ? index : 0;
      else
        sub->ncvx_qcqp_init = index == 0 ? master->ncvx_qcqp_init : 0;
    }
    OB_solve(sub);
    int status = 0;
    OB_get_solution(sub, &status, &r.obj, w.x, w.lambda);
    r.status = status;
    OB_get_solve_time_real(sub, &r.time);
  } else {
    if (master->isMip)
      r.status = OBX_mip_solve(sub, w.x, w.lambda, 0, &r.obj, nullptr, nullptr, nullptr, nullptr,
                               nullptr, w.link);
    else
      r.status = OBX_solve(sub, w.x, w.lambda, 0, &r.obj, nullptr, nullptr, nullptr, nullptr,
                           nullptr, w.link);
    r.time = wallTimerElapsed(sub->timers, master->isMip ? kWallMipSolve : kWallSolve);
  }
  return r;
}

// Returns 0, which judge takes as "go on", when no routine is set. In the older interface the
// routine with int counts is preferred if both are set.
int callProcessRoutine(OBX_context *master, Worker &w, double *obj) {
  if (master->newApi) {
    OB_ms_process_callback *routine = msProcessRoutine(master);
    if (routine == nullptr) return 0;
    return routine(w.sub, w.x, w.lambda, master->msProcessUserParams);
  }
  const int n = master->app_n, m = master->app_m;
  if (master->msProcessCallback)
    return master->msProcessCallback(kProcessRequest, n, m, static_cast<int>(master->app_nnzJ),
                                     static_cast<int>(master->app_nnzH), w.x, w.lambda, obj, w.c,
                                     nullptr, nullptr, nullptr, nullptr, master->userParams);
  if (master->msProcessCallback64)
    return master->msProcessCallback64(kProcessRequest, n, m, master->app_nnzJ, master->app_nnzH,
                                       w.x, w.lambda, obj, w.c, nullptr, nullptr, nullptr,
                                       nullptr, master->userParams);
  return 0;
}

// Judging, repository, process routine and stop rule (inside mssol).
void judge(RunShared &sh, Worker &w, const SolveResult &res, const double errors[4]) {
  OBX_context *master = sh.master;
  MultiStartRunData *run = sh.run;
  // The routine gets a pointer to this copy. The best result has already been updated when it
  // runs, so a changed objective has no effect on the choice.
  double obj = res.obj;
  msUpdateBest(master, w.sub, res.status, w.x, w.lambda, w.c, obj, errors[0], errors[1],
               errors[2], errors[3], run);
  int process = callProcessRoutine(master, w, &obj);
  // A return of -504 is a requested stop and keeps its code. Any other negative value, say -7, is
  // reported as a failure and becomes -500; zero and positive values let the run continue.
  if (process == kUserStop) {
    logPrintf(master, "\nEXIT: User routine for ms_process_callback returned %d.\n", process);
  } else if (process < 0) {
    logPrintf(master, "\nERROR: User routine for ms_process_callback returned %d.\n", process);
    logPrintf(master, "       User's operation apparently failed.\n");
    process = kCallbackError;
  }
  const bool timeUp = static_cast<double>(cpuTimerElapsed(master->timers, kCpuMultistart)) >=
                          master->ms_maxtime_cpu ||
                      static_cast<double>(wallTimerElapsed(master->timers, kWallMultistart)) >=
                          master->ms_maxtime_real;
  // With ms_terminate 3 the first judged solve ends the run. The solve limit counts judged solves,
  // not started ones.
  const bool over = master->ms_terminate == 3 || (master->ms_terminate == 1 && run->optimalFound) ||
                    (master->ms_terminate == 2 && run->feasibleFound) ||
                    run->solvesCompleted >= master->ms_maxsolves || timeUp || process < 0;
  if (over) endRun(sh, process < 0 ? process : 0);
}

// Takes one index from start point to judging. Index 0 solves from the caller's point as number 1,
// without generating or testing one. After an abort the remaining indices only reach the cleanup
// at the end.
void runIndex(RunShared &sh, Worker &w, int index) {
  OBX_context *master = sh.master;
  MultiStartRunData *run = sh.run;
  int number = index + 1;
#pragma omp flush
  if (sh.abort.load() == 0) {
    if (index > 0) number = makeStartPoint(sh, w, number);
    // The abort flag is read again because making a point can take several user evaluations,
    // during which another worker may have ended the run.
    if (number > 0 && sh.abort.load() == 0) {
      openRunLog(master, w, number);
#pragma omp critical(trialctr)
      run->solvesStarted++;
      setupMetaSubOptions(master, w.sub, kOwnerMultistart);
      int rc = master->newApi ? giveStartNew(master, w, number) : giveStartOlder(master, w);
      if (rc < 0) {
        // Out of memory leaves the master usable.
        if (rc != OBX_RC_OUT_OF_MEMORY) writeRunFlag(master->inputError, 1);
        endRun(sh, rc);
      } else {
        const SolveResult res = solveSub(master, w, index);
#pragma omp critical(mscount)
        addSubCounts(run, w.sub);
        w.solvesDone++;
        // A sub-instance with an input error ends the run with its status as the return code, and
        // its result is not judged.
        if (w.sub->inputError) {
          endRun(sh, res.status);
        } else {
          // Left at DBL_MAX when the run is being stopped, so that no row is printed and no real
          // error is claimed for the solve.
          double errors[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
          if (!readRunFlag(master->stopSubSolves)) {
            errors[0] = OBX_get_abs_feas_error(w.sub);
            errors[1] = OBX_get_rel_feas_error(w.sub);
            errors[2] = OBX_get_abs_opt_error(w.sub);
            errors[3] = OBX_get_rel_opt_error(w.sub);
            const int32_t m = msNumCons(master);
            const double *values = master->isLsq ? w.sub->app_rsd : w.sub->app_c;
            if (values && m > 0) memcpy(w.c, values, static_cast<size_t>(m) * sizeof(double));
#pragma omp critical(msprint)
            {
              if (master->isMip)
                logPrintf(master, "%8u  %8u  %6d  %14.6e %11.3e %10.3f\n",
                          static_cast<unsigned>(number),
                          static_cast<unsigned>(omp_get_thread_num()), res.status, res.obj,
                          errors[0], res.time);
              else
                logPrintf(master, "%8u  %8u  %6d  %14.6e %11.3e %11.3e %10.3f\n",
                          static_cast<unsigned>(number),
                          static_cast<unsigned>(omp_get_thread_num()), res.status, res.obj,
                          errors[0], errors[2], res.time);
            }
          }
#pragma omp critical(mssol)
          // judge may end the run while other workers wait for mssol. Reading the flag inside the
          // section keeps their results from being judged afterwards.
          if (sh.abort.load() == 0) judge(sh, w, res, errors);
        }
      }
    }
  }
  closeMetaRunLog(w.link);
  if (w.sub) freeSolveMemory(w.sub);
}

void printTableHead(OBX_context *master, int team) {
  if (team == 1)
    logPrintf(master, "\nOmbrix multistart will run with 1 thread.\n\n");
  else
    logPrintf(master, "\nOmbrix parallel multistart will run with %i threads.\n\n", team);
  if (master->isMip) {
    logPrintf(master, " Solve #  ThreadID  Status     Objective     FeasError   Real Time \n");
    logPrintf(master, "--------  --------  ------  --------------  ----------  ----------\n");
  } else {
    logPrintf(master,
              " Solve #  ThreadID  Status     Objective     FeasError   OptError   Real Time \n");
    logPrintf(master,
              "--------  --------  ------  --------------  ----------  ---------- ----------\n");
  }
}

void parallelMultiStartBody(RunShared &sh) {
  OBX_context *master = sh.master;
  const int S = master->numThreadsUsed > 0 ? master->numThreadsUsed : 1;
  const int R = sh.teamSize;
  const int me = omp_get_thread_num();
  // Divides the master's S threads among R workers for the parallel regions inside their solves.
  // With S = 8 and R = 3 the workers get 3, 3 and 2; with S = 2 and R = 4 each gets 1.
  omp_set_num_threads(S / R > 0 ? S / R + (me < S % R ? 1 : 0) : 1);
  if (me == 0) {
    sh.actualTeam = omp_get_num_threads();
    printTableHead(master, sh.actualTeam);
  }
#pragma omp barrier
  Worker w;
  // Thread numbers shift the seed so that workers draw different points: seed 10 in a team of
  // three gives 10, 11 and 12. A single thread keeps the seed itself.
  w.state = omp_get_num_threads() == 1 || master->ms_deterministic == 1 ? sh.seed : sh.seed + me;
  const int failure = prepareMetaWorker(master, msNewSubContext, w);
  // A worker that could not prepare still has to pass the barriers and the loop with its team, so
  // it stays and skips its indices.
  const bool ready = failure == 0;
  if (!ready) endRun(sh, failure);
  // Sub-instances copy the master's problem: no run starts before every copy is made.
#pragma omp barrier
#pragma omp for schedule(dynamic, 1)
  for (int index = 0; index < master->ms_maxsolves; index++)
    if (ready) runIndex(sh, w, index);
#pragma omp barrier
  releaseMetaWorker(master, w);
}

void printPlan(OBX_context *master) {
  if (master->outlev <= 1) return;
  const double B = master->bndrange;
  int inBox = 0;
  for (int32_t j = 0; j < master->app_n; j++) {
    const double l = master->app_xLoBnds[j], u = master->app_xUpBnds[j];
    // Counts a variable only if both bounds are finite by bndrange and no further apart than
    // ms_startptrange. With a range of 1000, bounds 0 and 5 count, but 0 and 5000 do not.
    if (l > -B && u < B && u - l <= master->ms_startptrange) inBox++;
  }
  logPrintf(master, "\nMultistart will generate %d start points as follows:\n",
            master->ms_maxsolves);
  logPrintf(master, "  %5d variables will vary within their upper and lower bounds\n", inBox);
  logPrintf(master, "  %5d variables will vary over a range of %g\n", master->app_n - inBox,
            master->ms_maxbndrange < master->ms_startptrange ? master->ms_maxbndrange
                                                             : master->ms_startptrange);
}

void callInitialPointOnMaster(OBX_context *master) {
  if (master->newApi) {
    OB_ms_initpt_callback *routine = msInitptRoutine(master);
    if (routine)
      routine(master, 1, master->app_x, master->app_lambda, master->msInitptUserParams);
  } else if (master->msInitptCallback) {
    master->msInitptCallback(1, master->app_n, master->app_m, master->app_xLoBnds,
                             master->app_xUpBnds, master->app_x, master->app_lambda,
                             master->userParams);
  }
}

}  // namespace

int parallelMultiStart(OBX_context *master, MultiStartRunData **runPtr, TimerBlock *timers,
                       int32_t *counters, double *, double *, int, double *, double *, double *,
                       double *, double *, double *) {
  if (master->debug == 2) logPrintf(master, "--- Debug: MS, entered parallelMultiStart\n");
  try {
    // If an allocation throws, the partly built run data is freed before the exception goes on to
    // the caller.
    msNewRunData(master, runPtr);
  } catch (...) {
    msFreeRunData(master, runPtr);
    throw;
  }
  MultiStartRunData *run = *runPtr;
  writeRunFlag(master->stopSubSolves, 0);
  writeRunFlag(master->msFeasibleFound, 0);
  // Zero asks for an automatic limit, ten solves per variable but at most 200: 15 variables give
  // 150, 50 give 200. It is stored in the master because the workers' loop and the stop rule read
  // it there.
  if (master->ms_maxsolves == 0)
    master->ms_maxsolves =
        10 * master->app_n < kMaxAutoSolves ? 10 * master->app_n : kMaxAutoSolves;
  printPlan(master);
  // Runs before the copy into basePoint, because the user's routine may change the master's x in
  // place.
  callInitialPointOnMaster(master);
  memcpy(run->basePoint, master->app_x, static_cast<size_t>(master->app_n) * sizeof(double));
  // A run that is already over, such as one out of time, writes its result here and no team is
  // started.
  if (msPrintSummary(master, run, counters, timers) == 0) {
    RunShared sh;
    sh.master = master;
    sh.run = run;
    // Taken before the team starts, since deterministic workers advance the master's own random
    // state.
    sh.seed = master->randomSeed;
    sh.teamSize = master->ms_numthreads > 0
                      ? master->ms_numthreads
                      : (master->numThreadsUsed > 1 ? master->numThreadsUsed : 1);
    // Two levels are needed: the team itself and the parallel regions inside each worker's solve.
    // With one level the thread shares set by the workers would have no effect.
    omp_set_max_active_levels(2);
    const int team = sh.teamSize;
#pragma omp parallel num_threads(team)
    parallelMultiStartBody(sh);
    if (master->returnCode != OBX_RC_INTERNAL_ERROR) msPrintSummary(master, run, counters, timers);
  }
  msFreeRunData(master, runPtr);
  master->status = 5;
  return master->returnCode;
}
