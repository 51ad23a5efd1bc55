// The multistart repository of distinct feasible points, kept best first in the text file
// "ombrix_mspoints.log".
#pragma once

#include <stdint.h>

#include "core/context.h"

struct MultiStartRepository {
  int32_t capacity;      // most points kept; shrinks to count when a slot cannot be allocated
  double saveTol;        // duplicate tolerance (below 0 acts as 0)
  int32_t writeOnInsert; // rewrite the points file after every stored point
  int32_t objGoal;       // 0 minimise, 1 maximise, other: no objective order
  int32_t numVars;
  int32_t numCons;       // multipliers per point: numVars + numCons
  int32_t count;
  double *objValues;
  double *feasErrorsAbs;
  double *feasErrorsRel;
  double *optErrorsAbs;
  double *optErrorsRel;
  int32_t *statuses;
  int32_t *solveNumbers;
  int32_t *writtenMarks;
  double **points;
  double **pointMultipliers;
};

// NULL for capacity < 0, n <= 0 or m < 0. With a positive capacity the slot arrays, the
// vectors of slot 0 and the points file (header only) are made.
MultiStartRepository *msNewRepository(OBX_context *ctx, int32_t capacity, int32_t writeOnInsert,
                                      int32_t objGoal, int32_t n, int32_t m, double tol);
void msFreeRepository(MultiStartRepository *repo);

// Offers a feasible point: x holds n values, lambda n + m values.
void msRepositoryAdd(MultiStartRepository *repo, OBX_context *ctx, const double *x,
                     const double *lambda, int32_t status, int32_t localSolveNumber, double obj,
                     double feasErrorAbs, double feasErrorRel, double optErrorAbs,
                     double optErrorRel);

// Rewrites the points file from the stored points, best first; nothing when it cannot open.
void msWriteRepository(MultiStartRepository *repo, OBX_context *ctx);
