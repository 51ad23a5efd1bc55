// Saving and restoring the best point of a solve.
#include "core/best_iterate.h"

#include "core/memory.h"
#include "core/vector.h"
#include "linalg/blas.h"

namespace {

// Copies count doubles when both arrays exist (an unallocated store skips the array).
void copyIfPresent(OBX_context *ctx, int32_t count, const double *from, double *to) {
  if (from && to && count > 0) blasDcopy(ctx, count, from, 1, to, 1);
}

}  // namespace

// The two errors and the objective are stored even when an array is skipped, and a skipped array
// keeps its earlier contents. The store therefore describes a single point only if the caller
// passes every array that it holds.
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
  // copyIfPresent takes a 32-bit count; the Jacobian goes through copyDoubleVector instead and
  // needs its own null test of both arrays.
  if (jac && ctx->bestJac) copyDoubleVector(ctx, ctx->app_nnzJ, jac, 1, ctx->bestJac, 1);
}

// Lengths come from the current app_n, app_m and app_nnzJ, so the model must still have the sizes
// it had at the save. The three scalar pointers are written untested and must not be null.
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

// Each call overwrites the stored point without comparing the two, so the caller decides whether
// the current one is better.
void saveBestFeasibleIterate(OBX_context *ctx) {
  // Negative sizes become 0 before the cast; -1 would otherwise turn into 2^64 - 1.
  const uint64_t n = ctx->app_n > 0 ? static_cast<uint64_t>(ctx->app_n) : 0;
  const uint64_t m = ctx->app_m > 0 ? static_cast<uint64_t>(ctx->app_m) : 0;
  const uint64_t nnzJ = ctx->app_nnzJ > 0 ? static_cast<uint64_t>(ctx->app_nnzJ) : 0;
  // The model may have changed since the arrays were made (rows added between solves).
  if (ctx->feasBestX == nullptr || ctx->feasBestN != ctx->app_n || ctx->feasBestM != ctx->app_m ||
      ctx->feasBestNnzJ != ctx->app_nnzJ) {
    // These sizes describe the arrays made below. Going from 3 rows to 4 with 2 variables, for
    // example, fails the test above and makes feasBestLambda anew with 6 entries instead of 5.
    ctx->feasBestN = ctx->app_n;
    ctx->feasBestM = ctx->app_m;
    ctx->feasBestNnzJ = ctx->app_nnzJ;
    allocDoubleArray(ctx, &ctx->feasBestX, n);
    allocDoubleArray(ctx, &ctx->feasBestLambda, m + n);
    allocDoubleArray(ctx, &ctx->feasBestC, m);
    allocDoubleArray(ctx, &ctx->feasBestObjGrad, n);
    allocDoubleArray(ctx, &ctx->feasBestJac, nnzJ);
  }
  ctx->feasBestFeasError = ctx->absFeasError;
  ctx->feasBestOptError = ctx->absOptError;
  ctx->feasBestObj = ctx->app_obj;
  copyIfPresent(ctx, ctx->app_n, ctx->app_x, ctx->feasBestX);
  copyIfPresent(ctx, ctx->app_m + ctx->app_n, ctx->app_lambda, ctx->feasBestLambda);
  copyIfPresent(ctx, ctx->app_m, ctx->app_c, ctx->feasBestC);
  copyIfPresent(ctx, ctx->app_n, ctx->app_objGrad, ctx->feasBestObjGrad);
  if (ctx->app_jac && ctx->feasBestJac)
    copyDoubleVector(ctx, ctx->app_nnzJ, ctx->app_jac, 1, ctx->feasBestJac, 1);
  ctx->feasBestSaved = 1;
}

bool bestFeasibleToBest(OBX_context *ctx) {
  if (!ctx->feasBestSaved || ctx->feasBestN != ctx->app_n || ctx->feasBestM != ctx->app_m ||
      ctx->feasBestNnzJ != ctx->app_nnzJ)
    return false;
  // saveBestIterate takes its lengths from app_n, app_m and app_nnzJ, which the test above has
  // just matched to the sizes of the feasBest arrays, so no copy reads past their end.
  saveBestIterate(ctx, ctx->feasBestX, ctx->feasBestLambda, ctx->feasBestC, ctx->feasBestObjGrad,
                  ctx->feasBestJac, ctx->feasBestFeasError, ctx->feasBestOptError,
                  ctx->feasBestObj);
  return true;
}
