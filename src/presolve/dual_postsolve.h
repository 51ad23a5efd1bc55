// Multipliers of what presolve removed, recovered after the last algorithm run of a solve.
#pragma once

#include "core/context.h"

struct PresolveData;
struct SingletonRowRecord;
struct ForcingRowRecord;
struct ImpliedBoundRecord;

// Walks the postsolve stack from its top, giving each removed variable a bound multiplier and
// each removed constraint a multiplier in app_lambda, so that the user Lagrangian gradient
// vanishes as far as the records allow; then the variables fixed before the passes. Empties the
// stack; the removal marks end as they were. presolve may be NULL.
void postsolveMultipliers(OBX_context *ctx, PresolveData *presolve);

// The record operations: r is the Lagrangian gradient, kept consistent with the multipliers
// that each one changes in lambda.
void postsolveSingletonRow(OBX_context *ctx, const SingletonRowRecord &rec, double *r,
                           double *lambda);
// owner[j] is the index of the forcing record that fixed variable j (-1 none); the record of
// index recordIndex gives multipliers only to its own variables.
void postsolveForcingRow(OBX_context *ctx, const ForcingRowRecord &rec, int32_t recordIndex,
                         const int32_t *owner, double *r, double *lambda);
void postsolveImpliedBound(OBX_context *ctx, const ImpliedBoundRecord &rec, double *r,
                           double *lambda);
