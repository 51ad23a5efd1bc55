// Reading a Clp model's final basis and starting a later Clp solve from a stored one.
#include "activeset/lp_start_basis.h"

#include <algorithm>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "core/memory.h"

bool lpModelBasisSize(const OBX_context *ctx, int32_t *numCols, int32_t *numRows) {
  const ActiveSetState *as = ctx->activeSet;
  if (as == nullptr || as->clpModel == nullptr) return false;
  *numCols = clpGetNumCols(as->clpModel);
  *numRows = clpGetNumRows(as->clpModel);
  return true;
}

void lpReadModelBasis(const OBX_context *ctx, int8_t *statuses) {
  const ClpModelHandle *model = ctx->activeSet->clpModel;
  const int32_t cols = clpGetNumCols(model), rows = clpGetNumRows(model);
  for (int32_t j = 0; j < cols; j++) statuses[j] = static_cast<int8_t>(clpGetColumnStatus(model, j));
  for (int32_t i = 0; i < rows; i++)
    statuses[cols + i] = static_cast<int8_t>(clpGetRowStatus(model, i));
}

void lpSetStartBasis(OBX_context *ctx, const int8_t *statuses, int32_t numCols, int32_t numRows) {
  ActiveSetState *as = activeSetState(ctx);
  const uint64_t count = static_cast<uint64_t>(std::max(numCols, 0)) +
                         static_cast<uint64_t>(std::max(numRows, 0));
  allocCharArray(ctx, &as->lpStartBasis, std::max<uint64_t>(count, 1));
  std::copy(statuses, statuses + count, as->lpStartBasis);
  as->lpStartCols = numCols;
  as->lpStartRows = numRows;
}

bool lpApplyStartBasis(OBX_context *ctx, int32_t numCols, int32_t numRows) {
  ActiveSetState *as = ctx->activeSet;
  if (as == nullptr || as->lpStartBasis == nullptr) return false;
  const bool fits = as->clpModel != nullptr && as->lpStartCols == numCols &&
                    as->lpStartRows == numRows && clpGetNumCols(as->clpModel) == numCols &&
                    clpGetNumRows(as->clpModel) == numRows;
  if (fits) {
    const char *s = as->lpStartBasis;
    for (int32_t j = 0; j < numCols; j++) clpSetColumnStatus(as->clpModel, j, s[j]);
    for (int32_t i = 0; i < numRows; i++) clpSetRowStatus(as->clpModel, i, s[numCols + i]);
  }
  freeCharArray(&as->lpStartBasis);
  return fits;
}
