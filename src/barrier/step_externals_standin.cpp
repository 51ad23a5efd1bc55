// Stand-ins until the second-order cone algebra is built. Cones are switched off at barrier
// set-up, so the cone operations are never reached.
#include "barrier/step_externals.h"

void SOConeSetInfeasibleToZero(OBX_context *, double *) {}
double SOConeMaxSteplength(OBX_context *, const double *, const double *) { return 1.0; }
void SOConeSteplengthCenterCut(OBX_context *, const double *, const double *, const double *,
                               const double *, double *, double *) {}
void SOConeMultiplyToP(OBX_context *, const double *, double *) {}
void SOConeMultiplyToPInv(OBX_context *, const double *, double *) {}
void SOConeMultiplyToP2(OBX_context *, const double *, double *) {}
void SOConeDet(OBX_context *, const double *, double *) {}
void SOConeProduct(OBX_context *, const double *, const double *, double *) {}
void SOConeInv(OBX_context *, const double *, double *) {}

