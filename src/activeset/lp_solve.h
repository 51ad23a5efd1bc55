// One solve of the LP subproblem: the dispatch decides how much of the LP changed since the
// last solve, sets the objective, runs the engine and books the counters; the Clp engine loads
// or updates the Clp model, warm-starts it, solves and maps the outcome to the LP status codes.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Update modes of an engine solve.
enum LpUpdateMode : int32_t {
  kLpLoadAll = 0,        // load the whole LP (first solve, or the model was discarded)
  kLpObjAndColBounds = 1,
  kLpObjOnly = 2,
  kLpNewLinearisation = 3,  // rows, matrix, bounds and objective
};

// Magnitudes below this are taken as 0 before the LP goes to Clp.
constexpr double kLpCleanTol = 5e-16;

// Simplex iteration limit of every LP engine: option simplex_maxit when positive, else
// max(1000, 10 x columns).
int32_t lpIterationLimit(const OBX_context *ctx, int32_t numCols);

// Whether the context belongs to a mixed-integer solve (tighter LP feasibility tolerance).
bool lpMixedIntegerContext(const OBX_context *ctx);

// The out-of-memory exit of the LP engines (-503); tooLarge: the matrix does not fit the
// engine's 32-bit indexes.
[[noreturn]] void lpSolverOutOfMemory(OBX_context *ctx, bool tooLarge);

// The mode of the next engine solve from the reload and row flags and the LP-phase counters.
int32_t lpUpdateMode(const OBX_context *ctx);

// One solve of the LP subproblem of the active-set record (in an SQP iteration the QP by the
// inner instance, or the LP when the QP step is no descent direction); returns 0, or -1 when the
// QP solve ended the run (return code and status 5 set).
int32_t solveLpSubproblemDispatch(OBX_context *ctx);

// The Clp engine. Ends the call in progress with -503 when Clp runs out of memory or the matrix
// does not fit Clp's 32-bit starts; any other Clp exception gives LP status 3 and a fresh model.
void solveLpSubproblem(OBX_context *ctx, int32_t numCols, int32_t numRows, int32_t numEqCons,
                       int32_t *status, double *objValue, double *colSol, double *rowDuals,
                       double *reducedCosts, int32_t mode, double *rowLower, double *objective,
                       const int64_t *colStarts, const int32_t *rowIndex, double *values,
                       double *colLower, double *colUpper, double *rowUpper, int64_t nnz,
                       int32_t *basis, int32_t *iterations);
