// Finite-difference fields of a solve.
#include "driver/findiff_setup.h"

#include "api/model.h"
#include "core/memory.h"

namespace {

constexpr double kMachineEpsilon = 2.220446049250313e-16;  // 2^-52

}  // namespace

// The resets come before the early return, so a solve without the error test does not inherit
// counters or an active flag from the previous one.
void setupFindiffFields(OBX_context *ctx) {
  ctx->findiffErrEstActive = 0;
  ctx->findiffErrBound = kMachineEpsilon;
  ctx->findiffCurvFactor = 1.0;
  ctx->findiffEstIter = 0;
  ctx->findiffErrBoundsDone = 0;
  ctx->xtolStallCount = 0;
  ctx->ftolStallCount = 0;
  if ((ctx->gradopt != 2 && ctx->gradopt != 4) || ctx->findiff_terminate != 1) return;
  ctx->findiffErrEstActive = 1;
  // A negative size counts as zero before the conversion, which would otherwise turn it into a
  // huge unsigned number.
  const uint64_t n = ctx->app_n > 0 ? static_cast<uint64_t>(ctx->app_n) : 0;
  const uint64_t m = ctx->app_m > 0 ? static_cast<uint64_t>(ctx->app_m) : 0;
  allocDoubleArray(ctx, &ctx->findiffErrEstX, n);
  allocDoubleArray(ctx, &ctx->findiffErrEstLambda, m);
  allocDoubleArray(ctx, &ctx->findiffErrBounds, n);
  if (ctx->gradopt != 2) return;
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  // The older interface uses a single row. Each row has n + 1 Lagrangian values but n steps.
  const uint64_t rows =
      model ? static_cast<uint64_t>(model->numCallbacks > 0 ? model->numCallbacks : 0) : 1;
  allocDoubleArray(ctx, &ctx->findiffLagValues, checkedByteSize(ctx, rows, n + 1));
  allocDoubleArray(ctx, &ctx->findiffSteps, checkedByteSize(ctx, rows, n));
}
