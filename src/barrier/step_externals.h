// Operations of the barrier steps that other parts of the interior-point code provide: the
// second-order cone algebra and step lengths on the cone block of a barrier vector, the reduced
// Hessian of the dense QR path and the proximal term of the feasibility phase.
#pragma once

#include "core/context.h"
#include "linalg/socone.h"

// The largest step length a in (0, 1] (fraction tau) that keeps x + a dx inside every cone.
int SOConeMaxSteplength(OBX_context *ctx, const double *x, const double *dx, double *alpha);
// Multiplies both cone step lengths by 1, 1/2 or 1/4 so the trial pair stays near the centre.
int SOConeSteplengthCenterCut(OBX_context *ctx, const double *s, const double *ds, double *alphaP,
                              const double *z, const double *dz, double *alphaD);

// The reduced Hessian of the dense QR path. Its order nD = max(0, barLength - qrRank).
int32_t reducedHessianDim(const OBX_context *ctx);
// reducedHess = Zᵀ W Z (nD x nD by columns), Z the last nD columns of qrQ; grows the two reduced
// matrices when nD exceeds their capacity.
void denseReducedHessian(OBX_context *ctx, const double *Z);
// A[i][i] += value for the n diagonal entries of the n x n column-major A.
void denseAddDiagonal(OBX_context *ctx, int32_t n, double *A, double value);
// Cholesky factor of the upper triangle of A in place: 0 when positive definite, else the
// column of the first non-positive pivot; 0 for n = 0.
int denseReducedFactor(OBX_context *ctx, int32_t n, double *A);

// Hv += the Hessian of the proximal objective of the feasibility phase times v (n entries).
void addProximalHessVec(OBX_context *ctx, const double *v, double *hv);
