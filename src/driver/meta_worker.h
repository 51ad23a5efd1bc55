// What the workers of the three meta-solvers (multistart, multi-algorithm run, tuner) share:
// their sub-instance and arrays, the option set-up of a sub-solve, the per-run log, the sub-solve
// itself, the totals of the sub-solves and the write-back of the best result into the master.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/timers.h"
#include "driver/sub_instance.h"

struct MetaWorker {
  SubInstanceLink *link = nullptr;
  TimerBlock *timers = nullptr;
  OBX_context *sub = nullptr;
  double *x = nullptr;       // n, starting as the master's x
  double *lambda = nullptr;  // n + m
  double *c = nullptr;       // m (the residuals for least squares)
  int32_t solvesDone = 0;    // solves on this worker's sub-context
};

// The worker's arrays, by plain allocation: a failure inside a team must not take the error
// exit. False when one could not be allocated.
bool allocateMetaWorker(OBX_context *master, MetaWorker &w);
// Makes the worker's sub-instance through newSub (msNewSubContext, maNewSubContext or
// tunerNewSubContext) and its arrays. 0 when the worker is ready, else the code that ends the run:
// -503 when memory ran out making the sub-instance or the arrays, -600 when the sub-instance could
// not be made otherwise, or the code of an error exit.
typedef int (*MetaSubContextMaker)(OBX_context *master, SubInstanceLink **link, TimerBlock **timers,
                                   OBX_context **sub);
int prepareMetaWorker(OBX_context *master, MetaSubContextMaker newSub, MetaWorker &w);
// Copies a run's point into a meta-solver's best-point record: x (n), lambda (the multipliers),
// c (the constraint values, when there are any) and the sub-instance's objective gradient.
void copyMetaBestPoint(OBX_context *master, OBX_context *sub, const double *x,
                       const double *lambda, const double *c, double *bestX, double *bestLambda,
                       double *bestC, double *bestObjGrad);
// Releases the arrays and the sub-instance.
void releaseMetaWorker(OBX_context *master, MetaWorker &w);

// Options of the next sub-solve: defaults, the master's non-default options, thread settings,
// time limits cut to what is left of the meta-solver's own, and the master-only features off.
void setupMetaSubOptions(OBX_context *master, OBX_context *sub, int32_t kind);

// Opens the per-run log fileName when the meta-solver's output option and outlev allow it
// (failing: the message with fixedName, and the option is turned off for later runs) and writes
// headline into it when outlev is above 1.
void openMetaRunLog(OBX_context *master, SubInstanceLink *link, int32_t kind,
                    const char *fileName, const char *fixedName, const char *headline);
void closeMetaRunLog(SubInstanceLink *link);

// Returns the sub-context to the master's start point before its second and later solves:
// a copy of the start values for a current-interface master, OBX_restart otherwise. 0 or the
// failing code.
int resetMetaSubStart(OBX_context *master, MetaWorker &w);

// One sub-solve of the worker's x and lambda; its status and objective.
void solveMetaSub(OBX_context *master, MetaWorker &w, int32_t *status, double *obj);

// The sub-context's counters added to the totals of a run record (inside a critical section).
template <class Run>
void addSubCounts(Run *run, const OBX_context *s) {
  run->totalIters += s->numIters;
  run->totalMinorIters += s->numMinorIters;
  run->totalCGIters += s->numCGIters;
  run->totalFCEvals += s->numFCEvals;
  run->totalGAEvals += s->numGAEvals;
  run->totalHEvals += s->numHEvals;
  run->totalHVEvals += s->numHVEvals;
  if (s->timers) run->subEvalTime += s->timers->wallTotal[kWallAllEvals];
}

// The best result of a meta-solver into the master: code, objective, point, multipliers,
// constraint values (residuals), objective gradient and errors.
void writeBestIntoMaster(OBX_context *master, int32_t status, double obj, const double *x,
                         const double *lambda, const double *c, const double *objGrad,
                         double feasError, double feasScale, double optError, double optScale);

// The counters of the master := the totals of a run record.
template <class Run>
void writeTotalsIntoMaster(OBX_context *master, const Run *run, TimerBlock *timers) {
  master->numIters = run->totalIters;
  master->numMinorIters = run->totalMinorIters;
  master->numCGIters = run->totalCGIters;
  master->numFCEvals = run->totalFCEvals;
  master->numGAEvals = run->totalGAEvals;
  master->numHEvals = run->totalHEvals;
  master->numHVEvals = run->totalHVEvals;
  timers->wallTotal[kWallAllEvals] = run->subEvalTime;
}
