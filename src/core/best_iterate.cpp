// Saving and restoring the best point of a solve.
#include "core/best_iterate.h"

#include "core/vector.h"
#include "linalg/blas.h"

namespace {

// Copies count doubles when both arrays exist (an unallocated store skips the array).
void copyIfPresent(OBX_context *ctx, int32_t count, const double *from, double *to) {
  if (from && to && count > 0) blasDcopy(ctx, count, from, 1, to, 1);
}

}  // namespace

void saveBestIterate(OBX_context *ctx, const double *x, const double *lambda, const double *c,
                     const double *objGrad, const double *jac, double feasError, double optError,
                     double obj) {
  ctx->bestFeasError = feasError;
  ctx->bestOptError = optError;
  ctx->bestObj = obj;
  copyIfPresent(ctx, ctx->app_n, x, ctx->bestX);
  copyIfPresent(ctx, ctx->app_m + ctx->app_n, lambda, ctx->bestLambda);
  copyIfPresent(ctx, ctx->app_m, c, ctx->bestC);
  copyIfPresent(ctx, ctx->app_n, objGrad, ctx->bestObjGrad);
  if (jac && ctx->bestJac) copyDoubleVector(ctx, ctx->app_nnzJ, jac, 1, ctx->bestJac, 1);
}

void restoreBestIterate(OBX_context *ctx, double *feasError, double *optError, double *obj,
                        double *x, double *lambda, double *c, double *objGrad, double *jac) {
  *obj = ctx->bestObj;
  copyIfPresent(ctx, ctx->app_n, ctx->bestX, x);
  copyIfPresent(ctx, ctx->app_m + ctx->app_n, ctx->bestLambda, lambda);
  copyIfPresent(ctx, ctx->app_m, ctx->bestC, c);
  copyIfPresent(ctx, ctx->app_n, ctx->bestObjGrad, objGrad);
  if (jac && ctx->bestJac) copyDoubleVector(ctx, ctx->app_nnzJ, ctx->bestJac, 1, jac, 1);
  *feasError = ctx->bestFeasError;
  *optError = ctx->bestOptError;
}
