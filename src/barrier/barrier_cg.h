// The trust-region CG step of the interior-point method (normal and tangential steps), the
// elastic mode and the feasibility-phase switch. Until these are built, a CG step ends the run
// with a clear message.
#pragma once

#include "core/context.h"

// Normal step (alternative with altNormalStep), tangential step and their combination; <0 ends
// the run with returnCode set.
int barrierNormalStep(OBX_context *ctx);
int barrierCGStep(OBX_context *ctx);
void updateElasticPenalty(OBX_context *ctx);
// Feasibility-phase switching: 1 when the phase is to change.
int feasSwitchTest(OBX_context *ctx);
void enterFeasPhase(OBX_context *ctx);
void leaveFeasPhase(OBX_context *ctx);
int feasExitTest(OBX_context *ctx);
void origConsResidual(OBX_context *ctx);
void linOrigResidual(OBX_context *ctx);
