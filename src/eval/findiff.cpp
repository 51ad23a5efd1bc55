// The finite-difference gradient of one callback (or of the whole older-interface model): the
// base values, the per-variable entry lists, the parallel region and its outcome.
#include "eval/findiff.h"

#include <omp.h>
#include <string.h>

#include <algorithm>

#include "api/eval_callback.h"
#include "api/model.h"
#include "core/best_iterate.h"
#include "core/feasibility.h"
#include "core/temp_array.h"
#include "eval/eval_common.h"
#include "eval/eval_wrappers.h"
#include "eval/findiff_internal.h"
#include "linalg/sparse_helpers.h"
#include "presolve/presolve_data.h"

namespace {

// Gathers what a difference needs at x into one FindiffJob that all threads share: base values,
// step and Lagrangian rows, and for each variable the derivative positions it owns. The base
// values must exist before the region starts, because forward quotients subtract them. Threads
// report trouble only through the job's flags, which are read after the region and turned into the
// return code and status. The incumbent record is the one result that threads compete for, so it
// is updated in a critical section.
constexpr int32_t kMaximize = 1;

// Positions of the differenced values: the callback's own entries, or every entry of the
// model's (residual-)Jacobian under the older interface.
struct EntrySource {
  int64_t count;
  const int64_t *callbackPos;  // NULL: position k itself
  int64_t total;               // length of the values array
  const int32_t *vars32;
  const int32_t *rows32;
  const int64_t *vars64;
  const int64_t *rows64;
};

EntrySource entrySource(const OBX_context *ctx, const EvalCallback *cb, bool lsq) {
  EntrySource s = {};
  if (lsq) {
    s.total = ctx->app_nnzRsdJac;
    s.vars64 = ctx->app_rsdJacIndexVars;
    s.rows64 = ctx->app_rsdJacIndexRsds;
    // With a callback, count is the length of its own position list while total stays the model's
    // whole pattern, so total is the limit that positions are checked against.
    s.count = cb ? cb->nnzRsdJ : s.total;
    s.callbackPos = cb ? cb->rsdJacPos : nullptr;
  } else {
    s.total = ctx->app_nnzJ;
    s.vars32 = ctx->app_jacIndexVars;
    s.rows32 = ctx->app_jacIndexCons;
    s.count = cb ? cb->nnzJ : s.total;
    s.callbackPos = cb ? cb->jacPos : nullptr;
  }
  return s;
}

// Builds the entry lists by variable (positions out of range skipped, each position once per
// variable, so that a pattern entry given twice is not differenced twice).
void buildEntryLists(OBX_context *ctx, const EntrySource &s, int32_t n, int32_t rows,
                     int64_t *varStart, FindiffEntry *entries) {
  // Both passes below use this same test, so the slots counted for a variable are exactly the
  // slots filled.
  auto entryAt = [&](int64_t k, int64_t *pos, int64_t *var, int64_t *row) {
    *pos = s.callbackPos ? s.callbackPos[k] : k;
    if (*pos < 0 || *pos >= s.total) return false;
    *var = s.vars64 ? s.vars64[*pos] : s.vars32[*pos];
    *row = s.rows64 ? s.rows64[*pos] : s.rows32[*pos];
    return *var >= 0 && *var < n && *row >= 0 && *row < rows;
  };
  std::fill(varStart, varStart + n + 1, 0);
  int64_t pos, var, row;
  // Counts go one place to the right so that the running sum turns them into starts. Entries of
  // variables 0, 2, 0 with n = 3 give 0 2 0 1, then 0 2 2 3: variable 1 owns nothing.
  for (int64_t k = 0; k < s.count; k++)
    if (entryAt(k, &pos, &var, &row)) varStart[var + 1]++;
  for (int32_t i = 0; i < n; i++) varStart[i + 1] += varStart[i];
  // The fill positions advance in a copy, since varStart must still mark the block borders for the
  // sorting below.
  TempArray<int64_t> fill(ctx, static_cast<uint64_t>(n));
  for (int32_t i = 0; i < n; i++) fill[i] = varStart[i];
  for (int64_t k = 0; k < s.count; k++)
    if (entryAt(k, &pos, &var, &row))
      entries[fill[var]++] = FindiffEntry{pos, static_cast<int32_t>(row)};
  int64_t out = 0;
  for (int32_t i = 0; i < n; i++) {
    FindiffEntry *first = entries + varStart[i];
    FindiffEntry *last = entries + varStart[i + 1];
    // Sorting by position puts repeats side by side, which std::unique needs. Under the current
    // interface quotients are added, so a repeat would count twice.
    std::sort(first, last,
              [](const FindiffEntry &a, const FindiffEntry &b) { return a.pos < b.pos; });
    last = std::unique(first, last,
                       [](const FindiffEntry &a, const FindiffEntry &b) { return a.pos == b.pos; });
    // Closes the gaps left by dropped repeats. Positions 5, 2, 5 for variable 0 and one entry for
    // variable 1 change starts 0 3 4 into 0 2 3. Overwriting varStart[i] is harmless because the
    // next pass reads only later starts, and out never overtakes the block being read.
    varStart[i] = out;
    for (FindiffEntry *e = first; e != last; e++) entries[out++] = *e;
  }
  varStart[n] = out;
}

int32_t regionThreads(const OBX_context *ctx) {
  if (ctx->findiff_numthreads >= 1) return ctx->findiff_numthreads;
  return ctx->numThreadsUsed > 1 ? ctx->numThreadsUsed : 1;
}

bool presolveEliminated(const OBX_context *ctx) {
  return ctx->presolveData && ctx->presolveData->numRecords > 0;
}

// An evaluation error leaves the return code untouched in the wrapper, so it is recorded here; for
// other codes only the status is stored.
int failBeforeRegion(OBX_context *ctx, int code) {
  if (code == kEvalUndefined) storeReturnCode(ctx, kEvalUndefined);
  storeFailedStatus(ctx);
  return 0;
}

}  // namespace

double findiffLagrangian(const FindiffJob *job, double f, const double *c) {
  const OBX_context *ctx = job->ctx;
  double value = f;
  const double *lambda = ctx->app_lambda;
  if (lambda == nullptr || job->lsq) return value;
  if (job->older) {
    for (int32_t j = 0; j < ctx->app_m; j++) value += lambda[j] * c[j];
  } else {
    // Only the callback's own constraints are summed, each at its model-wide index j, which
    // addresses both lambda and c.
    for (int32_t k = 0; k < job->cb->numCons; k++) {
      const int32_t j = job->cb->cons[k];
      value += lambda[j] * c[j];
    }
  }
  return value;
}

void findiffCheckIncumbent(FindiffJob *job, const double *point, double f, const double *c,
                           bool addTerms, double *work) {
  OBX_context *ctx = job->ctx;
  const int32_t m = ctx->app_m;
  // The terms are added to this copy and to the by-value f, so the caller can still form quotients
  // from its unchanged values.
  if (m > 0) memcpy(work, c, static_cast<size_t>(m) * sizeof(double));
  if (addTerms) addModelTerms(ctx, point, &f, work);
  const int32_t n = ctx->app_n;
#pragma omp critical(best)
  {
    double varMax, conMax;
    const double violation =
        maxBoundViolation(ctx, n, m, point, ctx->app_xLoBnds, ctx->app_xUpBnds, work,
                          ctx->app_cLoBnds, ctx->app_cUpBnds, &varMax, &conMax);
    // The comparison sits inside the critical section because another thread may have just
    // replaced bestObj.
    const bool better = ctx->app_objGoal == kMaximize ? f > *job->bestObj : f < *job->bestObj;
    if (violation <= ctx->feastol && better) {
      *job->bestObj = f;
      memcpy(job->bestX, point, static_cast<size_t>(n) * sizeof(double));
      if (job->bestC && m > 0) memcpy(job->bestC, work, static_cast<size_t>(m) * sizeof(double));
      saveBestIterate(ctx, point, nullptr, work, nullptr, nullptr, violation, ctx->absOptError, f);
    }
  }
}

int computeFinDiffGACallback(OBX_context *ctx, EvalCallback *cb, const double *x,
                             double *objGrad, double *jac, double *bestX, double *bestObj,
                             double *bestC, void *userParams) {
  const bool older = !ctx->newApi;
  const ModelInstance *model = older ? nullptr : ctx->modelInstance;
  const int32_t n = ctx->app_n > 0 ? ctx->app_n : 0;
  FindiffJob job;
  job.ctx = ctx;
  job.cb = older ? nullptr : cb;
  job.x = x;
  job.objGrad = objGrad;
  job.jac = jac;
  job.user = userParams;
  job.older = older;
  job.lsq = ctx->isLsq && ctx->app_r > 0;
  job.forward = older ? ctx->gradopt == kGradoptForward : cb->gradoptUsed == kGradoptForward;
  // With several callbacks, one callback's values plus the model's terms are not the complete
  // functions, so no point could be judged from them.
  job.incumbent = ctx->isMip && ctx->mip_relaxable == 0 && bestX && bestObj && !job.lsq &&
                  (model == nullptr || model->numCallbacks <= 1);
  job.n = n;
  job.numValues = numFunctionValues(ctx);
  job.bestX = bestX;
  job.bestObj = bestObj;
  job.bestC = bestC;

  // Lagrangian rows of the error test: one per callback (one under the older interface).
  const int64_t row = older ? 0 : cb->index;
  if (ctx->findiffErrEstActive == 1 && ctx->findiffLagValues && ctx->findiffSteps) {
    // Each callback has n + 1 Lagrangian values but only n steps. With n = 3, row 2 starts at 8 in
    // the values and at 6 in the steps.
    job.lagRow = ctx->findiffLagValues + row * (static_cast<int64_t>(n) + 1);
    job.stepRow = ctx->findiffSteps + row * n;
    std::fill(job.lagRow, job.lagRow + n + 1, 0.0);
  } else {
    job.lagRow = nullptr;
    job.stepRow = nullptr;
  }

  // Base values.
  const int32_t values = job.numValues > 0 ? job.numValues : 0;
  TempArray<double> base(ctx, older ? 0 : static_cast<uint64_t>(values));
  if (!older) {
    // Taken without model terms, as are the perturbed values, so the quotients hold this
    // callback's part alone.
    const int code = callbackForFinDiffFC(ctx, cb, 0, x, &job.f0, base.get(), nullptr, nullptr,
                                          userParams);
    if (code != kEvalOk) return failBeforeRegion(ctx, code);
    job.c0 = base.get();
  } else {
    double *c0 = job.lsq ? ctx->app_rsd : ctx->app_c;
    if (job.forward && presolveEliminated(ctx)) {
      const int code = callbackForFC(ctx, x, &ctx->app_obj, c0, objGrad, jac, userParams);
      if (code != kEvalOk) return failBeforeRegion(ctx, code);
    }
    // Without the evaluation above, the context's values are used as they stand and must already
    // belong to x.
    job.f0 = ctx->app_obj;
    job.c0 = c0;
  }
  // The extra last slot holds the base value; slots 0 to n-1 belong to the perturbed variables.
  if (job.lagRow) job.lagRow[n] = findiffLagrangian(&job, job.f0, job.c0);

  if (job.incumbent) {
    TempArray<double> work(ctx, static_cast<uint64_t>(ctx->app_m > 0 ? ctx->app_m : 0));
    if (!older) {
      // The completed values at x become the context's values at x.
      ctx->app_obj = job.f0;
      if (ctx->app_m > 0)
        memcpy(ctx->app_c, job.c0, static_cast<size_t>(ctx->app_m) * sizeof(double));
      // Only the context's copies are completed; job.f0 and job.c0 stay without terms for the
      // quotients.
      addModelTerms(ctx, x, &ctx->app_obj, ctx->app_c);
    }
    findiffCheckIncumbent(&job, x, ctx->app_obj, ctx->app_c, false, work.get());
  }

  // Entry lists by variable.
  const EntrySource source = entrySource(ctx, job.cb, job.lsq);
  TempArray<int64_t> varStart(ctx, static_cast<uint64_t>(n) + 1);
  // Sized for every listed entry; skipped and repeated ones only leave the tail unused.
  TempArray<FindiffEntry> entries(ctx, static_cast<uint64_t>(source.count > 0 ? source.count : 0));
  buildEntryLists(ctx, source, n, values, varStart.get(), entries.get());
  job.varStart = varStart.get();
  job.entries = entries.get();
  TempArray<int32_t> objMark(ctx, older || job.lsq ? 0 : static_cast<uint64_t>(n));
  if (!older && !job.lsq && cb->evalObj) {
    // Marking instead of listing means a variable named twice still receives its quotient once.
    for (int64_t k = 0; k < cb->numObjGrad; k++) {
      const int32_t v = cb->objGradVars[k];
      if (v >= 0 && v < n) objMark[v] = 1;
    }
  }
  job.objMark = objMark.get();

#pragma omp parallel num_threads(regionThreads(ctx))
  // Every stored position belongs to one variable and every variable to one thread, so derivative
  // writes need no lock.
  computeFinDiffGAWorker(&job);

  // An exception may not leave an OpenMP region, so a caught error exit is raised again here,
  // before the stop flag is examined.
  job.regionError.rethrow(ctx);
  if (job.stop.load()) {
    if (job.evalError.load()) storeReturnCode(ctx, kEvalUndefined);
    storeFailedStatus(ctx);
    return 0;
  }
  // The threads leave objGrad alone when differencing residuals, so it is handled here, once the
  // whole residual Jacobian is in place.
  if (older && job.lsq) lsqGradient(ctx, objGrad);
  return 1;
}
