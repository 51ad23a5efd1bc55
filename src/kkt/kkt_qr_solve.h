// The KKT solve of the dense QR path: a null-space solve with the QR factors of the transposed
// barrier Jacobian and the Cholesky factor of the reduced Hessian.
#pragma once

#include "core/context.h"

// out = W v over the barrier length, without the shift pertH: the barrier Hessian on the variables
// (with L-BFGS γ on the internal variables, its low-rank part entering in the solve, plus the cone
// diagonal and pair terms), the barrier diagonal Σ on the slacks of the barrier terms.
void qrBarrierHessianProduct(OBX_context *ctx, const double *v, double *out);

// Solves [W + pertH I, Aᵀ; A, 0] (dx, z) = fullRhs (barLength + lambdaLength entries, primal part
// first): primalStep = dx, multStep = −z, fullRhs returns (dx, z).
void qrKktSolve(OBX_context *ctx, double *primalStep, double *multStep, double *fullRhs);
