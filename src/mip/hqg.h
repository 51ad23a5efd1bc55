// The Hybrid QG method (mip_method 2): a branch and bound over a linear master problem that
// outer-approximates the nonlinear problem. Integral master solutions are polished by the NLP
// with the integers fixed, whose linearizations are added to the master before the node is
// solved again; an infeasible assignment is cut off by the linearizations of the constraints
// that a feasibility NLP leaves violated. HQGrun is resumable: every evaluation and every solve
// runs in a state of its own.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct MINLPdata;
struct MINLPtree;
struct MINLPnode;
struct MINLPlinCons;
struct MINLPpseudoCosts;
struct NODEroundState;

// States of HQGrun.
enum HQGstate : int32_t {
  kHqgStart = 0,
  kHqgRootDerivatives = 1,
  kHqgRootLinearize = 2,
  kHqgNextNode = 3,
  kHqgBuildMaster = 4,
  kHqgSolveMaster = 5,
  kHqgIntegrality = 6,
  kHqgSolveFixed = 7,
  kHqgFixedDerivatives = 8,
  kHqgFixedLinearize = 9,
  kHqgSolveFeasibility = 10,
  kHqgFeasDerivatives = 11,
  kHqgFeasLinearize = 12,
  kHqgRounding = 14,
  kHqgBranch = 15,
  kHqgFinished = 17,
};

// Kinds of an HQG node line.
enum HQGlineKind : int32_t {
  kHqgLineOpen = 0,
  kHqgLinePruned = 1,
  kHqgLineFathomed = 2,
  kHqgLineResolve = 3,
  kHqgLineInfeasibleAssignment = 4,
  kHqgLineLast = 5,
};

struct HQGdata {
  OBX_context *context;
  MINLPdata *minlp;
  int32_t state;  // HQGstate
  int32_t debug;
  FILE *debugFile;
  MINLPtree *tree;
  MINLPnode *node;                // the node being processed
  MINLPlinCons *rowStore;         // the MINLP object's store of extra rows (borrowed)
  MINLPpseudoCosts *pseudoCosts;  // kept from the caller, not read here
  NODEroundState *rounding;       // owned
  double *rootLo;                 // working bounds of the MINLP object (borrowed)
  double *rootUp;
  int32_t roundingActive;
  int32_t nodeIinf;      // integer infeasibilities of the master solution; -1 unknown
  MINLPlinCons *master;  // owned: rows over the n variables and eta (index n)
  int32_t numNonlinCons;
  int32_t numNonlinNonzeros;
  int32_t fixedIntBetter;
  int32_t cutsActive;
  // Jacobian entries grouped by constraint, each group in Jacobian order.
  int64_t *conStart;    // m + 1
  int64_t *conEntries;  // nnzJ
};

HQGdata *HQGcreate(OBX_context *ctx, int32_t debug, FILE *debugFile, MINLPdata *minlp,
                   MINLPtree *tree, MINLPpseudoCosts *pseudoCosts, MINLPlinCons *rowStore,
                   double *rootLo, double *rootUp);
void HQGfree(HQGdata *hqg, OBX_context *ctx);

// 0 when the gap closed; a positive request of a sub-solve (the step is repeated); else a
// negative return code (limits, failed evaluations, builders, fatal sub-solves).
int HQGrun(HQGdata *hqg, double *x, double *lambda, int evalStatus, double *obj, double *c,
           double *objGrad, double *jac, double *hess, double *hessVector, void *userParams);

// A new master holding the rows of the linear constraints and, for a linear objective, the
// objective row at x; sets numNonlinCons and numNonlinNonzeros.
MINLPlinCons *HQGinitMaster(OBX_context *ctx, HQGdata *hqg, const double *x, const double *objGrad,
                            const double *jac, double f);
// The objective row (nonlinear objective) and the linearizations of the nonlinear constraints
// whose multiplier is not zero.
void HQGaddLinearizations(OBX_context *ctx, HQGdata *hqg, const double *x, const double *lambda,
                          const double *c, double f, const double *objGrad, const double *jac,
                          MINLPlinCons *master);
// The linearizations of the nonlinear constraints violated at x.
void HQGaddFeasLinearizations(OBX_context *ctx, HQGdata *hqg, const double *x, const double *c,
                              const double *jac, MINLPlinCons *master);
void HQGprintIter(HQGdata *hqg, int32_t iinf, int status, int32_t kind, double objective);
