// The internal problem that the algorithms iterate on: the user problem without what presolve
// removed, ranged constraints carried as two one-sided ones, with its own index spaces and the
// maps between the two; and its classification.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct PresolveData;

// Internal copies of the user problem, zeroed presolve marks, identity maps and the row-wise
// Jacobian view, at the start of every analysis. added: constraints added since the previous
// solve (re-solve mode 2 resets only their marks).
void presolveSetup(OBX_context *ctx, int32_t added);

// Numbers the kept constraints and variables in user order, copies what they carry (constraint
// bounds from lo and up), fills varShift and conShift and the index maps, and keeps the
// Jacobian entries of kept rows and columns. Keeps one variable when presolve removed them all.
void compactInternalProblem(OBX_context *ctx, int32_t *varShift, int32_t *conShift,
                            const double *lo, const double *up);

// Carries every kept ranged constraint with two finite internal bounds as two one-sided ones
// (the second halves from firstSplitCon on) with a second copy of their Jacobian entries.
void splitRangedConstraints(OBX_context *ctx);

// Internal Hessian pattern, row-wise: the dense upper triangle for BFGS and SR1, the user
// entries of kept variables for the exact and the Gauss-Newton Hessian, nothing otherwise.
void buildInternalHessianStructure(OBX_context *ctx);

// Least squares: the residual Jacobian row by row without removed columns (sparse JᵀJ
// products), or only its entry count.
void buildInternalResidualJacobian(OBX_context *ctx);

// Re-solve fast path: the internal variables rebuilt from the earlier presolve result.
void rebuildInternalVariables(OBX_context *ctx);

// Fills the Jacobian position list of every substitution record; returns 0.
int collectEliminationJacPositions(OBX_context *ctx, PresolveData *data);

// Bound kinds of the internal variables (0 free, 1 lower, 2 upper, 3 both, 4 fixed) with the
// counts numFixedVars, numVarBounds (2 for both) and numFreeVars.
void classifyVarBounds(OBX_context *ctx);

// Bound kinds, counts and class flags of the internal problem, then its convexity.
void classifyInternalProblem(OBX_context *ctx);

// DBL_MAX under the current interface, 1e20 under the older one.
double presolveBigBound(const OBX_context *ctx);

// Releases every internal-problem, map and mark array of the context (OBX_free).
void freeInternalProblem(OBX_context *ctx);
