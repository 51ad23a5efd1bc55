// Vectors of the step computations, the merit model and the LP phase's saved steps.
#include <algorithm>

#include "activeset/active_set_state.h"
#include "core/memory.h"

namespace {

uint64_t count(int64_t c) { return static_cast<uint64_t>(std::max<int64_t>(c, 1)); }

// A new block comes zero-filled from the allocator; only a grown one is cleared here.
template <class T>
void zeroed(OBX_context *ctx, T **p, int64_t c) {
  const bool fresh = *p == nullptr;
  allocTyped(ctx, p, count(c), sizeof(T));
  if (!fresh) std::fill(*p, *p + std::max<int64_t>(c, 1), T{});
}

}  // namespace

void allocStepArrays(OBX_context *ctx, int32_t n) {
  ActiveSetState *as = activeSetState(ctx);
  const int64_t rows = as->asNumRows;
  const int64_t basis = std::max<int64_t>(as->lpColCapacity, int64_t{n} + rows + ctx->numEqCons) +
                        std::max<int64_t>(as->lpRowCapacity, rows);
  const bool moreVars = n > as->asStepCapacity || as->asXTrial == nullptr;
  const bool moreRows = rows > as->asRowCapacity || as->asConTrial == nullptr;
  if (moreVars) {
    double **vectors[] = {&as->asXTrial,  &as->asLpStep,    &as->asCauchyStep,
                          &as->asEqpStep, &as->asSegment,   &as->asStep,
                          &as->asSocStep, &as->asEqpGrad,   &as->asEqpRefX, &as->asStepWork[0],
                          &as->asStepWork[1], &as->asStepWork[2], &as->asStepWork[3]};
    for (double **v : vectors) zeroed(ctx, v, n);
    zeroed(ctx, &as->asBlockMarks, n);
    as->asStepCapacity = n;
  }
  if (moreRows) {
    zeroed(ctx, &as->asConTrial, rows);
    for (double *&v : as->asRowWork) zeroed(ctx, &v, rows);
    as->asRowCapacity = rows;
  }
  if (moreVars || moreRows) {
    zeroed(ctx, &as->asEqpWsMult, std::max<int64_t>(n, rows));
    zeroed(ctx, &as->asEqpLambda, int64_t{n} + rows);
  }
  if (ctx->m > as->asConsCapacity || as->asConsCur == nullptr) {
    zeroed(ctx, &as->asConsCur, ctx->m);
    as->asConsCapacity = ctx->m;
  }
  if (basis > as->asBasisCapacity) {
    zeroed(ctx, &as->lpSolSaved, basis);
    zeroed(ctx, &as->lpBasisSaved, basis);
    zeroed(ctx, &as->lpSolBestIn, basis);
    zeroed(ctx, &as->lpBasisBestIn, basis);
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
  as->asStepCapacity = as->asRowCapacity = as->asBasisCapacity = as->asConsCapacity = 0;
}
