// Multipliers of the interior-point method: least-squares estimates, safeguards and the map to
// the multipliers of the internal problem.
#pragma once

#include "core/context.h"

// Fills barLambdaLS (and barLambdaLSRaw) at the current point.
void initMultipliers(OBX_context *ctx);
void replaceNegByZero(OBX_context *ctx, double *lambda, double *work);
void replaceNegByPrimal(OBX_context *ctx, const double *x, double *lambda, double *work,
                        int passCount);
// Moves the non-negative multipliers towards mu/s; slacks is the slack part of a barrier point.
void safeguardMultipliers(OBX_context *ctx, double mu, const double *slacks, const double *lambda,
                          double *out);
void correctBoundMultipliers(OBX_context *ctx, double *lambda);
// m + n internal multipliers (constraints first) from the barrier multipliers.
void mapLambdaToInternal(OBX_context *ctx, const double *lambda, double *internalLambda);
// max(0, -min lambda) over the non-negative set.
double lambdaNegativity(OBX_context *ctx, const double *lambda);
