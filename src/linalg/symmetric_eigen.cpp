// DSYEV of the statically linked 64-bit-integer LAPACK (the same archive as the CBLAS back end).
#include "linalg/symmetric_eigen.h"

#include <stddef.h>

#include "core/temp_array.h"

extern "C" void dsyev_(const char *jobz, const char *uplo, const int64_t *n, double *a,
                       const int64_t *lda, double *w, double *work, const int64_t *lwork,
                       int64_t *info, size_t jobzLength, size_t uploLength);

int64_t symmetricEigen(OBX_context *ctx, int64_t k, double *a, int64_t lda, double *w) {
  if (k <= 0) return 0;
  const int64_t lwork = 3 * k;
  TempArray<double> work(ctx, static_cast<uint64_t>(lwork));
  // All bits set: a library with 32-bit integers would leave the upper half standing.
  int64_t info = -1;
  dsyev_("V", "U", &k, a, &lda, w, work.get(), &lwork, &info, 1, 1);
  return info;
}
