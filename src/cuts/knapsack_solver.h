// Exact 0-1 knapsack solver: maximise sum p_j x_j subject to sum w_j x_j <= c over x in {0,1}
// by core-oriented dynamic programming over lists of undominated states. Used by the
// knapsack-cover separation to find covers and exact lifting coefficients.
#pragma once

#include <stdint.h>

#include "core/context.h"

// One item; the solver reorders the caller's array in place, identity travels with the item.
struct KNAPitem {
  double profit;
  double weight;
  int32_t flag;      // -1 before the solve, then 0 or 1
  int32_t identity;  // the caller's own index
};

// Solves over items[0 .. n-1]. With defineFlag 1 every item's flag is set, with 0 only the
// flags of items settled before the search. relaxFlag 0 allows the surrogate relaxation.
// Returns the optimal profit truncated toward zero, or -1 (capacity 0 or less, a negative or
// non-finite profit or weight, a solution that does not fit, or a value beyond 64 bits).
int64_t KNAPsolve(OBX_context *ctx, KNAPitem *items, int64_t n, int32_t defineFlag,
                  int32_t relaxFlag, double capacity, double lowerBound, double upperBound);

// The core solve over items[0 .. n-1] (positive weights and profits, n >= 1). An upper bound of
// exactly 0 means none is given. Returns the best profit found, at least lowerBound.
double KNAPcore(OBX_context *ctx, KNAPitem *items, int64_t n, int32_t defineFlag,
                int32_t relaxFlag, double capacity, double lowerBound, double upperBound);

// Process-wide statistics of the solver, exported from the library and updated atomically.
extern "C" {
extern int64_t maxstates;    // largest state-list size seen
extern int64_t coresize;     // state-list merges of main solves
extern int64_t simpreduced;  // items removed by interval reductions of main solves
extern int64_t iterates;     // smaller solves made to complete a solution vector
extern int64_t dynheur;      // runs of the state heuristic
extern int64_t relaxations;  // runs of the surrogate relaxation
extern int64_t relfeasible;  // exact surrogate solutions of the required cardinality
extern int64_t optsur;       // last best surrogate multiplier, truncated
}
