// Temporary stand-ins for functions built on other branches, so that this branch links.
#include "barrier/barrier_multipliers.h"
#include "barrier/barrier_update.h"
#include "barrier/step_externals.h"

// Returns 0 without evaluating anything. The three writable arrays are not touched, so the caller
// still finds in them whatever they held before the call.
int updatefg(OBX_context *, const int32_t *, const int32_t *, const int32_t *, const int32_t *,
             const double *, const double *, double *, double *, double *, const double *) {
  return 0;
}
void replaceNegByZero(OBX_context *, double *, double *) {}
void mapLambdaToInternal(OBX_context *, const double *, double *, double *) {}

void SOConeSetInfeasibleToZero(OBX_context *, double *) {}
// 1.0 is the full step, given back whatever the point and direction are, so the cones never
// shorten a step here.
double SOConeMaxSteplength(OBX_context *, const double *, const double *) { return 1.0; }
// Leaves both step lengths as the caller set them, the same result as multiplying them by 1.
void SOConeSteplengthCenterCut(OBX_context *, const double *, const double *, const double *,
                               const double *, double *, double *) {}
void SOConeMultiplyToP(OBX_context *, const double *, double *) {}
void SOConeMultiplyToPInv(OBX_context *, const double *, double *) {}
void SOConeMultiplyToP2(OBX_context *, const double *, double *) {}
void SOConeDet(OBX_context *, const double *, double *) {}
void SOConeProduct(OBX_context *, const double *, const double *, double *) {}
void SOConeInv(OBX_context *, const double *, double *) {}

void denseReducedHessian(OBX_context *) {}
void denseAddDiagonal(OBX_context *, double) {}
// A nonzero result means failure, which agrees with denseReducedHessian above forming no matrix to
// factor.
int denseReducedFactor(OBX_context *) { return 1; }
void addProximalHessVec(OBX_context *, const double *, double *) {}
