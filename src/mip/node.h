// One node of the serial branch-and-bound tree: its place in the tree, status and relaxation
// bound, the branching decision that made it with the bound changes and implied fixings, the
// handles of its continuous subproblem and its two cut pools. A node stores only what its own
// decision adds; the bounds in force are the working bounds tightened along the path to the root.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct CUTSpool;
struct GUBset;
struct NODEevalData;

// Node statuses (also the recorded status of a finished child).
enum NodeStatus : int32_t {
  kNodeNone = 0,
  kNodeBranched = 1,
  kNodeIntegerFeasible = 2,
  kNodeBoundNotGoodEnough = 3,
  kNodeInfeasible = 4,
  kNodeSubproblemError = 5,
};

// What the node's own decision is.
enum NodeDecision : int32_t {
  kDecisionNone = 0,
  kDecisionVariable = 1,
  kDecisionGub = 2,
  kDecisionBoundsOnly = 3,
};

enum BranchDirection : int32_t {
  kBranchDown = 1,  // upper bound lowered
  kBranchUp = 2,    // lower bound raised or value fixed
};

enum BoundSide : int32_t {
  kBoundSideLower = 1,
  kBoundSideUpper = 2,
};

struct MINLPnode {
  int32_t id;  // -1 for the root, else block * 10000 + slot
  int32_t isUnused;
  MINLPnode *parent;
  MINLPnode *child1;
  MINLPnode *child2;
  MINLPnode *child3;
  int32_t status;  // NodeStatus
  int32_t level;   // depth, root 0
  int32_t hasSolution;
  double solutionObj;
  double *solutionX;
  int32_t *varStatus;
  int32_t *conStatus;
  int32_t numStoredVars;
  int32_t numStoredCons;
  int32_t sense;  // 0 minimize, 1 maximize
  int32_t hasBound;
  double bound;
  int32_t childStatus[3];
  double childBound[3];
  int32_t decisionKind;  // NodeDecision
  int32_t branchVar;
  int32_t branchDir;  // BranchDirection
  double branchLo;
  double branchUp;
  int32_t gubIndex;
  int32_t gubCon;
  int32_t gubZeroCount;
  int32_t *gubZeroVars;
  int32_t gubOneCount;
  int32_t *gubOneVars;
  int32_t numFixed;
  int32_t fixedCapacity;
  int32_t *fixedVars;
  double *fixedValues;
  int32_t numBoundChanges;
  int32_t boundChangeCapacity;
  int32_t *boundChangeVars;
  int32_t *boundChangeSides;  // BoundSide
  double *boundChangeValues;
  int32_t isNlp;      // 1 NLP subproblem, 0 HQG linear program, -1 not set
  int32_t feasSlack;  // feasibility form
  int32_t fixedInt;
  int32_t feasPump;
  int32_t strongBranch;
  int32_t mpec;
  int32_t hasIntPoint;
  double *intPoint;
  int32_t subReused;  // the subproblem handles are borrowed from the root
  int32_t debug;
  int32_t outsub;
  FILE *debugFile;
  int32_t isLinear;
  NODEevalData *evalData;
  OBX_context *subContext;
  double *subX;
  double *subLambda;
  double *subC;
  double *subObjGrad;
  double *subJac;
  double *subHess;
  double *subHessVec;
  double *evalX;
  double *evalLambda;
  double *roundedPoint;
  CUTSpool *localPool;   // cuts loaded for this node
  CUTSpool *globalPool;  // cuts separated at this node
  int32_t *varTypes;     // n
  int32_t numCons;       // m of the user problem
  int32_t numGlobalScopeCuts;
  int32_t numPoolCuts;
  int32_t numLocalScopeCuts;
  double diveScore;
};

// Life cycle.
MINLPnode *NODEcreate(OBX_context *ctx, int32_t id, int32_t debug, FILE *debugFile,
                      int32_t isLinear);
void NODEinit(OBX_context *ctx, MINLPnode *node, MINLPnode *parent, int32_t sense, int32_t outsub,
              int32_t makePools);
// Releases what the node's decision and results own and marks the slot unused; the subproblem
// handles stay so that a reused slot continues with them.
void NODEreset(MINLPnode *node, int32_t freePools);
void NODEfree(MINLPnode *node, int32_t freeSub, int32_t freePools);
// Statuses 2-5 of a node with a parent are recorded in the parent's child slot, which is
// cleared, and the node is reset.
void NODEsetStatus(int32_t status, MINLPnode *node, int32_t freePools);
// Releases the sub-context, its evaluation record and the nine subproblem arrays.
void NODEfreeSubproblem(MINLPnode *node);

// Structure.
void NODEsetChild1(MINLPnode *child, MINLPnode *parent);
void NODEsetChild2(MINLPnode *child, MINLPnode *parent);
void NODEsetChild3(MINLPnode *child, MINLPnode *parent);
MINLPnode *NODEgetParent(const MINLPnode *node);
MINLPnode *NODEgetChild1(const MINLPnode *node);
MINLPnode *NODEgetChild2(const MINLPnode *node);
MINLPnode *NODEgetChild3(const MINLPnode *node);
int32_t NODEgetId(const MINLPnode *node);
int32_t NODEisUnused(const MINLPnode *node);
int32_t NODEgetStatus(const MINLPnode *node);
int32_t NODEgetLevel(const MINLPnode *node);
int32_t NODEisRoot(const MINLPnode *node);

// Subproblem handles.
OBX_context *NODEgetSubproblem(const MINLPnode *node, NODEevalData **evalData, double **subX,
                               double **subLambda, double **subC, double **subObjGrad,
                               double **subJac, double **subHess, double **subHessVec,
                               double **evalX, double **evalLambda);
OBX_context *NODEgetSubContext(const MINLPnode *node);
NODEevalData *NODEgetEvalData(const MINLPnode *node);
double *NODEgetSubX(const MINLPnode *node);
void NODEsetSubReused(MINLPnode *node, int32_t reused);
void NODEborrowSubproblem(OBX_context *subContext, NODEevalData *evalData, double *subX,
                          double *subLambda, double *subC, double *subObjGrad, double *subJac,
                          double *subHess, double *subHessVec, double *evalX, double *evalLambda,
                          MINLPnode *node);
void NODEclearSubproblem(OBX_context *ctx, MINLPnode *node, int32_t makePools);

// Pools and their counts.
CUTSpool *NODElocalCutPool(const MINLPnode *node);
CUTSpool *NODEglobalCutPool(const MINLPnode *node);
int32_t NODEnumLocalPoolCuts(const MINLPnode *node);
int32_t NODEnumGlobalPoolCuts(const MINLPnode *node);
void NODEfreeLocalCutPool(MINLPnode *node);
void NODEsetNumGlobalScopeCuts(MINLPnode *node, int32_t count);
void NODEsetNumPoolCuts(MINLPnode *node, int32_t count);
void NODEsetNumLocalScopeCuts(MINLPnode *node, int32_t count);
int32_t NODEgetNumGlobalScopeCuts(const MINLPnode *node);
int32_t NODEgetNumPoolCuts(const MINLPnode *node);
int32_t NODEgetNumLocalScopeCuts(const MINLPnode *node);

int32_t *NODEgetVarTypes(const MINLPnode *node);
int32_t NODEgetNumCons(const MINLPnode *node);
int32_t NODEgetRawBranchVar(const MINLPnode *node);
// The branched variable and direction of a variable decision, else -1.
int32_t NODEbranchVar(const MINLPnode *node);
int32_t NODEbranchDir(const MINLPnode *node);
// The branched variable's bounds of a variable decision, else -DBL_MAX, +DBL_MAX.
double NODEbranchLo(const MINLPnode *node);
double NODEbranchUp(const MINLPnode *node);
void NODEsetDiveScore(MINLPnode *node, double score);
double NODEgetDiveScore(const MINLPnode *node);

// Relaxation bound: the stored one, else the neutral bound of the sense (-DBL_MAX when
// minimizing, +DBL_MAX when maximizing).
double NODEgetBound(const MINLPnode *node);
void NODEsetBound(MINLPnode *node, double value);

// Branching decisions. rootLo and rootUp are the working variable bounds of the solve.
void NODEsetVarBranch(MINLPnode *node, OBX_context *ctx, int32_t var, int32_t dir,
                      const double *rootLo, const double *rootUp, double lo, double up,
                      const GUBset *gubSet);
void NODEsetGubBranch(MINLPnode *node, OBX_context *ctx, int32_t gub, int32_t con,
                      int32_t zeroCount, const int32_t *zeroVars, int32_t oneCount,
                      const int32_t *oneVars);
void NODEmarkBoundsOnly(MINLPnode *node);
// Side of var in the nearest GUB decision on gub along the path: 0 zero list, 1 one list, -1 none.
int32_t NODEgubSide(const MINLPnode *node, int32_t gub, int32_t var);
// Bounds that the node's own data impose on var (+-DBL_MAX when it has no decision).
double NODEupperBound(const MINLPnode *node, int32_t var);
double NODElowerBound(const MINLPnode *node, int32_t var);
int32_t NODEisVarFixed(const MINLPnode *node, int32_t var);
// rootUp[var] / rootLo[var] tightened by every node on the path that mentions var.
double NODEeffUpperBound(const MINLPnode *node, const double *rootUp, int32_t var);
double NODEeffLowerBound(const MINLPnode *node, const double *rootLo, int32_t var);

// Calls the user's mixed-integer node callback: 0, or -504 / -500 when it returned a negative
// value (status 5 and the return code are then set on ctx). node may be NULL.
int NODEcallUserCallback(OBX_context *ctx, MINLPnode *node, void *userParams);

void NODEdump(FILE *file, const MINLPnode *node, const char *title);
// The solve statistics of the node's sub-context (nothing without one).
void NODEprintSolveStats(const MINLPnode *node, FILE *file);
