// The final basis of a context's Clp model, read out so that another context with the same LP
// layout can start its first Clp solve from it (a branch-and-bound child from its father).
#pragma once

#include <stdint.h>

#include "core/context.h"

// Columns and rows of the context's Clp model; false when the context has none.
bool lpModelBasisSize(const OBX_context *ctx, int32_t *numCols, int32_t *numRows);

// The Clp statuses of the model's columns, then of its rows, into statuses (numCols + numRows
// entries as given by lpModelBasisSize).
void lpReadModelBasis(const OBX_context *ctx, int8_t *statuses);

// Stores a basis for the context's next Clp solve: numCols column statuses, then numRows row
// statuses, as lpReadModelBasis gives them. The next solve uses it when its model has exactly
// these sizes and drops it either way.
void lpSetStartBasis(OBX_context *ctx, const int8_t *statuses, int32_t numCols, int32_t numRows);

// The same basis by the user's variables and constraints (app_n + app_m statuses), for a
// context whose presolve removed other rows or columns than the one it goes to: a removed
// constraint is basic, a removed variable at its lower bound. False, with nothing written, when
// the model's rows are not one per internal constraint (ranged rows, complementarity pairs,
// penalty columns).
bool lpReadUserBasis(const OBX_context *ctx, int8_t *statuses);

// Stores a basis read by lpReadUserBasis for the context's next Clp solve; it maps it onto its
// own layout, which must then be one row per internal constraint too.
void lpSetStartUserBasis(OBX_context *ctx, const int8_t *statuses, int32_t numVars,
                         int32_t numCons);

// Hands a stored start basis to the Clp model when the sizes match (the model's values move to
// the bounds the statuses name) and drops it. Returns whether it was used.
bool lpApplyStartBasis(OBX_context *ctx, int32_t numCols, int32_t numRows);
