// The start point of a non-convex QCQP from an auxiliary model: the quadratic parts relaxed or
// convexified (option ncvx_qcqp_init), built in a nested context through the public calls and
// solved there.
#pragma once

#include <stdio.h>

#include "core/context.h"

// Writes a start point into x (app_n values) from the solution of the auxiliary model of the
// strategy in effect (ncvxQcqpInitUsed 1 to 4). 1 when x was written; 0 when the model is not
// one of the current interface, the strategy is none, the nested context could not be made or
// its solve did not return 0 (x is then left as it was).
int ncvxQcqpStartPoint(OBX_context *ctx, double *x);

// The user record of the nested context's output callback.
struct QcqpStartOutput {
  OBX_context *master;
  FILE *file;  // never opened by the start-point routine
  int32_t outmode;
};

// Output callback of the nested context: the line goes to the record's file (flushed) when the
// record exists, its outmode is not 0, its file is open and the master's outlev is not 0.
int qcqpStartOutputCallback(const char *line, void *record);
