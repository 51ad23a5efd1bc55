// The root cuts computed right after an interior-point run of a mixed-integer relaxation, while
// its KKT factorization is held: nonlinear MIR cuts, then lift-and-project cuts.
#pragma once

#include "core/context.h"

// On a sub-context of a mixed-integer solve whose direct interior-point run (algorithm 1) just
// finished with return code 0: stores the result of CUTSaddNlpMIR in nlpMirStatus when
// nlpMirRequested is set, then that of CUTSaddLiftProject in liftProjectStatus when
// liftProjectRequested is set. Nothing otherwise.
void storeRootCuts(OBX_context *ctx);
