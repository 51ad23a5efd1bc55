// SQMR iterative solver with restarts after breakdowns.
#include "linalg/sqmr.h"

#include <math.h>

#include "core/log.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "linalg/blas.h"

namespace {

constexpr int32_t kDefaultMaxIterations = 1000;
// A negative value switches the true residual test off, so by default convergence is judged by the
// updated residual and each iteration saves one matrix product.
constexpr double kDefaultTrueResidualTol = -1e-6;
constexpr double kDefaultResidualTol = 1e-6;
constexpr double kDefaultTiny = 1e-20;
constexpr int32_t kDefaultMaxBreakdowns = 3;

// A view that owns nothing; the caller's arrays must outlive it.
struct CsrMatrix {
  int32_t n;
  const double *values;
  const int32_t *cols;
  const int64_t *rowStarts;
};

// y := A v over the stored rows.
void multiply(const CsrMatrix &a, const double *v, double *y) {
  for (int32_t i = 0; i < a.n; i++) {
    double sum = 0.0;
    for (int64_t k = a.rowStarts[i]; k < a.rowStarts[i + 1]; k++) {
      const int32_t j = a.cols[k];
      // Checked before v is read; a skipped entry counts as zero.
      if (j >= 0 && j < a.n) sum += a.values[k] * v[j];
    }
    y[i] = sum;
  }
}

// out := b - A x.
void residual(OBX_context *ctx, const CsrMatrix &a, const double *b, const double *x, double *out) {
  // Forms A x, negates it and adds b, all in out. out must not be x, because multiply still reads
  // x while it writes.
  multiply(a, x, out);
  blasDscal(ctx, a.n, out, 1, -1.0);
  blasDaxpy(ctx, a.n, b, 1, out, 1, 1.0);
}

// The sign of trueResidualTol picks the norm to test. The comparison is strict, so a norm equal to
// the tolerance, or a NaN, keeps the iteration going.
bool converged(const SqmrParams *p, double rnorm, double tnorm) {
  return p->trueResidualTol > 0.0 ? rnorm < p->trueResidualTol : tnorm < p->residualTol;
}

// One cycle from the current x; k counts iterations over all cycles.
int32_t sqmrCycle(OBX_context *ctx, SqmrParams *p, const CsrMatrix &a, const double *b, double *x,
                  int32_t *k) {
  const int32_t n = a.n;
  TempArray<double> rv(ctx, n), tv(ctx, n), qv(ctx, n), dv(ctx, n), wv(ctx, n);
  double *r = rv.get(), *t = tv.get(), *q = qv.get(), *d = dv.get(), *w = wv.get();

  // Recomputing the residual from x lets a restart drop the rounding drift and the search
  // directions of the broken cycle.
  residual(ctx, a, b, x, r);
  const double tau0 = blasDnrm2(ctx, n, r, 1);
  if (p->printLevel >= 5)
    for (int32_t i = 0; i < n; i++) logPrintf(ctx, "SQMR r[%d] = %23.16e\n", i, r[i]);
  if (p->printLevel > 1) logPrintf(ctx, "SQMR: rnorm = tnorm = %e\n", tau0);

  double rnorm = tau0;
  double tnorm = tau0;
  // Captures by reference, so each exit stores the norms and the iteration count as they stand at
  // that moment.
  auto finish = [&](int32_t code) {
    p->iterations = *k;
    p->finalTrueResidual = rnorm;
    p->finalResidual = tnorm;
    return code;
  };
  if (converged(p, rnorm, tnorm)) return finish(kSqmrConverged);

  double tau = tau0;
  blasDcopy(ctx, n, r, 1, q, 1);
  double rho = blasDdot(ctx, n, r, 1, q, 1);
  fillDoubleVector(ctx, n, 0.0, d, 1);
  double beta = 0.0;
  double thetaPrev = 0.0;
  while (*k <= p->maxIterations) {
    multiply(a, q, t);
    const double sigma = blasDdot(ctx, n, q, 1, t, 1);
    // sigma is the divisor of alpha. x hasn't changed in this iteration yet, so the restart goes
    // on from the last iterate. The attempt is counted, so breakdowns also use up the iteration
    // limit.
    if (fabs(sigma) < p->sigmaTiny) {
      if (p->printLevel > 0)
        logPrintf(ctx, "SQMR: sigma = %e below sigma_tiny = %e\n", sigma, p->sigmaTiny);
      p->sigmaBreakdowns++;
      (*k)++;
      return finish(kSqmrSigmaBreakdown);
    }
    const double alpha = rho / sigma;
    blasDaxpy(ctx, n, t, 1, r, 1, -alpha);
    // Without a preconditioner t is simply the residual; the steps below use t where a
    // preconditioned residual would stand.
    blasDcopy(ctx, n, r, 1, t, 1);
    tnorm = blasDnrm2(ctx, n, r, 1);

    const double theta = tnorm / tau;
    // Smooths the residual norm: tau = 4 and tnorm = 3 give theta = 0.75, c = 0.8 and a new tau of
    // 2.4.
    const double c = 1.0 / sqrt(1.0 + theta * theta);
    tau = tau * theta * c;
    // thetaPrev is 0 in the first iteration of a cycle, so gamma is 0 and d becomes just c * c *
    // alpha * q.
    const double gamma = thetaPrev * thetaPrev * c * c;
    if (gamma != 1.0) blasDscal(ctx, n, d, 1, gamma);
    blasDaxpy(ctx, n, q, 1, d, 1, c * c * alpha);
    blasDaxpy(ctx, n, d, 1, x, 1, 1.0);
    if (p->printLevel > 3)
      for (int32_t i = 0; i < n; i++) logPrintf(ctx, "SQMR x[%d] = %23.16e\n", i, x[i]);

    // Stays 0 when the true residual isn't tested, as computing it costs another matrix product.
    rnorm = 0.0;
    if (p->trueResidualTol > 0.0) {
      residual(ctx, a, b, x, w);
      rnorm = blasDnrm2(ctx, n, w, 1);
    }
    if (p->printLevel > 1)
      logPrintf(ctx,
                "SQMR: iter=%4d tau=%9.2e rho=%9.2e sigma=%9.2e alpha=%9.2e beta=%9.2e "
                "theta=%9.2e rnorm=%9.2e tnorm=%9.2e\n",
                *k, tau, rho, sigma, alpha, beta, theta, rnorm, tnorm);
    // Tested before rho, so a solved system with a tiny rho is reported as converged and not as a
    // breakdown.
    if (converged(p, rnorm, tnorm)) return finish(kSqmrConverged);
    // rho is the divisor of beta. Unlike at the sigma check, x already holds this iteration's
    // step.
    if (fabs(rho) < p->rhoTiny) {
      if (p->printLevel > 0)
        logPrintf(ctx, "SQMR: rho = %e below rho_tiny = %e\n", rho, p->rhoTiny);
      p->rhoBreakdowns++;
      (*k)++;
      return finish(kSqmrRhoBreakdown);
    }
    const double rhoNew = blasDdot(ctx, n, r, 1, t, 1);
    beta = rhoNew / rho;
    // Together with the next line this gives q = r + beta * q, the next search direction.
    if (beta != 1.0) blasDscal(ctx, n, q, 1, beta);
    blasDaxpy(ctx, n, t, 1, q, 1, 1.0);
    rho = rhoNew;
    thetaPrev = theta;
    (*k)++;
  }
  return finish(kSqmrIterationLimit);
}

}  // namespace

void sqmrSetDefaults(SqmrParams *params) {
  params->printLevel = 0;
  params->maxIterations = kDefaultMaxIterations;
  params->trueResidualTol = kDefaultTrueResidualTol;
  params->residualTol = kDefaultResidualTol;
  params->sigmaTiny = kDefaultTiny;
  params->rhoTiny = kDefaultTiny;
  params->maxSigmaBreakdowns = kDefaultMaxBreakdowns;
  params->maxRhoBreakdowns = kDefaultMaxBreakdowns;
}

int32_t sqmrSolve(OBX_context *ctx, SqmrParams *params, int32_t n, const double *values,
                  const int32_t *cols, const int64_t *rowStarts, const double *b, double *x) {
  params->iterations = 0;
  params->sigmaBreakdowns = 0;
  params->rhoBreakdowns = 0;
  const CsrMatrix a{n, values, cols, rowStarts};
  // Lives outside the cycle so that the iteration limit spans all restarts.
  int32_t k = 0;
  int32_t result;
  // The first cycle runs whatever the limits are. With a limit of 3, the third sigma breakdown
  // ends the loop and its code is returned; x then holds the last iterate.
  do {
    result = sqmrCycle(ctx, params, a, b, x, &k);
  } while (params->sigmaBreakdowns < params->maxSigmaBreakdowns &&
           params->rhoBreakdowns < params->maxRhoBreakdowns &&
           (result == kSqmrSigmaBreakdown || result == kSqmrRhoBreakdown));
  return result;
}
