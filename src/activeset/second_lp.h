// The LP of the final multipliers: the constraint and bound multipliers that best satisfy
// stationarity at the iterate, with a complementarity measure as objective, solved from scratch
// on the second engine objects in the LP subproblem's arrays (which it overwrites).
#pragma once

#include <stdint.h>

#include "core/context.h"

// Simplex iteration limit of the LP: option simplex_maxit when positive, else
// max(100, 2 x max(n, rows + 3n)).
int32_t secondLpIterationLimit(const OBX_context *ctx, int32_t rows, int32_t n);

// Builds and solves the LP and writes asLambda (rows, then bounds) and the bound marks into
// asBndWorkSet; work holds n doubles (the zero row ranges of CPLEX). A Clp exception leaves the
// multipliers unchanged; Clp out of memory ends the call in progress with -503.
void solveSecondLp(OBX_context *ctx, double *work);
