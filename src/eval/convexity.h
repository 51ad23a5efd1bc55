// Automatic convexity detection of QPs and QCQPs: positive semidefiniteness of the objective's
// matrix and of the matrix of every one-sided quadratic constraint, read from the inertia of a
// shifted LDLᵀ factorization.
#pragma once

#include <stdint.h>

#include "core/context.h"

// 1 when the problem is shown convex, else 0. *convexityProved is set to 1 first and to 0 when
// a test could not be made (failed factorization, removed quadratic constraint, general
// objective, older interface).
int checkConvexity(OBX_context *ctx, int32_t *convexityProved);

// Workspace of the factorization of a matrix of order n with nnz entries: KEEP length and the
// initial real and integer factor spaces (before the analysis' forecast raises them).
void convexityWorkspace(int64_t n, int64_t nnz, int64_t *lkeep, int64_t *lfact, int64_t *lifact);

// 1 when the symmetric matrix given by one triangle (nnz entries over n variables, 0-based,
// rowStarts NULL or the row starts of a row-sorted list) plus 1e-8 on the diagonal is positive
// semidefinite (negative semidefinite with negate 1); 0 otherwise or on a factorization error.
// work1 and work2 hold n entries each.
int detectConvexity(OBX_context *ctx, int negate, int32_t n, int64_t nnz, const double *values,
                    const int64_t *rowStarts, const int32_t *rows, const int32_t *cols,
                    int32_t *work1, int32_t *work2);
