// Shared helpers of the presolve passes: variable tests, row counts, elimination marks and the
// reports of an infeasible or unbounded problem.
#include "presolve/pass_support.h"

#include "core/log.h"
#include "presolve/presolve_data.h"

namespace presolve {

namespace {

// Returns null when the user gave no names; the reports then print the index in place of the name.
const char *varName(const OBX_context *ctx, int32_t j) {
  return ctx->app_varNames ? ctx->app_varNames[j] : nullptr;
}

const char *conName(const OBX_context *ctx, int32_t i) {
  return ctx->app_conNames ? ctx->app_conNames[i] : nullptr;
}

void logVariableLine(OBX_context *ctx, int32_t j) {
  if (const char *name = varName(ctx, j))
    logPrintf(ctx, "       Variable: %s\n", name);
  else
    logPrintf(ctx, "       Variable: x[%d]\n", j);
}

// Fills the error record and hands the code back, so a report can log, record and return in one
// statement. pd must not be null.
int setError(PresolveData *pd, int32_t component, int32_t index, int code, double violation) {
  pd->errorComponent = component;
  pd->errorIndex = index;
  pd->errorCode = code;
  pd->errorViolation = violation;
  return code;
}

constexpr int32_t kComponentVariable = 1;
constexpr int32_t kComponentConstraint = 3;

}  // namespace

// Marks of the mixed-integer problem: those kept on a relaxed sub-context, else the context's own.
bool isIntegerVar(const OBX_context *ctx, int32_t j) {
  // Marks on a relaxed sub-context win over the user's types. With neither array set, no variable
  // counts as integer.
  const int32_t *marks = ctx->mipVarTypes ? ctx->mipVarTypes : ctx->app_varType;
  return marks && (marks[j] == OBX_VARTYPE_INTEGER || marks[j] == OBX_VARTYPE_BINARY);
}

bool qualifiesForSubstitution(const OBX_context *ctx, int32_t j) {
  // A 1 from either source is enough: a linearOnlyVar entry other than 1 does not reject the
  // variable, it leaves the decision to app_varProperties.
  if (ctx->linearOnlyVar && ctx->linearOnlyVar[j] == 1) return true;
  return ctx->app_varProperties && ctx->app_varProperties[j] == 1;
}

int32_t compPartnerOf(const OBX_context *ctx, int32_t j) {
  if (ctx->app_numCompCons <= 0 || ctx->app_compPartner == nullptr) return -1;
  return ctx->app_compPartner[j];
}

bool honorsBounds(const OBX_context *ctx, int32_t j) {
  // The per-variable array, when present, replaces the global setting for every variable; a value
  // other than 1 means the bounds are not honored.
  return (ctx->app_honorBnds ? ctx->app_honorBnds[j] : ctx->honorbndsUsed) == 1;
}

// Counts from scratch over all Jacobian entries, so earlier eliminations are reflected without
// incremental updates. rowCount needs room for app_m entries.
void countRowEntries(OBX_context *ctx, int32_t *rowCount) {
  for (int32_t i = 0; i < ctx->app_m; i++) rowCount[i] = 0;
  for (int64_t e = 0; e < ctx->app_nnzJ; e++) {
    const int32_t i = ctx->app_jacIndexCons[e];
    if (!isLive(ctx, ctx->app_jacIndexVars[e])) continue;
    // A zero in a non-linear row still counts, since its derivative can be nonzero at another
    // point. A linear row with values 2, 0 and 3, whose last variable is eliminated, counts 1.
    if (!isLinearRow(ctx, i) || ctx->app_jac[e] != 0.0) rowCount[i]++;
  }
}

// j must still be live: n drops on each call, so a second call for the same variable would count
// it twice. app_n and the user's index space stay unchanged.
void eliminateVar(OBX_context *ctx, int32_t j, int32_t kind) {
  ctx->varEliminated[j] = 1;
  ctx->varElimKind[j] = kind;
  ctx->n--;
}

// Marks are only set here, not cleared, so repeating the call after further eliminations is
// harmless.
void markRemovedPairs(OBX_context *ctx) {
  for (int32_t k = 0; k < ctx->app_numCompCons; k++) {
    const int32_t a = ctx->app_compConsIndex1[k];
    const int32_t b = ctx->app_compConsIndex2[k];
    if (!isLive(ctx, a) || !isLive(ctx, b)) ctx->compPairRemoved[k] = 1;
  }
}

// The caller has already established that value lies outside the row's bounds; this function only
// decides which side to report.
int reportInfeasibleValue(OBX_context *ctx, PresolveData *pd, int32_t row, double value) {
  logPrintf(ctx, "ERROR: Infeasible constraint deduced from presolve.\n");
  if (const char *name = conName(ctx, row))
    logPrintf(ctx, "       Deduced constraint value: %s = %24.14e\n", name, value);
  else
    logPrintf(ctx, "       Deduced constraint value: c[%d] = %24.14e\n", row, value);
  const double lower = ctx->app_cLoBnds[row];
  const double upper = ctx->app_cUpBnds[row];
  double violation;
  // The tolerance picks the side only; the violation is measured from the bound itself. With
  // bounds 0 and 3, a value of 5 fails this test and is reported as 2 above the upper bound.
  if (value < lower - ctx->presolve_tol) {
    logPrintf(ctx, "       violates the constraint lower bound = %24.14e\n", lower);
    violation = lower - value;
  } else {
    logPrintf(ctx, "       violates the constraint upper bound = %24.14e\n", upper);
    violation = value - upper;
  }
  return setError(pd, kComponentConstraint, row, OBX_RC_INFEASIBLE_CON_BOUNDS, violation);
}

// Here no single row value is known, so the caller supplies the violation. The recorded code is
// the same as for an infeasible deduced value.
int reportInfeasibleActivity(OBX_context *ctx, PresolveData *pd, int32_t row, double violation) {
  if (const char *name = conName(ctx, row))
    logPrintf(ctx, "Ombrix presolver has deduced that constraint %s cannot be satisfied.\n", name);
  else
    logPrintf(ctx, "Ombrix presolver has deduced that constraint c[%d] cannot be satisfied.\n", row);
  return setError(pd, kComponentConstraint, row, OBX_RC_INFEASIBLE_CON_BOUNDS, violation);
}

int reportCrossedBounds(OBX_context *ctx, PresolveData *pd, int32_t var, double upper,
                        double lower) {
  logPrintf(ctx, "ERROR: Infeasible variable bound deduced from presolve.\n");
  logVariableLine(ctx, var);
  logPrintf(ctx, "       deduced upper bound = %24.14e is less than\n", upper);
  logPrintf(ctx, "       deduced lower bound = %24.14e\n", lower);
  // The difference is positive when the bounds cross: upper 1 and lower 3 give 2.
  return setError(pd, kComponentVariable, var, OBX_RC_INFEASIBLE_VAR_BOUNDS, lower - upper);
}

int reportBoundAgainstUser(OBX_context *ctx, PresolveData *pd, int32_t var, bool upperDeduced,
                           double deduced, double userBound) {
  logPrintf(ctx, "ERROR: Infeasible variable bound deduced from presolve.\n");
  logVariableLine(ctx, var);
  // userBound is the user's lower bound when the upper one was deduced, and the upper bound
  // otherwise. The subtraction is swapped to match, so the violation stays positive: deduced upper
  // 1 against user lower 4 gives 3, deduced lower 6 against user upper 4 gives 2.
  if (upperDeduced) {
    logPrintf(ctx, "       deduced upper bound = %24.14e is less than\n", deduced);
    logPrintf(ctx, "       lower bound = %24.14e\n", userBound);
    return setError(pd, kComponentVariable, var, OBX_RC_INFEASIBLE_VAR_BOUNDS, userBound - deduced);
  }
  logPrintf(ctx, "       deduced lower bound = %24.14e is greater than\n", deduced);
  logPrintf(ctx, "       upper bound = %24.14e\n", userBound);
  return setError(pd, kComponentVariable, var, OBX_RC_INFEASIBLE_VAR_BOUNDS, deduced - userBound);
}

int reportUnboundedVar(OBX_context *ctx, PresolveData *pd, int32_t var, int code) {
  logPrintf(ctx, "ERROR: Unbounded variable deduced from presolve.\n");
  // Neither variant ends its line; the next call completes the sentence.
  if (const char *name = varName(ctx, var))
    logPrintf(ctx, "       Variable %s", name);
  else
    logPrintf(ctx, "       Variable x[%d]", var);
  logPrintf(ctx, " appearing linearly in the objective is unbounded.\n");
  if (code == kUnboundedIfFeasible) logPrintf(ctx, "       Problem is unbounded if feasible.\n");
  // No bound is violated here, so the recorded violation is 0 and the code alone tells the
  // outcome.
  return setError(pd, kComponentVariable, var, code, 0.0);
}

}  // namespace presolve
