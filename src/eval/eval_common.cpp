// Shared steps of the evaluation wrappers.
#include "eval/eval_common.h"

#include <math.h>

#include "core/log.h"
#include "core/timers.h"

namespace {

// These two codes only pass through here: mapFunctionCode stores them as the return code, exactly
// as it does the evaluation limit codes -402 and -412.
constexpr int kTimeLimitFeasible = -401;
constexpr int kTimeLimitInfeasible = -411;
constexpr int32_t kMipMethodMisqp = 3;
constexpr int32_t kAlgorithmMulti = 5;

// Sub-runs obey the limit; a context that coordinates several solves itself does not.
bool enforcesEvalLimit(const OBX_context *ctx) {
  // Tested before the options, so a sub-run obeys the limit even when its own settings (algorithm
  // 5, ms_enable, tuner) would otherwise exempt it.
  if (ctx->isMultistartSub || ctx->isMultiAlgSub || ctx->isTunerSub) return true;
  const bool plainMip = ctx->isMip == 0 || ctx->mip_method == kMipMethodMisqp;
  return plainMip && ctx->algorithm != kAlgorithmMulti && ctx->ms_enable == 0 && ctx->tuner == 0;
}

}  // namespace

const FunctionMessages kFuncCallbackMessages = {
    "WARNING: Evaluation error occurred in user routine for func_callback.\n",
    "ERROR: User routine for func_callback returned %d.\n"};
const FunctionMessages kFinDiffMessages = {
    "WARNING: Evaluation error occurred in user routine for funcCallback.\n",
    "ERROR: User routine for funcCallback returned %d.\n"};

void evalTimerStart(OBX_context *ctx, int slot) {
  if (ctx->timers == nullptr) return;
#pragma omp critical(counts_and_timer)
  wallTimerStart(ctx->timers, slot);
}

namespace {

// Runs inside counts_and_timer.
int32_t addCountsLocked(OBX_context *ctx, const EvalCounts &counts) {
  // An fc count goes into both the running total and the per-iteration counter. The total is read
  // back before the lock is released, so the caller gets the value its own addition produced.
  ctx->numFCEvals += counts.fc;
  ctx->numFCEvalsIter += counts.fc;
  ctx->numGAEvals += counts.ga;
  ctx->numHEvals += counts.h;
  ctx->numHVEvals += counts.hv;
  ctx->numGNEvals += counts.gn;
  return ctx->numFCEvals;
}

}  // namespace

int32_t evalTimerStopAndCount(OBX_context *ctx, int slot, const EvalCounts &counts) {
  int32_t numFC = 0;
#pragma omp critical(counts_and_timer)
  {
    TimerBlock *timers = ctx->timers;
    if (timers) {
      wallTimerStop(timers, slot);
      // Recomputed from the three slots while the lock is held, so no other evaluation changes a
      // slot halfway through the sum. The internal slot is not part of it.
      timers->wallTotal[kWallAllEvals] = timers->wallTotal[kWallFuncEval] +
                                         timers->wallTotal[kWallGradEval] +
                                         timers->wallTotal[kWallHessEval];
    }
    // Counting does not depend on the timers: a context without a timer block still gets its
    // counts.
    numFC = addCountsLocked(ctx, counts);
  }
  return numFC;
}

int32_t addEvalCounts(OBX_context *ctx, const EvalCounts &counts) {
  int32_t numFC = 0;
#pragma omp critical(counts_and_timer)
  numFC = addCountsLocked(ctx, counts);
  return numFC;
}

void internalTimerStart(OBX_context *ctx) { evalTimerStart(ctx, kWallInternalEval); }

void internalTimerStop(OBX_context *ctx) {
  if (ctx->timers == nullptr) return;
#pragma omp critical(counts_and_timer)
  wallTimerStop(ctx->timers, kWallInternalEval);
}

EvalCounts gradoptCounts(const OBX_context *ctx) {
  EvalCounts counts;
  // With app_n = 10, option 4 counts 10 function evaluations and option 5 counts 20; values
  // outside 1, 4 and 5 add nothing here.
  switch (ctx->gradopt) {
    case 1: counts.ga = 1; break;
    case 4: counts.fc = ctx->app_n; break;
    case 5: counts.fc = 2 * ctx->app_n; break;
    default: break;
  }
  return counts;
}

int applyEvalLimit(const OBX_context *ctx, int code, int32_t numFCEvals) {
  // Compares the count passed in, not the context's field, which other threads may have raised
  // since. With maxfevals 100, a count of 99 keeps the code and 100 replaces it; zero or a
  // negative maxfevals means no limit.
  if (!enforcesEvalLimit(ctx) || ctx->maxfevals <= 0 || numFCEvals < ctx->maxfevals) return code;
  return ctx->solutionFeasible ? kEvalLimitFeasible : kEvalLimitInfeasible;
}

int applyFinitenessTest(int code, const double *obj, const double *c, int64_t count) {
  // After a failed routine the code is kept and the values are not read. With count 0, c is never
  // touched and may be null.
  if (code < 0) return code;
  bool finite = obj == nullptr || isfinite(*obj);
  for (int64_t i = 0; i < count; i++) finite = isfinite(c[i]) && finite;
  return finite ? code : kEvalUndefined;
}

int mapFunctionCode(OBX_context *ctx, int code, const FunctionMessages &messages) {
  if (code >= 0) return kEvalOk;
  switch (code) {
    case kEvalUndefined:
      // The text appears only with debug 1; otherwise the caller learns of the undefined point
      // from the code and evalDefined alone.
      if (ctx->debug == 1) logPrintf(ctx, "%s", messages.evalError);
      storeEvalDefined(ctx, 0);
      return code;
    case kEvalUserStop:
      storeFailure(ctx, code);
      return code;
    case kTimeLimitFeasible:
    case kEvalLimitFeasible:
    case kTimeLimitInfeasible:
    case kEvalLimitInfeasible:
      // Status is not set here, unlike the failures around it.
      storeReturnCode(ctx, code);
      return code;
    default:
      // The message is the format string itself, so each failure text must hold exactly one %d. A
      // routine returning -7 prints -7 and hands -7 back, while the context records -500.
      logPrintf(ctx, messages.failure, code);
      logPrintf(ctx, "       Could not evaluate objective or constraints at the current point.\n");
      storeFailure(ctx, kEvalCallbackError);
      return code;
  }
}

// The 0 returned means failure, the reverse of mapFunctionCode, where 0 is success. A user stop of
// -504 is recorded as -500 here.
int firstDerivativeFailure(OBX_context *ctx, int code) {
  logPrintf(ctx, "ERROR: User routine for grad_callback returned %d.\n", code);
  logPrintf(ctx, "       Could not evaluate first derivatives at the current point.\n");
  storeFailure(ctx, code == kEvalUndefined ? kEvalUndefined : kEvalCallbackError);
  return 0;
}

void traceRequest(OBX_context *ctx, const char *line) {
  if (ctx->debug == 2) logPrintf(ctx, "%s", line);
}

int secondDerivativeFailure(OBX_context *ctx, int code) {
  logPrintf(ctx, "ERROR: User routine for hess_callback returned %d.\n", code);
  logPrintf(ctx, "       Could not evaluate second derivatives at the current point.\n");
  logPrintf(ctx, "       No further progress can be made.\n");
  // Only -502 survives as the return code; every other code, -504 included, is stored as -500.
  storeFailure(ctx, code == kEvalUndefined ? kEvalUndefined : kEvalCallbackError);
  return 0;
}

void traceHessianRequest(OBX_context *ctx, int request) {
  switch (request) {
    case EVALH: traceRequest(ctx, "--- Debug: calling back, requesting EVALH\n"); break;
    case EVALHV: traceRequest(ctx, "--- Debug: calling back, requesting EVALHV\n"); break;
    case EVALH_NO_F: traceRequest(ctx, "--- Debug: calling back, requesting EVALH_NO_F\n"); break;
    case EVALHV_NO_F:
      traceRequest(ctx, "--- Debug: calling back, requesting EVALHV_NO_F\n");
      break;
    default: break;
  }
}
