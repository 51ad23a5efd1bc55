// Clique cuts (family 5) through the clique generator of the cut-generator bridge: the input of
// the root derivation, built from the master's linear constraints whose variables are all integer,
// and the settings both the root derivation and the node rounds hand the bridge.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "cuts/cut_pool.h"
#include "cuts/cut_time.h"
#include "cuts/relaxation.h"
#include "mip/lincons_store.h"

// Minimum violation handed to the bridge: every clique found at the root, at nodes only cliques
// with a sum of x of at least 1.001.
constexpr double kCliqueRootMinViolation = -1.0;
constexpr double kCliqueNodeMinViolation = 0.001;
// At most this many cliques of one node round go to the pool (the first, in generator order).
constexpr int32_t kCliqueMaxNodeCuts = 10;
// The root derivation examines at most this many constraints.
constexpr int32_t kCliqueMaxRootRows = 10000;

// First pass over the master's Jacobian entries (pattern order), the time limits checked as it
// goes: counts[j] (m entries) = the integer or binary entries of linear constraint j, -1 when it
// has a continuous entry, 0 when j is not linear. Returns -1 when the master has no constraints or a
// time limit stopped the pass, else the number of rows selected (the constraints with a counted
// entry, in index order, at most kCliqueMaxRootRows and no more than an int32 coefficient total
// holds), with their coefficient total in *nnz.
int32_t CUTScliqueRootCount(const OBX_context *master, int32_t *counts, int64_t *nnz);

// Second pass: lays the selected constraints out as generator input of numRows rows (the count
// returned by CUTScliqueRootCount): coefficients the Jacobian values in pattern order, sense "L",
// rhs the constraint's upper bound, column bounds the master's, kinds the clique kinds, and the
// point 0.5 for a binary-like variable, its upper bound otherwise. counts is overwritten with the
// row of each selected constraint (-1 for the others). Returns 0, or -1 when a time limit stopped
// it.
int32_t CUTScliqueRootFill(const OBX_context *master, const double *jacValues, int32_t *counts,
                           int32_t numRows, int32_t *starts, int32_t *lengths, int32_t *columns,
                           double *values, double *rhs, char *sense, double *colLower,
                           double *colUpper, double *point, int32_t *kinds);

// Root derivation: every clique the generator finds among the master's all-integer linear
// constraints (at most 10000, *examined of them) goes into the store as a row of family 5;
// *derived is the number of rows added, also kept as the clique record's rootCuts. The debug
// flag and file are not read. Returns 0, or -1 when the master has no constraints or a time
// limit stopped it (nothing added).
int CUTSaddClique(OBX_context *master, const double *jacValues, int32_t debug, FILE *debugFile,
                  MINLPlinCons *store, int32_t *examined, int32_t *derived);

// Node separator under the clique record's skip rule: the qualifying rows of the round's
// relaxation go to the generator, and the first ten cliques with a sum of x of at least 1.001
// are handed to the pool. Multipliers and extra are not read. Returns 0.
int CUTSsepClique(OBX_context *master, OBX_context *relaxCtx, const double *x,
                  const double *lambda, void *extra, CUTSpool *pool, CUTSrelaxation *rel,
                  int32_t force);
