// The LP subproblem in fixed-format MPS: rows C<i>, columns X<j>, objective row OBJ, right-hand
// sides from the row lower bounds and bounds as the stored numbers.
#include "activeset/lp_mps_dump.h"

#include <stdio.h>
#include <string.h>

#include "activeset/active_set_state.h"
#include "core/log.h"

namespace {

constexpr size_t kFileNameBufferSize = 100;
constexpr int kNameFieldWidth = 10;
// Names of this many characters or more are followed by three spaces instead of padding.
constexpr size_t kLongName = 8;

void putNameField(FILE *f, const char *prefix, int32_t index) {
  char field[32];
  formatMpsNameField(field, sizeof field, prefix, index);
  fputs(field, f);
}

void writeColumns(FILE *f, const ActiveSetState *as) {
  fputs("COLUMNS\n", f);
  for (int32_t j = 0; j < as->asNumLpCols; j++) {
    fputs("    ", f);
    putNameField(f, "X", j);
    fprintf(f, "OBJ       %12g", as->lpObjective[j]);
    // Two entries per line: the first line holds the objective and the first entry.
    bool lineOpen = true;
    for (int64_t k = as->lpColStarts[j]; k < as->lpColStarts[j + 1]; k++) {
      if (lineOpen) {
        fputs("   ", f);
        putNameField(f, "C", as->lpRowIndex[k]);
        fprintf(f, "%12g\n", as->lpValues[k]);
        lineOpen = false;
      } else {
        fputs("    ", f);
        putNameField(f, "X", j);
        putNameField(f, "C", as->lpRowIndex[k]);
        fprintf(f, "%12g", as->lpValues[k]);
        lineOpen = true;
      }
    }
    if (lineOpen) fputc('\n', f);
  }
}

void writeRhs(FILE *f, const ActiveSetState *as) {
  fputs("RHS\n", f);
  for (int32_t i = 0; i < as->asNumLpRows; i++) {
    if (i % 2 == 0) {
      fputs("    RHS       ", f);
      putNameField(f, "C", i);
      fprintf(f, "%12g", as->lpRowLower[i]);
      if (i == as->asNumLpRows - 1) fputc('\n', f);
    } else {
      fputs("   ", f);
      putNameField(f, "C", i);
      fprintf(f, "%12g\n", as->lpRowLower[i]);
    }
  }
}

void writeBounds(FILE *f, const ActiveSetState *as, int32_t n) {
  fputs("BOUNDS\n", f);
  for (int32_t j = 0; j < as->asNumLpCols; j++) {
    fputs(" LO BND       ", f);
    putNameField(f, "X", j);
    fprintf(f, "%12g\n", as->lpColLower[j]);
    // Elastic columns keep the default upper bound.
    if (j >= n) continue;
    fputs(" UP BND       ", f);
    putNameField(f, "X", j);
    fprintf(f, "%12g\n", as->lpColUpper[j]);
  }
}

}  // namespace

void formatMpsNameField(char *out, size_t size, const char *prefix, int32_t index) {
  char name[24];
  snprintf(name, sizeof name, "%s%d", prefix, index);
  if (strlen(name) >= kLongName)
    snprintf(out, size, "%s   ", name);
  else
    snprintf(out, size, "%-*s", kNameFieldWidth, name);
}

void dumpLpSubproblemMps(OBX_context *ctx) {
  const ActiveSetState *as = ctx->activeSet;
  char name[kFileNameBufferSize];
  snprintf(name, sizeof name, "LP_%d_%d_%d.mps", ctx->numIters + 1, as->lpPhaseEngineSolves + 1,
           as->lpCauchyTrials);
  FILE *f = openOutputFile(ctx, name, 1, 0);
  if (f == nullptr) {
    logPrintf(ctx, "*** Could not open '%s' for output.\n", name);
    return;
  }
  fputs("*   DUMP LP SUBPROBLEM IN MPS FORMAT\n", f);
  fputs("*   5         15        25             40        50\n", f);
  fprintf(f, "NAME          %s\n", name);
  fputs("ROWS\n N  OBJ\n", f);
  for (int32_t i = 0; i < as->asNumLpRows; i++)
    fprintf(f, i < ctx->numEqCons ? " E  C%d\n" : " G  C%d\n", i);
  writeColumns(f, as);
  writeRhs(f, as);
  writeBounds(f, as, ctx->n);
  fputs("ENDATA\n", f);
  fclose(f);
}
