// First derivatives at a barrier point: the objective gradient and Jacobian evaluated through
// user space with element checks, and the barrier gradient and Jacobian values formed from them.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Evaluates and forms at x: 0, or 1 when not evaluated or undefined (returnCode set).
int evalBarrierDerivs(OBX_context *ctx, const double *x, double *gradOut, double *gradNormOut,
                      double *jacValOut, double *rowNormSqOut);
// Dense QR path: writes the barrier Jacobian densely and factors it with column pivoting and
// rank detection at the tolerance qrRankTol chosen from the errors and mu. 0 or the negative
// status of the factorization.
int32_t factorBarrierJacobianQR(OBX_context *ctx, const double *jacVal);
// Forms from derivatives evaluated before: 0 or -502.
int formBarrierDerivs(OBX_context *ctx, const double *x, const double *internalGrad,
                      const double *internalJacVals, double *gradOut, double *jacValOut,
                      double mu, double *gradNormOut);
