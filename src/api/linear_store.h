// The linear term store of a model: objective terms kept here, constraint and residual terms
// kept in the model's entry lists (viewed from here), queued deletions and the kernels that add
// the terms' values and derivatives into the evaluation arrays.
#pragma once

#include <stdint.h>

#include "api/model.h"

struct LinearTermStore {
  OBX_context *context;
  ModelInstance *model;
  int64_t numObjTerms;
  double *objCoefs;
  int32_t *objVars;
  int32_t *objHasTerms;  // one cell: the objective kept a linear term at the last assembly
  int64_t numObjDeletions;
  int64_t numObjTermsAtSolve;
  int32_t *objDelVars;
  int64_t numConTerms;
  int64_t numConTermsAtSolve;
  // Views into the model's Jacobian entry list, set by every assembly (and by the copy).
  double *conCoefs;
  int32_t *conCons;
  int32_t *conVars;
  int64_t *conJacPos;
  int32_t *conHasTerms;  // m entries
  int64_t numConDeletions;
  int32_t *conDelCons;
  int32_t *conDelVars;
  int64_t numRsdTerms;
  // Views into the model's residual-Jacobian entry list.
  double *rsdCoefs;
  int32_t *rsdRsds;
  int32_t *rsdVars;
  int64_t *rsdJacPos;
};

LinearTermStore *newLinearTermStore(OBX_context *ctx, ModelInstance *model);
void freeLinearTermStore(LinearTermStore *store);
