// Parts of the active-set set-up that fix the run before any evaluation: the linear solver of
// the active set's systems, the row and LP dimensions with the penalty mode, and the scalars of
// the iteration with the trust radii.
#pragma once

#include <stdint.h>

#include "core/context.h"

// MISQP mode, then the solver code of the augmented and KKT systems: a solver in effect of 7 or
// 8 becomes 2 (hybrid) for the rest of the solve, and 2 picks MA27 up to 9999 variables and MA57
// from 10000; any other code is taken as it is.
void activeSetChooseLinsolver(OBX_context *ctx);

// The SQP penalty flag, the penalty mode with its elastic counts, and the row, LP and row
// Jacobian sizes of the internal problem.
void activeSetSizes(OBX_context *ctx);

// The scalars of a new run, the linear-solver controls, the parametric LP mode, the SQP flag and
// the trust radii from the start point x0.
void activeSetInitScalars(OBX_context *ctx, const double *x0);

// The LP engine's models of the run (not for an unconstrained problem): Clp's first model (kept
// when a node re-solve already has one) and a fresh second one; or the CPLEX environments and
// problems "cplexlp" and "cplexlp2"; or the XPRESS problems (kept in a node re-solve). Returns
// 1, or 0 with return code -501, status 5 and the debug files closed when one cannot be made.
int32_t activeSetCreateLpModels(OBX_context *ctx);
