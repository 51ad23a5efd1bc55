// What the sub-runs of the meta-solvers (tuner, multi-algorithm run, multistart) share with
// their master: the link record handed to a sub-context as its user pointer, and the
// time-limit checks that every sub-solve obeys.
#pragma once

#include <stdio.h>

#include "core/context.h"

struct SubInstanceLink {
  OBX_context *master;  // first field: the evaluation code reads it from the user pointer
  FILE *runLogFile;     // per-run log file of the sub-solve in progress, or NULL
};

// 0 while the meta-solver of the master is within its CPU and wall-clock limits; on a hit the
// master's stopSubSolves is set and the result is -401 (a sub-solve found a feasible point) or
// -411. The stop flag itself is not looked at.
int tunerCheckTimeLimit(OBX_context *master);
int maCheckTimeLimit(OBX_context *master);
int msCheckTimeLimit(OBX_context *master);
