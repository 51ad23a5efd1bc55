// Search for an integer feasible point after the root phase: rounded points, pulled toward
// integrality by a feasibility-pump or MPEC subproblem, and polished by the problem with the
// integers fixed. MINLPheurSearch is resumable: one call is one iteration.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct MINLPdata;
struct MINLPlinCons;
struct MINLPnode;

// States of MINLPheurSearch.
enum MINLPheurState : int32_t {
  kHeurNotStarted = 0,
  kHeurRound = 1,
  kHeurTestRounded = 2,
  kHeurBuildPull = 3,
  kHeurSolvePull = 4,
  kHeurBuildFixed = 5,
  kHeurSolveFixed = 6,
  kHeurFinished = 7,
};

struct MINLPheuristic {
  OBX_context *context;
  int32_t state;       // MINLPheurState
  double *point;       // n: the start point, then the last subproblem solution
  double **ring;       // ringSize slots of n values, allocated on first use
  int32_t ringIndex;   // slot of the current rounded point; -1 before the first
  int32_t ringSize;
  double *cons;        // m: constraint values at the rounded point
  double *residuals;   // r: residuals at the rounded point (least squares only)
  double obj;          // objective at the rounded point
  int32_t numInt;
  int32_t numBin;
  int32_t iinf;        // integer infeasibilities of the last subproblem point
  int32_t iterations;  // rounded points made
  MINLPnode *node;     // the heuristic's own node, without parent
  int32_t outlevel;
  int32_t debug;
  FILE *debugFile;
  int32_t *assignment;  // n: the integer values of the last fixed-integer problem
};

MINLPheuristic *MINLPheurCreate(OBX_context *ctx, int32_t debug, FILE *debugFile,
                                int32_t outlevel, int32_t sense, int32_t outsub,
                                int32_t reuseSubContexts, int32_t isLinear, int32_t numInt,
                                int32_t numBin, int32_t cutsActive);
void MINLPheurFree(MINLPheuristic *heur, int32_t cutsActive);
MINLPnode *MINLPheurNode(const MINLPheuristic *heur);
int32_t MINLPheurIterations(const MINLPheuristic *heur);

// One iteration: 0 with an integer feasible point in x, lambda, c, *obj and the four error
// measures; -1 when this iteration found none; -2 when the heuristic cannot go on.
int MINLPheurSearch(MINLPheuristic *heur, MINLPdata *minlp, MINLPnode *node,
                    MINLPlinCons *rowStore, double *x, double *lambda, int evalStatus,
                    double *obj, double *c, double *objGrad, double *jac, double *hess,
                    double *hessVector, void *userParams, double *absFeasErr, double *relFeasErr,
                    double *absOptErr, double *relOptErr);

// Moves one integer or binary variable of the current rounded point by one unit inside its
// bounds, the first candidate from *position on in the order of the distance to the current
// point (a variable fixed by its bounds is no candidate).
void MINLPheurPerturb(MINLPheuristic *heur, int32_t *position);
