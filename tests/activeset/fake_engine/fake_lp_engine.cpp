// The fake engine library: CPLEX and XPRESS entry points over one recorded state. Built with
// FAKE_LP_ENGINE_INCOMPLETE it lacks CPXLdelsetcols and XPRSchgmcoef.
#include "fake_lp_engine.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Both engines' entry points share this one object. No function here clears it, so the trace and
// the counters keep growing until the user of fakeLpEngine resets them.
FakeLpEngine state;
// Only the addresses matter: they serve as non-null environment and problem handles.
int envToken, probToken;

// Appends at the current end of the trace. The size passed on is the room left including the
// terminator, so text that does not fit is cut off and a full trace stays as it is.
void record(const char *format, ...) {
  const size_t used = strlen(state.trace);
  va_list args;
  va_start(args, format);
  vsnprintf(state.trace + used, sizeof state.trace - used, format, args);
  va_end(args);
}

// Gives 7 for the one call named in failCall and 0 for others, so a test can fail a single entry
// point by its name.
int answer(const char *name) { return strcmp(state.failCall, name) == 0 ? 7 : 0; }

// Null outputs are skipped. The default values differ by array and by index, so mixed-up arrays
// show: two columns and two rows give x = 1, 2, slack = 10, 11 and dual = -1, -2. Scripted values
// cover the first 64 columns; later ones fall back to j + 1.
void fillSolution(double *x, double *slack, double *dual, double *dj) {
  for (int j = 0; j < state.numCols; j++) {
    if (x) x[j] = state.useColValues && j < 64 ? state.colValues[j] : j + 1;
    if (dj) dj[j] = -0.5 * j;
  }
  for (int i = 0; i < state.numRows; i++) {
    if (slack) slack[i] = 10 + i;
    if (dual) dual[i] = -(i + 1);
  }
}

// Copies at most 16 entries of each kind and leaves the caller's entries beyond that unchanged.
void copyBasis(int *colStat, int *rowStat) {
  for (int j = 0; j < state.numCols && j < 16; j++) colStat[j] = state.colStat[j];
  for (int i = 0; i < state.numRows && i < 16; i++) rowStat[i] = state.rowStat[i];
}

}  // namespace

extern "C" {

// Hands out the live object, not a copy, so changes made through it affect the next engine call.
FakeLpEngine *fakeLpEngine(void) { return &state; }

// ---- CPLEX ----
void *CPXLopenCPLEX(int *status) {
  *status = answer("CPXLopenCPLEX");
  return *status ? nullptr : &envToken;
}
int CPXLcloseCPLEX(void **env) {
  state.envsClosed++;
  *env = nullptr;
  return 0;
}
// failCall may hold the problem's name instead of the function's, which fails the creation of that
// one problem and lets others succeed.
void *CPXLcreateprob(void *, int *status, const char *name) {
  record("CPXLcreateprob %s\n", name);
  *status = answer("CPXLcreateprob") | answer(name);
  return *status ? nullptr : &probToken;
}
int CPXLfreeprob(void *, void **lp) {
  state.probsFreed++;
  *lp = nullptr;
  return 0;
}
// The caller's buffer needs room for at least 11 characters, terminator included.
const char *CPXLgeterrorstring(void *, int, char *buffer) {
  strcpy(buffer, "fake error");
  return buffer;
}
int CPXLsetintparam(void *, int param, int value) {
  record("CPXLsetintparam %d %d\n", param, value);
  return answer("CPXLsetintparam");
}
int CPXLsetdblparam(void *, int param, double value) {
  record("CPXLsetdblparam %d %g\n", param, value);
  return answer("CPXLsetdblparam");
}
int CPXLcopylp(void *, void *, int cols, int rows, int objSense, const double *, const double *,
               const char *sense, const int64_t *starts, const int *, const int *,
               const double *, const double *, const double *, const double *range) {
  // The sizes are kept because later solution, basis and column deletion calls get no dimensions
  // of their own.
  state.numCols = cols;
  state.numRows = rows;
  // starts needs cols + 1 entries, the last being the nonzero count. The sense string is printed
  // by length, as it need not be terminated, and range is read only if there are rows.
  record("CPXLcopylp %d %d %d %.*s nnz=%lld range0=%g\n", cols, rows, objSense, rows, sense,
         static_cast<long long>(starts[cols]), rows > 0 ? range[0] : 0.0);
  return answer("CPXLcopylp");
}
int CPXLchgobj(void *, void *, int count, const int *, const double *) {
  record("CPXLchgobj %d\n", count);
  return answer("CPXLchgobj");
}
int CPXLchgcoeflist(void *, void *, int64_t count, const int *, const int *, const double *) {
  record("CPXLchgcoeflist %lld\n", static_cast<long long>(count));
  return answer("CPXLchgcoeflist");
}
int CPXLchgrhs(void *, void *, int count, const int *, const double *) {
  record("CPXLchgrhs %d\n", count);
  return answer("CPXLchgrhs");
}
// Only the first bound type is traced, with a dash for an empty list, whose lu array is not read.
int CPXLchgbds(void *, void *, int count, const int *, const char *lu, const double *) {
  record("CPXLchgbds %d %c\n", count, count > 0 ? lu[0] : '-');
  return answer("CPXLchgbds");
}
int CPXLlpopt(void *, void *) {
  record("CPXLlpopt\n");
  return answer("CPXLlpopt");
}
int CPXLsolution(void *, void *, int *stat, double *obj, double *x, double *pi, double *slack,
                 double *dj) {
  record("CPXLsolution\n");
  *stat = 0;
  *obj = state.objValue;
  // The arrays are filled even when the call is set to fail. CPLEX passes the duals before the
  // slacks, so the two are swapped here.
  fillSolution(x, slack, pi, dj);
  return answer("CPXLsolution");
}
int64_t CPXLgetitcnt(void *, void *) { return state.iterations; }
int CPXLgetbase(void *, void *, int *colStat, int *rowStat) {
  // On failure the caller's arrays are left untouched.
  if (answer("CPXLgetbase")) return 7;
  copyBasis(colStat, rowStat);
  return 0;
}
// The end index is included and output starts at x[0]: columns 2 to 4 give 3, 4, 5 by default.
int CPXLgetx(void *, void *, double *x, int begin, int end) {
  for (int j = begin; j <= end; j++)
    x[j - begin] = state.useColValues && j < 64 ? state.colValues[j] : j + 1;
  return 0;
}
// Successive calls step through four scripted entries and then repeat the last; a zero entry
// stands for the first one. Entries 5, 6, 0, 0 give 5, 6, 5, 5.
int CPXLgetstat(void *, void *) {
  const int k = state.getstatCalls < 3 ? state.getstatCalls : 3;
  state.getstatCalls++;
  return state.cplexStats[k] != 0 ? state.cplexStats[k] : state.cplexStats[0];
}
#ifndef FAKE_LP_ENGINE_INCOMPLETE
// Traces one flag per column without separators. numCols is not reduced, so later calls still see
// the old column count.
int CPXLdelsetcols(void *, void *, int *delStat) {
  record("CPXLdelsetcols ");
  for (int j = 0; j < state.numCols; j++) record("%d", delStat[j]);
  record("\n");
  return answer("CPXLdelsetcols");
}
#endif

// ---- XPRESS ----
int XPRSinit(const char *) {
  record("XPRSinit\n");
  return answer("XPRSinit");
}
int XPRSfree(void) {
  state.xprsFreed++;
  return 0;
}
int XPRScreateprob(void **prob) {
  *prob = &probToken;
  return 0;
}
int XPRSdestroyprob(void *) {
  state.probsFreed++;
  return 0;
}
// The trace tells whether both handles were passed, as a null one is logged as missing.
int XPRScopyprob(void *dest, void *src, const char *name) {
  record("XPRScopyprob %s %s\n", name, dest != nullptr && src != nullptr ? "both" : "missing");
  return 0;
}
int XPRScopycontrols(void *dest, void *src) {
  record("XPRScopycontrols %s\n", dest != nullptr && src != nullptr ? "both" : "missing");
  return 0;
}
int XPRSloadlp64(void *, const char *name, int cols, int rows, const char *sense, const double *,
                 const double *range, const double *, const int64_t *starts, const int *,
                 const int *, const double *, const double *, const double *) {
  state.numCols = cols;
  state.numRows = rows;
  record("XPRSloadlp64 %s %d %d %.*s nnz=%lld range=%s\n", name, cols, rows, rows, sense,
         static_cast<long long>(starts[cols]), range ? "set" : "none");
  return answer("XPRSloadlp64");
}
// Refuses every quadratic load and leaves no trace.
int XPRSloadqp64(void *, const char *, int, int, const char *, const double *, const double *,
                 const double *, const int64_t *, const int *, const int *, const double *,
                 const double *, const double *, int64_t, const int *, const int *,
                 const double *) {
  return 7;
}
int XPRSlpoptimize(void *, const char *flags) {
  record("XPRSlpoptimize %s\n", flags);
  return answer("XPRSlpoptimize");
}
// Attributes other than the two handled here read as -1, and the value is written even if the call
// is set to fail.
int XPRSgetintattrib64(void *, int attrib, int64_t *value) {
  *value = attrib == 1010 ? state.xprsStatus : attrib == 1009 ? state.iterations : -1;
  return answer("XPRSgetintattrib64");
}
int XPRSgetdblattrib(void *, int attrib, double *value) {
  *value = attrib == 2001 ? state.objValue : -1;
  return 0;
}
int XPRSgetlpsol(void *, double *x, double *slack, double *dual, double *dj) {
  fillSolution(x, slack, dual, dj);
  return answer("XPRSgetlpsol");
}
int XPRSgetlicerrmsg(char *buffer, int length) {
  snprintf(buffer, static_cast<size_t>(length), "fake licence text");
  return 0;
}
int XPRSsetintcontrol64(void *, int control, int64_t value) {
  record("XPRSsetintcontrol64 %d %lld\n", control, static_cast<long long>(value));
  return answer("XPRSsetintcontrol64");
}
int XPRSsetdblcontrol(void *, int control, double value) {
  record("XPRSsetdblcontrol %d %g\n", control, value);
  return 0;
}
int XPRSsetcheckedmode(int mode) {
  record("XPRSsetcheckedmode %d\n", mode);
  return 0;
}
// XPRESS takes rows before columns, the reverse of copyBasis, hence the swapped arguments.
int XPRSgetbasis(void *, int *rowStat, int *colStat) {
  copyBasis(colStat, rowStat);
  return 0;
}
int XPRSloadbasis(void *, const int *, const int *) { return 0; }
int XPRSchgobj(void *, int count, const int *, const double *) {
  record("XPRSchgobj %d\n", count);
  return 0;
}
int XPRSchgmqobj64(void *, int64_t, const int *, const int *, const double *) { return 0; }
int XPRSchgbounds(void *, int count, const int *, const char *type, const double *) {
  record("XPRSchgbounds %d %c\n", count, count > 0 ? type[0] : '-');
  return 0;
}
int XPRSchgrhs(void *, int count, const int *, const double *) {
  record("XPRSchgrhs %d\n", count);
  return 0;
}
int XPRSchgmcoef64(void *, int64_t, const int *, const int *, const double *) {
  record("XPRSchgmcoef64\n");
  return 0;
}
#ifndef FAKE_LP_ENGINE_INCOMPLETE
int XPRSchgmcoef(void *, int count, const int *, const int *, const double *) {
  record("XPRSchgmcoef %d\n", count);
  return 0;
}
#endif
int XPRSgetqobj(void *, int, int, double *value) {
  *value = 0;
  return 0;
}
// Traces column indices where the CPLEX call traces flags: deleting columns 1 and 3 of four gives
// "1 3" here and "0101" there.
int XPRSdelcols(void *, int count, const int *index) {
  record("XPRSdelcols");
  for (int k = 0; k < count; k++) record(" %d", index[k]);
  record("\n");
  return answer("XPRSdelcols");
}

}  // extern "C"
