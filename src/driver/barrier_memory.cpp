// Release of the interior-point linear systems.
#include "driver/barrier_memory.h"

#include "api/user_callbacks.h"
#include "kkt/aug_system.h"
#include "kkt/kkt_system.h"
#include "kkt/linsolver_work.h"

namespace {

// Phase 4 answers are not failures of the solve any more: the routine reports its own trouble.
void releaseCallbackSystem(OBX_context *ctx, int32_t linsysID) {
  int64_t noRows = 0;
  callLinsolverCallback(ctx, linsysID, kLinsolverRelease, 0, 0, nullptr, &noRows, nullptr, nullptr,
                        nullptr, nullptr);
}

}  // namespace

void freeBarrierMemory(OBX_context *ctx) {
  const bool kktCallback = ctx->kktLinsolverId == kLinsolverCallback;
  const bool augCallback = ctx->augLinsolverId == kLinsolverCallback;
  if (ctx->linsolverCallback != nullptr && (kktCallback || augCallback)) {
    releaseCallbackSystem(ctx, kLinsysAug);
    if (ctx->algorithmUsed == 1 && !ctx->singleSysStorage && kktCallback)
      releaseCallbackSystem(ctx, kLinsysKkt);
  }
  ctx->kktLinsolverId = 0;
  ctx->augLinsolverId = 0;
  freeaug(ctx);
  barrierKKTfree(ctx);
  releaseLinsolverArrays(ctx->augLinsolverWork);
}
