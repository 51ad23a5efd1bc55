// The tuner run: a team of workers shares the option combinations, each solving on its own
// sub-instance; the best run by optimality and real time goes back to the master.
#include <float.h>
#include <omp.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "core/error_exit.h"
#include "core/log.h"
#include "driver/meta_solvers.h"
#include "driver/meta_worker.h"
#include "driver/ms_sub_instance.h"
#include "driver/multistart.h"
#include "driver/solve_memory.h"
#include "driver/tuner.h"
#include "ombrix.h"

namespace {

// The one object the whole team works on; it sits on the stack of tunerSolve, which outlives the
// parallel region. stop and failed are atomic because workers read and set them without a common
// lock, while run is changed inside critical sections. summary and csv stay null when the files
// are not wanted or could not be opened.
struct RunShared {
  OBX_context *master;
  TunerRun *run;
  FILE *summary;
  FILE *csv;
  std::atomic<int> stop{0};
  std::atomic<int> failed{0};  // a worker failure ended the run: its code is the result
};

// One limit is enough: the run is out of time as soon as either the CPU or the real time of the
// master's tuner timers reaches its maximum.
bool timeReached(OBX_context *master) {
  return static_cast<double>(cpuTimerElapsed(master->timers, kCpuTuner)) >=
             master->tuner_maxtime_cpu ||
         static_cast<double>(wallTimerElapsed(master->timers, kWallTuner)) >=
             master->tuner_maxtime_real;
}

// Stops the run: no combination starts any more, sub-solves in progress end at their next
// forwarded evaluation.
void stopRun(RunShared &sh) {
  writeRunFlag(sh.master->stopSubSolves, 1);
  writeRunFlag(sh.master->status, 5);
  sh.stop.store(1);
}

// A fatal failure of a worker ends the run with code; only the first code is kept.
void failRun(RunShared &sh, int32_t code) {
  int expected = 0;
  // The exchange succeeds for one worker only, so returnCode is written once. A later failure
  // finds 1, leaves the code alone and merely repeats the stop flags.
  if (sh.failed.compare_exchange_strong(expected, 1)) writeRunFlag(sh.master->returnCode, code);
  sh.stop.store(1);
  writeRunFlag(sh.master->status, 5);
  writeRunFlag(sh.master->stopSubSolves, 1);
}

// The stop rule after a finished run (inside tunersol).
void applyStopRule(RunShared &sh) {
  OBX_context *master = sh.master;
  TunerRun *run = sh.run;
  const int32_t rule = master->tuner_terminate;
  // Rule 3 stops at the first combination that gets here whatever its result, rule 1 waits for an
  // optimal point and rule 2 for a feasible one. With other values only the count and the time
  // below end the run.
  if (rule == 3 || (rule == 1 && run->optimalFound) || (rule == 2 && run->feasibleFound)) {
    stopRun(sh);
    return;
  }
  // Tested before the time, so timeLimitHit is set only while combinations are left: at 12 of 12
  // with the time also used up, it is not touched.
  if (run->runsDone >= run->numCombinations) {
    stopRun(sh);
  } else if (timeReached(master)) {
    run->timeLimitHit = 1;
    stopRun(sh);
  }
}

void openRunLog(RunShared &sh, MetaWorker &w, long long number) {
  OBX_context *master = sh.master;
  if (readRunFlag(master->tuner_outsub) != 2 || master->outlev <= 0) return;
  char name[64];
  snprintf(name, sizeof(name), "ombrix_tuner_%lld.log", number);
  w.link->runLogFile = openOutputFile(master, name, 1, 0);
  if (w.link->runLogFile == nullptr) {
    logPrintf(master, "*** Could not open 'ombrix_tuner.log' for output.\n");
#pragma omp critical(msMasterOptions)
    // Switches the option off for the whole run, so the following combinations do not try to open
    // a file again.
    writeRunFlag(master->tuner_outsub, 0);
    return;
  }
  if (master->outlev > 1) {
    fputs("\n", w.link->runLogFile);
    fprintf(w.link->runLogFile, "Solving with Tuner option settings %lld <tuner>.\n\n", number);
    fflush(w.link->runLogFile);
  }
}

void solveCombination(RunShared &sh, MetaWorker &w, int64_t c) {
  OBX_context *master = sh.master;
  TunerRun *run = sh.run;
  setupMetaSubOptions(master, w.sub, kOwnerTuner);
  int32_t algorithm = 0;
  int skip;
#pragma omp critical(tunersol)
  // The result goes through skip because a return may not leave an OpenMP critical block. Setting
  // options shares the lock tunersol with the update of the best run, so the two never work on run
  // at once.
  skip = tunerSetOptions(master, w.sub, run, c, &algorithm) || run->state == 2;
  if (skip) return;
  // Run numbers start at 1 while c starts at 0: c = 0 logs to ombrix_tuner_1.log.
  const long long number = static_cast<long long>(c) + 1;
  openRunLog(sh, w, number);
  // A worker reuses its sub-instance, so from its second solve on the start must be reset first; a
  // negative code there ends the run for the whole team.
  if (w.solvesDone > 0) {
    const int rc = resetMetaSubStart(master, w);
    if (rc < 0) {
      writeRunFlag(master->inputError, 1);
      failRun(sh, rc);
      return;
    }
  }
  int32_t status = 0;
  double obj = 0.0;
  solveMetaSub(master, w, &status, &obj);
  w.solvesDone++;
#pragma omp critical(tunercount)
  // Counted even when the solve was cut short, since its evaluations were spent all the same.
  addSubCounts(run, w.sub);
  const bool tree = tunerTreeMip(master);
  double errors[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
  double cpuTime = 0.0, realTime = 0.0;
  // Once the stop flag is up the solve may have been interrupted, so its result is neither
  // measured nor printed, and the errors keep DBL_MAX.
  if (!readRunFlag(master->stopSubSolves)) {
    errors[0] = OBX_get_abs_feas_error(w.sub);
    errors[1] = OBX_get_rel_feas_error(w.sub);
    errors[2] = OBX_get_abs_opt_error(w.sub);
    errors[3] = OBX_get_rel_opt_error(w.sub);
    const int32_t m = msNumCons(master);
    // A least-squares problem has residuals in place of constraints, and these are what is kept in
    // w.c for the best run.
    const double *values = master->isLsq ? w.sub->app_rsd : w.sub->app_c;
    if (values && m > 0) memcpy(w.c, values, static_cast<size_t>(m) * sizeof(double));
    cpuTime = cpuTimerElapsed(w.sub->timers, kCpuSolve);
    realTime = wallTimerElapsed(w.sub->timers, kWallSolve);
    TunerRunLine line = {};
    line.runNumber = number;
    line.status = status;
    line.obj = obj;
    line.feasError = errors[0];
    line.optError = errors[2];
    line.evals = OBX_get_number_FC_evals(w.sub);
    line.realTime = realTime;
    if (tree) {
      line.nodes = static_cast<uint32_t>(OBX_get_mip_num_nodes(w.sub));
      line.relGap = OBX_get_mip_rel_gap(w.sub);
      line.relaxBound = w.sub->mipRelaxationBnd;
    }
#pragma omp critical(tunerprint)
    tunerPrintRunLine(master, c, line, sh.summary, sh.csv);
  }
#pragma omp critical(tunersol)
  // Tested again under the lock, because another worker may have stopped the run during this
  // solve; a late result must not replace the best one. Update and stop rule share one critical
  // section, so the rule judges the state that this update left.
  if (sh.stop.load() == 0) {
    if (!readRunFlag(master->stopSubSolves))
      tunerUpdateBest(master, w.sub, number, algorithm, status, w.x, obj, errors[0], errors[1],
                      errors[2], errors[3], cpuTime, realTime, w.lambda, w.c, run);
    applyStopRule(sh);
  }
}

void runCombination(RunShared &sh, MetaWorker &w, int64_t c) {
#pragma omp flush
  // An OpenMP loop cannot be left with break, so after a stop the remaining iterations still come
  // here and return at once.
  if (sh.stop.load() != 0) return;
  // An exception must not escape from the parallel region, as that would terminate the program; it
  // is turned into the run's return code instead.
  try {
    solveCombination(sh, w, c);
  } catch (const ErrorExit &e) {
    failRun(sh, e.code);
  }
  closeMetaRunLog(w.link);
  // Reached after success, skip and failure alike, so solve memory does not pile up from one
  // combination to the next.
  if (w.sub) freeSolveMemory(w.sub);
}

void tunerSolveBody(RunShared &sh) {
  OBX_context *master = sh.master;
  // The team size is known only inside the parallel region, hence the headers are printed here;
  // the barrier holds the other workers back until they are out.
  if (omp_get_thread_num() == 0)
    tunerPrintHeaders(master, sh.summary, sh.csv, omp_get_num_threads());
#pragma omp barrier
  MetaWorker w;
  const int failure = prepareMetaWorker(master, tunerNewSubContext, w);
  const bool ready = failure == 0;
  // A worker that could not be prepared does not return: every thread of the team has to reach the
  // loop and the barriers, or the others would wait forever. It takes its iterations without
  // solving.
  if (!ready) failRun(sh, failure);
  // Sub-instances copy the master's problem: no run starts before every copy is made.
#pragma omp barrier
  const int64_t count = sh.run->numCombinations;
#pragma omp for schedule(dynamic, 1)
  // Handed out one at a time, so a worker with a short solve takes the next combination while
  // others are still busy.
  for (int64_t c = 0; c < count; c++)
    if (ready) runCombination(sh, w, c);
#pragma omp barrier
  releaseMetaWorker(master, w);
}

FILE *openSummaryFile(OBX_context *master, const char *name) {
  FILE *f = openOutputFile(master, name, 1, 0);
  if (f == nullptr) logPrintf(master, "*** Could not open '%s' for output.\n", name);
  return f;
}

}  // namespace

int tunerSolve(OBX_context *master, TunerRun **runPtr, TimerBlock *timers, int32_t *counters,
               double *, double *, int, double *, double *, double *, double *, double *,
               double *) {
  int built;
  try {
    built = tunerBuildCombinations(master, runPtr);
  } catch (...) {
    tunerFreeRun(runPtr);
    throw;
  }
  TunerRun *run = *runPtr;
  if (built != 0) {
    tunerFreeRun(runPtr);
    master->status = 5;
    return master->returnCode;
  }
  // Cleared before the team starts; a flag left at 1 by an earlier run would make each result be
  // dropped.
  writeRunFlag(master->stopSubSolves, 0);
  writeRunFlag(master->tunerFeasibleFound, 0);
  if (tunerPrintSummary(master, run, counters, timers, nullptr, nullptr) == 0) {
    RunShared sh;
    sh.master = master;
    sh.run = run;
    sh.summary = nullptr;
    sh.csv = nullptr;
    if (master->tuner_outsub != 0 && master->outlev != 0) {
      sh.summary = openSummaryFile(master, "ombrix_tuner_summary.log");
      if (sh.summary) tunerPrintf(sh.summary, "Ombrix Tuner Summary\n--------------------\n\n");
      sh.csv = openSummaryFile(master, "ombrix_tuner_summary.csv");
      if (sh.csv) tunerPrintf(sh.csv, "Ombrix Tuner Summary\n\n");
    }
    try {
#pragma omp parallel
      tunerSolveBody(sh);
      // Set after the team has joined, so no worker is running when the state changes and the
      // closing summary is printed. A failed run gets no such summary.
      run->state = 2;
      if (sh.failed.load() == 0)
        tunerPrintSummary(master, run, counters, timers, sh.summary, sh.csv);
    } catch (...) {
      // Covers exceptions of the serial part, such as the closing summary: files and run are
      // released before the exception travels on.
      if (sh.summary) fclose(sh.summary);
      if (sh.csv) fclose(sh.csv);
      tunerFreeRun(runPtr);
      throw;
    }
    if (sh.summary) fclose(sh.summary);
    if (sh.csv) fclose(sh.csv);
  }
  tunerFreeRun(runPtr);
  master->status = 5;
  return master->returnCode;
}
