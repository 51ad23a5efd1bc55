#include "activeset/point_projection.h"

#include <math.h>

#include "ombrix.h"

void projectAndRoundPoint(OBX_context *, int roundIntegers, int32_t n, const int32_t *types,
                          const double *lo, const double *up, double *x) {
  for (int32_t j = 0; j < n; j++) {
    double v = fmax(lo[j], fmin(up[j], x[j]));
    const bool integral =
        types && (types[j] == OBX_VARTYPE_INTEGER || types[j] == OBX_VARTYPE_BINARY);
    if (roundIntegers == 1 && integral) {
      double r = floor(v + 0.5);
      if (r > up[j]) r = floor(up[j]);
      if (r < lo[j]) r = ceil(lo[j]);
      v = r;
    }
    x[j] = v;
  }
}
