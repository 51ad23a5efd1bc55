// Problem definition of the older interface: OBX_init_problem(64) and the common body that
// checks the arguments and fills the user-space fields of the context.
#include "core/problem_define.h"

#include <math.h>

#include "core/bounds.h"
#include "core/context_lock.h"
#include "core/error_exit.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "options/option_validation.h"

namespace {

// Takes the caller's problem description, checks it and copies it into the app_ fields of the
// context. The two exported functions check the context and end in initProblem, which settles the
// Hessian mode, validates the options, checks the arguments and then stores the problem. The order
// matters: the argument checks read gradopt and hessoptUsed, and the bound classification reads
// the arrays already stored. A context accepts one definition while initialized is 1, and a
// failure marks it through inputError so that further definition calls are refused.
constexpr double kInfBound = OBX_INFBOUND;
constexpr double kMipGapUnset = 1e20;

// The arguments of one definition call.
struct Definition {
  // When 0, objFnType, xTypes and cFnType are neither checked nor stored.
  int isMip;
  int n;
  int objGoal;
  int objType;
  int objFnType;
  const int *xTypes;
  const double *xLoBnds;
  const double *xUpBnds;
  int m;
  const int *cType;
  const int *cFnType;
  const double *cLoBnds;
  const double *cUpBnds;
  // A negative count asks for the dense m by n pattern, unless gradopt is 1, where it is an error;
  // the index arrays are then not read.
  int64_t nnzJ;
  const int *jacIndexVars;
  const int *jacIndexCons;
  int64_t nnzH;
  const int *hessIndexRows;
  const int *hessIndexCols;
  const double *xInitial;
  // Holds m + n values when given.
  const double *lambdaInitial;
  const char *name;  // the call named in messages
};

// Holds option blasoption at 0 while the arrays of the call are copied by the built-in
// kernels, and gives the user's value back on every exit.
class BuiltinKernelsHold {
 public:
  // The constructor saves the option and the destructor restores it, so the early returns and
  // exceptions of storeProblem need no cleanup code. Copying is disabled because a second object
  // would restore the option a second time, possibly at the wrong moment.
  explicit BuiltinKernelsHold(OBX_context *ctx) : ctx_(ctx), saved_(ctx->blasoption) {
    ctx->blasoption = 0;
  }
  ~BuiltinKernelsHold() { ctx_->blasoption = saved_; }
  BuiltinKernelsHold(const BuiltinKernelsHold &) = delete;
  BuiltinKernelsHold &operator=(const BuiltinKernelsHold &) = delete;

 private:
  OBX_context *ctx_;
  int32_t saved_;
};

// Sizes, goal, types and required arrays (steps before anything is stored).
int checkArguments(OBX_context *ctx, const Definition &d) {
  // These tests do not stop at the first hit, so the last failing one decides the code: n = 0
  // together with nnzH = -1 returns OBX_RC_BAD_HESSIAN, not OBX_RC_BAD_PROBLEM_SIZE.
  int sizeCode = 0;
  if (d.n < 1) sizeCode = OBX_RC_BAD_PROBLEM_SIZE;
  if (d.m < 0) sizeCode = OBX_RC_BAD_CONSTRAINTS;
  if (d.nnzJ < 0 && ctx->gradopt == 1) sizeCode = OBX_RC_BAD_JACOBIAN;
  if (d.nnzH < 0) sizeCode = OBX_RC_BAD_HESSIAN;
  if (sizeCode) {
    logPrintf(ctx, "ERROR: %s given a bad problem size.\n", d.name);
    return sizeCode;
  }
  if ((d.objGoal != 0 && d.objGoal != 1) || d.objType < -1 || d.objType > 2) {
    logPrintf(ctx, "ERROR: Bad value for objective type or goal.\n");
    return OBX_RC_BAD_PROBLEM_SIZE;
  }
  if (d.isMip && (d.objFnType < 0 || d.objFnType > 2)) {
    logPrintf(ctx, "ERROR: Bad value for objective function type.\n");
    return OBX_RC_BAD_PROBLEM_SIZE;
  }
  // Here the first missing group decides the code. Pointers are required only where their count is
  // positive, and the Hessian index arrays only when hessoptUsed is 1, since defineHessian reads
  // them in no other mode.
  int nullCode = 0;
  if (d.m > 0 && (d.cType == nullptr || d.cLoBnds == nullptr || d.cUpBnds == nullptr))
    nullCode = OBX_RC_BAD_CONSTRAINTS;
  else if (d.nnzJ > 0 && (d.jacIndexVars == nullptr || d.jacIndexCons == nullptr))
    nullCode = OBX_RC_BAD_JACOBIAN;
  else if (d.nnzH > 0 && ctx->hessoptUsed == 1 &&
           (d.hessIndexRows == nullptr || d.hessIndexCols == nullptr))
    nullCode = OBX_RC_BAD_HESSIAN;
  if (nullCode) {
    logPrintf(ctx, "ERROR: %s given a NULL pointer.\n", d.name);
    return nullCode;
  }
  // xTypes may be null even for a mixed-integer problem; storeProblem then leaves app_varType as
  // allocated.
  if (d.isMip && d.xTypes) {
    for (int i = 0; i < d.n; i++) {
      if (d.xTypes[i] < 0 || d.xTypes[i] > 2) {
        logPrintf(ctx, "ERROR: Bad value %d for variable type [%d].\n", d.xTypes[i], i);
        return OBX_RC_BAD_VAR_TYPE;
      }
    }
  }
  // cType can be read without a null test: a null pointer with m > 0 has already returned above,
  // and with m = 0 the loop does not run.
  for (int i = 0; i < d.m; i++) {
    if (d.cType[i] < 0 || d.cType[i] > 2) {
      logPrintf(ctx, "ERROR: Bad value %d for constraint type [%d].\n", d.cType[i], i);
      return OBX_RC_BAD_CONSTRAINTS;
    }
  }
  if (d.isMip && d.cFnType) {
    for (int i = 0; i < d.m; i++) {
      if (d.cFnType[i] < 0 || d.cFnType[i] > 2) {
        logPrintf(ctx, "ERROR: Bad value %d for constraint function type [%d].\n", d.cFnType[i],
                  i);
        return OBX_RC_BAD_CONSTRAINTS;
      }
    }
  }
  // A NaN bound would act as no bound, a NaN start value would start the solve from nowhere.
  const struct {
    const char *array;
    const double *values;
    // Number of values to scan, 64 bits wide because the multipliers number m + n, which can
    // exceed the int range.
    int64_t count;
    int code;
  } valueArrays[] = {
      {"xLoBnds", d.xLoBnds, d.n, OBX_RC_BAD_VAR_BOUNDS},
      {"xUpBnds", d.xUpBnds, d.n, OBX_RC_BAD_VAR_BOUNDS},
      {"cLoBnds", d.cLoBnds, d.m, OBX_RC_BAD_CON_BOUNDS},
      {"cUpBnds", d.cUpBnds, d.m, OBX_RC_BAD_CON_BOUNDS},
      {"xInitial", d.xInitial, d.n, OBX_RC_BAD_PARAM},
      {"lambdaInitial", d.lambdaInitial, static_cast<int64_t>(d.m) + d.n, OBX_RC_BAD_PARAM},
  };
  // Arrays that were not given pass, since refuseUndefinedValues accepts a null pointer. The scan
  // stops at the first array holding a NaN and returns the code paired with it.
  for (const auto &a : valueArrays) {
    const int code = refuseUndefinedValues(ctx, d.name, a.array, a.values, a.count, a.code);
    if (code) return code;
  }
  return 0;
}

// Uses the user's array when there is one and otherwise sets every element to fill, which is how
// missing variable bounds become infinite ones.
void copyOrFill(OBX_context *ctx, int64_t count, const double *source, double fill,
                double *target) {
  if (source)
    copyDoubleVector(ctx, count, source, 1, target, 1);
  else
    fillDoubleVector64(ctx, count, fill, target, 1);
}

// Jacobian pattern: the given index arrays (range-checked always, duplicates with datacheck)
// or, for a negative count, the dense pattern variable by variable.
int defineJacobian(OBX_context *ctx, const Definition &d) {
  // The product is formed in 64 bits because m * n can exceed the int range even when both factors
  // fit.
  const int64_t nnzJ = d.nnzJ < 0 ? static_cast<int64_t>(d.m) * d.n : d.nnzJ;
  ctx->app_nnzJ = nnzJ;
  allocIntArray(ctx, &ctx->app_jacIndexVars, static_cast<uint64_t>(nnzJ));
  allocIntArray(ctx, &ctx->app_jacIndexCons, static_cast<uint64_t>(nnzJ));
  allocDoubleArray(ctx, &ctx->app_jac, static_cast<uint64_t>(nnzJ));
  if (d.nnzJ < 0) {
    // Entries run through all constraints of one variable before the next variable: with m = 2 and
    // n = 3, k = 3 gives variable 1 and constraint 1. When m is 0 the count is 0 as well, so the
    // division by m is never reached.
    for (int64_t k = 0; k < nnzJ; k++) {
      ctx->app_jacIndexVars[k] = static_cast<int>(k / d.m);
      ctx->app_jacIndexCons[k] = static_cast<int>(k % d.m);
    }
    return 0;
  }
  if (nnzJ == 0) return 0;
  // The caller's indexes are checked before they are copied, so a refused pattern never reaches
  // the context, although app_nnzJ and the array sizes are already set by then.
  int code = checkJacobianIndexes(ctx, d.n, d.m, nnzJ, d.jacIndexCons, d.jacIndexVars);
  if (code) return code;
  // The duplicate search needs a work array as long as the pattern, and it runs only with
  // datacheck on; without it, repeated entries are stored as given.
  if (ctx->datacheck) {
    TempArray<int> work(ctx, static_cast<uint64_t>(nnzJ));
    int con = 0, var = 0;
    if (findDuplicateIndex(ctx, d.n, d.m, nnzJ, d.jacIndexCons, d.jacIndexVars, work.get(), &con,
                           &var)) {
      logPrintf(ctx, "ERROR: Jacobian index [%d, %d] defined multiple times.\n", con, var);
      return OBX_RC_BAD_JACOBIAN;
    }
  }
  copyIntVector64(ctx, nnzJ, d.jacIndexVars, 1, ctx->app_jacIndexVars, 1);
  copyIntVector64(ctx, nnzJ, d.jacIndexCons, 1, ctx->app_jacIndexCons, 1);
  return 0;
}

// Hessian storage by the Hessian option in effect.
int defineHessian(OBX_context *ctx, const Definition &d) {
  ownInternalHessianPattern(ctx);
  // Only mode 1 uses the caller's pattern. Modes 2 and 3 build their own and ignore nnzH and the
  // index arrays, and every other mode stores a count of 0.
  switch (ctx->hessoptUsed) {
    case 1: {
      const int64_t nnzH = d.nnzH;
      ctx->app_nnzH = nnzH;
      allocDoubleArray(ctx, &ctx->app_hess, static_cast<uint64_t>(nnzH));
      allocIntArray(ctx, &ctx->app_hessIndexRows, static_cast<uint64_t>(nnzH));
      allocIntArray(ctx, &ctx->app_hessIndexCols, static_cast<uint64_t>(nnzH));
      if (nnzH == 0) return 0;
      const int code = checkHessianIndexes(ctx, d.n, nnzH, d.hessIndexRows, d.hessIndexCols);
      if (code) return code;
      if (ctx->datacheck) {
        TempArray<int> work(ctx, static_cast<uint64_t>(nnzH));
        int row = 0, col = 0;
        // Both dimensions passed are n, as the Hessian is square; the Jacobian search passes n and
        // m.
        if (findDuplicateIndex(ctx, d.n, d.n, nnzH, d.hessIndexRows, d.hessIndexCols,
                               work.get(), &row, &col)) {
          logPrintf(ctx, "ERROR: Hessian index [%d, %d] defined multiple times.\n", row, col);
          return OBX_RC_BAD_HESSIAN;
        }
      }
      copyIntVector64(ctx, nnzH, d.hessIndexRows, 1, ctx->app_hessIndexRows, 1);
      copyIntVector64(ctx, nnzH, d.hessIndexCols, 1, ctx->app_hessIndexCols, 1);
      return 0;
    }
    case 2:
    case 3: {
      // Quasi-Newton: the dense upper triangle, row by row.
      const int64_t n = d.n;
      // With n held in 64 bits the product cannot wrap at int size: n = 70000 gives 2450035000
      // entries, more than a 32-bit int can hold.
      const int64_t nnzH = n * (n + 1) / 2;
      ctx->app_nnzH = nnzH;
      allocDoubleArray(ctx, &ctx->app_hess, static_cast<uint64_t>(nnzH));
      allocIntArray(ctx, &ctx->app_hessIndexRows, static_cast<uint64_t>(nnzH));
      allocIntArray(ctx, &ctx->app_hessIndexCols, static_cast<uint64_t>(nnzH));
      int64_t k = 0;
      for (int i = 0; i < d.n; i++) {
        // Starting j at i keeps the diagonal and the part above it. For n = 3 the pairs are (0,0),
        // (0,1), (0,2), (1,1), (1,2), (2,2), so k ends at 6, the allocated count.
        for (int j = i; j < d.n; j++, k++) {
          ctx->app_hessIndexRows[k] = i;
          ctx->app_hessIndexCols[k] = j;
        }
      }
      return 0;
    }
    default:
      ctx->app_nnzH = 0;
      return 0;
  }
}

// Optional per-item data of an earlier problem is dropped with the new definition.
void resetOptionalUserData(OBX_context *ctx) {
  // Each count or given flag is cleared along with the arrays it describes, so none of them
  // announces data that has just been freed. Names, relaxation strategies and MPEC strategies have
  // only their flag or count reset here.
  ctx->app_numCompCons = 0;
  freeIntArray(&ctx->app_compConsIndex1);
  freeIntArray(&ctx->app_compConsIndex2);
  freeIntArray(&ctx->app_compConsType);
  freeIntArray(&ctx->app_varProperties);
  ctx->app_varPropertiesGiven = 0;
  freeIntArray(&ctx->app_honorBnds);
  ctx->app_honorBndsGiven = 0;
  freeDoubleArray(&ctx->app_findiffRelStepSizes);
  freeDoubleArray(&ctx->app_cFeastols);
  freeDoubleArray(&ctx->app_xFeastols);
  freeDoubleArray(&ctx->app_ccFeastols);
  ctx->app_feastolsGiven = 0;
  ctx->app_namesGiven = 0;
  freeDoubleArray(&ctx->app_xScaleFactors);
  freeDoubleArray(&ctx->app_xScaleCenters);
  ctx->app_xScalingsGiven = 0;
  freeDoubleArray(&ctx->app_cScaleFactors);
  freeDoubleArray(&ctx->app_ccScaleFactors);
  ctx->app_cScalingsGiven = 0;
  ctx->app_objScalingGiven = 0;
  freeIntArray(&ctx->app_intvarStrategies);
  ctx->app_intvarStrategyCount = 0;
  ctx->app_relaxStrategyCount = 0;
  ctx->app_mpecStrategyCount = 0;
}

// Everything after the argument checks; the arrays of the call are copied here.
int storeProblem(OBX_context *ctx, const Definition &d) {
  const int n = d.n;
  const int m = d.m;
  ctx->app_objGoal = d.objGoal;
  ctx->app_n = n;
  ctx->app_objType = d.objType;
  // Lives until the function returns or throws, so every copy and fill below runs with blasoption
  // at 0.
  BuiltinKernelsHold hold(ctx);

  allocIntArray(ctx, &ctx->app_varType, n);
  if (d.isMip) {
    ctx->app_objFnType = d.objFnType;
    // Without xTypes nothing is copied, and a newly allocated app_varType is zero-filled, giving
    // each variable type 0.
    if (d.xTypes) copyIntVector(ctx, n, d.xTypes, 1, ctx->app_varType, 1);
  }
  allocDoubleArray(ctx, &ctx->app_xLoBnds, n);
  allocDoubleArray(ctx, &ctx->app_xUpBnds, n);
  allocDoubleArray(ctx, &ctx->app_objGrad, n);
  copyOrFill(ctx, n, d.xLoBnds, -kInfBound, ctx->app_xLoBnds);
  copyOrFill(ctx, n, d.xUpBnds, kInfBound, ctx->app_xUpBnds);

  ctx->app_m = m;
  allocDoubleArray(ctx, &ctx->app_c, m);
  allocDoubleArray(ctx, &ctx->app_cConstants, m);
  allocIntArray(ctx, &ctx->app_cType, m);
  if (d.isMip) {
    allocIntArray(ctx, &ctx->app_cFnType, m);
    if (d.cFnType) copyIntVector(ctx, m, d.cFnType, 1, ctx->app_cFnType, 1);
  }
  allocDoubleArray(ctx, &ctx->app_cLoBnds, m);
  allocDoubleArray(ctx, &ctx->app_cUpBnds, m);
  // The constraint bounds have no default, unlike the variable bounds: checkArguments has already
  // refused null arrays when m > 0.
  copyDoubleVector(ctx, m, d.cLoBnds, 1, ctx->app_cLoBnds, 1);
  copyDoubleVector(ctx, m, d.cUpBnds, 1, ctx->app_cUpBnds, 1);
  copyIntVector(ctx, m, d.cType, 1, ctx->app_cType, 1);

  int code = defineJacobian(ctx, d);
  if (code) return code;
  allocDoubleArray(ctx, &ctx->app_hessVector, n);
  code = defineHessian(ctx, d);
  if (code) return code;
  // Runs once the variable and constraint bounds and types are in the context, since it receives
  // only the context and the isMip flag.
  code = checkProblemBounds(ctx, d.isMip);
  if (code) return code;

  allocDoubleArray(ctx, &ctx->app_x, n);
  allocIntArray(ctx, &ctx->app_xInitialSet, n);
  if (d.xInitial) {
    copyDoubleVector(ctx, n, d.xInitial, 1, ctx->app_x, 1);
    // A given start point marks every variable as set. Without one, noInitialX is 1 and a newly
    // allocated app_xInitialSet stays all zero.
    fillIntVector(ctx, n, 1, ctx->app_xInitialSet, 1);
    ctx->noInitialX = 0;
  } else {
    ctx->noInitialX = 1;
  }
  // Widened before adding, because m + n can exceed the int range.
  const int64_t numMultipliers = static_cast<int64_t>(m) + n;
  allocDoubleArray(ctx, &ctx->app_lambda, static_cast<uint64_t>(numMultipliers));
  if (d.lambdaInitial) {
    copyDoubleVector(ctx, numMultipliers, d.lambdaInitial, 1, ctx->app_lambda, 1);
    ctx->noInitialLambda = 0;
  } else {
    ctx->noInitialLambda = 1;
  }

  allocIntArray(ctx, &ctx->app_cBndType, m);
  allocIntArray(ctx, &ctx->app_xBndType, n);
  classifyBounds(ctx, n, m, ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->app_cLoBnds,
                 ctx->app_cUpBnds, ctx->app_cBndType, ctx->app_xBndType);
  // Needs app_cBndType from classifyBounds and the constraint indexes from defineJacobian, so it
  // must follow both.
  countRangedConstraints(ctx, m, ctx->app_cBndType, ctx->app_nnzJ, ctx->app_jacIndexCons,
                         &ctx->app_numRangedCons, &ctx->app_nnzRangedCons);
  ctx->app_numLinCons = countLinearConstraints(ctx, m, ctx->app_cType);

  allocDoubleArray(ctx, &ctx->app_xLoBndsOrig, n);
  allocDoubleArray(ctx, &ctx->app_xUpBndsOrig, n);
  // Copied from the stored bounds rather than from the caller's arrays, which may be null;
  // defaults of plus or minus kInfBound are therefore included.
  copyDoubleVector(ctx, n, ctx->app_xLoBnds, 1, ctx->app_xLoBndsOrig, 1);
  copyDoubleVector(ctx, n, ctx->app_xUpBnds, 1, ctx->app_xUpBndsOrig, 1);

  // These work arrays, one entry per constraint, are allocated only for gradopt 2 and 3.
  if (ctx->gradopt == 2 || ctx->gradopt == 3) {
    allocDoubleArray(ctx, &ctx->app_findiffConWork, m);
    allocIntArray(ctx, &ctx->app_findiffConFlags, m);
  }
  allocIntArray(ctx, &ctx->app_cStatus, m);
  allocIntArray(ctx, &ctx->app_xStatus, n);
  allocIntArray(ctx, &ctx->app_varAdded, n);
  resetOptionalUserData(ctx);

  if (d.isMip) {
    ctx->isMip = 1;
    // Both gaps start at the large marker value and mipHaveIncumbent at 0, so results of an
    // earlier solve are not taken for results of this problem.
    ctx->mipAbsGap = kMipGapUnset;
    ctx->mipRelGap = kMipGapUnset;
    ctx->mipHaveIncumbent = 0;
    allocDoubleArray(ctx, &ctx->mipIncumbentX, n);
  }
  return 0;
}

}  // namespace

// Scans for the first NaN and reports its zero-based position; infinite values pass. A null array
// counts as not given and is accepted.
int refuseUndefinedValues(OBX_context *ctx, const char *name, const char *array,
                          const double *values, int64_t count, int code) {
  if (values == nullptr) return 0;
  for (int64_t k = 0; k < count; k++) {
    if (!isnan(values[k])) continue;
    logPrintf(ctx, "ERROR: %s given an undefined value in %s[%lld].\n", name, array,
              static_cast<long long>(k));
    return code;
  }
  return 0;
}

// Setting inputError makes the exported definition functions refuse any later call on this
// context. The code is handed back so that callers can return it directly.
int definitionFailure(OBX_context *ctx, int code) {
  ctx->returnCode = code;
  ctx->status = 5;
  ctx->inputError = 1;
  return code;
}

int initProblem(OBX_context *ctx, int isMip, int n, int objGoal, int objType, int objFnType,
                const int *xTypes, const double *xLoBnds, const double *xUpBnds, int m,
                const int *cType, const int *cFnType, const double *cLoBnds,
                const double *cUpBnds, int64_t nnzJ, const int *jacIndexVars,
                const int *jacIndexCons, int64_t nnzH, const int *hessIndexRows,
                const int *hessIndexCols, const double *xInitial, const double *lambdaInitial) {
  const Definition d{isMip,        n,       objGoal, objType,      objFnType,     xTypes,
                     xLoBnds,      xUpBnds, m,       cType,        cFnType,       cLoBnds,
                     cUpBnds,      nnzJ,    jacIndexVars, jacIndexCons, nnzH, hessIndexRows,
                     hessIndexCols, xInitial, lambdaInitial,
                     isMip ? "OBX_mip_init_problem" : "OBX_init_problem"};
  // A repeated call sets inputError but leaves returnCode, status and the stored problem as they
  // were, because it does not go through definitionFailure.
  if (ctx->initialized == 1) {
    ctx->inputError = 1;
    logPrintf(ctx, "ERROR: %s has already been called.\n", d.name);
    return OBX_RC_CALL_REFUSED;
  }
  // Set before any checking, so a definition that fails also counts as the one call allowed.
  ctx->initialized = 1;
  // Resolved before the checks, since checkArguments and defineHessian both read hessoptUsed. An
  // unset hessopt of 0 becomes 1, and on a least-squares context that 1 becomes 7, so 0 ends as 7
  // there, while a setting such as 2 is kept.
  ctx->hessoptUsed = ctx->hessopt == 0 ? 1 : ctx->hessopt;
  if (ctx->isLsq && ctx->hessoptUsed == 1) ctx->hessoptUsed = 7;

  // An error exit inside the definition leaves a half-filled problem: it fails the definition
  // like any other error, so the context can only be released afterwards.
  const int code = guardedCall(ctx, [&] {
    // Seeds below 1 are stored as 0.
    ctx->randomSeed = ctx->ms_seed < 1 ? 0 : ctx->ms_seed;
    // Options are validated first because the argument checks depend on gradopt and the storing
    // step on datacheck and gradopt.
    validateOptions(ctx);
    const int argumentCode = checkArguments(ctx, d);
    if (argumentCode) return argumentCode;
    return storeProblem(ctx, d);
  });
  if (code) return definitionFailure(ctx, code);
  return 0;
}

extern "C" int OBX_init_problem64(OBX_context *ctx, int n, int objGoal, int objType,
                                  const double *xLoBnds, const double *xUpBnds, int m,
                                  const int *cType, const double *cLoBnds, const double *cUpBnds,
                                  int64_t nnzJ, const int *jacIndexVars, const int *jacIndexCons,
                                  int64_t nnzH, const int *hessIndexRows,
                                  const int *hessIndexCols, const double *xInitial,
                                  const double *lambdaInitial) {
  if (checkContextPointer(ctx, 0, "OBX_init_problem64")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  // The lock is taken inside the guarded call, so its scope ends before guardedCall returns,
  // whether the definition finishes normally or throws. The zero and null arguments fill the
  // mixed-integer slots, which initProblem ignores when isMip is 0.
  return guardedCall(ctx, [&] {
    ContextLock lock(ctx);
    return initProblem(ctx, 0, n, objGoal, objType, 0, nullptr, xLoBnds, xUpBnds, m, cType,
                       nullptr, cLoBnds, cUpBnds, nnzJ, jacIndexVars, jacIndexCons, nnzH,
                       hessIndexRows, hessIndexCols, xInitial, lambdaInitial);
  });
}

extern "C" int OBX_init_problem(OBX_context *ctx, int n, int objGoal, int objType,
                                const double *xLoBnds, const double *xUpBnds, int m,
                                const int *cType, const double *cLoBnds, const double *cUpBnds,
                                int nnzJ, const int *jacIndexVars, const int *jacIndexCons,
                                int nnzH, const int *hessIndexRows, const int *hessIndexCols,
                                const double *xInitial, const double *lambdaInitial) {
  // Checks the pointer under its own name before forwarding; the int counts then widen to int64_t,
  // which keeps a negative nnzJ negative and so preserves the request for a dense Jacobian.
  if (checkContextPointer(ctx, 0, "OBX_init_problem")) return OBX_RC_BAD_CONTEXT;
  if (ctx->inputError) return OBX_RC_CALL_REFUSED;
  return OBX_init_problem64(ctx, n, objGoal, objType, xLoBnds, xUpBnds, m, cType, cLoBnds,
                            cUpBnds, nnzJ, jacIndexVars, jacIndexCons, nnzH, hessIndexRows,
                            hessIndexCols, xInitial, lambdaInitial);
}
