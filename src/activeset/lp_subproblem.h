// The LP subproblem of an active-set iteration: the step columns d, elastic columns that make
// every linearised row satisfiable under an l1 penalty, the box around the iterate, the row
// bounds, the objective and the column-ordered matrix, built into the active-set record.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Clip of finite LP bounds under Clp, and Clp's infinity.
constexpr double kLpBoundClip = 9.99e14;
constexpr double kEngineInfinity = 1e20;

// Infinity of the LP engine chosen by option act_lpsolver (Clp: the largest double).
double lpInfinity(const OBX_context *ctx);

// Sizes the LP arrays for the largest LP (mode 1); nothing when they are large enough.
void allocLpSubproblemArrays(OBX_context *ctx);

// Grows the LP arrays to at least cols columns, rows rows and nnz elements, keeping contents.
void growLpArrays(OBX_context *ctx, int64_t cols, int64_t rows, int64_t nnz);

// Builds the whole LP for penalty mode (0 none, 1 all rows, 2 nonlinear rows only) and resets
// the LP-phase state.
void setupLpSubproblem(OBX_context *ctx, int32_t mode);

// Column bounds: the step box around x (radius, or the variable bounds alone for an LP or an
// SQP step) and [0, inf] on the elastic columns.
void setLpBounds(OBX_context *ctx, int32_t n, int32_t numRows, int32_t numEqCons,
                 int32_t numIneqRows, const double *x, double radius, const double *xLo,
                 const double *xUp, double *colLower, double *colUpper, int32_t lpSolver,
                 int32_t penaltyMode, int32_t sqpStep);

// Matrix pattern (counts, starts, row and column of each element) and values, column-ordered:
// the Jacobian entries of each step column in input order, then the elastic entries.
void buildLpStructure(OBX_context *ctx, int64_t jacNnz, const int32_t *jacRows,
                      const int32_t *jacCols, int32_t *colCounts, int64_t *colStarts,
                      int64_t *colFill, int32_t *rowIndex, int32_t *colIndex);
void fillLpValues(OBX_context *ctx, int64_t jacNnz, const double *jacVals, const int32_t *jacCols,
                  int32_t penaltyMode, const int64_t *colStarts, int64_t *colFill,
                  double *values);

// Switches to penalising nonlinear rows only; 0, or -1 with return code -501 when the LP
// engine's model cannot be replaced.
int32_t stopPenalizingLinear(OBX_context *ctx);

// Every stored basis status to 0 (at lower) and the numRows + 1 row multipliers to 0.
void resetLpBasis(OBX_context *ctx, int32_t numRows, int32_t *basis, double *rowDuals);

// Whether LP row i carries elastic columns under the current penalty mode.
bool lpRowPenalised(const OBX_context *ctx, int32_t row);
