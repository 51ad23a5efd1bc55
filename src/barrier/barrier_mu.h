// Rules of the barrier parameter mu and of the fraction-to-the-boundary factor tau.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Updates mu, muPrev, muMerit, muPow04 and tau after a subproblem; may end the slack-shift mode.
void barrierMuUpdate(OBX_context *ctx);
// The safeguarded (floored) value of a new barrier parameter.
double muFloor(OBX_context *ctx, double value);
// max(0.995, min(1 - value, 1 - errMax)).
double computeTau(OBX_context *ctx, double value);
// value kept within [max(3e-16, min(1e-8 prev, prev^2)), min(1e16, max(sqrt(prev), 1e8 prev))].
double clampToPrev(double value, double prev);
// The adaptive value from the centrality of the pairs of x and z, relative to reference.
void complementarityMu(OBX_context *ctx, const double *x, const double *z, double *out,
                       double reference);
// The probing value from the affine step (dx, dlambda) at (x, lambda) whose pair products sum
// to sum; writes the affine step lengths. xWork and lambdaWork receive the affine point.
void probingMu(OBX_context *ctx, double sum, const double *x, const double *lambda,
               const double *dx, const double *dlambda, double *muDynOut, double *xWork,
               double *lambdaWork, double reference, double *aP, double *aD);
// mu (and muMerit = 0.1 mu) when the slack-shift mode ends.
void slackShiftEndMu(OBX_context *ctx);
// Initial mu of a run and of a feasibility-phase run (called by barrierInit).
void initialMu(OBX_context *ctx);
void feasPhaseInitialMu(OBX_context *ctx);
