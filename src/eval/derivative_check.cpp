// The derivative check: first derivatives by one-variable differences of the function values,
// second derivatives by differences of the Lagrangian gradient, each entry compared with the
// user's value relative to max(1, |value|).
#include "eval/derivative_check.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "api/model.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/utilities.h"
#include "core/vector.h"
#include "eval/eval_common.h"
#include "eval/eval_wrappers.h"

namespace {

// Compares user-supplied derivatives with finite differences and reports entries that disagree.
// derivativeCheck copies or generates a point, fills the work arrays in the context, runs the
// first-derivative part and then, unless that failed to evaluate, the second-derivative part, and
// prints a summary. The first part moves one variable at a time and differences function values.
// The second differences Lagrangian gradients, either column by column or along a single random
// direction when the user supplies Hessian-vector products. derivativeCheckFirst depends on the
// arrays that derivativeCheckAllocWork sets up, so the two have to be called in that order.
constexpr int32_t kCentral = 2;
constexpr double kForwardStep = 1.4901161193847656e-8;  // 2^-26
constexpr double kCentralStep = 6.055527206397526e-6;   // (2^-52)^0.333333
// An absolute limit for entries outside the sparsity pattern, where a difference should vanish
// apart from rounding.
constexpr double kMissingEntryTol = 2.220446049250313e-15;  // 10 * 2^-52
constexpr double kEqualBoundsTol = 4.440892098500626e-16;   // 2^-51
constexpr int kDashes = 73;
constexpr int32_t kConicConstraint = 3;
constexpr int32_t kHessExact = 1;
constexpr int32_t kHessProducts = 5;
// Marks a second part that did not run; being negative, it keeps that part out of the summary and
// the failure test.
constexpr int32_t kSkipped = -1;
constexpr int32_t kCheckFailed = -523;

// Compressed columns of a coordinate pattern: the positions of every entry of each index.
struct ColumnIndex {
  ColumnIndex(OBX_context *ctx, int32_t n, int64_t nnz)
      : start(ctx, static_cast<uint64_t>(n) + 1), pos(ctx, nnz > 0 ? nnz : 1) {}
  TempArray<int64_t> start;
  TempArray<int64_t> pos;
};

// A counting sort. With n = 2 and col = {1, 0, 1}, the counts and sums give start = {0, 1, 3}.
// Placing the entries gives pos = {1, 0, 2} and moves each start to the end of its column, {1, 3,
// 3}.
template <class Index>
void buildColumns(int32_t n, int64_t nnz, const Index *col, ColumnIndex &ci) {
  for (int32_t j = 0; j <= n; j++) ci.start[j] = 0;
  for (int64_t k = 0; k < nnz; k++) ci.start[col[k] + 1]++;
  for (int32_t j = 0; j < n; j++) ci.start[j + 1] += ci.start[j];
  for (int64_t k = 0; k < nnz; k++) ci.pos[ci.start[col[k]]++] = k;
  // The end of column j - 1 is the start of column j, so shifting by one place restores {0, 1, 3}.
  // Running downwards reads each value before it is overwritten.
  for (int32_t j = n; j > 0; j--) ci.start[j] = ci.start[j - 1];
  ci.start[0] = 0;
}

struct Comparison {
  double fd;
  double absDiff;
  double relDiff;
  bool overRel;
  bool overAbs;
  bool discrepancy;
};

// useAbsTol 0 compares by the relative tolerance only.
Comparison compare(double analytic, double base, double pert, double divisor, double relTol,
                   double *maxRel, int32_t useAbsTol = 0, double absTol = 0.0) {
  Comparison c;
  // A negative divisor is valid: the central scheme takes the base at x + h and the perturbed
  // value at x - h and divides by -2h. For x² at 3 with h = 0.1 this is (8.41 - 9.61) / -0.2 = 6.
  c.fd = (pert - base) / divisor;
  c.absDiff = fabs(c.fd - analytic);
  // Small derivatives are judged absolutely and large ones relatively. With a user value of 200
  // and a difference quotient of 200.01, absDiff is 0.01 and relDiff 5e-5. The maximum is updated
  // even for entries within tolerance, so the summary shows how close the check came.
  const double scale = fmax(1.0, fabs(analytic));
  c.relDiff = c.absDiff / scale;
  *maxRel = fmax(*maxRel, c.relDiff);
  c.overRel = c.absDiff > relTol * scale;
  c.overAbs = useAbsTol != 0 && c.absDiff > absTol;
  c.discrepancy = c.overRel || c.overAbs;
  return c;
}

void printToleranceLine(OBX_context *ctx, const Comparison &c, double relTol, double absTol) {
  // Expects a comparison that was flagged as a discrepancy, which is why the last branch can
  // assume that the relative tolerance was exceeded.
  if (c.overAbs && c.overRel)
    logPrintf(ctx,
              "     exceeds the derivative check relative and absolute tolerances of %e / %e.\n",
              relTol, absTol);
  else if (c.overAbs)
    logPrintf(ctx, "     exceeds the derivative check absolute tolerance of %e.\n", absTol);
  else
    logPrintf(ctx, "     exceeds the derivative check relative tolerance of %e.\n", relTol);
}

void printValueLines(OBX_context *ctx, double analytic, const Comparison &c) {
  logPrintf(ctx, "     analytic (user-supplied) value = %20.12e,\n", analytic);
  logPrintf(ctx, "     finite-difference value        = %20.12e,\n", c.fd);
  logPrintf(ctx, "     |rel diff| = %11.4e, |abs diff| = %11.4e\n", c.relDiff, c.absDiff);
}

void printValues(OBX_context *ctx, double relTol, double analytic, const Comparison &c) {
  // Serves the second derivatives, which compare without an absolute tolerance; overAbs is then
  // false and the 0.0 is not printed.
  printToleranceLine(ctx, c, relTol, 0.0);
  printValueLines(ctx, analytic, c);
}

const char *varName(const OBX_context *ctx, int32_t j) {
  return ctx->app_namesGiven && ctx->app_varNames && ctx->app_varNames[j] ? ctx->app_varNames[j]
                                                                          : nullptr;
}
const char *conName(const OBX_context *ctx, int32_t j) {
  return ctx->app_namesGiven && ctx->app_conNames && ctx->app_conNames[j] ? ctx->app_conNames[j]
                                                                          : nullptr;
}

// The step grows with the variable so that it is not lost in rounding. A forward step is about
// 1.5e-8 at x = 0.01 and 1.5e-5 at x = 1000.
double stepOf(int32_t type, double xi) {
  return (type == kCentral ? kCentralStep : kForwardStep) * fmax(1.0, fabs(xi));
}

// Such a model is checked on its residuals, so row count and Jacobian size come from the residual
// data instead of the constraints.
bool residualModel(const OBX_context *ctx) { return ctx->isLsq && ctx->app_r > 0; }
int32_t checkRows(const OBX_context *ctx) {
  return std::max(residualModel(ctx) ? ctx->app_r : ctx->app_m, 0);
}
int64_t checkJacobianSize(const OBX_context *ctx) {
  return std::max<int64_t>(residualModel(ctx) ? ctx->app_nnzRsdJac : ctx->app_nnzJ, 0);
}

// Gives allocations at least one element, also for models without rows or nonzeros.
uint64_t room(int64_t n) { return static_cast<uint64_t>(std::max<int64_t>(n, 1)); }

// The state of the second-derivative part.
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
  // Points into the caller's array, so a routine that changes it has to restore it on failure
  // paths too.
  double *x;              // the point, perturbed one variable at a time and restored
  double maxRelHess = 0.0;
};

int firstPartFailure(OBX_context *ctx) {
  // An undefined function value is reported as its own code; other failures pass on the code
  // already in the context.
  if (ctx->evalDefined == 0) {
    logPrintf(ctx, "WARNING: Evaluation error in derivative check.\n");
    logPrintf(ctx, "         Terminating derivative check.\n");
    return kEvalUndefined;
  }
  logPrintf(ctx, "WARNING: Error in derivative check.\n");
  logPrintf(ctx, "         Terminating derivative check.\n");
  return ctx->returnCode;
}

// Both layouts fall back to the 0-based index for a constraint or variable without a name. The
// caller selects the wider layout when the absolute tolerance was exceeded.
void printJacobianNames(OBX_context *ctx, int32_t j, int32_t i, bool absolutePart) {
  const char *con = conName(ctx, j);
  const char *var = varName(ctx, i);
  if (absolutePart) {
    if (con)
      logPrintf(ctx, "     Constraint %15s,", con);
    else
      logPrintf(ctx, "     Constraint %8d,", j);
    if (var)
      logPrintf(ctx, "  Variable   %15s,\n", var);
    else
      logPrintf(ctx, "  Variable   %8d,\n", i);
    return;
  }
  if (con)
    logPrintf(ctx, "     Constraint %s,", con);
  else
    logPrintf(ctx, "     Constraint c[%d],", j);
  if (var)
    logPrintf(ctx, " Variable %s,\n", var);
  else
    logPrintf(ctx, " Variable x[%d],\n", i);
}

// The Lagrangian gradient at x: objective gradient plus the multiplier-weighted Jacobian.
bool lagrangianGradient(Check &k, const double *x, const double *lambda, double *out, double *jac) {
  OBX_context *ctx = k.ctx;
  double obj = 0.0;
  TempArray<double> c(ctx, k.m > 0 ? static_cast<uint64_t>(k.m) : 0);
  if (!callbackForGA(ctx, x, &obj, c.get(), out, jac, k.user)) return false;
  // Residuals have no multipliers here and jacCon is null for them, so the loop must not run; out
  // then holds what the callback wrote as the gradient. The jac array is scratch space that each
  // call overwrites.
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
    // The entry may be stored in either triangle. The larger index selected the column, so the
    // smaller one is the row.
    const int32_t j = std::min(ctx->app_hessIndexRows[e], ctx->app_hessIndexCols[e]);
    // Stamping with i + 1 saves clearing marks between columns. The offset is needed because the
    // array starts at 0, which would otherwise look like a stamp of column 0.
    marks[j] = i + 1;
    const Comparison c = compare(hess[e], gBase[j], gPert[j], divisor, k.relTol, &k.maxRelHess);
    if (!c.discrepancy) continue;
    found = true;
    reportHessianEntry(k, e, j, i, hess[e], c);
  }
  bool first = true;
  // Looks at the rows of the upper triangle that the pattern left out. A clear nonzero there means
  // that the user's structure lacks an entry.
  for (int32_t j = 0; j <= i; j++) {
    if (marks[j] == i + 1) continue;
    const double fd = (gPert[j] - gBase[j]) / divisor;
    if (fabs(fd) <= kMissingEntryTol) continue;
    found = true;
    // The missing entry counts as an analytic value of 0, for which the scale is 1, so the
    // relative difference is simply |fd|.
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
  // Evaluated before the loop moves the point, so one set of analytic values serves all columns.
  // The loop then costs two gradient evaluations per variable, 200 for 100 variables, with either
  // scheme.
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
      // Here gBase is the gradient at x + h and gPert the one at x - h, so the divisor is
      // negative.
      divisor = -2.0 * h;
    } else {
      ok = lagrangianGradient(k, k.x, lambda, gBase.get(), jac.get());
      k.x[i] = saved + h;
    }
    ok = ok && lagrangianGradient(k, k.x, lambda, gPert.get(), jac.get());
    // Restored from the saved value, since undoing the step by arithmetic could leave a rounding
    // error. It comes before the failure return so that the point is intact on that path too.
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
  // The callback receives its direction in hv and leaves the product there, so v keeps a copy of
  // the direction for the perturbed points.
  for (int32_t j = 0; j < k.n; j++) v[j] = hv[j] = randomUniform(&state);
  if (!callbackForH(ctx, EVALHV, k.x, lambda, nullptr, nullptr, nullptr, nullptr, nullptr,
                    hv.get(), k.user))
    return ctx->returnCode;
  double norm = 0.0;
  for (int32_t j = 0; j < k.n; j++) norm += k.x[j] * k.x[j];
  // One step serves the whole direction, so it scales with the norm of the point. For x = (3, 4)
  // the factor is 6, which gives a forward step of about 8.9e-8.
  const double g = (1.0 + sqrt(norm)) * (k.type == kCentral ? kCentralStep : kForwardStep);
  for (int32_t j = 0; j < k.n; j++) {
    // The shifted points are separate copies, so this variant leaves k.x unchanged and has nothing
    // to restore.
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
    // The change of the gradient along v, divided by the step, approximates the Hessian times v.
    // One product and two gradients therefore cover all variables, and a mismatch names a row of
    // the product, not a single Hessian entry.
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
    // A fixed variable takes its bound and uses up no random number.
    if (nearlyEqual(lo, up, kEqualBoundsTol)) {
      x[j] = up;
      continue;
    }
    const double u = randomUniform(&state);
    const bool hasLo = lo > -B;
    const bool hasUp = up < B;
    // With u = 0.25, bounds -1 and 3 give 0. With u = 0.3, a lone lower bound of 5 gives 5.3 and a
    // lone upper bound of -2 gives -2.3. If u itself already satisfies a lone bound, it is used
    // unchanged.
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
  // The precision argument limits the line to kDashes characters of the literal.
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
  // Needs the caller's original pointer, as null is what tells a generated point from a supplied
  // one.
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
  // The older interface goes by the gradient option. With a model, the check is refused just when
  // callbacks exist and none of the exact gradients are marked as available; a model without
  // callbacks is still checked.
  if (!ctx->newApi) return ctx->gradopt == 1;
  const ModelInstance *model = ctx->modelInstance;
  return !(model && model->numCallbacks > 0 && model->haveExactGradients == 0);
}

}  // namespace

void derivativeCheckAllocWork(OBX_context *ctx) {
  const int32_t n = std::max(ctx->app_n, 0);
  const int32_t m = checkRows(ctx);
  const int64_t nnzJ = checkJacobianSize(ctx);
  allocDoubleArray(ctx, &ctx->derivCheckCBase, room(m));
  allocDoubleArray(ctx, &ctx->derivCheckCPert, room(m));
  allocDoubleArray(ctx, &ctx->derivCheckGrad, room(n));
  allocDoubleArray(ctx, &ctx->derivCheckJac, room(nnzJ));
  allocLongArray(ctx, &ctx->derivCheckColStart, room(static_cast<int64_t>(n) + 1));
  allocLongArray(ctx, &ctx->derivCheckColPos, room(nnzJ));
  allocIntArray(ctx, &ctx->derivCheckMarks, room(m));
  // Zero means not yet stamped, since stamps start at 1.
  for (int32_t j = 0; j < m; j++) ctx->derivCheckMarks[j] = 0;
  // Residual Jacobians are not compared: their column index stays empty.
  int64_t *start = ctx->derivCheckColStart;
  // The starts are zeroed before the residual return, which makes each column an empty range
  // there.
  for (int32_t j = 0; j <= n; j++) start[j] = 0;
  if (residualModel(ctx)) return;
  const int32_t *col = ctx->app_jacIndexVars;
  // Same scheme as buildColumns, but on arrays in the context, because printFirstDerivDiscrepancy
  // reads them for each variable.
  for (int64_t k = 0; k < nnzJ; k++) start[col[k] + 1]++;
  for (int32_t j = 0; j < n; j++) start[j + 1] += start[j];
  for (int64_t k = 0; k < nnzJ; k++) ctx->derivCheckColPos[start[col[k]]++] = k;
  for (int32_t j = n; j > 0; j--) start[j] = start[j - 1];
  start[0] = 0;
}

void derivativeCheckFreeWork(OBX_context *ctx) {
  freeDoubleArray(&ctx->derivCheckCBase);
  freeDoubleArray(&ctx->derivCheckCPert);
  freeDoubleArray(&ctx->derivCheckGrad);
  freeDoubleArray(&ctx->derivCheckJac);
  freeLongArray(&ctx->derivCheckColStart);
  freeLongArray(&ctx->derivCheckColPos);
  freeIntArray(&ctx->derivCheckMarks);
}

int32_t printFirstDerivDiscrepancy(OBX_context *ctx, int32_t i, int32_t useAbsTol,
                                   const double *grad, const double *cBase, const double *cPert,
                                   double absTol, double relTol, double divisor, double fBase,
                                   double fPert, const double *jac, double *maxRelGrad,
                                   double *maxRelJac) {
  int32_t found = 0;
  const Comparison g =
      compare(grad[i], fBase, fPert, divisor, relTol, maxRelGrad, useAbsTol, absTol);
  if (g.discrepancy) {
    found = 1;
    logPrintf(ctx, "\n");
    if (ctx->newApi)
      logPrintf(ctx, "WARNING: The discrepancy for the objective gradient element\n");
    else
      logPrintf(ctx, "WARNING: The discrepancy for objective gradient element objGrad[%d]\n", i);
    if (const char *name = varName(ctx, i))
      logPrintf(ctx, "     corresponding to variable %s,\n", name);
    else if (ctx->newApi)
      logPrintf(ctx, "     corresponding to variable x[%d],\n", i);
    printToleranceLine(ctx, g, relTol, absTol);
    printValueLines(ctx, grad[i], g);
  }
  // For a residual model just the objective gradient is compared, so neither the entry loop nor
  // the missing-entry scan applies.
  if (residualModel(ctx)) return found;
  const int32_t m = checkRows(ctx);
  int32_t *marks = ctx->derivCheckMarks;
  for (int64_t q = ctx->derivCheckColStart[i]; q < ctx->derivCheckColStart[i + 1]; q++) {
    const int64_t p = ctx->derivCheckColPos[q];
    const int32_t j = ctx->app_jacIndexCons[p];
    // Stamps the rows present in this column so that the scan below can find the ones missing from
    // the pattern.
    marks[j] = i + 1;
    const Comparison c =
        compare(jac[p], cBase[j], cPert[j], divisor, relTol, maxRelJac, useAbsTol, absTol);
    if (!c.discrepancy) continue;
    found = 1;
    logPrintf(ctx, "\n");
    if (ctx->newApi) {
      logPrintf(ctx, "WARNING: The discrepancy for the Jacobian element corresponding to:\n");
    } else {
      logPrintf(ctx, "WARNING: The discrepancy for Jacobian element jac[%lld]\n",
                static_cast<long long>(p));
      if (c.overAbs)
        logPrintf(ctx, "     corresponding to:\n");
      else
        logPrintf(ctx, "     corresponding to");
    }
    printJacobianNames(ctx, j, i, c.overAbs);
    printToleranceLine(ctx, c, relTol, absTol);
    printValueLines(ctx, jac[p], c);
  }
  bool first = true;
  for (int32_t j = 0; j < m; j++) {
    // Constraints of type kConicConstraint are left out of the missing-entry scan, while their
    // stored entries have already been compared above.
    if (marks[j] == i + 1 || (ctx->app_cType && ctx->app_cType[j] == kConicConstraint)) continue;
    const double fd = (cPert[j] - cBase[j]) / divisor;
    if (fabs(fd) <= kMissingEntryTol) continue;
    found = 1;
    *maxRelJac = fmax(*maxRelJac, fabs(fd));
    if (first) {
      logPrintf(ctx, "WARNING: Nonzero constraint derivative found with no Jacobian element.\n");
      logPrintf(ctx, "         Sparsity pattern of Jacobian may be wrong.\n");
      first = false;
    }
    logPrintf(ctx, "         @c[%d]/@x[%d] = %15.7e\n", j, i, fd);
  }
  return found;
}

int32_t derivativeCheckFirst(OBX_context *ctx, double *x, int32_t type, int32_t useAbsTol,
                             double *maxRelGrad, double *maxRelJac, double absTol, double relTol,
                             void *userParams) {
  double *cBase = ctx->derivCheckCBase;
  double *cPert = ctx->derivCheckCPert;
  double f0 = 0.0;
  // Delivers the analytic gradient and Jacobian together with the values at the unperturbed point.
  // Later calls pass null for the derivatives, so the analytic ones stay valid throughout the
  // loop.
  if (!callbackForFCGA(ctx, x, &f0, cBase, ctx->derivCheckGrad, ctx->derivCheckJac, userParams))
    return firstPartFailure(ctx);
  int32_t result = 0;
  for (int32_t i = 0; i < ctx->app_n; i++) {
    const double saved = x[i];
    const double h = stepOf(type, saved);
    double fPert = 0.0;
    double divisor = h;
    x[i] = saved + h;
    int code = 0;
    if (type == kCentral) {
      // The central scheme replaces f0 and cBase by the values at x + h for each variable. The
      // forward scheme keeps the values of the first evaluation for the whole loop.
      code = callbackForFC(ctx, x, &f0, cBase, nullptr, nullptr, userParams);
      x[i] = saved - h;
      divisor = -2.0 * h;
    }
    // A result of 0 means success for this callback, whereas callbackForFCGA above signals success
    // with a nonzero value. The second evaluation is skipped if the first one failed.
    if (code == 0) code = callbackForFC(ctx, x, &fPert, cPert, nullptr, nullptr, userParams);
    // Put back before the error test, so the caller gets its point unchanged on both paths.
    x[i] = saved;
    if (code != 0) return firstPartFailure(ctx);
    if (printFirstDerivDiscrepancy(ctx, i, useAbsTol, ctx->derivCheckGrad, cBase, cPert, absTol,
                                   relTol, divisor, f0, fPert, ctx->derivCheckJac, maxRelGrad,
                                   maxRelJac))
      result = 1;
  }
  return result;
}

int32_t derivativeCheckSecond(OBX_context *ctx, double *x, const double *lambda, int32_t type,
                              double *maxRelHess, void *userParams, double relTol) {
  const bool residuals = residualModel(ctx);
  // Initialized by position, so the values have to follow the order of the fields in Check.
  Check k{ctx, type, relTol, userParams, ctx->app_n, checkRows(ctx), checkJacobianSize(ctx),
          residuals, residuals ? nullptr : ctx->app_jacIndexCons, x};
  // Carries the caller's maximum in, so the value written back is the larger of the old and the
  // new one.
  k.maxRelHess = *maxRelHess;
  const int32_t result = ctx->hessoptUsed == kHessProducts ? checkHessianProducts(k, lambda)
                                                           : checkHessian(k, lambda);
  *maxRelHess = k.maxRelHess;
  return result;
}

int32_t derivativeCheck(OBX_context *ctx, const double *x, const double *lambda, int32_t type,
                        void *userParams, double absTol, double relTol) {
  // Without user derivatives there is nothing to compare, and 0 is returned before anything is
  // printed or allocated.
  if (!userFirstDerivatives(ctx)) return 0;
  const bool first = ctx->derivcheck == 1 || ctx->derivcheck == 3;
  const bool second = ctx->derivcheck == 2 || ctx->derivcheck == 3;
  printBanner(ctx, type, x, second, relTol);

  const int32_t n = std::max(ctx->app_n, 0);
  const int32_t m = checkRows(ctx);
  // The routines below perturb this copy, so the caller's x is not touched.
  TempArray<double> point(ctx, n);
  if (x)
    memcpy(point.get(), x, sizeof(double) * static_cast<size_t>(n));
  else
    generatePoint(ctx, point.get());
  // There is no return between here and derivativeCheckFreeWork near the end. An early exit added
  // in between would have to free the arrays itself.
  derivativeCheckAllocWork(ctx);

  double maxRelGrad = 0.0, maxRelJac = 0.0, maxRelHess = 0.0;
  int32_t firstResult = 0;
  // The 0 switches the absolute tolerance off, so absTol has no influence on the results of this
  // call.
  if (first)
    firstResult = derivativeCheckFirst(ctx, point.get(), type, 0, &maxRelGrad, &maxRelJac, absTol,
                                       relTol, userParams);
  int32_t secondResult = 0;
  if (second && firstResult >= 0) {
    if (ctx->hessoptUsed == kHessExact || ctx->hessoptUsed == kHessProducts) {
      // Room for one multiplier per constraint followed by one per variable, the length that is
      // read from lambda when it is used.
      const int64_t count = static_cast<int64_t>(ctx->app_m) + n;
      TempArray<double> multipliers(ctx, count > 0 ? count : 0);
      int32_t state = 0;
      // Random multipliers also replace a null lambda. Starting from 1.0 offsets them from the raw
      // random number.
      for (int64_t j = 0; j < count; j++)
        multipliers[j] = ctx->noInitialLambda || lambda == nullptr ? 1.0 + randomUniform(&state)
                                                                   : lambda[j];
      secondResult = derivativeCheckSecond(ctx, point.get(), multipliers.get(), type, &maxRelHess,
                                           userParams, relTol);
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
              maxRelGrad);
    if (m > 0)
      logPrintf(ctx, "Maximum relative difference in the Jacobian           = %12.4e.\n",
                maxRelJac);
  }
  // A skipped or failed second part is negative and therefore gets no maximum printed and cannot
  // count as a mismatch.
  const bool secondRan = second && firstResult >= 0 && secondResult >= 0;
  if (secondRan) {
    if (!first) logPrintf(ctx, "\n");
    if (ctx->hessoptUsed == kHessExact)
      logPrintf(ctx, "Maximum relative difference in the Hessian            = %12.4e.\n",
                maxRelHess);
    else
      logPrintf(ctx, "Maximum relative difference in the Hessian product    = %12.4e.\n",
                maxRelHess);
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
  derivativeCheckFreeWork(ctx);
  // A negative second result hands back the first part's result, so kSkipped is not visible to the
  // caller.
  if (firstResult < 0 || secondResult < 0) return firstResult;
  // Combines the two parts: 1 is a first-derivative mismatch, 2 a second-derivative mismatch and 3
  // both.
  return firstResult + (secondResult == 1 ? 2 : 0);
}
