// MINRES (Paige and Saunders) with the stopping tests on qrnorm, epsx and epsr.
#include "linalg/minres.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "core/error_exit.h"
#include "core/vector.h"
#include "linalg/blas.h"
#include "linalg/sparse_products.h"

namespace {

// Solves a shifted symmetric system iteratively, with one matrix product per iteration and no
// stored basis. Each pass extends a Lanczos recurrence by one vector, folds the new tridiagonal
// column into a QR factorization with one plane rotation, and moves x along a new direction. Only
// the last few vectors are kept, in work arrays supplied by the caller. Scalars carried between
// passes give running estimates of the residual, the norms and the conditioning, and these decide
// when istop ends the loop.
constexpr double kEps = 2.22e-16;
constexpr double kTenEps = 2.22e-15;
constexpr double kEpsCubeRoot = 6.055776481222015e-06;  // kEps to the power 0.33333
constexpr double kCondLimit = 450450450450450.44;       // 0.1 / kEps

}  // namespace

int32_t minresSolve(const int32_t *nPtr, const double *b, double *r1, double *r2, double *v,
                    double *w, double *w1, double *w2, double *x, double *y,
                    const int64_t *nnzPtr, const double *values, const int32_t *rows,
                    const int32_t *cols, const void *, const void *, const void *, const void *,
                    const int32_t *checkA, const int32_t *precon, const double *shiftPtr,
                    const void *, const int32_t *itnlimPtr, const double *rtolPtr,
                    int32_t *istop, int32_t *itn, double *Anorm, double *Acond, double *rnorm,
                    double *ynorm, OBX_context *ctx) {
  const int32_t n = *nPtr;
  const int64_t nnz = *nnzPtr;
  const double shift = *shiftPtr;
  const double rtol = *rtolPtr;
  const auto Aprod = [&](const double *in, double *out) {
    cooSymMatVec(ctx, 0, n, nnz, values, rows, cols, in, out);
  };

  *istop = 0;
  *itn = 0;
  *Anorm = 0.0;
  *Acond = 0.0;
  *rnorm = 0.0;
  *ynorm = 0.0;
  // Starting from x = 0 makes b the initial residual, so y and r1 begin as copies of it.
  fillDoubleVector(ctx, n, 0.0, x, 1);
  blasDcopy(ctx, n, b, 1, y, 1);
  blasDcopy(ctx, n, b, 1, r1, 1);
  if (*precon) {
    // No caller asks for a preconditioner; refusing it is an internal error.
    puts("MINRES Preconditioner not implemented yet!");
    errorExit(ctx, OBX_RC_INTERNAL_ERROR);
  }
  double beta1 = blasDdot(ctx, n, b, 1, y, 1);
  if (beta1 < 0.0) {
    *istop = 8;
    return 0;
  }
  // Leaves with x = 0 and istop 0, before anything is divided by beta.
  if (beta1 == 0.0) return 0;
  beta1 = sqrt(beta1);

  // For symmetric A, (Ay)ᵀ(Ay) equals yᵀA(Ay), so s and t may differ only by rounding. w and r2
  // are scratch here, so this has to come before they get their starting values.
  if (*checkA) {
    Aprod(y, w);
    Aprod(w, r2);
    const double s = blasDdot(ctx, n, w, 1, w, 1);
    const double t = blasDdot(ctx, n, y, 1, r2, 1);
    if (fabs(s - t) > (s + kEps) * kEpsCubeRoot) {
      *istop = 6;
      return 0;
    }
  }

  double oldb = 0.0;
  double beta = beta1;
  double dbar = 0.0;
  double epsln = 0.0;
  double phibar = beta1;
  double rhs1 = beta1;
  double rhs2 = 0.0;
  double tnorm2 = 0.0;
  double ynorm2 = 0.0;
  // With cs = -1, sn = 0 and dbar = 0, the first pass gets delta = 0 and gbar = alpha, as if no
  // rotation came before.
  double cs = -1.0;
  double sn = 0.0;
  double gmax = 0.0;
  double gmin = 0.0;
  fillDoubleVector(ctx, n, 0.0, w, 1);
  fillDoubleVector(ctx, n, 0.0, w2, 1);
  blasDcopy(ctx, n, r1, 1, r2, 1);

  do {
    ++*itn;
    // Lanczos step: v = y / beta, y = (A - shift I) v - (beta/oldb) r1 - (alpha/beta) r2.
    blasDcopy(ctx, n, y, 1, v, 1);
    blasDscal(ctx, n, v, 1, 1.0 / beta);
    Aprod(v, y);
    blasDaxpy(ctx, n, v, 1, y, 1, -shift);
    // The first pass has no earlier vector, and oldb is still 0 there.
    if (*itn >= 2) blasDaxpy(ctx, n, r1, 1, y, 1, -beta / oldb);
    const double alpha = blasDdot(ctx, n, v, 1, y, 1);
    blasDaxpy(ctx, n, r2, 1, y, 1, -alpha / beta);
    // r2 moves to r1 before y replaces it; the reverse order would lose the older vector.
    blasDcopy(ctx, n, r2, 1, r1, 1);
    blasDcopy(ctx, n, y, 1, r2, 1);
    oldb = beta;
    beta = blasDdot(ctx, n, r2, 1, y, 1);
    // Leaves before x and the estimates are updated, so they keep the state of the previous pass.
    if (beta < 0.0) {
      *istop = 6;
      break;
    }
    beta = sqrt(beta);
    // Sums the squared entries of the tridiagonal matrix; its root is the estimate Anorm.
    tnorm2 += alpha * alpha + oldb * oldb + beta * beta;
    if (*itn == 1) {
      // The rest of the pass still runs, so x gets its update before the loop ends.
      if (beta / beta1 <= kTenEps) *istop = -1;
      gmax = fabs(alpha);
      gmin = gmax;
    }

    // Apply the previous rotation, then compute and apply the next one.
    const double oldeps = epsln;
    const double delta = cs * dbar + sn * alpha;
    const double gbar = sn * dbar - cs * alpha;
    // oldeps saved the old epsln, and delta and gbar have already used the old dbar, so both can
    // now be replaced.
    epsln = sn * beta;
    dbar = -cs * beta;
    // With gbar = 3 and beta = 4, gamma is 5, cs 0.6 and sn 0.8; a phibar of 10 splits into phi =
    // 6 and a new residual estimate of 8.
    const double gamma = sqrt(gbar * gbar + beta * beta);
    cs = gbar / gamma;
    sn = beta / gamma;
    const double phi = cs * phibar;
    phibar = sn * phibar;

    // w = (v - oldeps w1 - delta w2) / gamma with the previous two directions; x += phi w.
    blasDcopy(ctx, n, w2, 1, w1, 1);
    // The oldest direction was moved first, so neither copy overwrites one still needed.
    blasDcopy(ctx, n, w, 1, w2, 1);
    blasDcopy(ctx, n, v, 1, w, 1);
    blasDaxpy(ctx, n, w1, 1, w, 1, -oldeps);
    blasDaxpy(ctx, n, w2, 1, w, 1, -delta);
    blasDscal(ctx, n, w, 1, 1.0 / gamma);
    blasDaxpy(ctx, n, w, 1, x, 1, phi);

    gmax = std::max(gmax, fabs(gamma));
    gmin = std::min(gmin, fabs(gamma));
    // Estimates the norm of x from the rotation scalars alone, without reading x.
    const double z = rhs1 / gamma;
    ynorm2 += z * z;
    rhs1 = rhs2 - delta * z;
    rhs2 = -epsln * z;

    *Anorm = sqrt(tnorm2);
    *ynorm = sqrt(ynorm2);
    const double epsx = *Anorm * *ynorm * kEps;
    const double epsr = *Anorm * *ynorm * rtol;
    const double qrnorm = phibar;
    *rnorm = qrnorm;
    *Acond = gmax / gmin;

    if (*istop == 0) {
      // Later tests overwrite earlier ones, so reaching the limit in the pass that converges
      // reports 1, not 5. The limit is tested after the work, so at least one pass runs.
      if (*itn >= *itnlimPtr) *istop = 5;
      if (*Acond >= kCondLimit) *istop = 4;
      if (epsx >= beta1) *istop = 3;
      if (qrnorm <= epsx) *istop = 2;
      if (qrnorm <= epsr) *istop = 1;
    }
  } while (*istop == 0);
  return 0;
}
