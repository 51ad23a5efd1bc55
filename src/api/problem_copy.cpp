// Copy of a whole problem into a sub-context: a model of the current interface by a deep copy of
// the user-space arrays and the model record, a problem of the older interface through its own
// definition and setter calls. Every array is read at the length it was allocated with.
#include <float.h>
#include <string.h>

#include "api/array_copy.h"
#include "api/model.h"
#include "api/sub_context.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/problem_define.h"
#include "options/option_copy.h"

namespace {

// A fresh array of the source's length holding zeros (the evaluation outputs); absent when the
// source's is absent.
template <class T>
void sameLength(OBX_context *ctx, T **to, const T *from, int64_t count) {
  freeMemory(to);
  if (from == nullptr || count <= 0) return;
  allocMemory(ctx, to, checkedByteSize(ctx, static_cast<uint64_t>(count), sizeof(T)));
}

int64_t plusOne(int64_t count) { return count >= 0 ? count + 1 : 0; }

void copyScalars(const OBX_context *src, OBX_context *dst) {
  dst->app_n = src->app_n;
  dst->app_m = src->app_m;
  dst->app_obj = src->app_obj;
  dst->app_objGoal = src->app_objGoal;
  dst->app_objType = src->app_objType;
  dst->app_objFnType = src->app_objFnType;
  dst->randomSeed = src->randomSeed;
  dst->app_nnzJ = src->app_nnzJ;
  dst->app_nnzH = src->app_nnzH;
  dst->app_numLinCons = src->app_numLinCons;
  dst->app_numRangedCons = src->app_numRangedCons;
  dst->app_nnzRangedCons = src->app_nnzRangedCons;
  dst->app_nAtSolve = src->app_nAtSolve;
  dst->app_mAtSolve = src->app_mAtSolve;
  dst->app_nnzJAtSolve = src->app_nnzJAtSolve;
  dst->noInitialX = src->noInitialX;
  dst->noInitialLambda = src->noInitialLambda;
  dst->isLsq = src->isLsq;
  dst->app_numCompCons = src->app_numCompCons;
  dst->app_varPropertiesGiven = src->app_varPropertiesGiven;
  dst->app_honorBndsGiven = src->app_honorBndsGiven;
  dst->app_feastolsGiven = src->app_feastolsGiven;
  dst->app_xScalingsGiven = src->app_xScalingsGiven;
  dst->app_cScalingsGiven = src->app_cScalingsGiven;
  dst->app_objScalingGiven = src->app_objScalingGiven;
  dst->app_objScaleFactor = src->app_objScaleFactor;
  dst->app_branchPriorityCount = src->app_branchPriorityCount;
  dst->app_intvarStrategyCount = src->app_intvarStrategyCount;
  dst->app_relaxStrategyCount = src->app_relaxStrategyCount;
  dst->app_mpecStrategyCount = src->app_mpecStrategyCount;
  dst->threadsInitialized = src->threadsInitialized;
}

// Per-variable arrays (n entries; the multipliers m + n).
void copyVariableArrays(const OBX_context *src, OBX_context *dst, int keepIntegers) {
  const int64_t n = src->app_n;
  const int64_t m = src->app_m;
  if (keepIntegers) {
    duplicateArray(dst, &dst->app_varType, src->app_varType, n);
  } else {
    sameLength(dst, &dst->app_varType, src->app_varType, n);  // every variable continuous
  }
  duplicateArray(dst, &dst->app_x, src->app_x, n);
  duplicateArray(dst, &dst->app_xInitialSet, src->app_xInitialSet, n);
  duplicateArray(dst, &dst->app_xLoBnds, src->app_xLoBnds, n);
  duplicateArray(dst, &dst->app_xUpBnds, src->app_xUpBnds, n);
  duplicateArray(dst, &dst->app_xLoBndsOrig, src->app_xLoBndsOrig, n);
  duplicateArray(dst, &dst->app_xUpBndsOrig, src->app_xUpBndsOrig, n);
  duplicateArray(dst, &dst->app_xBndType, src->app_xBndType, n);
  duplicateArray(dst, &dst->app_xStatus, src->app_xStatus, n);
  duplicateArray(dst, &dst->app_lambda, src->app_lambda, m + n);
  // Initial values of the bound multipliers only: one entry per variable.
  duplicateArray(dst, &dst->app_lambdaInitialSet, src->app_lambdaInitialSet, n);
  duplicateArray(dst, &dst->app_xFeastols, src->app_xFeastols, n);
  duplicateArray(dst, &dst->app_xScaleFactors, src->app_xScaleFactors, n);
  duplicateArray(dst, &dst->app_xScaleCenters, src->app_xScaleCenters, n);
  duplicateArray(dst, &dst->app_varProperties, src->app_varProperties, n);
  duplicateArray(dst, &dst->app_honorBnds, src->app_honorBnds, n);
  duplicateArray(dst, &dst->app_findiffRelStepSizes, src->app_findiffRelStepSizes, n);
  duplicateArray(dst, &dst->app_compPartner, src->app_compPartner, n);
  duplicateArray(dst, &dst->app_mipInitX, src->app_mipInitX, n);
  duplicateArray(dst, &dst->app_branchPriorities, src->app_branchPriorities, n);
  duplicateArray(dst, &dst->app_intvarStrategies, src->app_intvarStrategies, n);
  duplicateArray(dst, &dst->app_varAdded, src->app_varAdded, n);
  duplicateArray(dst, &dst->mipVarTypes, src->mipVarTypes, n);
  sameLength(dst, &dst->app_objGrad, src->app_objGrad, n);
  sameLength(dst, &dst->app_hessVector, src->app_hessVector, n);
}

// Per-constraint arrays, the patterns and the complementarity lists.
void copyConstraintArrays(const OBX_context *src, OBX_context *dst) {
  const int64_t m = src->app_m;
  const int64_t nnzJ = src->app_nnzJ;
  const int64_t nnzH = src->app_nnzH;
  const int64_t pairs = src->app_numCompCons;
  duplicateArray(dst, &dst->app_cLoBnds, src->app_cLoBnds, m);
  duplicateArray(dst, &dst->app_cUpBnds, src->app_cUpBnds, m);
  duplicateArray(dst, &dst->app_cType, src->app_cType, m);
  duplicateArray(dst, &dst->app_cFnType, src->app_cFnType, m);
  duplicateArray(dst, &dst->app_cConstants, src->app_cConstants, m);
  duplicateArray(dst, &dst->app_cBndType, src->app_cBndType, m);
  duplicateArray(dst, &dst->app_cStatus, src->app_cStatus, m);
  duplicateArray(dst, &dst->app_cFeastols, src->app_cFeastols, m);
  duplicateArray(dst, &dst->app_cScaleFactors, src->app_cScaleFactors, m);
  duplicateArray(dst, &dst->app_jacConCount, src->app_jacConCount, m);
  duplicateArray(dst, &dst->app_jacConStart, src->app_jacConStart, plusOne(m));
  sameLength(dst, &dst->app_c, src->app_c, m);

  duplicateArray(dst, &dst->app_jacIndexVars, src->app_jacIndexVars, nnzJ);
  duplicateArray(dst, &dst->app_jacIndexCons, src->app_jacIndexCons, nnzJ);
  sameLength(dst, &dst->app_jac, src->app_jac, nnzJ);
  ownInternalHessianPattern(dst);
  duplicateArray(dst, &dst->app_hessIndexRows, src->app_hessIndexRows, nnzH);
  duplicateArray(dst, &dst->app_hessIndexCols, src->app_hessIndexCols, nnzH);
  sameLength(dst, &dst->app_hess, src->app_hess, nnzH);

  duplicateArray(dst, &dst->app_compConsIndex1, src->app_compConsIndex1, pairs);
  duplicateArray(dst, &dst->app_compConsIndex2, src->app_compConsIndex2, pairs);
  duplicateArray(dst, &dst->app_compConsType, src->app_compConsType, pairs);
  duplicateArray(dst, &dst->app_ccFeastols, src->app_ccFeastols, pairs);
  duplicateArray(dst, &dst->app_ccScaleFactors, src->app_ccScaleFactors, pairs);
}

// Residuals of a least-squares source: values, constants, types, the residual-Jacobian pattern
// and its compressed-row work arrays (residual-Jacobian values allocated only).
void copyResidualArrays(const OBX_context *src, OBX_context *dst) {
  const int64_t r = src->app_r;
  const int64_t nnz = src->app_nnzRsdJac;
  dst->app_r = src->app_r;
  dst->app_lsqN = src->app_lsqN;
  dst->app_nnzRsdJac = src->app_nnzRsdJac;
  dst->lsqJtJSparse = src->lsqJtJSparse;
  duplicateArray(dst, &dst->app_rsd, src->app_rsd, r);
  duplicateArray(dst, &dst->app_rsdType, src->app_rsdType, r);
  duplicateArray(dst, &dst->app_rsdConstants, src->app_rsdConstants, r);
  duplicateArray(dst, &dst->app_rsdJacIndexRsds, src->app_rsdJacIndexRsds, nnz);
  duplicateArray(dst, &dst->app_rsdJacIndexVars, src->app_rsdJacIndexVars, nnz);
  sameLength(dst, &dst->app_rsdJac, src->app_rsdJac, nnz);
  duplicateArray(dst, &dst->app_rsdJacCsrRowStarts, src->app_rsdJacCsrRowStarts, plusOne(r));
  duplicateArray(dst, &dst->app_rsdJacCsrCols, src->app_rsdJacCsrCols, nnz);
  duplicateArray(dst, &dst->app_rsdJacCsrCols64, src->app_rsdJacCsrCols64, nnz);
  duplicateArray(dst, &dst->app_rsdJacCsrMap, src->app_rsdJacCsrMap, nnz);
  duplicateArray(dst, &dst->app_rsdJacCsrValues, src->app_rsdJacCsrValues, nnz);
}

void copyMixedIntegerState(const OBX_context *src, OBX_context *dst, int keepIntegers) {
  if (keepIntegers) {
    dst->isMip = src->isMip;
    dst->mipHasIntVars = src->mipHasIntVars;
    dst->mipAbsGap = src->mipAbsGap;
    dst->mipRelGap = src->mipRelGap;
    dst->mipHaveIncumbent = src->mipHaveIncumbent;
    duplicateArray(dst, &dst->mipIncumbentX, src->mipIncumbentX, src->app_n);
    // A dive's guide point reaches the contexts of its sub-search's nodes.
    if (setGuidePoints(dst, src->mipGuidePoints, src->mipNumGuidePoints, src->app_n) != 0)
      outOfMemory(dst);
    return;
  }
  dst->isMip = 0;
  dst->mipHasIntVars = 0;
  dst->mipAbsGap = DBL_MAX;
  dst->mipRelGap = DBL_MAX;
  dst->mipHaveIncumbent = 0;
  freeDoubleArray(&dst->mipIncumbentX);
  freeGuidePoints(dst);
}

// Names stay with the source: a copy starts without any.
void dropNames(OBX_context *dst) {
  freeCharArray(&dst->app_objName);
  freeStringArray(&dst->app_varNames, dst->app_n);
  freeStringArray(&dst->app_conNames, dst->app_m);
  freeStringArray(&dst->app_compConNames, dst->app_numCompCons);
  dst->app_namesGiven = 0;
}

// A destination fresh from newSubContext carries an empty model of the current interface, and
// with it a definition that the older definition calls refuse: it becomes a context of the
// older interface, as newInternalContext makes them, before the problem is defined in it.
void prepareOlderDestination(OBX_context *dst) {
  const ModelInstance *model = dst->modelInstance;
  if (!dst->newApi || model == nullptr || model->varsAdded || model->consAdded ||
      model->objAdded || model->rsdAdded || model->numCallbacks > 0)
    return;
  freeModelInstance(dst->modelInstance);
  dst->modelInstance = nullptr;
  dst->newApi = 0;
  dst->initialized = 0;
}

// The older interface: the same problem defined through the destination's own definition call,
// then its per-item data through the setters, stopping at the first failure.
void defineOlderProblem(OBX_context *src, OBX_context *dst) {
  prepareOlderDestination(dst);
  dst->gradopt = src->gradopt;
  dst->hessopt = src->hessopt;
  const double *x = src->noInitialX ? nullptr : src->app_x;
  const double *lambda = src->noInitialLambda ? nullptr : src->app_lambda;
  int code;
  if (src->isMip) {
    code = guardedCall(dst, [&] {
      ContextLock lock(dst);
      return initProblem(dst, 1, src->app_n, src->app_objGoal, src->app_objType,
                         src->app_objFnType, src->app_varType, src->app_xLoBnds, src->app_xUpBnds,
                         src->app_m, src->app_cType, src->app_cFnType, src->app_cLoBnds,
                         src->app_cUpBnds, src->app_nnzJ, src->app_jacIndexVars,
                         src->app_jacIndexCons, src->app_nnzH, src->app_hessIndexRows,
                         src->app_hessIndexCols, x, lambda);
    });
  } else if (src->isLsq) {
    code = guardedCall(dst, [&] {
      ContextLock lock(dst);
      return lsqCopyProblem(dst, src->app_lsqN, src->app_xLoBnds, src->app_xUpBnds, src->app_r,
                            src->app_nnzRsdJac, src->app_rsdJacIndexVars,
                            src->app_rsdJacIndexRsds, x, lambda);
    });
  } else {
    code = OBX_init_problem64(dst, src->app_n, src->app_objGoal, src->app_objType,
                              src->app_xLoBnds, src->app_xUpBnds, src->app_m, src->app_cType,
                              src->app_cLoBnds, src->app_cUpBnds, src->app_nnzJ,
                              src->app_jacIndexVars, src->app_jacIndexCons, src->app_nnzH,
                              src->app_hessIndexRows, src->app_hessIndexCols, x, lambda);
  }
  dst->threadsInitialized = 1;
  if (code != 0) return;
  if (src->app_numCompCons > 0 &&
      OBX_addcompcons(dst, src->app_numCompCons, src->app_compConsIndex1,
                      src->app_compConsIndex2) != 0)
    return;
  if (src->app_findiffRelStepSizes &&
      OBX_set_findiff_relstepsizes(dst, src->app_findiffRelStepSizes) != 0)
    return;
  if (src->app_feastolsGiven &&
      OBX_set_feastols(dst, src->app_cFeastols, src->app_xFeastols, src->app_ccFeastols) != 0)
    return;
  if (src->app_xScalingsGiven &&
      OBX_set_var_scalings(dst, src->app_xScaleFactors, src->app_xScaleCenters) != 0)
    return;
  if (src->app_cScalingsGiven &&
      OBX_set_con_scalings(dst, src->app_cScaleFactors, src->app_ccScaleFactors) != 0)
    return;
  if (src->app_objScalingGiven && OBX_set_obj_scaling(dst, src->app_objScaleFactor) != 0) return;
  if (src->app_varPropertiesGiven && OBX_set_linearvars(dst, src->app_varProperties) != 0) return;
  if (src->app_namesGiven)
    OBX_set_names(dst, src->app_objName, src->app_varNames, src->app_conNames);
}

}  // namespace

int copyProblemArrays(OBX_context *src, OBX_context *dst, int keepIntegers, int copyInternal) {
  dropNames(dst);
  copyScalars(src, dst);
  copyVariableArrays(src, dst, keepIntegers);
  copyConstraintArrays(src, dst);
  // Residuals count from their addition, not only once a solve marked the model least squares.
  if (src->isLsq || src->app_r > 0) copyResidualArrays(src, dst);
  copyMixedIntegerState(src, dst, keepIntegers);
  if (src->mip_method == 1) {
    dst->isMipNodeSub = src->isMipNodeSub;
    dst->nodePresolveLimited = src->nodePresolveLimited;
  }
  // The quadratic objective of an SQP QP subproblem lives in its callbacks, which its new-point
  // routine rewrites: a copy of it (a node of its tree search) is solved as one too.
  if (src->isSqpQpSub) dst->isSqpQpSub = 1;
  // Routines of the current interface that the copy shares with its source; the output, node
  // and multistart routines are not shared.
  dst->newptCallbackNew = src->newptCallbackNew;
  dst->newptUserParams = src->newptUserParams;
  dst->linsolverCallback = src->linsolverCallback;
  dst->linsolverUserParams = src->linsolverUserParams;
  if (copyInternal) copyInternalProblem(src, dst);
  return 0;
}

int copyProblemToContext(OBX_context *src, OBX_context *dst, int keepIntegers, int copyInternal) {
  if (!src->newApi) {
    defineOlderProblem(src, dst);
    return 0;
  }
  OBX_reset_params_to_defaults(dst);
  copyUserOptions(src, dst);
  dst->concurrent_evals = src->concurrent_evals;
  dst->gradopt = src->gradopt;
  dst->hessopt = src->hessopt;
  dst->hessoptUsed = src->hessoptUsed;
  copyProblemArrays(src, dst, keepIntegers, copyInternal);
  // A callback or block that could not be created leaves a different model: the sub-solve must
  // not run on it.
  if (copyModelInstance(dst, src->modelInstance, dst->modelInstance) != 0) {
    dst->returnCode = OBX_RC_OUT_OF_MEMORY;
    dst->status = 5;
    return OBX_RC_OUT_OF_MEMORY;
  }
  return 0;
}
