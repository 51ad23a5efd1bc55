// The further routines of the current interface, kept in the context as untyped words, read
// back with their types; and the call of the application's linear solver.
#pragma once

#include <stdint.h>

#include "core/context.h"

inline OB_newpt_callback *newptRoutine(const OBX_context *ctx) {
  return reinterpret_cast<OB_newpt_callback *>(ctx->newptCallbackNew);
}
inline OB_ms_process_callback *msProcessRoutine(const OBX_context *ctx) {
  return reinterpret_cast<OB_ms_process_callback *>(ctx->msProcessCallbackNew);
}
inline OB_ms_initpt_callback *msInitptRoutine(const OBX_context *ctx) {
  return reinterpret_cast<OB_ms_initpt_callback *>(ctx->msInitptCallbackNew);
}
inline OB_mip_node_callback *mipNodeRoutine(const OBX_context *ctx) {
  return reinterpret_cast<OB_mip_node_callback *>(ctx->mipNodeCallbackNew);
}
inline OB_linsolver_callback *linsolverRoutine(const OBX_context *ctx) {
  return reinterpret_cast<OB_linsolver_callback *>(ctx->linsolverCallback);
}

// Linear-solver phases.
enum LinsolverPhase : int32_t {
  kLinsolverInit = 0,
  kLinsolverAnalyse = 1,
  kLinsolverFactor = 2,
  kLinsolverSolve = 3,
  kLinsolverRelease = 4,
};

// Calls the application's linear solver in place of a built-in one. The caller's matrix is kept
// with 1-based row starts (n + 1) and column indexes; the routine sees them 0-based, and they
// are back as they were on every return. Phase 2 stores in *negeig the count of negative
// eigenvalues (0 for a negative answer); phase 3 copies the n solution values into solution.
// Returns 0, -522 (the routine declined the system in phase 1: serve it with a built-in
// solver) or -500 (no routine, or the routine failed).
int callLinsolverCallback(OBX_context *ctx, int32_t linsysID, int32_t phase, int32_t n,
                          int32_t nnz, int32_t *cols, int64_t *rowStarts, const double *values,
                          const double *rhs, int32_t *negeig, double *solution);
