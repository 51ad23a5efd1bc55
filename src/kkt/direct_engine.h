// The sparse symmetric indefinite LDLᵀ engine behind linear-solver codes 6, 7 and 8: one
// adapter over the sequential MUMPS library. It takes the row-compressed upper triangle of a
// system (1-based), reports the inertia of each factorization (negative and null pivots) and
// maps the library's failures to status values; the callers turn those into return codes.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct DirectEngine;

enum DirectEngineStatus : int32_t {
  kDirectOk = 0,
  kDirectSingular = 1,     // the factorization met a singular matrix it could not pass
  kDirectOutOfMemory = 2,  // the library could not allocate (or its workspace cannot grow)
  kDirectFailed = 3,       // any other failure
};

struct DirectEngineSettings {
  int32_t ordering;       // the library's ordering code (0 AMD, 3 SCOTCH, 7 automatic)
  double pivotThreshold;  // relative pivot threshold; negative keeps the library's default
  double nullPivotTol;    // a pivot below this times the matrix norm is null; 0: library default
};

struct DirectEngineReport {
  int32_t status;  // DirectEngineStatus
  int32_t code;    // the library's own error code (0 when none)
  int64_t numNeg;  // negative pivots of the last factorization
  int64_t numNull; // null pivots of the last factorization
  int64_t factorEntries;  // entries in the factors of the last factorization
  double flops;           // operations of the last factorization's elimination
  int32_t ordering;       // after an analysis: the ordering the library used (its code)
};

// Analyses the pattern (columns by cols32, or cols64 when cols32 is NULL); the engine is made
// on the first call and re-analysed on later ones. Ends the call through the out-of-memory exit
// when our own arrays cannot be had; returns the report of the analysis.
DirectEngineReport directEngineAnalyse(OBX_context *ctx, DirectEngine **engine, int32_t n,
                                       int64_t nnz, const int64_t *rowStart,
                                       const int32_t *cols32, const int64_t *cols64,
                                       const DirectEngineSettings &settings);

// Factors the values (in the analysed entry order); the array must stay alive for the solves.
DirectEngineReport directEngineFactor(DirectEngine *engine, const double *values,
                                      const DirectEngineSettings &settings);

// Solves in place with the last factorization.
DirectEngineReport directEngineSolve(DirectEngine *engine, double *rhs);

// Releases the library's memory and the adapter; *engine becomes NULL.
void directEngineFree(DirectEngine **engine);
