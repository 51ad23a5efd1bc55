// Reports of undefined user derivative values, worded the same by every algorithm: the element,
// and with names given the variable or constraint it belongs to.
#pragma once

#include <stdint.h>

#include "core/context.h"

// "ERROR: Objective gradient element objGrad[j] ... No further progress can be made."
void reportUndefinedGradientElement(OBX_context *ctx, int32_t j);
// "ERROR: Jacobian element jac[k] corresponding to ... No further progress can be made."
void reportUndefinedJacobianElement(OBX_context *ctx, int64_t k);
// "WARNING: Hessian element hess[k] corresponding to ... Setting this Hessian component to 0."
void warnUndefinedHessianElement(OBX_context *ctx, int64_t k);

// The start-point reports: "ERROR: Objective function undefined at the initial point." and
// "ERROR: Constraint <name> (or c[i]) is undefined at the initial point.", each with its hint;
// i is the internal constraint, named by the user constraint behind it when names are given.
void reportUndefinedStartObjective(OBX_context *ctx);
void reportUndefinedStartConstraint(OBX_context *ctx, int32_t i);
