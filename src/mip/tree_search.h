// The parallel branch and bound (mip_method 1): runs the tree search on the worker threads,
// writes the best solution into ctx, prints the EXIT message and the final statistics, and
// returns the code of the mixed-integer solve.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "mip/lincons_store.h"

// store holds the root cuts (may be NULL). Never throws.
int run_minlp_tree_search(OBX_context *ctx, const MINLPlinCons *store);

// The thread count of the search from mip_numthreads, numthreads and the processor count.
int64_t tree_search_thread_count(int32_t mip_numthreads, int32_t numthreads, int processors);
