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
void copyLinearTermStore(OBX_context *dstCtx, ModelInstance *dstModel, const LinearTermStore *src,
                         LinearTermStore *dst);

// Points the constraint views at the model's Jacobian entry list and the residual views at its
// residual-Jacobian entry list.
void pointLinearConViews(LinearTermStore *store);
void pointLinearRsdViews(LinearTermStore *store);

// Grows conHasTerms from app_m to app_m + k entries (new ones 0); called before m is raised.
void growLinearConFlags(LinearTermStore *store, int32_t k);

// Applies the queued constraint deletions to a Jacobian entry list laid out by the assembly.
void applyLinearTermDeletions(LinearTermStore *store);

// Kernels: each adds into arrays its caller has filled; none allocates, locks or checks.
void evalLinearTerms(const LinearTermStore *store, const double *x, double *obj, double *c);
void addLinearDerivatives(const LinearTermStore *store, const double *x, double *objGrad,
                          double *jac);
void evalLinearRsdTerms(const LinearTermStore *store, const double *x, double *rsd);
void addLinearRsdJacobian(const LinearTermStore *store, const double *x, double *rsdJac);

// Working bodies of the add calls, run with the context mutex held and the arguments checked
// for NULL; they record an input error and return its code when an entry is refused.
int addConLinearLocked(OBX_context *ctx, int64_t count, const int32_t *indexCons,
                       const int32_t *indexVars, const double *coefs);
int addObjLinearLocked(OBX_context *ctx, int64_t count, const int32_t *indexVars,
                       const double *coefs);
