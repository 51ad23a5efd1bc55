// The KKT ("WA") system of the interior-point direct step: dimensions and storage for each form,
// the stored upper-triangle pattern for every engine, the values (Hessian, Jacobian, barrier
// terms, pertH, δ and the pivot floor), reset and release. Mode 0 (augInKkt 0) holds the
// primal-dual step matrix, mode 1 the augmented matrix in the shared storage.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "kkt/linsolver.h"

// Forms of the system: slacks eliminated, bound rows too, flagged inequality rows too.
enum KktForm : int32_t {
  kKktFormSlacks = 1,
  kKktFormBounds = 2,
  kKktFormIneqs = 3,
};

// A form-2 or form-3 weight whose denominator is not positive.
constexpr double kKktHugeWeight = 1e20;

// N and NNZ for ctx->kktForm and the arrays the engine needs (nothing with linsolver 3 or an
// algorithm other than 1).
void barrierKKTalloc(OBX_context *ctx);
// Engine controls, the pattern, analysis marked as needed; callback phase 0 for code -1.
void barrierKKTstructure(OBX_context *ctx);
// With recompute set, δ, δeq and the pivot floor first; then every value.
void barrierKKTvalues(OBX_context *ctx, int32_t recompute);
// Releases and rebuilds the system in the given form (MA57 then pivots: ICNTL(7) = 1).
void barrierKKTreset(OBX_context *ctx, int32_t form);
// Releases the engine memory and frees every array of the system.
void barrierKKTfree(OBX_context *ctx);
// Form 3: weights z/s of the eliminated rows and Gᵀ·G on its pattern, G the eliminated rows'
// Jacobian-type entries scaled by √(z/s).
void kktCondenseInequalities(OBX_context *ctx);
// Zeroes the primal entries after the internal variables and the penalty components.
void zeroAuxVarRange(OBX_context *ctx, double *v);
// Equality rows relaxed with option bar_relaxcons 1 or 3 under algorithms 1 and 2.
void setRelaxEqualities(OBX_context *ctx);

// Analyses when needed and factors the formed matrix, regularizing until the factorization is
// acceptable; kktNegEig receives its negative eigenvalues. expectedNegEig bounds the negative
// pivots MA57 may meet before it stops (N + 1 for LPs and BFGS).
void barrierKKTfactor(OBX_context *ctx, int64_t expectedNegEig);
bool kktProblemUnconstrained(const OBX_context *ctx);
// Solves K z = fullRhs in the full layout (primal and slack part, then one entry per row) with
// the held factorization: condense, engine solve with refinement against the stored matrix,
// expand. fullRhs returns z; primalStep the primal and slack part, multStep the negated row
// part. reducedRhs, best and correction are work vectors of kktDim entries. Ends the call with
// -522 when no factorization is held.
void barrierKKTsolve(OBX_context *ctx, double *primalStep, double *multStep, double *fullRhs,
                     double *reducedRhs, double *best, double *correction, int32_t maxRefine,
                     int32_t noLowRank);

// Three work vectors of kktDim entries for barrierKKTsolve (reduced right-hand side, best solution,
// correction), kept with the KKT structure for its later solves and grown only when it needs more.
// Their contents are not kept from one call to the next.
struct KktStepVectors {
  double *reduced, *best, *correction;
};
KktStepVectors kktStepVectors(OBX_context *ctx);

// MA57 reads the row index of the stored entries only in its analysis, where no KKT solve runs:
// the structure then keeps no row indices when they fit into the solve's work (as 32-bit
// integers), and the analysis gets them expanded from the row starts into that work.
bool kktRowsFitSolveWork(const OBX_context *ctx);
int32_t *kktAnalysisRows(OBX_context *ctx);

// The callback identifier of the KKT system: 0 while it shares the augmented storage.
int32_t kktLinsysID(const OBX_context *ctx);
// The stored system as the engines see it.
LinsysView kktSystemView(OBX_context *ctx);
// The analysis of the KKT system. A registered callback serves it unless *callbackDisabled:
// the system is rebuilt for it when needed, and when the callback declines, the system is
// rebuilt on the built-in code, *callbackDisabled is set and that engine analyses. Returns the
// engine's analysis status.
int64_t barrierKKTanalyse(OBX_context *ctx, int32_t *callbackDisabled);
