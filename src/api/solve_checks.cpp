// Model checks of the solve entry: the Hessian option against the model, bounds beyond bndrange,
// the restrictions of L2-norm structure and residuals, the derivative modes of the callbacks and
// the constraints that have no structure at all.
#include <float.h>
#include <math.h>

#include "api/eval_callback.h"
#include "api/frame.h"
#include "api/l2norm.h"
#include "api/quadratic_store.h"
#include "api/solve.h"
#include "core/log.h"

namespace {

// Hessian options.
constexpr int32_t kHessoptAuto = 0;
constexpr int32_t kHessoptExact = 1;
constexpr int32_t kHessoptBfgs = 2;
constexpr int32_t kHessoptLbfgs = 6;
// Largest value that resolveHessianOption accepts, and it accepts it only for a model with
// residuals.
constexpr int32_t kHessoptGaussNewton = 7;
// Above this many variables a missing Hessian routine is replaced by L-BFGS, else by BFGS.
constexpr int32_t kLbfgsVariableThreshold = 1000;

// Warns about count bounds of one kind (variable or constraint) beyond bndrange.
void warnBoundCount(OBX_context *ctx, int64_t count, const char *kind) {
  if (count == 1) {
    logPrintf(ctx, "WARNING: %lld finite %s bound is >= bndrange in magnitude.\n",
              static_cast<long long>(count), kind);
    logPrintf(ctx, "         This bound will be treated as infinite in Ombrix.\n");
    logPrintf(ctx, "         To impose as a finite bound, increase bndrange user option.\n");
  } else if (count > 1) {
    logPrintf(ctx, "WARNING: %lld finite %s bounds are >= bndrange in magnitude.\n",
              static_cast<long long>(count), kind);
    logPrintf(ctx, "         These bounds will be treated as infinite in Ombrix.\n");
    logPrintf(ctx, "         To impose as finite bounds, increase bndrange user option.\n");
  }
}

// Finite bounds (not the largest double) that bndrange makes infinite.
int64_t countBeyondRange(int32_t count, const double *lo, const double *up, double range) {
  // Each side counts on its own, so one variable can add 2. With range 1e20, bounds of -1e20 and
  // 1e25 give 2, because the comparison includes the range itself. A side at -DBL_MAX or DBL_MAX
  // is already infinite and adds nothing.
  int64_t beyond = 0;
  for (int32_t i = 0; i < count; i++) {
    if (lo[i] > -DBL_MAX && lo[i] <= -range) beyond++;
    if (up[i] < DBL_MAX && up[i] >= range) beyond++;
  }
  return beyond;
}

// The first line of a constraint message: the constraint's name when it has one, else c[i].
void logConstraintLine(OBX_context *ctx, const char *prefix, int32_t i, const char *suffix) {
  // Single entries of the name array may be null; such a constraint falls back to its index.
  const char *name = ctx->app_namesGiven && ctx->app_conNames ? ctx->app_conNames[i] : nullptr;
  if (name)
    logPrintf(ctx, "%sConstraint %s %s\n", prefix, name, suffix);
  else
    logPrintf(ctx, "%sConstraint c[%d] %s\n", prefix, i, suffix);
}

}  // namespace

// Works on hessoptUsed, so the user's hessopt keeps its value for the next solve. This runs before
// prepareSolve decides whether to skip the model checks, so sub-contexts pass through it too. With
// resolveMode 2 the option settled by the earlier solve is kept instead of being read again.
void resolveHessianOption(OBX_context *ctx) {
  if (ctx->resolveMode != 2) ctx->hessoptUsed = ctx->hessopt;
  const bool residuals = ctx->app_r > 0;
  int32_t &value = ctx->hessoptUsed;
  // Values outside 0 to 7 fall back to auto, and so does 7 without residuals, which has nothing to
  // work on.
  if (value < kHessoptAuto || value > kHessoptGaussNewton ||
      (value == kHessoptGaussNewton && !residuals)) {
    logPrintf(ctx, "WARNING:  Detected an illegal value for a user option.\n");
    logPrintf(ctx, "          Changing 'hessopt' from %d to auto.\n", value);
    value = kHessoptAuto;
  }
  // With residuals, 0 and 1 both become 7, while 2 to 6 stay as chosen. resolveHessianCallbacks
  // leaves residual models alone, so this is the final choice for them.
  if (residuals && (value == kHessoptAuto || value == kHessoptExact)) value = kHessoptGaussNewton;
}

// Only reports; the bounds themselves stay as given, and later tests compare them with bndrange
// again.
void warnBoundRange(OBX_context *ctx) {
  const double range = ctx->bndrange;
  warnBoundCount(ctx, countBeyondRange(ctx->app_n, ctx->app_xLoBnds, ctx->app_xUpBnds, range),
                 "variable");
  warnBoundCount(ctx, countBeyondRange(ctx->app_m, ctx->app_cLoBnds, ctx->app_cUpBnds, range),
                 "constraint");
}

// Stops at the first offending block and records its error. Linear terms on the same constraint
// are allowed.
int checkL2NormBlocks(OBX_context *ctx, ModelInstance *model) {
  const QuadraticTermStore *quadratic = model->quadraticStore;
  for (int32_t b = 0; b < model->numL2Blocks; b++) {
    const int32_t i = model->l2Blocks[b]->indexCon;
    // The flag array may be null, which counts as no quadratic terms.
    const bool quadraticTerms = quadratic->conHasTerms && quadratic->conHasTerms[i];
    if (ctx->app_cType[i] == 0 || quadraticTerms) {
      logConstraintLine(ctx, "ERROR: ", i, "has L2 norm structure, but also has");
      logPrintf(ctx, "       quadratic structure or is involved in a callback. Only additional\n");
      logPrintf(ctx, "       linear structure is allowed in constraints with L2 norm structure.\n");
      return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
    }
    // The lower bound must be infinite and the upper one finite, both measured by bndrange. With
    // bndrange 1e20, the bounds [-1e20, 4] pass, while [0, 4] and [-1e20, 1e20] are refused.
    if (ctx->app_cLoBnds[i] > -ctx->bndrange || ctx->app_cUpBnds[i] >= ctx->bndrange) {
      logPrintf(ctx, "ERROR: Currently L2 norm structure may only be added to one-sided\n");
      logPrintf(ctx, "       inequality constraints with a finite upper bound.\n");
      return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
    }
  }
  return 0;
}

// Sets isLsq afresh on each call, so a model without residuals never keeps the flag of an earlier
// state.
int checkResiduals(OBX_context *ctx) {
  if (ctx->app_r == 0) {
    ctx->isLsq = 0;
    return 0;
  }
  ctx->isLsq = 1;
  if (ctx->app_m > 0) {
    logPrintf(ctx, "ERROR: Both residuals and constraints have been added to the model.\n");
    logPrintf(ctx, "       The current version of Ombrix does not support this.\n");
    return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
  }
  // The objective type of a model assembled before (here or in the context it was copied from)
  // is the 0 this check gave it.
  if (ctx->app_objType != -1 && modelOf(ctx)->rsdJacAssembled == 0) {
    logPrintf(ctx,
              "ERROR: Both residuals and an objective function have been added to the model.\n");
    logPrintf(ctx, "       The current version of Ombrix does not support this.\n");
    return recordInputError(ctx, OBX_RC_BAD_OBJECTIVE);
  }
  // Overwrites the type -1 that the test above takes as "no objective". On a later solve that test
  // therefore needs rsdJacAssembled to tell this 0 from an objective the user added.
  ctx->app_objType = 0;
  ctx->app_lsqN = ctx->app_n;
  return 0;
}

// Settles auto and exact for models without residuals; other options pass untouched. It has to run
// before assemblePatterns, which reads hessoptUsed to decide whether the Hessian pattern goes to
// the context or stays with the model.
void resolveHessianCallbacks(OBX_context *ctx, ModelInstance *model) {
  int32_t &value = ctx->hessoptUsed;
  if (ctx->app_r > 0 || (value != kHessoptAuto && value != kHessoptExact)) return;
  // Without callbacks this stays true, so a purely linear or quadratic model gets the exact
  // Hessian.
  bool allHessians = true;
  for (int32_t c = 0; c < model->numCallbacks; c++)
    if (model->callbacks[c]->hessCallback == nullptr) allHessians = false;
  if (allHessians) {
    value = kHessoptExact;
    return;
  }
  // The threshold itself still takes BFGS: 1000 variables give option 2, 1001 give option 6.
  const bool lbfgs = ctx->app_n > kLbfgsVariableThreshold;
  // Only an explicit request for the exact Hessian is worth a warning; auto switches silently.
  if (value == kHessoptExact) {
    logPrintf(ctx, "WARNING: Hessian option is hessopt=OB_HESSOPT_EXACT, but not all Hessian\n");
    if (lbfgs)
      logPrintf(ctx, "         callbacks have been set.  Switching to hessopt=OB_HESSOPT_LBFGS.\n");
    else
      logPrintf(ctx, "         callbacks have been set.  Switching to hessopt=OB_HESSOPT_BFGS.\n");
  }
  value = lbfgs ? kHessoptLbfgs : kHessoptBfgs;
}

// Rebuilds fdModes and haveExactGradients from the callbacks. prepareArrays tests fdModes to
// decide whether finite-difference work arrays are needed, so this must come first.
int resolveCallbackGradients(OBX_context *ctx, ModelInstance *model) {
  const bool residuals = ctx->app_r > 0;
  model->fdModes = 0;
  model->haveExactGradients = model->numCallbacks == 0 ? 1 : 0;
  for (int32_t c = 0; c < model->numCallbacks; c++) {
    EvalCallback *cb = model->callbacks[c];
    // The application's setting stays; the mode in effect follows the option anew each solve.
    cb->gradoptUsed = cb->gradopt;
    if (cb->gradopt == kGradoptFollowOption) {
      // A finite-difference option wins here even when the callback has its own derivative
      // routine.
      if (ctx->gradopt == kGradoptForward || ctx->gradopt == kGradoptCentral) {
        cb->gradoptUsed = ctx->gradopt;
      } else {
        // With eval_fcga at 1 the function callback counts as a gradient routine, but not for
        // residuals. A callback with only funcCallback thus resolves to exact when eval_fcga is 1
        // and to forward differences when it is 0.
        const bool routine = residuals ? cb->rsdJacCallback != nullptr
                                       : cb->gradCallback != nullptr ||
                                             (cb->funcCallback != nullptr && ctx->eval_fcga == 1);
        cb->gradoptUsed = routine ? kGradoptExact : kGradoptForward;
      }
    }
    // A callback that was resolved to exact just above has its routine, so these errors concern a
    // mode set on the callback itself.
    if (callbackHasUserDerivatives(cb)) {
      if (residuals && cb->rsdJacCallback == nullptr) {
        logPrintf(ctx,
                  "ERROR: A callback was added with gradopt=%d, but user routine rsdJacCallback "
                  "is undefined.\n",
                  cb->gradoptUsed);
        return recordInputError(ctx, OBX_RC_BAD_PARAM);
      }
      if (!residuals && cb->gradCallback == nullptr && ctx->eval_fcga == 0) {
        logPrintf(ctx,
                  "ERROR: A callback was added with gradopt=%d, but user routine gradCallback is "
                  "undefined.\n",
                  cb->gradoptUsed);
        return recordInputError(ctx, OBX_RC_BAD_PARAM);
      }
    }
    // Bit 1 stands for forward and bit 2 for central differences. Callbacks may differ: one of
    // each gives 3, and a further exact one also sets haveExactGradients.
    if (cb->gradoptUsed == kGradoptForward)
      model->fdModes |= 1u;
    else if (cb->gradoptUsed == kGradoptCentral)
      model->fdModes |= 2u;
    else
      model->haveExactGradients = 1;
  }
  return 0;
}

int checkConstantCons(OBX_context *ctx) {
  // The stricter tolerance decides. With 1e-6 and 1e-3, a constant of 0.9999995 meets a lower
  // bound of 1, but 0.9999 does not.
  const double tol = fmin(ctx->feastol, ctx->feastol_abs);
  const double range = ctx->bndrange;
  for (int32_t i = 0; i < ctx->app_m; i++) {
    if (ctx->app_cType[i] != -1) continue;
    const double k = ctx->app_cConstants[i];
    const double lo = ctx->app_cLoBnds[i];
    const double up = ctx->app_cUpBnds[i];
    // A bound at or beyond bndrange counts as infinite and cannot be violated.
    const bool belowLower = lo > -range && k < lo - tol;
    if (belowLower || (up < range && k > up + tol)) {
      logConstraintLine(ctx, "ERROR: ", i, "is constant and");
      if (belowLower)
        logPrintf(ctx, "       violates the constraint lower bound = %24.14e\n", lo);
      else
        logPrintf(ctx, "       violates the constraint upper bound = %24.14e\n", up);
      ctx->returnCode = OBX_RC_INFEASIBLE_CON_BOUNDS;
      ctx->status = 5;
      return OBX_RC_INFEASIBLE_CON_BOUNDS;
    }
    logConstraintLine(ctx, "WARNING: ", i, "is constant or undefined and will be ignored.");
    // The new type keeps the constraint from being tested and reported again while that type
    // stands. Constraints handled before a failing one keep it as well.
    ctx->app_cType[i] = 1;
  }
  return 0;
}
