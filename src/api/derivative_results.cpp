// Derivatives at the solution in the patterns of the last assembly: objective gradient,
// Jacobian (whole or one constraint), residual Jacobian and Hessian.
#include <string.h>

#include <algorithm>

#include "api/result_family.h"
#include "core/log.h"

namespace {

// Hands the derivative data held in the context to arrays owned by the caller; nothing here
// allocates or evaluates a derivative. Each call passes an entry guard first, then tests its
// pointers, then copies in stored order. The nnz calls give the lengths by which the caller sizes
// the arrays of the matching values calls, so they come first. When the stored arrays are absent,
// the values calls return 0 and leave the caller's arrays as they were. The message texts below
// take the name of the called function through %s.
const char *const kNullIndexVars = "ERROR: Parameter indexVars passed to %s() is NULL.\n";
const char *const kNullIndexCons = "ERROR: Parameter indexCons passed to %s() is NULL.\n";
const char *const kNullIndexRsds = "ERROR: Parameter indexRsds passed to %s() is NULL.\n";
const char *const kNullObjGrad = "ERROR: Parameter objGrad passed to %s() is NULL.\n";
const char *const kNullJac = "ERROR: Parameter jac passed to %s() is NULL.\n";
const char *const kNullRsdJac = "ERROR: Parameter rsdJac passed to %s() is NULL.\n";

// The objective-gradient calls also need a context of the current interface with its model.
bool enterObjGradCall(OBX_context *ctx, const char *name, int *code) {
  // The general guard runs first, so ctx is read below only once it has been accepted. On refusal
  // the guard has already set *code.
  if (!enterResultCall(ctx, name, name, 0, 0, 0, code)) return false;
  // The callers use modelInstance without a test of their own, so true must imply that it is not
  // null. The failure is recorded as a reading failure, which does not block later calls.
  if (ctx->newApi == 0 || ctx->modelInstance == nullptr) {
    *code = recordReadError(ctx, OBX_RC_CALL_REFUSED);
    return false;
  }
  return true;
}

// No Hessian is held for products only, limited memory, Gauss-Newton kept as sparse products,
// or a quasi-Newton matrix in presolved space.
bool hessianReported(const OBX_context *ctx) {
  // Both Hessian calls decide through this one function, so the count and the values follow the
  // same rule.
  const int32_t h = ctx->hessoptUsed;
  if (h == 4 || h == 5 || h == 6) return false;
  if (h == 7 && ctx->lsqJtJSparse) return false;
  // For modes 2 and 3 the answer depends on presolve: h = 2 with presolve = 0 falls through to
  // true, while h = 2 with presolve = 1 gives false.
  if ((h == 2 || h == 3) && ctx->presolve != 0) return false;
  return true;
}

}  // namespace

extern "C" {

int OB_get_objgrad_nnz(OB_context *ctx, int *nnz) {
  int code;
  if (!enterObjGradCall(ctx, "OB_get_objgrad_nnz", &code)) return code;
  // The pointer is tested after the guard, so a refused context is reported ahead of a null
  // argument.
  if (nnz == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *nnz = static_cast<int>(ctx->modelInstance->objGradNnz);
  return 0;
}

// Gives the gradient in sparse form by scanning one flag per variable. With app_n = 4 and flags 0,
// 1, 0, 1 it writes indexVars = 1, 3 and objGrad = app_objGrad[1], app_objGrad[3]. Indexes
// therefore come out ascending and without duplicates.
int OB_get_objgrad_values(OB_context *ctx, int *indexVars, double *objGrad) {
  const char *name = "OB_get_objgrad_values";
  int code;
  if (!enterObjGradCall(ctx, name, &code)) return code;
  if (indexVars == nullptr) return nullResultArgument(ctx, kNullIndexVars, name);
  if (objGrad == nullptr) return nullResultArgument(ctx, kNullObjGrad, name);
  const ModelInstance *model = ctx->modelInstance;
  if (model->objGradNnz == 0 || model->objGradVars == nullptr || ctx->app_objGrad == nullptr)
    return 0;
  int32_t k = 0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    if (model->objGradVars[j] != 1) continue;
    indexVars[k] = j;
    // k moves only for a flagged variable, which packs the output without gaps. Both arrays need
    // room for as many entries as there are flags equal to 1.
    objGrad[k++] = ctx->app_objGrad[j];
  }
  return 0;
}

// The dense form: objGrad needs app_n entries, and position j belongs to variable j whether or not
// j is in the pattern.
int OB_get_objgrad_values_all(OB_context *ctx, double *objGrad) {
  const char *name = "OB_get_objgrad_values_all";
  int code;
  if (!enterObjGradCall(ctx, name, &code)) return code;
  if (objGrad == nullptr) return nullResultArgument(ctx, kNullObjGrad, name);
  // The test on app_n keeps a count that is not positive from being converted to a huge unsigned
  // byte size.
  if (ctx->app_objGrad && ctx->app_n > 0)
    memcpy(objGrad, ctx->app_objGrad, sizeof(double) * ctx->app_n);
  return 0;
}

int OB_get_jacobian_nnz(OB_context *ctx, int64_t *nnz) {
  int code;
  if (!enterResultCall(ctx, "OB_get_jacobian_nnz", "OB_get_jacobian_nnz", 0, 0, 0, &code))
    return code;
  if (nnz == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *nnz = ctx->app_nnzJ;
  return 0;
}

// Writes coordinate triplets: entry k of the three arrays together describes one Jacobian element.
// Each array needs app_nnzJ entries.
int OB_get_jacobian_values(OB_context *ctx, int *indexCons, int *indexVars, double *jac) {
  const char *name = "OB_get_jacobian_values";
  int code;
  if (!enterResultCall(ctx, name, name, 0, 0, 0, &code)) return code;
  if (indexCons == nullptr) return nullResultArgument(ctx, kNullIndexCons, name);
  if (indexVars == nullptr) return nullResultArgument(ctx, kNullIndexVars, name);
  if (jac == nullptr) return nullResultArgument(ctx, kNullJac, name);
  if (ctx->app_jac == nullptr) return 0;
  for (int64_t k = 0; k < ctx->app_nnzJ; k++) {
    indexCons[k] = ctx->app_jacIndexCons[k];
    indexVars[k] = ctx->app_jacIndexVars[k];
    jac[k] = ctx->app_jac[k];
  }
  return 0;
}

// The count is the difference of two neighbouring row starts. With starts 0, 3, 3, 5, constraint 0
// has 3 entries, constraint 1 has none and constraint 2 has 2.
int OB_get_jacobian_nnz_one(OB_context *ctx, int indexCon, int *nnz) {
  const char *name = "OB_get_jacobian_nnz_one";
  int code;
  if (!enterResultCall(ctx, name, name, 0, 1, 0, &code)) return code;
  if (nnz == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  // nnz is already known to be valid here, so a bad index can still leave a defined count of 0.
  // The range test has logged the message, and only the return code remains to be recorded.
  if (!conIndexInRange(ctx, indexCon)) {
    *nnz = 0;
    return recordReadError(ctx, OBX_RC_BAD_CON_INDEX);
  }
  // The start array holds app_m + 1 positions, because the last constraint reads starts[app_m] as
  // its end.
  const int64_t *starts = ctx->app_jacConStart;
  *nnz = starts ? static_cast<int>(starts[indexCon + 1] - starts[indexCon]) : 0;
  return 0;
}

int OB_get_jacobian_values_one(OB_context *ctx, int indexCon, int *indexVars, double *jac) {
  const char *name = "OB_get_jacobian_values_one";
  int code;
  if (!enterResultCall(ctx, name, name, 0, 0, 0, &code)) return code;
  if (!conIndexInRange(ctx, indexCon)) return recordReadError(ctx, OBX_RC_BAD_CON_INDEX);
  if (indexVars == nullptr) return nullResultArgument(ctx, kNullIndexVars, name);
  if (jac == nullptr) return nullResultArgument(ctx, kNullJac, name);
  const int64_t *starts = ctx->app_jacConStart;
  if (starts == nullptr || ctx->app_jac == nullptr) return 0;
  // k is a position in the whole Jacobian, and subtracting the row start makes the output begin at
  // 0. With starts 0, 3, 3, 5 and indexCon = 2, entries 3 and 4 land at positions 0 and 1. An
  // empty row writes nothing.
  for (int64_t k = starts[indexCon]; k < starts[indexCon + 1]; k++) {
    indexVars[k - starts[indexCon]] = ctx->app_jacIndexVars[k];
    jac[k - starts[indexCon]] = ctx->app_jac[k];
  }
  return 0;
}

int OB_get_rsd_jacobian_nnz(OB_context *ctx, int64_t *nnz) {
  int code;
  if (!enterResultCall(ctx, "OB_get_rsd_jacobian_nnz", "OB_get_rsd_jacobian_nnz", 0, 0, 0, &code))
    return code;
  if (nnz == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *nnz = ctx->app_nnzRsdJac;
  return 0;
}

int OB_get_rsd_jacobian_values(OB_context *ctx, int *indexRsds, int *indexVars, double *rsdJac) {
  const char *name = "OB_get_rsd_jacobian_values";
  int code;
  if (!enterResultCall(ctx, name, name, 0, 0, 0, &code)) return code;
  if (indexRsds == nullptr) return nullResultArgument(ctx, kNullIndexRsds, name);
  if (indexVars == nullptr) return nullResultArgument(ctx, kNullIndexVars, name);
  if (rsdJac == nullptr) return nullResultArgument(ctx, kNullRsdJac, name);
  if (ctx->app_rsdJac == nullptr) return 0;
  for (int64_t k = 0; k < ctx->app_nnzRsdJac; k++) {
    // The stored indexes are narrowed to the int type of the interface, while k stays 64-bit
    // because the number of entries may exceed the int range.
    indexRsds[k] = static_cast<int>(ctx->app_rsdJacIndexRsds[k]);
    indexVars[k] = static_cast<int>(ctx->app_rsdJacIndexVars[k]);
    rsdJac[k] = ctx->app_rsdJac[k];
  }
  return 0;
}

int OB_get_hessian_nnz(OB_context *ctx, int64_t *nnz) {
  int code;
  if (!enterResultCall(ctx, "OB_get_hessian_nnz", "OB_get_hessian_nnz", 0, 0, 0, &code))
    return code;
  if (nnz == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *nnz = hessianReported(ctx) ? ctx->app_nnzH : 0;
  return 0;
}

int OB_get_hessian_values(OB_context *ctx, int *indexVars1, int *indexVars2, double *hess) {
  const char *name = "OB_get_hessian_values";
  int code;
  if (!enterResultCall(ctx, name, name, 0, 0, 0, &code)) return code;
  if (indexVars1 == nullptr)
    return nullResultArgument(ctx, "ERROR: Parameter indexVars1 passed to %s() is NULL.\n", name);
  if (indexVars2 == nullptr)
    return nullResultArgument(ctx, "ERROR: Parameter indexVars2 passed to %s() is NULL.\n", name);
  if (hess == nullptr)
    return nullResultArgument(ctx, "ERROR: Parameter hess passed to %s() is NULL.\n", name);
  // This case returns 1 rather than 0 and writes nothing, which tells it apart from a Hessian
  // whose arrays are merely absent. OB_get_hessian_nnz gives 0 entries under the same condition.
  if (!hessianReported(ctx)) return 1;
  if (ctx->app_hess == nullptr || ctx->app_hessIndexRows == nullptr ||
      ctx->app_hessIndexCols == nullptr)
    return 0;
  const bool quasiNewton = ctx->hessoptUsed == 2 || ctx->hessoptUsed == 3;
  // A quasi-Newton matrix of the internal problem fills at most the pattern the caller sized
  // its arrays by.
  const double *values = quasiNewton ? ctx->hess : ctx->app_hess;
  // Taking the smaller count protects the caller's arrays, which were sized by app_nnzH. With nnzH
  // = 10 and app_nnzH = 8, 8 entries are copied; with nnzH = 5, only 5 are, and the last 3
  // positions stay unwritten.
  const int64_t count = quasiNewton ? std::min(ctx->nnzH, ctx->app_nnzH) : ctx->app_nnzH;
  // In the quasi-Newton case values is ctx->hess, which the earlier null tests did not cover.
  if (values == nullptr) return 0;
  for (int64_t k = 0; k < count; k++) {
    // The indexes come from the application's pattern in both cases; only the source of the values
    // differs.
    indexVars1[k] = ctx->app_hessIndexRows[k];
    indexVars2[k] = ctx->app_hessIndexCols[k];
    hess[k] = values[k];
  }
  return 0;
}

}  // extern "C"
