// Function and first-derivative evaluations of the active set at trial points and iterates,
// through the user-space evaluation layer, with the undefined-value checks.
#include <algorithm>
#include <cmath>

#include "activeset/active_set_state.h"
#include "activeset/as_rows.h"
#include "core/log.h"
#include "eval/eval_wrappers.h"
#include "eval/undefined_values.h"
#include "presolve/space_mapping.h"

namespace {

// Both evaluators copy the point into ctx->x, map it to user space, run the user callback and map
// the results back, then hand them to constraintRowValues or assembleRowJacobian to form rows.
// Undefined function values are a soft outcome, signalled by ctx->evalDefined = 0 with return 0,
// whereas undefined derivatives set return code -502 and return 1. The flag asGradEvaluated lets
// later derivative calls of problemClass 1 skip the callback.
constexpr int32_t kStatusFunctions = 1;
constexpr int32_t kStatusGradients = 2;
constexpr int32_t kStatusUndefined = 5;

double *userValues(OBX_context *ctx) { return ctx->isLsq ? ctx->app_rsd : ctx->app_c; }
double *userJacobian(OBX_context *ctx) { return ctx->isLsq ? ctx->app_rsdJac : ctx->app_jac; }

// First undefined user gradient component, reported; false when there is none.
bool reportUndefinedGradient(OBX_context *ctx) {
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (std::isfinite(ctx->app_objGrad[j])) continue;
    if (ctx->outlev > 0) {
      reportUndefinedGradientElement(ctx, j);
    }
    return true;
  }
  return false;
}

// First undefined user Jacobian element, reported; false when there is none.
bool reportUndefinedJacobian(OBX_context *ctx) {
  // With isLsq the callback is given app_rsdJac instead, so app_jac holds nothing from this
  // evaluation to check.
  if (ctx->isLsq || ctx->app_jac == nullptr) return false;
  for (int64_t k = 0; k < ctx->app_nnzJ; k++) {
    if (std::isfinite(ctx->app_jac[k])) continue;
    if (ctx->outlev > 0) {
      reportUndefinedJacobianElement(ctx, k);
    }
    return true;
  }
  return false;
}

}  // namespace

int32_t evalRowFunctions(OBX_context *ctx, const double *x, double *obj, double *rowVals) {
  ActiveSetState *as = activeSetState(ctx);
  std::copy(x, x + ctx->n, ctx->x);
  ctx->evalDefined = 1;
  ctx->status = kStatusFunctions;
  // The mapping takes no point argument, so x has to be in ctx->x before this call; the callback
  // then reads app_x.
  toUserSpace(ctx, ctx->presolveData);
  const int result = callbackForFC(ctx, ctx->app_x, &ctx->app_obj, userValues(ctx),
                                   ctx->app_objGrad, userJacobian(ctx), ctx->userParams);
  toInternalSpace(ctx, ctx->presolveData);
  // Any other nonzero code returns before *obj and rowVals are written. Codes -402 and -412 count
  // as done and leave the verdict to the finiteness checks, while -502 clears evalDefined whatever
  // the values look like.
  if (result != 0 && result != -502 && result != -402 && result != -412) return 1;
  *obj = ctx->obj;
  const int32_t bad = constraintRowValues(ctx, as->asNumRows, ctx->m, ctx->numEqCons, ctx->c,
                                          ctx->cLoBnds, ctx->cUpBnds, ctx->conType, rowVals, x);
  // An evaluation error leaves values that cannot be trusted even when they look finite.
  if (result == -502 || bad >= 0 || !std::isfinite(*obj)) ctx->evalDefined = 0;
  return 0;
}

int32_t evalRowDerivatives(OBX_context *ctx, const double *x, double *gradOut, double *jacOut,
                           double *gradMax) {
  ActiveSetState *as = activeSetState(ctx);
  ctx->status = kStatusGradients;
  // Even when the callback is skipped the rows are assembled again, because the pair entries
  // depend on x.
  if (!(ctx->problemClass == 1 && as->asGradEvaluated)) {
    std::copy(x, x + ctx->n, ctx->x);
    toUserSpace(ctx, ctx->presolveData);
    const int result = evalGradient(ctx, ctx->app_x, &ctx->app_obj, userValues(ctx),
                                    ctx->app_objGrad, userJacobian(ctx), nullptr, nullptr,
                                    nullptr, ctx->userParams);
    // In a crossover a nonzero result is tolerated here, and only undefined values or a negative
    // return code stop the evaluation.
    if (result != 0 && !ctx->inCrossover) {
      toInternalSpace(ctx, ctx->presolveData);
      return 1;
    }
    // Both scans run before the test, so a bad gradient and a bad Jacobian are each reported, by
    // their user-space index.
    const bool badGrad = reportUndefinedGradient(ctx);
    const bool badJac = reportUndefinedJacobian(ctx);
    if (badGrad || badJac) {
      ctx->returnCode = -502;
      ctx->status = kStatusUndefined;
    }
    toInternalSpace(ctx, ctx->presolveData);
    if (badGrad || badJac || ctx->returnCode < 0) return 1;
    // Set only after the checks have passed, so a failed evaluation is repeated by the next call.
    as->asGradEvaluated = 1;
  }
  const int32_t code = assembleRowJacobian(
      ctx, ctx->n, ctx->m, as->asNumRows, ctx->nnzJ, ctx->jac, ctx->jacIndexVars,
      ctx->jacIndexCons, ctx->objGrad, ctx->conType, as->asConRow, as->asColStarts,
      as->asColFill, as->asJacRows, as->asJacCols, jacOut, gradOut, gradMax, ctx->outlev, x);
  if (code != 0) {
    ctx->returnCode = -502;
    return 1;
  }
  ctx->returnCode = 0;
  return 0;
}
