// The derivative check: first derivatives by one-variable differences of the function values,
// second derivatives by differences of the Lagrangian gradient, each entry compared with the
// user's value relative to max(1, |value|).
#include "eval/derivative_check.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "api/model.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/utilities.h"
#include "core/vector.h"
#include "eval/eval_common.h"
#include "eval/eval_wrappers.h"

namespace {

constexpr int32_t kCentral = 2;
constexpr double kForwardStep = 1.4901161193847656e-8;  // 2^-26
constexpr double kCentralStep = 6.055527206397526e-6;   // (2^-52)^0.333333
constexpr double kMissingEntryTol = 2.220446049250313e-15;  // 10 * 2^-52
constexpr double kEqualBoundsTol = 4.440892098500626e-16;   // 2^-51
constexpr int kDashes = 73;
constexpr int32_t kConicConstraint = 3;
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessProducts = 5;
constexpr int32_t kSkipped = -1;
constexpr int32_t kCheckFailed = -523;

// Compressed columns of a coordinate pattern: the positions of every entry of each index.
struct ColumnIndex {
  ColumnIndex(OBX_context *ctx, int32_t n, int64_t nnz)
      : start(ctx, static_cast<uint64_t>(n) + 1), pos(ctx, nnz > 0 ? nnz : 1) {}
  TempArray<int64_t> start;
  TempArray<int64_t> pos;
};

template <class Index>
void buildColumns(int32_t n, int64_t nnz, const Index *col, ColumnIndex &ci) {
  for (int32_t j = 0; j <= n; j++) ci.start[j] = 0;
  for (int64_t k = 0; k < nnz; k++) ci.start[col[k] + 1]++;
  for (int32_t j = 0; j < n; j++) ci.start[j + 1] += ci.start[j];
  for (int64_t k = 0; k < nnz; k++) ci.pos[ci.start[col[k]]++] = k;
  for (int32_t j = n; j > 0; j--) ci.start[j] = ci.start[j - 1];
  ci.start[0] = 0;
}

struct Comparison {
  double fd;
  double absDiff;
  double relDiff;
  bool discrepancy;
};

Comparison compare(double analytic, double base, double pert, double divisor, double relTol,
                   double *maxRel) {
  Comparison c;
  c.fd = (pert - base) / divisor;
  c.absDiff = fabs(c.fd - analytic);
  const double scale = fmax(1.0, fabs(analytic));
  c.relDiff = c.absDiff / scale;
  *maxRel = fmax(*maxRel, c.relDiff);
  c.discrepancy = c.absDiff > relTol * scale;
  return c;
}

void printValues(OBX_context *ctx, double relTol, double analytic, const Comparison &c) {
  logPrintf(ctx, "     exceeds the derivative check relative tolerance of %e.\n", relTol);
  logPrintf(ctx, "     analytic (user-supplied) value = %20.12e,\n", analytic);
  logPrintf(ctx, "     finite-difference value        = %20.12e,\n", c.fd);
  logPrintf(ctx, "     |rel diff| = %11.4e, |abs diff| = %11.4e\n", c.relDiff, c.absDiff);
}

const char *varName(const OBX_context *ctx, int32_t j) {
  return ctx->app_namesGiven && ctx->app_varNames && ctx->app_varNames[j] ? ctx->app_varNames[j]
                                                                          : nullptr;
}
const char *conName(const OBX_context *ctx, int32_t j) {
  return ctx->app_namesGiven && ctx->app_conNames && ctx->app_conNames[j] ? ctx->app_conNames[j]
                                                                          : nullptr;
}

double stepOf(int32_t type, double xi) {
  return (type == kCentral ? kCentralStep : kForwardStep) * fmax(1.0, fabs(xi));
}

// The state of one check.
struct Check {
  OBX_context *ctx;
  int32_t type;
  double relTol;
  void *user;
  int32_t n;
  int32_t m;  // constraints, or residuals of a least-squares model
  int64_t nnzJ;
  bool residuals;
  const int32_t *jacCon;  // constraint of each Jacobian entry (NULL for residuals)
  double *x;              // the point, perturbed one variable at a time and restored
  double maxRelGrad = 0.0;
  double maxRelJac = 0.0;
  double maxRelHess = 0.0;
};

int firstPartFailure(Check &k) {
  OBX_context *ctx = k.ctx;
  if (ctx->evalDefined == 0) {
    logPrintf(ctx, "WARNING: Evaluation error in derivative check.\n");
    logPrintf(ctx, "         Terminating derivative check.\n");
    return kEvalUndefined;
  }
  logPrintf(ctx, "WARNING: Error in derivative check.\n");
  logPrintf(ctx, "         Terminating derivative check.\n");
  return ctx->returnCode;
}

bool compareFirst(Check &k, int32_t i, const double *grad, const double *jac, const ColumnIndex &cols,
                  double fBase, double fPert, const double *cBase, const double *cPert,
                  double divisor, int32_t *marks) {
  OBX_context *ctx = k.ctx;
  bool found = false;
  const Comparison g = compare(grad[i], fBase, fPert, divisor, k.relTol, &k.maxRelGrad);
  if (g.discrepancy) {
    found = true;
    logPrintf(ctx, "\n");
    if (ctx->newApi)
      logPrintf(ctx, "WARNING: The discrepancy for the objective gradient element\n");
    else
      logPrintf(ctx, "WARNING: The discrepancy for objective gradient element objGrad[%d]\n", i);
    if (const char *name = varName(ctx, i))
      logPrintf(ctx, "     corresponding to variable %s,\n", name);
    else if (ctx->newApi)
      logPrintf(ctx, "     corresponding to variable x[%d],\n", i);
    printValues(ctx, k.relTol, grad[i], g);
  }
  if (k.residuals) return found;
  for (int64_t q = cols.start[i]; q < cols.start[i + 1]; q++) {
    const int64_t p = cols.pos[q];
    const int32_t j = k.jacCon[p];
    marks[j] = i + 1;
    const Comparison c = compare(jac[p], cBase[j], cPert[j], divisor, k.relTol, &k.maxRelJac);
    if (!c.discrepancy) continue;
    found = true;
    logPrintf(ctx, "\n");
    if (ctx->newApi) {
      logPrintf(ctx, "WARNING: The discrepancy for the Jacobian element corresponding to:\n");
    } else {
      logPrintf(ctx, "WARNING: The discrepancy for Jacobian element jac[%lld]\n",
                static_cast<long long>(p));
      logPrintf(ctx, "     corresponding to");
    }
    if (const char *name = conName(ctx, j))
      logPrintf(ctx, "     Constraint %s,", name);
    else
      logPrintf(ctx, "     Constraint c[%d],", j);
    if (const char *name = varName(ctx, i))
      logPrintf(ctx, " Variable %s,\n", name);
    else
      logPrintf(ctx, " Variable x[%d],\n", i);
    printValues(ctx, k.relTol, jac[p], c);
  }
  bool first = true;
  for (int32_t j = 0; j < k.m; j++) {
    if (marks[j] == i + 1 || (ctx->app_cType && ctx->app_cType[j] == kConicConstraint)) continue;
    const double fd = (cPert[j] - cBase[j]) / divisor;
    if (fabs(fd) <= kMissingEntryTol) continue;
    found = true;
    k.maxRelJac = fmax(k.maxRelJac, fabs(fd));
    if (first) {
      logPrintf(ctx, "WARNING: Nonzero constraint derivative found with no Jacobian element.\n");
      logPrintf(ctx, "         Sparsity pattern of Jacobian may be wrong.\n");
      first = false;
    }
    logPrintf(ctx, "         @c[%d]/@x[%d] = %15.7e\n", j, i, fd);
  }
  return found;
}

int32_t checkFirst(Check &k) {
  OBX_context *ctx = k.ctx;
  const uint64_t m = k.m > 0 ? static_cast<uint64_t>(k.m) : 0;
  TempArray<double> c0(ctx, m), cPert(ctx, m), grad(ctx, k.n), jac(ctx, k.nnzJ);
  TempArray<int32_t> marks(ctx, m);
  for (uint64_t j = 0; j < m; j++) marks[j] = 0;
  double f0 = 0.0;
  if (!callbackForFCGA(ctx, k.x, &f0, c0.get(), grad.get(), jac.get(), k.user))
    return firstPartFailure(k);
  ColumnIndex cols(ctx, k.n, k.nnzJ);
  if (!k.residuals) buildColumns(k.n, k.nnzJ, ctx->app_jacIndexVars, cols);
  int32_t result = 0;
  for (int32_t i = 0; i < k.n; i++) {
    const double saved = k.x[i];
    const double h = stepOf(k.type, saved);
    double fPert = 0.0;
    double divisor = h;
    k.x[i] = saved + h;
    int code = 0;
    if (k.type == kCentral) {
      code = callbackForFC(ctx, k.x, &f0, c0.get(), nullptr, nullptr, k.user);
      k.x[i] = saved - h;
      divisor = -2.0 * h;
    }
    if (code == 0) code = callbackForFC(ctx, k.x, &fPert, cPert.get(), nullptr, nullptr, k.user);
    k.x[i] = saved;
    if (code != 0) return firstPartFailure(k);
    if (compareFirst(k, i, grad.get(), jac.get(), cols, f0, fPert, c0.get(), cPert.get(), divisor,
                     marks.get()))
      result = 1;
  }
  return result;
}

// The Lagrangian gradient at x: objective gradient plus the multiplier-weighted Jacobian.
bool lagrangianGradient(Check &k, const double *x, const double *lambda, double *out, double *jac) {
  OBX_context *ctx = k.ctx;
  double obj = 0.0;
  TempArray<double> c(ctx, k.m > 0 ? static_cast<uint64_t>(k.m) : 0);
  if (!callbackForGA(ctx, x, &obj, c.get(), out, jac, k.user)) return false;
  for (int64_t p = 0; !k.residuals && p < k.nnzJ; p++)
    out[ctx->app_jacIndexVars[p]] += jac[p] * lambda[k.jacCon[p]];
  return true;
}

void reportHessianEntry(Check &k, int64_t entry, int32_t j, int32_t i, double analytic,
                        const Comparison &c) {
  OBX_context *ctx = k.ctx;
  logPrintf(ctx, "\n");
  if (ctx->newApi)
    logPrintf(ctx, "WARNING: The discrepancy for the Hessian element\n");
  else
    logPrintf(ctx, "WARNING: The discrepancy for Hessian element hess[%lld]\n",
              static_cast<long long>(entry));
  logPrintf(ctx, "     corresponding to\n");
  if (const char *name = varName(ctx, j))
    logPrintf(ctx, "     Var1 Index    %15s,", name);
  else
    logPrintf(ctx, "     Var1 Index    %8d,", j);
  if (const char *name = varName(ctx, i))
    logPrintf(ctx, " Var2 Index  %15s,\n", name);
  else
    logPrintf(ctx, " Var2 Index  %8d,\n", i);
  printValues(ctx, k.relTol, analytic, c);
}

// Column i of the stored upper triangle against the difference of Lagrangian gradients.
bool compareHessianColumn(Check &k, int32_t i, const double *hess, const ColumnIndex &cols,
                          const double *gBase, const double *gPert, double divisor,
                          int32_t *marks) {
  OBX_context *ctx = k.ctx;
  bool found = false;
  for (int64_t q = cols.start[i]; q < cols.start[i + 1]; q++) {
    const int64_t e = cols.pos[q];
    const int32_t j = std::min(ctx->app_hessIndexRows[e], ctx->app_hessIndexCols[e]);
    marks[j] = i + 1;
    const Comparison c = compare(hess[e], gBase[j], gPert[j], divisor, k.relTol, &k.maxRelHess);
    if (!c.discrepancy) continue;
    found = true;
    reportHessianEntry(k, e, j, i, hess[e], c);
  }
  bool first = true;
  for (int32_t j = 0; j <= i; j++) {
    if (marks[j] == i + 1) continue;
    const double fd = (gPert[j] - gBase[j]) / divisor;
    if (fabs(fd) <= kMissingEntryTol) continue;
    found = true;
    k.maxRelHess = fmax(k.maxRelHess, fabs(fd));
    if (first) {
      logPrintf(ctx, "WARNING: Nonzero second derivative found with no Hessian element.\n");
      logPrintf(ctx, "         Sparsity pattern of Hessian may be wrong.\n");
      first = false;
    }
    logPrintf(ctx, "         Hess[%d,%d] = %15.7e\n", j, i, fd);
  }
  return found;
}

int32_t checkHessian(Check &k, const double *lambda) {
  OBX_context *ctx = k.ctx;
  const int64_t nnzH = ctx->app_nnzH > 0 ? ctx->app_nnzH : 0;
  TempArray<double> hess(ctx, nnzH), gBase(ctx, k.n), gPert(ctx, k.n), jac(ctx, k.nnzJ);
  TempArray<int32_t> marks(ctx, k.n), hessCols(ctx, nnzH);
  if (!callbackForH(ctx, EVALH, k.x, lambda, nullptr, nullptr, nullptr, nullptr, hess.get(),
                    nullptr, k.user))
    return ctx->returnCode;
  for (int64_t e = 0; e < nnzH; e++)
    hessCols[e] = std::max(ctx->app_hessIndexRows[e], ctx->app_hessIndexCols[e]);
  ColumnIndex cols(ctx, k.n, nnzH);
  buildColumns(k.n, nnzH, hessCols.get(), cols);
  for (int32_t j = 0; j < k.n; j++) marks[j] = 0;
  int32_t result = 0;
  for (int32_t i = 0; i < k.n; i++) {
    const double saved = k.x[i];
    const double h = stepOf(k.type, saved);
    double divisor = h;
    bool ok;
    if (k.type == kCentral) {
      k.x[i] = saved + h;
      ok = lagrangianGradient(k, k.x, lambda, gBase.get(), jac.get());
      k.x[i] = saved - h;
      divisor = -2.0 * h;
    } else {
      ok = lagrangianGradient(k, k.x, lambda, gBase.get(), jac.get());
      k.x[i] = saved + h;
    }
    ok = ok && lagrangianGradient(k, k.x, lambda, gPert.get(), jac.get());
    k.x[i] = saved;
    if (!ok) return ctx->returnCode;
    if (compareHessianColumn(k, i, hess.get(), cols, gBase.get(), gPert.get(), divisor,
                             marks.get()))
      result = 1;
  }
  return result;
}

int32_t checkHessianProducts(Check &k, const double *lambda) {
  OBX_context *ctx = k.ctx;
  TempArray<double> v(ctx, k.n), hv(ctx, k.n), gBase(ctx, k.n), gPert(ctx, k.n), jac(ctx, k.nnzJ);
  TempArray<double> xPlus(ctx, k.n), xMinus(ctx, k.n);
  int32_t state = 0;
  for (int32_t j = 0; j < k.n; j++) v[j] = hv[j] = randomUniform(&state);
  if (!callbackForH(ctx, EVALHV, k.x, lambda, nullptr, nullptr, nullptr, nullptr, nullptr,
                    hv.get(), k.user))
    return ctx->returnCode;
  double norm = 0.0;
  for (int32_t j = 0; j < k.n; j++) norm += k.x[j] * k.x[j];
  const double g = (1.0 + sqrt(norm)) * (k.type == kCentral ? kCentralStep : kForwardStep);
  for (int32_t j = 0; j < k.n; j++) {
    xPlus[j] = k.x[j] + g * v[j];
    xMinus[j] = k.x[j] - g * v[j];
  }
  bool ok;
  double divisor = g;
  if (k.type == kCentral) {
    ok = lagrangianGradient(k, xPlus.get(), lambda, gBase.get(), jac.get()) &&
         lagrangianGradient(k, xMinus.get(), lambda, gPert.get(), jac.get());
    divisor = -2.0 * g;
  } else {
    ok = lagrangianGradient(k, k.x, lambda, gBase.get(), jac.get()) &&
         lagrangianGradient(k, xPlus.get(), lambda, gPert.get(), jac.get());
  }
  if (!ok) return ctx->returnCode;
  int32_t result = 0;
  for (int32_t j = 0; j < k.n; j++) {
    const Comparison c = compare(hv[j], gBase[j], gPert[j], divisor, k.relTol, &k.maxRelHess);
    if (!c.discrepancy) continue;
    result = 1;
    logPrintf(ctx, "\n");
    if (ctx->newApi)
      logPrintf(ctx, "WARNING: The discrepancy for the Hessian-vector product element\n");
    else
      logPrintf(ctx, "WARNING: The discrepancy for Hessian-vector product element hessvec[%d]\n", j);
    logPrintf(ctx, "     corresponding to\n");
    if (const char *name = varName(ctx, j))
      logPrintf(ctx, " Variable Index  %15s,\n", name);
    else
      logPrintf(ctx, " Variable Index  %8d,\n", j);
    printValues(ctx, k.relTol, hv[j], c);
  }
  return result;
}

// A point inside the bounds from the generator started at state 0.
void generatePoint(OBX_context *ctx, double *x) {
  const double B = ctx->bndrange;
  int32_t state = 0;
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const double lo = ctx->app_xLoBnds[j];
    const double up = ctx->app_xUpBnds[j];
    if (nearlyEqual(lo, up, kEqualBoundsTol)) {
      x[j] = up;
      continue;
    }
    const double u = randomUniform(&state);
    const bool hasLo = lo > -B;
    const bool hasUp = up < B;
    if (hasLo && hasUp)
      x[j] = lo + u * (up - lo);
    else if (hasLo)
      x[j] = u > lo ? u : lo + u;
    else if (hasUp)
      x[j] = u < up ? u : up - u;
    else
      x[j] = u;
  }
}

void printBanner(OBX_context *ctx, int32_t type, const double *x, bool second, double relTol) {
  logPrintf(ctx, "%.*s\n", kDashes,
            "-------------------------------------------------------------------------------");
  logPrintf(ctx, "Ombrix Derivative Check Information\n");
  logPrintf(ctx, "\n");
  const char *method = type == kCentral ? "central" : "forward";
  switch (ctx->derivcheck) {
    case 1: logPrintf(ctx, "Checking 1st derivatives with %s finite differences.\n", method); break;
    case 2:
      logPrintf(ctx, "Checking 2nd derivatives (Hessian) with %s finite differences.\n", method);
      break;
    default: logPrintf(ctx, "Checking all derivatives with %s finite differences.\n", method); break;
  }
  if (x)
    logPrintf(ctx, "Derivative check performed at user-supplied initial 'x' point.\n");
  else
    logPrintf(ctx, "Derivative check performed at randomly generated 'x' point.\n");
  if (second) {
    if (ctx->noInitialLambda)
      logPrintf(ctx, "Derivative check performed at randomly generated 'lambda'.\n");
    else
      logPrintf(ctx, "Derivative check performed at user-supplied initial 'lambda'.\n");
  }
  logPrintf(ctx, "Printing relative differences > %12.4e.\n", relTol);
}

bool userFirstDerivatives(const OBX_context *ctx) {
  if (!ctx->newApi) return ctx->gradopt == 1;
  const ModelInstance *model = ctx->modelInstance;
  return !(model && model->numCallbacks > 0 && model->haveExactGradients == 0);
}

}  // namespace

int32_t derivativeCheck(OBX_context *ctx, const double *x, const double *lambda, int32_t type,
                        void *userParams, double, double relTol) {
  if (!userFirstDerivatives(ctx)) return 0;
  const bool residuals = ctx->isLsq && ctx->app_r > 0;
  const bool first = ctx->derivcheck == 1 || ctx->derivcheck == 3;
  const bool second = ctx->derivcheck == 2 || ctx->derivcheck == 3;
  printBanner(ctx, type, x, second, relTol);

  const int32_t n = ctx->app_n;
  const int32_t m = residuals ? ctx->app_r : ctx->app_m;
  TempArray<double> point(ctx, n > 0 ? n : 0);
  if (x)
    memcpy(point.get(), x, sizeof(double) * static_cast<size_t>(n > 0 ? n : 0));
  else
    generatePoint(ctx, point.get());
  Check k{ctx, type, relTol, userParams, n, m,
          residuals ? ctx->app_nnzRsdJac : ctx->app_nnzJ, residuals,
          residuals ? nullptr : ctx->app_jacIndexCons, point.get()};

  int32_t firstResult = 0;
  if (first) firstResult = checkFirst(k);
  int32_t secondResult = 0;
  if (second && firstResult >= 0) {
    const bool products = ctx->hessoptUsed == kHessProducts;
    if (ctx->hessoptUsed == kHessExact || products) {
      const int64_t count = static_cast<int64_t>(ctx->app_m) + n;
      TempArray<double> multipliers(ctx, count > 0 ? count : 0);
      int32_t state = 0;
      for (int64_t j = 0; j < count; j++)
        multipliers[j] = ctx->noInitialLambda || lambda == nullptr ? 1.0 + randomUniform(&state)
                                                                   : lambda[j];
      secondResult = products ? checkHessianProducts(k, multipliers.get())
                              : checkHessian(k, multipliers.get());
    } else {
      logPrintf(ctx, "\n");
      logPrintf(ctx, "WARNING: Hessian derivative check requires user-supplied Hessian option.\n");
      logPrintf(ctx, "         Skipping the Hessian derivative check.\n");
      secondResult = kSkipped;
    }
  }

  if (first && firstResult >= 0) {
    logPrintf(ctx, "\n");
    logPrintf(ctx, "Maximum relative difference in the objective gradient = %12.4e.\n",
              k.maxRelGrad);
    if (m > 0)
      logPrintf(ctx, "Maximum relative difference in the Jacobian           = %12.4e.\n",
                k.maxRelJac);
  }
  const bool secondRan = second && firstResult >= 0 && secondResult >= 0;
  if (secondRan) {
    if (!first) logPrintf(ctx, "\n");
    if (ctx->hessoptUsed == kHessExact)
      logPrintf(ctx, "Maximum relative difference in the Hessian            = %12.4e.\n",
                k.maxRelHess);
    else
      logPrintf(ctx, "Maximum relative difference in the Hessian product    = %12.4e.\n",
                k.maxRelHess);
  }
  if (firstResult == 1 || (secondRan && secondResult == 1)) {
    ctx->returnCode = kCheckFailed;
    logPrintf(ctx, "Derivative check failed.\n");
  } else if (firstResult == 0) {
    logPrintf(ctx, "Derivative check passed.\n");
  }
  logPrintf(ctx, "%.*s\n", kDashes,
            "-------------------------------------------------------------------------------");
  logPrintf(ctx, "\n");
  if (firstResult < 0 || secondResult < 0) return firstResult;
  return firstResult + (secondResult == 1 ? 2 : 0);
}
