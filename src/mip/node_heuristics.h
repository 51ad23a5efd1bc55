// Node heuristics of the serial methods: rounding of a node's relaxed solution (accepted as it is
// or polished by an NLP with the integers fixed) and diving, a nested mixed-integer solve of the
// node's subproblem that branches without solving while it stays close to the node's solution.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "mip/minlp.h"

struct MINLPnode;

// Steps of the rounding heuristic.
enum RoundStep : int32_t {
  kRoundEvalPoint = 0,
  kRoundEvalDerivs = 1,
  kRoundEvalRounded = 2,
  kRoundDecide = 3,
  kRoundSolve = 4,
  kRoundDone = 5,
};

// Value of mip_terminate that marks a dive sub-solve.
constexpr int32_t kMipTerminateDive = 2;

struct NODEroundState {
  OBX_context *context;
  int32_t step;  // RoundStep
  int32_t debug;
  FILE *debugFile;
  double *point;  // n: the point to round
  int32_t numIntInfeas;
};

NODEroundState *NODEroundCreate(OBX_context *ctx, int32_t debug, FILE *debugFile);
void NODEroundFree(NODEroundState *round);
void NODEroundSetPoint(const double *x, NODEroundState *round);
void NODEroundGetPoint(const NODEroundState *round, double *x);
// -1 no point, 0 a point in x with its objective in obj.
int NODEround(NODEroundState *round, MINLPdata *minlp, MINLPnode *node, MINLPlinCons *linCons,
              double *x, double *lambda, int evalStatus, double *obj, double *c, double *objGrad,
              double *jac, double *hess, double *hessVec, void *userParams, double *absFeasErr,
              double *relFeasErr, double *absOptErr, double *relOptErr);
// Writes the rounded stored point into x, guided by the nearly active rows (c and the Jacobian
// values at the stored point).
void NODEroundPoint(const NODEroundState *round, const double *c, const double *jacValues,
                    double *x);

// 1 when a node of a dive sub-solve is to be branched without solving it.
int NODEskipSolveInDive(OBX_context *ctx, MINLPnode *node);
// 1 when the dive found a point (x, lambda, c, obj and the four errors filled), else 0.
int NODEdive(OBX_context *ctx, MINLPnode *node, double *x, double *lambda, double *obj, double *c,
             double *absFeasErr, double *relFeasErr, double *absOptErr, double *relOptErr,
             float *evalTime);
