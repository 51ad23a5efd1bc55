// Repository of distinct feasible multistart points and its points file.
#include "driver/ms_repository.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/log.h"
#include "core/memory.h"
#include "core/vector.h"
#include "ombrix.h"

namespace {

// Keeps a bounded set of distinct points in parallel arrays, one slot per point, and prints them
// in rank order to a text file. msNewRepository makes the arrays and the vectors of slot 0;
// msRepositoryAdd then drops duplicates, fills the next free slot or, once full, overwrites the
// worst point if the new one ranks well enough. Slots are never sorted: msWriteRepository works
// out the order at write time, with writtenMarks as scratch. The three ranking rules share the
// same leading keys and differ in how the optimality errors settle a tie.
const char kPointsFile[] = "ombrix_mspoints.log";

// -1 when a is better than b, 1 when worse, 0 when equal (no order for other goals).
int compareObjective(int32_t goal, double a, double b) {
  // A result of 0 hands the decision to the feasibility errors, so with a goal other than 0 or 1
  // the objective never ranks points. For goal 1, a = 5 against b = 3 is better and gives -1.
  if ((goal != 0 && goal != 1) || a == b) return 0;
  const bool better = goal == 0 ? a < b : a > b;
  return better ? -1 : 1;
}

// -1 when a < b, 1 when a > b, 0 when equal.
int compareSmaller(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Objective, then absolute and relative feasibility error: -1 (i first), 1, or 0 on a tie.
int compareLeadingKeys(const MultiStartRepository *r, double obj, double feasAbs, double feasRel,
                       int w) {
  int c = compareObjective(r->objGoal, obj, r->objValues[w]);
  if (c == 0) c = compareSmaller(feasAbs, r->feasErrorsAbs[w]);
  if (c == 0) c = compareSmaller(feasRel, r->feasErrorsRel[w]);
  return c;
}

// Rule W: stored point i is worse than the current worst w.
bool worseStored(const MultiStartRepository *r, int i, int w) {
  const int c = compareLeadingKeys(r, r->objValues[i], r->feasErrorsAbs[i], r->feasErrorsRel[i], w);
  if (c != 0) return c > 0;
  // One larger optimality error is enough. Errors (1e-7, 1e-2) count as worse than (1e-6, 1e-3)
  // through the relative part, and the reverse holds through the absolute part, so for such pairs
  // the scan order decides.
  return r->optErrorsAbs[i] > r->optErrorsAbs[w] || r->optErrorsRel[i] > r->optErrorsRel[w];
}

// Rule R: the new point replaces the worst w (full ties replace).
bool replacesWorst(const MultiStartRepository *r, double obj, double feasAbs, double feasRel,
                   double optAbs, double optRel, int w) {
  const int c = compareLeadingKeys(r, obj, feasAbs, feasRel, w);
  if (c != 0) return c < 0;
  if (optAbs < r->optErrorsAbs[w]) return true;
  // Reached when the absolute error is not smaller; the new point still gets in unless its
  // relative error is larger.
  return !(optRel > r->optErrorsRel[w]);
}

// Rule F: candidate i is written before the current choice b.
bool writtenBefore(const MultiStartRepository *r, int i, int b) {
  const int c = compareLeadingKeys(r, r->objValues[i], r->feasErrorsAbs[i], r->feasErrorsRel[i], b);
  if (c != 0) return c < 0;
  // The relative error must be strictly smaller, so on a full tie the current choice stays and the
  // lower slot is written first.
  return r->optErrorsAbs[i] <= r->optErrorsAbs[b] && r->optErrorsRel[i] < r->optErrorsRel[b];
}

bool sameValue(double a, double b, double tol) {
  return tol == 0.0 ? a == b : nearlyEqualMixed(a, b, tol) != 0;
}

// The objective, every variable and every multiplier must match, so equal x with different
// multipliers counts as a new point. The objective goes first because one comparison can spare
// both loops.
bool repeatsSlot(const MultiStartRepository *r, int k, const double *x, const double *lambda,
                 double obj, double tol) {
  if (!sameValue(obj, r->objValues[k], tol)) return false;
  for (int32_t j = 0; j < r->numVars; j++)
    if (!sameValue(x[j], r->points[k][j], tol)) return false;
  const int32_t nl = r->numVars + r->numCons;
  for (int32_t j = 0; j < nl; j++)
    if (!sameValue(lambda[j], r->pointMultipliers[k][j], tol)) return false;
  return true;
}

// Vectors of a slot past 0 come from plain allocation: running out there is not fatal.
bool allocateSlot(MultiStartRepository *r, OBX_context *ctx, int k) {
  const size_t n = static_cast<size_t>(r->numVars);
  const size_t nl = n + static_cast<size_t>(r->numCons);
  double *x = static_cast<double *>(malloc(n * sizeof(double)));
  double *l = x ? static_cast<double *>(malloc(nl * sizeof(double))) : nullptr;
  if (x == nullptr || l == nullptr) {
    free(x);
    logPrintf(ctx, "WARNING: cannot allocate more memory for multi-start repository\n");
    // Lowering capacity to count makes the repository full: with 3 of 10 slots used it becomes 3,
    // and msRepositoryAdd goes on by replacing the worst point. count is at least 1 here, since
    // slot 0 gets its vectors at creation.
    r->capacity = r->count;
    return false;
  }
  // Both vectors exist before either is attached, so a failed allocation leaves no half-filled
  // slot.
  r->points[k] = x;
  r->pointMultipliers[k] = l;
  return true;
}

void writeHeader(FILE *f) {
  char release[15];  // the release call writes a NUL at position 14
  OBX_get_release(14, release);
  fprintf(f, "// %s Multi-start Repository for feasible points.\n", release);
  fputs("// Each point contains information about the problem and the point.\n", f);
  fputs("// Points are sorted by objective value, from best to worst.\n\n", f);
}

void writePoint(const MultiStartRepository *r, const OBX_context *ctx, FILE *f, int k) {
  fputs("\n// Next feasible point.\n", f);
  fprintf(f, "numVars = %d\n", r->numVars);
  fprintf(f, "numCons = %d\n", r->numCons);
  if (r->objGoal == 0)
    fputs("objGoal = MINIMIZE\n", f);
  else if (r->objGoal == 1)
    fputs("objGoal = MAXIMIZE\n", f);
  else
    fputs("objGoal = FEASIBLE\n", f);
  // 17 significant digits let a double be read back exactly.
  fprintf(f, "obj = %24.16e\n", r->objValues[k]);
  fprintf(f, "ombrixStatus = %d\n", r->statuses[k]);
  fprintf(f, "localSolveNumber = %d\n", r->solveNumbers[k]);
  fprintf(f, "feasibleErrorAbsolute = %10.2e\n", r->feasErrorsAbs[k]);
  fprintf(f, "feasibleErrorRelative = %10.2e\n", r->feasErrorsRel[k]);
  fprintf(f, "optimalityErrorAbsolute = %10.2e\n", r->optErrorsAbs[k]);
  fprintf(f, "optimalityErrorRelative = %10.2e\n", r->optErrorsRel[k]);
  // Application names are used only when their variable count matches the stored one; a null name
  // falls back to x[j].
  const bool named = ctx->app_varNames != nullptr && ctx->app_n == r->numVars;
  for (int32_t j = 0; j < r->numVars; j++) {
    const char *name = named ? ctx->app_varNames[j] : nullptr;
    if (name)
      fprintf(f, "%15s = %24.16e\n", name, r->points[k][j]);
    else
      fprintf(f, "x[%d] = %24.16e\n", j, r->points[k][j]);
  }
  const int32_t nl = r->numVars + r->numCons;
  for (int32_t j = 0; j < nl; j++)
    fprintf(f, "lambda[%d] = %24.16e\n", j, r->pointMultipliers[k][j]);
  fflush(f);
}

}  // namespace

MultiStartRepository *msNewRepository(OBX_context *ctx, int32_t capacity, int32_t writeOnInsert,
                                      int32_t objGoal, int32_t n, int32_t m, double tol) {
  if (capacity < 0 || n <= 0 || m < 0) return nullptr;
  MultiStartRepository *r = nullptr;
  allocMemory(ctx, &r, sizeof(MultiStartRepository));
  // Null pointers and a zero count let msFreeRepository tell what a partly built repository holds.
  memset(r, 0, sizeof(*r));
  r->capacity = capacity;
  r->saveTol = tol;
  r->writeOnInsert = writeOnInsert;
  r->objGoal = objGoal;
  r->numVars = n;
  r->numCons = m;
  // Zero capacity gives a valid but inert object: no arrays and no file, and later add and write
  // calls return at once.
  if (capacity == 0) return r;
  try {
    const uint64_t cap = static_cast<uint64_t>(capacity);
    allocDoubleArray(ctx, &r->objValues, cap);
    allocDoubleArray(ctx, &r->feasErrorsAbs, cap);
    allocDoubleArray(ctx, &r->feasErrorsRel, cap);
    allocDoubleArray(ctx, &r->optErrorsAbs, cap);
    allocDoubleArray(ctx, &r->optErrorsRel, cap);
    allocIntArray(ctx, &r->statuses, cap);
    allocIntArray(ctx, &r->solveNumbers, cap);
    allocIntArray(ctx, &r->writtenMarks, cap);
    allocMemory(ctx, &r->points, cap * sizeof(double *));
    allocMemory(ctx, &r->pointMultipliers, cap * sizeof(double *));
    allocDoubleArray(ctx, &r->points[0], static_cast<uint64_t>(n));
    allocDoubleArray(ctx, &r->pointMultipliers[0], static_cast<uint64_t>(n) + m);
  } catch (...) {
    // The exception goes on to the caller, who never receives r, so the object has to be released
    // here.
    msFreeRepository(r);
    throw;
  }
  FILE *f = openOutputFile(ctx, kPointsFile, 0, 0);
  if (f) {
    writeHeader(f);
    fclose(f);
  }
  return r;
}

void msFreeRepository(MultiStartRepository *r) {
  if (r == nullptr) return;
  if (r->capacity > 0 || r->points) {
    // Slot 0 can have vectors while count is still 0, so at least one slot is visited. Entries
    // beyond that range are not read.
    const int32_t slots = r->count > 1 ? r->count : 1;
    for (int32_t k = 0; r->points && k < slots; k++) free(r->points[k]);
    for (int32_t k = 0; r->pointMultipliers && k < slots; k++) free(r->pointMultipliers[k]);
    freeDoubleArray(&r->objValues);
    freeDoubleArray(&r->feasErrorsAbs);
    freeDoubleArray(&r->feasErrorsRel);
    freeDoubleArray(&r->optErrorsAbs);
    freeDoubleArray(&r->optErrorsRel);
    freeIntArray(&r->statuses);
    freeIntArray(&r->solveNumbers);
    freeIntArray(&r->writtenMarks);
    freeMemory(&r->points);
    freeMemory(&r->pointMultipliers);
  }
  freeMemory(&r);
}

void msRepositoryAdd(MultiStartRepository *r, OBX_context *ctx, const double *x,
                     const double *lambda, int32_t status, int32_t localSolveNumber, double obj,
                     double feasErrorAbs, double feasErrorRel, double optErrorAbs,
                     double optErrorRel) {
  if (r == nullptr || r->capacity <= 0) return;
  const double tol = r->saveTol > 0.0 ? r->saveTol : 0.0;
  // A duplicate is dropped without touching the stored errors, status or solve number.
  for (int32_t k = 0; k < r->count; k++)
    if (repeatsSlot(r, k, x, lambda, obj, tol)) return;
  // The result can be ignored because a failure shows in the lowered capacity, which the next test
  // reads.
  if (r->count < r->capacity && r->count > 0) allocateSlot(r, ctx, r->count);
  int slot;
  if (r->count < r->capacity) {
    slot = r->count;
  } else {
    int w = 0;
    // When minimising with stored objectives 3, 7, 5, w moves to slot 1 and stays there; a new 6
    // then overwrites slot 1, while a new 8 is refused.
    for (int32_t i = 1; i < r->count; i++)
      if (worseStored(r, i, w)) w = i;
    if (!replacesWorst(r, obj, feasErrorAbs, feasErrorRel, optErrorAbs, optErrorRel, w)) return;
    slot = w;
  }
  r->objValues[slot] = obj;
  r->feasErrorsAbs[slot] = feasErrorAbs;
  r->feasErrorsRel[slot] = feasErrorRel;
  r->optErrorsAbs[slot] = optErrorAbs;
  r->optErrorsRel[slot] = optErrorRel;
  r->statuses[slot] = status;
  r->solveNumbers[slot] = localSolveNumber;
  // The values are copied into the slot's own vectors, which a replacement reuses, so the caller
  // keeps ownership of x and lambda.
  memcpy(r->points[slot], x, static_cast<size_t>(r->numVars) * sizeof(double));
  memcpy(r->pointMultipliers[slot], lambda,
         (static_cast<size_t>(r->numVars) + static_cast<size_t>(r->numCons)) * sizeof(double));
  if (r->count < r->capacity) r->count++;
  if (r->writeOnInsert == 1) msWriteRepository(r, ctx);
}

void msWriteRepository(MultiStartRepository *r, OBX_context *ctx) {
  if (r == nullptr || r->capacity <= 0) return;
  FILE *f = openOutputFile(ctx, kPointsFile, 0, 0);
  if (f == nullptr) return;
  writeHeader(f);
  for (int32_t k = 0; k < r->count; k++) r->writtenMarks[k] = 0;
  // Each pass writes the best unmarked slot: minimised objectives 3, 7, 5 come out as slots 0, 2,
  // 1. The search for a starting b ends inside the array because done < count leaves at least one
  // slot unmarked.
  for (int32_t done = 0; done < r->count; done++) {
    int b = 0;
    while (r->writtenMarks[b]) b++;
    for (int32_t i = b + 1; i < r->count; i++)
      if (!r->writtenMarks[i] && writtenBefore(r, i, b)) b = i;
    writePoint(r, ctx, f, b);
    r->writtenMarks[b] = 1;
  }
  fclose(f);
}
