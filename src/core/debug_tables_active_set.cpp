// The five active-set debug tables: summary, step, LP subproblem, EQP subproblem and active set.
#include "core/debug_files.h"
#include "core/iter_log.h"
#include "core/version.h"

namespace {

// Formats the active-set trace as five parallel tables, one per file slot from kAsDebugSummary to
// kAsDebugActiveSet; the profile slot is not touched. printActiveSetDebugHeaders writes titles,
// column headers and the starting lines, then each printActiveSetDebugIter call adds a line to
// every table: first the shared prefix, then the table's own columns. Once the record exists, both
// expect all five files to be open. Headers and printf formats are aligned by hand, so a width
// changed in one needs the same change in the other.
void summaryHeader(FILE *f) {
  fputs("  Iter    Res    Objective   PrimFeas  DualFeas    Comp     CGits ", f);
  fputs("     ared       pred     ||d||   ||lmbda||     nu\n", f);
  fputs("--------  --- ------------- --------- --------- --------- --------", f);
  fputs(" ---------- ---------- --------- --------- ---------\n", f);
}

// The step header; withType adds the type column that the iteration writer shows.
void stepHeader(const OBX_context *ctx, FILE *f, bool withType) {
  fputs("  Iter    Res    Objective   PrimFeas", f);
  // The MISQP columns replace the usual step columns entirely, and withType has no effect on them.
  // writeStepLine branches on the same flag, so it must not change between a header and the lines
  // below it.
  if (ctx->asMisqp) {
    fputs("   DeltaC    DeltaI    ||d||     ||dI||   ||dSOC||\n", f);
    fputs("--------  --- ------------- ---------", f);
    fputs(" --------- --------- --------- --------- ---------\n", f);
    return;
  }
  fputs("   DeltaLP   alphaLP   ||dLP||   ||dN||   DeltaEQP  alphaEQP  ||dEQP||", f);
  fputs(withType ? "    Delta     ||d||   ||dSOC||   tauPLP  type\n"
                 : "    Delta     ||d||   ||dSOC||   tauPLP\n",
        f);
  fputs("--------  --- ------------- ---------", f);
  fputs(" --------- --------- --------- --------- --------- --------- ---------", f);
  fputs(withType ? " --------- --------- --------- --------- -----\n"
                 : " --------- --------- --------- ---------\n",
        f);
}

void lpHeader(FILE *f) {
  fputs("  Iter    Res    LPobj    LPinfeas   DeltaLP  ||dLP||  #LP #QP LPits status\n", f);
  fputs("--------  --- ---------- --------- --------- --------- --- --- ----- ------\n", f);
}

void eqpHeader(FILE *f) {
  fputs("  Iter    Res    EQPobj   DeltaEQP  ||dEQP||     tol  ", f);
  fputs(" #EQP CGits relCG status   tauEQP  type newViol  maxViol   distViol  alphaEQP\n", f);
  fputs("--------  --- ---------- --------- --------- ---------", f);
  fputs(" ---- ----- ----- ------ --------- ---- ------- --------- --------- ---------\n", f);
}

// This table has no "Res" column. The bar separates the working-set counts from the degeneracy
// counts.
void activeSetHeader(FILE *f) {
  fputs("  Iter     #work    #eq    #ineq   #bnds    #TR ", f);
  fputs(" #ch(wk) #ch(TR)    #deg   #degEq  #degIn  #degBd  bnd=TR\n", f);
  fputs("--------  ------  ------  ------  ------  ------", f);
  fputs(" ------- ------- | ------  ------  ------  ------  ------\n", f);
}

void writeTitle(FILE *f, const char *what) {
  fprintf(f, "%s (Active-Set Algorithm)\n%s\n\n", releaseText(), what);
}

const char *stepTypeName(const ActiveSetDebugRow &row) {
  // The same code can mean different things in the two lists: 5 is "DIQP " for a direct step but
  // unknown for a conjugate-gradient one, and 4 and 6 share a name only for direct steps. Names
  // are padded to five characters to match the "%5s" column.
  if (row.cgStep) {
    switch (row.stepType) {
      case 1: return "CGNWT";
      case 2: return "CGCHY";
      case 3: return "CGSOC";
      case 4: return "CGLS ";
      default: return "UNK  ";
    }
  }
  switch (row.stepType) {
    case 1: return "DNWT ";
    case 2: return "DCHY ";
    case 3: return "DSOC ";
    case 5: return "DIQP ";
    case 4:
    case 6: return "DLS  ";
    default: return "UNK  ";
  }
}

void writeStepLine(const OBX_context *ctx, FILE *f, const ActiveSetDebugRow &row, const char *res,
                   double obj) {
  if (ctx->asMisqp) {
    fprintf(f, "%3s %13.5e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e\n", res, obj, row.primalFeasError,
            row.deltaC, row.deltaI, row.stepNorm, row.intStepNorm, row.socNorm);
    // At most one note is printed, on a line of its own below the numbers; when several flags are
    // set, the restart wins over the rescaling, and that over the relaxation.
    if (row.restartBetterX)
      fputs("*Restart from better X\n", f);
    else if (row.rescaleHessian)
      fputs("*Rescale Hessian\n", f);
    else if (row.relaxMiqpRound)
      fputs("*Relax MIQP and Round\n", f);
    // The row is complete with its newline; going on would append the columns of the other layout.
    return;
  }
  fprintf(f,
          "%3s %13.5e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e %9.2e "
          "%5s",
          res, obj, row.primalFeasError, row.deltaLP, row.alphaLP, row.lpStepNorm,
          row.normalStepNorm, row.deltaEQP, row.alphaEQP, row.eqpStepNorm, row.delta, row.stepNorm,
          row.socNorm, row.tauPLP, stepTypeName(row));
  // The mark stands to the right of the last header column, so it does not disturb the alignment.
  if (row.stepMark) fputs(" F", f);
  fputc('\n', f);
}

void writeEqpLine(FILE *f, const ActiveSetDebugRow &row, const char *res) {
  // Average CG iterations per EQP solve: 7 iterations in 2 solves print as 3.50. Without a solve
  // the ratio is set to 0, which avoids a division by zero.
  const float relCG =
      row.eqpSolves != 0 ? static_cast<float>(row.eqpCgIters) / static_cast<float>(row.eqpSolves)
                         : 0.0f;
  // The type column uses the same codes as the tangential step of the barrier tables, hence the
  // shared tangentialTypeName.
  fprintf(f, "%3s %10.2e %9.2e %9.2e %9.2e %4d %5d %5.2f     %2d %9.2e %4s %7d %9.2e %9.2e %9.2e\n",
          res, row.eqpObj, row.deltaEQP, row.eqpStepNorm, row.eqpTol, row.eqpSolves,
          row.eqpCgIters, relCG, row.eqpStatus, row.tauEQP, tangentialTypeName(row.eqpType),
          row.newViol, row.maxViol, row.distViol, row.alphaEQP);
}

}  // namespace

void printActiveSetDebugHeaders(OBX_context *ctx, ActiveSetDebugFiles *files, int32_t iteration,
                                double objective, double primalFeas, double nu) {
  if (files == nullptr) return;
  FILE **f = files->files;
  // The argument is the internal objective; the tables show the value that userObjective returns
  // for it.
  const double obj = userObjective(ctx, objective);

  writeTitle(f[kAsDebugSummary], "Summary information");
  summaryHeader(f[kAsDebugSummary]);
  // The tabs skip the columns that have no value before the first step, so nu lands near its own
  // heading.
  fprintf(f[kAsDebugSummary], "%8d  --- %13.5e %9.2e  \t\t\t\t\t\t\t\t\t     %9.2e\n", iteration,
          obj, primalFeas, nu);

  writeTitle(f[kAsDebugStep], "Step information");
  stepHeader(ctx, f[kAsDebugStep], false);
  fprintf(f[kAsDebugStep], "%8d  --- %13.5e %9.2e\n", iteration, obj, primalFeas);

  // The LP, EQP and active-set tables get a title and headers but no starting line.
  writeTitle(f[kAsDebugLp], "LP subproblem information");
  lpHeader(f[kAsDebugLp]);
  writeTitle(f[kAsDebugEqp], "EQP subproblem information");
  eqpHeader(f[kAsDebugEqp]);
  writeTitle(f[kAsDebugActiveSet], "Active Set information");
  activeSetHeader(f[kAsDebugActiveSet]);

  // The loop relies on the enum values being consecutive. Flushing hands the lines to the system,
  // so the tables can be followed while the solve runs.
  for (int slot = kAsDebugSummary; slot <= kAsDebugActiveSet; slot++) fflush(f[slot]);
}

void printActiveSetDebugIter(OBX_context *ctx, ActiveSetDebugFiles *files,
                             const ActiveSetDebugRow *row) {
  if (files == nullptr) return;
  FILE **f = files->files;
  // Headers must be written before the prefix, since the prefix starts a line and leaves it open
  // for the table's columns.
  if (debugHeadersRepeat(ctx)) {
    summaryHeader(f[kAsDebugSummary]);
    stepHeader(ctx, f[kAsDebugStep], true);
    lpHeader(f[kAsDebugLp]);
    eqpHeader(f[kAsDebugEqp]);
    activeSetHeader(f[kAsDebugActiveSet]);
  }
  const bool accepted = row->accepted != 0;
  // Every table needs its prefix first; the writes below then complete the line with its newline.
  // A rejected step gets blanks instead of an iteration number.
  for (int slot = kAsDebugSummary; slot <= kAsDebugActiveSet; slot++)
    writeDebugLinePrefix(ctx, f[slot], accepted);

  const char *res = accepted ? "Acc" : "Rej";
  const double obj = userObjective(ctx, row->objective);
  // The nu column is read from ctx->penaltyParam and not from the row, so it shows the penalty at
  // the moment of printing.
  fprintf(f[kAsDebugSummary],
          "%3s %13.5e %9.2e %9.2e %9.2e %8d %10.2e %10.2e %9.2e %9.2e %9.2e %1d\n", res, obj,
          row->primalFeasError, row->dualFeasError, row->complementarity, row->cgIters,
          row->actualRed, row->predRed, row->stepNorm, row->lambdaNorm, ctx->penaltyParam,
          row->stepFlag);
  // Takes the objective already converted, so the summary and step tables show the same number.
  writeStepLine(ctx, f[kAsDebugStep], *row, res, obj);
  fprintf(f[kAsDebugLp], "%3s %10.2e %9.2e %9.2e %9.2e %3d %3d %5d    %3d\n", res, row->lpObj,
          row->lpInfeas, row->deltaLP, row->lpStepNorm, row->numLp, row->numQp, row->lpIters,
          row->lpStatus);
  writeEqpLine(f[kAsDebugEqp], *row, res);
  // The result text is not printed here; a rejected step can be told only by its blank iteration
  // number.
  fprintf(f[kAsDebugActiveSet], "%6d  %6d  %6d  %6d  %6d  %6d  %6d | %6d  %6d  %6d  %6d  %6d\n",
          row->numWorking, row->numEqActive, row->numIneqActive, row->numBoundsActive,
          row->numTrActive, row->workChanges, row->trChanges, row->numDegenerate,
          row->numDegenerateEq, row->numDegenerateIneq, row->numDegenerateBounds, row->boundsAtTr);

  for (int slot = kAsDebugSummary; slot <= kAsDebugActiveSet; slot++) fflush(f[slot]);
}
