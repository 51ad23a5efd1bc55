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

// Work arrays of a check in the context (base and perturbed constraint values, gradient,
// Jacobian and its column index); released by derivativeCheckFreeWork.
void derivativeCheckAllocWork(OBX_context *ctx);
void derivativeCheckFreeWork(OBX_context *ctx);
// The first derivatives at x, one variable at a time (x perturbed and restored), with the work
// arrays allocated. 0 nothing exceeded, 1 something did, or a negative code of a failed
// evaluation. useAbsTol 1 also compares with absTol. The maxima are raised to what was seen.
int32_t derivativeCheckFirst(OBX_context *ctx, double *x, int32_t type, int32_t useAbsTol,
                             double *maxRelGrad, double *maxRelJac, double absTol, double relTol,
                             void *userParams);
// Compares the gradient entry and the Jacobian entries of variable i and reports each
// discrepancy and each missing Jacobian entry; 1 when anything was reported.
int32_t printFirstDerivDiscrepancy(OBX_context *ctx, int32_t i, int32_t useAbsTol,
                                   const double *grad, const double *cBase, const double *cPert,
                                   double absTol, double relTol, double divisor, double fBase,
                                   double fPert, const double *jac, double *maxRelGrad,
                                   double *maxRelJac);
// The Hessian (hessopt 1) or Hessian-vector products (5) against differences of the
// Lagrangian gradient; 0, 1, or the context's return code after a failed evaluation.
int32_t derivativeCheckSecond(OBX_context *ctx, double *x, const double *lambda, int32_t type,
                              double *maxRelHess, void *userParams, double relTol);
