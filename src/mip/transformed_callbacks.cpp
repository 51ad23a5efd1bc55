// The routines of an older-interface sub-context of the transformed model: evaluations, new
// point and node routine forwarded to the master's routines with master-sized points, the
// added rows b + y = 1 evaluated here, and the output routine writing into the master's log.
#include <stdint.h>

#include "core/error_exit.h"
#include "core/log.h"
#include "core/memory.h"
#include "driver/sub_instance.h"
#include "eval/eval_wrappers.h"
#include "mip/transformed_model.h"

namespace {

constexpr int kRcCallbackError = -500;
constexpr int kRcEvalError = -502;
constexpr int kRcUserStop = -504;
constexpr int kNodeRequest = 10;
constexpr int32_t kMarkPair = 2;

// xBuffer = the first n entries of the sub's point; lambdaBuffer = the m constraint multipliers
// and the n bound multipliers of the master's variables (zeros without multipliers). subM is the
// constraint count of the call.
void copyPoint(MODELevalData *d, int subM, const double *x, const double *lambda) {
  for (int32_t j = 0; j < d->n; j++) d->xBuffer[j] = x[j];
  for (int32_t i = 0; i < d->m; i++) d->lambdaBuffer[i] = lambda ? lambda[i] : 0.0;
  for (int32_t j = 0; j < d->n; j++)
    d->lambdaBuffer[d->m + j] = lambda ? lambda[subM + j] : 0.0;
}

// An error exit raised on the master never crosses the sub-solve's call of this routine.
template <class Call>
int onMaster(Call &&call) {
  try {
    return call();
  } catch (const ErrorExit &) {
    return kRcCallbackError;
  }
}

// The user's routines are entered by one thread at a time unless concurrent_evals allows more.
template <class Call>
int forward(const OBX_context *master, Call &&call) {
  if (master->concurrent_evals != 0) return onMaster(call);
  int code;
#pragma omp critical(evalsminlpmod)
  code = onMaster(call);
  return code;
}

MODELevalData *evalDataOf(void *user) { return static_cast<MODELevalData *>(user); }

}  // namespace

int modelCallbackFC(int, int, int subM, int64_t, int64_t, const double *x, const double *lambda,
                    double *obj, double *c, double *objGrad, double *jac, double *, double *,
                    void *user) {
  MODELevalData *d = evalDataOf(user);
  if (d == nullptr) return kRcCallbackError;
  OBX_context *master = d->master;
  const int rc = forward(master, [&] {
    copyPoint(d, subM, x, lambda);
    master->evalDefined = 1;
    return callbackForFC(master, d->xBuffer, obj, c, objGrad, jac, d->userParams);
  });
  if (rc < 0 && rc != kRcEvalError) return kRcCallbackError;
  for (int32_t b = 0, t = 0; b < d->n; b++)
    if (d->marks[b] == kMarkPair) {
      c[d->m + t] = x[b] + x[d->n + t];
      t++;
    }
  return rc;
}

int modelCallbackGA(int, int, int subM, int64_t, int64_t, const double *x, const double *lambda,
                    double *obj, double *c, double *objGrad, double *jac, double *, double *,
                    void *user) {
  MODELevalData *d = evalDataOf(user);
  if (d == nullptr) return kRcCallbackError;
  OBX_context *master = d->master;
  const int rc = forward(master, [&] {
    copyPoint(d, subM, x, lambda);
    return callbackForGA(master, d->xBuffer, obj, c, objGrad, jac, d->userParams) ? 0
                                                                                   : kRcCallbackError;
  });
  if (rc != 0) return kRcCallbackError;
  // The objective does not depend on the added variables; each added row is b + y.
  for (int32_t y = d->n; objGrad && y < d->subN; y++) objGrad[y] = 0.0;
  for (int64_t e = d->nnzJ; e < d->subNnzJ; e++) jac[e] = 1.0;
  return 0;
}

int modelCallbackH(int request, int, int subM, int64_t, int64_t, const double *x,
                   const double *lambda, double *, double *, double *, double *, double *hess,
                   double *hessVector, void *user) {
  MODELevalData *d = evalDataOf(user);
  if (d == nullptr) return kRcCallbackError;
  OBX_context *master = d->master;
  const int rc = forward(master, [&] {
    copyPoint(d, subM, x, lambda);
    return callbackForH(master, request, d->xBuffer, d->lambdaBuffer, nullptr, nullptr, nullptr,
                        nullptr, hess, hessVector, d->userParams)
               ? 0
               : kRcCallbackError;
  });
  if (rc != 0) return kRcCallbackError;
  // The added variables enter only linear rows: their rows of a product are 0.
  if (hessVector && (request == EVALHV || request == EVALHV_NO_F))
    for (int32_t y = d->n; y < d->subN; y++) hessVector[y] = 0.0;
  return 0;
}

int modelCallbackNewPoint(OBX_context *, int, int subM, int64_t, const double *x,
                          const double *lambda, double obj, const double *c,
                          const double *objGrad, const double *jac, void *user) {
  MODELevalData *d = evalDataOf(user);
  if (d == nullptr) return kRcCallbackError;
  OBX_context *master = d->master;
  if (readRunFlag(master->stopSubSolves)) return kRcUserStop;
  // The master's code and status belong to the running solve: kept around the call.
  const int32_t returnCode = master->returnCode;
  const int32_t status = master->status;
  int newCode = 0;
  const int ok = onMaster([&] {
    copyPoint(d, subM, x, lambda);
    const int result = callbackForNewPoint(master, d->xBuffer, d->lambdaBuffer, c, objGrad, obj,
                                           jac, d->userParams);
    newCode = master->returnCode;
    return result;
  });
  master->returnCode = returnCode;
  master->status = status;
  if (newCode == kRcUserStop) return kRcUserStop;
  return ok == 1 ? 0 : kRcCallbackError;
}

int modelCallbackMipNode(int, int, int, int64_t, int64_t, const double *, const double *,
                         double *, double *, double *, double *, double *, double *, void *user) {
  MODELevalData *d = evalDataOf(user);
  if (d == nullptr) return kRcCallbackError;
  OBX_context *master = d->master;
  if (master->transformed == nullptr) return kRcCallbackError;
  if (onMaster([&] {
        MINLPtransformedCopyResults(master->transformed);
        return 0;
      }) != 0)
    return kRcCallbackError;
  if (master->mipNodeCallback)
    return master->mipNodeCallback(kNodeRequest, d->n, d->m, static_cast<int>(d->nnzJ),
                                   static_cast<int>(d->nnzH), master->app_x, master->app_lambda,
                                   &master->app_obj, master->app_c, nullptr, nullptr, nullptr,
                                   nullptr, d->userParams);
  if (master->mipNodeCallback64)
    return master->mipNodeCallback64(kNodeRequest, d->n, d->m, d->nnzJ, d->nnzH, master->app_x,
                                     master->app_lambda, &master->app_obj, master->app_c, nullptr,
                                     nullptr, nullptr, nullptr, d->userParams);
  return 0;
}

int modelCallbackPuts(const char *line, void *user) {
  MODELevalData *d = evalDataOf(user);
  if (d && d->master && line) logPrintf(d->master, "%s", line);
  return 0;
}
