// The KKT solve of the dense QR path: a null-space solve with the QR factors of the transposed
// barrier Jacobian and the Cholesky factor of the reduced Hessian.
#pragma once

#include "core/context.h"

// Solves [W + pertH I, Aᵀ; A, 0] (dx, z) = fullRhs (barLength + lambdaLength entries, primal part
// first): primalStep = dx, multStep = −z, fullRhs returns (dx, z).
void qrKktSolve(OBX_context *ctx, double *primalStep, double *multStep, double *fullRhs);
