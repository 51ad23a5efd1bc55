// One-sided rows of the active set: every internal constraint becomes one or two rows that hold
// when nonnegative (equality rows: zero), equality rows first, a range two adjacent rows (c - lo,
// then up - c), a complementarity pair (a, b) one row -x_a x_b last. The row Jacobian is stored
// column after column with 1-based rows and columns. Row multipliers: one per row, then one per
// variable bound.
#pragma once

#include <stdint.h>

#include "core/context.h"

enum AsConKind : int32_t { kConLower = 1, kConUpper = 2, kConRange = 3, kConEqual = 4 };

// Fills conRow (m: 1-based first row, 0 for an unknown kind) and rowCon (rows: 0-based
// constraint, -1 for rows without one).
void buildRowMaps(OBX_context *ctx, int32_t m, int32_t rows, int32_t numEq, const int32_t *kinds,
                  int32_t *conRow, int32_t *rowCon);

// Row values from constraint values c and bounds; complementarity rows from x. Returns the last
// constraint whose value is not finite, -1 if none.
int32_t constraintRowValues(OBX_context *ctx, int32_t rows, int32_t m, int32_t numEq,
                            const double *c, const double *cLo, const double *cUp,
                            const int32_t *kinds, double *rowVals, const double *x);

// Entry counts per column (a range entry twice, a pair once in each of its columns) and per row
// (constraint rows only), and the 1-based column starts (n + 1). Returns the entry count.
int64_t rowJacobianPattern(OBX_context *ctx, int32_t n, int32_t m, int32_t rows, int64_t nnzJ,
                           const int32_t *jacVars, const int32_t *jacCons, const int32_t *kinds,
                           const int32_t *conRow, int32_t *colCounts, int32_t *rowCounts,
                           int64_t *colStarts);

// Copies the gradient (largest magnitude to *gradMax) and places every Jacobian entry with the
// signs of its kind at the start of its column plus the column's fill count, then the pair
// entries. Returns 0, or -502 for an undefined gradient or Jacobian value.
int32_t assembleRowJacobian(OBX_context *ctx, int32_t n, int32_t m, int32_t rows, int64_t nnzJ,
                            const double *jacVals, const int32_t *jacVars, const int32_t *jacCons,
                            const double *grad, const int32_t *kinds, const int32_t *conRow,
                            const int64_t *colStarts, int32_t *colFill, int32_t *outRows,
                            int32_t *outCols, double *outVals, double *gradCopy, double *gradMax,
                            int32_t outlev, const double *x);

// Row multipliers y (rows + n) to constraint form (m + n each): the Lagrangian multipliers lambda
// (violated rows carry +-nu with penaltyFlag 1, 0 with penaltyFlag 0), the plain conversion, and
// the LP duals converted (from row duals and reduced costs) with the sign of their bound kind.
void rowToConstraintMultipliers(OBX_context *ctx, const double *x, int32_t penaltyFlag, int32_t n,
                                int32_t rows, int32_t m, double nu, const double *y,
                                const int32_t *conRow, const int32_t *kinds,
                                const int32_t *violMarks, const int32_t *bndMarks,
                                const double *rowDuals, const double *reducedCosts,
                                double *lambda, double *plain, double *lpDuals);

// Constraint multipliers (m) to row multipliers.
void constraintToRowMultipliers(OBX_context *ctx, int32_t m, const int32_t *kinds,
                                const int32_t *conRow, const double *conLambda, double *y);

// Objective and row values at the trial point x (n internal values): 0 when the evaluation is
// done (evalDefined cleared for undefined values or an evaluation error), 1 otherwise.
int32_t evalRowFunctions(OBX_context *ctx, const double *x, double *obj, double *rowVals);

// Gradient and row Jacobian values at the iterate x into gradOut and jacOut (the row Jacobian
// pattern of the record), the largest gradient magnitude into *gradMax: 0, or 1 on failure
// (return code -502 for an undefined value).
int32_t evalRowDerivatives(OBX_context *ctx, const double *x, double *gradOut, double *jacOut,
                           double *gradMax);
