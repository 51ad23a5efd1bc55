// Presolve reductions that remove variables by substitution, detect unbounded variables and
// strengthen inequality rows with integer variables.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct PresolveData;

// Doubleton equality rows with a column singleton w: a complementarity variable w gets the
// bounds the row implies (kind 7, the row stays); any other w is substituted out with its
// bounds moved to the partner (kind 5, the row removed). conOf, objOf and coefOf give each
// variable's one live row, objective and row coefficient (-1, 0, 0 unless a column singleton).
// Returns 0 or -205.
int presolveDoubletonRows(OBX_context *ctx, PresolveData *pd, int32_t pass, const int32_t *excl,
                          const double *constants, const int32_t *conOf, const double *objOf,
                          const double *coefOf, double *cLo, double *cUp, int32_t *colCount);

// Column singletons of the linear part: doubleton rows first, then empty columns fixed at the
// bound the objective prefers, and free or implied-free singletons substituted out through
// their row. colCount is filled here. Returns 0, -301 or the failure of the doubleton rows.
int presolveColumnSingletons(OBX_context *ctx, PresolveData *pd, int32_t pass, const int32_t *excl,
                             int32_t *colCount, double *cLo, double *cUp);

// Complementarity doubletons alone (presolve off, or a limited level): the column counts, then
// the doubleton rows with pass 1. Returns 0 or -205.
int presolveCompDoubletons(OBX_context *ctx, PresolveData *pd, const int32_t *excl,
                           int32_t *colCount, double *cLo, double *cUp);

// A problem without constraints: a variable that the objective drives to an infinite bound
// ends the test with -300 (-301 with complementarity pairs). Returns 0 otherwise.
int presolveUnboundedVars(OBX_context *ctx, PresolveData *pd);

// Coefficient improvement of one-sided linear rows on their integer variables; each change is
// recorded for the space mapping. Returns the number of records added.
int presolveImproveCoefficients(OBX_context *ctx, PresolveData *pd, const double *rowValues,
                                const int32_t *rowCols, const int64_t *rowStart, double *cLo,
                                double *cUp);

// One entry (view position pos of row) on one side (+1 upper, -1 lower): lowers its coefficient
// when the side can only be active with the variable at its bound. minAct, maxAct and bound are
// updated to the changed row. Returns 0 after a change, -1 when nothing changes.
int improveCoefficient(OBX_context *ctx, PresolveData *pd, const double *rowValues,
                       const int32_t *rowCols, double *minAct, double *maxAct, double *bound,
                       int32_t row, int64_t pos, int32_t side);
