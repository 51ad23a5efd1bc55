// The CSV solve summary: header and data lines with the problem's characteristics, the result,
// the counters, the times and the value of every integer and double option.
#include "core/csv.h"

#include <stdio.h>

#include <algorithm>

#include "core/log.h"
#include "core/problem_summary.h"
#include "core/timers.h"
#include "options/option_fields.h"
#include "options/param_table.h"

namespace {

// Builds one semicolon-separated record per solve in three blocks: problem, result and options.
// The header comes from kFixedFieldNames followed by optionColumns(), the data line from
// writeProblemFields, writeResultFields and writeOptionFields in that order, so names and values
// match only by position. The open file lives in ctx->csvFile: openCsvFile sets it, the two
// writers return at once while it is null, and closeCsvFile clears it. A line may go into one
// context's file while its values come from another context.
const char *const kDefaultCsvName = "ombrix_solve.csv";

// Option ids whose columns exist: the table's integer and double options from 1001 to 3005.
constexpr int32_t kFirstColumnId = 1001;
// Both ends are included: ids 1001 and 3005 themselves get a column.
constexpr int32_t kLastColumnId = 3005;

// The order must follow the print calls of writeProblemFields and writeResultFields; a field added
// in one place without the other shifts every later column.
const char *const kFixedFieldNames[] = {
    "obx_version", "os", "minimize", "pb_type", "pb_obj", "pb_n", "pb_m", "pb_nbb", "pb_nba",
    "pb_nbba", "pb_nfixed", "pb_nfree", "pb_bin", "pb_int", "pb_mleq", "pb_mqeq", "pb_mnleq",
    "pb_mlineq", "pb_qineq", "pb_mnlineq", "pb_mrange", "pb_mcomps", "pb_nnzJ", "pb_nnzH",
    "pb_nres", "pb_nnzResJ", "pb_size", "pb_densJ", "pb_densH", "slv_rc", "slv_obj", "slv_feas",
    "slv_absfeas", "slv_relfeas", "slv_absopt", "slv_relopt", "slv_niter", "slv_ncg", "slv_feval",
    "slv_gradeval", "slv_hesseval", "slv_hessveceval", "slv_nodes", "slv_realtime", "slv_cputime",
    "slv_evaltime",
};

// The option columns in increasing id order, built once from the constant option table without
// allocating (the lines are written inside a critical section, where nothing may throw).
constexpr size_t kMaxOptionColumns = 256;

// Only the first count entries are valid; begin() and end() let a range-based for loop visit just
// those.
struct OptionColumns {
  const ParamTableRow *rows[kMaxOptionColumns];
  size_t count;
  const ParamTableRow *const *begin() const { return rows; }
  const ParamTableRow *const *end() const { return rows + count; }
};

const OptionColumns &optionColumns() {
  // The initializer of a function-local static runs once even when several threads arrive
  // together, and later calls only return the finished list.
  static const OptionColumns columns = [] {
    OptionColumns c{};
    // The capacity test is part of the loop condition, so the scan ends at 256 columns instead of
    // writing past the array.
    for (size_t i = 0; i < numParamTableRows && c.count < kMaxOptionColumns; i++) {
      const ParamTableRow *row = &paramTable[i];
      if (row->id >= kFirstColumnId && row->id <= kLastColumnId &&
          (row->type == kParamInt || row->type == kParamDouble))
        c.rows[c.count++] = row;
    }
    // Sorting makes the column order independent of the order of rows in the option table;
    // std::sort works in place.
    std::sort(c.rows, c.rows + c.count,
              [](const ParamTableRow *a, const ParamTableRow *b) { return a->id < b->id; });
    return c;
  }();
  return columns;
}

// Integer options whose column shows the value in effect after automatic choices.
int32_t intColumnValue(OBX_context *ctx, int32_t id) {
  // For the listed ids the effective value is kept in a context field of its own, so id 1003
  // prints algorithmUsed and not the option as set. Other ids read the option field itself.
  switch (id) {
    case 1003: return ctx->algorithmUsed;
    case 1004: return ctx->barMuruleUsed;
    case 1009: return ctx->barInitptUsed;
    case 1014: return ctx->maxitUsed;
    case 1049: return ctx->barPenaltyruleUsed;
    case 1050: return ctx->barPenaltyconsUsed;
    case 1057: return ctx->linsolverUsed;
    case 1061: return ctx->barSwitchruleUsed;
    case 1092: return ctx->actQpalgUsed;
    case 1095: return ctx->linesearchUsed;
    default: return *optionIntField(ctx, findOptionField(id));
  }
}

const char *problemType(const OBX_context *ctx) {
  // The first match wins, so the order decides overlapping cases: a quadratic problem with integer
  // variables prints "qp;", and "minlp;" is reached only when no earlier class applies. The
  // returned text already carries its separator.
  if (ctx->isLsq) return "lsq;";
  if (ctx->problemClass) return "lp;";
  if (ctx->isQP) return "qp;";
  if (ctx->isQCQP) return "qcqp;";
  if (ctx->numIntVars + ctx->numBinVars > 0) return "minlp;";
  return "nlp;";
}

// Operands rounded to single precision, arithmetic in double precision.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

void writeProblemFields(FILE *f, const OBX_context *ctx) {
  fprintf(f, "%s;", OMBRIX_VERSION_STRING);
  fputs("linux;", f);
  // Goal 1 is written as -1, every other goal as 1.
  fputs(ctx->app_objGoal == 1 ? "-1;" : "1;", f);
  fputs(problemType(ctx), f);
  fprintf(f, "%d;", ctx->app_objType);
  fprintf(f, "%d;%d;", ctx->app_n, ctx->app_m);
  fprintf(f, "%d;%d;%d;%d;%d;%d;%d;", ctx->numVarsLoOnly, ctx->numVarsUpOnly, ctx->numVarsBoxed,
          ctx->numVarsFixed, ctx->numVarsFree, ctx->numBinVars, ctx->numIntVars);
  fprintf(f, "%d;%d;%d;%d;%d;%d;%d;%d;", ctx->numLinEq, ctx->numQuadEq, ctx->numNonlinEq,
          ctx->numLinIneq, ctx->numQuadIneq, ctx->numNonlinIneq, ctx->numRangeCons,
          ctx->app_numCompCons);
  fprintf(f, "%lld;%lld;", static_cast<long long>(ctx->app_nnzJ),
          static_cast<long long>(ctx->app_nnzH));
  // Without a least-squares objective the two residual columns still get zeros, which keeps the
  // following columns in place.
  if (ctx->isLsq)
    fprintf(f, "%d;%lld;", ctx->app_r, static_cast<long long>(ctx->app_nnzRsdJac));
  else
    fputs("0;0;", f);
  // Widened to 64 bits before the addition, so n + m cannot overflow the 32-bit range.
  const int64_t n = ctx->app_n;
  const int64_t m = ctx->app_m;
  fprintf(f, "%lld;", static_cast<long long>(n + m));
  // Share of the full m by n matrix that is nonzero: 6 nonzeros with m = 2 and n = 4 give 6 / 8 =
  // 0.75. The division is in floating point, so m = 0 with no nonzeros yields a NaN and does not
  // trap.
  const double densJ = single(ctx->app_nnzJ) / (single(m) * single(n));
  // Measured against one triangle with its diagonal, n(n+1)/2 entries: for n = 4 that is 10, so 5
  // nonzeros give 0.5.
  const double densH = single(ctx->app_nnzH) / (0.5 * single(n) * single(n + 1));
  fprintf(f, "%12.5f;%12.5f;", densJ, densH);
}

void writeResultFields(FILE *f, OBX_context *ctx, int32_t code, double obj, double absFeas,
                       double relFeas, double absOpt, double relOpt) {
  const bool mip = ctx->numIntVars + ctx->numBinVars > 0;
  int32_t feasible = ctx->solutionFeasible;
  if (mip) {
    double incumbent = 0.0;
    // With integer or binary variables, feasibility means that an incumbent can be fetched (result
    // 0); solutionFeasible is then ignored.
    feasible = OB_get_mip_incumbent_obj(ctx, &incumbent) == 0 ? 1 : 0;
  }
  fprintf(f, "%d;", code);
  fprintf(f, "%22.14e;", obj);
  fprintf(f, "%d;", feasible);
  fprintf(f, "%8.2e;%8.2e;", absFeas, relFeas);
  fprintf(f, "%8.2e;%8.2e;", absOpt, relOpt);
  fprintf(f, "%d;%d;%d;%d;%d;%d;", ctx->numIters, ctx->numCGIters, ctx->numFCEvals,
          ctx->numGAEvals, ctx->numHEvals, ctx->numHVEvals);
  // Continuous problems print 0 here, whatever mipNumNodes holds.
  fprintf(f, "%d;", mip ? ctx->mipNumNodes : 0);
  const TimerBlock *timers = ctx->timers;
  fprintf(f, "%12.5f;%10.3f;%12.5f;", wallTimerElapsed(timers, kWallSolve),
          cpuTimerElapsed(timers, kCpuSolve), timers ? timers->wallTotal[kWallAllEvals] : 0.0f);
}

void writeOptionFields(FILE *f, OBX_context *ctx) {
  // Walks the same list as writeCsvHeader, which keeps each value under its "opt_" name.
  for (const ParamTableRow *row : optionColumns()) {
    if (row->type == kParamInt)
      fprintf(f, "%d;", intColumnValue(ctx, row->id));
    else
      fprintf(f, "%e;", *optionDoubleField(ctx, findOptionField(row->id)));
  }
}

}  // namespace

void openCsvFile(OBX_context *ctx) {
  // An already open file is kept, so repeated calls neither reopen nor truncate it.
  if (!ctx->out_csvinfo || ctx->csvFile) return;
  const char *name = ctx->out_csvname ? ctx->out_csvname : kDefaultCsvName;
  ctx->csvFile = openOutputFile(ctx, name, 1, 0);
  if (ctx->csvFile == nullptr) logPrintf(ctx, "*** Could not open '%s' for output.\n", name);
}

void writeCsvHeader(OBX_context *ctx) {
  FILE *f = ctx->csvFile;
  if (f == nullptr) return;
  // Each name ends with ";", the last one too, just as each value does in the data lines.
  for (const char *name : kFixedFieldNames) fprintf(f, "%s;", name);
  for (const ParamTableRow *row : optionColumns()) fprintf(f, "opt_%s;", row->name);
  fprintf(f, "\n");
  fflush(f);
}

void writeCsvLine(OBX_context *fileCtx, OBX_context *resultCtx, int32_t /*flag*/, int32_t code,
                  double obj, double absFeasError, double relFeasError, double absOptError,
                  double relOptError) {
  FILE *f = fileCtx->csvFile;
  if (f == nullptr) return;
  // Must come before the field writers: the counts feed the problem columns, the type name and the
  // test for integer variables.
  countProblemCharacteristics(resultCtx);
  writeProblemFields(f, resultCtx);
  writeResultFields(f, resultCtx, code, obj, absFeasError, relFeasError, absOptError, relOptError);
  writeOptionFields(f, resultCtx);
  fprintf(f, "\n");
  fflush(f);
}

void closeCsvFile(OBX_context *ctx) {
  if (ctx->csvFile) {
    fclose(ctx->csvFile);
    // Clearing the pointer makes a second close do nothing and lets openCsvFile open a file again.
    ctx->csvFile = nullptr;
  }
}
