// The serial branch and bound (mip_method 4): a resumable node loop that selects nodes, solves
// their relaxations, prunes by bound, solves fixed-integer problems at integral points, runs the
// node heuristics, branches and separates cuts until the gap closes, the tree empties or a limit
// is reached.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "mip/minlp.h"

struct MINLPnode;
struct MINLPtree;
struct MINLPpseudoCosts;
struct NODEstrongBranchState;
struct NODEroundState;

// Return codes of the mixed-integer search (first with an incumbent, second without).
constexpr int kRcMipTimeLimitFeas = -401;
constexpr int kRcMipTimeLimitInfeas = -411;
constexpr int kRcMipTreeEmptyFeas = -403;
constexpr int kRcMipTreeEmptyInfeas = -413;
constexpr int kRcMipTerminate = -404;
constexpr int kRcMipNodeLimitFeas = -406;
constexpr int kRcMipNodeLimitInfeas = -416;

// States of MINLPbbRun.
enum MINLPbbState : int32_t {
  kBbFirst = 0,
  kBbNextNode = 1,
  kBbBuildRelaxation = 2,
  kBbSolveRelaxation = 3,
  kBbIntegrality = 4,
  kBbSolveFixed = 5,
  kBbHeuristics = 6,
  kBbBranch = 7,
  kBbSeparate = 8,
  kBbFinished = 10,
};

// Kinds of a node line.
enum BbLineKind : int32_t {
  kLineOpen = 0,
  kLinePruned = 1,
  kLineFeasible = 2,
  kLineLast = 3,
};

struct MINLPbb {
  OBX_context *context;
  MINLPdata *minlp;
  int32_t state;  // MINLPbbState
  int32_t debug;
  FILE *debugFile;
  MINLPtree *tree;
  MINLPnode *node;
  MINLPlinCons *rowStore;
  MINLPpseudoCosts *pseudoCosts;
  NODEstrongBranchState *strongBranch;
  NODEroundState *rounding;
  double *rootLo;
  double *rootUp;
  int32_t roundingActive;
  int32_t nodeIinf;
  int32_t strongActive;
  int32_t strongDone;
  int32_t strongPrepared;  // the strong-branching record holds this node's point
  int32_t cutsActive;
  int32_t nodeMark;
  int32_t lastStatus;  // result of the current node's last solve
};

MINLPbb *MINLPbbCreate(OBX_context *ctx, int32_t debug, FILE *debugFile, MINLPdata *minlp,
                       MINLPtree *tree, MINLPpseudoCosts *pseudoCosts, MINLPlinCons *rowStore,
                       double *rootLo, double *rootUp);
void MINLPbbFree(MINLPbb *bb, OBX_context *ctx);
int MINLPbbRun(MINLPbb *bb, double *x, double *lambda, int evalStatus, double *obj, double *c,
               double *objGrad, double *jac, double *hess, double *hessVector, void *userParams);
void MINLPbbPrintNode(MINLPbb *bb, int32_t iinf, int status, int32_t kind, double objective);
