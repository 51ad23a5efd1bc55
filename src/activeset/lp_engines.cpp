// What the CPLEX and XPRESS paths share: their work arrays, failure reports, the deletion of
// the linear rows' elastic columns from a loaded problem, and the release of the engine objects.
#include "activeset/lp_engines.h"

#include <stdarg.h>
#include <stdio.h>

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/lp_engine_codes.h"
#include "activeset/lp_subproblem.h"
#include "core/memory.h"
#include "core/temp_array.h"

namespace {

constexpr int32_t kRcLpEngine = -501;

// Returns -1 so that a caller can record the failure and leave in a single return statement.
int32_t engineFailure(OBX_context *ctx) {
  ctx->returnCode = kRcLpEngine;
  ctx->status = 5;
  return -1;
}

}  // namespace

// Adds no newline, so each format must bring its own.
void lpEngineReport(const OBX_context *ctx, const char *format, ...) {
  if (ctx->debug != 1 || ctx->outlev <= 0) return;
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
}

void allocLpEngineArrays(OBX_context *ctx) {
  ActiveSetState *as = ctx->activeSet;
  const int64_t cols = as->lpColCapacity, rows = as->lpRowCapacity;
  // If either dimension has outgrown its capacity, all arrays are sized anew and both capacities
  // are replaced together.
  if (cols <= as->lpEngineColCapacity && rows <= as->lpEngineRowCapacity) return;
  const uint64_t c = static_cast<uint64_t>(cols) + 1, r = static_cast<uint64_t>(rows) + 1;
  // Indexes rows as well as columns, so it takes the larger size: 20 columns and 10 rows give 21
  // entries.
  allocIntArray(ctx, &as->lpIndexList, std::max(c, r));
  allocCharArray(ctx, &as->lpRowSense, r);
  allocCharArray(ctx, &as->lpBoundType, c);
  allocDoubleArray(ctx, &as->lpRangeValues, r);
  allocDoubleArray(ctx, &as->lpRowSlack, r);
  as->lpEngineColCapacity = cols;
  as->lpEngineRowCapacity = rows;
}

// Writes into the shared lpIndexList without a bounds check, so count must fit the size set by
// allocLpEngineArrays. Each call writes the same values, so a list obtained earlier remains
// correct until the array is reallocated.
const int32_t *lpFillIndexList(OBX_context *ctx, int32_t count) {
  int32_t *index = ctx->activeSet->lpIndexList;
  for (int32_t k = 0; k < count; k++) index[k] = k;
  return index;
}

// Works on the first problem of the selected engine, which must still have the column layout of
// penalty mode 1. The deletion moves later columns down, so mode 1 column numbers no longer apply
// afterwards.
int32_t deleteLinearElasticColumns(OBX_context *ctx) {
  ActiveSetState *as = ctx->activeSet;
  const bool cplex = ctx->act_lpsolver == kLpSolverCplex;
  const bool haveProblem = cplex ? ctx->cplexFns && as->cplexEnv[0] && as->cplexLp[0]
                                 : ctx->xpressFns && as->xpressProb[0];
  if (!haveProblem) {
    if (ctx->outlev > 0)
      fputs(cplex ? "Failed to create CPLEX model.\n" : "Failed to create XPRESS model.\n", stderr);
    return engineFailure(ctx);
  }
  // Columns of penalty mode 1: n steps, -e and +e of every equality row, s of every inequality
  // row. Mode 2 keeps those of the penalised rows.
  const int32_t n = ctx->n, numEq = ctx->numEqCons;
  const int64_t mode1Cols = int64_t{n} + 2 * int64_t{numEq} + as->asNumIneqRows;
  // The same selection is kept in two forms: CPLEX takes a 0/1 mark per column, XPRESS a list of
  // column numbers with its length.
  TempArray<int> flags(ctx, static_cast<uint64_t>(mode1Cols));
  TempArray<int> list(ctx, static_cast<uint64_t>(mode1Cols));
  std::fill(flags.get(), flags.get() + mode1Cols, 0);
  int count = 0;
  auto drop = [&](int32_t col) {
    flags[col] = 1;
    list[count++] = col;
  };
  for (int32_t i = 0; i < numEq; i++) {
    if (!lpRowPenalised(ctx, i)) drop(n + i);
  }
  // A second pass over the equality rows, rather than two drops in the first, keeps the list in
  // ascending order.
  for (int32_t i = 0; i < numEq; i++) {
    if (!lpRowPenalised(ctx, i)) drop(n + numEq + i);
  }
  // The s columns start at n + 2 numEq and row i is the (i - numEq)th inequality, which gives n +
  // numEq + i. With n 3 and numEq 2, equality row 1 owns columns 4 and 6, and row 2 owns column 7.
  for (int32_t i = numEq; i < as->asNumRows; i++) {
    if (!lpRowPenalised(ctx, i)) drop(n + numEq + i);
  }
  if (cplex) {
    if (ctx->cplexFns->CPXLdelsetcols(as->cplexEnv[0], as->cplexLp[0], flags.get()) == 0) return 0;
    lpEngineReport(ctx, "Failed to delete columns in CPLEX model.\n");
  } else {
    if (ctx->xpressFns->XPRSdelcols(as->xpressProb[0], count, list.get()) == 0) return 0;
    lpEngineReport(ctx, "Failed to delete columns in XPRESS model.\n");
  }
  return engineFailure(ctx);
}

// Problems go before the environment or library they live in. Clearing the handles and the started
// flag at the end means a second call finds nothing to release.
void releaseLpEngineObjects(OBX_context *ctx) {
  ActiveSetState *as = ctx->activeSet;
  if (const CplexFunctions *f = ctx->cplexFns) {
    for (int k = 0; k < 2; k++) {
      if (as->cplexEnv[k] && as->cplexLp[k]) f->CPXLfreeprob(as->cplexEnv[k], &as->cplexLp[k]);
      if (as->cplexEnv[k]) f->CPXLcloseCPLEX(&as->cplexEnv[k]);
    }
  }
  if (const XpressFunctions *f = ctx->xpressFns) {
    for (int k = 0; k < 2; k++)
      if (as->xpressProb[k]) f->XPRSdestroyprob(as->xpressProb[k]);
    // XPRSfree ends the use of the whole library, so it comes after both problems are destroyed
    // and only if the library was started.
    if (as->xpressStarted) f->XPRSfree();
  }
  as->cplexEnv[0] = as->cplexEnv[1] = nullptr;
  as->cplexLp[0] = as->cplexLp[1] = nullptr;
  as->xpressProb[0] = as->xpressProb[1] = nullptr;
  as->xpressStarted = 0;
}
