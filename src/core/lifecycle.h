// Context creation, handle checks, release and the small services used between solves.
#pragma once

#include "core/context.h"

// Creation used by the model-building interface: *code becomes 0 or -503.
OBX_context *newContext(OBX_puts *putsCallback, void *userParams, int *code);

// Context for a sub-solve, marked with one owner kind (OwnerKind; other kinds mark nothing).
OBX_context *newInternalContext(OBX_puts *putsCallback, void *userParams, int kind);

// 0 for a usable context, 1 otherwise (the caller then returns -516).
int checkContextPointer(OBX_context *ctx, int releasing, const char *name);

// Takes the context mutex once no OB_solve call runs on the context (one that runs on another
// thread is waited for, to its return).
void lockAfterSolveCall(OBX_context *ctx);

// The release of OBX_free, with the mutex already held; *ctxPtr becomes NULL.
void releaseLockedContext(OBX_context **ctxPtr);

// The state both re-solve entries (restart, bound change) leave: not solving, presolve and
// scaling to redo, status 0 and re-solve mode 1.
void prepareResolve(OBX_context *ctx);

void clearSolveData(OBX_context *ctx);
void setResolveMode(OBX_context *ctx, int mode);
void setupHonorBounds(OBX_context *ctx);
void setOrigVarBounds(OBX_context *ctx, const double *lo, const double *up);
void markAddedVariable(OBX_context *ctx, int index, int flag);
// Called before the user Hessian pattern is reallocated, replaced or rewritten: an internal
// pattern that reads it in place becomes an owned copy, so a kept internal problem stays valid.
void ownInternalHessianPattern(OBX_context *ctx);
