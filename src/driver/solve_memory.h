// Solve-state services of the driver used by the context life cycle.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Releases what a previous solve left; closes the CSV and log files unless a re-solve is pending.
void freeSolveMemory(OBX_context *ctx);

// algorithmUsed, barMuruleUsed, barInitptUsed = 0 and penaltyParam = 10.
void resetAlgorithmChoice(OBX_context *ctx);

// Integrity checksum in -255..255 over the record (minus mutex and checksum) and two point arrays.
int32_t contextChecksum(const OBX_context *ctx);
