// Knapsack cover cuts at the root (family 2): each linear row over binaries is brought into the
// form of a 0-1 knapsack row with positive coefficients; binaries heavier than the capacity are
// fixed, and the extended cover of the whole row and a chain of dependent-set covers go into the
// linear-constraint store. The knapsack form is shared with the separation at nodes.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "mip/lincons_store.h"

// At most this many candidate rows are examined at the root.
constexpr int32_t kKnapsackMaxCandidates = 10000;

// Scans the linear constraints of ctx (Jacobian values as evaluated at the start point, in the
// order of the Jacobian pattern) and appends fixing and cover rows to store. *numCandidates gets
// the number of candidate rows, *numAdded the number of rows appended; the knapsack record's
// rootCuts follows *numAdded. Debug lines go to debugFile when debug is 1. A row shown
// unsatisfiable ends the scan with a warning; a mixed-integer time limit ends it silently.
void CUTSaddKnapsack(OBX_context *ctx, const double *jacValues, int32_t debug, FILE *debugFile,
                     MINLPlinCons *store, int32_t *numCandidates, int32_t *numAdded);

// Knapsack form sum a_j y_j <= rhs of a row lo <= sum c_k x_k <= up (constant removed): the
// non-binary entries move into the bounds, binaries fixed at 1 are shifted out, and the items
// (free binaries, y_j = x_j or 1 - x_j when complemented) come out sorted by increasing positive
// coefficient. Returns 0 when the row is not a knapsack row, else 1 with *rhs -1.0 when the row
// cannot be satisfied. The item and work arrays hold entryCount entries.
int32_t CUTSknapsackForm(OBX_context *ctx, int32_t entryCount, const int32_t *entryVars,
                         const double *entryCoefs, const int32_t *varTypes, const double *varLo,
                         double lo, double up, const double *varUp, double *rhs,
                         int32_t *itemCount, int32_t *itemVars, double *itemCoefs,
                         int32_t *complemented, int32_t *workStatus, double *workCoefs,
                         int32_t *workFlags);

// Appends the extended cover and the dependent-set covers of one knapsack row (items sorted by
// increasing coefficient, capacity rhs). The work arrays hold itemCount entries: the columns,
// coefficients and row positions of a cover row.
void CUTSknapsackCovers(OBX_context *ctx, int32_t itemCount, const double *itemCoefs,
                        const int32_t *itemVars, const int32_t *complemented, int32_t debug,
                        double rhs, FILE *debugFile, int32_t *workColumns, double *workValues,
                        int32_t *workRows, MINLPlinCons *store);

// Printing aids for debugging (standard output).
void CUTSprintKnapsackRow(int32_t nnz, const int32_t *vars, const double *coefs,
                          const int32_t *flipped, double lo, double up);
void CUTSprintRow(int32_t nnz, const int32_t *vars, const double *coefs, double lo, double up);
void CUTSprintPoint(int32_t count, const int32_t *vars, const double *x);
