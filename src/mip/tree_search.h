// The parallel branch and bound (mip_method 1): runs the tree search on the worker threads,
// writes the best solution into ctx, prints the EXIT message and the final statistics, and
// returns the code of the mixed-integer solve.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "mip/lincons_store.h"

// store holds the root cuts (may be NULL). Never throws.
int run_minlp_tree_search(OBX_context *ctx, const MINLPlinCons *store);

// Prints "\n" and the EXIT message of a return code of the search (nothing more for a code
// without one); the text of code 0 follows the context's convexity indicator isConvex.
void print_tree_search_exit(OBX_context *ctx, int code);

// The thread count of the search: mip_numthreads, else numthreads, else automatic: one thread for
// a model with few integer variables, whose small tree more threads only slow down, otherwise
// the processor count, at most 4.
int64_t tree_search_thread_count(int32_t mip_numthreads, int32_t numthreads, int processors,
                                 int64_t integer_variables);

// What the end of a search looked like, for the choice of its return code.
struct TreeSearchEnd {
  bool interrupted = false;       // an interrupt signal arrived
  int termination_code = 0;       // -504 when the node callback asked to stop
  bool out_of_memory = false;     // a node solve ran out of memory
  int unbounded_code = 0;         // -300 or -301: a node relaxation is unbounded
  bool incumbent = false;         // the final solution pool is not empty
  bool bound_infinite = false;    // the bound is the worst value (DBL_MAX when minimising)
  bool gap_closed = false;        // a gap option is at least the final gap
  bool bound_crossed = false;     // a finite bound lies beyond the incumbent on a model whose
                                  // node bounds hold (boundsValid): a fault, no proof
  bool node_limit = false;        // mip_maxnodes was reached
  bool time_limit = false;        // mip_maxtimecpu or mip_maxtimereal was reached
  bool first_point_stop = false;  // mip_terminate 1: the search stops at its first incumbent
};

// The return code of the search by the first rule that holds. An incumbent is never reported as
// infeasibility, and -404 (first integer feasible point) only for a search that stopped there;
// an incumbent with an open gap after the whole tree was searched is -403. A bound beyond the
// incumbent is an internal error, never a closed gap.
int tree_search_exit_code(const TreeSearchEnd &end);
