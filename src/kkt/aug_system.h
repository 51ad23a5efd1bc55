// The augmented ("AUG") system of the interior-point method, [I Aᵀ; A -D], in three forms
// (slacks eliminated, bound rows too, flagged inequality rows too): dimensions, the stored
// upper triangle for every engine, the values with its own regularization rule, rebuild and
// release. It owns nothing while it shares the KKT storage or the dense QR path serves.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "sparse/ma57.h"

// MA57 on the system's own storage: the controls of the last analysis, the controls and FACT and
// IFACT lengths the last factorization started from, and, once the storage is released, the
// engine's state at the release. From these and the kept matrix the same analysis and the same
// factorization are made again.
struct AugFactorRecord {
  int64_t analysisIcntl[kMa57IcntlLength];
  int64_t factorIcntl[kMa57IcntlLength];
  double factorCntl[kMa57CntlLength];
  int64_t factorLfact, factorLifact;
  int32_t factorRestarts;
  int32_t analysed, factored, released;
  int64_t heldIcntl[kMa57IcntlLength];
  double heldCntl[kMa57CntlLength];
  int64_t heldInfo[kMa57InfoLength];
  double heldRinfo[kMa57RinfoLength];
  int64_t heldLfact, heldLifact;
  int32_t heldRestarts;
};

// augDim and augNnz for augForm, and the arrays augLinsolverId needs.
void allocaug(OBX_context *ctx);
// Engine controls (PARDISO iparm[9] = 12), the pattern; callback phase 0 with linsysID 0.
void buildaug(OBX_context *ctx);
// δ and δeq, then every value.
void valuesaug(OBX_context *ctx);
// Rebuilds the system in the given form (MA57 then pivots).
void resetaug(OBX_context *ctx, int32_t form);
// Frees every array of the system.
void freeaug(OBX_context *ctx);
// Makes the system ready for solves at the current iterate: the form-2 to form-1 switch when
// asked, values, analysis when needed, factorization with one regularized refactorization or
// MA57 pivoting switch per call.
void factoraug(OBX_context *ctx);
// Solves K (xOut, yOut) = (rhsPrimal, rhsRows) in the full layout with the last factorization
// and up to maxRefine refinement steps; w1..w4 are work vectors of barLength + lambdaLength
// entries. With shared storage the KKT solve serves. Ends the call with -522 when no
// factorization is held.
void solveaug(OBX_context *ctx, double *xOut, double *yOut, const double *rhsPrimal,
              const double *rhsRows, double *w1, double *w2, double *w3, double *w4,
              int32_t maxRefine);
// solveaug has a factorization of the augmented matrix to work with: in the shared storage only
// while it holds the augmented values (a Newton system formed there since overwrote them), in
// the own storage while the engine keeps a complete factorization. Always true when the dense
// QR factors serve or there are no rows.
bool augFactorHeld(const OBX_context *ctx);
// Frees the MA57 storage (analysis output, work and factors) behind a held factorization of the
// own storage, and the stored pattern, keeping the values, weights, controls and the record:
// solveaug then makes the same factorization again before it solves, factoraug the same
// analysis before it factors. Does nothing for any other engine, the shared storage, or without
// a complete factorization.
void releaseaugFactor(OBX_context *ctx);
// The held factorization's storage was released and not yet made again.
bool augFactorReleased(const OBX_context *ctx);
// The right-hand side of the system's form from the full one.
void condenseaug(OBX_context *ctx, const double *rhsPrimal, const double *rhsRows, double *out);
// The full solution from the form's solution sol (room for barNumVars + lambdaLength entries).
void expandaug(OBX_context *ctx, double *sol, const double *rhsPrimal, const double *rhsRows,
               double *xOut, double *yOut);
// The stored pattern of the MA57 engine's system (row starts, columns, rows, fill counters) and
// the right-hand side work of the eliminated rows freed, the values and weights kept; and the
// same made again from the walk.
void releaseaugPattern(OBX_context *ctx);
void remakeaugPattern(OBX_context *ctx);
// The augmented system owns no storage of its own.
bool augStorageShared(const OBX_context *ctx);
