// Copy of the internal (presolved, scaled) problem into a sub-context, so that it can be solved
// again without presolve, and of the LP engine models the active set keeps for it.
#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "activeset/lp_engines.h"
#include "api/array_copy.h"
#include "api/sub_context.h"

namespace {

int64_t room(int64_t count) { return std::max<int64_t>(count, 1); }

// The internal arrays at the lengths presolve allocated them with, from the user sizes it built
// the problem from (which later model changes do not alter).
void copyInternalArrays(const OBX_context *src, OBX_context *dst) {
  const int64_t n = src->internalBuiltN;
  const int64_t mUser = src->internalBuiltM;
  const int64_t rows = src->internalBuiltRows;
  dst->n = src->n;
  dst->m = src->m;
  dst->presolveConCount = src->presolveConCount;
  dst->internalBuiltN = src->internalBuiltN;
  dst->internalBuiltM = src->internalBuiltM;
  dst->internalBuiltRows = src->internalBuiltRows;
  dst->internalBuiltPairs = src->internalBuiltPairs;
  dst->internalBuiltNnzJ = src->internalBuiltNnzJ;
  dst->internalBuiltScales = src->internalBuiltScales;
  dst->presolveBoundsN = src->presolveBoundsN;

  duplicateArray(dst, &dst->conType, src->conType, src->m);
  duplicateArray(dst, &dst->x, src->x, room(n));
  duplicateArray(dst, &dst->varType, src->varType, room(n));
  duplicateArray(dst, &dst->xLoBnds, src->xLoBnds, room(n));
  duplicateArray(dst, &dst->xUpBnds, src->xUpBnds, room(n));
  duplicateArray(dst, &dst->varHonorBnds, src->varHonorBnds, room(n));
  duplicateArray(dst, &dst->varProperties, src->varProperties, room(n));
  duplicateArray(dst, &dst->cLoBnds, src->cLoBnds, room(rows));
  duplicateArray(dst, &dst->cUpBnds, src->cUpBnds, room(rows));
  duplicateArray(dst, &dst->lambda, src->lambda, room(rows + n));

  duplicateArray(dst, &dst->cScaleFactors, src->cScaleFactors, src->internalBuiltScales);
  duplicateArray(dst, &dst->xScaleFactors, src->xScaleFactors, room(n));
  duplicateArray(dst, &dst->xScaleCenters, src->xScaleCenters, room(n));
  duplicateArray(dst, &dst->cScaleUser, src->cScaleUser, room(rows));
  duplicateArray(dst, &dst->ccScaleUser, src->ccScaleUser, room(src->internalBuiltPairs));

  duplicateArray(dst, &dst->varMapInternal, src->varMapInternal, room(n));
  duplicateArray(dst, &dst->conMapInternal, src->conMapInternal, room(mUser));
  duplicateArray(dst, &dst->nzMapInternal, src->nzMapInternal, room(src->internalBuiltNnzJ));
  duplicateArray(dst, &dst->varShift, src->varShift, n);
  duplicateArray(dst, &dst->conShift, src->conShift, mUser);
  duplicateArray(dst, &dst->varEliminated, src->varEliminated, n);
  duplicateArray(dst, &dst->conSplit, src->conSplit, room(mUser));
  duplicateArray(dst, &dst->splitPartner, src->splitPartner, room(rows));

  duplicateArray(dst, &dst->app_xLoTight, src->app_xLoTight, n);
  duplicateArray(dst, &dst->app_xUpTight, src->app_xUpTight, n);
  duplicateArray(dst, &dst->app_xLoPresolve, src->app_xLoPresolve, src->presolveBoundsN);
  duplicateArray(dst, &dst->app_xUpPresolve, src->app_xUpPresolve, src->presolveBoundsN);
}

// The XPRESS problem of the LP subproblem: a new problem in the destination, through the
// library the destination loads, holding the source's problem and controls.
void copyXpressProblem(const OBX_context *src, OBX_context *dst) {
  loadXpressLibrary(dst);
  ActiveSetState *as = activeSetState(dst);
  const XpressFunctions *f = dst->xpressFns;
  if (f->XPRSinit(nullptr) == 0)
    as->xpressStarted = 1;
  else
    as->xpressProb[0] = nullptr;
  XprsProb from = src->activeSet->xpressProb[0];
  if (f->XPRScreateprob(&as->xpressProb[0]) != 0 || as->xpressProb[0] == nullptr) return;
  f->XPRScopyprob(as->xpressProb[0], from, "ombrix");
  f->XPRScopycontrols(as->xpressProb[0], from);
}

}  // namespace

void copyInternalProblem(OBX_context *src, OBX_context *dst) {
  dst->modelState = -1;
  // Only a finished build is consistent with the recorded sizes.
  if (src->presolveDone == 1) copyInternalArrays(src, dst);
  const ActiveSetState *as = src->activeSet;
  if (as == nullptr) return;
  if (as->clpModel) {
    // The state first: the copy must have an owner before anything else can fail.
    ActiveSetState *to = activeSetState(dst);
    ClpModelHandle *copy = clpCopyModel(as->clpModel);
    if (copy == nullptr) outOfMemory(dst);
    if (to->clpModel) clpDeleteModel(to->clpModel);
    to->clpModel = copy;
  }
  if (as->xpressProb[0]) copyXpressProblem(src, dst);
}
