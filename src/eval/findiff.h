// Finite-difference first derivatives: the objective gradient and constraint Jacobian (for a
// least-squares model the residual Jacobian) of one evaluation callback, or of the whole model
// under the older interface, by forward or central differences in an OpenMP parallel region.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct EvalCallback;

// Forward steps with the default error bound and curvature factor: sqrt(2^-52).
constexpr double kFindiffForwardStep = 1.4901161193847656e-8;
// Central steps with the default error bound: (2^-52)^0.333333.
constexpr double kFindiffCentralStep = 6.055527206397526e-6;

// Differences cb (current interface) or the whole model (older interface, cb NULL) at x, which
// is left unchanged. Under the current interface the approximations are added into objGrad and
// jac, under the older one they are assigned. bestX, bestObj and bestC form the optional
// incumbent record of a mixed-integer problem whose integer variables may not be relaxed:
// a feasible, better point met while differencing an integer variable replaces it.
// 1 on success, 0 on failure (returnCode and status tell why).
int computeFinDiffGACallback(OBX_context *ctx, EvalCallback *cb, const double *x,
                             double *objGrad, double *jac, double *bestX, double *bestObj,
                             double *bestC, void *userParams);

// The signed step for variable i at x: forward 1 applies the forward rule with its bound
// handling; forward 0 the central rule, which gives +h for direction 1 and -h otherwise.
double findiffStepSize(OBX_context *ctx, const EvalCallback *cb, int32_t i, const double *x,
                       int direction, int forward);
