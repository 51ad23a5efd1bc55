// The MPS writer: the linear and quadratic part of the model (variables with bounds and types,
// constraints with bounds, linear and quadratic terms) written in the form the reader takes.
#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api/frame.h"
#include "api/linear_store.h"
#include "api/quadratic_store.h"
#include "core/lifecycle.h"
#include "core/log.h"
#include "core/sort.h"

namespace {

constexpr int kNameBytes = 32;  // generated names "X%d", "C%d"

bool loAbsent(double lo) { return lo == -DBL_MAX; }
bool upAbsent(double up) { return up == DBL_MAX; }

// Names of the variables and constraints: the given name, else "X%d" / "C%d".
class NameSource {
 public:
  NameSource(const OBX_context *ctx, char *const *names, const char *prefix)
      : names_(ctx->app_namesGiven ? names : nullptr), prefix_(prefix) {}
  const char *operator()(int32_t k) {
    if (names_ && names_[k]) return names_[k];
    snprintf(buffer_, sizeof buffer_, "%s%d", prefix_, k);
    return buffer_;
  }

 private:
  char *const *names_;
  const char *prefix_;
  char buffer_[kNameBytes];
};

// A name in a field of 10 characters; a longer name is followed by a blank so that the next
// field stays apart from it.
void putName(FILE *f, const char *name) {
  fprintf(f, "%-10s", name);
  if (strlen(name) >= 10) fputc(' ', f);
}

// A number and its line end: in the short "%g" form when that reads back as the same double,
// else with as many digits as that takes (15, then 17), so that no value is rounded.
void putNumber(FILE *f, double v) {
  char text[32];
  for (const char *format : {"%g", "%.15g", "%.17g"}) {
    snprintf(text, sizeof text, format, v);
    if (strtod(text, nullptr) == v) break;
  }
  fprintf(f, "%s\n", text);
}

// Stable order of terms by variable: perm lists the terms variable by variable, start[j] is the
// first of variable j (start[n] the end).
struct TermsByVariable {
  OBX_context *ctx;
  int32_t *sortedVars = nullptr;
  int64_t *perm = nullptr;
  int64_t *start = nullptr;
  TermsByVariable(OBX_context *c, int32_t n, int64_t count, const int32_t *vars) : ctx(c) {
    allocIntArray(ctx, &sortedVars, static_cast<uint64_t>(count));
    allocLongArray(ctx, &perm, static_cast<uint64_t>(count));
    allocLongArray(ctx, &start, static_cast<uint64_t>(n) + 1);
    if (count > 0) bucketSortInt(vars, sortedVars, perm, start, n, count);
    start[n] = count;
  }
  ~TermsByVariable() {
    freeIntArray(&sortedVars);
    freeLongArray(&perm);
    freeLongArray(&start);
  }
};

struct FileCloser {
  FILE *file;
  ~FileCloser() {
    if (file) fclose(file);
  }
};

enum class RowKind { E, L, G, Ranged };

RowKind rowKindOf(double lo, double up) {
  if (lo == up) return RowKind::E;
  if (loAbsent(lo)) return RowKind::L;
  if (upAbsent(up)) return RowKind::G;
  return RowKind::Ranged;
}

// A ranged row is written as an inequality on its bound of smaller magnitude, with the distance
// to the other bound in RANGES, so that the bound read back as rhs ± range keeps its value best.
bool rangedAsL(double lo, double up) { return fabs(up) <= fabs(lo); }

void writeModel(OBX_context *ctx, FILE *f, const char *filename) {
  ModelInstance *model = modelOf(ctx);
  const LinearTermStore *linear = model ? model->linearStore : nullptr;
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  NameSource varName(ctx, ctx->app_varNames, "X");
  NameSource conName(ctx, ctx->app_conNames, "C");
  const double *cLo = ctx->app_cLoBnds;
  const double *cUp = ctx->app_cUpBnds;

  fprintf(f, "*   DUMP LP SUBPROBLEM IN MPS FORMAT\n");
  fprintf(f, "NAME          %s\n", filename);
  if (ctx->app_objGoal == 1) fprintf(f, "OBJSENSE\n    MAX\n");
  fprintf(f, "ROWS\n");
  fprintf(f, " N  OBJ\n");
  for (int32_t i = 0; i < m; i++) {
    const RowKind kind = rowKindOf(cLo[i], cUp[i]);
    const char *type = "G";
    if (kind == RowKind::E)
      type = "E";
    else if (kind == RowKind::L || (kind == RowKind::Ranged && rangedAsL(cLo[i], cUp[i])))
      type = "L";
    fprintf(f, " %s  %s\n", type, conName(i));
  }

  // Linear constraint terms are the linear entries of the model's Jacobian entry list.
  const int64_t numObj = linear ? linear->numObjTerms : 0;
  const int64_t numJac = model ? model->jacEntryCount : 0;
  int32_t *conEntryVars = nullptr;
  int64_t *conEntries = nullptr;
  int64_t numCon = 0;
  struct Release {
    int32_t **a;
    int64_t **b;
    ~Release() {
      freeIntArray(a);
      freeLongArray(b);
    }
  } release{&conEntryVars, &conEntries};
  allocIntArray(ctx, &conEntryVars, static_cast<uint64_t>(numJac));
  allocLongArray(ctx, &conEntries, static_cast<uint64_t>(numJac));
  for (int64_t e = 0; e < numJac; e++) {
    if (model->jacEntryKinds[e] != kEntryLinear) continue;
    conEntryVars[numCon] = model->jacEntryVars[e];
    conEntries[numCon++] = e;
  }
  TermsByVariable objOrder(ctx, n, numObj, linear ? linear->objVars : nullptr);
  TermsByVariable conOrder(ctx, n, numCon, conEntryVars);

  fprintf(f, "COLUMNS\n");
  const int32_t *types = ctx->app_varType;
  bool inIntegerBlock = false;
  for (int32_t j = 0; j < n; j++) {
    // Integer and binary columns stand between markers, so their type is read back.
    const bool integer = types && types[j] != 0;
    if (integer != inIntegerBlock) {
      fprintf(f, "    MARKER                 'MARKER'                 '%s'\n",
              integer ? "INTORG" : "INTEND");
      inIntegerBlock = integer;
    }
    const char *name = varName(j);
    const int64_t numOwn = objOrder.start[j + 1] - objOrder.start[j] +
                           conOrder.start[j + 1] - conOrder.start[j];
    if (numOwn == 0) {
      // Without a line the column would not exist for the reader (nor its bounds and type).
      fprintf(f, "    ");
      putName(f, name);
      fprintf(f, "OBJ       ");
      putNumber(f, 0.0);
    }
    for (int64_t k = objOrder.start[j]; k < objOrder.start[j + 1]; k++) {
      fprintf(f, "    ");
      putName(f, name);
      fprintf(f, "OBJ       ");
      putNumber(f, linear->objCoefs[objOrder.perm[k]]);
    }
    for (int64_t k = conOrder.start[j]; k < conOrder.start[j + 1]; k++) {
      const int64_t e = conEntries[conOrder.perm[k]];
      fprintf(f, "    ");
      putName(f, name);
      putName(f, conName(model->jacEntryCons[e]));
      putNumber(f, model->jacEntryCoefs[e]);
    }
  }
  if (inIntegerBlock) fprintf(f, "    MARKER                 'MARKER'                 'INTEND'\n");

  // Quadratic terms are the quadratic entries of the Hessian entry list: h = q, or 2q when both
  // variables are the same; QUADOBJ lists h (one triangle of Q), QCMATRIX the term's q.
  const int64_t numHess = model ? model->hessEntryCount : 0;
  bool objQuadratic = false;
  for (int64_t e = 0; e < numHess && !objQuadratic; e++)
    objQuadratic = model->hessEntryKinds[e] == kEntryQuadratic && model->hessEntryOwners[e] == -1;
  if (objQuadratic) {
    fprintf(f, "QUADOBJ\n");
    for (int64_t e = 0; e < numHess; e++) {
      if (model->hessEntryKinds[e] != kEntryQuadratic || model->hessEntryOwners[e] != -1) continue;
      fprintf(f, "    ");
      putName(f, varName(model->hessEntryVars1[e]));
      putName(f, varName(model->hessEntryVars2[e]));
      putNumber(f, model->hessEntryCoefs[e]);
    }
  }
  const QuadraticTermStore *quad = model ? model->quadraticStore : nullptr;
  for (int32_t i = 0; quad && quad->conHasTerms && i < m; i++) {
    if (!quad->conHasTerms[i]) continue;
    fprintf(f, "QCMATRIX %s\n", conName(i));
    for (int64_t e = 0; e < numHess; e++) {
      if (model->hessEntryKinds[e] != kEntryQuadratic || model->hessEntryOwners[e] != i) continue;
      const int32_t v1 = model->hessEntryVars1[e];
      const int32_t v2 = model->hessEntryVars2[e];
      const double q = v1 == v2 ? 0.5 * model->hessEntryCoefs[e] : model->hessEntryCoefs[e];
      fprintf(f, "    ");
      putName(f, varName(v1));
      putName(f, varName(v2));
      putNumber(f, q);
    }
  }

  fprintf(f, "RHS\n");
  bool anyRanged = false;
  for (int32_t i = 0; i < m; i++) {
    const bool ranged = rowKindOf(cLo[i], cUp[i]) == RowKind::Ranged;
    anyRanged = anyRanged || ranged;
    const double rhs = ranged ? (rangedAsL(cLo[i], cUp[i]) ? cUp[i] : cLo[i])
                              : (loAbsent(cLo[i]) ? cUp[i] : cLo[i]);
    fprintf(f, "    RHS       ");
    putName(f, conName(i));
    putNumber(f, rhs);
  }
  if (anyRanged) {
    fprintf(f, "RANGES\n");
    for (int32_t i = 0; i < m; i++) {
      if (rowKindOf(cLo[i], cUp[i]) != RowKind::Ranged) continue;
      fprintf(f, "    RNG       ");
      putName(f, conName(i));
      putNumber(f, cUp[i] - cLo[i]);
    }
  }

  fprintf(f, "BOUNDS\n");
  const double *xLo = ctx->app_xLoBnds;
  const double *xUp = ctx->app_xUpBnds;
  for (int32_t j = 0; j < n; j++) {
    const double lo = xLo[j];
    const double up = xUp[j];
    const int32_t t = types ? types[j] : 0;
    const char *name = varName(j);
    if (loAbsent(lo) && upAbsent(up)) {
      fprintf(f, " FR BND       %s\n", name);
    } else if (loAbsent(lo) && up == 0.0) {
      fprintf(f, " MI BND       %s\n", name);
    } else if (lo == up) {
      fprintf(f, " FX BND       ");
      putName(f, name);
      putNumber(f, lo);
    } else if (t == 2) {
      fprintf(f, " BV BND       %s\n", name);
    } else {
      // The reader starts every column at 0, so a missing lower bound needs its MI line.
      if (loAbsent(lo)) fprintf(f, " MI BND       %s\n", name);
      if (!loAbsent(lo) && lo != 0.0) {
        fprintf(f, t == 1 ? " LI BND       " : " LO BND       ");
        putName(f, name);
        putNumber(f, lo);
      }
      if (!upAbsent(up)) {
        fprintf(f, t == 1 ? " UI BND       " : " UP BND       ");
        putName(f, name);
        putNumber(f, up);
      }
    }
  }
  fprintf(f, "ENDATA\n");
}

}  // namespace

extern "C" int OB_write_mps_file(OB_context *ctx, const char *filename) {
  if (checkContextPointer(ctx, 0, "OB_write_mps_file")) return OBX_RC_BAD_CONTEXT;
  const char *name = filename ? filename : "";
  // An out-of-memory exit (the path or the work arrays) ends the writing; the file is closed
  // either way and the call still returns 0.
  guardedCall(ctx, [&]() -> int {
    FileCloser closer{openOutputFile(ctx, name, 1, 0)};
    if (closer.file == nullptr) {
      logPrintf(ctx, "*** Could not open '%s' for output.\n", name);
      return 0;
    }
    writeModel(ctx, closer.file, name);
    return 0;
  });
  return 0;
}
