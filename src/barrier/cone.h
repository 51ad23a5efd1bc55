// Second-order cones in the barrier problem: identification of cone constraints and the
// reformulation of L2-norm terms, the set-up at every barrier start, the Nesterov-Todd scaling
// point, the KKT nonzero count of the cone blocks and the cone part of the complementarity error.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Kind code of a cone made from an L2-norm term (kinds 0 to 2 come from quadratic constraints).
constexpr int32_t kConeKindL2 = 3;

// Identifies second-order cones after presolve (or reformulates the L2-norm terms when cones are
// not used): 0 when done, -507 or -204 on a model error, -1 without a model record.
int identifyCones(OBX_context *ctx);
// Reformulates every L2-norm term with auxiliary cone variables: 0, -507 or -204.
int reformulateL2Terms(OBX_context *ctx);
// Releases the cone data and restores the constraint and bound kinds identification changed.
int freeSOConeData(OBX_context *ctx);
// Releases the L2 reformulation data and restores the kinds of the reformulated constraints.
void freeL2NormData(OBX_context *ctx);

// Before the barrier loop: views, work vectors, the identity start, the parallel mode and the
// algorithm choices for conic problems.
int initSOConeConsStuff(OBX_context *ctx);
// Sets coneKktNnz.
void countSOConeKktNnz(OBX_context *ctx);
// The scaling point w of every cone from coneX and coneZ (coneXSqrt, coneW, coneDetW, coneWSqrt).
void SOConeScalingPoint(OBX_context *ctx);
// Raises *err to the largest |s_i · z_i| over the cones (s the cone slacks of the iterate).
void updateSOConeCompErr(OBX_context *ctx, const double *lambda, double *err);
// Raises *err to the largest |s_i · z_i − target| over the cones of x and lambda.
void updateSOConeCompDeviation(OBX_context *ctx, const double *lambda, const double *x,
                               double target, double *err);
// Writes factor times the multiplier of every constraint held as a cone or as a reformulated
// L2-norm term into internalLambda (m entries), taken from the cone rows of the barrier
// multipliers lambda: the head multiplier of an L2-norm cone, z0 / (2 s0) for a quadratic cone
// (s0 its slack head), the multiplier of the head definition row of a reformulated term.
void coneRowMultipliers(OBX_context *ctx, const double *lambda, double factor,
                        double *internalLambda);
