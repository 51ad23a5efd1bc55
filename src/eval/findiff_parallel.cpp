// The parallel region of the finite-difference gradient: each thread perturbs its own copy of
// x over one contiguous block of variables and stores the quotients of its variables only.
// A failure anywhere raises the shared stop flag; an error exit is caught here and re-raised
// by the caller after the region.
#include <math.h>
#include <omp.h>
#include <string.h>

#include "api/eval_callback.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "eval/eval_common.h"
#include "eval/eval_wrappers.h"
#include "eval/findiff.h"
#include "eval/findiff_internal.h"

namespace {

constexpr double kMinHalvedStep = 2.220446049250313e-16;  // 2^-52
constexpr double kIntegerCentralDivisor = -2.0;

// The work arrays one thread owns for the whole call.
struct ThreadWork {
  ThreadWork(OBX_context *ctx, int32_t n, int32_t values, int32_t m)
      : x(ctx, static_cast<uint64_t>(n)),
        plus(ctx, static_cast<uint64_t>(values)),
        minus(ctx, static_cast<uint64_t>(values)),
        completed(ctx, static_cast<uint64_t>(m)) {}
  TempArray<double> x;
  TempArray<double> plus;
  TempArray<double> minus;
  TempArray<double> completed;  // incumbent check: values with the model's terms
};

bool stopped(const FindiffJob *job) { return job->stop.load() != 0 || job->regionError.failed(); }

void raiseStop(FindiffJob *job, bool evalError) {
  if (evalError) job->evalError.store(1);
  job->stop.store(1);
}

// One evaluation at the thread's point: 0, or the wrapper's code.
int evaluate(FindiffJob *job, ThreadWork &w, double *f, double *values) {
  return callbackForFinDiffFC(job->ctx, job->cb, 0, w.x.get(), f, values, job->objGrad, job->jac,
                              job->user);
}

void storeQuotients(FindiffJob *job, int32_t i, double df, const double *cNew,
                    const double *cOld, double divisor) {
  if (stopped(job)) return;
  if (!job->lsq) {
    if (job->older)
      job->objGrad[i] = df / divisor;
    else if (job->objMark[i])
      job->objGrad[i] += df / divisor;
  }
  for (int64_t e = job->varStart[i]; e < job->varStart[i + 1]; e++) {
    const FindiffEntry &entry = job->entries[e];
    const double q = (cNew[entry.row] - cOld[entry.row]) / divisor;
    if (job->older)
      job->jac[entry.pos] = q;
    else
      job->jac[entry.pos] += q;
  }
}

// An integer variable that cannot move within its bounds has no difference: its entries are
// 0 (assigned under the older interface; nothing is added under the current one).
void storeZeroDerivatives(FindiffJob *job, int32_t i) {
  if (!job->older) return;
  if (!job->lsq) job->objGrad[i] = 0.0;
  for (int64_t e = job->varStart[i]; e < job->varStart[i + 1]; e++)
    job->jac[job->entries[e].pos] = 0.0;
}

void checkIncumbentAt(FindiffJob *job, ThreadWork &w, int32_t i, double step, double f,
                      const double *values) {
  w.x[i] = job->x[i] + step;
  findiffCheckIncumbent(job, w.x.get(), f, values, !job->older, w.completed.get());
  w.x[i] = job->x[i];
}

// Forward difference with step h (halved after an evaluation error while |h| > 2^-52 and x_i + h
// differs from x_i, for a continuous variable), quotients against the base values.
void forwardDifference(FindiffJob *job, ThreadWork &w, int32_t i, double h, bool integer) {
  double f = 0.0;
  bool ok = false;
  while (!stopped(job)) {
    w.x[i] = job->x[i] + h;
    const int code = evaluate(job, w, &f, w.plus.get());
    if (code == kEvalOk) {
      ok = true;
      break;
    }
    if (code == kEvalUndefined && fabs(h) > kMinHalvedStep && !integer) {
      h *= 0.5;
      // A step too small to move x_i would difference x with itself and report 0 as a
      // derivative: the evaluation error stands instead.
      if (job->x[i] + h != job->x[i]) continue;
    }
    raiseStop(job, code == kEvalUndefined);
  }
  w.x[i] = job->x[i];
  if (!ok) return;
  if (job->incumbent && integer) checkIncumbentAt(job, w, i, h, f, w.plus.get());
  if (job->lagRow) {
    job->lagRow[i] = findiffLagrangian(job, f, w.plus.get());
    job->stepRow[i] = h;
  }
  storeQuotients(job, i, f - job->f0, w.plus.get(), job->c0, h);
}

// Outcome of one evaluation of a central difference.
enum class Side { kOk, kUndefined, kFailed };

Side centralSide(FindiffJob *job, ThreadWork &w, int32_t i, double step, double *f,
                 double *values) {
  w.x[i] = job->x[i] + step;
  const int code = evaluate(job, w, f, values);
  w.x[i] = job->x[i];
  if (code == kEvalOk) return Side::kOk;
  return code == kEvalUndefined ? Side::kUndefined : Side::kFailed;
}

// Central difference: steps h1 and h2, divisor (x+h2) - (x+h1). An evaluation error falls back
// to a forward difference for a continuous variable and stops the call for an integer one.
void centralDifference(FindiffJob *job, ThreadWork &w, int32_t i, bool integer) {
  const double h1 = integer ? 1.0 : findiffStepSize(job->ctx, job->cb, i, job->x, 1, 0);
  double f1 = 0.0, f2 = 0.0;
  Side side = centralSide(job, w, i, h1, &f1, w.plus.get());
  if (side == Side::kOk && job->incumbent && integer)
    checkIncumbentAt(job, w, i, h1, f1, w.plus.get());
  double h2 = 0.0;
  if (side == Side::kOk) {
    if (stopped(job)) return;
    h2 = integer ? -1.0 : findiffStepSize(job->ctx, job->cb, i, job->x, 2, 0);
    side = centralSide(job, w, i, h2, &f2, w.minus.get());
  }
  if (side == Side::kUndefined && !integer) {
    forwardDifference(job, w, i, findiffStepSize(job->ctx, job->cb, i, job->x, 1, 1), false);
    return;
  }
  if (side != Side::kOk) {
    raiseStop(job, side == Side::kUndefined);
    return;
  }
  const double divisor =
      integer ? kIntegerCentralDivisor : (job->x[i] + h2) - (job->x[i] + h1);
  storeQuotients(job, i, f2 - f1, w.minus.get(), w.plus.get(), divisor);
}

void differenceVariable(FindiffJob *job, ThreadWork &w, int32_t i) {
  if (!isIntegerStepVariable(job->ctx, i)) {
    if (job->forward)
      forwardDifference(job, w, i, findiffStepSize(job->ctx, job->cb, i, job->x, 1, 1), false);
    else
      centralDifference(job, w, i, false);
    return;
  }
  switch (integerStep(job->ctx, i, job->x)) {
    case IntegerStep::kCentral: centralDifference(job, w, i, true); break;
    case IntegerStep::kForwardUp: forwardDifference(job, w, i, 1.0, true); break;
    case IntegerStep::kForwardDown: forwardDifference(job, w, i, -1.0, true); break;
    case IntegerStep::kNone: storeZeroDerivatives(job, i); break;
  }
}

void reportThreads(OBX_context *ctx) {
  if (ctx->findiffThreadsReported) return;
  ctx->findiffThreadsReported = 1;
  const int threads = omp_get_num_threads();
  if (threads == 1)
    logPrintf(ctx, "Ombrix performing finite-difference gradient computation with 1 thread.\n");
  else
    logPrintf(ctx,
              "Ombrix performing finite-difference gradient computation in parallel with %i "
              "threads.\n",
              threads);
}

}  // namespace

void computeFinDiffGAWorker(FindiffJob *job) {
  OBX_context *ctx = job->ctx;
  const int thread = omp_get_thread_num();
  const int threads = omp_get_num_threads();
  if (thread == 0) reportThreads(ctx);
  job->regionError.run([&] {
    const int32_t n = job->n;
    ThreadWork w(ctx, n, job->numValues > 0 ? job->numValues : 0,
                 job->incumbent && ctx->app_m > 0 ? ctx->app_m : 0);
    if (n > 0) memcpy(w.x.get(), job->x, static_cast<size_t>(n) * sizeof(double));
    const int32_t first = static_cast<int32_t>(static_cast<int64_t>(n) * thread / threads);
    const int32_t last = static_cast<int32_t>(static_cast<int64_t>(n) * (thread + 1) / threads);
    for (int32_t i = first; i < last && !stopped(job); i++) {
      if (!job->older && job->cb->varInPattern && job->cb->varInPattern[i] == 0) continue;
      differenceVariable(job, w, i);
    }
  });
}
