// Nonlinear MIR cuts at the root: after an interior-point solve of a mixed-integer relaxation,
// while the factored KKT system of the final iterate is still held, each fractional integer
// variable's unit vector is solved with the KKT system; the multiplier part aggregates the
// active linear (or safely usable) rows into one equation whose MIR rounding is a cut. The cuts
// are stored in user space in the solved context. The row marking, the tiny-coefficient cleaning
// and the map to user space are shared with the lift-and-project cuts.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Result codes of CUTSaddNlpMIR.
constexpr int32_t kNlpMirCut = 0;
constexpr int32_t kNlpMirNoRound = 1;
constexpr int32_t kNlpMirFreeVariable = 2;
constexpr int32_t kNlpMirNothingToDo = -1;
constexpr int32_t kNlpMirUnsupported = -2;

constexpr double kNlpMirFractional = 0.01;  // an integer value closer than this is not fractional
constexpr int32_t kNlpMirMaxCandidates = 100;
constexpr int32_t kNlpMirMaxExcess = 1000;
constexpr int32_t kNlpMirMaxProjection = 999;

// Rows whose multipliers are forced to zero (non-convex nonlinear rows that are active), with
// the unit solves at their dual positions. Z keeps only the rows a cut reads (zRowOf maps a KKT
// row to its slot, -1 for a row whose multiplier is dropped anyway).
struct CUTSprojection {
  int32_t count;
  int32_t *rows;     // KKT rows
  int32_t factored;
  int32_t failed;    // singular or not allocatable: the projection is skipped
  int32_t *pivots;
  double *rhs;
  double *Z;         // zRows x count, column j = multiplier part of the solve of row j
  double *W;         // count x count by rows: the entries of those solutions at the listed rows
  int32_t zRows;
  int32_t *zRowOf;   // one per KKT row
};

// The balance of active rows and row variables of one CUTSaddNlpMIR call and, in modes 2 (drop
// rows) and 3 (fix variables), the selected rows or variables with their unit solves.
struct CUTSnlpMirState {
  int32_t rowVariables;
  int32_t activeRows;
  int32_t mode;
  int32_t excess;
  int32_t selected;
  int32_t done;
  int32_t failed;
  int32_t *selection;
  int32_t *pivots;
  double *rhs;
  double *Z;  // zRows x excess, through the projection's zRowOf
  double *W;  // excess x excess by rows
  int32_t *rowMarks;    // one per KKT row
  int32_t *candidates;  // one per internal variable
  char *varMarks;       // 'b' or 'n' per internal variable
};

// Computes and stores the cuts; see the result codes above. Needs the barrier data of the run
// that just ended.
int32_t CUTSaddNlpMIR(OBX_context *ctx);
// Marks the KKT rows (0 unused, 1 may enter a cut, 2 a nonlinear row whose linearisation may
// enter one, flavour 1 only); flavour 0 fills the projection list of a non-convex problem.
// Returns the number of rows marked.
int32_t CUTSmarkActiveRows(OBX_context *ctx, int32_t *rowMarks, CUTSprojection *projection,
                           int32_t flavour);
// y (one per KKT row) for candidate k; 0, or -2 when the system cannot be solved or a drop or
// fix matrix is singular.
int32_t CUTSnlpMirRow(OBX_context *ctx, int32_t k, CUTSnlpMirState *state, double *y,
                      CUTSprojection *projection);
// Selects up to wanted marked rows with the smallest pivots of an MA57 factorization of a
// reduced KKT form and clears their marks; returns the number selected (0 with any other
// factorization).
int32_t CUTSpivotDropRows(OBX_context *ctx, int32_t *rowMarks, int32_t *selection, int32_t wanted);
// MIR rounding of the aggregated row a (variables, then one slack per inequality and bound row)
// with right-hand side beta: cut · x <= *cutRhs over the internal variables. 0, or 1 (no cut).
int32_t CUTSmirRound(OBX_context *ctx, const double *a, const int32_t *types, double *cut,
                     double beta, double *cutRhs);
// Zeroes coefficients of magnitude between machine epsilon and 1e-8 on the side where the
// variable's bound is finite; the right-hand side stays.
void CUTScleanTinyCoefs(OBX_context *ctx, double *cut);
// Internal coefficients into a user row (eliminated user variables get 0).
void CUTScutToUserSpace(OBX_context *ctx, const double *internalCut, double *userCut);

// Helpers shared with the lift-and-project cuts.
// 1 when the user variables carry scaling factors or centres.
bool cutsVariablesScaled(const OBX_context *ctx);
// The barrier data needed are in place and free of cones, relaxation slacks and fixed variables.
bool cutsBarrierSupported(const OBX_context *ctx);
// Internal types (0, 1, 2) from the user types of the kept variables.
void cutsInternalTypes(const OBX_context *ctx, int32_t *types);
// Candidate marks (1) of the fractional integer variables of x, at most 100 in index order;
// returns their number.
int32_t cutsFractionalCandidates(const OBX_context *ctx, const double *x, const int32_t *types,
                                 int32_t *candidates);
// The problem is declared, detected or recognised as convex.
bool cutsProblemConvex(const OBX_context *ctx);
// Releases the arrays of a projection record.
void CUTSfreeProjection(CUTSprojection *projection);
