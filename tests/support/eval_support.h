// Stands in for the solve entry's assembly of a model with evaluation callbacks, so that the
// evaluation wrappers can be tested on a model without a solve.
#pragma once

#include "core/context.h"

// Assembles the stores (assembleForTest), gives every callback its assembled positions, writes
// the context's patterns (app_nnzJ, app_nnzH, app_nnzRsdJac and their index arrays) and the
// evaluation arrays, marks a model with residuals as least squares (Gauss-Newton Hessian when
// hessopt is 0 or 1), resolves each callback's first-derivative mode as the solve entry does
// and makes the finite-difference marks and the combined-evaluation buffers.
void assembleModelForEval(OB_context *ctx);
