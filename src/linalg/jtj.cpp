// The Gauss-Newton arrays of a least-squares problem (residual Jacobian in compressed rows).
#include "linalg/jtj.h"

#include "core/memory.h"

void freeJtjArrays(OBX_context *ctx) {
  freeLongArray(&ctx->app_rsdJacCsrRowStarts);
  freeIntArray(&ctx->app_rsdJacCsrCols);
  freeLongArray(&ctx->app_rsdJacCsrCols64);
  freeLongArray(&ctx->app_rsdJacCsrMap);
  freeDoubleArray(&ctx->app_rsdJacCsrValues);
}
