// Quasi-Newton approximations of the Hessian of the Lagrangian: dense BFGS and SR1 matrices
// (packed upper triangle by rows) and the limited-memory BFGS matrix in compact form, with its
// product and the Sherman-Morrison-Woodbury correction of the interior-point KKT solve.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Hessian options that carry an approximation.
constexpr int32_t kQnDenseBfgs = 2;
constexpr int32_t kQnDenseSr1 = 3;
constexpr int32_t kQnLbfgs = 6;
// Room of the small L-BFGS matrices: the largest lmsize.
constexpr int32_t kLbfgsMaxPairs = 100;

// Allocates the update's work for the Hessian option in effect (n = ctx->n; ctx->hess must
// hold the packed triangle under options 2 and 3) and resets the approximation.
void quasiNewtonAlloc(OBX_context *ctx);
// Whether the update's work for the Hessian option in effect is allocated.
bool quasiNewtonAllocated(const OBX_context *ctx);
// Allocates the Woodbury arrays for vectors of dim entries; lbfgsLd = 2·lmsize.
void lbfgsWoodburyAlloc(OBX_context *ctx, int32_t dim);
// Frees every array of the approximations.
void quasiNewtonFree(OBX_context *ctx);

// One update with the step s; counters = updates, pairs, first, last.
void quasiNewtonUpdate(OBX_context *ctx, int32_t n, double *gradNew, double *gradOld,
                       const double *s, double *B, const int32_t *numIters, double *y,
                       double *Bs, double *yMinusBs, int32_t lmsize, double *S, double *Y,
                       double *W, int32_t ldw, int32_t hessopt, double *gamma, int32_t *counters);

// Adds the pair (s, y) to the compact form and factors its middle matrix; 0, or the Cholesky
// failure code after undoing the whole update.
int32_t lbfgsCompactFactor(OBX_context *ctx, int32_t n, int32_t lmsize, int32_t ldw,
                           const double *s, double sTy, double yTy, double sTs, const double *y,
                           double *S, double *Y, double *W, double *gamma, int32_t *counters,
                           double *D, double *SS, double *L);
// out := B·v.
void lbfgsHessVec(OBX_context *ctx, int32_t n, int32_t lmsize, int32_t ldw, const double *v,
                  const double *S, const double *Y, const double *W, double *out, double gamma,
                  int32_t m, int32_t first);
// t := M⁻¹t (2m values).
void lbfgsTriSolve(OBX_context *ctx, const double *W, int32_t ldw, double *t, int32_t m);
// Z, X and the factored C after a factorization of K0 (dim = rows of Z).
void lbfgsWoodburySetup(OBX_context *ctx, int32_t n, int32_t lmsize, int32_t ldw, int32_t ld,
                        int32_t dim, const double *S, const double *Y, const double *W, double *C,
                        double *Z, double *X, double *work, double gamma, int32_t m,
                        int32_t first);
// z := K⁻¹r from z = K0⁻¹r.
void lbfgsWoodburySolve(OBX_context *ctx, int32_t ld, int32_t n, const double *C, const double *Z,
                        const double *X, double *z, int32_t m);
