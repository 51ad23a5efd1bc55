// Projected conjugate gradients for the tangential step of the trust-region methods: minimizes
// cᵀd + ½ dᵀH d subject to A d = 0 and ‖d‖ ≤ Δ by a Steihaug–Toint iteration whose residuals are
// projected onto the null space of A, with iterative refinement of inaccurate projections.
// Serves the interior-point CG step and the active set's EQP step; each caller brings its
// Hessian-vector product, and the active set its own projection system.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Statuses of a run.
enum CgStatus : int32_t {
  kCgRunning = 0,  // also the status after a single step
  kCgBadStart = 1,
  kCgConverged = 2,
  kCgNegativeCurvature = 3,
  kCgLeftRegion = 4,
  kCgIterationLimit = 5,
  kCgIllConditioned = 6,
  kCgResume = 7,  // on entry: continue from the vectors passed back unchanged
  kCgTimeLimit = 8,
};

// What the caller brings. hessVec: h = H p over the CG space; 0, or nonzero when the product
// failed. project: solves the caller's projection system [I Aᵀ; A −D] (g, y) = (rhsPrimal,
// rhsRows) with w1..w4 as work (n + m entries each); required outside the interior-point
// algorithms, which project through their own augmented system or dense QR factors.
struct CgOperators {
  int32_t (*hessVec)(OBX_context *ctx, void *data, const double *p, double *h);
  void (*project)(OBX_context *ctx, void *data, double *g, double *y, const double *rhsPrimal,
                  const double *rhsRows, double *w1, double *w2, double *w3, double *w4);
  void *data;
};

// Work vectors: six of n entries and three of m entries.
struct CgWorkVectors {
  double *r;         // residual
  double *g;         // projected residual
  double *p;         // search direction
  double *trial;     // trial step, residual shift product, refinement correction of g
  double *residual;  // refinement residual
  double *rhs;       // copy of the residual handed to the projection
  double *correction;  // refinement correction of y (m)
  double *Ag;          // A g (m)
  double *zero;        // zero block (m)
};

// d (n) approximately minimizes cᵀd + ½ dᵀH d over A d = 0, ‖d‖² ≤ radiusSq. A is nnzA triplets
// (0-based for the interior-point algorithms, 1-based otherwise); rowNorms holds its row norms;
// lambda the multipliers of the residual shift; d1 receives the first step, y the multipliers
// of the last projection, s1..s4 are n + m each. *status is the outcome (kCgResume on entry
// continues a run). nUnused and unused are not read. Returns 0, 1 when the Hessian-vector
// product failed, -1 when a time limit was reached (status 8).
int32_t projectedCG(OBX_context *ctx, const int32_t *nUnused, const int32_t *n, const int32_t *m,
                    const int64_t *nnzA, const double *A, double radiusSq, const int32_t *rows,
                    const int32_t *cols, const double *rowNorms, double *h, const void *unused,
                    double *d, const double *c, int32_t *status, const double *lambda,
                    const CgOperators *ops, double *cgStopTol, double *d1,
                    const CgWorkVectors *work, double *y, double *s1, double *s2, double *s3,
                    double *s4, int32_t *augNeedsAnalysis, int32_t *iterCount);

// The iteration limit K (a run stops with status 5 once its count exceeds K): cg_maxit − 1
// when cg_maxit ≥ 1, else n − m with the direct algorithm and 2(n − m) otherwise.
int64_t cgIterationLimit(const OBX_context *ctx, int32_t n, int32_t m);

// g = the projection of r, with the multipliers y where the path produces them.
void projectedPrecond(OBX_context *ctx, int32_t n, int32_t m, const double *r, double *g,
                      int64_t nnzA, const double *A, const int32_t *rows, const int32_t *cols,
                      const double *rowNorms, const CgWorkVectors *work, double *y, double *s1,
                      double *s2, double *s3, double *s4, int32_t *augNeedsAnalysis,
                      const CgOperators *ops);
