// The rows a separation round works on: the linear constraints closest to one of their bounds at
// the current point, as rows a·x <= up, followed at nodes by the cuts of the round's pool; the
// relaxation step that moves the terms the separators cannot use into the row bounds; and the row
// test of the clique, MIR and zero-half separators.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "cuts/cut_pool.h"

// Row r: loBnds[r] <= sum_k values[r][k] x[colIndices[r][k]] <= upBnds[r]; a bound of magnitude
// at least option bndrange of the master is infinite. Arrays come from the memory helpers of the
// relaxation context.
struct CUTSrelaxation {
  int32_t count;
  int32_t *lengths;
  int32_t **colIndices;
  double **values;
  double *loBnds;
  double *upBnds;
};

// What a relaxation holds.
enum CutRelaxationType : int32_t {
  kRelaxConstraintRows = 1,  // root rounds
  kRelaxPoolRows = 2,
  kRelaxConstraintAndPoolRows = 3,  // node rounds
};

// Fills rel (cleared by the caller) from the master's linear constraints, ranked by the distance
// of their values from the nearer bound of the relaxation context, and from the pool's cuts.
// Returns 0, or -1 when a mixed-integer time limit stopped it (rel may then hold rows; free it).
// x is not read.
int32_t CUTSbuildRelaxation(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                            const CUTSpool *pool, const double *x, int32_t type);

// Relaxation step: in every taking-part row, fixed integer terms and continuous terms move into
// the row bounds and their coefficients become 0 (the row lengths stay). The root filter takes
// the first m rows whose position is a linear constraint of the relaxation context; the node
// filter also takes every row from m on. All return 0.
int32_t CUTSrelaxRootRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                          const double *x);
int32_t CUTSrelaxNodeRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                          const double *x);
// The same step with the filter of the relaxation type (type 2 takes every row).
int32_t CUTSrelaxRows(OBX_context *master, OBX_context *relaxCtx, CUTSrelaxation *rel,
                      const double *x, int32_t type);

// 1 when row may be handed to the clique, MIR or zero-half engines: it has a non-zero
// coefficient, x satisfies it within 2^-52, and it is not led by a zero term on a variable fixed
// at 0; else 0.
int32_t CUTSrowUsable(const OBX_context *master, const CUTSrelaxation *rel, const double *x,
                      int32_t row);

// Copies the linear coefficients of constraint (from the context's row-wise Jacobian) and its
// bounds; values and columns hold at least the row's length. Returns 0, or -1 for a constraint
// outside the problem or a context without a row-wise Jacobian (*count 0).
int32_t CUTSgetLinearRow(const OBX_context *ctx, int32_t constraint, int32_t *count,
                         double *values, int32_t *columns, double *lo, double *up);

// Every field zero (nothing freed).
void CUTSclearRelaxation(CUTSrelaxation *rel);
// Frees every row array, the pointer arrays, lengths and bounds, and clears the record.
void CUTSfreeRelaxation(CUTSrelaxation *rel);
