// The root phase of the serial methods inside MINLPrun: GUB detection and root cuts, the tree
// with its root relaxation (and the root cutting-plane loop), fixed-integer solves at the start
// point and at an integral root, the root heuristics, and the serial branch-and-bound object.
#pragma once

#include <stdint.h>

#include "mip/minlp.h"

// GUB detection, the cut statistics, the linear-constraint store and the root cuts.
void MINLProotCuts(MINLPdata *minlp, const double *jac);
// Runs the states from 3 (tree and root) through 7 (root heuristics); *cutLoop becomes 1 when
// the root cutting-plane loop ran. 1 when state 8 was reached, else the code to return.
int MINLProotPhase(MINLPdata *minlp, int32_t *cutLoop, double *x, double *lambda, int evalStatus,
                   double *obj, double *c, double *objGrad, double *jac, double *hess,
                   double *hessVector, void *userParams);
// State 8 for mip_method 4: creates the branch-and-bound object and prints the root line.
void MINLPbbStart(MINLPdata *minlp, int32_t cutLoop, double *x, double *obj);
// State 8 for mip_method 2: creates the Hybrid QG object and prints the root line.
void MINLPhqgStart(MINLPdata *minlp, double *x, double *obj);
// Releases what the root phase made: the branch-and-bound object, the pseudo-costs, the
// linear-constraint store and the GUB set.
void MINLProotFree(MINLPdata *minlp);
