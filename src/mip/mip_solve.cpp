// OBX_mip_solve, the entry of every mixed-integer solve: state checks, the continuous road for
// problems without integer variables, then under the context mutex the solve-start steps, the
// classification and AUTO resolution, one run of the MINLP state machine, the copy-back of the
// results and the return code.
#include <float.h>
#include <string.h>

#include <algorithm>

#include <cjson/cJSON.h>

#include "api/model.h"
#include "api/solve.h"
#include "core/bounds.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/threads.h"
#include "core/timers.h"
#include "driver/derivative_check_entry.h"
#include "driver/findiff_setup.h"
#include "driver/meta_solvers.h"
#include "driver/solve_entry.h"
#include "driver/solve_memory.h"
#include "eval/eval_wrappers.h"
#include "linalg/blas_loader.h"
#include "mip/final_report.h"
#include "mip/minlp.h"
#include "mip/minlp_queries.h"
#include "mip/mip_options.h"
#include "mip/transformed_model.h"
#include "options/option_print.h"
#include "presolve/presolve_data.h"
#include "presolve/presolve_driver.h"

namespace {

constexpr int32_t kMaximize = 1;
constexpr int32_t kHessoptProduct = 5;
constexpr int32_t kWallKeptAcrossSolves = 7;  // the one wall-clock total a solve start keeps
constexpr int32_t kRcIncumbentFeasible = -403;
constexpr int32_t kRcNoIncumbent = -413;
constexpr int32_t kRcNotOptimal = -100;

// The caller's arrays.
struct MipArgs {
  double *x;
  double *lambda;
  int evalStatus;
  double *obj;
  double *c;
  double *hessVector;
  void *userParams;
};

int leave(OBX_context *ctx, int32_t code) {
  ctx->status = kStatusFinished;
  ctx->solving = 0;
  ctx->returnCode = code;
  return code;
}

bool isIntegerVar(const OBX_context *ctx, int32_t j) {
  return ctx->app_varType &&
         (ctx->app_varType[j] == OBX_VARTYPE_INTEGER || ctx->app_varType[j] == OBX_VARTYPE_BINARY);
}

void startMipTimers(OBX_context *ctx) {
  TimerBlock *t = ctx->timers;
  for (float &total : t->cpuTotal) total = 0.0f;
  for (int slot = 0; slot < kNumWallTimers; slot++)
    if (slot != kWallKeptAcrossSolves) t->wallTotal[slot] = 0.0f;
  cpuTimerStart(t, kCpuMipSolve);
  wallTimerStart(t, kWallMipSolve);
}

// Integer variables are never scaled.
void unscaleIntegerVariables(OBX_context *ctx) {
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (!isIntegerVar(ctx, j)) continue;
    if (ctx->app_xScaleFactors) ctx->app_xScaleFactors[j] = 1.0;
    if (ctx->app_xScaleCenters) ctx->app_xScaleCenters[j] = 0.0;
  }
}

void prepareServices(OBX_context *ctx) {
  ctx->mipAbsGap = DBL_MAX;
  ctx->mipRelGap = DBL_MAX;
  ctx->mipIncumbentObj = DBL_MAX;
  setupHonorBounds(ctx);
  setupFindiffFields(ctx);
  initPresolveBounds(ctx);
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  if (model && model->numL2Blocks > 0) presolveConicBounds(ctx);
  if (ctx->newApi == 0 && ctx->tuner == 1) {
    logPrintf(ctx,
              "Ombrix Tuner not functional for MIP models with this API; ignoring this option.\n");
    ctx->tuner = 0;
  }
  initThreading(ctx, &ctx->threadsInitialized);
  blasLoadLibrary(ctx, &ctx->blasoption, ctx->blasoptionlib, &ctx->blasLoaded, &ctx->blasTable);
}

bool misqpRequested(const OBX_context *ctx) {
  return ctx->mip_method == kMipMethodMisqp || ctx->mip_relaxable == 0;
}

void setStartPoint(OBX_context *ctx, double *x) {
  if (ctx->noInitialX) {
    logPrintf(ctx, "No start point provided -- Ombrix computing one.\n");
    logPrintf(ctx, "\n");
    const int mode = ctx->bar_initpt == 1 || ctx->bar_initpt == 2 ? 1 : 3;
    computeStartPoint(ctx, &ctx->randomSeed, 1, 0, mode, ctx->app_xLoTight, ctx->app_xUpTight,
                      ctx->app_x);
    copyPointOut(ctx, x);
  } else if (ctx->honorbndsUsed != 0) {
    MINLPshiftStartPoint(ctx, ctx->app_x);
  }
  if (misqpRequested(ctx)) MISQPshiftStartPoint(ctx, ctx->app_x);
}

// MISQP presolves on values and first derivatives at the start point: 0 to go on, else the
// evaluation limit code that ends the solve.
int evaluateForMisqpPresolve(OBX_context *ctx) {
  int32_t requested = 0;
  if (callbackEvalFCGAatX0(ctx, &requested, 1) == 0) return 0;
  if (ctx->returnCode == kRcEvalLimitInfeasible || ctx->returnCode == kRcEvalLimitFeasible)
    return ctx->returnCode;
  logPrintf(ctx, "WARNING: Evaluation error in Ombrix presolver.\n");
  logPrintf(ctx, "         No presolve will be applied.\n");
  ctx->presolve = 0;
  return 0;
}

int runTuner(OBX_context *ctx, const MipArgs &a) {
  if (ctx->quietSetup == 0 && ctx->outlev > 0) printNonDefaultOptions(ctx);
  const int rc = tunerSolve(ctx, &ctx->tunerRun, ctx->timers, &ctx->numIters, a.x, a.lambda,
                            a.evalStatus, a.obj, nullptr, nullptr, nullptr, nullptr, a.hessVector);
  ctx->returnCode = rc;
  copyPointOut(ctx, a.x);
  copyMultipliersOut(ctx, a.lambda);
  storeObjective(ctx, a.obj);
  ctx->solving = 0;
  return rc;
}

void copyResultsBack(OBX_context *ctx, const MipArgs &a) {
  storeObjective(ctx, a.obj);
  copyPointOut(ctx, a.x);
  copyMultipliersOut(ctx, a.lambda);
  const bool noHessianRoutine = ctx->hessCallback == nullptr && ctx->hessCallback64 == nullptr;
  if (ctx->newApi == 0 && noHessianRoutine && ctx->hessoptUsed == kHessoptProduct && a.hessVector &&
      ctx->app_hessVector && ctx->app_n > 0)
    memcpy(a.hessVector, ctx->app_hessVector, sizeof(double) * ctx->app_n);
}

// {"Value": value or its infinite text, "Time": seconds of the solve} as member name.
void addJsonRecord(cJSON *tree, const char *name, cJSON *value, double time) {
  cJSON *record = cJSON_CreateObject();
  if (record == nullptr) {
    cJSON_Delete(value);
    return;
  }
  cJSON_AddItemToObject(record, "Value", value);
  cJSON_AddItemToObject(record, "Time", cJSON_CreateNumber(time));
  cJSON_AddItemToObject(tree, name, record);
}

void addJsonResults(OBX_context *ctx) {
  if (ctx->out_jsoninfo != 1 || ctx->jsonSummary == nullptr) return;
  const double time = wallTimerElapsed(ctx->timers, kWallSolve);
  const double bound = ctx->mipRelaxationBnd;
  cJSON *boundValue;
  if (bound == DBL_MAX)
    boundValue = cJSON_CreateString("+inf");
  else if (bound == -DBL_MAX)
    boundValue = cJSON_CreateString("-inf");
  else
    boundValue = cJSON_CreateNumber(bound);
  addJsonRecord(ctx->jsonSummary, "Bound", boundValue, time);
  cJSON *solution;
  if (ctx->mipHaveIncumbent)
    solution = cJSON_CreateNumber(ctx->mipIncumbentObj);
  else
    solution = cJSON_CreateString(ctx->app_objGoal == kMaximize ? "-inf" : "+inf");
  addJsonRecord(ctx->jsonSummary, "Solution", solution, time);
}

// A solve that ends without success still hands back its incumbent, when it has one; the
// context's point, multipliers and constraint values describe it too.
void returnIncumbent(OBX_context *ctx, const MipArgs &a) {
  if (!MINLPgetIncumbent(ctx->minlp, &ctx->app_obj, ctx->app_x, ctx->app_lambda, ctx->app_c))
    return;
  copyResultsBack(ctx, a);
  if (a.c && a.c != ctx->app_c && ctx->app_m > 0)
    memcpy(a.c, ctx->app_c, sizeof(double) * ctx->app_m);
}

// MISQP proves no optimality: an optimal or feasible end is reported by its incumbent.
int32_t finalCode(const OBX_context *ctx, int32_t result) {
  if (ctx->mip_method != kMipMethodMisqp) return result;
  if ((result == 0 && ctx->fstopvalReached == 0) || result == kRcNotOptimal)
    return ctx->mipHaveIncumbent ? kRcIncumbentFeasible : kRcNoIncumbent;
  return result;
}

// Steps after the lock up to the release of the run record.
int runMipSolve(OBX_context *ctx, const MipArgs &a) {
  ctx->solving = 1;
  if (ctx->newApi == 0) {
    ctx->userParams = a.userParams;
    if (!olderInterfaceCallbacks(ctx)) {
      ctx->inputError = 1;
      return leave(ctx, OBX_RC_CALL_REFUSED);
    }
  }
  zeroSolveCounters(ctx);
  startMipTimers(ctx);
  unscaleIntegerVariables(ctx);
  // The incumbent rule also prunes nodes whose relaxation does not beat the incumbent by its
  // tolerance, so that tolerance stays within the optimality gap asked for: with opttol_abs
  // (default 1e-3) alone, a search ended "all nodes explored" up to 1e-3 short of the optimum.
  ctx->mipIncumbentAbsTol = std::max(0.0, std::min(ctx->opttol_abs, ctx->mip_opt_gap_abs));
  ctx->mipIncumbentRelTol = std::max(0.0, std::min(ctx->opttol, ctx->mip_opt_gap_rel));
  int32_t isLinear = 1;
  int32_t isConvex = 1;
  classifyMipProblem(ctx, &isLinear, &isConvex);
  prepareServices(ctx);
  setStartPoint(ctx, a.x);

  const int checkCode = runEntryDerivativeCheck(ctx);
  if (checkCode != 0) return leave(ctx, checkCode);
  if (misqpRequested(ctx)) {
    const int evalCode = evaluateForMisqpPresolve(ctx);
    if (evalCode != 0) return leave(ctx, evalCode);
  }
  allocateBestPointStore(ctx);
  const int32_t presolve = ctx->presolve;
  if (ctx->mip_method != kMipMethodMisqp) ctx->presolve = 0;
  const int analysis = presolveAnalyze(ctx);
  ctx->presolve = presolve;
  if (ctx->isConvex == 1) isConvex = 1;
  if (analysis != 1) return leave(ctx, analysis);
  MINLPwarnNonConvex(ctx);
  if (ctx->tuner == 1) return runTuner(ctx, a);

  MINLPresolveOptions(ctx, isLinear, isConvex, &ctx->mip_method, &ctx->mip_branchrule,
                      &ctx->mip_selectrule, &ctx->mip_rounding, &ctx->mip_rootalg, &ctx->mip_lpalg,
                      &ctx->mip_nodealg, &ctx->mip_heuristic, &ctx->mip_pseudoinit,
                      &ctx->mip_knapsack, &ctx->newpoint, &ctx->mip_mir);
  ctx->nlpMirRequested = ctx->mip_mir == 2 ? 1 : 0;
  ctx->liftProjectRequested = ctx->mip_liftproject == 1 ? 1 : 0;
  if (ctx->mip_method == kMipMethodMisqp && ctx->mip_multistart == 1) ctx->ms_enable = 1;

  ctx->minlp = MINLPcreate(ctx, isLinear, isConvex);
  const bool residuals = ctx->isLsq && ctx->app_r > 0;
  const int result =
      MINLPrun(ctx->minlp, ctx->app_x, ctx->app_lambda, a.evalStatus, &ctx->app_obj,
               residuals ? ctx->app_rsd : ctx->app_c, ctx->app_objGrad,
               residuals ? ctx->app_rsdJac : ctx->app_jac, ctx->app_hess, ctx->app_hessVector,
               a.userParams);
  copyResultsBack(ctx, a);
  addJsonResults(ctx);

  const int32_t code = finalCode(ctx, result);
  ctx->returnCode = code;
  ctx->status = kStatusFinished;
  if (code == OBX_RC_FILE_ERROR || code == OBX_RC_OUT_OF_MEMORY) ctx->inputError = 1;
  if (code != 0 && ctx->mip_method != kMipMethodMisqp) returnIncumbent(ctx, a);
  if (ctx->mip_method != kMipMethodTreeSearch)
    printFinalStats(ctx, code, ctx->app_x, ctx->app_lambda, ctx->app_c, ctx->app_obj);
  ctx->solving = 0;
  MINLPfree(ctx->minlp);
  ctx->minlp = nullptr;
  if (ctx->debug == 2) ctx->checksum = contextChecksum(ctx);
  return code;
}

// The integer-variable strategies relax or mpec: the solve runs on the transformed model in a
// sub-context, without the master's mutex. Returns the code of the last step that ran.
int solveTransformedModel(OBX_context *ctx, double *x, double *lambda, double *obj,
                          void *userParams) {
  MINLPtransformed *transformed = nullptr;
  const int code = guardedCall(ctx, [&] {
    transformed = MINLPtransformedCreate(ctx);
    const int rc = MINLPsolveTransformed(ctx, transformed);
    if (rc != 0) {
      ctx->returnCode = rc;
      return rc;
    }
    return MINLPtransformedSolve(transformed, x, lambda, obj, userParams);
  });
  MINLPtransformedRelease(transformed);
  MINLPtransformedFree(transformed);
  return code;
}

}  // namespace

extern "C" int OBX_mip_solve(OBX_context *ctx, double *x, double *lambda, int evalStatus,
                             double *obj, double *c, double *objGrad, double *jac, double *hess,
                             double *hessVector, void *userParams) {
  if (checkContextPointer(ctx, 0, "OBX_mip_solve")) return OBX_RC_BAD_CONTEXT;
  if (solveOutsideHandOver(ctx)) return OBX_RC_CALL_REFUSED;
  if (ctx->inputError == 1 || ctx->initialized == 0) return OBX_RC_CALL_REFUSED;
  if (MINLPcheckIntvarStrategy(ctx)) return solveTransformedModel(ctx, x, lambda, obj, userParams);
  if (ctx->mipHasIntVars == 0) {
    ctx->isMip = 0;
    return OBX_solve(ctx, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                     userParams);
  }
  if (ctx->isMip == 0) return OBX_RC_CALL_REFUSED;
  if (ctx->status == kStatusFinished) return kStatusFinished;
  if (ctx->status != 0) return OBX_RC_CALL_REFUSED;

  ContextLock lock(ctx);
  const MipArgs args = {x, lambda, evalStatus, obj, c, hessVector, userParams};
  bool exited = true;
  const int code = guardedCall(ctx, [&] {
    const int rc = runMipSolve(ctx, args);
    exited = false;
    return rc;
  });
  if (exited) {
    // An error exit (out of memory, fatal linear-solver failure) ends the solve here.
    ctx->solving = 0;
    storeObjective(ctx, obj);
    MINLPfree(ctx->minlp);
    ctx->minlp = nullptr;
  }
  return code;
}
