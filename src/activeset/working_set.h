// The working set of the active set: the rows and variable bounds that the EQP step keeps
// active, read off each LP (or QP) solution, its coordinate matrix for the augmented system,
// and the starting basis that a crossover working set suggests for the first LP.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Tolerances of the identification: relative in an SQP iteration, absolute for degeneracy.
constexpr double kSqpActiveTol = 1e-4;
constexpr double kSlqpActiveTol = 1e-6;
constexpr double kDegenerateTol = 1e-6;

// Sizes the per-row and per-variable working-set arrays; nothing when they are large enough.
void allocWorkingSetArrays(OBX_context *ctx);

// Reads the working set off the LP solution (step components first), the stored basis statuses
// of the LP columns and rows, and the LP radius; writes the marks, counts, linearised rows and
// the working-set matrix.
void identifyActiveSet(OBX_context *ctx, const double *lpSol, const int32_t *lpBasis,
                       double lpRadius);

// The working-set matrix alone: rows in the set contribute their Jacobian entries (position,
// variable, value); bound k of the set, in variable order, is row numActiveEq + numActiveIneq + k
// with +1 (lower) or -1 (upper). Returns the number of entries.
int64_t buildWorkingSetMatrix(int32_t n, int32_t numRows, int32_t numActiveEq,
                              int32_t numActiveIneq, int64_t jacNnz, const int32_t *jacRows,
                              const int32_t *jacCols, const double *jacVals,
                              const int32_t *conWorkSet, const int32_t *bndWorkSet,
                              int32_t *wsRows, int32_t *wsCols, double *wsVals);

// Starting basis statuses for the first LP of a crossover run.
void lpBasisGuess(OBX_context *ctx);
