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
// Second-order correction into barXTrial (and barLambdaLS after a direct step); writes socFailed.
void socStep(OBX_context *ctx);
