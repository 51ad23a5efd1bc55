// The model record of the current interface: what the OB_ calls build beside the context's own
// problem arrays (callbacks, term stores, constants, added-flags, collected derivative entries).
#pragma once

#include <stdint.h>

#include "core/context.h"

struct EvalCallback;
struct L2NormBlock;
struct LinearTermStore;
struct QuadraticTermStore;

// Kinds of the collected Jacobian, residual-Jacobian and Hessian entries.
enum EntryKind : int32_t { kEntryLinear = 1, kEntryQuadratic = 2, kEntryCallback = 3 };

struct ModelInstance {
  OBX_context *context;
  EvalCallback **callbacks;  // in order of registration
  L2NormBlock **l2Blocks;    // in order of addition
  LinearTermStore *linearStore;
  QuadraticTermStore *quadraticStore;
  int32_t varsAdded;
  int32_t consAdded;
  int32_t objAdded;
  int32_t rsdAdded;
  int32_t numVarsAdded;
  int32_t numConsAdded;
  int32_t numRsdsAdded;
  int32_t numL2Blocks;
  int32_t numCallbacks;
  uint32_t fdModes;  // bit 1: some callback uses forward differences, bit 2: central
  int32_t haveExactGradients;
  int32_t objHasQuadratic;
  double *objConstant;
  double *objConstantChange;         // added after a solve, applied by the next solve
  int32_t *objConstantDeleted;       // deleted after a solve, applied by the next solve
  int64_t objGradNnz;
  int32_t *objGradVars;
  double *conConstantChanges;        // m entries or NULL
  int32_t *conConstantDeleted;       // m entries or NULL
  // Jacobian entries (constraint, variable) collected from the stores and callbacks.
  int64_t jacEntryCount;
  int64_t jacEntryCountAtSolve;
  int64_t jacEntryCountAssembled;  // entries of the last assembly, each with its position
  int32_t *jacEntryCons;
  int32_t *jacEntryVars;
  double *jacEntryCoefs;
  int64_t *jacEntryPos;
  int32_t *jacEntryKinds;
  // Residual-Jacobian entries (residual, variable).
  int64_t rsdJacEntryCount;
  int32_t *rsdJacEntryRsds;
  int32_t *rsdJacEntryVars;
  double *rsdJacEntryCoefs;
  int64_t *rsdJacEntryPos;
  int32_t *rsdJacEntryKinds;
  // Hessian entries (smaller variable, larger variable) with their owner:
  // -1 the objective, 0 .. m-1 a constraint's quadratic term, m a callback entry.
  int64_t hessEntryCount;
  int32_t *hessEntryVars1;
  int32_t *hessEntryVars2;
  double *hessEntryCoefs;
  int64_t *hessEntryPos;
  int32_t *hessEntryKinds;
  int32_t *hessEntryOwners;
  // Set once a list was assembled (in this context, or in the one the model was copied from
  // together with its patterns): its callback entries then live in the callbacks' positions
  // only, and a later assembly reads them back from the assembled pattern.
  int32_t hessAssembled;
  int32_t jacAssembled;
  int32_t rsdJacAssembled;
  // The merged Hessian pattern of an assembly made while the Hessian option in effect used no
  // pattern; a later solve with the exact Hessian takes it over.
  int64_t hessPatternNnz;
  int32_t *hessPatternRows;
  int32_t *hessPatternCols;
};

// Creates the record (stored in ctx->modelInstance at once) with its term stores; NULL when
// memory runs out (what was made stays attached for freeModelInstance).
ModelInstance *newModelInstance(OBX_context *ctx);

// Marks the context as one of the current interface, attaches a model and writes the model
// defaults; 0, or -1 when no model was made.
int initModelInstance(OBX_context *ctx);

// Releases the model and everything it owns; NULL does nothing. The context pointer is left.
void freeModelInstance(ModelInstance *model);
