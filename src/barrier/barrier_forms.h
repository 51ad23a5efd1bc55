// The barrier problem's quantities at a point: objective part, barrier objective φ, the residual
// of every barrier row and the gap of every row with a slack; the slack reset and the point
// tests of the stay-feasible mode and of honoured bounds.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Forms at the barrier point x from the internal objective f and constraint values c.
void formfcFromValues(OBX_context *ctx, const double *x, const double *c, double *objPartOut,
                      double *phiOut, double *resOut, double mu, double f, double *gapOut,
                      int32_t *countOut);
// Evaluates the objective and constraints at x, then forms them into phiOut and resOut
// (barObjPartTrial, barRowGap, numViolatedRows): 0, or 1 when the evaluation failed.
int formfc(OBX_context *ctx, const double *x, double *phiOut, double *resOut);
// Moves slacks of x onto their gaps (meritMode 1 also shrinks them by the merit value) or
// enlarges them, keeping phi, res, trialResNormSq and trialResSq consistent.
void resetSlacks(OBX_context *ctx, double *x, double *phi, double *res, double mu,
                 const double *gap, const double *rowLo, const double *rowUp, int32_t numFixed,
                 int32_t numEqRows, int32_t numBounds, const int32_t *boundIsLower,
                 int32_t numVars, int32_t numRows, const double *boundValue,
                 const int32_t *boundVar, int32_t feasModeOn, int32_t feasModeActive,
                 int32_t meritMode);
// Test of x against the variable bounds (tolerance tol) and the elastic variables.
void checkInteriorPoint(OBX_context *ctx, int32_t n, int32_t relaxStart, const double *x,
                        const double *lo, const double *hi, double tol,
                        const int32_t *varBndType, int32_t *insideOut, int32_t *insideOut2);
// Test of a point for the stay-feasible mode: strictOut also over the inequality constraints,
// boundsOut over the variable bounds only.
void checkFeasibleModePoint(OBX_context *ctx, const double *x, const double *xLo,
                            const double *xUp, const double *c, const double *cLo, double tolX,
                            double tolC, const double *cUp, int32_t honorMode,
                            int32_t feasModeActive, int32_t *strictOut, int32_t *boundsOut);
