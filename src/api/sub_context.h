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
// lists, term stores, L2-norm blocks and callbacks (same user routines and user pointers).
// 0, or 1 when a callback or block could not be created.
int copyModelInstance(OBX_context *dstCtx, const ModelInstance *src, ModelInstance *dst);
