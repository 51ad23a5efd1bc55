// Vectors of the step computations, the merit model and the LP phase's saved steps.
#include <algorithm>

#include "activeset/active_set_state.h"
#include "core/memory.h"

namespace {

// Sizes and releases the working vectors of the active-set state. allocStepArrays groups the
// arrays by the dimension that governs their length, and touches a group only when that dimension
// has outgrown its recorded capacity or, for three of the groups, when its first array is still
// absent. freeStepArrays releases the same arrays and clears the capacities, so the next sizing
// starts from nothing. A length of zero is raised to one entry before it reaches the allocator.
uint64_t count(int64_t c) { return static_cast<uint64_t>(std::max<int64_t>(c, 1)); }

}  // namespace

void allocStepArrays(OBX_context *ctx, int32_t n) {
  ActiveSetState *as = activeSetState(ctx);
  const int64_t rows = as->asNumRows;
  // Room for one status or value per LP column plus one per LP row, whichever of the LP's capacity
  // and the current problem is larger. With n = 3, rows = 2, one equality and both capacities 0,
  // this is max(0, 6) + max(0, 2) = 8.
  const int64_t basis = std::max<int64_t>(as->lpColCapacity, int64_t{n} + rows + ctx->numEqCons) +
                        std::max<int64_t>(as->lpRowCapacity, rows);
  // The null test matters when n is 0: 0 > 0 is false, yet the first call must still create the
  // arrays.
  const bool moreVars = n > as->asStepCapacity || as->asXTrial == nullptr;
  const bool moreRows = rows > as->asRowCapacity || as->asConTrial == nullptr;
  if (moreVars) {
    double **vectors[] = {&as->asXTrial,  &as->asLpStep,    &as->asCauchyStep,
                          &as->asEqpStep, &as->asSegment,   &as->asStep,
                          &as->asSocStep, &as->asEqpGrad,   &as->asEqpRefX, &as->asStepWork[0],
                          &as->asStepWork[1], &as->asStepWork[2], &as->asStepWork[3]};
    for (double **v : vectors) allocZeroedArray(ctx, v, count(n));
    allocZeroedArray(ctx, &as->asBlockMarks, count(n));
    as->asStepCapacity = n;
  }
  if (moreRows) {
    allocZeroedArray(ctx, &as->asConTrial, count(rows));
    for (double *&v : as->asRowWork) allocZeroedArray(ctx, &v, count(rows));
    as->asRowCapacity = rows;
  }
  if (moreVars || moreRows) {
    allocZeroedArray(ctx, &as->asEqpWsMult, count(std::max<int64_t>(n, rows)));
    allocZeroedArray(ctx, &as->asEqpLambda, count(int64_t{n} + rows));
  }
  if (ctx->m > as->asConsCapacity || as->asConsCur == nullptr) {
    allocZeroedArray(ctx, &as->asConsCur, count(ctx->m));
    as->asConsCapacity = ctx->m;
  }
  // There is no null test here, so a total of 0 allocates nothing.
  if (basis > as->asBasisCapacity) {
    allocZeroedArray(ctx, &as->lpSolSaved, count(basis));
    allocZeroedArray(ctx, &as->lpBasisSaved, count(basis));
    allocZeroedArray(ctx, &as->lpSolBestIn, count(basis));
    allocZeroedArray(ctx, &as->lpBasisBestIn, count(basis));
    as->asBasisCapacity = basis;
  }
}

void freeStepArrays(ActiveSetState *as) {
  double **vectors[] = {&as->asXTrial,    &as->asLpStep,      &as->asCauchyStep,
                        &as->asEqpStep,   &as->asSegment,     &as->asStep,
                        &as->asSocStep,   &as->asEqpGrad,     &as->asEqpRefX, &as->asStepWork[0],
                        &as->asStepWork[1], &as->asStepWork[2], &as->asStepWork[3],
                        &as->asConTrial,  &as->asConsCur, &as->asRowWork[0],  &as->asRowWork[1],
                        &as->asRowWork[2], &as->asEqpWsMult,  &as->asEqpLambda,
                        &as->lpSolSaved,  &as->lpSolBestIn};
  for (double **v : vectors) freeDoubleArray(v);
  freeIntArray(&as->asBlockMarks);
  freeIntArray(&as->lpBasisSaved);
  freeIntArray(&as->lpBasisBestIn);
  // Without this reset the basis group, which is guarded by its capacity alone, would not be
  // allocated again after a release.
  as->asStepCapacity = as->asRowCapacity = as->asBasisCapacity = as->asConsCapacity = 0;
}
