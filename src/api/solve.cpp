// OB_solve: checks a model of the current interface against the options, assembles its
// derivative patterns, prepares the per-solve arrays and hands it over in callback mode to the
// continuous or the mixed-integer solve driver; afterwards it records the solved state.
#include "api/solve.h"

#include <float.h>
#include <string.h>

#include "api/eval_callback.h"
#include "api/frame.h"
#include "api/json_summary.h"
#include "api/linear_store.h"
#include "api/quadratic_store.h"
#include "core/bounds.h"
#include "core/context_lock.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/problem_define.h"
#include "core/test_hooks.h"
#include "core/timers.h"
#include "driver/solve_entry.h"
#include "options/option_validation.h"

namespace {

// The context whose OB_solve is handing over on this thread (nested solves stack their scopes).
thread_local const OBX_context *handOverContext = nullptr;

constexpr int32_t kMipMethodMisqp = 3;
constexpr int32_t kHessoptExact = 1;
constexpr int32_t kHessoptProducts = 5;

void resetSolveState(OBX_context *ctx) {
  ctx->solving = 0;
  ctx->presolveDone = 0;
  ctx->scalingDone = 0;
  ctx->solvePhase = 0;
  // The mixed-integer code keeps its sub-contexts quiet.
  if (ctx->isUserContext) ctx->quietSetup = 0;
  ctx->status = 0;
}

// Integer test (skipped for reused node relaxations) and the multistart rule of MISQP.
void testIntegers(OBX_context *ctx) {
  int32_t integers = 0;
  if (ctx->resolveMode != 2) {
    ctx->resolveMode = 1;
    for (int32_t j = 0; j < ctx->app_n && integers == 0; j++)
      if (ctx->app_varType[j] == OBX_VARTYPE_INTEGER || ctx->app_varType[j] == OBX_VARTYPE_BINARY)
        integers = 1;
  }
  ctx->mipHasIntVars = integers;
  ctx->isMip = integers;
  const bool misqp =
      ctx->mip_method == kMipMethodMisqp || (ctx->mip_method == 0 && ctx->mip_relaxable == 0);
  if (integers && misqp && ctx->mip_multistart == 1 && ctx->isMultistartSub == 0)
    ctx->ms_enable = 1;
}

void startSolveTimers(OBX_context *ctx) {
  TimerBlock *t = ctx->timers;
  for (float &total : t->cpuTotal) total = 0.0f;
  for (float &total : t->wallTotal) total = 0.0f;
  startRunTimers(ctx);
  if (ctx->isMip) {
    cpuTimerStart(t, kCpuMipSolve);
    wallTimerStart(t, kWallMipSolve);
  }
  if (ctx->debug == 1) wallTimerStart(t, kWallModelLoad);
}

// Sub-contexts of the meta-solvers, and reused node relaxations whose linear structure did not
// change, carry checked patterns and settings: they skip the model checks and the assembly.
bool runsModelChecks(const OBX_context *ctx) {
  if (ctx->isMultistartSub || ctx->isMultiAlgSub || ctx->isTunerSub) return false;
  return ctx->resolveMode != 2 || ctx->modelState > 0;
}

// Model checks before the assembly, under the mutex.
int checkModel(OBX_context *ctx, ModelInstance *model) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  if (ctx->modelState == 0 || ctx->modelState == 1)
    memcpy(ctx->app_lambda + m, ctx->app_lambdaInitialSet, sizeof(double) * n);
  warnBoundRange(ctx);
  int code = checkL2NormBlocks(ctx, model);
  if (code == 0) code = checkResiduals(ctx);
  if (code == 0) resolveHessianCallbacks(ctx, model);
  return code;
}

// Callbacks that gave no first-derivative pattern get the dense one, declared through the
// interface (without the mutex, which those calls take themselves).
int declareDensePatterns(OBX_context *ctx, ModelInstance *model) {
  constexpr int kAllVariables = -1;
  constexpr int64_t kDenseByRow = -2;
  const bool residuals = ctx->app_r > 0;
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    EvalCallback *cb = model->callbacks[c];
    int code = 0;
    if (residuals && cb->rsdJacSet == 0)
      code = OB_set_cb_rsd_jac(ctx, cb, cb->numRsds > 0 ? kDenseByRow : 0, nullptr, nullptr,
                               cb->rsdJacCallback);
    else if (!residuals && cb->gradSet == 0)
      code = OB_set_cb_grad(ctx, cb, cb->evalObj ? kAllVariables : 0, nullptr,
                            cb->numCons > 0 ? kDenseByRow : 0, nullptr, nullptr, cb->gradCallback);
    if (code != 0) return code;
  }
  return 0;
}

void assemblePatterns(OBX_context *ctx, ModelInstance *model) {
  const bool residuals = ctx->app_r > 0;
  // A model assembled before (in this context or in the one it was copied from) keeps its
  // Hessian pattern and assembles the others again from what that assembly left. One never
  // assembled is assembled whatever its solved state says (a copy with the internal problem of
  // a model that was never solved counts as solved).
  const bool neverAssembled = model->hessAssembled == 0;
  const bool changed = neverAssembled || ctx->modelState == 0 || ctx->modelState == 1;
  if (ctx->modelState != 0) applyConstantChanges(ctx, model);
  if (neverAssembled) assembleHessianPattern(ctx, model);
  if (ctx->hessoptUsed == kHessoptExact) publishHessianPattern(ctx, model);
  if (changed) assembleJacobianPattern(ctx, model);
  if (changed && residuals) assembleRsdJacobianPattern(ctx, model);
  if (changed && !residuals) assembleObjGradPattern(ctx, model);
  // The views follow the entry lists, which the assembly may have replaced.
  pointLinearConViews(model->linearStore);
  if (residuals) pointLinearRsdViews(model->linearStore);
  pointQuadraticViews(model->quadraticStore);
}

// Marks the variables of a finite-difference callback's first-derivative pattern.
void markPatternVariables(OBX_context *ctx, EvalCallback *cb, bool residuals) {
  const int32_t n = ctx->app_n;
  allocIntArray(ctx, &cb->varInPattern, static_cast<uint64_t>(n));
  memset(cb->varInPattern, 0, sizeof(int32_t) * n);
  for (int64_t k = 0; k < cb->numObjGrad; k++) cb->varInPattern[cb->objGradVars[k]] = 1;
  if (residuals) {
    for (int64_t k = 0; k < cb->nnzRsdJ; k++)
      cb->varInPattern[ctx->app_rsdJacIndexVars[cb->rsdJacPos[k]]] = 1;
  } else {
    for (int64_t k = 0; k < cb->nnzJ; k++)
      cb->varInPattern[ctx->app_jacIndexVars[cb->jacPos[k]]] = 1;
  }
}

// Per-solve arrays and bookkeeping after the checks (under the mutex).
int prepareArrays(OBX_context *ctx, ModelInstance *model) {
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  const bool residuals = ctx->app_r > 0;
  if (!residuals && ctx->eval_fcga == 1) {
    allocDoubleArray(ctx, &ctx->fcgaObjGrad, static_cast<uint64_t>(n));
    allocDoubleArray(ctx, &ctx->fcgaJac, static_cast<uint64_t>(ctx->app_nnzJ));
  }
  validateOptions(ctx);
  if (ctx->hessoptUsed == kHessoptProducts) {
    for (int32_t j = 0; ctx->app_xScaleFactors && j < n; j++) ctx->app_xScaleFactors[j] = 1.0;
    for (int32_t j = 0; ctx->app_xScaleCenters && j < n; j++) ctx->app_xScaleCenters[j] = 0.0;
  }
  const int bounds = checkProblemBounds(ctx, ctx->isMip);
  if (bounds != 0) {
    ctx->returnCode = bounds;
    ctx->status = 5;
    if (bounds < -499) ctx->inputError = 1;
    return bounds;
  }
  allocIntArray(ctx, &ctx->app_cBndType, static_cast<uint64_t>(m));
  allocIntArray(ctx, &ctx->app_xBndType, static_cast<uint64_t>(n));
  classifyBounds(ctx, n, m, ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_cLoBnds, ctx->app_cUpBnds,
                 ctx->app_cBndType, ctx->app_xBndType);
  countRangedConstraints(ctx, m, ctx->app_cBndType, ctx->app_nnzJ, ctx->app_jacIndexCons,
                         &ctx->app_numRangedCons, &ctx->app_nnzRangedCons);
  ctx->app_numLinCons = countLinearConstraints(ctx, m, ctx->app_cType);
  setOrigVarBounds(ctx, ctx->app_xLoBnds, ctx->app_xUpBnds);
  if (model->fdModes != 0) {
    const uint64_t rows = static_cast<uint64_t>(residuals ? ctx->app_r : m);
    allocDoubleArray(ctx, &ctx->app_findiffConWork, rows);
    allocIntArray(ctx, &ctx->app_findiffConFlags, rows);
    for (int32_t c = 0; c < model->numCallbacks; c++) {
      EvalCallback *cb = model->callbacks[c];
      if (callbackIsFiniteDifferenced(cb)) markPatternVariables(ctx, cb, residuals);
    }
  }
  allocIntArray(ctx, &ctx->app_cStatus, static_cast<uint64_t>(m));
  allocIntArray(ctx, &ctx->app_xStatus, static_cast<uint64_t>(n));
  if (m > 0) memset(ctx->app_cStatus, 0, sizeof(int32_t) * m);
  memset(ctx->app_xStatus, 0, sizeof(int32_t) * n);
  if (ctx->isMip) {
    ctx->mipAbsGap = DBL_MAX;
    ctx->mipRelGap = DBL_MAX;
    ctx->mipHaveIncumbent = 0;
    allocDoubleArray(ctx, &ctx->mipIncumbentX, static_cast<uint64_t>(n));
  }
  if (ctx->debug == 1) wallTimerStop(ctx->timers, kWallModelLoad);
  return 0;
}

// Everything before the hand-over; 0 when the model is to be solved, else the code to return.
int prepareSolve(OBX_context *ctx) {
  ModelInstance *model = modelOf(ctx);
  {
    ContextLock lock(ctx);
    resetSolveState(ctx);
    testIntegers(ctx);
    startSolveTimers(ctx);
    resolveHessianOption(ctx);
    if (!runsModelChecks(ctx)) {
      ctx->randomSeed = ctx->ms_seed > 0 ? ctx->ms_seed : 0;
      return 0;
    }
    const int code = checkModel(ctx, model);
    if (code != 0) return code;
  }
  int code = declareDensePatterns(ctx, model);
  if (code != 0) return code;
  ContextLock lock(ctx);
  assemblePatterns(ctx, model);
  code = checkConstantCons(ctx);
  if (code == 0) code = resolveCallbackGradients(ctx, model);
  if (code == 0) code = prepareArrays(ctx, model);
  if (code != 0) return code;
  ctx->randomSeed = ctx->ms_seed > 0 ? ctx->ms_seed : 0;
  return 0;
}

// The hand-over in callback mode: every evaluation goes through the model.
int handOver(OBX_context *ctx) {
  HandOverScope scope(ctx);
  const int mip = ctx->isMip;
  double *x = ctx->app_x;
  double *lambda = ctx->app_lambda;
  double *obj = &ctx->app_obj;
  int code;
  if (testHooks.solveDriver)
    code = testHooks.solveDriver(ctx, mip, x, lambda, 0, obj, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
  else if (mip)
    // The mixed-integer solve hands its user pointer to every evaluation it makes itself.
    code = OBX_mip_solve(ctx, x, lambda, 0, obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                         ctx->userParams);
  else
    code = OBX_solve(ctx, x, lambda, 0, obj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (mip) {
    wallTimerStop(ctx->timers, kWallMipSolve);
    cpuTimerStop(ctx->timers, kCpuMipSolve);
  }
  return code;
}

// Holds the context's one OB_solve call: a second call, from a callback or another thread, is
// refused without touching the state of the one running.
class SolveCallClaim {
 public:
  explicit SolveCallClaim(OBX_context *ctx) : ctx_(ctx) {
    int32_t idle = 0;
    claimed_ = __atomic_compare_exchange_n(&ctx->solveCallActive, &idle, 1, false,
                                           __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
  }
  ~SolveCallClaim() {
    if (claimed_) __atomic_store_n(&ctx_->solveCallActive, 0, __ATOMIC_RELEASE);
  }
  SolveCallClaim(const SolveCallClaim &) = delete;
  SolveCallClaim &operator=(const SolveCallClaim &) = delete;
  bool claimed() const { return claimed_; }

 private:
  OBX_context *ctx_;
  bool claimed_;
};

}  // namespace

HandOverScope::HandOverScope(const OBX_context *ctx) : previous_(handOverContext) {
  handOverContext = ctx;
}

HandOverScope::~HandOverScope() { handOverContext = previous_; }

bool solveOutsideHandOver(const OBX_context *ctx) {
  return ctx->newApi == 1 && ctx->isUserContext == 1 && handOverContext != ctx;
}

extern "C" int OB_solve(OB_context *ctx) {
  int code;
  if (ctx == nullptr || ctx->magic != kContextMagic) {
    checkContextPointer(ctx, 0, "OB_solve");  // the handle's fatal line
    return OBX_RC_BAD_CONTEXT;
  }
  SolveCallClaim claim(ctx);
  if (!claim.claimed()) {
    logPrintf(ctx, "ERROR: Cannot call %s() while solving.\n", "OB_solve");
    return OBX_RC_CALL_REFUSED;
  }
  // Holding the claim, this call is the only one to read and change the solve state (the claim
  // orders it after the end of an earlier call on another thread).
  if (!enterCall(ctx, "OB_solve", 1, 0, 0, 0, &code)) return code;
  if (ctx->app_n < 1) {
    logPrintf(ctx, "ERROR: Specify at least 1 variable before calling OB_solve.\n");
    return recordInputError(ctx, OBX_RC_CALL_REFUSED);
  }
  const int32_t objTypeBefore = ctx->app_objType;
  code = guardedCall(ctx, [&] { return prepareSolve(ctx); });
  // Out of memory leaves the model as it was: the least-squares check gives the objective its
  // type before the assembly that ran out.
  if (code == OBX_RC_OUT_OF_MEMORY) ctx->app_objType = objTypeBefore;
  if (code != 0) return code;

  // From here on the context mutex is not held: the drivers take it themselves.
  if (ctx->out_jsoninfo == 1) createJsonSummary(ctx);
  clearPendingChanges(ctx, modelOf(ctx));
  const int result = handOver(ctx);

  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  ctx->app_nAtSolve = n;
  ctx->app_mAtSolve = m;
  ctx->app_nnzJAtSolve = ctx->app_nnzJ;
  ctx->modelState = -1;
  memcpy(ctx->app_lambdaInitialSet, ctx->app_lambda + m, sizeof(double) * n);
  if (ctx->out_jsoninfo == 1) writeSolveJson(ctx);
  return result;
}
