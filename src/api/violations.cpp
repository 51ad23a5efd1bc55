// Violations of the bounds (and of integrality) at the current point, computed on request for
// variables and constraints.
#include <math.h>

#include <algorithm>

#include "api/result_family.h"
#include "core/log.h"

namespace {

// Bound infeasibility flags.
constexpr int kLowerViolated = -1;
constexpr int kUpperViolated = 1;

// Holds what differs between variable and constraint requests, so the functions below serve both.
// The initializers name the fields in this order, which designated initializers require.
struct ViolationFamily {
  const ResultItems &items;
  bool variables;
  const char *allName;
  const char *plural;
  const char *single;
  // A printf format with a single %s, filled with the plural name.
  const char *nullList;
};

const ViolationFamily kVarViolations = {
    .items = kResultVariables,
    .variables = true,
    .allName = "OB_get_var_viols_all",
    .plural = "OB_get_var_viols",
    .single = "OB_get_var_viol",
    .nullList = "ERROR: Parameter indexVars passed to %s() is NULL.\n",
};
const ViolationFamily kConViolations = {
    .items = kResultConstraints,
    .variables = false,
    .allName = "OB_get_con_viols_all",
    .plural = "OB_get_con_viols",
    .single = "OB_get_con_viol",
    .nullList = "ERROR: Parameter indexCons passed to %s() is NULL.\n",
};

// The outputs of one request; any of them may be NULL.
struct ViolationOutputs {
  int *bndInfeas;
  int *intInfeas;
  double *viols;
  bool none() const { return bndInfeas == nullptr && intInfeas == nullptr && viols == nullptr; }
};

// Point and bounds of the family, NULL while any of them is absent.
struct PointAndBounds {
  const double *v;
  const double *lo;
  const double *up;
  // Per-item tolerances, NULL unless app_feastolsGiven is set. A NULL here does not end the
  // request as it does for the other three; the common tolerance is used instead.
  const double *ownTols;
};

PointAndBounds pointAndBounds(const OBX_context *ctx, bool variables) {
  if (variables)
    return {ctx->app_x, ctx->app_xLoBnds, ctx->app_xUpBnds,
            ctx->app_feastolsGiven ? ctx->app_xFeastols : nullptr};
  return {ctx->app_c, ctx->app_cLoBnds, ctx->app_cUpBnds,
          ctx->app_feastolsGiven ? ctx->app_cFeastols : nullptr};
}

// The violations of item i, written at place k of each output present.
void writeViolation(const OBX_context *ctx, const PointAndBounds &p, bool variables, int32_t i,
                    int32_t k, const ViolationOutputs &out) {
  const double v = p.v[i];
  double tol;
  // An item's own tolerance counts only when it is positive; otherwise the common one applies.
  // With feastol 1e-6, a scale of 50 and feastol_abs 1e-3 that is 5e-5; a scale of 5000 would give
  // 5e-3 and is capped at 1e-3.
  if (p.ownTols && p.ownTols[i] > 0) {
    tol = p.ownTols[i];
  } else {
    // The scale of the relative feasibility error is at least 1 once a solve has set it.
    tol = fmin(ctx->feastol * fmax(1.0, ctx->absFeasErrorScale), ctx->feastol_abs);
  }
  const double range = ctx->bndrange;
  // A bound at or beyond bndrange in size counts as absent and cannot be violated.
  const double below = p.lo[i] > -range ? fmax(0.0, p.lo[i] - v) : 0.0;
  const double above = p.up[i] < range ? fmax(0.0, v - p.up[i]) : 0.0;
  int bound = 0;
  // The tolerance decides only the flag, not the reported amount. With lower bound 1, value
  // 0.9999999 and tolerance 1e-6 the flag stays 0 while the violation is still about 1e-7.
  if (below > tol)
    bound = kLowerViolated;
  else if (above > tol)
    bound = kUpperViolated;
  double violation = std::max({0.0, below, above});
  int integral = 0;
  // Constraints, and variables when no type array is present, are treated as continuous, so their
  // integrality flag stays 0.
  const int32_t type = variables && ctx->app_varType ? ctx->app_varType[i] : OBX_VARTYPE_CONTINUOUS;
  if (type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY) {
    const double toFloor = v - floor(v);
    const double toCeil = ceil(v) - v;
    const double distance = fmin(toFloor, toCeil);
    // One amount covers both kinds of violation: the larger of the bound violation and the
    // distance to the nearest integer.
    violation = fmax(violation, distance);
    // The sign points to the nearest integer: 2.3 gives -1 and 2.7 gives 1. An exact tie such as
    // 2.5 gives 1.
    if (distance > ctx->mip_integer_tol) integral = toFloor < toCeil ? -1 : 1;
  }
  if (out.bndInfeas) out.bndInfeas[k] = bound;
  if (out.intInfeas) out.intInfeas[k] = integral;
  if (out.viols) out.viols[k] = violation;
}

// Results are packed by position in the list, so indexes {5, 2} fill places 0 and 1 of each
// output, which needs room for count values.
int pluralViolations(OBX_context *ctx, const ViolationFamily &f, int32_t count,
                     const int32_t *index, const ViolationOutputs &out) {
  int code;
  if (!enterResultCall(ctx, f.plural, f.plural, f.variables, !f.variables, 0, &code) ||
      !checkResultCount(ctx, f.items, f.plural, count, &code))
    return code;
  // Tested before the outputs, so a NULL list is an error even when no output was asked for.
  if (index == nullptr) return nullResultArgument(ctx, f.nullList, f.plural);
  const PointAndBounds p = pointAndBounds(ctx, f.variables);
  // Without a point or bounds the call returns 0 and leaves the outputs untouched.
  if (out.none() || p.v == nullptr || p.lo == nullptr || p.up == nullptr) return 0;
  for (int32_t k = 0; k < count; k++) {
    // Indexes are checked one at a time, so the places before a bad index have already been
    // written when the error is returned.
    if (!f.items.inRange(ctx, index[k])) return recordReadError(ctx, f.items.badIndexCode);
    writeViolation(ctx, p, f.variables, index[k], k, out);
  }
  return 0;
}

int singleViolation(OBX_context *ctx, const ViolationFamily &f, int32_t i,
                    const ViolationOutputs &out) {
  int code;
  if (!enterResultCall(ctx, f.single, f.plural, f.variables, !f.variables, 0, &code)) return code;
  const int32_t available = ctx->*f.items.count;
  // An empty family has no valid index, so it ends here with the count error rather than the bad
  // index code.
  if (available == 0) {
    logPrintf(ctx, "ERROR: The number of %s passed to %s() must not exceed %d.\n",
              f.items.countWord, f.plural, available);
    return recordReadError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  const PointAndBounds p = pointAndBounds(ctx, f.variables);
  if (out.none() || p.v == nullptr || p.lo == nullptr || p.up == nullptr) return 0;
  // Reached only when there is something to write; with no outputs or no point the index is not
  // examined.
  if (!f.items.inRange(ctx, i)) return recordReadError(ctx, f.items.badIndexCode);
  writeViolation(ctx, p, f.variables, i, 0, out);
  return 0;
}

// Delegates to the plural form with a generated index list, so the plural entry checks run as
// well, after those made under allName.
int allViolations(OBX_context *ctx, const ViolationFamily &f, const ViolationOutputs &out) {
  int code;
  if (!enterAllResultCall(ctx, f.allName, f.variables, !f.variables, 0, &code)) return code;
  const int32_t count = ctx->*f.items.count;
  // The lambda captures locals by reference and must therefore run before this function returns.
  return callWithAllIndexes(
      ctx, count, [&](const int32_t *list) { return pluralViolations(ctx, f, count, list, out); });
}

}  // namespace

extern "C" {

int OB_get_var_viols_all(OB_context *ctx, int *bndInfeas, int *intInfeas, double *viols) {
  return allViolations(ctx, kVarViolations, {bndInfeas, intInfeas, viols});
}
int OB_get_var_viols(OB_context *ctx, int nV, const int *indexVars, int *bndInfeas, int *intInfeas,
                     double *viols) {
  return pluralViolations(ctx, kVarViolations, nV, indexVars, {bndInfeas, intInfeas, viols});
}
int OB_get_var_viol(OB_context *ctx, int indexVar, int *bndInfeas, int *intInfeas, double *viol) {
  return singleViolation(ctx, kVarViolations, indexVar, {bndInfeas, intInfeas, viol});
}

// Integrality applies to variables only, so the constraint entry points pass nullptr for that
// output.
int OB_get_con_viols_all(OB_context *ctx, int *bndInfeas, double *viols) {
  return allViolations(ctx, kConViolations, {bndInfeas, nullptr, viols});
}
int OB_get_con_viols(OB_context *ctx, int nC, const int *indexCons, int *bndInfeas, double *viols) {
  return pluralViolations(ctx, kConViolations, nC, indexCons, {bndInfeas, nullptr, viols});
}
int OB_get_con_viol(OB_context *ctx, int indexCon, int *bndInfeas, double *viol) {
  return singleViolation(ctx, kConViolations, indexCon, {bndInfeas, nullptr, viol});
}

}  // extern "C"
