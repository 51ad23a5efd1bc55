// Reading a Clp model's final basis and starting a later Clp solve from a stored one.
#include "activeset/lp_start_basis.h"

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "core/memory.h"

// Both outputs stay untouched when this returns false, so a caller may read them only after a true
// result.
bool lpModelBasisSize(const OBX_context *ctx, int32_t *numCols, int32_t *numRows) {
  const ActiveSetState *as = ctx->activeSet;
  if (as == nullptr || as->clpModel == nullptr) return false;
  *numCols = clpGetNumCols(as->clpModel);
  *numRows = clpGetNumRows(as->clpModel);
  return true;
}

// Reads through activeSet and its model without a null check, so lpModelBasisSize must have
// returned true first, and statuses must hold columns plus rows entries.
void lpReadModelBasis(const OBX_context *ctx, int8_t *statuses) {
  const ClpModelHandle *model = ctx->activeSet->clpModel;
  const int32_t cols = clpGetNumCols(model), rows = clpGetNumRows(model);
  for (int32_t j = 0; j < cols; j++) statuses[j] = static_cast<int8_t>(clpGetColumnStatus(model, j));
  for (int32_t i = 0; i < rows; i++)
    statuses[cols + i] = static_cast<int8_t>(clpGetRowStatus(model, i));
}

namespace {

// One model row per internal constraint, one column per internal variable, maps to user space.
bool userLayout(const OBX_context *ctx, const ActiveSetState *as) {
  // Without ranged rows, complementarity pairs or elastic columns, model column j is internal
  // variable j; the last size checks confirm that the loaded model really has that shape.
  return as != nullptr && as->clpModel != nullptr && as->asConRow != nullptr &&
         ctx->varMapInternal != nullptr && ctx->conMapInternal != nullptr &&
         ctx->numRangedCons == 0 && ctx->numCompPairs == 0 &&
         as->asPenaltyMode == kPenaltyNone && as->asNumRows == ctx->m &&
         clpGetNumCols(as->clpModel) == ctx->n && clpGetNumRows(as->clpModel) == ctx->m;
}

// The model row of user constraint u, or -1 when presolve removed it.
int32_t modelRowOf(const OBX_context *ctx, const ActiveSetState *as, int32_t u) {
  // Goes from user constraint to internal constraint to model row. asConRow counts rows from 1,
  // hence the subtraction.
  const int32_t k = ctx->conMapInternal[u];
  return k >= 0 && k < ctx->m ? as->asConRow[k] - 1 : -1;
}

int32_t modelColOf(const OBX_context *ctx, int32_t u) {
  const int32_t k = ctx->varMapInternal[u];
  return k >= 0 && k < ctx->n ? k : -1;
}

}  // namespace

bool lpReadUserBasis(const OBX_context *ctx, int8_t *statuses) {
  const ActiveSetState *as = ctx->activeSet;
  if (!userLayout(ctx, as)) return false;
  const ClpModelHandle *model = as->clpModel;
  for (int32_t u = 0; u < ctx->app_n; u++) {
    const int32_t j = modelColOf(ctx, u);
    statuses[u] = static_cast<int8_t>(j >= 0 ? clpGetColumnStatus(model, j) : kClpAtLower);
  }
  for (int32_t u = 0; u < ctx->app_m; u++) {
    const int32_t r = modelRowOf(ctx, as, u);
    statuses[ctx->app_n + u] = static_cast<int8_t>(r >= 0 ? clpGetRowStatus(model, r) : kClpBasic);
  }
  return true;
}

void lpSetStartUserBasis(OBX_context *ctx, const int8_t *statuses, int32_t numVars,
                         int32_t numCons) {
  // The order matters: lpSetStartBasis clears lpStartUser, so the flag can only be raised after it
  // returns.
  lpSetStartBasis(ctx, statuses, numVars, numCons);
  ctx->activeSet->lpStartUser = 1;
}

void lpSetStartBasis(OBX_context *ctx, const int8_t *statuses, int32_t numCols, int32_t numRows) {
  ActiveSetState *as = activeSetState(ctx);
  as->lpStartUser = 0;
  const uint64_t count = static_cast<uint64_t>(std::max(numCols, 0)) +
                         static_cast<uint64_t>(std::max(numRows, 0));
  // An empty basis still asks for one entry, because lpApplyStartBasis takes a null lpStartBasis
  // to mean that nothing is stored.
  allocCharArray(ctx, &as->lpStartBasis, std::max<uint64_t>(count, 1));
  std::copy(statuses, statuses + count, as->lpStartBasis);
  as->lpStartCols = numCols;
  as->lpStartRows = numRows;
}

bool lpApplyStartBasis(OBX_context *ctx, int32_t numCols, int32_t numRows) {
  ActiveSetState *as = ctx->activeSet;
  if (as == nullptr || as->lpStartBasis == nullptr) return false;
  // A user basis has app_n + app_m entries, and its sizes are checked against the user problem
  // while numCols and numRows are checked against the internal one. Entries of variables or
  // constraints that this context removed are skipped.
  if (as->lpStartUser) {
    // Every model row and column takes the status of its user constraint or variable; the
    // rows and columns this context keeps and the other removed make a basis all the same.
    const bool mapped = userLayout(ctx, as) && as->lpStartCols == ctx->app_n &&
                        as->lpStartRows == ctx->app_m && numCols == ctx->n && numRows == ctx->m;
    if (mapped) {
      const char *s = as->lpStartBasis;
      for (int32_t u = 0; u < ctx->app_n; u++) {
        const int32_t j = modelColOf(ctx, u);
        if (j >= 0) clpSetColumnStatus(as->clpModel, j, s[u]);
      }
      for (int32_t u = 0; u < ctx->app_m; u++) {
        const int32_t r = modelRowOf(ctx, as, u);
        if (r >= 0) clpSetRowStatus(as->clpModel, r, s[ctx->app_n + u]);
      }
    }
    freeCharArray(&as->lpStartBasis);
    as->lpStartUser = 0;
    return mapped;
  }
  // The sizes must agree three ways, between stored basis, caller and model: the loops below index
  // the stored array by the caller's sizes and write into the model by the same indexes.
  const bool fits = as->clpModel != nullptr && as->lpStartCols == numCols &&
                    as->lpStartRows == numRows && clpGetNumCols(as->clpModel) == numCols &&
                    clpGetNumRows(as->clpModel) == numRows;
  if (fits) {
    const char *s = as->lpStartBasis;
    for (int32_t j = 0; j < numCols; j++) clpSetColumnStatus(as->clpModel, j, s[j]);
    // Row statuses follow the column statuses: with 3 columns and 2 rows, row 1 reads entry 4.
    for (int32_t i = 0; i < numRows; i++) clpSetRowStatus(as->clpModel, i, s[numCols + i]);
  }
  freeCharArray(&as->lpStartBasis);
  return fits;
}
