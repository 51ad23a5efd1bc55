// Stand-ins until the CG step, the elastic mode and the feasibility phase are built: a CG step
// ends the run with the internal-error code and a message; the phase switch never fires.
#include "barrier/barrier_cg.h"

#include "core/log.h"

static int cgStepUnavailable(OBX_context *ctx) {
  logPrintf(ctx, "ERROR: The CG step of the interior-point algorithm is not available in this "
                 "build.\n");
  ctx->status = 5;
  ctx->returnCode = OBX_RC_INTERNAL_ERROR;
  return -1;
}

int barrierNormalStep(OBX_context *ctx) { return cgStepUnavailable(ctx); }
int barrierCGStep(OBX_context *ctx) { return cgStepUnavailable(ctx); }
void updateElasticPenalty(OBX_context *) {}
int feasSwitchTest(OBX_context *) { return 0; }
void enterFeasPhase(OBX_context *) {}
void leaveFeasPhase(OBX_context *) {}
int feasExitTest(OBX_context *) { return 0; }
void origConsResidual(OBX_context *) {}
void linOrigResidual(OBX_context *) {}
