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
// Initial mu of a run and of a feasibility-phase run (called by barrierInit).
void initialMu(OBX_context *ctx);
void feasPhaseInitialMu(OBX_context *ctx);
