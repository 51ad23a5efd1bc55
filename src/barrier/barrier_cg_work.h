// Work vectors of the CG step carved from cgStepWork, and the minimum-norm solve with the
// factors of the pass (augmented system or dense QR).
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "kkt/projected_cg.h"

struct CgStepVectors {
  CgWorkVectors cg;  // six of barLength, three of lambdaLength
  double *y;         // lambdaLength: multipliers of the last projection
  double *rowNorms;  // lambdaLength
  double *s[4];      // barLength + lambdaLength each
  double *zeroPrimal, *w, *tmp1, *tmp2;  // barLength
  double *rows, *resid, *mult;           // lambdaLength
};

// The vectors of ctx->cgStepWork (allocated by allocCGStepArrays).
CgStepVectors cgStepVectors(OBX_context *ctx);

// x (barLength) = the minimum-norm solution of A x = rhs (lambdaLength). 0, or -1 when the solve
// left a negative return code.
int barrierMinNormSolve(OBX_context *ctx, const CgStepVectors &W, const double *rhs, double *x);

// Sum of squares over count entries.
double sumSquares(const double *v, int64_t count);
