// Per-family cut counts for the final report. The context keeps no per-family cut statistics
// yet (the separation rounds add them), so no cut has been counted and both counts are 0.
#include "mip/cut_counts.h"

int32_t MINLProotCutCount(const OBX_context * /*ctx*/, int32_t /*family*/) { return 0; }

int32_t MINLProundCutCount(const OBX_context * /*ctx*/, int32_t /*family*/) { return 0; }
