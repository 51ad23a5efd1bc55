// Vector and scalar maps between the two spaces, used by the active-set algorithm.
#include "core/temp_array.h"
#include "presolve/scaling.h"
#include "presolve/space_mapping.h"

namespace {

// Carries variable vectors, constraint vectors and the objective value between user and internal
// indexing. The vector maps walk the user indices with a second counter that advances only on kept
// entries, so the k-th kept entry is internal entry k. Scaling is undone before a variable vector
// is spread out and applied after a vector has been gathered.
constexpr int32_t kElimSubstituted = 5;

uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

bool keptVar(const OBX_context *ctx, int32_t j) {
  return ctx->varEliminated == nullptr || ctx->varEliminated[j] == 0;
}

bool keptCon(const OBX_context *ctx, int32_t i) {
  return ctx->conEliminated == nullptr || ctx->conEliminated[i] == 0;
}

double conFactor(const OBX_context *ctx, int32_t i) {
  return ctx->cScaleFactors ? ctx->cScaleFactors[i] : 1.0;
}

}  // namespace

void toUserVarVector(OBX_context *ctx, const double *internal, double *user) {
  const int32_t n = ctx->n;
  TempArray<double> v(ctx, countOf(n));
  // Unscaling works in place, so it runs on a copy and the caller's internal vector stays
  // unchanged.
  for (int32_t k = 0; k < n; k++) v[k] = internal[k];
  if (ctx->scale != 0) unscaleVector(ctx, n, ctx->xScaleFactors, ctx->xScaleCenters, v.get());
  for (int32_t j = 0, k = 0; j < ctx->app_n; j++) {
    // The slot of a substituted variable is left as the caller had it; other eliminated variables
    // take their app_xLoPresolve value if that array exists.
    if (keptVar(ctx, j))
      user[j] = v[k++];
    else if (ctx->varElimKind[j] != kElimSubstituted && ctx->app_xLoPresolve)
      user[j] = ctx->app_xLoPresolve[j];
  }
}

void toInternalVarVector(OBX_context *ctx, const double *user, double *internal) {
  int32_t k = 0;
  for (int32_t j = 0; j < ctx->app_n; j++)
    if (keptVar(ctx, j)) internal[k++] = user[j];
  if (ctx->scale != 0) scaleVector(ctx, k, ctx->xScaleFactors, ctx->xScaleCenters, internal);
}

void toUserConVector(OBX_context *ctx, const double *internal, double *user) {
  for (int32_t i = 0, k = 0; i < ctx->app_m; i++) {
    if (keptCon(ctx, i)) {
      user[i] = ctx->scale != 0 ? internal[k] / conFactor(ctx, k) : internal[k];
      k++;
    } else {
      // A removed row has no internal entry, so it reports the current app_c value.
      user[i] = ctx->app_c[i];
    }
  }
}

void toInternalConVector(OBX_context *ctx, const double *user, double *internal) {
  for (int32_t i = 0, k = 0; i < ctx->app_m; i++) {
    if (!keptCon(ctx, i)) continue;
    internal[k] = user[i];
    // Both halves of a split row get the same unscaled value; scaling waits for the loop below
    // because each half has its own factor.
    if (ctx->conSplit && ctx->conSplit[i]) internal[ctx->splitPartner[k]] = user[i];
    k++;
  }
  if (ctx->scale == 0) return;
  for (int32_t i = 0; i < ctx->m; i++) internal[i] *= conFactor(ctx, i);
}

double toUserObjective(OBX_context *ctx, double value) {
  // The objective's factor sits behind the M row factors. With factor 0.5 and goal 1, user value 3
  // becomes -3 and then -1.5 internally; here -1.5 gives -3 and then 3.
  if (ctx->scale != 0) value /= conFactor(ctx, ctx->m);
  return ctx->app_objGoal == 1 ? -value : value;
}

double toInternalObjective(OBX_context *ctx, double value) {
  if (ctx->app_objGoal == 1) value = -value;
  return ctx->scale != 0 ? value * conFactor(ctx, ctx->m) : value;
}
