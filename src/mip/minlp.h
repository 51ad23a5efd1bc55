// The run record of one mixed-integer solve and its resumable state machine MINLPrun, which
// evaluates the start point and hands the search to the method that option mip_method selects.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct MINLPnode;
struct MINLPtree;
struct MISQPdata;
struct MINLPbb;
struct MINLPlinCons;
struct MINLPpseudoCosts;
struct MINLPheuristic;
struct HQGdata;

// States of MINLPrun.
enum MINLPstate : int32_t {
  kMinlpCreated = 0,
  kMinlpValuesEvaluated = 1,
  kMinlpDerivativesEvaluated = 2,
  kMinlpRootSetUp = 3,
  kMinlpRootSolving = 4,
  kMinlpRootFixedSetUp = 5,
  kMinlpRootFixedSolving = 6,
  kMinlpRootHeuristics = 7,
  kMinlpMethodCreated = 8,
  kMinlpMethodRunning = 9,
  kMinlpFinished = 10,
  kMinlpFailed = 11,
};

// Values of option mip_method once AUTO is resolved.
enum MipMethod : int32_t {
  kMipMethodAuto = 0,
  kMipMethodTreeSearch = 1,
  kMipMethodHqg = 2,
  kMipMethodMisqp = 3,
  kMipMethodBranchAndBound = 4,
};

struct MINLPdata {
  OBX_context *context;       // root context of the solve
  int32_t state;              // MINLPstate
  MISQPdata *misqp;           // method object of mip_method 3
  int32_t numNodes;           // nodes solved (the root relaxation is node 1)
  int32_t numBinVars;         // variables of type 2
  int32_t numIntVars;         // variables of type 1
  int32_t isLinear;
  int32_t isConvex;
  int32_t reuseSubContexts;   // nodes reuse the root's subproblem context
  int32_t haveIncumbent;
  int32_t heuristicActive;
  double incumbentObj;        // worst value of the sense while there is no incumbent
  double *incumbentX;         // n
  double *incumbentLambda;    // m + n
  double *incumbentC;         // m
  double *rootX;              // n: last solution of the root relaxation
  double *xLoBnds;            // n: working bounds, only ever tightened by the search
  double *xUpBnds;
  int32_t debug;              // mip_debug; 0 when the debug file could not be opened
  FILE *debugFile;            // "odbg_mip.log" while debug > 0
  int32_t numSolves;          // subproblem solves started
  int32_t totalIters;         // iterations over all subproblem solves
  int32_t cutsActive;         // cut pools are in use
  int32_t numBoundRecords;    // "Bound%d" records of the JSON statistics
  int32_t numSolutionRecords; // "Solution%d" records of the JSON statistics

  // ---- Node tree of the serial methods ----
  MINLPtree *tree;  // NULL for MISQP and the parallel tree search

  // ---- Root phase and serial branch and bound ----
  MINLPbb *bb;                    // method object of mip_method 4
  MINLPpseudoCosts *pseudoCosts;  // mip_branchrule 2 or 3
  MINLPlinCons *linCons;          // linear rows with the root cuts

  // ---- Heuristic search of the root phase and the Hybrid QG method ----
  MINLPheuristic *heuristic;      // exists while the root heuristic search runs
  int32_t savedNlpMirRequested;   // cut requests held back while the heuristic search runs
  int32_t savedLiftProjectRequested;
  HQGdata *hqg;                   // method object of mip_method 2
};

// A zeroed record for the problem on ctx; out of memory leaves by the error exit (-503).
MINLPdata *MINLPcreate(OBX_context *ctx, int32_t isLinear, int32_t isConvex);

// Runs the state machine from its current state: 0, a positive request code of a subproblem
// solve (the state is kept), or a negative return code. x, lambda, obj, c, objGrad and jac are
// the context's user-space arrays.
int MINLPrun(MINLPdata *minlp, double *x, double *lambda, int evalStatus, double *obj,
             double *c, double *objGrad, double *jac, double *hess, double *hessVector,
             void *userParams);

// Publishes the results into the context (when a tree exists), frees everything the record owns
// and the record; NULL does nothing.
void MINLPfree(MINLPdata *minlp);

// After a node of a serial method: publishes the results into the context and calls the user's
// mixed-integer node callback with node (which may be NULL). 0, or the callback's failure code
// (-504 or -500). Nothing happens without a tree.
int MINLPpublishResults(MINLPdata *minlp, MINLPnode *node);
