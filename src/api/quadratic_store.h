// The quadratic term store of a model. A term (i, j, q) stands for q·x_i·x_j and is kept as the
// Hessian entry (min(i, j), max(i, j)) with h = q, or 2q on the diagonal, so that f = ½xᵀHx.
// The entries live in the model's Hessian entry list (kind 2); the store holds their ranges.
#pragma once

#include <stdint.h>

#include "api/model.h"

struct QuadraticTermStore {
  OBX_context *context;
  ModelInstance *model;
  int64_t numTerms;
  int64_t numObjTerms;
  int64_t numConTerms;
  // Views into the model's Hessian entry list, set by the assembly (and by the copy).
  double *coefs;
  int32_t *owners;
  int32_t *vars1;
  int32_t *vars2;
  int64_t *hessPos;
  int64_t *objRange;  // one cell of two: first and end index of the objective's entries
  int64_t *conStart;  // m + 1 entries: constraint k's entries are conStart[k] .. conStart[k+1]-1
  int64_t numJacEntries;
  int64_t *jacStart;  // m + 1 entries, built by the assembly
  int32_t *jacCount;  // m entries, built by the assembly
  // Views into the model's Jacobian entry list just after the linear terms.
  int32_t *jacCons;
  int32_t *jacVars;
  int64_t *jacPos;
  int32_t *objHasTerms;  // one cell
  int32_t *conHasTerms;  // m entries
};

QuadraticTermStore *newQuadraticTermStore(OBX_context *ctx, ModelInstance *model);
void freeQuadraticTermStore(QuadraticTermStore *store);
void copyQuadraticTermStore(OBX_context *dstCtx, ModelInstance *dstModel,
                            const QuadraticTermStore *src, QuadraticTermStore *dst);

// Points the Hessian views at the model's Hessian entry list and the Jacobian views at its
// Jacobian entry list just after the linear terms.
void pointQuadraticViews(QuadraticTermStore *store);

// Grows the per-constraint tables for k constraints about to be added (called before app_m is
// raised): new constraints have no terms and empty ranges.
void growQuadraticConData(QuadraticTermStore *store, int32_t k);

// Appends to the model's Jacobian entry list one entry (kind 2) per variable of each quadratic
// constraint, constraint by constraint; needs conStart from the Hessian assembly.
void buildQuadraticJacEntries(QuadraticTermStore *store);

// Kernels, valid after an assembly: values, first derivatives, and Hessian values (requests 3
// and 8) or Hessian-vector products (7 and 9); they add into their caller's arrays.
void evalQuadraticTerms(const QuadraticTermStore *store, const double *x, double *obj, double *c);
void addQuadraticGradient(const QuadraticTermStore *store, const double *x, double *objGrad,
                          double *jac);
void addQuadraticHessian(const QuadraticTermStore *store, int request, const double *x,
                         const double *lambda, double sigma, const double *vec, double *hess,
                         double *product);
