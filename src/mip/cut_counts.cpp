// Per-family cut counts for the final report, read from the context's cut statistics.
#include "mip/cut_counts.h"

#include "cuts/separation.h"

namespace {

const CUTSstats *statsOf(const OBX_context *ctx, int32_t family) {
  const int32_t i = CUTSstatsIndex(family);
  return i < 0 ? nullptr : &ctx->cutStats[i];
}

}  // namespace

int32_t MINLProotCutCount(const OBX_context *ctx, int32_t family) {
  const CUTSstats *s = statsOf(ctx, family);
  return s ? s->rootCuts : 0;
}

int32_t MINLProundCutCount(const OBX_context *ctx, int32_t family) {
  const CUTSstats *s = statsOf(ctx, family);
  return s ? s->nodeCuts : 0;
}
