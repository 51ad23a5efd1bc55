// Resolution of the AUTO option values of a continuous solve into the values in effect, and
// the report of the choices made.
#pragma once

#include "core/context.h"

// Replaces every AUTO value in effect by a concrete choice from the problem class, the sizes
// and the kind of context, xtol_iters among them; also the values in effect barLinsysUsed,
// restartsUsed and ncvxQcqpInitUsed of the context.
void resolveAutoOptions(OBX_context *ctx, int32_t *algorithm, int32_t *barMurule,
                        int32_t *barInitpt, int32_t *barPenaltyrule, int32_t *barPenaltycons,
                        int32_t *maxit, int32_t *linsolver, int32_t *barSwitchrule,
                        int32_t *actQpalg, int32_t *linesearch, int32_t *xtolIters,
                        double *barInitmu, int32_t *barMaxcorrectors, int32_t *barDirectinterval,
                        double *barSlackboundpush);

// One line per option whose user value is AUTO, with the value in effect (outlev 4 and above,
// nothing with quietSetup).
void printAutoOptionChoices(OBX_context *ctx, int32_t algorithm, int32_t barMurule,
                            int32_t barInitpt, int32_t barPenaltyrule, int32_t barPenaltycons,
                            int32_t linsolver, int32_t barSwitchrule, int32_t actQpalg,
                            int32_t linesearch);
