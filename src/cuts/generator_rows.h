// The rows of a separation round that the clique and MIR separators hand to the cut-generator
// bridge: the column kinds each generator is given, which rows qualify at a node, and the
// compressed-row input built from them (sense "L", right-hand side the row's upper bound,
// coefficients equal to 0 left out).
#pragma once

#include <stdint.h>

#include <cmath>

#include "core/context.h"
#include "cuts/cut_list.h"
#include "cuts/relaxation.h"

// Machine epsilon: the primal tolerance the clique callers hand the bridge.
constexpr double kCutPrimalTolerance = 2.220446049250313e-16;
// A node separator looks only at the last this many rows beyond the constraint rows.
constexpr int32_t kSepLastCutRows = 2000;

// Clique kind of a variable: 1 when binary, or integer with 0 <= lower and upper <= 1; else its
// type minus one (-1 continuous, 0 general integer).
int32_t CUTScliqueKind(int32_t varType, double lower, double upper);
// kinds[j] for the master's n variables, from its variable types and bounds.
void CUTScliqueColumnKinds(const OBX_context *master, int32_t *kinds);
// MIR kind: the master's variable type minus one (an integer in [0, 1] stays 0).
void CUTSmirColumnKinds(const OBX_context *master, int32_t *kinds);

// True when row r of a round with count rows, the first m of them constraint rows, lies before
// the last kSepLastCutRows cut rows (only checked when there are more cut rows than that).
inline bool CUTSsepRowOutsideWindow(int32_t r, int32_t m, int32_t count) {
  return count - m > kSepLastCutRows && r >= m && r < count - kSepLastCutRows;
}

// Node clique rows: marks[r] = 1 for a row with a finite upper bound (below bndrange) inside the
// window, with at least two coefficients, |upper bound| <= 1, and usable(r) true (the round's row
// test); else 0. Returns the number of marked rows.
template <class Usable>
int32_t CUTScliqueMarkNodeRows(int32_t count, int32_t m, const int32_t *lengths,
                               const double *upBnds, double bndrange, Usable &&usable,
                               int32_t *marks) {
  int32_t marked = 0;
  for (int32_t r = 0; r < count; ++r) {
    marks[r] = upBnds[r] < bndrange && !CUTSsepRowOutsideWindow(r, m, count) &&
               lengths[r] >= 2 && std::fabs(upBnds[r]) <= 1.0 && usable(r);
    marked += marks[r];
  }
  return marked;
}

// Node MIR rows: the same without the length and right-hand-side tests.
template <class Usable>
int32_t CUTSmirMarkNodeRows(int32_t count, int32_t m, const double *upBnds, double bndrange,
                            Usable &&usable, int32_t *marks) {
  int32_t marked = 0;
  for (int32_t r = 0; r < count; ++r) {
    marks[r] = upBnds[r] < bndrange && !CUTSsepRowOutsideWindow(r, m, count) && usable(r);
    marked += marks[r];
  }
  return marked;
}

// Coefficients different from 0 over the marked rows (rows held one array per row).
int64_t CUTSgeneratorInputNnz(int32_t count, const int32_t *lengths, const double *const *values,
                              const int32_t *marks);

// Lays the marked rows out in row order as generator input: each row's coefficients that differ
// from 0 in row order, rhs its upper bound, sense "L", starts the running sums of the lengths.
// The output arrays hold the marked rows and CUTSgeneratorInputNnz coefficients (which the caller
// has checked to fit an int32 position).
void CUTSfillGeneratorInput(int32_t count, const int32_t *lengths,
                            const int32_t *const *colIndices, const double *const *values,
                            const double *upBnds, const int32_t *marks, int32_t *starts,
                            int32_t *rowLengths, int32_t *columns, double *coefficients,
                            double *rhs, char *sense);

// The generator input of a node round: the marked rows of rel (marked of them) laid out by
// CUTSfillGeneratorInput into list (allocated on relaxCtx, cleared by the caller), with the
// master's variable bounds as column bounds. Returns 0 with nothing allocated when the
// coefficients of the marked rows do not fit int32 positions, else 1.
int32_t CUTSbuildGeneratorInput(const OBX_context *master, OBX_context *relaxCtx,
                                const CUTSrelaxation *rel, const int32_t *marks, int32_t marked,
                                CUTScutList *list);
