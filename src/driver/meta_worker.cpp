// Worker pieces shared by the multistart, multi-algorithm and tuner runs.
#include "driver/meta_worker.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "driver/ms_sub_instance.h"
#include "driver/multistart.h"
#include "ombrix.h"
#include "options/option_copy.h"

namespace {

// Gives the smaller of the master's limit and what is left of the meta-solver's own, never below
// zero. With limits 100 and 60 and 45 seconds elapsed the result is 15; after 70 seconds it is 0.
double remaining(double masterLimit, double metaLimit, float elapsed) {
  const double left = metaLimit - static_cast<double>(elapsed);
  const double v = masterLimit < left ? masterLimit : left;
  return v > 0.0 ? v : 0.0;
}

// A count of zero still asks for one element, so a null result can be read as a failed allocation.
// The arrays are released with free.
double *plainArray(size_t count, bool zero) {
  return static_cast<double *>(systemAllocate(nullptr, (count > 0 ? count : 1) * sizeof(double),
                                              zero ? 1 : 0));
}

}  // namespace

// On failure the arrays made so far stay in w for releaseMetaWorker, which can free a partly
// filled worker because free accepts null. x needs no zeroing since the master's point overwrites
// it in full.
bool allocateMetaWorker(OBX_context *master, MetaWorker &w) {
  const size_t n = static_cast<size_t>(master->app_n);
  const size_t nl = n + static_cast<size_t>(msNumCons(master));
  w.x = plainArray(n, false);
  if (w.x == nullptr) return false;
  w.lambda = plainArray(nl, true);
  if (w.lambda == nullptr) return false;
  w.c = plainArray(nl, true);
  if (w.c == nullptr) return false;
  memcpy(w.x, master->app_x, n * sizeof(double));
  return true;
}

int prepareMetaWorker(OBX_context *master, MetaSubContextMaker newSub, MetaWorker &w) {
  try {
    // newSub reports success as 1, whereas this function reports it as 0, so the codes cannot
    // simply be passed through.
    const int made = newSub(master, &w.link, &w.timers, &w.sub);
    if (made == OBX_RC_OUT_OF_MEMORY) return made;
    if (made != 1) return OBX_RC_INTERNAL_ERROR;
    return allocateMetaWorker(master, w) ? 0 : OBX_RC_OUT_OF_MEMORY;
  } catch (const ErrorExit &e) {
    return e.code;
  }
}

// The gradient is read from the sub-context and not from an argument, so call this before the
// sub-context is solved again or released. With no constraints, bestC is left untouched.
void copyMetaBestPoint(OBX_context *master, OBX_context *sub, const double *x,
                       const double *lambda, const double *c, double *bestX, double *bestLambda,
                       double *bestC, double *bestObjGrad) {
  memcpy(bestX, x, static_cast<size_t>(master->app_n) * sizeof(double));
  memcpy(bestLambda, lambda, static_cast<size_t>(msNumMultipliers(master)) * sizeof(double));
  const int32_t m = msNumCons(master);
  if (m > 0) memcpy(bestC, c, static_cast<size_t>(m) * sizeof(double));
  OBX_get_objgrad_values(sub, bestObjGrad);
}

// The pointers are cleared after the free, so a repeated call does not free the arrays twice.
void releaseMetaWorker(OBX_context *master, MetaWorker &w) {
  free(w.x);
  free(w.lambda);
  free(w.c);
  w.x = w.lambda = w.c = nullptr;
  freeMetaSubInstance(master, &w.link, &w.timers, &w.sub);
}

// The order matters: defaults first, then the master's options, then the overrides below. An
// override moved above the copy could be undone by the master's value.
void setupMetaSubOptions(OBX_context *master, OBX_context *sub, int32_t kind) {
  OBX_reset_params_to_defaults(sub);
  // Workers turn the master's output option off while others copy its options.
#pragma omp critical(msMasterOptions)
  copyUserOptions(master, sub);
  sub->linsolver_numthreads = master->linsolver_numthreads;
  if (master->newApi) sub->concurrent_evals = master->concurrent_evals;
  // The slots and limits start as those of multistart and are replaced for the other two kinds, so
  // an unknown kind would be timed as multistart.
  int cpuSlot = kCpuMultistart, wallSlot = kWallMultistart;
  double cpuLimit = master->ms_maxtime_cpu, wallLimit = master->ms_maxtime_real;
  if (kind == kOwnerMultiAlg) {
    cpuSlot = kCpuMultiAlg;
    wallSlot = kWallMultiAlg;
    cpuLimit = master->ma_maxtime_cpu;
    wallLimit = master->ma_maxtime_real;
  } else if (kind == kOwnerTuner) {
    cpuSlot = kCpuTuner;
    wallSlot = kWallTuner;
    cpuLimit = master->tuner_maxtime_cpu;
    wallLimit = master->tuner_maxtime_real;
  }
  // The time left is worked out at each call, so options must be set up again before every
  // sub-solve, or a later one would keep too large a limit.
  sub->maxtime_cpu =
      remaining(master->maxtime_cpu, cpuLimit, cpuTimerElapsed(master->timers, cpuSlot));
  sub->maxtime_real =
      remaining(master->maxtime_real, wallLimit, wallTimerElapsed(master->timers, wallSlot));
  // The copied options may have these features on. Without the resets a sub-solve could start a
  // multistart of its own or repeat the checks.
  sub->ms_enable = 0;
  sub->datacheck = 0;
  sub->derivcheck = 0;
  sub->out_csvinfo = 0;
  if (kind == kOwnerMultistart) sub->ms_maxsolves = 0;
  if (kind == kOwnerTuner) {
    sub->tuner = 0;
    sub->tuner_outsub = 0;
    sub->solving = 0;
  }
}

void openMetaRunLog(OBX_context *master, SubInstanceLink *link, int32_t kind,
                    const char *fileName, const char *fixedName, const char *headline) {
  // This is a reference to the master's own option, so clearing it after a failed open turns the
  // log off for the other workers' later runs too.
  int32_t &option = metaOutputOption(master, kind);
  if (readRunFlag(option) <= 0 || master->outlev <= 0) return;
  link->runLogFile = openOutputFile(master, fileName, 1, 0);
  if (link->runLogFile == nullptr) {
    logPrintf(master, "*** Could not open '%s' for output.\n", fixedName);
#pragma omp critical(msMasterOptions)
    // The critical section has the same name as the one around copyUserOptions, so no worker
    // copies the master's options during this write.
    writeRunFlag(option, 0);
    return;
  }
  if (master->outlev > 1) {
    fputs("\n", link->runLogFile);
    fputs(headline, link->runLogFile);
    fflush(link->runLogFile);
  }
}

// Closed whenever open: another worker may have turned the output option off meanwhile.
void closeMetaRunLog(SubInstanceLink *link) {
  if (link && link->runLogFile) {
    fclose(link->runLogFile);
    // Clearing the handle makes a second call do nothing instead of closing the file twice.
    link->runLogFile = nullptr;
  }
}

int resetMetaSubStart(OBX_context *master, MetaWorker &w) {
  OBX_context *sub = w.sub;
  if (!master->newApi) return OBX_restart(sub, master->app_x, master->app_lambda);
  const size_t n = static_cast<size_t>(master->app_n);
  const size_t nl = static_cast<size_t>(msNumMultipliers(master));
  // A copy is made only when both sides have the array, since either may be absent.
  if (sub->app_x && master->app_x) memcpy(sub->app_x, master->app_x, n * sizeof(double));
  if (sub->app_xInitialSet && master->app_xInitialSet)
    memcpy(sub->app_xInitialSet, master->app_xInitialSet, n * sizeof(int32_t));
  if (sub->app_lambda && master->app_lambda)
    memcpy(sub->app_lambda, master->app_lambda, nl * sizeof(double));
  if (sub->app_lambdaInitialSet && master->app_lambdaInitialSet)
    memcpy(sub->app_lambdaInitialSet, master->app_lambdaInitialSet, n * sizeof(double));
  // These flags travel with the values, so the sub-solve agrees with the master on whether the
  // copied start point was really given.
  sub->noInitialX = master->noInitialX;
  sub->noInitialLambda = master->noInitialLambda;
  return 0;
}

void solveMetaSub(OBX_context *master, MetaWorker &w, int32_t *status, double *obj) {
  OBX_context *sub = w.sub;
  // The link has to reach the callbacks as their user data: through userParams for the current
  // interface, as the last argument for the older one. The status and point are fetched separately
  // after OB_solve, while the older calls return the status and fill the arrays directly.
  if (master->newApi) {
    sub->userParams = w.link;
    OB_solve(sub);
    int s = 0;
    OB_get_solution(sub, &s, obj, w.x, w.lambda);
    *status = s;
  } else if (master->isMip) {
    *status = OBX_mip_solve(sub, w.x, w.lambda, 0, obj, nullptr, nullptr, nullptr, nullptr,
                            nullptr, w.link);
  } else {
    *status =
        OBX_solve(sub, w.x, w.lambda, 0, obj, nullptr, nullptr, nullptr, nullptr, nullptr, w.link);
  }
}

// The arrays may come from a record that outlives the worker; only the master is written here.
// Optional master arrays are skipped when null, but app_x must exist.
void writeBestIntoMaster(OBX_context *master, int32_t status, double obj, const double *x,
                         const double *lambda, const double *c, const double *objGrad,
                         double feasError, double feasScale, double optError, double optScale) {
  const size_t n = static_cast<size_t>(master->app_n);
  master->returnCode = status;
  master->app_obj = obj;
  memcpy(master->app_x, x, n * sizeof(double));
  if (master->app_lambda)
    memcpy(master->app_lambda, lambda,
           static_cast<size_t>(msNumMultipliers(master)) * sizeof(double));
  const int32_t m = msNumCons(master);
  // For least squares, c holds residuals and goes to app_rsd instead of app_c.
  double *values = master->isLsq ? master->app_rsd : master->app_c;
  if (values && m > 0) memcpy(values, c, static_cast<size_t>(m) * sizeof(double));
  if (master->app_objGrad) memcpy(master->app_objGrad, objGrad, n * sizeof(double));
  master->absFeasError = feasError;
  master->feasScale = feasScale;
  // Both scale fields get the same value, as updateFeasibilityTarget also keeps them equal.
  master->absFeasErrorScale = feasScale;
  master->absOptError = optError;
  master->absOptErrorScale = optScale;
}
