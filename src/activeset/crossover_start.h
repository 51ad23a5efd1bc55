// The start of a crossover run from an interior-point solution: the initial working set and the
// initial LP trust radius.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Puts the equality rows, the rows and bounds that are near active or carry a multiplier, in
// that order, into asConWorkSet and asBndWorkSet (never more than n entries) and keeps the
// counts; fills asRowNormSq with the squared row norms of the row Jacobian.
void activeSetInitWorkingSet(OBX_context *ctx);

// The initial Delta_LP: the largest radius that keeps 0.9 of the distance to every inactive row
// and bound, within [1e-10, 1e12], and at least 1.2 times the last interior-point step measure
// (asStepNorm).
double activeSetInitialRadius(OBX_context *ctx);
