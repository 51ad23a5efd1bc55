// Contexts of the current interface made for the solver's own sub-solves, and the copy of a
// model record between contexts.
#pragma once

#include "api/model.h"
#include "core/context.h"

// A new context of the current interface with an empty model, every option at its default,
// the kind flag of newInternalContext and its output going to putsCallback with userParams
// (no output callback when NULL); NULL when it could not be made.
OBX_context *newSubContext(OBX_puts *putsCallback, void *userParams, int kind);

// Copies src (of another context) into the empty model dst of dstCtx: flags, counts, entry
// lists with their kinds and assembled state, term stores, L2-norm blocks and callbacks (same
// user routines and user pointers). 0, or 1 when a callback or block could not be created.
int copyModelInstance(OBX_context *dstCtx, const ModelInstance *src, ModelInstance *dst);

// Copies the problem of src into dst, a context made by newSubContext. A source of the current
// interface brings its non-default options, its user-space arrays and its model record (same
// user routines and pointers); one of the older interface is defined again through the older
// definition and setter calls (its evaluation routines are not copied). With keepIntegers 0 the
// copy is continuous; with copyInternal 1 it also takes the internal problem and counts as
// solved. 0, or -503 when the model record could not be copied whole.
int copyProblemToContext(OBX_context *src, OBX_context *dst, int keepIntegers, int copyInternal);

// The array copy of copyProblemToContext: scalars, deep copies of every array present in src
// at its allocated length (evaluation outputs allocated only), no names, and the new-point and
// linear-solver routines of the current interface. Returns 0.
int copyProblemArrays(OBX_context *src, OBX_context *dst, int keepIntegers, int copyInternal);

// The internal (presolved, scaled) problem of src into dst, which then counts as solved: sizes,
// bound kinds, point, bounds, multipliers, scalings, the maps to the user problem, the
// tightened and presolved bounds, and the LP engine models (Clp duplicated, XPRESS copied
// through the loaded library).
void copyInternalProblem(OBX_context *src, OBX_context *dst);
