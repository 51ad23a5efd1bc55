// Merit function of the interior-point line search and its penalty parameter.
#pragma once

#include "core/context.h"

// Model of the merit reduction along barDx: meritPenalty (and its flexible bounds), predRed,
// meritSlope, descentOk.
void meritModel(OBX_context *ctx);
// Actual reduction at barXTrial, with the slack reset.
void trialMerit(OBX_context *ctx);
void actualReduction(OBX_context *ctx);
// meritReductionRatio and the flexible ratios.
void reductionRatios(OBX_context *ctx);
void flexPenaltyLowUpdate(OBX_context *ctx);
