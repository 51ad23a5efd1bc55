// Removal of variables whose bounds meet.
#include <math.h>

#include <algorithm>

#include "core/vector.h"
#include "presolve/presolve_data.h"
#include "presolve/pass_support.h"
#include "presolve/presolve_passes.h"

namespace {

using presolve::eqTol;
using presolve::feasTol;
using presolve::isIntegerVar;
using presolve::kExactTol;
using presolve::kLooseTol;

// The fallback in userBoundKind yields only 0 to 3, so this code can come only from app_xBndType.
constexpr int32_t kBoundsEqual = 4;

int32_t userBoundKind(const OBX_context *ctx, int32_t j) {
  if (ctx->app_xBndType) return ctx->app_xBndType[j];
  const bool lo = fabs(ctx->app_xLoBnds[j]) < ctx->bndrange;
  const bool up = fabs(ctx->app_xUpBnds[j]) < ctx->bndrange;
  return (lo ? 1 : 0) + (up ? 2 : 0);
}

// Rule 2 lets every variable go; rule 1 lets those go whose entries lie only in linear or constant
// rows, or that have none. Otherwise a start value set by the user blocks the fixing, unless it
// already sits on the tight lower bound.
bool startAllowsFixing(const OBX_context *ctx, int32_t j) {
  const int32_t rule = ctx->presolveInitptUsed;
  if (rule == 2) return true;
  if (rule == 1 && ctx->varMaxConType && (ctx->varMaxConType[j] == -1 || ctx->varMaxConType[j] == 1))
    return true;
  if (ctx->app_xInitialSet == nullptr || ctx->app_xInitialSet[j] == 0) return true;
  return nearlyEqual(ctx->app_xLoTight[j], ctx->app_x[j], kExactTol) != 0;
}

// Fixes j at value in all four bound copies and, while more than one variable is live,
// removes it with a fixed-variable record.
void fixVariable(OBX_context *ctx, PresolveData *data, int32_t j, double value, int32_t pass) {
  // The kind has to be settled before the four bound copies below are overwritten, since its tests
  // read them. With user bounds 3 and 8 (kind 3), value 3 and a presolve lower bound still at 3,
  // boundKind becomes 1.
  const int32_t kind = userBoundKind(ctx, j);
  int32_t boundKind = 0;
  if (kind == kBoundsEqual)
    boundKind = 4;
  else if ((kind == 1 || kind == 3) && nearlyEqualMixed(value, ctx->app_xLoPresolve[j], kLooseTol))
    boundKind = 1;
  else if ((kind == 2 || kind == 3) &&
           nearlyEqualMixed(ctx->app_xUpTight[j], ctx->app_xUpPresolve[j], kLooseTol))
    boundKind = 2;
  ctx->app_xLoTight[j] = ctx->app_xUpTight[j] = value;
  ctx->app_xLoPresolve[j] = ctx->app_xUpPresolve[j] = value;
  if (ctx->n <= 1) return;
  ctx->varEliminated[j] = pass == -1 ? -1 : 1;
  ctx->n--;
  ctx->varElimKind[j] = 1;
  pushFixedVar(ctx, data, FixedVarRecord{j, value, boundKind, pass});
}

}  // namespace

int presolveFixEqualBoundVars(OBX_context *ctx, PresolveData *data, int32_t pass,
                              const int32_t *excl) {
  const int32_t n = ctx->app_n;
  const double B = ctx->bndrange;
  for (int32_t j = 0; j < n; j++) {
    if (ctx->varEliminated[j] != 0) continue;
    const double lo = ctx->app_xLoTight[j];
    const double up = ctx->app_xUpTight[j];
    if (!(fabs(lo) < B && fabs(up) < B)) continue;
    if (excl && excl[j]) continue;
    if (isIntegerVar(ctx, j) && ctx->nodePresolveLimited && !ctx->nodeFixIntegers) continue;
    const bool meet =
        pass == -1 ? nearlyEqual(lo, up, kExactTol) != 0 : nearlyEqualMixed(lo, up, eqTol(ctx)) != 0;
    if (!meet || !startAllowsFixing(ctx, j)) continue;
    fixVariable(ctx, data, j, lo, pass);
    if (pass != -1 || ctx->app_compPartner == nullptr) continue;
    const int32_t q = ctx->app_compPartner[j];
    // One member of a complementarity pair must be zero, so a variable held at 2 forces its live
    // partner to 0.
    if (q >= 0 && q < n && ctx->varEliminated[q] == 0 && lo > feasTol(ctx))
      fixVariable(ctx, data, q, 0.0, -1);
  }
  // The marks are read afresh for the whole pair list, so a pair also counts as removed when some
  // other reduction took one of its variables.
  for (int32_t k = 0; k < ctx->app_numCompCons; k++) {
    const int32_t a = ctx->app_compConsIndex1[k];
    const int32_t b = ctx->app_compConsIndex2[k];
    if (ctx->varEliminated[a] != 0 || ctx->varEliminated[b] != 0) ctx->compPairRemoved[k] = 1;
  }
  return 0;
}
