// A mixed-integer model of the older interface with exact derivatives: minimise
// (x0 - 0.6)² + (x1 - 1.4)² subject to x0 + x1 <= 1.5, x0 integer in [0, 3], x1 in [0, 3],
// from (0, 0).
#pragma once

#include <gtest/gtest.h>

#include "core/context.h"
#include "core/context_lock.h"
#include "core/problem_define.h"
#include "ombrix.h"

// The free minimum (0.6, 1.4) breaks the row, as its sum is 2. With x0 = 0 the best x1 is 1.4 and
// the objective 0.36; x0 = 1 forces x1 = 0.5 and gives 0.97.
inline int olderQuadraticFunc(int, int, int, int64_t, int64_t, const double *x, const double *,
                              double *obj, double *c, double *, double *, double *, double *,
                              void *) {
  *obj = (x[0] - 0.6) * (x[0] - 0.6) + (x[1] - 1.4) * (x[1] - 1.4);
  c[0] = x[0] + x[1];
  return 0;
}

inline int olderQuadraticGrad(int, int, int, int64_t, int64_t, const double *x, const double *,
                              double *, double *, double *objGrad, double *jac, double *,
                              double *, void *) {
  objGrad[0] = 2.0 * (x[0] - 0.6);
  objGrad[1] = 2.0 * (x[1] - 1.4);
  // Same order as jacVars in defineOlderQuadratic.
  jac[0] = 1.0;
  jac[1] = 1.0;
  return 0;
}

// The row is linear, so the multipliers play no part and only the objective contributes.
inline int olderQuadraticHess(int request, int, int, int64_t, int64_t, const double *,
                              const double *, double *, double *, double *, double *,
                              double *hess, double *hessVec, void *) {
  // The requests without the objective get weight 0, which makes their whole result zero.
  const double sigma = request == EVALH_NO_F || request == EVALHV_NO_F ? 0.0 : 1.0;
  if (request == EVALH || request == EVALH_NO_F) {
    hess[0] = 2.0 * sigma;
    hess[1] = 2.0 * sigma;
  } else {
    // hessVec brings the vector in and takes the product out. The matrix is diagonal, so each
    // entry can be overwritten on its own: (3, -1) becomes (6, -2).
    hessVec[0] *= 2.0 * sigma;
    hessVec[1] *= 2.0 * sigma;
  }
  return 0;
}

// Defines the model in ctx with its routines, as a problem with integer variables.
inline void defineOlderQuadratic(OBX_context *ctx) {
  const int types[2] = {OBX_VARTYPE_INTEGER, OBX_VARTYPE_CONTINUOUS};
  const double xLo[2] = {0.0, 0.0}, xUp[2] = {3.0, 3.0}, x0[2] = {0.0, 0.0};
  const int cType[1] = {1};
  const double cLo[1] = {-1e20}, cUp[1] = {1.5};
  const int jacVars[2] = {0, 1}, jacCons[2] = {0, 0};
  const int hessRows[2] = {0, 1}, hessCols[2] = {0, 1};
  {
    // The lock covers initProblem alone and is released at the closing brace, before the public
    // setters run.
    ContextLock lock(ctx);
    ASSERT_EQ(initProblem(ctx, 1, 2, 0, 2, 0, types, xLo, xUp, 1, cType, nullptr, cLo, cUp, 2,
                          jacVars, jacCons, 2, hessRows, hessCols, x0, nullptr),
              0);
  }
  ASSERT_EQ(OBX_set_func_callback64(ctx, olderQuadraticFunc), 0);
  ASSERT_EQ(OBX_set_grad_callback64(ctx, olderQuadraticGrad), 0);
  ASSERT_EQ(OBX_set_hess_callback64(ctx, olderQuadraticHess), 0);
  // Set here by hand, since the definition goes through initProblem and not OBX_mip_init_problem.
  ctx->mipHasIntVars = 1;
}
