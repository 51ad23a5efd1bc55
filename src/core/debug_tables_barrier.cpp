// The five interior-point debug tables: summary, step, barrier subproblem, normal subproblem
// and tangential subproblem.
#include <stddef.h>

#include "barrier/iterate_measures.h"
#include "core/debug_files.h"
#include "core/iter_log.h"
#include "core/timers.h"
#include "core/vector.h"
#include "core/version.h"
#include "linalg/blas.h"

namespace {

// Writes the progress of the interior-point solver as five fixed-width text tables, one file per
// table. printBarrierDebugHeaders starts each file with a title, the column heads and a line for
// the starting point; printBarrierDebugIter then appends one line per call to each table, from a
// BarrierDebugRow and a few values still held in ctx. The files are indexed by the slots
// kBarDebugSummary to kBarDebugTangential, and both functions return at once when files is null.
// Column heads and row formats are separate strings, so a column added to one has to be added to
// the other at the same width.
constexpr int32_t kLbfgsHessian = 6;

// Decides whether the summary table has a theta column. Header and row both ask here, so the two
// cannot disagree about the column.
bool lbfgs(const OBX_context *ctx) { return ctx->hessoptUsed == kLbfgsHessian; }

// The line break comes last in both lines, because theta has to be appended to the names and to
// the rule when the Hessian option calls for it.
void summaryHeader(const OBX_context *ctx, FILE *f) {
  fputs("  Iter    Res    Objective   PrimFeas  DualFeas    Comp     minComp   maxComp   aveComp",
        f);
  fputs("  maxLmbda  minLmb_g  minSlack/ maxSlack   CGits      mu    Memory", f);
  if (lbfgs(ctx)) fputs("    theta", f);
  fputc('\n', f);
  fputs("--------  --- ------------- --------- --------- --------- --------- --------- ---------",
        f);
  fputs(" --------- --------- ---------/--------- -------- --------- ------", f);
  if (lbfgs(ctx)) fputs("  --------", f);
  fputc('\n', f);
}

// Needs no ctx: the columns are the same for every option, and values that do not apply are filled
// with dashes by writeStepLine.
void stepHeader(FILE *f) {
  fputs("  Iter    Res    Objective   PrimFeas  DualFeas    Comp  ", f);
  fputs("    Delta   ||step||    ||v||    ||Zu||    ||SOC||   alphaS    alphaLS #bk #cr   pertH"
        "   regKKT  regAUG\n",
        f);
  fputs("--------  --- ------------- --------- --------- ---------", f);
  fputs(" --------- --------- --------- --------- --------- --------- --------- --- ---  -------"
        " ------- -------\n",
        f);
}

void barrierHeader(FILE *f) {
  fputs("                 Barrier      Barrier   Barrier   Barrier\n", f);
  fputs("  Iter    Res   Objective    PrimFeas  DualFeas     Comp ", f);
  fputs("   pi_obj    pi_con    nu_low      nu       a_red     a_cred      p_red     p_cred"
        "       mu      penErr\n",
        f);
  fputs("--------  --- ------------- --------- --------- ---------", f);
  fputs(" --------- --------- --------- --------- ---------- ---------- ---------- ----------"
        " --------- ---------\n",
        f);
}

void normalHeader(FILE *f) {
  fputs("  Iter    Res    ||v||    ||vC||    ||vI||    ||vN||     cred     ||c||  ||c+Av|| type\n",
        f);
  fputs("--------  --- --------- --------- --------- --------- --------- -------- -------- ----\n",
        f);
}

void tangentialHeader(FILE *f) {
  fputs("                 Barrier      Barrier\n", f);
  fputs("  Iter    Res   Objective    PrimFeas    CGits type\n", f);
  fputs("--------  --- ------------- --------- -------- ----\n", f);
}

// Kept apart from the column heads so that the heads can be repeated further down a table without
// a second title.
void writeTitle(FILE *f, const char *what) {
  fprintf(f, "%s (Barrier Algorithm)\n%s\n\n", releaseText(), what);
}

// Codes 1 and 4 both read as accepted and 2 as rejected; whatever else arrives, such as 0 or 3,
// prints as Err. printBarrierDebugIter tests the same pair 1 and 4 for the line prefix, so a new
// accepting code belongs in both places.
const char *resultText(int32_t stepResult) {
  if (stepResult == 1 || stepResult == 4) return "Acc";
  return stepResult == 2 ? "Rej" : "Err";
}

// Types count from 1, so type 2 reads kNames[1], "Z-  ". The range test keeps 0 or 11 from
// indexing outside the table and prints UNKN for them. The names are padded to four characters to
// fill the type column left-aligned.
const char *normalTypeName(int32_t type) {
  static const char *const kNames[] = {"ZERO", "Z-  ", "C   ", "Ccut", "C-  ",
                                       "I   ", "Icut", "N   ", "Ncut", "Ntr "};
  return type >= 1 && type <= 10 ? kNames[type - 1] : "UNKN";
}

// A vector that is null or empty counts as zero, and BLAS is not called for it.
double norm(OBX_context *ctx, const DebugVector &v) {
  return v.values && v.length > 0 ? blasDnrm2(ctx, v.length, v.values, 1) : 0.0;
}

// penErr: the elastic-variable error of x, else the complementarity penalty error.
double penaltyColumn(OBX_context *ctx, const double *x) {
  // Elastic variables take precedence: a problem that also has complementarity constraints shows
  // only the elastic error here. With neither kind the column is 0.
  if (ctx->numElasticVars > 0) return x ? penaltyError(ctx, x) : 0.0;
  return ctx->hasCompCons ? ctx->compPenaltyError : 0.0;
}

// The cast matches the %zu conversion that both callers print this value with.
size_t memoryColumn() { return static_cast<size_t>(residentMemoryMB()); }

// Starts at the Res column, as the other row writers do, so the line prefix must already be in the
// file. row.x has to hold the slacks as well as the variables.
void writeSummaryLine(OBX_context *ctx, FILE *f, const BarrierDebugRow &row, const char *res) {
  double minComp = 0.0, maxComp = 0.0, aveComp = 0.0;
  // The sizes are passed by address and the three results come back through the last arguments.
  complementarityStats(&ctx->barNumVars, &ctx->barNumRows, &ctx->barLength, &ctx->lambdaLength,
                       &ctx->barNumTerms, ctx->coneSize, ctx->coneDimTotal, &ctx->barNumFixed,
                       &ctx->barNumEqRows, row.x, row.lambda, 0, &minComp, &maxComp, &aveComp);
  // The slacks follow the variables in x: with barNumVars = 10 the first slack is x[10].
  const double *slacks = row.x + ctx->barNumVars;
  // The objective is converted by userObjective, unlike in the barrier and tangential tables,
  // which print the barrier objective as it stands. The feasibility error comes from ctx while the
  // dual error and complementarity come from the row, so ctx must still describe the same iterate.
  fprintf(f, "%3s %13.5e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e/%9.2e %8d %9.2e ",
          res, userObjective(ctx, row.objective), ctx->absFeasError, row.dualFeasError,
          row.complementarity, minComp, maxComp, aveComp, maxLambda(ctx, row.lambda),
          minLambdaG(ctx, row.lambda), minSlack(ctx, slacks), maxSlack(ctx, slacks), row.cgIters,
          row.mu);
  fprintf(f, "%6zu ", memoryColumn());
  if (lbfgs(ctx)) fprintf(f, "%9.2e", row.theta);
  // Three one-character flags close the line: * for more than one step computation, F for phase
  // code 3, W for corrector flag 1. A blank stands in for a flag that is off, so each keeps its
  // position.
  fprintf(f, "%1s %1s %1s", row.stepComputations > 1 ? "*" : " ", row.phaseCode == 3 ? "F" : " ",
          row.correctorFlag == 1 ? "W" : " ");
  fputc('\n', f);
}

// cgStep tells whether the row has the vectors behind ||v|| and ||Zu||; without it those two
// columns show dashes rather than a norm.
void writeStepLine(OBX_context *ctx, FILE *f, const BarrierDebugRow &row, const char *res,
                   bool cgStep) {
  fprintf(f, "%3s %13.5e %9.2e %9.2e %9.2e %9.2e %9.2e", res, userObjective(ctx, row.objective),
          ctx->absFeasError, row.dualFeasError, row.complementarity, row.delta, row.stepNorm);
  // The dashes with their two leading blanks are 10 characters wide, the same as " %9.2e", so the
  // columns after them stay aligned.
  if (cgStep)
    fprintf(f, " %9.2e %9.2e", norm(ctx, row.normalStep), norm(ctx, row.zu));
  else
    fputs("  --------  --------", f);
  // The two formats differ only in the ||SOC|| column. A change to any later column has to be made
  // in both.
  if (row.socComputed)
    fprintf(f, " %9.2e %9.2e %9.2e %3d %3d  %7.1e %7.1e %7.1e\n", row.socNorm, row.alphaS,
            row.alphaLS, row.backtracks, row.corrections, row.pertH, row.regKKT, row.regAUG);
  else
    fprintf(f, "  -------- %9.2e %9.2e %3d %3d  %7.1e %7.1e %7.1e\n", row.alphaS, row.alphaLS,
            row.backtracks, row.corrections, row.pertH, row.regKKT, row.regAUG);
}

// The pi_con column has two sources: compPiCon when the problem has complementarity constraints,
// piCon otherwise. The nu column is the penalty parameter in ctx at the time of the call, while
// nu_low comes from the row.
void writeBarrierLine(OBX_context *ctx, FILE *f, const BarrierDebugRow &row, const char *res) {
  fprintf(f,
          "%3s %13.5e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %10.2e %10.2e %10.2e %10.2e "
          "%9.2e %9.2e %1s\n",
          res, row.barrierObjective, row.barrierFeasError, row.dualFeasError, row.complementarity,
          row.piObj, ctx->hasCompCons ? row.compPiCon : row.piCon, row.nuLow, ctx->penaltyParam,
          row.actualRed, row.actualCRed, row.predRed, row.predCRed, row.mu,
          penaltyColumn(ctx, row.x), row.correctorFlag == 1 ? "W" : " ");
}

// Without a CG step the four step norms print as 0, not as dashes as in the step table. The
// remaining columns are taken from the row in either case.
void writeNormalLine(OBX_context *ctx, FILE *f, const BarrierDebugRow &row, const char *res,
                     bool cgStep) {
  const double v = cgStep ? norm(ctx, row.normalStep) : 0.0;
  const double vC = cgStep ? norm(ctx, row.normalC) : 0.0;
  const double vI = cgStep ? norm(ctx, row.normalI) : 0.0;
  const double vN = cgStep ? norm(ctx, row.normalN) : 0.0;
  fprintf(f, "%3s %9.2e %9.2e %9.2e %9.2e %9.2e %8.2e %8.2e %4s\n", res, v, vC, vI, vN, row.cred,
          row.consNorm, row.linConsNorm, normalTypeName(row.normalType));
}

}  // namespace

// Call this once before the first printBarrierDebugIter, with all five files open. The line for
// the starting point has --- in place of a step result and fills only the columns that are known
// before a step.
void printBarrierDebugHeaders(OBX_context *ctx, BarrierDebugFiles *files, int32_t length,
                              int32_t iteration, const double *vector, double objective,
                              double primalFeas, double mu, double delta, double nu,
                              double barrierObjective) {
  if (files == nullptr) return;
  FILE **f = files->files;
  const double obj = userObjective(ctx, objective);
  // The barrier feasibility error is the largest absolute entry of vector. With length 0 it is 0
  // and vector is not read, so it may then be null.
  const double barrierFeas = length > 0 ? maxAbsElement(ctx, length, vector, 1) : 0.0;

  writeTitle(f[kBarDebugSummary], "Summary information");
  summaryHeader(ctx, f[kBarDebugSummary]);
  // The tabs and blanks skip the columns that have no value yet and bring mu under its heading.
  // They have to be adjusted when a column in between is added or resized.
  fprintf(f[kBarDebugSummary], "%8d  --- %13.5e %9.2e  \t\t\t\t\t\t\t\t\t\t\t\t         %9.2e ",
          iteration, obj, primalFeas, mu);
  fprintf(f[kBarDebugSummary], "%6zu\n", memoryColumn());

  writeTitle(f[kBarDebugStep], "Step information");
  stepHeader(f[kBarDebugStep]);
  fprintf(f[kBarDebugStep], "%8d  --- %13.5e %9.2e                     %9.2e\n", iteration, obj,
          primalFeas, delta);

  writeTitle(f[kBarDebugBarrier], "Barrier subproblem information");
  barrierHeader(f[kBarDebugBarrier]);
  // No row exists yet, so penErr is computed from the iterate in ctx->barX.
  fprintf(f[kBarDebugBarrier],
          "%8d  --- %13.5e %9.2e  \t\t\t\t\t\t        %9.2e \t\t\t\t              %9.2e %9.2e\n",
          iteration, barrierObjective, barrierFeas, nu, mu, penaltyColumn(ctx, ctx->barX));

  writeTitle(f[kBarDebugNormal], "Normal subproblem information");
  normalHeader(f[kBarDebugNormal]);
  fprintf(f[kBarDebugNormal], "%8d  ---\n", iteration);

  writeTitle(f[kBarDebugTangential], "Tangential subproblem information");
  tangentialHeader(f[kBarDebugTangential]);
  fprintf(f[kBarDebugTangential], "%8d  --- %13.5e %9.2e\n", iteration, barrierObjective,
          barrierFeas);

  // Flushing hands the lines to the system now, so they are not lost in the stream buffer if the
  // process ends abnormally. The loop relies on the five slots being consecutive.
  for (int slot = kBarDebugSummary; slot <= kBarDebugTangential; slot++) fflush(f[slot]);
}

// Builds each line in two parts: the prefix goes to all five files first, then each writer adds
// its columns and the line break. row must not be null, as only files is tested.
void printBarrierDebugIter(OBX_context *ctx, BarrierDebugFiles *files, const BarrierDebugRow *row) {
  if (files == nullptr) return;
  FILE **f = files->files;
  // Repeated heads have to come before the prefixes; written later, they would land in the middle
  // of a line.
  if (debugHeadersRepeat(ctx)) {
    summaryHeader(ctx, f[kBarDebugSummary]);
    stepHeader(f[kBarDebugStep]);
    barrierHeader(f[kBarDebugBarrier]);
    normalHeader(f[kBarDebugNormal]);
    tangentialHeader(f[kBarDebugTangential]);
  }
  const bool accepted = row->stepResult == 1 || row->stepResult == 4;
  for (int slot = kBarDebugSummary; slot <= kBarDebugTangential; slot++)
    writeDebugLinePrefix(ctx, f[slot], accepted);

  const char *res = resultText(row->stepResult);
  // Step kinds 1 and 3 are the ones whose normal-step vectors are printed by the step and normal
  // tables.
  const bool cgStep = row->stepKind == 1 || row->stepKind == 3;
  writeSummaryLine(ctx, f[kBarDebugSummary], *row, res);
  writeStepLine(ctx, f[kBarDebugStep], *row, res, cgStep);
  writeBarrierLine(ctx, f[kBarDebugBarrier], *row, res);
  writeNormalLine(ctx, f[kBarDebugNormal], *row, res, cgStep);
  // This line shows the barrier objective and barrier feasibility error, the same two values as
  // the barrier table, so the two files can be compared row by row.
  fprintf(f[kBarDebugTangential], "%3s %13.5e %9.2e %8d %4s\n", res, row->barrierObjective,
          row->barrierFeasError, row->cgIters, tangentialTypeName(row->tangentialType));

  for (int slot = kBarDebugSummary; slot <= kBarDebugTangential; slot++) fflush(f[slot]);
}
