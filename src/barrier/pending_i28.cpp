// Temporary stand-ins for routines built on other branches (step, barrier parameter, line
// search and restarts), so that this branch links. Removed at merge.
#include "barrier/barrier_linesearch.h"
#include "barrier/barrier_mu.h"
#include "barrier/barrier_step.h"

int barrierEvalHessian(OBX_context *, int, const double *, const double *, const double *) {
  return 0;
}

int hessVecProduct(OBX_context *ctx, int, int32_t, int32_t, int64_t, const double *,
                   const int32_t *, const int64_t *, const int32_t *, const double *,
                   const double *, const double *, const double *, double *Hv) {
  for (int32_t j = 0; j < ctx->barLength; j++) Hv[j] = 0.0;
  return 0;
}

void barrierDirectStep(OBX_context *ctx, int) { ctx->directStepOk = 0; }

void barrierMuUpdate(OBX_context *) {}

int barrierCorrector(OBX_context *) { return 0; }

int barrierRestart(OBX_context *) { return 0; }
