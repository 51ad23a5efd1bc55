// Pieces of the active-set and SQP main loop outside the iteration proper: the MISQP incumbent
// and its line, the new-point routine, restarts, the bound-and-integer projection checks, and the
// finish of a run.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Largest violation over the rows of linear constraints: |c| on equality rows, max(0, -c) on
// inequality rows.
double maxLinearRowViolation(OBX_context *ctx);

// Largest |d_j| over the integer and binary variables.
double maxIntegerStep(OBX_context *ctx, const double *d);

// MISQP: with the user-space point of the context (app_x, app_c, app_obj), stores it as the
// incumbent when it is feasible and better, and sets the context's incumbent whenever one exists.
void updateMisqpIncumbent(OBX_context *ctx);

// MISQP iteration line (accepted steps only, by mip_outlevel and mip_outinterval).
void printMisqpIterLine(OBX_context *ctx, int32_t accepted);

// The new-point routine or file at the current iterate; nonzero when the user asked to stop.
int32_t activeSetNewPoint(OBX_context *ctx);

// A restart of nu and the trust radii (counted, message at outlev > 1 with debug 1).
void activeSetRestart(OBX_context *ctx);

// The code of an MISQP run that ends with an incumbent: limits at an infeasible point become
// those at a feasible one, stalls -201/-202 become -101/-102, and infeasibility (-200..-299),
// -413, -415 and -416 become -403.
int32_t misqpFinishCode(int32_t code);

// The current point of the record (x, constraint values, objective) written into the internal
// problem, with the user-space objective and constraint values.
void activeSetWriteBack(OBX_context *ctx);

// End of every run: the MISQP incumbent restored and the code mapped, the final point written
// back, debug files closed, status 5.
void activeSetFinish(OBX_context *ctx);
