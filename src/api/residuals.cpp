// Residuals of a least-squares model of the current interface: adding them, their constant
// terms and the count.
#include "api/con_family.h"
#include "api/grow.h"
#include "core/lifecycle.h"
#include "core/log.h"

// Appends nR residuals and returns their indexes if asked. With 3 residuals present and nR = 2,
// the new indexes are 3 and 4 and app_r becomes 5.
extern "C" int OB_add_rsds(OB_context *ctx, int nR, int *indexRsds) {
  const char *name = "OB_add_rsds";
  int code;
  if (!enterCall(ctx, name, 0, 0, 0, 0, &code)) return code;
  if (checkNotSolved(ctx, name)) return OBX_RC_CALL_REFUSED;
  ModelInstance *model = modelOf(ctx);
  if (nR == 0) {
    // Adding zero residuals still counts as having made the call, so the flag is set although no
    // array changes.
    model->rsdAdded = 1;
    return 0;
  }
  if (nR < 0) {
    logPrintf(ctx, "ERROR: OB_add_rsds given a bad problem size.\n");
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    model->rsdAdded = 1;
    BlasOptionHold hold(ctx);
    const int32_t r0 = ctx->app_r;
    // The sum is formed in 64 bits so that it can be compared with INT32_MAX; in 32 bits,
    // 2147483647 + 1 would overflow before the test.
    const int64_t r1 = static_cast<int64_t>(model->numRsdsAdded) + nR;
    if (r1 > INT32_MAX) outOfMemory(ctx);
    growArray(ctx, &ctx->app_rsd, r0, r1);
    growArray(ctx, &ctx->app_rsdConstants, r0, r1);
    // The new types are filled with -1 explicitly, as the zero that growArray puts into new cells
    // is a different type value.
    growArrayFill(ctx, &ctx->app_rsdType, r0, r1, -1);
    // The counts change only once every array has its new size.
    model->numRsdsAdded = static_cast<int32_t>(r1);
    // Both counters end up equal, which the next call relies on: it takes the old size from app_r
    // and the new one from numRsdsAdded.
    ctx->app_r = model->numRsdsAdded;
    // indexRsds is optional; with NULL the residuals are added without reporting their indexes.
    if (indexRsds)
      for (int32_t k = 0; k < nR; k++) indexRsds[k] = r0 + k;
    return 0;
  });
}

extern "C" int OB_add_rsd(OB_context *ctx, int *indexRsd) { return OB_add_rsds(ctx, 1, indexRsd); }

// Residual constants take effect at once, also after a solve.
extern "C" int OB_add_rsd_constants(OB_context *ctx, int nR, const int *indexRsds,
                                    const double *constants) {
  const char *name = "OB_add_rsd_constants";
  int code;
  if (!enterCall(ctx, name, 0, 0, 0, 1, &code)) return code;
  // An empty call succeeds before the pointer tests, so NULL arrays are accepted with it.
  if (nR == 0) return 0;
  if (nR < 0) {
    logPrintf(ctx, "ERROR: The number of residuals passed to %s() must be non-negative.\n", name);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  if (indexRsds == nullptr) {
    logPrintf(ctx, "ERROR: Parameter indexRsds passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  if (constants == nullptr) {
    logPrintf(ctx, "ERROR: Parameter constants passed to %s() is NULL.\n", name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  return runItemEntries(ctx, nR, indexRsds, rsdIndexInRange, OBX_RC_BAD_RSD_INDEX,
                        noConPrologue, [&](int32_t k, int32_t i) {
                          // A NaN or infinity has to be stopped before the addition, since it
                          // would stay in the running sum whatever is added later.
                          if (!isFiniteValue(constants[k])) {
                            logPrintf(ctx,
                                      "ERROR: constants[%d] corresponding to residual %d is "
                                      "undefined.\n",
                                      k, i);
                            return OBX_RC_BAD_RESIDUALS;
                          }
                          // Constants accumulate instead of replacing each other: 1.5 and 2 for
                          // the same residual add 3.5 to what it already had.
                          ctx->app_rsdConstants[i] += constants[k];
                          return 0;
                        });
}
extern "C" int OB_add_rsd_constants_all(OB_context *ctx, const double *constants) {
  int code;
  if (!enterCall(ctx, "OB_add_rsd_constants_all", 0, 0, 0, 1, &code)) return code;
  // The count is read after enterCall, because the context pointer must have passed its check
  // first.
  const int32_t r = ctx->app_r;
  return callWithAllIndexes(ctx, r, [&](const int32_t *list) {
    return OB_add_rsd_constants(ctx, r, list, constants);
  });
}
extern "C" int OB_add_rsd_constant(OB_context *ctx, int indexRsd, double constant) {
  // One-element form of the plural call, which makes all the checks.
  return OB_add_rsd_constants(ctx, 1, &indexRsd, &constant);
}

extern "C" int OB_get_number_rsds(OB_context *ctx, int *nR) {
  if (checkContextPointer(ctx, 0, "OB_get_number_rsds")) return OBX_RC_BAD_CONTEXT;
  // This code is returned without a message and without being recorded in the context.
  if (nR == nullptr) return OBX_RC_NULL_ARGUMENT;
  *nR = ctx->app_r;
  return 0;
}
