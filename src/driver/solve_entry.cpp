// OBX_solve, the driver of every continuous solve: it checks the handle and the call order,
// holds the context mutex for the whole solve, releases what a previous solve left, checks the
// bounds, sets up threads and BLAS, computes or projects the start point, runs the derivative
// check, evaluates the start point and presolves; then it hands the problem to a meta-solver or
// to the continuous solve proper (startSolve) and prints the final report.
#include <float.h>
#include <math.h>
#include <stddef.h>
#include <string.h>

#include "api/model.h"
#include "api/solve.h"
#include "core/best_iterate.h"
#include "core/bounds.h"
#include "core/context_lock.h"
#include "core/csv.h"
#include "core/error_exit.h"
#include "core/final_report.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/problem_summary.h"
#include "core/required_callbacks.h"
#include "core/threads.h"
#include "core/timers.h"
#include "driver/derivative_check_entry.h"
#include "driver/findiff_setup.h"
#include "driver/meta_solvers.h"
#include "driver/solve_entry.h"
#include "driver/solve_memory.h"
#include "eval/eval_wrappers.h"
#include "linalg/blas_loader.h"
#include "linalg/jtj.h"
#include "options/option_print.h"
#include "presolve/presolve_data.h"
#include "presolve/presolve_driver.h"

namespace {

constexpr int32_t kAlgorithmMulti = 5;
constexpr int32_t kMaximize = 1;
constexpr int32_t kOutlevDetails = 1;  // above this the start-point message is printed
constexpr int32_t kGradoptExact = 1;
constexpr int32_t kInteger = OBX_VARTYPE_INTEGER;
constexpr int32_t kBinary = OBX_VARTYPE_BINARY;
// Merit of a start point: feasibility weight against the objective.
constexpr double kStartMeritWeight = 1e6;
// Solve phases of the set-up (solvePhase).
constexpr int32_t kPhasePresolveEval = 2;
constexpr int32_t kPhasePresolveAnalysis = 4;
constexpr int32_t kPhasePresolveDone = 5;
constexpr int32_t kPhaseSecondStart = 6;
constexpr int32_t kPhaseSetupDone = 7;
// What evalState records about the start point.
constexpr int32_t kEvalNothing = 0;
// The state rises from nothing to values to derivatives, and falls back to kEvalNothing when app_x
// is moved or restored after an evaluation, so results of another point are not reused.
constexpr int32_t kEvalValues = 1;
constexpr int32_t kEvalDerivatives = 3;
// Gauss-Newton set-up: out of memory.
constexpr int32_t kJtjOutOfMemory = 1;

// The caller's arrays, handed on unchanged to the meta-solvers and to startSolve.
struct SolveArgs {
  double *x;
  double *lambda;
  int evalStatus;
  double *obj;
  double *c;
  double *objGrad;
  double *jac;
  double *hess;
  double *hessVector;
};

// The short way out for solves that end before the presolve analysis, without a final report. The
// status it leaves is not 0, and OBX_solve refuses a context in that state until the status is
// reset.
int leave(OBX_context *ctx, int32_t code) {
  ctx->status = kStatusFinished;
  ctx->solving = 0;
  ctx->returnCode = code;
  return code;
}

void storeChecksum(OBX_context *ctx) {
  if (ctx->debug == 2) ctx->checksum = contextChecksum(ctx);
}

void warnZeroTolerances(OBX_context *ctx) {
  struct ZeroTolerance {
    double value;
    const char *line;
  };
  const ZeroTolerance tolerances[] = {
      {ctx->feastol, "         Setting feastol=0, enforces a zero feasibility error tolerance.\n\n"},
      {ctx->feastol_abs,
       "         Setting feastol_abs=0, enforces a zero feasibility error tolerance.\n\n"},
      {ctx->opttol, "         Setting opttol=0, enforces a zero optimality error tolerance.\n\n"},
      {ctx->opttol_abs,
       "         Setting opttol_abs=0, enforces a zero optimality error tolerance.\n\n"},
  };
  for (const ZeroTolerance &t : tolerances) {
    if (t.value != 0.0) continue;
    logPrintf(ctx, "WARNING: Ombrix termination test changed in version 9.0.\n");
    logPrintf(ctx, "%s", t.line);
  }
}

// Honour-bounds rule, finite-difference state, tightened bounds, threads and BLAS.
void prepareSolveServices(OBX_context *ctx) {
  setupHonorBounds(ctx);
  setupFindiffFields(ctx);
  initPresolveBounds(ctx);
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  if (model && model->numL2Blocks > 0) presolveConicBounds(ctx);
  initThreading(ctx, &ctx->threadsInitialized);
  blasLoadLibrary(ctx, &ctx->blasoption, ctx->blasoptionlib, &ctx->blasLoaded, &ctx->blasTable);
}

void projectIntoUserBounds(OBX_context *ctx) {
  // Only variables whose app_honorBnds entry is 1 are moved, onto the nearest user bound: 7 in [0,
  // 5] becomes 5. Without that array nothing moves.
  for (int32_t j = 0; ctx->app_honorBnds && j < ctx->app_n; j++) {
    if (ctx->app_honorBnds[j] != 1) continue;
    ctx->app_x[j] = fmax(ctx->app_xLoBnds[j], fmin(ctx->app_xUpBnds[j], ctx->app_x[j]));
  }
}

void setStartPoint(OBX_context *ctx) {
  // A point supplied by the caller is only projected. A computed one is provisional:
  // secondStartPoint computes it again after presolve, inside the tightened bounds.
  if (ctx->noInitialX && ctx->isMip == 0) {
    if (ctx->outlev > kOutlevDetails) {
      logPrintf(ctx, "No start point provided -- Ombrix computing one.\n");
      logPrintf(ctx, "\n");
    }
    const int mode = ctx->bar_initpt == 1 || ctx->bar_initpt == 2 ? 1 : 3;
    computeStartPoint(ctx, &ctx->randomSeed, 1, 0, mode, ctx->app_xLoTight, ctx->app_xUpTight,
                      ctx->app_x);
  }
  projectIntoUserBounds(ctx);
}

// Objective and constraint values at app_x, with the feasibility measures; the result of the
// evaluation is returned.
int evaluateStartPoint(OBX_context *ctx, double *obj) {
  ctx->evalState = kEvalNothing;
  const int result = callbackForFC(ctx, ctx->app_x, &ctx->app_obj, evaluatedValues(ctx),
                                   ctx->app_objGrad, evaluatedJacobian(ctx), ctx->userParams);
  if (result == 0) ctx->evalState = kEvalValues;
  measureStartFeasibility(ctx);
  storeObjective(ctx, obj);
  return result;
}

void resolvePresolveSettings(OBX_context *ctx) {
  const bool on = ctx->presolve != 0;
  // A setting of -1 means automatic, and the results go to separate fields so that the options
  // keep what the user chose. With presolve=1, level and tightening at -1, mip_liftproject=0 and
  // an algorithm other than 3 or 4, the level becomes 2 and tightening 1.
  ctx->presolveLevelUsed = ctx->presolve_level == -1 ? (on ? 2 : 0) : ctx->presolve_level;
  ctx->presolveInitptUsed = ctx->presolve_initpt == -1 ? 2 : ctx->presolve_initpt;
  if (ctx->presolveop_tighten != -1)
    ctx->presolveTightenUsed = ctx->presolveop_tighten;
  else if (ctx->algorithm == 3 || ctx->algorithm == 4 || ctx->presolve != 1)
    ctx->presolveTightenUsed = 0;
  else
    ctx->presolveTightenUsed = ctx->presolveLevelUsed > 1 && ctx->mip_liftproject == 0 ? 1 : 0;
  // Switching presolve off overrides even explicit settings: presolve=0 with presolve_level=3
  // still ends at level 0.
  if (!on) {
    ctx->presolveLevelUsed = 0;
    ctx->presolveTightenUsed = 0;
  }
}

// First derivatives at the start point for presolve. 0 to go on, else the code to leave with.
int presolveEvaluation(OBX_context *ctx) {
  const bool presolveOn = ctx->presolve != 0 && ctx->presolveLevelUsed > 1;
  const bool complementarity = ctx->app_numCompCons > 0 && ctx->app_numLinCons > 0;
  if (ctx->isMip || !(presolveOn || complementarity)) return 0;
  ctx->solvePhase = kPhasePresolveEval;
  int32_t requested = 0;
  const int result = callbackEvalFCGAatX0(ctx, &requested, 0);
  ctx->solvePhase = kPhasePresolveAnalysis;
  if (result == 0) {
    // Only first derivatives were evaluated: the point counts as fully evaluated when its
    // values were (a failed first evaluation is still retried by the solve start).
    if (ctx->evalState == kEvalValues) ctx->evalState = kEvalDerivatives;
    return 0;
  }
  // Reaching the evaluation limit is the one failure that ends the solve here. After any other,
  // presolve is switched off, honorbndsUsed is set to 1 and the solve goes on.
  if (ctx->returnCode == kRcEvalLimitInfeasible || ctx->returnCode == kRcEvalLimitFeasible)
    return ctx->returnCode;
  logPrintf(ctx, "WARNING: Evaluation error in Ombrix presolver.\n");
  logPrintf(ctx, "         No presolve will be applied.\n");
  ctx->presolve = 0;
  ctx->honorbndsUsed = 1;
  return 0;
}

void saveCurrentPoint(OBX_context *ctx) {
  // Needs the arrays from allocateBestPointStore. The point kept here is the one secondStartPoint
  // falls back on when its own is worse.
  saveBestIterate(ctx, ctx->app_x, ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac,
                  ctx->absFeasError, ctx->absOptError, ctx->app_obj);
}

// Integer variables of a relaxation sub-context that must honour their bounds are moved into
// the bounds presolve tightened. A moved point is a new start point: the values and derivatives
// evaluated at the old one no longer hold.
void projectIntegersIntoTightBounds(OBX_context *ctx) {
  if (ctx->mipVarTypes == nullptr || ctx->app_honorBnds == nullptr) return;
  bool moved = false;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const int32_t type = ctx->mipVarTypes[j];
    if ((type != kInteger && type != kBinary) || ctx->app_honorBnds[j] != 1) continue;
    const double v = fmax(ctx->app_xLoTight[j], fmin(ctx->app_xUpTight[j], ctx->app_x[j]));
    // Skipping unmoved variables leaves evalState intact when all are already inside, so the
    // evaluation is not thrown away. If presolve cuts [0, 3] to [0, 2], x=3 moves to 2 and the
    // evaluated values no longer count.
    if (v == ctx->app_x[j]) continue;
    ctx->app_x[j] = v;
    moved = true;
  }
  if (moved) ctx->evalState = kEvalNothing;
}

// The multistart test excludes contexts that are themselves runs of a multistart; without that,
// each such run would start a multistart of its own.
bool metaSolverSelected(const OBX_context *ctx) {
  return ctx->tuner == 1 || ctx->algorithm == kAlgorithmMulti ||
         (ctx->ms_enable == 1 && ctx->isMultistartSub == 0);
}

void openCsvSummary(OBX_context *ctx) {
  if (ctx->out_csvinfo == 0) return;
  openCsvFile(ctx);
  writeCsvHeader(ctx);
}

// Presolve proved the outcome (infeasible, unbounded): final report and return.
int presolveDecided(OBX_context *ctx, const SolveArgs &a, int32_t code) {
  ctx->status = kStatusFinished;
  measureStartFeasibility(ctx);
  ctx->solving = 0;
  ctx->returnCode = code;
  openCsvSummary(ctx);
  if (ctx->isMip == 0) {
    const double obj = a.obj ? *a.obj : ctx->app_obj;
    // No optimality error has been computed at this stage, so the report is given DBL_MAX with
    // scale 1 in its place.
    printFinal(ctx, metaSolverSelected(ctx) ? 0 : 1, code, ctx->app_n, ctx->app_m, ctx->app_x, obj,
               ctx->absFeasError, ctx->feasScale, DBL_MAX, 1.0, ctx->app_c, ctx->app_lambda, 1);
  }
  if (ctx->out_csvinfo) closeCsvFile(ctx);
  return code;
}

double startMerit(const OBX_context *ctx, double feasError, double obj) {
  // Lower is better for both goals. A feasibility error of 1e-3 weighs 1000, so with objective 50
  // the merit is 1050 when minimizing and 950 when maximizing.
  const double weighted = kStartMeritWeight * feasError;
  return ctx->app_objGoal == kMaximize ? weighted - obj : weighted + obj;
}

// Start point recomputed inside the bounds presolve tightened, kept only when it is not worse
// than the first one. 1 when the solve ended at that point (early exit).
int secondStartPoint(OBX_context *ctx, const SolveArgs &a) {
  // computeStartPoint was given the same seed variable for the first point; setting it anew makes
  // the second point independent of those draws. An ms_seed of zero or less gives seed 0.
  ctx->randomSeed = ctx->ms_seed > 0 ? ctx->ms_seed : 0;
  ctx->solvePhase = kPhaseSecondStart;
  const bool lpOrQp = ctx->problemClass == 1 || ctx->isQP == 1;
  const bool barrierStart = ctx->bar_initpt == 1 || ctx->bar_initpt == 2;
  computeStartPoint(ctx, &ctx->randomSeed, 1, 0, lpOrQp || barrierStart ? 1 : 2, ctx->app_xLoTight,
                    ctx->app_xUpTight, ctx->app_x);
  ctx->evalState = kEvalNothing;
  ctx->secondEvalResult = callbackForFC(ctx, ctx->app_x, &ctx->app_obj, evaluatedValues(ctx),
                                        ctx->app_objGrad, evaluatedJacobian(ctx), ctx->userParams);
  if (ctx->secondEvalResult == 0) ctx->evalState = kEvalValues;
  measureStartFeasibility(ctx);
  const bool worse = ctx->secondEvalResult != 0 ||
                     startMerit(ctx, ctx->absFeasError, ctx->app_obj) >
                         startMerit(ctx, ctx->firstFeasError, ctx->firstObj);
  // The first point comes back only if its own evaluation succeeded. The lpOrQp and barrierStart
  // cases keep the second point even when it is worse, and equal merits keep it too. When
  // minimizing, a first point with error 0 and objective 10 has merit 10; a second with error 1e-3
  // and objective 5 has 1005 and is dropped.
  if (ctx->firstEvalResult == 0 && !lpOrQp && !barrierStart && worse) {
    double optError = 0.0;
    restoreBestIterate(ctx, &ctx->absFeasError, &optError, &ctx->app_obj, ctx->app_x,
                       ctx->app_lambda, ctx->app_c, ctx->app_objGrad, ctx->app_jac);
    ctx->evalState = kEvalNothing;
  }
  saveCurrentPoint(ctx);
  // After a restore, feasScale and feasTarget still belong to the dropped point, so they are
  // derived again from the restored absFeasError.
  updateFeasibilityTarget(ctx);
  copyPointOut(ctx, a.x);
  storeObjective(ctx, a.obj);
  if (!printEarlyExit(ctx)) return 0;
  ctx->solving = 0;
  return 1;
}

void printMetaReports(OBX_context *ctx) {
  if (ctx->quietSetup || ctx->outlev <= 0) return;
  printNonDefaultOptions(ctx);
  printProblemCharacteristics(ctx);
}

void copyResultOut(OBX_context *ctx, const SolveArgs &a) {
  copyPointOut(ctx, a.x);
  copyMultipliersOut(ctx, a.lambda);
  storeObjective(ctx, a.obj);
}

// The meta-solver paths: the best run is in the context; the tuner prints no final report.
int runMetaSolver(OBX_context *ctx, const SolveArgs &a) {
  int32_t *counters = &ctx->numIters;
  int rc;
  // The tuner comes first, then the multi-algorithm run, then multistart, so with several of these
  // options set only the first one runs at this level.
  if (ctx->tuner == 1) {
    printMetaReports(ctx);
    rc = tunerSolve(ctx, &ctx->tunerRun, ctx->timers, counters, a.x, a.lambda, a.evalStatus, a.obj,
                    a.c, a.objGrad, a.jac, a.hess, a.hessVector);
    ctx->returnCode = rc;
    copyResultOut(ctx, a);
    ctx->solving = 0;
    storeChecksum(ctx);
    return rc;
  }
  if (ctx->algorithm == kAlgorithmMulti) {
    ctx->algorithmUsed = kAlgorithmMulti;
    printMetaReports(ctx);
    // The two are not combined at this level: multistart gives way, and the option itself is set
    // to 0 in the context rather than merely skipped.
    if (ctx->ms_enable == 1) {
      logPrintf(ctx, "WARNING: Option mutistart not valid when algorithm=%d (multi algorithms).\n",
                kAlgorithmMulti);
      logPrintf(ctx, "         Turning off multistart.\n");
      ctx->ms_enable = 0;
    }
    rc = multiAlgSolve(ctx, &ctx->maRunData, ctx->timers, counters, a.x, a.lambda, a.evalStatus,
                       a.obj, a.c, a.objGrad, a.jac, a.hess, a.hessVector);
  } else {
    printMetaReports(ctx);
    rc = parallelMultiStart(ctx, &ctx->msRunData, ctx->timers, counters, a.x, a.lambda,
                            a.evalStatus, a.obj, a.c, a.objGrad, a.jac, a.hess, a.hessVector);
  }
  ctx->returnCode = rc;
  copyResultOut(ctx, a);
  printFinal(ctx, 0, rc, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_obj, ctx->absFeasError,
             ctx->feasScale, ctx->absOptError, ctx->absOptErrorScale, ctx->app_c, ctx->app_lambda,
             1);
  ctx->solving = 0;
  storeChecksum(ctx);
  return rc;
}

int runContinuousSolve(OBX_context *ctx, const SolveArgs &a) {
  const int r = startSolve(ctx, a.x, a.lambda, a.evalStatus, a.obj, a.c, a.objGrad, a.jac, a.hess,
                           a.hessVector);
  ctx->status = kStatusFinished;
  // A negative r only marks the context, which makes OBX_solve refuse it while the mark stands;
  // what the caller gets is returnCode, which is separate from r.
  if (r < 0) ctx->inputError = 1;
  storeObjective(ctx, a.obj);
  wallTimerStop(ctx->timers, kWallSolve);
  cpuTimerStop(ctx->timers, kCpuSolve);
  if (ctx->isMip == 0)
    printFinal(ctx, 1, ctx->returnCode, ctx->app_n, ctx->app_m, ctx->app_x, ctx->app_obj,
               ctx->absFeasError, ctx->feasScale, ctx->absOptError, ctx->absOptErrorScale,
               ctx->app_c, ctx->app_lambda, ctx->algorithmStarted);
  ctx->solving = 0;
  storeChecksum(ctx);
  return ctx->returnCode;
}

// Everything after the lock: the steps of one solve. Returns the code of the solve.
int runSolve(OBX_context *ctx, const SolveArgs &a, void *userParams) {
  if (ctx->resolveMode == 1 && ctx->solving == 0) freeSolveMemory(ctx);
  if (ctx->newApi == 0) {
    startRunTimers(ctx);
    ctx->userParams = userParams;
  }
  // From here each way out has to clear solving again: leave does it, the other returns do it
  // themselves or in the function they call, and OBX_solve does it after an error exit.
  ctx->solving = 1;

  if (ctx->isLsq) {
    const int32_t jtj = setupJtjArrays(ctx, &ctx->lsqJtJSparse);
    if (jtj == kJtjOutOfMemory) {
      ctx->solving = 0;
      errorExit(ctx, OBX_RC_OUT_OF_MEMORY);
    }
    if (jtj != 0) return leave(ctx, OBX_RC_INTERNAL_ERROR);
  }
  if (ctx->newApi == 0 && !olderInterfaceCallbacks(ctx)) {
    ctx->inputError = 1;
    return leave(ctx, OBX_RC_CALL_REFUSED);
  }
  // Cleared before the derivative check and the first evaluation, so that whatever those count
  // belongs to this solve and is not erased.
  zeroSolveCounters(ctx);
  if (!checkBoundSpecification(ctx, ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_cLoBnds,
                               ctx->app_cUpBnds)) {
    // Contradictory bounds are an ordinary outcome for a branch-and-bound node, which just reports
    // -200. Elsewhere they are an input error: checkBoundSpecification has set returnCode, and
    // inputError makes OBX_solve refuse later calls.
    if (ctx->isMipNodeSub)
      ctx->returnCode = kRcInfeasibleNode;
    else
      ctx->inputError = 1;
    return leave(ctx, ctx->returnCode);
  }
  warnZeroTolerances(ctx);
  warnMissingJacobianPattern(ctx);
  prepareSolveServices(ctx);
  setStartPoint(ctx);
  const int checkCode = runEntryDerivativeCheck(ctx);
  if (checkCode != 0) return leave(ctx, checkCode);

  // Result, objective and feasibility error of this point are kept because secondStartPoint
  // compares its own point with them. They must be stored before the second evaluation overwrites
  // app_obj and absFeasError.
  ctx->firstEvalResult = evaluateStartPoint(ctx, a.obj);
  ctx->firstObj = ctx->app_obj;
  if (printEarlyExit(ctx)) {
    ctx->solving = 0;
    return ctx->returnCode;
  }
  ctx->firstFeasError = ctx->absFeasError;

  resolvePresolveSettings(ctx);
  const int presolveCode = presolveEvaluation(ctx);
  if (presolveCode != 0) return leave(ctx, presolveCode);
  allocateBestPointStore(ctx);
  saveCurrentPoint(ctx);
  if (ctx->debug == 1) wallTimerStart(ctx->timers, kWallPresolve);
  const int analysis = presolveAnalyze(ctx);
  if (ctx->debug == 1) wallTimerStop(ctx->timers, kWallPresolve);
  // Runs after the analysis that tightens the bounds and before its verdict is acted on, so a
  // report by presolveDecided shows the moved point too.
  projectIntegersIntoTightBounds(ctx);
  // An analysis result of 1 means go on; any other value is itself the return code of the solve.
  if (analysis != 1) return presolveDecided(ctx, a, analysis);
  ctx->solvePhase = kPhasePresolveDone;

  if (ctx->noInitialX && ctx->isMip == 0 && ctx->solvePhase == kPhasePresolveDone &&
      secondStartPoint(ctx, a))
    return ctx->returnCode;
  ctx->solvePhase = kPhaseSetupDone;
  ctx->status = 0;
  openCsvSummary(ctx);
  if (metaSolverSelected(ctx)) return runMetaSolver(ctx, a);
  return runContinuousSolve(ctx, a);
}

}  // namespace

void zeroSolveCounters(OBX_context *ctx) {
  // Clears by position: everything declared from numIters to numHessPerturbations, both included,
  // is zeroed. A field added between them is reset at each solve, and a counter moved outside
  // would carry over from the last one. Members placed there must be valid as zero bytes.
  const size_t first = offsetof(OBX_context, numIters);
  const size_t end = offsetof(OBX_context, numHessPerturbations) + sizeof(ctx->numHessPerturbations);
  memset(reinterpret_cast<char *>(ctx) + first, 0, end - first);
}

bool olderInterfaceCallbacks(OBX_context *ctx) {
  logPrintf(ctx, "WARNING: The Ombrix 10.x and earlier OBX API has been deprecated and will be\n");
  logPrintf(ctx, "         dropped in the next major release. Please upgrade to the latest Ombrix\n");
  logPrintf(ctx, "         callable library API.\n\n");
  if (hasRequiredCallbacks(ctx)) return true;
  logPrintf(ctx, "ERROR: The reverse communication API for Ombrix has been deprecated.\n");
  logPrintf(ctx, "       Please provide all necessary callbacks for evaluations.\n\n");
  return false;
}

void warnMissingJacobianPattern(OBX_context *ctx) {
  // Silent for a negative nnzJ, which asks for a dense pattern, and for models without
  // constraints, which have no constraint Jacobian.
  if (ctx->newApi || ctx->gradopt == kGradoptExact || ctx->app_nnzJ != 0 || ctx->app_m <= 0) return;
  logPrintf(ctx, "WARNING: Using finite-difference gradient option %d, but nnzJ=0 (i.e. no\n",
            ctx->gradopt);
  logPrintf(ctx, "         sparsity structure given). Note that a sparsity pattern must be\n");
  logPrintf(ctx, "         provided even for finite-difference gradients. To automatically use\n");
  logPrintf(ctx, "         a full/dense sparsity pattern set nnzJ<0.\n\n");
}

void allocateBestPointStore(OBX_context *ctx) {
  // Negative sizes become 0 before the unsigned conversion: nnzJ may be -1 to ask for a dense
  // pattern, and as uint64_t that would be a request for about 1.8e19 doubles.
  const uint64_t n = ctx->app_n > 0 ? static_cast<uint64_t>(ctx->app_n) : 0;
  const uint64_t m = ctx->app_m > 0 ? static_cast<uint64_t>(ctx->app_m) : 0;
  const uint64_t nnzJ = ctx->app_nnzJ > 0 ? static_cast<uint64_t>(ctx->app_nnzJ) : 0;
  allocDoubleArray(ctx, &ctx->bestX, n);
  allocDoubleArray(ctx, &ctx->bestLambda, m + n);
  allocDoubleArray(ctx, &ctx->bestC, m);
  allocDoubleArray(ctx, &ctx->bestObjGrad, n);
  allocDoubleArray(ctx, &ctx->bestJac, nnzJ);
}

void startRunTimers(OBX_context *ctx) {
  // The conditions are independent, so several clocks can run at once. The multistart clocks are
  // the ones timeReached holds against the run's limits, and their condition matches the
  // multistart test in metaSolverSelected.
  TimerBlock *t = ctx->timers;
  cpuTimerStart(t, kCpuSolve);
  wallTimerStart(t, kWallSolve);
  if (ctx->tuner == 1) {
    cpuTimerStart(t, kCpuTuner);
    wallTimerStart(t, kWallTuner);
  }
  if (ctx->algorithm == kAlgorithmMulti) {
    cpuTimerStart(t, kCpuMultiAlg);
    wallTimerStart(t, kWallMultiAlg);
  }
  if (ctx->ms_enable == 1 && ctx->isMultistartSub == 0) {
    cpuTimerStart(t, kCpuMultistart);
    wallTimerStart(t, kWallMultistart);
  }
}

// The pointer is checked first because everything after it uses the context. A context that is
// uninitialized, carries an input error or has a status other than 0 is refused with returnCode
// set. The solve then runs inside guardedCall while lock holds the context, and the lock ends with
// this function, after an error exit as well.
extern "C" int OBX_solve(OBX_context *ctx, double *x, double *lambda, int evalStatus, double *obj,
                         double *c, double *objGrad, double *jac, double *hess,
                         double *hessVector, void *userParams) {
  if (checkContextPointer(ctx, 0, "OBX_solve")) return OBX_RC_BAD_CONTEXT;
  if (solveOutsideHandOver(ctx)) return OBX_RC_CALL_REFUSED;
  if (ctx->inputError == 1 || ctx->initialized == 0 || ctx->status != 0) {
    ctx->returnCode = OBX_RC_CALL_REFUSED;
    return OBX_RC_CALL_REFUSED;
  }
  ContextLock lock(ctx);
  const SolveArgs args = {x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector};
  // Starts as true and is cleared only when runSolve returns normally, so it stays true when an
  // error exit skips the rest of the lambda.
  bool exited = true;
  const int code = guardedCall(ctx, [&] {
    const int rc = runSolve(ctx, args, userParams);
    exited = false;
    return rc;
  });
  if (exited) {
    // An error exit (out of memory, fatal linear-solver failure) ends the solve here; the
    // model calls refuse while solving is set, so it is cleared on this way out too.
    ctx->solving = 0;
    storeObjective(ctx, obj);
  }
  return code;
}
