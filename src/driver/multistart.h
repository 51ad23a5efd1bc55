// Multistart: one problem solved from many start points by a team of workers, each with its
// own sub-instance; the best result goes back into the master context.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/timers.h"
#include "driver/ms_repository.h"

struct MultiStartRunData {
  int32_t solvesStarted;
  int32_t solvesCompleted;  // judged solves; plus one: the index the initial-point routine gets
  int32_t feasibleSolves;
  double *basePoint;        // centre of the start points of unbounded and wide variables
  int32_t optimalFound;
  int32_t feasibleFound;
  double bestObj;
  double *bestX;
  double *bestLambda;       // n + m entries, n for least squares
  double *bestC;            // m entries (the residuals for least squares)
  double *bestObjGrad;
  double bestFeasError;
  double bestFeasScale;
  double bestOptError;
  double bestOptScale;
  int32_t bestStatus;
  int32_t failuresAtAbort;
  int32_t failureAllowance;
  int32_t totalIters;
  int32_t totalMinorIters;
  int32_t totalCGIters;
  int32_t totalFCEvals;
  int32_t totalGAEvals;
  int32_t totalHEvals;
  int32_t totalHVEvals;
  float startEvalTime;      // wall seconds of the start-point evaluations
  float subEvalTime;        // the sub-solves' total evaluation wall time
  MultiStartRepository *repository;
};

// Sizes of the user problem as multistart sees them: m is the number of residuals for least
// squares, whose multiplier vector has n entries.
int32_t msNumCons(const OBX_context *ctx);
int32_t msNumMultipliers(const OBX_context *ctx);

void msNewRunData(OBX_context *ctx, MultiStartRunData **run);
void msFreeRunData(OBX_context *ctx, MultiStartRunData **run);

// A new start point into x (n values), advancing *state once per variable that is not fixed.
void msStartPoint(OBX_context *ctx, MultiStartRunData *run, int32_t failures, int32_t *state,
                  double *x);

// Judges one finished sub-solve (inside the critical section mssol).
void msUpdateBest(OBX_context *master, OBX_context *sub, int32_t status, const double *x,
                  const double *lambda, const double *c, double obj, double feasErrorAbs,
                  double feasErrorRel, double optErrorAbs, double optErrorRel,
                  MultiStartRunData *run);

// 1 when the run is over (the best result is then written into the master), else 0.
int msPrintSummary(OBX_context *master, MultiStartRunData *run, int32_t *counters,
                   TimerBlock *timers);
