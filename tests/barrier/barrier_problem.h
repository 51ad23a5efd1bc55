// A small internal problem written straight into a context (no presolve), for the barrier tests.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/context.h"

struct InternalProblem {
  std::vector<double> xLo, xUp, cLo, cUp;
  std::vector<int32_t> jacCons, jacVars;
  std::vector<double> x, c;
  double obj = 0.0;
};

// Fills the internal problem of ctx (bounds, kinds, counts, linear Jacobian of ones, point,
// values, zero gradient) from p, classifying bounds against option bndrange.
void loadInternalProblem(OBX_context *ctx, const InternalProblem &p);
// Builds the layout of the loaded problem (penalty off, no relaxation) up to the Jacobian
// structure.
void buildLayout(OBX_context *ctx);
