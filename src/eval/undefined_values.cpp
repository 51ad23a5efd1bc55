/*
 * Writes the log texts for undefined objective, constraint and derivative values. The Jacobian and
 * Hessian reports take an element's row and column from the user's index arrays and share one
 * position printer, which shows a name where one is given and an index otherwise. Nothing here
 * stops the run or changes a value: ending the solve or zeroing the component is left to the
 * caller.
 */
#include "eval/undefined_values.h"

#include "core/log.h"

namespace {

// Null also when entry i itself is null, so callers then print the index.
const char *nameOf(const OBX_context *ctx, char **names, int32_t i) {
  return ctx->app_namesGiven != 0 && names != nullptr ? names[i] : nullptr;
}

// "       Row Index    ..., Column Index  ...,\n" with names where given.
void logPosition(OBX_context *ctx, char **rowNames, int32_t row, int32_t col) {
  if (const char *r = nameOf(ctx, rowNames, row))
    logPrintf(ctx, "       Row Index    %15s,", r);
  else
    logPrintf(ctx, "       Row Index    %8d,", row);
  if (const char *c = nameOf(ctx, ctx->app_varNames, col))
    logPrintf(ctx, " Column Index  %15s,\n", c);
  else
    logPrintf(ctx, " Column Index  %8d,\n", col);
  logPrintf(ctx, "       is undefined at the current point.\n");
}

}  // namespace

void reportUndefinedGradientElement(OBX_context *ctx, int32_t j) {
  logPrintf(ctx, "\nERROR: Objective gradient element objGrad[%d]\n", j);
  if (const char *v = nameOf(ctx, ctx->app_varNames, j))
    logPrintf(ctx, "       (corresponding to named variable %s)\n", v);
  logPrintf(ctx, "       is undefined at the current point.\n");
  logPrintf(ctx, "       No further progress can be made.\n");
}

void reportUndefinedJacobianElement(OBX_context *ctx, int64_t k) {
  logPrintf(ctx, "\nERROR: Jacobian element jac[%lld] corresponding to\n", static_cast<long long>(k));
  logPosition(ctx, ctx->app_conNames, ctx->app_jacIndexCons[k], ctx->app_jacIndexVars[k]);
  logPrintf(ctx, "       No further progress can be made.\n");
}

void warnUndefinedHessianElement(OBX_context *ctx, int64_t k) {
  logPrintf(ctx, "\nWARNING: Hessian element hess[%lld] corresponding to\n",
            static_cast<long long>(k));
  // Both indices of a Hessian element are variables, so the variable names serve for the row as
  // well.
  logPosition(ctx, ctx->app_varNames, ctx->app_hessIndexRows[k], ctx->app_hessIndexCols[k]);
  logPrintf(ctx, "       Setting this Hessian component to 0.\n");
}

void reportUndefinedStartObjective(OBX_context *ctx) {
  logPrintf(ctx, "ERROR: Objective function undefined at the initial point.\n");
  logPrintf(ctx, "       Please choose an initial point where the objective is defined.\n");
}

void reportUndefinedStartConstraint(OBX_context *ctx, int32_t i) {
  const char *name = nullptr;
  // A null map means the identity. With conMapInternal = {2, 0, 1} and i = 0 the loop matches at u
  // = 1 and takes app_conNames[1]; a null name there leads to the index form below.
  if (ctx->app_namesGiven && ctx->app_conNames) {
    // The user constraint behind internal constraint i (the internal order follows the user's).
    for (int32_t u = 0; u < ctx->app_m && !name; u++)
      if (ctx->conMapInternal ? ctx->conMapInternal[u] == i : u == i) name = ctx->app_conNames[u];
  }
  if (name)
    logPrintf(ctx, "\nERROR: Constraint %s is undefined at the initial point.\n", name);
  else
    logPrintf(ctx, "\nERROR: Constraint c[%d] is undefined at the initial point.\n", i);
  logPrintf(ctx, "       Please choose an initial point where all functions are defined.\n");
}
