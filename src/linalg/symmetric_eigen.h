// The eigen-decomposition of a dense symmetric matrix through LAPACK's DSYEV of the 64-bit-integer
// library behind blasoption 1.
#pragma once

#include <stdint.h>

#include "core/context.h"

// All eigenvalues of the symmetric k x k matrix a (stored by columns, upper triangle read) in
// ascending order into w, and the orthonormal eigenvectors into the columns of a. Returns
// LAPACK's info: 0 on success.
int64_t symmetricEigen(OBX_context *ctx, int64_t k, double *a, int64_t lda, double *w);
