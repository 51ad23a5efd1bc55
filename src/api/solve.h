// The solve entry of the current interface: its model checks and the assembly of the derivative
// patterns from the evaluation callbacks and the term stores. Every step runs under the context
// mutex and may leave by the error exit; an assembly changes the model only once everything it
// needs has been allocated, so an exit leaves the model as it was (or as a finished earlier step
// left it).
#pragma once

#include <stdint.h>

#include "api/model.h"
#include "core/context.h"

// After a solve: deleted constants become 0, then the pending changes are added; the pending
// changes are consumed.
void applyConstantChanges(OBX_context *ctx, ModelInstance *model);

// The Hessian pattern (once per model): entries ordered and merged, the quadratic store's ranges
// set and the callbacks' positions written. Under the exact Hessian option the pattern becomes
// the context's; otherwise the model keeps it.
void assembleHessianPattern(OBX_context *ctx, ModelInstance *model);

// Makes the merged Hessian pattern of an earlier assembly the context's, for a solve with the
// exact Hessian after one without it.
void publishHessianPattern(OBX_context *ctx, ModelInstance *model);

// The Jacobian and residual-Jacobian patterns. A first assembly finds the callbacks' entries in
// the collected list; a later one reads them back through the callbacks' positions. Both write
// the positions of every callback entry in the new pattern.
void assembleJacobianPattern(OBX_context *ctx, ModelInstance *model);
void assembleRsdJacobianPattern(OBX_context *ctx, ModelInstance *model);

// The objective-gradient pattern, with the queued objective deletions applied.
void assembleObjGradPattern(OBX_context *ctx, ModelInstance *model);

// Constraints without any structure: 0, or -204 (stored with status 5) for the first one whose
// constant violates a bound; the others are reported and become linear.
int checkConstantCons(OBX_context *ctx);

// Just before the hand-over: pending changes cleared, the terms and entries present recorded.
void clearPendingChanges(OBX_context *ctx, ModelInstance *model);

// Model checks of the solve entry. Each returns 0 or the code it recorded.
void resolveHessianOption(OBX_context *ctx);
void warnBoundRange(OBX_context *ctx);
int checkL2NormBlocks(OBX_context *ctx, ModelInstance *model);
int checkResiduals(OBX_context *ctx);
void resolveHessianCallbacks(OBX_context *ctx, ModelInstance *model);
int resolveCallbackGradients(OBX_context *ctx, ModelInstance *model);

// OB_solve hands its prepared model to OBX_solve or OBX_mip_solve on the thread that called it.
// Those entries refuse a user's context of this interface that reaches them any other way: before
// OB_solve nothing is assembled, and a call from another thread would run beside OB_solve's own.
class HandOverScope {
 public:
  explicit HandOverScope(const OBX_context *ctx);
  ~HandOverScope();
  HandOverScope(const HandOverScope &) = delete;
  HandOverScope &operator=(const HandOverScope &) = delete;

 private:
  const OBX_context *previous_;
};

// True when a solve entry must refuse ctx (-515, with nothing in the context changed).
bool solveOutsideHandOver(const OBX_context *ctx);
