// The derivative check of a solve: the user's first derivatives (and, on request, the Hessian
// or Hessian-vector products) against finite differences, with a report of every discrepancy.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Checks at x (NULL: a point generated inside the bounds) with the multipliers lambda (replaced
// by generated ones when no initial multipliers were given); type 1 forward, 2 central
// differences; absTol is not used by this check, relTol is option derivcheck_tol. Returns 0
// when nothing exceeded the tolerance, 1 when the first derivatives did, plus 2 when the
// second derivatives did; a failed evaluation gives the first part's negative code alone. A
// problem whose first derivatives are not all the user's returns 0 at once, printing nothing.
// x and lambda are left as they were.
int32_t derivativeCheck(OBX_context *ctx, const double *x, const double *lambda, int32_t type,
                        void *userParams, double absTol, double relTol);
