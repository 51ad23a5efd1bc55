// Getters of the older interface (results, counters, errors) and the status words of
// constraints and variables. They take no lock and run in every state.
#include "core/lifecycle.h"
#include "core/vector.h"

namespace {

// Copies results, counters, error measures and status words out of a context, and lets a caller
// overwrite the status words. Each exported function tests the handle first; the int functions
// report a bad one as OBX_RC_BAD_CONTEXT and the double ones as the constant below. Array getters
// run through outputCheck and then copy only what is stored, so a return of 0 does not prove that
// the output was written. Status words additionally need a defined problem without an input error,
// which statusWordCheck tests before it looks at the index.
constexpr double kBadContextDouble = -516.0;

// The member pointer selects the counter, so one body serves all the count getters. The count and
// the error code share the int return value, and the caller has to tell them apart by value.
template <class Value>
int counterGetter(OBX_context *ctx, const char *name, Value OBX_context::*field) {
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  return ctx->*field;
}

// Handle check and -517 for a NULL output array.
int outputCheck(OBX_context *ctx, const char *name, const double *out) {
  // The handle is tested before the output pointer, so a call with both wrong reports the bad
  // context.
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  if (out == nullptr) return OBX_RC_NULL_ARGUMENT;
  return 0;
}

// Nothing is copied while the stored array is not there.
void copyIfPresent(OBX_context *ctx, const double *stored, int64_t count, double *out) {
  // With no stored array, out keeps its previous contents and the caller still gets 0.
  if (stored) copyDoubleVector(ctx, count, stored, 1, out, 1);
}

// Status-word access needs a defined problem and an index inside its range.
int statusWordCheck(OBX_context *ctx, const char *name, int i, int32_t OBX_context::*count,
                    int badIndexCode) {
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  if (ctx->initialized == 0 || ctx->inputError) return OBX_RC_CALL_REFUSED;
  // Valid indexes run from 0 to count - 1: with a count of 3, index 2 passes and index 3 returns
  // badIndexCode. A count of 0 refuses every index.
  if (i < 0 || i >= ctx->*count) return badIndexCode;
  return 0;
}

}  // namespace

extern "C" {

int OBX_get_number_FC_evals(OBX_context *ctx) {
  return counterGetter(ctx, "OBX_get_number_FC_evals", &OBX_context::numFCEvals);
}
int OBX_get_number_GA_evals(OBX_context *ctx) {
  return counterGetter(ctx, "OBX_get_number_GA_evals", &OBX_context::numGAEvals);
}
int OBX_get_number_H_evals(OBX_context *ctx) {
  return counterGetter(ctx, "OBX_get_number_H_evals", &OBX_context::numHEvals);
}
int OBX_get_number_HV_evals(OBX_context *ctx) {
  return counterGetter(ctx, "OBX_get_number_HV_evals", &OBX_context::numHVEvals);
}
int OBX_get_number_iters(OBX_context *ctx) {
  return counterGetter(ctx, "OBX_get_number_iters", &OBX_context::numIters);
}
int OBX_get_number_major_iters(OBX_context *ctx) {
  // Reads the same field as OBX_get_number_iters, so both calls return the same number.
  return counterGetter(ctx, "OBX_get_number_major_iters", &OBX_context::numIters);
}
int OBX_get_number_minor_iters(OBX_context *ctx) {
  return counterGetter(ctx, "OBX_get_number_minor_iters", &OBX_context::numMinorIters);
}
int OBX_get_number_cg_iters(OBX_context *ctx) {
  return counterGetter(ctx, "OBX_get_number_cg_iters", &OBX_context::numCGIters);
}

// Each output pointer may be NULL and is then skipped. The stored return code travels through
// status, while the function's own result tells only whether the handle was accepted.
int OBX_get_solution(OBX_context *ctx, int *status, double *obj, double *x, double *lambda) {
  if (checkContextPointer(ctx, 0, "OBX_get_solution")) return OBX_RC_BAD_CONTEXT;
  if (status) *status = ctx->returnCode;
  if (obj) *obj = ctx->app_obj;
  if (x && ctx->app_x) copyDoubleVector(ctx, ctx->app_n, ctx->app_x, 1, x, 1);
  // lambda must have room for app_m + app_n entries, for example 8 for 3 constraints and 5
  // variables. The sum is formed in 64 bits so that it cannot overflow int.
  if (lambda && ctx->app_lambda)
    copyDoubleVector(ctx, static_cast<int64_t>(ctx->app_m) + ctx->app_n, ctx->app_lambda, 1,
                     lambda, 1);
  return 0;
}

int OBX_get_constraint_values(OBX_context *ctx, double *c) {
  if (const int code = outputCheck(ctx, "OBX_get_constraint_values", c)) return code;
  copyIfPresent(ctx, ctx->app_c, ctx->app_m, c);
  return 0;
}

int OBX_get_objgrad_values(OBX_context *ctx, double *objGrad) {
  if (const int code = outputCheck(ctx, "OBX_get_objgrad_values", objGrad)) return code;
  copyIfPresent(ctx, ctx->app_objGrad, ctx->app_n, objGrad);
  return 0;
}

int OBX_get_jacobian_values(OBX_context *ctx, double *jac) {
  if (const int code = outputCheck(ctx, "OBX_get_jacobian_values", jac)) return code;
  copyIfPresent(ctx, ctx->app_jac, ctx->app_nnzJ, jac);
  return 0;
}

int OBX_lsq_get_jacobian_values(OBX_context *ctx, double *rsdJac) {
  if (const int code = outputCheck(ctx, "OBX_lsq_get_jacobian_values", rsdJac)) return code;
  copyIfPresent(ctx, ctx->app_rsdJac, ctx->app_nnzRsdJac, rsdJac);
  return 0;
}

int OBX_get_hessian_values(OBX_context *ctx, double *hess) {
  if (const int code = outputCheck(ctx, "OBX_get_hessian_values", hess)) return code;
  const int hessopt = ctx->hessoptUsed;
  const bool quasiNewton = hessopt == 2 || hessopt == 3;
  // No Hessian is held: products only, limited memory, Gauss-Newton through sparse handles,
  // or a quasi-Newton matrix in presolved space.
  if (hessopt == 4 || hessopt == 5 || hessopt == 6 || (hessopt == 7 && ctx->lsqJtJSparse) ||
      (quasiNewton && ctx->presolve != 0))
    return 1;
  // Returns 0 with hess untouched, whereas the 1 above tells the caller that no Hessian can be had
  // for this setting.
  if (ctx->app_hess == nullptr) return 0;
  // The two branches copy different arrays with different lengths, nnzH against app_nnzH, so the
  // room needed in hess depends on the Hessian option in use.
  if (quasiNewton)
    copyIfPresent(ctx, ctx->hess, ctx->nnzH, hess);
  else
    copyIfPresent(ctx, ctx->app_hess, ctx->app_nnzH, hess);
  return 0;
}

double OBX_get_abs_feas_error(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_abs_feas_error")) return kBadContextDouble;
  return ctx->absFeasError;
}
double OBX_get_rel_feas_error(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_rel_feas_error")) return kBadContextDouble;
  // Derived on each call from two stored numbers, so the scale has to be nonzero by then: an error
  // of 2e-6 with a scale of 100 gives 2e-8.
  return ctx->absFeasError / ctx->absFeasErrorScale;
}
double OBX_get_abs_opt_error(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_abs_opt_error")) return kBadContextDouble;
  return ctx->absOptError;
}
double OBX_get_rel_opt_error(OBX_context *ctx) {
  if (checkContextPointer(ctx, 0, "OBX_get_rel_opt_error")) return kBadContextDouble;
  return ctx->absOptError / ctx->absOptErrorScale;
}

int OBX_getConStatus(OBX_context *ctx, int i) {
  const int code = statusWordCheck(ctx, "OBX_getConStatus", i, &OBX_context::app_m,
                                   OBX_RC_BAD_CON_INDEX);
  if (code) return code;
  // A missing status array reads as 0, the same result as a stored word of 0.
  return ctx->app_cStatus ? ctx->app_cStatus[i] : 0;
}

int OBX_getVarStatus(OBX_context *ctx, int i) {
  const int code = statusWordCheck(ctx, "OBX_getVarStatus", i, &OBX_context::app_n,
                                   OBX_RC_BAD_VAR_INDEX);
  if (code) return code;
  return ctx->app_xStatus ? ctx->app_xStatus[i] : 0;
}

int OBX_setConStatus(OBX_context *ctx, int i, int value) {
  const int code = statusWordCheck(ctx, "OBX_setConStatus", i, &OBX_context::app_m,
                                   OBX_RC_BAD_CON_INDEX);
  if (code) return code;
  // The value is stored as given, without a range test. Without a status array nothing is stored
  // and the call still returns 0.
  if (ctx->app_cStatus) ctx->app_cStatus[i] = value;
  return 0;
}

int OBX_setVarStatus(OBX_context *ctx, int i, int value) {
  const int code = statusWordCheck(ctx, "OBX_setVarStatus", i, &OBX_context::app_n,
                                   OBX_RC_BAD_VAR_INDEX);
  if (code) return code;
  if (ctx->app_xStatus) ctx->app_xStatus[i] = value;
  return 0;
}

}  // extern "C"
