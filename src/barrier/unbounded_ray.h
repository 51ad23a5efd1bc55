// The unbounded ray of an LP or QP: an accepted direct step that no bound or row limits
// is lengthened until the objective passes objrange, so the termination test sees it at once.
#pragma once

#include "core/context.h"

// Lengthens barDx (all barrier entries) when the problem is an LP or a QP with its exact Hessian,
// the step is uncut, no slack decreases along it, the objective along it passes objrange and
// the lengthened point stays as feasible as the current one for every internal bound and row.
// Returns 1 when it lengthened the step.
int extendUnboundedRay(OBX_context *ctx);
