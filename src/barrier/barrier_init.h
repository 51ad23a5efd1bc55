// Preparation of one run of the interior-point algorithm: linear solvers and system forms, the
// barrier layout and its arrays, the run state, the start point with its slacks, the forms and
// derivatives there; and the application of a step with relative slack entries.
#pragma once

#include <stdint.h>

#include "core/context.h"

// 0 on success, -1 on failure (returnCode and status 5 set).
int barrierInit(OBX_context *ctx);
// y += t d with the slack entries relative to the slacks, floored at slackFloor.
void applyScaledStep(OBX_context *ctx, int32_t nx, int32_t nv, const double *d, double *y,
                     double t = 1.0);
// The linear-system form of both systems from option bar_linsys and the problem.
void chooseLinsysForm(OBX_context *ctx);
// augLinsolverId and kktLinsolverId from the linear solver in effect (hybrid: MA57 for the KKT
// system, MA27 for a small augmented system).
void chooseLinearSolvers(OBX_context *ctx);
// varBndRelax, eqRelax and ineqRelax from option bar_relaxcons and the feasibility tolerances.
void setRelaxationAmounts(OBX_context *ctx);
// 0 when the internal objective and constraint values are finite; else the messages, -502,
// status 5 and -1.
int checkStartDefined(OBX_context *ctx);
// Frees every array of the barrier layout and run.
void freeBarrierLayout(OBX_context *ctx);
