// L2-norm structure: a constraint may carry one term ||A x + b||_2, kept as a block of the model.
#pragma once

#include <stdint.h>

#include "api/model.h"

struct L2NormBlock {
  OBX_context *context;
  ModelInstance *model;
  int32_t nCoords;  // rows of A and entries of b
  int64_t nnz;      // nonzeros of A
  int32_t indexCon;
  int32_t *indexCoords;  // nnz entries: coordinate (row) of each nonzero
  int32_t *indexVars;    // nnz entries: variable (column) of each nonzero
  double *coefs;         // nnz entries
  double *constants;     // nCoords entries (b)
};

// A zeroed block (counts 0, indexCon -1) with arrays for nnz nonzeros and nCoords constants;
// NULL when no memory was obtained for the block itself. Running out of memory for its arrays
// releases the block and leaves through the error exit.
L2NormBlock *newL2NormBlock(OBX_context *ctx, ModelInstance *model, int32_t nCoords, int64_t nnz);

// Frees the arrays and the block; NULL does nothing.
void freeL2NormBlock(L2NormBlock *block);

// Copies the counts and the constraint of from into the existing block to, with fresh copies of
// the arrays present in from.
void copyL2NormBlock(OBX_context *ctx, const L2NormBlock *from, L2NormBlock *to);

// c[indexCon] += ||A x + b||_2 for every block of ctx's model (x and c in user space).
void evalL2NormCons(OBX_context *ctx, const double *x, double *c);
