// Queries of the mixed-integer run record.
#include "mip/minlp_queries.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <cjson/cJSON.h>

#include "core/feasibility.h"
#include "core/log.h"
#include "core/timers.h"
#include "core/vector.h"
#include "mip/tree.h"

namespace {

// Answers questions about a mixed-integer run from its record and context, and makes a few small
// updates such as the node count and the JSON bound records. The counter getters accept a null
// record and give 0, while functions such as the root bound, the cutoff and the improvement test
// read it unconditionally. The tree's root bound and the stored incumbent feed the gap, and the
// incumbent alone feeds the cutoff and the improvement test. Wherever the sense matters it comes
// from app_objGoal.
constexpr int32_t kMaximize = 1;
constexpr double kPointFeasTol = 1e-8;

bool isIntegerType(int32_t type) {
  return type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY;
}

}  // namespace

void MINLPcountNode(MINLPdata *minlp) {
  if (minlp) minlp->numNodes++;
}
int32_t MINLPnumNodes(const MINLPdata *minlp) { return minlp ? minlp->numNodes : 0; }
int32_t MINLPnumSolves(const MINLPdata *minlp) { return minlp ? minlp->numSolves : 0; }
int32_t MINLPtotalIters(const MINLPdata *minlp) { return minlp ? minlp->totalIters : 0; }

double MINLProotBound(const MINLPdata *minlp) {
  if (minlp->tree) return NODEgetBound(MINLPtreeRoot(minlp->tree));
  return minlp->context->app_objGoal == kMaximize ? DBL_MAX : -DBL_MAX;
}

double MINLPabsGap(const MINLPdata *minlp) {
  if (minlp == nullptr || !minlp->haveIncumbent) return DBL_MAX;
  // The absolute value serves both senses: incumbent 12 with root bound 10 gives 2, and so does
  // incumbent 10 with bound 12.
  return fabs(minlp->incumbentObj - MINLProotBound(minlp));
}

int32_t MINLPisLinear(const MINLPdata *minlp) { return minlp->isLinear; }
int32_t MINLPreuseSubContexts(const MINLPdata *minlp) { return minlp->reuseSubContexts; }
int32_t MINLPcutsActive(const MINLPdata *minlp) { return minlp->cutsActive; }
int32_t MINLPhaveIncumbent(const MINLPdata *minlp) { return minlp ? minlp->haveIncumbent : 0; }

int MINLPgetIncumbent(const MINLPdata *minlp, double *obj, double *x, double *lambda, double *c) {
  if (minlp == nullptr || !minlp->haveIncumbent) return 0;
  const OBX_context *ctx = minlp->context;
  const size_t n = ctx->app_n > 0 ? static_cast<size_t>(ctx->app_n) : 0;
  const size_t m = ctx->app_m > 0 ? static_cast<size_t>(ctx->app_m) : 0;
  if (obj) *obj = minlp->incumbentObj;
  if (x && n > 0) memmove(x, minlp->incumbentX, sizeof(double) * n);
  // The multiplier array holds n + m entries, so the caller's lambda needs that length even when m
  // is 0.
  if (lambda && n + m > 0) memmove(lambda, minlp->incumbentLambda, sizeof(double) * (n + m));
  if (c && m > 0) memmove(c, minlp->incumbentC, sizeof(double) * m);
  return 1;
}

double MINLPcutoff(const MINLPdata *minlp) {
  if (minlp->haveIncumbent) return minlp->incumbentObj;
  return minlp->context->app_objGoal == kMaximize ? -DBL_MAX : DBL_MAX;
}

int32_t MINLPisBetter(const MINLPdata *minlp, double value) {
  if (!minlp->haveIncumbent) return 1;
  const OBX_context *ctx = minlp->context;
  const double b = minlp->incumbentObj;
  // The larger of the absolute and the scaled relative tolerance counts, and the scale is at least
  // 1 so that it does not vanish near zero. With tolerances 1e-6 and 1e-4, incumbent 200 and value
  // 190, tol is 0.02, so a minimization needs at most 199.98.
  const double tol = std::max(ctx->mipIncumbentAbsTol,
                              ctx->mipIncumbentRelTol * std::max({1.0, fabs(value), fabs(b)}));
  if (ctx->app_objGoal == kMaximize) return value >= b + tol ? 1 : 0;
  return value <= b - tol ? 1 : 0;
}

double *MINLPgetXLoBnds(const MINLPdata *minlp) { return minlp->xLoBnds; }
double *MINLPgetXUpBnds(const MINLPdata *minlp) { return minlp->xUpBnds; }
FILE *MINLPgetDebugFile(const MINLPdata *minlp) { return minlp->debugFile; }

int32_t MINLPcountIntVars(const OBX_context *ctx) {
  int32_t count = 0;
  // A null app_varType means that no variable is integer, so the count stays 0.
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++)
    if (isIntegerType(ctx->app_varType[j])) count++;
  return count;
}

int32_t MINLPcheckPoint(MINLPdata *minlp, const double *x, const double * /*lambda*/,
                        const double *c, double *absFeasErr, double *relFeasErr,
                        double *absOptErr, double *relOptErr) {
  OBX_context *ctx = minlp->context;
  for (int32_t j = 0; ctx->app_varType && j < ctx->app_n; j++) {
    int32_t k = 0;
    // Continuous variables skip the test. A rejected point leaves the four error outputs
    // untouched, since they are written only on acceptance.
    if (isIntegerType(ctx->app_varType[j]) && !isIntegral(&k, ctx->mip_integer_tol, x[j]))
      return 0;
  }
  const double violation = maxPointViolation(ctx, x, c);
  if (violation > kPointFeasTol) return 0;
  *absFeasErr = violation;
  *relFeasErr = 0.0;
  *absOptErr = DBL_MAX;
  *relOptErr = DBL_MAX;
  return 1;
}

void MINLPlogBox(MINLPdata *minlp, const char *text) {
  // The text goes through "%s", so a percent sign in it is not read as a format.
  logPrintf(minlp->context, "%s", text);
  if (minlp->debug <= 0 || minlp->debugFile == nullptr) return;
  FILE *f = minlp->debugFile;
  fprintf(f, "----------------------------------------------------------------------------\n");
  fprintf(f, "   Node    Left    Iinf     Objective         Best relaxatn  Best incumbent\n");
  fprintf(f, "  ------  ------  ------  --------------     --------------  --------------\n");
  fprintf(f, "%s", text);
  fprintf(f, "----------------------------------------------------------------------------\n");
  fprintf(f, "\n");
  fflush(f);
}

void MINLProotBoundRecord(MINLPdata *minlp) {
  OBX_context *ctx = minlp->context;
  if (ctx->out_jsoninfo == 0 || ctx->isConvex != 1 || ctx->jsonSummary == nullptr) return;
  // Counted up before the name is built, so the first record is "Bound1".
  minlp->numBoundRecords++;
  char name[32];
  snprintf(name, sizeof name, "Bound%d", minlp->numBoundRecords);
  cJSON *record = cJSON_CreateObject();
  if (record == nullptr) return;
  cJSON_AddItemToObject(record, "Value", cJSON_CreateNumber(MINLProotBound(minlp)));
  cJSON_AddItemToObject(record, "Time",
                        cJSON_CreateNumber(wallTimerElapsed(ctx->timers, kWallSolve)));
  // The summary object takes ownership of the record, which must not be deleted here.
  cJSON_AddItemToObject(ctx->jsonSummary, name, record);
}

bool MINLPtimeLimitReached(const OBX_context *ctx) {
  // Either clock is enough to stop the run, and reaching a limit exactly counts as reached.
  return cpuTimerElapsed(ctx->timers, kCpuMipSolve) >= ctx->mip_maxtime_cpu ||
         wallTimerElapsed(ctx->timers, kWallMipSolve) >= ctx->mip_maxtime_real;
}

void MINLPprintRoundedPoint(MINLPdata *minlp, const MINLPtree *tree, double obj) {
  OBX_context *ctx = minlp->context;
  // Level 1 leaves out the elapsed time and uses the room for wider, more precise objective
  // columns.
  if (ctx->mip_outlevel == 1)
    logPrintf(ctx, "* %6d  %6d  %6s  %14s  r  %14s  %14.6e\n", MINLPnumNodes(minlp),
              MINLPtreeNumActive(tree), "", "", "", obj);
  else
    logPrintf(ctx, "* %6d  %6d  %6s  %10s  r  %10s  %10.2e  %10.3f\n", MINLPnumNodes(minlp),
              MINLPtreeNumActive(tree), "", "", "", obj,
              static_cast<double>(wallTimerElapsed(ctx->timers, kWallMipSolve)));
}
