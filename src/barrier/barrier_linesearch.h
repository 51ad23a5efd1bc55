// Line searches of the interior-point method, second-order corrections and restarts.
#pragma once

#include "core/context.h"

// Runs the search selected by linesearchUsed. 0 when the search ended (success is barAction 12
// with barIterMode 1), -1 when the forms failed at a trial point.
int barrierCorrector(OBX_context *ctx);
int barrierLineSearch(OBX_context *ctx);
int barrierWolfeSearch(OBX_context *ctx);
// 1 when a restart was decided (returnCode 0, barRerun 1, restartRequested 1), else 0.
int barrierRestart(OBX_context *ctx);
// Verdict on a second-order correction of the rejected trial point into *socWanted (option soc
// 1 or 2; the caller tests soc 0). tangentialStep is the CG step's (read only after a CG step).
void socTest(OBX_context *ctx, const int32_t *barLength, const int32_t *lambdaLength,
             int32_t *socWanted, const double *trustRadius, const double *normalStepNormSq,
             const double *tangentialStep, const int32_t *directStepOk, const double *barPhiTrial,
             const double *barPhi, const double *actualRed, const int32_t *allConsLinear,
             const int32_t *evalDefined);
// Second-order correction into barXTrial (and barLambdaLS after a direct step); writes socFailed.
void socStep(OBX_context *ctx);
