// Read access to the factored KKT system once an interior-point run has ended (the factors live
// until the barrier memory is released): solves over all unknowns with a stated sign, and the
// diagonal pivots of an MA57 factorization in pivot order.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Solves K u = rhs over every unknown of the full layout (barLength primal and slack entries,
// then lambdaLength row entries). primalOut receives u's primal part, rowOut u's row part with
// the sign of the solution (the barrier's multiplier step is its negation). Returns 0, or -1
// when no factorization is held (nothing is written then).
int32_t barrierKKTsolveUnknowns(OBX_context *ctx, const double *rhs, double *primalOut,
                                double *rowOut);

// One diagonal pivot of the factorization.
struct KktPivot {
  int32_t position;  // index in the factored (reduced) matrix, 0-based
  int32_t isPair;    // part of a 2x2 pivot
  double inverse;    // the stored entry of D^-1 on the diagonal
};

// The diagonal pivots of an MA57 factorization of the KKT system in pivot order, with the rank
// the factorization reported. out holds kktDim entries. Returns the number of pivots, or -1 when
// the system is not factored by MA57.
int64_t kktMa57Pivots(OBX_context *ctx, KktPivot *out, int64_t *rank);

// rowAt (kktDim entries) receives the barrier row placed at each position of the factored
// matrix, -1 for primal positions and positions that hold no row.
void kktRowsByPosition(const OBX_context *ctx, int32_t *rowAt);
