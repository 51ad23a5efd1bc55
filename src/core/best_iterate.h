// The best point found so far, kept in the context (bestX n, bestLambda m + n, bestC m,
// bestObjGrad n, bestJac nnzJ of the user problem) so that a solve that stops early can
// return it. The solve entries allocate the store.
#pragma once

#include "core/context.h"

// Stores the errors and the objective, and copies each array that is not NULL.
void saveBestIterate(OBX_context *ctx, const double *x, const double *lambda, const double *c,
                     const double *objGrad, const double *jac, double feasError, double optError,
                     double obj);

// The reverse: writes the objective, copies each stored array into the argument that is not
// NULL, and writes the two errors last.
void restoreBestIterate(OBX_context *ctx, double *feasError, double *optError, double *obj,
                        double *x, double *lambda, double *c, double *objGrad, double *jac);

// The same for the best feasible point (feasBest*): stores the current user-space arrays of the
// context (x, multipliers, constraint values, objective gradient, Jacobian values) with the two
// errors and the objective, making the arrays at the first save.
void saveBestFeasibleIterate(OBX_context *ctx);

// Copies the best feasible point into the best point, which the run then restores and reports;
// false (nothing copied) when none was saved for the model as it is.
bool bestFeasibleToBest(OBX_context *ctx);
