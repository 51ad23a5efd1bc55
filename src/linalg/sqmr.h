// Unpreconditioned symmetric quasi-minimal residual (SQMR) method for a sparse symmetric,
// possibly indefinite system A x = b in compressed rows (both triangles stored), restarted
// from the current iterate after a breakdown.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct SqmrParams {
  int32_t printLevel;        // 1 breakdowns, 2 norms per iteration, 4 iterates, 5 residuals
  int32_t maxIterations;     // for the whole call, over all restarts
  double trueResidualTol;    // when positive, convergence is ‖b - A x‖ < trueResidualTol
  double residualTol;        // otherwise the updated residual norm < residualTol
  double sigmaTiny;          // breakdown threshold for |sigma|
  double rhoTiny;            // breakdown threshold for |rho|
  int32_t maxSigmaBreakdowns;
  int32_t maxRhoBreakdowns;
  // Results.
  int32_t iterations;
  int32_t sigmaBreakdowns;
  int32_t rhoBreakdowns;
  double finalTrueResidual;  // ‖b - A x‖ (0 when trueResidualTol <= 0 and an iteration ran)
  double finalResidual;      // norm of the updated residual
};

enum SqmrResult : int32_t {
  kSqmrConverged = 0,
  kSqmrIterationLimit = -1,
  kSqmrSigmaBreakdown = -10,
  kSqmrRhoBreakdown = -11,
};

// The defaults of the input fields; the results are left alone.
void sqmrSetDefaults(SqmrParams *params);

// Solves A x = b from the start point in x. A has n rows: 0-based row starts (n + 1), column
// indexes and values; entries with a column outside [0, n) are skipped. Returns a SqmrResult.
int32_t sqmrSolve(OBX_context *ctx, SqmrParams *params, int32_t n, const double *values,
                  const int32_t *cols, const int64_t *rowStarts, const double *b, double *x);
