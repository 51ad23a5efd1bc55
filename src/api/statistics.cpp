// Counters, times, error measures, the solution and objective, the release text and the report of
// a presolve failure, for the current interface.
#include "api/frame.h"
#include "core/lifecycle.h"
#include "core/timers.h"
#include "presolve/presolve_data.h"

namespace {

// A counter through its older-interface twin: a negative result (a bad handle) is returned and
// nothing written.
int counterResult(OBX_context *ctx, int (*twin)(OBX_context *), int *out) {
  // The twin runs before the null test on out, so a bad handle is reported ahead of a missing
  // output. Past the negative check the handle has been accepted, and only then is it passed to
  // recordReadError.
  const int value = twin(ctx);
  if (value < 0) return value;
  if (out == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *out = value;
  return 0;
}

// A measure through its twin, which answers -516.0 for a bad handle: a value above -1 is
// written, anything else is returned as the code.
int measureResult(OBX_context *ctx, double (*twin)(OBX_context *), double *out) {
  const double value = twin(ctx);
  // The comparison is strict: -516.0 comes back as the code -516 and exactly -1.0 as -1, while 0.0
  // or -0.5 counts as a measure and is written.
  if (!(value > -1.0)) return static_cast<int>(value);
  if (out == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *out = value;
  return 0;
}

// A total of the timer block: the mixed-integer slot for a mixed-integer solve.
int solveTime(OBX_context *ctx, const char *name, bool cpu, double *out) {
  // Must come first, since both recordReadError and the read of the timers below use the handle.
  // The name is that of the public function, passed in because both time getters share this
  // helper.
  if (checkContextPointer(ctx, 0, name)) return OBX_RC_BAD_CONTEXT;
  if (out == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  // Without a timer block the call still succeeds and reports 0.0, so a zero time does not prove
  // that a solve has run.
  const TimerBlock *t = ctx->timers;
  if (cpu)
    *out = t ? t->cpuTotal[ctx->isMip ? kCpuMipSolve : kCpuSolve] : 0.0;
  else
    *out = t ? t->wallTotal[ctx->isMip ? kWallMipSolve : kWallSolve] : 0.0;
  return 0;
}

}  // namespace

extern "C" {

int OB_get_number_FC_evals(OB_context *ctx, int *numFCevals) {
  return counterResult(ctx, OBX_get_number_FC_evals, numFCevals);
}
int OB_get_number_GA_evals(OB_context *ctx, int *numGAevals) {
  return counterResult(ctx, OBX_get_number_GA_evals, numGAevals);
}
int OB_get_number_H_evals(OB_context *ctx, int *numHevals) {
  return counterResult(ctx, OBX_get_number_H_evals, numHevals);
}
int OB_get_number_HV_evals(OB_context *ctx, int *numHVevals) {
  return counterResult(ctx, OBX_get_number_HV_evals, numHVevals);
}
int OB_get_number_iters(OB_context *ctx, int *numIters) {
  return counterResult(ctx, OBX_get_number_iters, numIters);
}
int OB_get_number_cg_iters(OB_context *ctx, int *numCGiters) {
  return counterResult(ctx, OBX_get_number_cg_iters, numCGiters);
}
int OB_get_mip_number_nodes(OB_context *ctx, int *numNodes) {
  return counterResult(ctx, OBX_get_mip_num_nodes, numNodes);
}
int OB_get_mip_number_solves(OB_context *ctx, int *numSolves) {
  return counterResult(ctx, OBX_get_mip_num_solves, numSolves);
}

int OB_get_mip_abs_gap(OB_context *ctx, double *absGap) {
  return measureResult(ctx, OBX_get_mip_abs_gap, absGap);
}
int OB_get_mip_rel_gap(OB_context *ctx, double *relGap) {
  return measureResult(ctx, OBX_get_mip_rel_gap, relGap);
}
int OB_get_abs_opt_error(OB_context *ctx, double *absOptError) {
  return measureResult(ctx, OBX_get_abs_opt_error, absOptError);
}
int OB_get_rel_opt_error(OB_context *ctx, double *relOptError) {
  return measureResult(ctx, OBX_get_rel_opt_error, relOptError);
}
int OB_get_abs_feas_error(OB_context *ctx, double *absFeasError) {
  return measureResult(ctx, OBX_get_abs_feas_error, absFeasError);
}
int OB_get_rel_feas_error(OB_context *ctx, double *relFeasError) {
  return measureResult(ctx, OBX_get_rel_feas_error, relFeasError);
}

int OB_get_solve_time_cpu(OB_context *ctx, double *solveTimeCpu) {
  return solveTime(ctx, "OB_get_solve_time_cpu", true, solveTimeCpu);
}
int OB_get_solve_time_real(OB_context *ctx, double *solveTimeReal) {
  return solveTime(ctx, "OB_get_solve_time_real", false, solveTimeReal);
}

// No checks are made here; the older call's result is handed back unchanged, unlike the counters
// and measures, which go through a helper.
int OB_get_solution(OB_context *ctx, int *status, double *obj, double *x, double *lambda) {
  return OBX_get_solution(ctx, status, obj, x, lambda);
}

int OB_get_obj_value(OB_context *ctx, double *obj) {
  if (checkContextPointer(ctx, 0, "OB_get_obj_value")) return OBX_RC_BAD_CONTEXT;
  // The refusal is tested ahead of the output pointer, so while inputError is 1 a null obj yields
  // OBX_RC_CALL_REFUSED and no read error is recorded.
  if (ctx->inputError == 1) return OBX_RC_CALL_REFUSED;
  if (obj == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *obj = ctx->app_obj;
  return 0;
}

// Does not consult inputError, so the type stays readable while OB_get_obj_value refuses.
int OB_get_obj_type(OB_context *ctx, int *objType) {
  if (checkContextPointer(ctx, 0, "OB_get_obj_type")) return OBX_RC_BAD_CONTEXT;
  if (objType == nullptr) return recordReadError(ctx, OBX_RC_NULL_ARGUMENT);
  *objType = ctx->app_objType;
  return 0;
}

int OB_get_release(int length, char *release) {
  OBX_get_release(length, release);
  // The length is judged only after the older call has run, so that call also receives zero and
  // negative lengths. With no context here, the bad parameter is only returned, not recorded.
  return length <= 0 ? OBX_RC_BAD_PARAM : 0;
}

int OB_get_presolve_error(OB_context *ctx, int *component, int *index, int *error, double *viol) {
  if (checkContextPointer(ctx, 0, "OB_get_presolve_error")) return OBX_RC_BAD_CONTEXT;
  const PresolveData *data = ctx->presolveData;
  // A context without presolve data reads as no failure: component 0, index -1, error 0, violation
  // 0.0 and a return of 0.
  const int errorCode = data ? data->errorCode : 0;
  // Each output is optional and a null one is skipped, so a caller may ask for the violation
  // alone.
  if (component) *component = data ? data->errorComponent : 0;
  if (index) *index = data ? data->errorIndex : -1;
  if (error) *error = errorCode;
  if (viol) *viol = data ? data->errorViolation : 0.0;
  // The return value is a flag, not the code: an errorCode of -3 gives 1 with -3 in error, while a
  // zero or positive code gives 0.
  return errorCode < 0 ? 1 : 0;
}

}  // extern "C"
