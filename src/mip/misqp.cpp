// The MISQP method: one SQP solve of the mixed-integer problem on its own context.
#include "mip/misqp.h"

#include <pthread.h>

#include "core/memory.h"

namespace {

constexpr int32_t kAlgorithmSqp = 4;

// The options the method overrides for its solve, restored on every way out.
struct SavedSettings {
  int32_t algorithm;
  int32_t datacheck;
  int32_t derivcheck;
  int32_t presolve;
};

}  // namespace

MISQPdata *MISQPcreate(OBX_context *ctx, int32_t debug, FILE *debugFile, MINLPdata *minlp,
                       double *rootLo, double *rootUp) {
  MISQPdata *misqp = nullptr;
  allocMemory(ctx, &misqp, sizeof(MISQPdata));
  misqp->context = ctx;
  misqp->minlp = minlp;
  misqp->debug = debug;
  misqp->debugFile = debugFile;
  misqp->rootLo = rootLo;
  misqp->rootUp = rootUp;
  return misqp;
}

void MISQPfree(MISQPdata *misqp, OBX_context *) {
  if (misqp) freeMemory(&misqp);
}

int MISQPrun(MISQPdata *misqp, double *x, double *lambda, int, double *obj, double *c, double *,
             double *, double *, double *, void *userParams) {
  OBX_context *ctx = misqp->context;
  const SavedSettings saved = {ctx->algorithm, ctx->datacheck, ctx->derivcheck, ctx->presolve};
  ctx->algorithm = kAlgorithmSqp;
  ctx->datacheck = 0;
  ctx->derivcheck = 0;
  ctx->maxtime_cpu = ctx->mip_maxtime_cpu;
  ctx->maxtime_real = ctx->mip_maxtime_real;
  // A fresh, silent set-up of the continuous solve.
  ctx->solving = 0;
  ctx->solvePhase = 0;
  ctx->status = 0;
  ctx->quietSetup = 1;

  // The continuous solve takes the context mutex itself and returns every error exit as its
  // code, so the mixed-integer entry's own error handling is untouched by it.
  pthread_mutex_unlock(&ctx->mutex);
  const int code = OBX_solve(ctx, x, lambda, 0, obj, nullptr, nullptr, nullptr, nullptr, nullptr,
                             userParams);
  pthread_mutex_lock(&ctx->mutex);

  ctx->algorithm = saved.algorithm;
  ctx->datacheck = saved.datacheck;
  ctx->derivcheck = saved.derivcheck;
  ctx->presolve = saved.presolve;
  if (c && c != ctx->app_c) OBX_get_constraint_values(ctx, c);
  return code;
}
