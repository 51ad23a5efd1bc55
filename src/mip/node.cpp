// Node record of the serial branch-and-bound tree: life cycle, structure and handle accessors,
// the relaxation bound, and the recording of branching decisions with their GUB implications.
#include "mip/node.h"

#include <float.h>
#include <string.h>

#include <algorithm>

#include "core/memory.h"
#include "cuts/cut_pool.h"
#include "mip/gub.h"
#include "mip/node_eval_data.h"

namespace {

// A sense with this value maximises; the code below treats a sense with a different value as
// minimisation.
constexpr int32_t kMaximize = 1;
// Room for fixings grows by this many entries at a time, so the first fixing of a node allocates 8
// slots and the ninth raises the capacity to 16.
constexpr int32_t kFixingGrowth = 8;

// The bound of a node that cannot contain a better solution is the other extreme; this is the
// neutral one, which a node without a bound counts as.
double neutralBound(int32_t sense) { return sense == kMaximize ? DBL_MAX : -DBL_MAX; }

// NODEreset clears the pointers held here even when it is told not to free the pools, so whoever
// wants them released must call this before the record is wiped.
void freePoolsAndTypes(MINLPnode *node) {
  poolDestroy(&node->localPool);
  poolDestroy(&node->globalPool);
  freeIntArray(&node->varTypes);
}

// Looks only at the record of p, not at its ancestors: the branching variable, the fixings and the
// bound changes. Members listed in a GUB decision do not count here; NODEgubSide answers for
// those.
bool mentions(const MINLPnode *p, int32_t var) {
  if (p->decisionKind == kDecisionVariable && p->branchVar == var) return true;
  for (int32_t k = 0; k < p->numFixed; k++)
    if (p->fixedVars[k] == var) return true;
  for (int32_t k = 0; k < p->numBoundChanges; k++)
    if (p->boundChangeVars[k] == var) return true;
  return false;
}

// Adds one fixing to the record of the node. Both arrays share one capacity and must grow
// together, so that index numFixed is valid in each. No check for duplicates is made here; the
// callers test NODEisVarFixed first.
void appendFixing(OBX_context *ctx, MINLPnode *node, int32_t var, double value) {
  if (node->numFixed == node->fixedCapacity) {
    const uint64_t capacity = static_cast<uint64_t>(node->fixedCapacity) + kFixingGrowth;
    allocIntArray(ctx, &node->fixedVars, capacity);
    allocDoubleArray(ctx, &node->fixedValues, capacity);
    node->fixedCapacity = static_cast<int32_t>(capacity);
  }
  node->fixedVars[node->numFixed] = var;
  node->fixedValues[node->numFixed] = value;
  node->numFixed++;
}

// Fixing var to 1 sets every other member of the GUB to 0, unless it is fixed on the path,
// already on the zero side of a GUB decision, or held above 0 by its bounds.
void impliedByOne(OBX_context *ctx, MINLPnode *node, const GUBset *set, int32_t g, int32_t var,
                  const double *rootLo) {
  // The cursor starts at -1 and is advanced by GUBnextMember; a negative member ends the walk.
  int32_t cursor = -1;
  for (int32_t w = GUBnextMember(set, g, &cursor); w >= 0; w = GUBnextMember(set, g, &cursor)) {
    // The path test starts at this node, so it also sees fixings appended a moment ago. When two
    // GUBs of the branching variable share a member, the second one finds it fixed and adds no
    // duplicate.
    if (w == var || NODEisVarFixed(node, w) || NODEgubSide(node, g, w) == 0) continue;
    // A member whose effective lower bound is 1, for example, cannot go to 0; adding the fixing
    // would give it crossing bounds.
    if (NODEeffLowerBound(node, rootLo, w) > 0) continue;
    appendFixing(ctx, node, w, 0.0);
  }
}

// Fixing var to 0 in an equality GUB: when exactly one free member remains on var's side, that
// member is implied (to 1, or to 0 on the zero side).
void impliedByZero(OBX_context *ctx, MINLPnode *node, const GUBset *set, int32_t g, int32_t var,
                   const double *rootLo, const double *rootUp) {
  // The side is 0 or 1 after a GUB decision on the path that lists var, and -1 without one. Only
  // members with the same answer are candidates.
  const int32_t side = NODEgubSide(node, g, var);
  int32_t found = -1;
  int32_t cursor = -1;
  for (int32_t w = GUBnextMember(set, g, &cursor); w >= 0; w = GUBnextMember(set, g, &cursor)) {
    if (w == var || NODEisVarFixed(node, w) || NODEgubSide(node, g, w) != side) continue;
    // A second free member means that nothing is implied yet. With members a, b and c, where a was
    // fixed to 0 higher up and b is now set to 0, only c is found and gets 1; had a still been
    // free, the walk would end here.
    if (found >= 0) return;
    found = w;
  }
  if (found < 0) return;
  if (side != 0) {
    // The fixing is recorded only if the effective upper bound leaves room for 1; otherwise the
    // node gets no implication from this GUB.
    if (NODEeffUpperBound(node, rootUp, found) >= 1) appendFixing(ctx, node, found, 1.0);
  } else if (NODEeffLowerBound(node, rootLo, found) <= 0) {
    appendFixing(ctx, node, found, 0.0);
  }
}

}  // namespace

// The new record is marked unused and has no place in a tree yet; NODEinit must run before it
// serves as a node.
MINLPnode *NODEcreate(OBX_context *ctx, int32_t id, int32_t debug, FILE *debugFile,
                      int32_t isLinear) {
  MINLPnode *node = nullptr;
  allocMemory(ctx, &node, sizeof(MINLPnode));
  node->id = id;
  node->isUnused = 1;
  node->debug = debug;
  node->debugFile = debugFile;
  node->isLinear = isLinear;
  return node;
}

// Turns an unused or recycled record into a live node below parent, or into a root when parent is
// null. The link is made in one direction only: the child slot of the parent is filled separately
// through NODEsetChild1, NODEsetChild2 or NODEsetChild3.
void NODEinit(OBX_context *ctx, MINLPnode *node, MINLPnode *parent, int32_t sense, int32_t outsub,
              int32_t makePools) {
  // This must come first, because the reset zeroes the record and would wipe fields set earlier.
  // It passes makePools on, so old pools and types are released exactly when new ones are about to
  // be made.
  NODEreset(node, makePools);
  node->isUnused = 0;
  node->parent = parent;
  node->child1 = node->child2 = node->child3 = nullptr;
  node->sense = sense;
  // Starts at the worst objective for the sense, so that a real solution value compares as better.
  node->solutionObj = sense == kMaximize ? -DBL_MAX : DBL_MAX;
  node->outsub = outsub;
  node->status = kNodeNone;
  node->level = parent ? parent->level + 1 : 0;
  node->decisionKind = kDecisionNone;
  node->branchVar = -1;
  // An infinite interval restricts nothing until NODEsetVarBranch stores the real one.
  node->branchLo = -DBL_MAX;
  node->branchUp = DBL_MAX;
  node->gubIndex = -1;
  node->isNlp = -1;
  if (makePools) {
    if (parent == nullptr) {
      // Only a root gets its global pool here. The size is the number of linear inequalities, at
      // least 2 and at most the default: with none of them 2 is requested, with 40 it is 40 unless
      // poolDefaultSize is lower.
      const int32_t size = std::min(poolDefaultSize(), std::max(2, ctx->numLinIneqCons));
      node->globalPool = poolCreate(ctx, node, kCutPoolGlobal, size);
    }
    const uint64_t n = ctx->app_n > 0 ? static_cast<uint64_t>(ctx->app_n) : 0;
    // The node holds its own copy of the variable types, so changing them in the node leaves the
    // array of the context alone.
    allocIntArray(ctx, &node->varTypes, n);
    if (n > 0 && ctx->app_varType) memcpy(node->varTypes, ctx->app_varType, sizeof(int32_t) * n);
  }
  node->numCons = ctx->app_m;
}

// Frees the arrays that belong to one use of the node, then zeroes the record and puts back its
// identity, its debug settings and its subproblem pointers. Tree links, decision, bound and status
// are lost, so anything still needed must be read before the call.
void NODEreset(MINLPnode *node, int32_t freePools) {
  if (freePools) freePoolsAndTypes(node);
  freeDoubleArray(&node->solutionX);
  freeIntArray(&node->varStatus);
  freeIntArray(&node->conStatus);
  freeIntArray(&node->gubZeroVars);
  freeIntArray(&node->gubOneVars);
  freeIntArray(&node->fixedVars);
  freeDoubleArray(&node->fixedValues);
  freeIntArray(&node->boundChangeVars);
  freeIntArray(&node->boundChangeSides);
  freeDoubleArray(&node->boundChangeValues);
  freeDoubleArray(&node->intPoint);
  freeDoubleArray(&node->roundedPoint);
  MINLPnode kept;
  // The copy is taken after the frees and before the wipe; only the fields named below are carried
  // over from it.
  memcpy(&kept, node, sizeof(MINLPnode));
  memset(node, 0, sizeof(MINLPnode));
  node->id = kept.id;
  node->debug = kept.debug;
  node->outsub = kept.outsub;
  node->debugFile = kept.debugFile;
  node->isLinear = kept.isLinear;
  // The subproblem context and its work arrays survive, so a recycled record can use them again
  // without a new set-up. They are released only through NODEfreeSubproblem.
  node->evalData = kept.evalData;
  node->subContext = kept.subContext;
  node->subX = kept.subX;
  node->subLambda = kept.subLambda;
  node->subC = kept.subC;
  node->subObjGrad = kept.subObjGrad;
  node->subJac = kept.subJac;
  node->subHess = kept.subHess;
  node->subHessVec = kept.subHessVec;
  node->evalX = kept.evalX;
  node->evalLambda = kept.evalLambda;
  node->isUnused = 1;
}

// Releases the context and work arrays of the node. Since NODEborrowSubproblem shares bare
// pointers between nodes, this may run for just one of the holders; the others would be left with
// dangling pointers.
void NODEfreeSubproblem(MINLPnode *node) {
  if (node == nullptr) return;
  if (node->subContext) {
    // The context is released through the interface it was created with, as newApi tells.
    if (node->subContext->newApi)
      OB_free(&node->subContext);
    else
      OBX_free(&node->subContext);
    node->subContext = nullptr;
  }
  freeMemory(&node->evalData);
  freeDoubleArray(&node->subX);
  freeDoubleArray(&node->subLambda);
  freeDoubleArray(&node->subC);
  freeDoubleArray(&node->subObjGrad);
  freeDoubleArray(&node->subJac);
  freeDoubleArray(&node->subHess);
  freeDoubleArray(&node->subHessVec);
  freeDoubleArray(&node->evalX);
  freeDoubleArray(&node->evalLambda);
}

// With freeSub 0 the subproblem pointers are dropped without being released, which is what a node
// with a borrowed subproblem needs. The pointer is passed by value, so the caller's own copy still
// holds the old address afterwards and must not be used.
void NODEfree(MINLPnode *node, int32_t freeSub, int32_t freePools) {
  if (node == nullptr) return;
  // Pools go first, because the reset below runs with 0 and would wipe their pointers unfreed.
  if (freePools) freePoolsAndTypes(node);
  if (freeSub) NODEfreeSubproblem(node);
  NODEreset(node, 0);
  freeMemory(&node);
}

// Statuses from kNodeIntegerFeasible to kNodeSubproblemError finish a node that has a parent: its
// result moves into the parent, the child link is cut and the record is recycled. After that the
// status must be read from childStatus of the parent, as the node's own is zeroed. A root just
// stores the status and keeps its data.
void NODEsetStatus(int32_t status, MINLPnode *node, int32_t freePools) {
  node->status = status;
  if (status < kNodeIntegerFeasible || status > kNodeSubproblemError || node->parent == nullptr)
    return;
  MINLPnode *parent = node->parent;
  MINLPnode **slots[3] = {&parent->child1, &parent->child2, &parent->child3};
  for (int k = 0; k < 3; k++) {
    if (*slots[k] != node) continue;
    // Status and bound are saved under the slot number of the child, before the reset erases them.
    // Without a bound the parent gets the neutral extreme, -DBL_MAX when minimising, so the
    // missing value cannot pass for a proven one.
    parent->childStatus[k] = status;
    parent->childBound[k] =
        node->hasBound ? node->bound : (node->sense == kMaximize ? DBL_MAX : -DBL_MAX);
    *slots[k] = nullptr;
    break;
  }
  // From here on the record is unused and can be given to another node by NODEinit.
  NODEreset(node, freePools);
}

void NODEsetChild1(MINLPnode *child, MINLPnode *parent) { parent->child1 = child; }
void NODEsetChild2(MINLPnode *child, MINLPnode *parent) { parent->child2 = child; }
void NODEsetChild3(MINLPnode *child, MINLPnode *parent) { parent->child3 = child; }
MINLPnode *NODEgetParent(const MINLPnode *node) { return node->parent; }
MINLPnode *NODEgetChild1(const MINLPnode *node) { return node->child1; }
MINLPnode *NODEgetChild2(const MINLPnode *node) { return node->child2; }
MINLPnode *NODEgetChild3(const MINLPnode *node) { return node->child3; }
int32_t NODEgetId(const MINLPnode *node) { return node->id; }
int32_t NODEisUnused(const MINLPnode *node) { return node->isUnused; }
int32_t NODEgetStatus(const MINLPnode *node) { return node->status; }
int32_t NODEgetLevel(const MINLPnode *node) { return node->level; }
int32_t NODEisRoot(const MINLPnode *node) { return node->parent == nullptr ? 1 : 0; }

// Each output is optional and is skipped when null. The pointers handed out are those the node
// holds, not copies, so they become invalid once the subproblem is freed.
OBX_context *NODEgetSubproblem(const MINLPnode *node, NODEevalData **evalData, double **subX,
                               double **subLambda, double **subC, double **subObjGrad,
                               double **subJac, double **subHess, double **subHessVec,
                               double **evalX, double **evalLambda) {
  if (evalData) *evalData = node->evalData;
  if (subX) *subX = node->subX;
  if (subLambda) *subLambda = node->subLambda;
  if (subC) *subC = node->subC;
  if (subObjGrad) *subObjGrad = node->subObjGrad;
  if (subJac) *subJac = node->subJac;
  if (subHess) *subHess = node->subHess;
  if (subHessVec) *subHessVec = node->subHessVec;
  if (evalX) *evalX = node->evalX;
  if (evalLambda) *evalLambda = node->evalLambda;
  return node->subContext;
}

OBX_context *NODEgetSubContext(const MINLPnode *node) { return node->subContext; }
NODEevalData *NODEgetEvalData(const MINLPnode *node) { return node->evalData; }
double *NODEgetSubX(const MINLPnode *node) { return node->subX; }
void NODEsetSubReused(MINLPnode *node, int32_t reused) { node->subReused = reused; }

// Copies pointers only; the work arrays are then shared with the lender. Nothing the node held
// before is released, so its own subproblem must have been freed or handed on already.
void NODEborrowSubproblem(OBX_context *subContext, NODEevalData *evalData, double *subX,
                          double *subLambda, double *subC, double *subObjGrad, double *subJac,
                          double *subHess, double *subHessVec, double *evalX, double *evalLambda,
                          MINLPnode *node) {
  node->subContext = subContext;
  node->evalData = evalData;
  node->subX = subX;
  node->subLambda = subLambda;
  node->subC = subC;
  node->subObjGrad = subObjGrad;
  node->subJac = subJac;
  node->subHess = subHess;
  node->subHessVec = subHessVec;
  node->evalX = evalX;
  node->evalLambda = evalLambda;
  node->subReused = 1;
}

// Forgets the subproblem without freeing it, so that a lender keeps its data intact.
void NODEclearSubproblem(OBX_context *ctx, MINLPnode *node, int32_t makePools) {
  NODEborrowSubproblem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, node);
  // The borrow call above has just set this flag to 1, so it has to be cleared after that call.
  node->subReused = 0;
  // A node below the root gets its global pool here, sized by the local-scope cuts counted in its
  // parent; NODEinit creates one only for a root.
  if (makePools && node->parent)
    node->globalPool = poolCreate(ctx, node, kCutPoolGlobal, node->parent->numLocalScopeCuts);
}

CUTSpool *NODElocalCutPool(const MINLPnode *node) { return node->localPool; }
CUTSpool *NODEglobalCutPool(const MINLPnode *node) { return node->globalPool; }
int32_t NODEnumLocalPoolCuts(const MINLPnode *node) {
  return node->localPool ? poolNumCuts(node->localPool) : 0;
}
int32_t NODEnumGlobalPoolCuts(const MINLPnode *node) {
  return node->globalPool ? poolNumCuts(node->globalPool) : 0;
}
void NODEfreeLocalCutPool(MINLPnode *node) { poolDestroy(&node->localPool); }
void NODEsetNumGlobalScopeCuts(MINLPnode *node, int32_t count) {
  node->numGlobalScopeCuts = count;
}
void NODEsetNumPoolCuts(MINLPnode *node, int32_t count) { node->numPoolCuts = count; }
void NODEsetNumLocalScopeCuts(MINLPnode *node, int32_t count) { node->numLocalScopeCuts = count; }
int32_t NODEgetNumGlobalScopeCuts(const MINLPnode *node) { return node->numGlobalScopeCuts; }
int32_t NODEgetNumPoolCuts(const MINLPnode *node) { return node->numPoolCuts; }
int32_t NODEgetNumLocalScopeCuts(const MINLPnode *node) { return node->numLocalScopeCuts; }

int32_t *NODEgetVarTypes(const MINLPnode *node) { return node->varTypes; }
int32_t NODEgetNumCons(const MINLPnode *node) { return node->numCons; }
// Returns the stored index whatever the kind of decision, whereas NODEbranchVar gives -1 unless
// the node branched on a variable.
int32_t NODEgetRawBranchVar(const MINLPnode *node) { return node->branchVar; }
int32_t NODEbranchVar(const MINLPnode *node) {
  return node->decisionKind == kDecisionVariable ? node->branchVar : -1;
}
int32_t NODEbranchDir(const MINLPnode *node) {
  return node->decisionKind == kDecisionVariable ? node->branchDir : -1;
}
// Other kinds of decision answer with an infinite bound, which leaves a maximum over several
// bounds unchanged; NODEbranchUp mirrors this.
double NODEbranchLo(const MINLPnode *node) {
  return node->decisionKind == kDecisionVariable ? node->branchLo : -DBL_MAX;
}
double NODEbranchUp(const MINLPnode *node) {
  return node->decisionKind == kDecisionVariable ? node->branchUp : DBL_MAX;
}
void NODEsetDiveScore(MINLPnode *node, double score) { node->diveScore = score; }
double NODEgetDiveScore(const MINLPnode *node) { return node->diveScore; }

double NODEgetBound(const MINLPnode *node) {
  return node->hasBound ? node->bound : neutralBound(node->sense);
}

// The separate flag is needed because 0 is a valid bound and also what a reset leaves in the
// field.
void NODEsetBound(MINLPnode *node, double value) {
  node->hasBound = 1;
  node->bound = value;
}

void NODEsetVarBranch(MINLPnode *node, OBX_context *ctx, int32_t var, int32_t dir,
                      const double *rootLo, const double *rootUp, double lo, double up,
                      const GUBset *gubSet) {
  // The decision is stored before the implications are worked out, because NODEisVarFixed and the
  // effective bounds skip a node whose kind is still kDecisionNone and would miss the fixings
  // added below.
  node->decisionKind = kDecisionVariable;
  node->branchVar = var;
  node->branchDir = dir;
  node->branchLo = lo;
  node->branchUp = up;
  // Only a branch that fixes the variable implies anything: an interval from 3 to 7 stops here.
  if (ctx->mip_implications == 0 || lo != up || gubSet == nullptr) return;
  int32_t cursor = -1;
  for (int32_t g = GUBnextOfVar(gubSet, var, &cursor); g >= 0;
       g = GUBnextOfVar(gubSet, var, &cursor)) {
    // At 1 the other members must be 0 in any GUB. At 0 only an equality GUB says something, since
    // in an inequality the members may all be 0. A variable fixed at another value, such as 2,
    // matches neither case.
    if (lo == 1.0)
      impliedByOne(ctx, node, gubSet, g, var, rootLo);
    else if (lo == 0.0 && GUBisEquality(gubSet, g))
      impliedByZero(ctx, node, gubSet, g, var, rootLo, rootUp);
  }
}

// Stores a split of the GUB members into a zero side and a one side. The lists are copied, so the
// caller keeps its arrays; a negative count is taken as 0 and its list is not read.
void NODEsetGubBranch(MINLPnode *node, OBX_context *ctx, int32_t gub, int32_t con,
                      int32_t zeroCount, const int32_t *zeroVars, int32_t oneCount,
                      const int32_t *oneVars) {
  node->decisionKind = kDecisionGub;
  node->gubIndex = gub;
  node->gubCon = con;
  node->gubZeroCount = std::max(zeroCount, 0);
  node->gubOneCount = std::max(oneCount, 0);
  if (node->gubZeroCount > 0) {
    allocIntArray(ctx, &node->gubZeroVars, static_cast<uint64_t>(node->gubZeroCount));
    memcpy(node->gubZeroVars, zeroVars, sizeof(int32_t) * node->gubZeroCount);
  }
  if (node->gubOneCount > 0) {
    allocIntArray(ctx, &node->gubOneVars, static_cast<uint64_t>(node->gubOneCount));
    memcpy(node->gubOneVars, oneVars, sizeof(int32_t) * node->gubOneCount);
  }
}

// The bound functions ignore a node of kind kDecisionNone, so a node that only carries fixings or
// bound changes needs this mark for them to take effect. A real branching decision is left as it
// is.
void NODEmarkBoundsOnly(MINLPnode *node) {
  if (node->decisionKind == kDecisionNone) node->decisionKind = kDecisionBoundsOnly;
}

// Walks from the node to the root, and the nearest decision on this GUB that lists var settles the
// side. A decision on the same GUB that does not list it is passed over, and the search goes on
// upwards.
int32_t NODEgubSide(const MINLPnode *node, int32_t gub, int32_t var) {
  for (const MINLPnode *p = node; p; p = p->parent) {
    if (p->decisionKind != kDecisionGub || p->gubIndex != gub) continue;
    for (int32_t k = 0; k < p->gubZeroCount; k++)
      if (p->gubZeroVars[k] == var) return 0;
    for (int32_t k = 0; k < p->gubOneCount; k++)
      if (p->gubOneVars[k] == var) return 1;
  }
  return -1;
}

// The tightest upper bound from this node's record alone, without root bounds or ancestors. With a
// branch bound of 5 and an upper bound change to 3 the result is 3; DBL_MAX means the node sets no
// limit.
double NODEupperBound(const MINLPnode *node, int32_t var) {
  if (node->decisionKind == kDecisionNone) return DBL_MAX;
  double up = DBL_MAX;
  if (node->decisionKind == kDecisionVariable && node->branchVar == var)
    up = std::min(up, node->branchUp);
  // A fixing carries no side: it limits the variable from above here and from below in
  // NODElowerBound, which makes the two results meet.
  for (int32_t k = 0; k < node->numFixed; k++)
    if (node->fixedVars[k] == var) up = std::min(up, node->fixedValues[k]);
  for (int32_t k = 0; k < node->numBoundChanges; k++)
    if (node->boundChangeVars[k] == var && node->boundChangeSides[k] == kBoundSideUpper)
      up = std::min(up, node->boundChangeValues[k]);
  return up;
}

// The mirror of NODEupperBound: the largest of the lower limits wins, and -DBL_MAX means none.
double NODElowerBound(const MINLPnode *node, int32_t var) {
  if (node->decisionKind == kDecisionNone) return -DBL_MAX;
  double lo = -DBL_MAX;
  if (node->decisionKind == kDecisionVariable && node->branchVar == var)
    lo = std::max(lo, node->branchLo);
  for (int32_t k = 0; k < node->numFixed; k++)
    if (node->fixedVars[k] == var) lo = std::max(lo, node->fixedValues[k]);
  for (int32_t k = 0; k < node->numBoundChanges; k++)
    if (node->boundChangeVars[k] == var && node->boundChangeSides[k] == kBoundSideLower)
      lo = std::max(lo, node->boundChangeValues[k]);
  return lo;
}

// Reports a variable as fixed when one node on the path closes its interval by its own record. The
// limits of different nodes are not combined, and root bounds are not considered; callers needing
// those use the effective bounds.
int32_t NODEisVarFixed(const MINLPnode *node, int32_t var) {
  for (const MINLPnode *p = node; p; p = p->parent) {
    if (p->decisionKind == kDecisionNone || !mentions(p, var)) continue;
    if (NODElowerBound(p, var) == NODEupperBound(p, var)) return 1;
  }
  return 0;
}

// Intersects the root bound with the limits of every node on the path, this one included. With a
// root bound of 10, 6 from an ancestor and 4 from the node the result is 4. Taking the minimum
// makes the order of the walk irrelevant.
double NODEeffUpperBound(const MINLPnode *node, const double *rootUp, int32_t var) {
  double up = rootUp[var];
  for (const MINLPnode *p = node; p; p = p->parent)
    if (p->decisionKind != kDecisionNone && mentions(p, var))
      up = std::min(up, NODEupperBound(p, var));
  return up;
}

// Works like NODEeffUpperBound with the maximum: a root bound of 0 and a branch to at least 2 on
// the path give 2.
double NODEeffLowerBound(const MINLPnode *node, const double *rootLo, int32_t var) {
  double lo = rootLo[var];
  for (const MINLPnode *p = node; p; p = p->parent)
    if (p->decisionKind != kDecisionNone && mentions(p, var))
      lo = std::max(lo, NODElowerBound(p, var));
  return lo;
}
