// Lift-and-project cuts: after an interior-point solve of a mixed-integer relaxation, for each
// fractional integer variable a cut-generating LP (solved with Clp) measures how far the
// relaxation's point is from the convex hull of the split disjunction x_k <= π0 or
// x_k >= π0 + 1 over the active linear rows, the variable bounds and outer linearisations of the
// usable nonlinear rows; its dual values give the cut, stored in user space in the context.
#pragma once

#include <stdint.h>

#include "core/context.h"

constexpr int32_t kLiftProjectDone = 0;
constexpr int32_t kLiftProjectStopped = 1;
constexpr int32_t kLiftProjectNothingToDo = -1;
constexpr int32_t kLiftProjectUnsupported = -3;

// 0 all candidates done; 1 no usable row, or a candidate's LP failed (the rest are skipped);
// -1 nothing to do; -3 structure not supported. The context's user-space evaluation state is
// the same after the call as before.
int32_t CUTSaddLiftProject(OBX_context *ctx);

// The cut of candidate k with split point pi0 at the relaxation point xhat (internal space);
// cons are the constraint values at xhat, types the internal types, varMarks (1 candidate,
// 2 inside its bounds, 0 at a bound), savedBasis the first LP's row statuses carried between
// candidates, conMarks the constraint marks. 0 when a cut was stored, 1 when the LP could not
// be loaded or solved, 2 when the LP puts all weight on one side of the split (a weight of 0
// or 1 leaves a disjunctive point undefined): no cut, and the next candidate goes on.
int32_t CUTSliftProjectCut(OBX_context *ctx, int32_t k, double pi0, const double *xhat,
                           const double *cons, const int32_t *types, const int32_t *varMarks,
                           int32_t *savedBasis, const int32_t *conMarks);
