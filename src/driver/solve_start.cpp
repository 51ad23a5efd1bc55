// startSolve, the continuous solve proper: the set-up, the reinitialisation of eliminated
// variables, the evaluation at the start point with up to ten perturbed retries, the early
// ends at the start point, the algorithm banner, the algorithm loop and the copies of the
// result into the caller's arrays.
#include <float.h>
#include <math.h>

#include "api/model.h"
#include "core/bounds.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/problem_summary.h"
#include "driver/algorithm_loop.h"
#include "driver/solve_entry.h"
#include "driver/solve_memory.h"
#include "driver/solve_setup.h"
#include "eval/eval_wrappers.h"
#include "eval/noise_estimation.h"
#include "presolve/space_mapping.h"

namespace {

constexpr int32_t kMaximize = 1;
constexpr int kPerturbedRetries = 10;
constexpr int kUndefinedAtStart = -2;
// Margins that push reinitialised variables inside their bounds: none for the active-set and
// SQP algorithms, which accept points on the bounds.
constexpr double kComplementarityMargin = 1e-12;
constexpr double kPresolveMargin = 0.1;
constexpr int kComplementarityPass = 1;
constexpr int kPresolvePass = 0;
constexpr int32_t kEvalNothing = 0;
constexpr int32_t kEvalValues = 1;
constexpr int32_t kEvalDerivatives = 3;

bool activeSetAlgorithm(const OBX_context *ctx) {
  return ctx->algorithmUsed == 3 || ctx->algorithmUsed == 4;
}

// Some first derivatives come from finite differences.
bool differencedDerivatives(const OBX_context *ctx) {
  if (ctx->gradopt != 1) return true;
  return ctx->newApi && ctx->modelInstance && ctx->modelInstance->fdModes != 0;
}

// -1 after the ERROR line of the first missing output pointer.
int checkOutputPointers(OBX_context *ctx, const double *x, const double *lambda,
                        const double *obj) {
  const char *missing = !x ? "x" : !lambda ? "lambda" : !obj ? "obj" : nullptr;
  if (missing == nullptr) return 0;
  logPrintf(ctx, "ERROR: OBX_solve given a null pointer for '%s'.\n", missing);
  ctx->returnCode = OBX_RC_NULL_ARGUMENT;
  ctx->status = kStatusFinished;
  return -1;
}

// What evalState says is missing at the start point; 0 when nothing was evaluated.
int evaluateMissing(OBX_context *ctx) {
  int32_t requested = 0;
  if (ctx->evalState == kEvalNothing) return callbackEvalFCGAatX0(ctx, &requested, 1);
  if (ctx->evalState == kEvalValues) return callbackEvalFCGAatX0(ctx, &requested, 0);
  return 0;
}

// The warning when the start point cannot be evaluated, and up to ten perturbed points.
int retryPerturbed(OBX_context *ctx, int r) {
  if (r == 0) return 0;
  if (r == kUndefinedAtStart)
    logPrintf(ctx, "WARNING: Could not evaluate objective or constraints at the initial point.\n");
  else if (ctx->returnCode == kRcEvalError)
    logPrintf(ctx, "WARNING: Could not evaluate first derivatives at the initial point.\n");
  else
    return r;
  logPrintf(ctx, "         Trying perturbed initial points.\n");
  int32_t requested = 0;
  for (int attempt = 0; attempt < kPerturbedRetries && r != 0; attempt++) {
    computeStartPoint(ctx, &ctx->randomSeed, 0, 1, 3, ctx->app_xLoTight, ctx->app_xUpTight,
                      ctx->app_x);
    r = callbackEvalFCGAatX0(ctx, &requested, 1);
    // A user stop, a callback failure or the evaluation limit ends the retries at once.
    if (r != 0 && r != kUndefinedAtStart && ctx->returnCode != kRcEvalError) break;
  }
  return r;
}

// The ERROR block when the start point stays undefined; the solve ends with -502.
void reportUndefinedStart(OBX_context *ctx, double *x, double *obj) {
  logPrintf(ctx, "ERROR: Could not evaluate objective or constraints at the initial point.\n");
  if (!isfinite(ctx->app_obj)) {
    logPrintf(ctx, "       Objective function undefined at the initial point.\n");
    ctx->app_obj = ctx->app_objGoal == kMaximize ? -DBL_MAX : DBL_MAX;
  }
  for (int32_t i = 0; !ctx->isLsq && i < ctx->app_m; i++) {
    if (isfinite(ctx->app_c[i])) continue;
    if (ctx->app_namesGiven && ctx->app_conNames && ctx->app_conNames[i])
      logPrintf(ctx, "       Constraint %s is undefined at the initial point.\n",
                ctx->app_conNames[i]);
    else
      logPrintf(ctx, "       Constraint c[%d] is undefined at the initial point.\n", i);
    ctx->absFeasError = DBL_MAX;
  }
  logPrintf(ctx, "       Please try a different initial point.\n");
  ctx->status = kStatusFinished;
  ctx->returnCode = kRcEvalError;
  copyPointOut(ctx, x);
  storeObjective(ctx, obj);
}

void reportReinitialised(OBX_context *ctx, int c1, int c2) {
  if (ctx->quietSetup) return;
  if (c1 == 1)
    logPrintf(ctx, "Ombrix reinitializing 1 variable from a complementarity constraint.\n");
  else if (c1 > 1)
    logPrintf(ctx, "Ombrix reinitializing %d variables from complementarity constraints.\n", c1);
  if (c2 == 1)
    logPrintf(ctx, "Ombrix reinitializing 1 variable eliminated from the presolve.\n");
  else if (c2 > 1)
    logPrintf(ctx, "Ombrix reinitializing %d variables eliminated from the presolve.\n", c2);
}

void printBanner(OBX_context *ctx) {
  if (ctx->quietSetup || ctx->outlev <= 0) return;
  printProblemCharacteristics(ctx);
  const char *text;
  switch (ctx->algorithmUsed) {
    case 1: text = "Interior-Point/Barrier Direct algorithm.\n"; break;
    case 2: text = "Interior-Point/Barrier Conjugate Gradient algorithm.\n"; break;
    case 3: text = "Active-Set Conjugate Gradient algorithm.\n"; break;
    case 4: text = "Sequential Quadratic Programming (SQP) algorithm.\n"; break;
    case 5: text = "Multi-Algorithm approach.\n"; break;
    default: text = "AUTO algorithm option.\n"; break;
  }
  logPrintf(ctx, "\nOmbrix using the %s", text);
}

// The result into the caller's arrays, between two checksums of the context under debug 2:
// a copy that writes into the context shows as a changed checksum.
void copyResult(OBX_context *ctx, double *x, double *lambda) {
  const bool checking = ctx->debug == 2;
  const int32_t before = checking ? contextChecksum(ctx) : 0;
  copyPointOut(ctx, x);
  copyMultipliersOut(ctx, lambda);
  if (checking && contextChecksum(ctx) != before) {
    logPrintf(ctx, "---   WARNING: OBX_context corrupted by application!\n");
    logPrintf(ctx, "---            Check the allocated length of x, lambda, and hessVector.\n");
  }
}

void warnBoundViolations(OBX_context *ctx) {
  if (ctx->debug != 1 || ctx->honorbndsUsed != 1 || ctx->app_honorBnds == nullptr) return;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const double v = ctx->app_x[j];
    if (ctx->app_honorBnds[j] != 1 || (v >= ctx->app_xLoBnds[j] && v <= ctx->app_xUpBnds[j]))
      continue;
    if (ctx->app_namesGiven && ctx->app_varNames && ctx->app_varNames[j])
      logPrintf(ctx, "--- WARNING: new %s=%19.11e violates bound constraint\n", ctx->app_varNames[j],
                v);
    else
      logPrintf(ctx, "--- WARNING: new x[%d]=%19.11e violates bound constraint\n", j, v);
  }
}

}  // namespace

int startSolve(OBX_context *ctx, double *x, double *lambda, int, double *obj, double *, double *,
               double *, double *, double *) {
  if (checkOutputPointers(ctx, x, lambda, obj) != 0) return -1;
  if (ctx->resolveMode == 0) {
    const int32_t feasible = ctx->solutionFeasible;
    const double feasError = ctx->absFeasError;
    clearSolveData(ctx);
    ctx->solutionFeasible = feasible;
    ctx->absFeasError = feasError;
  }
  setupSolve(ctx);

  ctx->status = kStatusRunning;
  const bool activeSet = activeSetAlgorithm(ctx);
  const int c1 = updateEliminatedVars(ctx, ctx->presolveData, kComplementarityPass, 1,
                                      activeSet ? 0.0 : kComplementarityMargin);
  if (c1 > 0) ctx->evalState = kEvalNothing;
  if (ctx->findiff_estnoise > 0 && differencedDerivatives(ctx)) {
    int32_t evalsUsed = 0;
    estimateNoise(ctx, ctx->app_x, &evalsUsed);
  }
  const int first = evaluateMissing(ctx);
  int r = retryPerturbed(ctx, first);
  if (first != 0 && r == 0) {
    // A perturbed point could be evaluated: the failure of the first one is not the solve's.
    ctx->status = kStatusRunning;
    ctx->returnCode = 0;
  }
  ctx->evalState = kEvalDerivatives;
  const int c2 = updateEliminatedVars(ctx, ctx->presolveData, kPresolvePass, 1,
                                      activeSet ? 0.0 : kPresolveMargin);
  if (c2 > 0) ctx->evalState = kEvalNothing;
  if (r == kUndefinedAtStart) {
    reportUndefinedStart(ctx, x, obj);
    return 0;
  }
  reportReinitialised(ctx, c1, c2);
  measureStartFeasibility(ctx);
  copyPointOut(ctx, x);
  storeObjective(ctx, obj);
  // The final report prints the EXIT lines of these ends.
  if (endAtStartPoint(ctx) != kEndNone) return 0;
  if (r < 0) {
    ctx->status = kStatusFinished;
    return ctx->returnCode == kRcEvalError ? 0 : -1;
  }

  printBanner(ctx);
  if (runAlgorithmLoop(ctx) == 0) return -1;
  copyResult(ctx, x, lambda);
  warnBoundViolations(ctx);
  return 0;
}
