// The time limits of a mixed-integer solve as the cut derivations and separators read them.
#pragma once

#include "core/context.h"

// True when the mixed-integer CPU or wall-clock time has reached mip_maxtime_cpu or
// mip_maxtime_real.
bool CUTSmipTimeReached(const OBX_context *master);
