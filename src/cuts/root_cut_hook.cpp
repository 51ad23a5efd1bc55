/*
 * Gates two root-cut generators behind one set of tests on the finished run and keeps their
 * results; a separation round moves stored cuts only while the matching status is 0.
 */
#include "cuts/root_cut_hook.h"

#include "driver/solve_entry.h"
#include "cuts/lift_project.h"
#include "cuts/nlp_mir.h"

namespace {
constexpr int32_t kInteriorDirect = 1;
}

void storeRootCuts(OBX_context *ctx) {
  if (!ctx->isMipNodeSub || ctx->algorithmUsed != kInteriorDirect || ctx->returnCode != 0 ||
      ctx->status != kStatusFinished || ctx->barRerun)
    return;
  if (ctx->nlpMirRequested) ctx->nlpMirStatus = CUTSaddNlpMIR(ctx);
  if (ctx->liftProjectRequested) ctx->liftProjectStatus = CUTSaddLiftProject(ctx);
}
