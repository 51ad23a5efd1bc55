// Stand-ins until the dense reduced Hessian of the QR path and the proximal term of the
// feasibility phase are built; the dense reduced Hessian reports a failed factorization, which the
// direct step treats as a rejected inertia.
#include "barrier/step_externals.h"

void denseReducedHessian(OBX_context *) {}
void denseAddDiagonal(OBX_context *, double) {}
int denseReducedFactor(OBX_context *) { return 1; }
void addProximalHessVec(OBX_context *, const double *, double *) {}
