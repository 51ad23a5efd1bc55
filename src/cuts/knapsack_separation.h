// Lifted knapsack-cover cuts (family 2) in the separation rounds at nodes: every linear
// inequality of the node's subproblem is brought into knapsack form, separated at the point by a
// minimum-weight cover with exact up- and down-lifting, and the cut handed to the round's pool.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "cuts/cut_pool.h"

// Row constraint of the subproblem sub: its linear entries (vars and coefs hold
// CUTSlinearRowLength entries) and its bounds, each finite one (inside the master's bndrange)
// less the constraint's constant. Returns 0, or -1 when the row cannot be read (*count 0).
int32_t CUTSgetKnapsackRow(const OBX_context *master, const OBX_context *sub, int32_t constraint,
                           int32_t *count, int32_t *vars, double *coefs, double *lo, double *up);

// One row without the skip rule and the statistics: -1 when the row is no knapsack row (not a
// linear inequality of both contexts, or no knapsack form), else the result of the down-lifting
// step when it ran and 0 otherwise; a cut goes to the pool when x violates it by more than 0.001.
int32_t CUTSsepKnapsackRow(OBX_context *master, OBX_context *sub, int32_t constraint,
                           const double *x, CUTSpool *pool);

// The node separator under the knapsack record's skip rule, over the linear inequalities the
// master and the subproblem share. Work arrays belong to the call, so rounds that run at the
// same time share none. Returns 0.
int CUTSsepKnapsack(OBX_context *master, OBX_context *sub, const double *x, CUTSpool *pool,
                    int32_t force);
