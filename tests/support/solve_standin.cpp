/*
 * Puts a recording function into the solve driver hook for the lifetime of a SolveStandIn, whose
 * address a file-level pointer keeps for that function, so only one may be alive at a time.
 */
#include "support/solve_standin.h"

#include <pthread.h>

#include "core/test_hooks.h"

namespace {

SolveStandIn *active = nullptr;

int standInDriver(OBX_context *ctx, int mip, double *x, double *lambda, int evalStatus, double *obj,
                  double *c, double *objGrad, double *jac, double *hess, double *hessVector,
                  void *userParams) {
  SolveStandIn::Call call;
  call.mip = mip;
  call.contextArrays = x == ctx->app_x && lambda == ctx->app_lambda && obj == &ctx->app_obj;
  call.callbackMode = evalStatus == 0 && c == nullptr && objGrad == nullptr && jac == nullptr &&
                      hess == nullptr && hessVector == nullptr && userParams == nullptr;
  call.mutexFree = pthread_mutex_trylock(&ctx->mutex) == 0;
  if (call.mutexFree) pthread_mutex_unlock(&ctx->mutex);
  active->calls.push_back(call);
  if (active->onSolve) active->onSolve(ctx);
  // The code is read after onSolve has run, so onSolve can still change what this very hand-over
  // returns.
  ctx->returnCode = active->code;
  return active->code;
}

}  // namespace

SolveStandIn::SolveStandIn(int code) : code(code) {
  active = this;
  testHooks.solveDriver = standInDriver;
}

SolveStandIn::~SolveStandIn() {
  testHooks.solveDriver = nullptr;
  active = nullptr;
}
