/*
 * Clamps each entry to its bounds, then rounds integral ones, and reports whether anything had to
 * change even when x is left as it was.
 */
#include "activeset/point_projection.h"

#include <math.h>

#include "ombrix.h"

bool projectAndRoundPoint(OBX_context *, int move, int32_t n, const int32_t *types,
                          const double *lo, const double *up, double *x) {
  bool changed = false;
  for (int32_t j = 0; j < n; j++) {
    double v = x[j];
    if (v < lo[j] || v > up[j]) {
      changed = true;
      v = v < lo[j] ? lo[j] : up[j];
    }
    const bool integral =
        types && (types[j] == OBX_VARTYPE_INTEGER || types[j] == OBX_VARTYPE_BINARY);
    if (integral && v != floor(v)) {
      changed = true;
      const double down = floor(v), upper = ceil(v);
      double r = v - down <= upper - v ? down : upper;
      // With bounds [1.2, 3], 1.4 would round to 1, below the lower bound, so it becomes 2.
      if (r == down && r < lo[j]) r = upper;
      if (r == upper && r > up[j]) r = down;
      v = r;
    }
    if (move) x[j] = v;
  }
  return changed;
}
