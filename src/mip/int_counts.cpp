// Counts over the integer and binary variables of a mixed-integer problem.
#include "mip/int_counts.h"

#include "core/vector.h"

namespace {

bool isIntegerType(int32_t type) {
  return type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY;
}

}  // namespace

int32_t MINLPcountIntVars(const OBX_context *ctx) {
  int32_t count = 0;
  // The null test sits in the loop condition, so a context without a type array gives 0.
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++)
    count += isIntegerType(ctx->app_varType[j]);
  return count;
}

int32_t MINLPcountIntInfeas(const OBX_context *ctx, const double *x) {
  int32_t count = 0;
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++) {
    int32_t k;
    // The type is tested first, so continuous entries of x never reach isIntegral, and a null type
    // array ends the loop before x is read.
    if (isIntegerType(ctx->app_varType[j]) && !isIntegral(&k, ctx->mip_integer_tol, x[j])) count++;
  }
  return count;
}
