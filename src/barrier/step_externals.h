// Operations of the barrier steps that other parts of the interior-point code provide: the
// second-order cone operations on the cone block of a barrier vector (coneDimTotal entries,
// numSOCones cones of coneSize entries each), the reduced Hessian of the dense QR path and the
// proximal term of the feasibility phase.
#pragma once

#include "core/context.h"

// Cones whose block left the cone are set to zero.
void SOConeSetInfeasibleToZero(OBX_context *ctx, double *v);
// Largest step length in [0, 1] keeping v + a dv in the cone (fraction tau of the context).
double SOConeMaxSteplength(OBX_context *ctx, const double *v, const double *dv);
// May shorten both step lengths so the combined cone point stays near the centre.
void SOConeSteplengthCenterCut(OBX_context *ctx, const double *x, const double *dx,
                               const double *z, const double *dz, double *alphaP,
                               double *alphaD);
// Scalings of the Nesterov-Todd point: out = P v, out = P^-1 v, out = P^2 v.
void SOConeMultiplyToP(OBX_context *ctx, const double *v, double *out);
void SOConeMultiplyToPInv(OBX_context *ctx, const double *v, double *out);
void SOConeMultiplyToP2(OBX_context *ctx, const double *v, double *out);
// Per-cone determinant (one value per cone), Jordan product and inverse.
void SOConeDet(OBX_context *ctx, const double *v, double *det);
void SOConeProduct(OBX_context *ctx, const double *a, const double *b, double *out);
void SOConeInv(OBX_context *ctx, const double *v, double *out);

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
