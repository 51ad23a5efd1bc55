// The maps between the user problem (app_ fields, what the callbacks see) and the internal
// problem (presolved, split, signed and scaled, what the algorithms iterate on).
//
// Calling order: an algorithm run starts with status 4 and toInternalSpace; each evaluation
// sets the status to its request, calls toUserSpace, evaluates on the user arrays and calls
// toInternalSpace. toUserSpace unscales the internal x and multipliers in place, so every
// toUserSpace must be followed by a toInternalSpace before internal values are read again.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct PresolveData;

// What a mapping carries, decided by the request in ctx->status.
// First derivatives: status 2 or 4, or option eval_fcga 1.
bool carriesFirstDerivatives(const OBX_context *ctx);
// Hessian: exact or Gauss-Newton Hessian (hessoptUsed 1 or 7) and status 3 or 8.
bool carriesHessian(const OBX_context *ctx);
// Hessian-vector product: user products (hessoptUsed 5) and status 7 or 9.
bool carriesHessVector(const OBX_context *ctx);

// Internal objective, x, multipliers, constraint values and, as the status asks, derivatives
// from the user arrays (substituted variables recomputed first). presolve may be NULL.
void toInternalSpace(OBX_context *ctx, PresolveData *presolve);

// app_x, app_lambda and, for Hessian-vector requests, app_hessVector from the internal arrays.
void toUserSpace(OBX_context *ctx, PresolveData *presolve);

// After a point was mapped to app_x without an evaluation: the substituted variables of
// linear rows recomputed from the other variables of their rows (and those rows' app_c).
// Returns how many values changed.
int completeSubstitutedVars(OBX_context *ctx, const PresolveData *presolve);

// Recomputes eliminated variables: row pass 0 the substituted ones from their rows held at
// the bound; row pass 1 the complementarity-doubleton variables added by the mixed-integer
// reformulation (moved inside their bounds by margin when pushInside is 1). Returns how many
// values changed.
int updateEliminatedVars(OBX_context *ctx, PresolveData *presolve, int rowPass, int pushInside,
                         double margin);

// User Hessian values copied into the internal Hessian (no sign change, no scaling).
void toInternalHessian(OBX_context *ctx);

// Vector and scalar maps (the active-set algorithm).
void toUserVarVector(OBX_context *ctx, const double *internal, double *user);
void toInternalVarVector(OBX_context *ctx, const double *user, double *internal);
void toUserConVector(OBX_context *ctx, const double *internal, double *user);
void toInternalConVector(OBX_context *ctx, const double *user, double *internal);
double toUserObjective(OBX_context *ctx, double value);
double toInternalObjective(OBX_context *ctx, double value);
