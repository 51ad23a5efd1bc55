// Set-up of one active-set or SQP run: debug files, dimensions, LP engine models and work
// arrays, the scalars of the iteration, the start-point checks, the row values and Jacobian, and
// either the optimality test of the start point or the crossover start.
#pragma once

#include <stdint.h>

#include "core/context.h"

// 1 when the run may continue (or is already finished: status 5 with the code of the start-point
// test), 0 on failure (status 5 and the return code set: -501 LP engine, -502 functions
// undefined at the start point, the debug-file or row-Jacobian code otherwise).
int32_t lpEngineSetup(OBX_context *ctx);
