// Algebra of second-order cones on cone vectors: coneDimTotal doubles in numSOCones blocks
// (block i at coneStart[i], coneSize[i] entries, head first). Every kernel loops over the cones,
// serially or in an OpenMP region as coneParallel and coneNumThreads say. Outputs must not
// overlap the inputs.
#pragma once

#include <stdint.h>

#include "core/context.h"

// out[i] = det(x_i) = x0² − ‖x1‖² (one value per cone).
void SOConeDet(OBX_context *ctx, const double *x, double *out);
// Jordan product: head x·y, tail x0 y1 + y0 x1.
void SOConeProduct(OBX_context *ctx, const double *x, const double *y, double *out);
// Inverse: (x0, −x1) / det(x).
void SOConeInv(OBX_context *ctx, const double *x, double *out);
// Square root (inverse 0) or inverse square root (inverse 1) by the spectral decomposition.
void SOConeSqrt(OBX_context *ctx, const double *x, double *out, int inverse);
// The products with the Nesterov-Todd scaling held in coneW, coneDetW and coneWSqrt:
// P y, P^-1 y, P² y and P^-2 y (the quadratic representations of w^-1/2, w^1/2, w^-1 and w).
void SOConeMultiplyToP(OBX_context *ctx, const double *y, double *out);
void SOConeMultiplyToPInv(OBX_context *ctx, const double *y, double *out);
void SOConeMultiplyToP2(OBX_context *ctx, const double *y, double *out);
void SOConeMultiplyToP2Inv(OBX_context *ctx, const double *y, double *out);
// In place: a block with x0 < 0 or det < 0 moves its head onto the cone boundary.
void SOConeSetInfeasibleToZero(OBX_context *ctx, double *x);
// In place: a block with det < margin² gets the head that makes det = margin².
void SOConeShiftByMargin(OBX_context *ctx, double *x, double margin);
// out = A x over the cone map (x a primal vector whose first entries are the variables).
void SOConeMapProduct(OBX_context *ctx, const double *x, double *out);

// Around a parallel cone loop: the BLAS library held at coneMklThreads threads, then restored.
void soconeLoopBegin(OBX_context *ctx, int *savedThreads);
void soconeLoopEnd(OBX_context *ctx, int savedThreads);

// Runs body(i) for every cone in the parallel mode of the context.
template <class Body>
void forEachSOCone(OBX_context *ctx, Body &&body) {
  const int32_t K = ctx->numSOCones;
  if (K <= 0) return;
  if (!ctx->coneParallel) {
    for (int32_t i = 0; i < K; i++) body(i);
    return;
  }
  int saved = 0;
  soconeLoopBegin(ctx, &saved);
  const int threads = ctx->coneNumThreads > 1 ? ctx->coneNumThreads : 1;
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int32_t i = 0; i < K; i++) body(i);
  soconeLoopEnd(ctx, saved);
}
