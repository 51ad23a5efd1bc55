// Set-up of a node's sub-context (creation or reuse, options by kind of subproblem, the
// forwarding callbacks, the node's solve arrays), the older-interface problem definition with the
// user's problem-level settings, and the rows that the node's ancestors impose: GUB branching
// rows and the cuts of the pools, with the ancestors' cuts loaded into the node's local pool.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/error_exit.h"
#include "core/memory.h"

struct CUTSpool;
struct MINLPnode;

// Runs body, which works on a sub-context outside any interface call of its own (allocations
// included). An error exit there ends the master's interface call in progress with the same
// code, recorded in the master; out of memory is reported in the master's log.
template <class Body>
auto NODEonSubContext(OBX_context *master, Body &&body) -> decltype(body()) {
  try {
    return body();
  } catch (const ErrorExit &e) {
    if (e.code == OBX_RC_OUT_OF_MEMORY) outOfMemory(master);
    errorExit(master, e.code);
  }
}

// Creates (or, for a node with subReused, takes) the node's sub-context and sets it up for the
// node's kind of subproblem: 1, or 0 when the sub-context or a callback could not be made.
int NODEinitSubproblem(OBX_context *ctx, int32_t subN, int32_t subM, int64_t subNnzJ,
                       int64_t subNnzH, int32_t isRoot, MINLPnode *node);

// Defines the subproblem on an older-interface sub-context with the user's complementarity
// pairs, finite-difference steps, feasibility tolerances, scalings and linear-variable marks;
// entries beyond the user's sizes keep their defaults. 0 or the first failing call's code.
int NODEinitProblemArrays(OBX_context *ctx, OBX_context *subContext, int32_t n, int32_t objGoal,
                          int32_t objType, const double *xLo, const double *xUp, int32_t m,
                          const int32_t *cType, const double *cLo, const double *cUp,
                          int64_t nnzJ, const int32_t *jacVars, const int32_t *jacCons,
                          int64_t nnzH, const int32_t *hessRows, const int32_t *hessCols,
                          const double *xInit, const double *lambdaInit);

// Writes two rows per GUB decision on the path (nearest first) from firstRow and their
// coordinates from nnzStart; an NLP subproblem gives each decision's own constraint the bounds
// [0, 0]. The coefficients are the caller's.
void NODEaddGubRows(const MINLPnode *node, int32_t firstRow, int64_t nnzStart, int32_t *rowTypes,
                    double *rowLo, double *rowUp, int32_t *jacRows, int32_t *jacCols);

// Counts, in pool order, up to limit cuts of the scope with more than one nonzero, adds them and
// their nonzeros to both row and both nonzero counters, and returns the count.
int32_t NODEcountPoolCuts(OBX_context *ctx, const CUTSpool *pool, int32_t scope, int32_t limit,
                          int32_t *rows, int64_t *nnz, int32_t *rows2, int64_t *nnz2);

// Loads up to limit cuts of the scope as rows from row and nonzero nnzPos on (both advance);
// cuts with one nonzero tighten varLo/varUp instead. Returns the rows loaded.
int32_t NODEloadPoolCuts(OBX_context *ctx, const CUTSpool *pool, int32_t scope, int32_t limit,
                         int32_t *row, int64_t *nnzPos, int32_t *rowTypes, int32_t *jacRows,
                         int32_t *jacCols, double *rowLo, double *rowUp, double *varLo,
                         double *varUp);

// Copies the global pools of the root and of the other ancestors (nearest first) into
// targetPool; with parentX the pool is then ordered by activity at that point.
void NODEloadAncestorCuts(OBX_context *ctx, CUTSpool *targetPool, const MINLPnode *node,
                          const double *parentX);

// Copies the cuts of sourcePool that are not of global scope into targetPool; nothing when
// *error is set; a failure sets *error (2 slot, 3 structure) and stops.
void NODEcopyPoolCuts(OBX_context *ctx, const CUTSpool *sourcePool, CUTSpool *targetPool,
                      const double *x, int32_t *error);

// Looks a cut up in pool by its key: at the first stored cut with the same coefficients and
// lower bound, *isNew becomes 0 when up is not below its upper bound, else *isTighter 1, and
// *index is that cut. Without one, *isNew is 1 and *index the last cut compared (-1: none).
void MINLPfindPoolCut(CUTSpool *pool, int32_t n, int32_t *isNew, int32_t *isTighter,
                      int32_t *index, int32_t len, double lo, double up, double bndrange,
                      const int64_t *poolStarts, const int32_t *indices,
                      const int32_t *poolIndices, const double *poolLoBnds,
                      const double *poolUpBnds, const double *values, const double *poolValues,
                      uint64_t key);
