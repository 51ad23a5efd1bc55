// A stand-in for the CPLEX and XPRESS libraries that the LP layer loads at run time: it records
// every call in a text trace and answers with the statuses, basis and solution a test sets.
#pragma once

#include <stdint.h>

struct FakeLpEngine {
  // Set by a test.
  int cplexStats[4];      // answers of successive CPXLgetstat calls; the last one repeats
  int64_t xprsStatus;     // attribute 1010
  int colStat[16];        // basis in engine codes
  int rowStat[16];
  int64_t iterations;
  double objValue;
  char failCall[32];      // entry point (or problem name to create) that fails with 7, "" for none
  int useColValues;       // column values answered are colValues, else 1, 2, 3, ...
  double colValues[64];
  // Recorded.
  char trace[16384];      // one line per call
  int numCols, numRows;   // of the loaded problem
  int getstatCalls;
  int probsFreed, envsClosed, xprsFreed;
};

extern "C" FakeLpEngine *fakeLpEngine(void);
