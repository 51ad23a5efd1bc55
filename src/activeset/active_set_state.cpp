// The active-set record of a context: creation on first use and release.
#include "activeset/active_set_state.h"

#include "activeset/clp_adapter.h"
#include "activeset/lp_engines.h"
#include "core/debug_files.h"
#include "core/memory.h"

// Manages the lifetime of the one ActiveSetState record that hangs off a context, and looks up the
// summary debug stream. The record is made lazily, so callers fetch it through activeSetState and
// get the same pointer until freeActiveSetState runs. The release goes from the inside out: LP
// models and engine objects first, then the arrays, and the record itself last, because it holds
// the only listed handles to them.
ActiveSetState *activeSetState(OBX_context *ctx) {
  if (ctx->activeSet == nullptr) allocMemory(ctx, &ctx->activeSet, sizeof(ActiveSetState));
  return ctx->activeSet;
}

void freeActiveSetState(OBX_context *ctx) {
  ActiveSetState *as = ctx->activeSet;
  // A context that never asked for the record has nothing to release; going through activeSetState
  // here would create one just to free it.
  if (as == nullptr) return;
  clpDeleteModel(as->clpModel);
  clpDeleteModel(as->clpModel2);
  // Gets only the context, while the engine handles are fields of the record, so it must run
  // before ctx->activeSet is freed.
  releaseLpEngineObjects(ctx);
  // An array field added to the record needs its own line here, with the helper matching its
  // element type: asColStarts holds int64_t and takes freeLongArray, lpColStarts32 holds int32_t
  // and takes freeIntArray.
  freeIntArray(&as->asRowCon);
  freeDoubleArray(&as->asCon);
  freeDoubleArray(&as->asRowNormSq);
  freeDoubleArray(&as->asX);
  freeDoubleArray(&as->asGrad);
  freeDoubleArray(&as->asLambda);
  freeDoubleArray(&as->asLambdaCur);
  freeDoubleArray(&as->asBestUserX);
  freeDoubleArray(&as->asBestUserC);
  freeIntArray(&as->asJacRows);
  freeIntArray(&as->asJacCols);
  freeDoubleArray(&as->asJacVals);
  freeIntArray(&as->asConRow);
  freeLongArray(&as->asColStarts);
  freeIntArray(&as->asColCounts);
  freeIntArray(&as->asRowCounts);
  freeIntArray(&as->asColFill);
  freeIntArray(&as->asViolMarks);
  freeDoubleArray(&as->asLastStep);
  freeDoubleArray(&as->asPlainMult);
  freeDoubleArray(&as->asLpDualMult);
  freeIntArray(&as->asAugRows);
  freeIntArray(&as->asAugCols);
  freeLongArray(&as->asAugCols64);
  freeLongArray(&as->asAugRowStart);
  freeDoubleArray(&as->asAugVals);
  freeIntArray(&as->asKktRows);
  freeIntArray(&as->asKktCols);
  freeLongArray(&as->asKktCols64);
  freeLongArray(&as->asKktRowStart);
  freeDoubleArray(&as->asKktVals);
  freeIntArray(&as->asNoHessDiag);
  freeDoubleArray(&as->asRefineRhs);
  freeDoubleArray(&as->asRefineX);
  freeDoubleArray(&as->asRefineBest);
  freeDoubleArray(&as->asSortVals);
  freeLongArray(&as->asSortCols);
  freeDoubleArray(&as->asQrMatrix);
  freeDoubleArray(&as->asQrTau);
  freeIntArray(&as->asQrPivots);
  freeIntArray(&as->asQrPivotsInv);
  freeDoubleArray(&as->asQrQ);
  freeDoubleArray(&as->asQrWork);
  freeIntArray(&as->asConWorkSet);
  freeIntArray(&as->asBndWorkSet);
  freeIntArray(&as->asLpMarks);
  freeDoubleArray(&as->asLinCon);
  freeIntArray(&as->asWsJacRows);
  freeIntArray(&as->asWsJacCols);
  freeDoubleArray(&as->asWsJacVals);
  freeIntArray(&as->lpColCounts);
  freeLongArray(&as->lpColStarts);
  freeLongArray(&as->lpColFill);
  freeIntArray(&as->lpRowIndex);
  freeIntArray(&as->lpColIndex);
  freeDoubleArray(&as->lpValues);
  freeDoubleArray(&as->lpColLower);
  freeDoubleArray(&as->lpColUpper);
  freeDoubleArray(&as->lpObjective);
  freeDoubleArray(&as->lpRowLower);
  freeDoubleArray(&as->lpRowUpper);
  freeIntArray(&as->lpBasis);
  freeDoubleArray(&as->lpRowDuals);
  freeDoubleArray(&as->lpReducedCosts);
  freeDoubleArray(&as->asLpSol);
  freeIntArray(&as->lpColStarts32);
  freeIntArray(&as->lpAppendStarts);
  freeIntArray(&as->lpAppendCols);
  freeDoubleArray(&as->lpAppendVals);
  freeCharArray(&as->lpStartBasis);
  freeDoubleArray(&as->guessKeys);
  freeIntArray(&as->guessVars);
  freeDoubleArray(&as->guessGrad);
  freeIntArray(&as->lpIndexList);
  freeCharArray(&as->lpRowSense);
  freeCharArray(&as->lpBoundType);
  freeDoubleArray(&as->lpRangeValues);
  freeDoubleArray(&as->lpRowSlack);
  // Covers the vectors sized by allocStepArrays, which is why they are absent from the list above.
  freeStepArrays(as);
  // The local pointer as dangles from here on.
  freeMemory(&ctx->activeSet);
}

FILE *asSummaryDebugFile(const OBX_context *ctx) {
  // The whole table can be absent, not just this one stream.
  if (ctx->asDebugFiles == nullptr) return nullptr;
  return ctx->asDebugFiles->files[kAsDebugSummary];
}
