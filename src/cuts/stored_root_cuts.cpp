/*
 * Moves root cuts stored densely on a sub-context into a cut pool as sparse rows. Both entry
 * points share one routine that compresses each cut, keeps it only if the sub-context's own point
 * violates it, and applies extra range and density tests to lift-and-project cuts. Each then
 * updates the family's statistics and sets the status to 1, so a round, which asks for status 0,
 * does not move the same cuts again.
 */
#include "cuts/stored_root_cuts.h"

#include <float.h>
#include <math.h>

#include <algorithm>

#include "core/temp_array.h"
#include "cuts/cut_codes.h"
#include "cuts/separation.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr int32_t kDensityFromVariables = 10;

// Moves the stored cuts (count rows of app_n coefficients, cut · x <= rhs) that x violates into
// the pool; the lift-and-project tests apply with liftProject. Returns the number inserted.
int32_t moveCuts(OBX_context *sub, CUTSpool *pool, int32_t family, int32_t count,
                 const double *coefs, const double *rhs, bool liftProject) {
  const int32_t n = sub->app_n;
  const double *x = sub->app_x;
  if (count <= 0 || coefs == nullptr || rhs == nullptr || x == nullptr || n <= 0) return 0;
  TempArray<int32_t> cols(sub, static_cast<uint64_t>(n));
  TempArray<double> vals(sub, static_cast<uint64_t>(n));
  int32_t inserted = 0;
  for (int32_t i = 0; i < count; i++) {
    // Cut i starts at i * n; the cast widens the product so that it cannot overflow 32 bits.
    const double *c = coefs + static_cast<size_t>(i) * n;
    const double rho = rhs[i];
    int32_t nnz = 0;
    double activity = 0.0;
    for (int32_t j = 0; j < n; j++) {
      if (!(fabs(c[j]) > kEps)) continue;
      cols[nnz] = j;
      vals[nnz] = c[j];
      nnz++;
      // Only kept coefficients are summed, so the violation test judges the row exactly as it
      // would enter the pool.
      activity += c[j] * x[j];
    }
    // The tolerance grows with the right-hand side: with feastol_abs 1e-6, rho = 50 needs a
    // violation above 5e-5, rho = 0.2 one above 1e-6. The negated form also drops a cut whose
    // activity is NaN.
    if (!(activity - rho > std::max(1.0, fabs(rho)) * sub->feastol_abs)) continue;
    if (liftProject) {
      double cmax = fabs(c[0]), cmin = DBL_MAX;
      for (int32_t k = 0; k < nnz; k++) {
        // Column 0 is already in cmax through its starting value.
        if (cols[k] > 0) cmax = std::max(cmax, fabs(vals[k]));
        cmin = std::min(cmin, fabs(vals[k]));
      }
      // A cut with no kept coefficient gets this far only when rho is negative; cmin would
      // otherwise still be DBL_MAX.
      if (nnz == 0) cmin = cmax;
      if (cmax >= cmin * kLiftProjectMaxRange) continue;
      if (n >= kDensityFromVariables && nnz > kLiftProjectMaxDensity * n) continue;
    }
    int32_t index = -1;
    // When the pool refuses a cut the rest are given up too, since the callers set the status to 1
    // either way.
    if (poolNewCut(pool, &index) != 0) break;
    poolSetScope(pool, index, kCutScopeGlobal);
    poolSetFamily(pool, index, family);
    poolSetCut(pool, nnz, index, cols.get(), vals.get(), -DBL_MAX, rho);
    inserted++;
  }
  return inserted;
}

void countRound(OBX_context *master, int32_t family, int32_t inserted) {
  CUTSstats *record = CUTSstatsOf(master, family);
  if (record == nullptr) return;
  // A call counts even when it inserted nothing.
  record->calls++;
  record->nodeCuts += inserted;
}

}  // namespace

void CUTSpoolAddStoredMIR(OBX_context *master, OBX_context *sub, CUTSpool *pool) {
  const int32_t inserted = moveCuts(sub, pool, kCutFamilyMir, sub->nlpMirCount, sub->nlpMirCoefs,
                                    sub->nlpMirRhs, false);
  countRound(master, kCutFamilyMir, inserted);
  sub->nlpMirStatus = 1;
}

void CUTSpoolAddStoredLiftProject(OBX_context *master, OBX_context *sub, CUTSpool *pool) {
  const int32_t inserted =
      moveCuts(sub, pool, kCutFamilyLiftProject, sub->liftProjectCount, sub->liftProjectCoefs,
               sub->liftProjectRhs, true);
  countRound(master, kCutFamilyLiftProject, inserted);
  sub->liftProjectStatus = 1;
}
