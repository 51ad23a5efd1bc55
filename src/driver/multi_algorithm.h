// The multi-algorithm run: the same problem solved by each of the four algorithms, the best
// result kept and written into the master context.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/timers.h"

struct MultiAlgRunData {
  int32_t solvesStarted;
  int32_t solvesCompleted;  // judged sub-solves
  int32_t feasibleSolves;
  int32_t optimalFound;
  int32_t feasibleFound;
  double bestObj;
  double *bestX;         // n, starting as the caller's x
  double *bestLambda;    // n + m (n for least squares)
  double *bestC;         // m (the residuals for least squares)
  double *bestObjGrad;   // n
  double bestFeasError;
  double bestFeasScale;
  double bestOptError;
  double bestOptScale;
  int32_t bestStatus;
  int32_t totalIters;
  int32_t totalMinorIters;
  int32_t totalCGIters;
  int32_t totalFCEvals;
  int32_t totalGAEvals;
  int32_t totalHEvals;
  int32_t totalHVEvals;
  float subEvalTime;
};

void maNewRunData(OBX_context *ctx, MultiAlgRunData **run);
void maFreeRunData(MultiAlgRunData **run);

// Judges one finished sub-solve (inside the critical section masol).
void maUpdateBest(OBX_context *master, OBX_context *sub, int32_t status, const double *x,
                  const double *lambda, const double *c, double obj, double feasErrorAbs,
                  double feasErrorRel, double optErrorAbs, double optErrorRel,
                  MultiAlgRunData *run);

// 1 when the run is over (the best result is then written into the master), else 0.
int maPrintSummary(OBX_context *master, MultiAlgRunData *run, int32_t *counters,
                   TimerBlock *timers);
