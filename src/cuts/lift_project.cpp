// Lift-and-project cuts from cut-generating LPs on Clp: the LP of one candidate (columns y, λ,
// t; rows in pairs, first side then second side), its re-solves with outer linearisations at
// the two disjunctive points, the cut read from the duals, and the saved and restored
// evaluation state of the context.
#include "cuts/lift_project.h"

#include <float.h>
#include <math.h>

#include <algorithm>
#include <vector>

#include "activeset/clp_adapter.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "core/timers.h"
#include "cuts/nlp_mir.h"
#include "eval/eval_wrappers.h"
#include "presolve/presolve_data.h"
#include "presolve/space_mapping.h"

namespace {

// Compared with the constraint types of the context; kTypeBinary is compared with the variable
// types that cutsInternalTypes fills.
constexpr int32_t kTypeLinear = 1;
constexpr int32_t kTypeBinary = 2;
// Absolute distance from a bound. The driver marks variables with it and the row builder and the
// final shift pick the bound with it, so the three uses must keep the same value.
constexpr double kAtBound = 0.01;
constexpr double kLpTolerance = 1e-12;
constexpr double kMinSeconds = 0.01;
constexpr double kMinImprovement = 0.001;
constexpr double kStrengthenFloor = 1e-8;
constexpr double kStrengthenMagnitude = 1.4901161193847656e-8;
constexpr int32_t kMaxLps = 3;
// Returned when one candidate yields no cut. The driver ends its loop on kLiftProjectStopped
// alone, so after this code it goes on to the next candidate.
constexpr int32_t kNoCut = 2;
constexpr int32_t kStatusEvaluatingDerivs = 2;

// At least 1, so that no array is requested with length zero.
uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// Relative comparison with a floor of 1 on the magnitude: near 1000 the tolerance is about
// 2.2e-13, near 0 it is about 2.2e-16.
bool nearlyEqual(double a, double b) {
  return fabs(a - b) <= DBL_EPSILON * std::max(1.0, std::max(fabs(a), fabs(b)));
}

// The user-space evaluation state (and return code and status) of the context.
struct SavedEvalState {
  std::vector<double> x, c, objGrad, jac;
  double obj = 0.0;
  int32_t returnCode = 0, status = 0;
};

void saveState(const OBX_context *ctx, SavedEvalState *s) {
  // A null source leaves its vector empty, and restoreState then copies nothing for it.
  auto grab = [](const double *p, int64_t n, std::vector<double> *out) {
    if (p && n > 0) out->assign(p, p + n);
  };
  grab(ctx->app_x, ctx->app_n, &s->x);
  grab(ctx->app_c, ctx->app_m, &s->c);
  grab(ctx->app_objGrad, ctx->app_n, &s->objGrad);
  grab(ctx->app_jac, ctx->app_nnzJ, &s->jac);
  s->obj = ctx->app_obj;
  s->returnCode = ctx->returnCode;
  s->status = ctx->status;
}

// The saved user-space state back, mapped into the internal space.
void restoreState(OBX_context *ctx, const SavedEvalState &s) {
  auto put = [](const std::vector<double> &v, double *p) {
    if (p) std::copy(v.begin(), v.end(), p);
  };
  put(s.x, ctx->app_x);
  put(s.c, ctx->app_c);
  put(s.objGrad, ctx->app_objGrad);
  put(s.jac, ctx->app_jac);
  ctx->app_obj = s.obj;
  // The mapping runs under the same status as in evaluateAt. The saved return code and status go
  // back last, so whatever the mapping does to them does not last.
  ctx->status = kStatusEvaluatingDerivs;
  toInternalSpace(ctx, ctx->presolveData);
  ctx->returnCode = s.returnCode;
  ctx->status = s.status;
}

// Presolve removed a variable by an elimination the cuts cannot map back.
bool unsupportedElimination(const OBX_context *ctx) {
  for (int32_t j = 0; j < ctx->app_n; j++) {
    const bool removed = ctx->varMapInternal ? ctx->varMapInternal[j] < 0
                                             : (ctx->varEliminated && ctx->varEliminated[j]);
    if (!removed) continue;
    // A removed variable without a recorded kind counts as kind 0. The internal map decides on
    // removal when it exists; varEliminated is the fallback.
    const int32_t kind = ctx->varElimKind ? ctx->varElimKind[j] : 0;
    if (kind != kPostsolveSubstitution && kind != kPostsolveImpliedBound) return true;
  }
  return false;
}

// Rows of the internal Jacobian by constraint.
struct JacobianRows {
  // The entries of constraint i are entry[start[i]] to entry[start[i + 1] - 1]. They are positions
  // in the Jacobian arrays, not values, so they stay usable after jac is evaluated at another
  // point.
  std::vector<int64_t> start;
  std::vector<int64_t> entry;
};

JacobianRows jacobianRows(const OBX_context *ctx) {
  JacobianRows jr;
  jr.start.assign(static_cast<size_t>(ctx->m) + 1, 0);
  // Counting sort by constraint. Entries with constraints 1, 0, 1 give start 0, 1, 3 and entry 1,
  // 0, 2.
  for (int64_t p = 0; p < ctx->nnzJ; p++) jr.start[ctx->jacIndexCons[p] + 1]++;
  for (int32_t i = 0; i < ctx->m; i++) jr.start[i + 1] += jr.start[i];
  jr.entry.resize(static_cast<size_t>(std::max<int64_t>(ctx->nnzJ, 0)));
  std::vector<int64_t> fill(jr.start.begin(), jr.start.end() - 1);
  for (int64_t p = 0; p < ctx->nnzJ; p++) jr.entry[fill[ctx->jacIndexCons[p]]++] = p;
  return jr;
}

// Functions and first derivatives at the internal point p; the internal c and jac then hold
// them. False when the evaluation fails or gives undefined values.
bool evaluateAt(OBX_context *ctx, const double *p) {
  // Overwrites the context's point, values and derivatives, so callers copy what they need before
  // the next evaluation and the driver restores the user-space state at the end.
  for (int32_t j = 0; j < ctx->n; j++) ctx->x[j] = p[j];
  ctx->status = kStatusEvaluatingDerivs;
  ctx->evalDefined = 1;
  toUserSpace(ctx, ctx->presolveData);
  const int fc = callbackForFC(ctx, ctx->app_x, &ctx->app_obj, ctx->app_c, ctx->app_objGrad,
                               ctx->app_jac, ctx->userParams);
  bool ok = fc == 0 && ctx->evalDefined;
  if (ok)
    ok = evalGradient(ctx, ctx->app_x, &ctx->app_obj, ctx->app_c, ctx->app_objGrad, ctx->app_jac,
                      nullptr, nullptr, nullptr, ctx->userParams) == 0;
  // Runs after a failed evaluation too; ok is already false then, and the finiteness loops are
  // skipped.
  toInternalSpace(ctx, ctx->presolveData);
  for (int32_t i = 0; ok && i < ctx->m; i++) ok = isfinite(ctx->c[i]);
  for (int64_t k = 0; ok && k < ctx->nnzJ; k++) ok = isfinite(ctx->jac[k]);
  return ok;
}

// One evaluation at p, and one more at p clipped into the variable bounds when it fails.
bool evaluateClipped(OBX_context *ctx, std::vector<double> &p) {
  if (evaluateAt(ctx, p.data())) return true;
  // The clipped point is written back into p, because the caller builds its linearisation around
  // the point that was actually evaluated.
  for (int32_t j = 0; j < ctx->n; j++) p[j] = std::min(std::max(p[j], ctx->xLoBnds[j]), ctx->xUpBnds[j]);
  return evaluateAt(ctx, p.data());
}

// The rows of one LP, row by row: coefficients over the columns y (n), λ and t, lower bounds.
struct LpRows {
  // The leading 0 makes row r span start[r] to start[r + 1] from the first row on. Row numbers
  // here must equal those in the Clp model, since the duals are read by the same index.
  std::vector<int32_t> start{0};
  std::vector<int32_t> cols;
  std::vector<double> vals;
  std::vector<double> lower, upper;
  int32_t count() const { return static_cast<int32_t>(lower.size()); }
};

// Builds rows for one candidate. A variable at a bound adds its coefficients, times that bound,
// to λ; its y column is fixed at 0 and keeps the coefficients for the cut, the variable
// complemented at an upper bound (u - x).
struct RowBuilder {
  const OBX_context *ctx;
  const int32_t *varMarks;
  const double *xhat;
  LpRows *rows;
  std::vector<double> dense;  // n + 2

  // Meant for variables with mark 0. The lower bound wins when both bounds lie within the
  // tolerance, the same preference as in y() and in the final shift of the cut.
  double atBoundValue(int32_t j) const {
    return fabs(xhat[j] - ctx->xLoBnds[j]) <= kAtBound ? ctx->xLoBnds[j] : ctx->xUpBnds[j];
  }
  void begin() { std::fill(dense.begin(), dense.end(), 0.0); }
  // Adds v times variable j to the current row. For a variable at its upper bound 3 with v = 2,
  // the y column gets -2 and λ gets 6, because 2x = 6 - 2(3 - x). Repeated calls for one variable
  // add up.
  void y(int32_t j, double v) {
    if (varMarks[j] != 0) {
      dense[j] += v;
      return;
    }
    const bool atLower = fabs(xhat[j] - ctx->xLoBnds[j]) <= kAtBound;
    dense[j] += atLower ? v : -v;
    dense[ctx->n] += v * atBoundValue(j);
  }
  // Stores the dense row as sparse entries in increasing column order. Coefficients that cancel to
  // exactly 0 are dropped; begin() must clear the row before the next one.
  void end(double lo, double up) {
    for (int32_t c = 0; c < ctx->n + 2; c++) {
      if (dense[c] == 0.0) continue;
      rows->cols.push_back(c);
      rows->vals.push_back(dense[c]);
    }
    rows->start.push_back(static_cast<int32_t>(rows->cols.size()));
    rows->lower.push_back(lo);
    rows->upper.push_back(up);
  }
};

double timeLimit(OBX_context *ctx) {
  // The smaller of the two limits less the CPU time used so far. A used-up budget still leaves the
  // LP 0.01 seconds.
  const double used = ctx->timers ? cpuTimerElapsed(ctx->timers, kCpuSolve) : 0.0;
  return std::max(kMinSeconds, std::min(ctx->maxtime_cpu, ctx->maxtime_real) - used);
}

// The y coefficient of column j and the λ coefficient of row r.
double coefficientOf(const LpRows &rows, int32_t r, int32_t col) {
  for (int32_t p = rows.start[r]; p < rows.start[r + 1]; p++)
    if (rows.cols[p] == col) return rows.vals[p];
  return 0.0;
}

}  // namespace

// Solves for a split of x̂ into y and x̂ - y, weighted λ and 1 - λ, one part per side of x_k <=
// pi0 or x_k >= pi0 + 1, at the least violation t. The row duals give a cut alpha·x <= beta.
// Constraints marked 2 enter as linearisations between re-solves, at most three solves in total. A
// finished cut goes into the next free slot of the context's arrays, which the caller must have
// allocated; savedBasis must cover the rows of the first LP.
int32_t CUTSliftProjectCut(OBX_context *ctx, int32_t k, double pi0, const double *xhat,
                           const double *cons, const int32_t *types, const int32_t *varMarks,
                           int32_t *savedBasis, const int32_t *conMarks) {
  const int32_t n = ctx->n, m = ctx->m;
  const int32_t lambdaCol = n, tCol = n + 1, numCols = n + 2;
  const double inf = DBL_MAX;
  LpRows rows;
  RowBuilder b{ctx, varMarks, xhat, &rows, std::vector<double>(static_cast<size_t>(numCols), 0.0)};
  // Pair 0, the disjunction.
  b.begin();
  // First side: y_k <= pi0 λ. The second side, x̂_k - y_k >= (pi0 + 1)(1 - λ), is rearranged so
  // that the constant pi0 + 1 - x̂_k becomes the row's lower bound. Neither row has t, so the
  // disjunction itself cannot be relaxed.
  b.y(k, -1.0);
  b.dense[lambdaCol] += pi0;
  b.end(0.0, inf);
  b.begin();
  b.y(k, -1.0);
  b.dense[lambdaCol] += pi0 + 1.0;
  b.end(pi0 + 1.0 - xhat[k], inf);

  const JacobianRows jr = jacobianRows(ctx);
  // Linear constraints marked 1. A constant part of the row (c(x) = a·x + c0) moves into the
  // bound, so that both sides see the constraint itself.
  for (int32_t i = 0; i < m; i++) {
    // ctx->jac may hold derivatives at a point of an earlier candidate. That does no harm for
    // linear rows, whose gradient is constant, while the values in cons must be those at x̂.
    if (conMarks[i] != 1 || ctx->cType[i] != kTypeLinear) continue;
    const double cL = ctx->cLoBnds[i], cU = ctx->cUpBnds[i];
    const bool hasLo = cL > -ctx->bndrange, hasUp = cU < ctx->bndrange;
    if (!hasLo && !hasUp) continue;
    double ax = 0.0;
    for (int64_t q = jr.start[i]; q < jr.start[i + 1]; q++) {
      const int64_t p = jr.entry[q];
      ax += ctx->jac[p] * xhat[ctx->jacIndexVars[p]];
    }
    const double c0 = cons[i] - ax;
    const bool equality = hasLo && hasUp && nearlyEqual(cL, cU);
    // Brings the row to the form sign·c(x) >= sign·bound. A row with two different finite bounds
    // enters with its lower one.
    const double sign = hasLo ? 1.0 : -1.0;
    const double bound = (hasLo ? cL : cU) - c0;
    for (int32_t side = 0; side < 2; side++) {
      b.begin();
      const double s = side == 0 ? sign : -sign;
      for (int64_t q = jr.start[i]; q < jr.start[i + 1]; q++) {
        const int64_t p = jr.entry[q];
        b.y(ctx->jacIndexVars[p], s * ctx->jac[p]);
      }
      b.dense[lambdaCol] += -s * bound;
      // An equality gets no t and equal row bounds, so it holds exactly on both sides; an
      // inequality may be violated by t at cost 1.
      if (!equality) b.dense[tCol] = 1.0;
      // The second side is written for x̂ - y, which moves the row's value at x̂ into the bound.
      // For x1 + x2 >= 1 with value 1.5 at x̂ the bound is 1 - 1.5 = -0.5.
      const double lo = side == 0 ? 0.0 : sign * (bound + c0) - sign * cons[i];
      b.end(lo, equality ? lo : inf);
    }
  }
  // Bounds of the variables that take part in the split.
  for (int32_t j = 0; j < n; j++) {
    // Variables at a bound need no rows here: their y is fixed at 0, and taking the smaller of the
    // two side coefficients later accounts for their sign.
    if (varMarks[j] == 0) continue;
    const double l = ctx->xLoBnds[j], u = ctx->xUpBnds[j];
    if (l > -ctx->bndrange) {
      b.begin();
      b.y(j, 1.0);
      b.dense[lambdaCol] += -l;
      b.dense[tCol] = 1.0;
      b.end(0.0, inf);
      b.begin();
      b.y(j, -1.0);
      b.dense[lambdaCol] += l;
      b.dense[tCol] = 1.0;
      b.end(l - xhat[j], inf);
    }
    if (u < ctx->bndrange) {
      b.begin();
      b.y(j, -1.0);
      b.dense[lambdaCol] += u;
      b.dense[tCol] = 1.0;
      b.end(0.0, inf);
      b.begin();
      b.y(j, 1.0);
      b.dense[lambdaCol] += -u;
      b.dense[tCol] = 1.0;
      b.end(xhat[j] - u, inf);
    }
  }
  // Rows come strictly in pairs, so even numbers belong to the first side and odd ones to the
  // second. The reading of the duals depends on this.
  const int32_t firstRows = rows.count();

  // Column-ordered load.
  std::vector<int32_t> colStart(static_cast<size_t>(numCols) + 1, 0);
  // Turns the row-wise LP into Clp's column order by counting entries per column and then filling;
  // rows are visited in order, so row indices increase within a column.
  for (int32_t c : rows.cols) colStart[c + 1]++;
  for (int32_t c = 0; c < numCols; c++) colStart[c + 1] += colStart[c];
  std::vector<int32_t> rowIndex(rows.cols.size());
  std::vector<double> colValues(rows.cols.size());
  {
    std::vector<int32_t> fill(colStart.begin(), colStart.end() - 1);
    for (int32_t r = 0; r < firstRows; r++) {
      for (int32_t p = rows.start[r]; p < rows.start[r + 1]; p++) {
        const int32_t at = fill[rows.cols[p]]++;
        rowIndex[at] = r;
        colValues[at] = rows.vals[p];
      }
    }
  }
  // The y columns of marked variables stay free, so in the optimal duals the contributions of both
  // sides to such a column balance out.
  std::vector<double> colLo(static_cast<size_t>(numCols), -inf), colUp(static_cast<size_t>(numCols), inf);
  std::vector<double> cost(static_cast<size_t>(numCols), 0.0);
  for (int32_t j = 0; j < n; j++)
    if (varMarks[j] == 0) colLo[j] = colUp[j] = 0.0;
  colLo[lambdaCol] = 0.0;
  colLo[tCol] = 0.0;
  cost[tCol] = 1.0;

  ClpModelHandle *model = clpNewModel();
  if (model == nullptr) return kLiftProjectStopped;
  // Deletes the model on every return below, including those from inside the solve loop.
  struct Release {
    ClpModelHandle *h;
    ~Release() { clpDeleteModel(h); }
  } release{model};
  if (clpLoadProblem(model, numCols, firstRows, colStart.data(), rowIndex.data(), colValues.data(),
                     colLo.data(), colUp.data(), cost.data(), rows.lower.data(),
                     rows.upper.data()) != kClpOk)
    return kLiftProjectStopped;

  bool anyNonlinear = false;
  for (int32_t i = 0; i < m; i++) anyNonlinear = anyNonlinear || conMarks[i] == 2;
  double previous = 0.0;
  std::vector<double> alpha(static_cast<size_t>(n)), alpha1(static_cast<size_t>(n)), alpha2(static_cast<size_t>(n));
  for (int32_t w = 1;; w++) {
    clpSetMaximumSeconds(model, timeLimit(ctx));
    clpSetLogLevel(model, -1);
    clpSetPrimalTolerance(model, kLpTolerance);
    clpSetDualTolerance(model, kLpTolerance);
    int result;
    if (w == 1) {
      // Starts from the row statuses saved for an earlier candidate. Entries of 0 are skipped,
      // which covers the first candidate, when nothing has been saved.
      for (int32_t r = 0; r < firstRows; r++)
        if (savedBasis[r] != 0) clpSetRowStatus(model, r, savedBasis[r]);
      result = clpInitialDualSolve(model);
    } else {
      result = clpDual(model, 0);
    }
    ctx->numLpSolves++;
    // Running into the time limit also ends here, and the driver then gives up the remaining
    // candidates.
    if (result != 0 || clpStatus(model) != kClpStatusOptimal) return kLiftProjectStopped;
    const double objective = clpObjectiveValue(model);
    // Added rows can only raise the minimum of t, so a small rise means that further
    // linearisations bring little. The first solve counts as a large improvement.
    const double improvement = w == 1 ? DBL_MAX : objective - previous;
    previous = objective;
    const double *sol = clpPrimalColumnSolution(model);
    const double *mu = clpDualRowSolution(model);
    const int32_t numRows = rows.count();

    std::fill(alpha1.begin(), alpha1.end(), 0.0);
    std::fill(alpha2.begin(), alpha2.end(), 0.0);
    // The right-hand side is summed from the second side only. Pair 0 is left out of the loop:
    // mu[1] enters here and in alpha2[k].
    double beta = -(pi0 + 1.0) * mu[1];
    for (int32_t r = 2; r < numRows; r++) {
      for (int32_t p = rows.start[r]; p < rows.start[r + 1]; p++) {
        const int32_t c = rows.cols[p];
        if (c < n) {
          // alpha1 and alpha2 are the coefficients each side supports for alpha·x <= beta. The
          // signs differ because second-side rows hold the negated constraint. Fixed y columns
          // count too, which is why the rows keep their coefficients.
          if (r % 2 == 1)
            alpha2[c] += rows.vals[p] * mu[r];
          else
            alpha1[c] -= rows.vals[p] * mu[r];
        }
      }
      // The λ coefficient, not the row bound, is the right-hand side here: it already contains the
      // shift of the variables at a bound.
      if (r % 2 == 1) beta -= coefficientOf(rows, r, lambdaCol) * mu[r];
    }
    alpha2[k] -= mu[1];
    for (int32_t j = 0; j < n; j++)
      alpha[j] = varMarks[j] == 0 ? std::min(alpha1[j], alpha2[j]) : alpha2[j];
    const double muSum = mu[0] + mu[1];
    if (muSum > kStrengthenFloor) {
      for (int32_t j = 0; j < n; j++) {
        if (j == k || (types[j] != 1 && types[j] != kTypeBinary)) continue;
        // Keeps the divisor from being tiny: a sum of 1.2e-8 passes the outer test but leaves the
        // coefficients unchanged.
        if (fabs(muSum) <= kStrengthenMagnitude) continue;
        // Strengthens integer coefficients by shifting the disjunction by a whole multiple of x_j,
        // trying the multiples on both sides of the balance point mj. With alpha1 = 3, alpha = 1
        // and mu[0] = mu[1] = 1, mj is -1 and the coefficient rises from 1 to 2.
        const double mj = (alpha[j] - alpha1[j]) / muSum;
        alpha[j] = std::max(alpha1[j] + floor(mj) * mu[0], alpha[j] - ceil(mj) * mu[1]);
      }
    }
    // Undoes the shift to the bounds, and must follow the strengthening, which works on the
    // shifted variables. At an upper bound u = 1 with alpha = 2 and beta = 3, 2(1 - x) <= 3
    // becomes -2x <= 1.
    for (int32_t j = 0; j < n; j++) {
      if (varMarks[j] != 0) continue;
      const double l = ctx->xLoBnds[j], u = ctx->xUpBnds[j];
      if (fabs(xhat[j] - l) <= kAtBound) {
        beta += alpha[j] * l;
      } else if (fabs(xhat[j] - u) <= kAtBound) {
        beta -= alpha[j] * u;
        alpha[j] = -alpha[j];
      }
    }

    // Without constraints marked 2 there is nothing to linearise, so the first LP already gives
    // the final cut.
    if (w >= kMaxLps || improvement < kMinImprovement || !anyNonlinear) {
      CUTScleanTinyCoefs(ctx, alpha.data());
      // Each slot is app_n wide because the cut is stored in user space. The driver allocates one
      // slot per candidate, and a call fills at most one.
      const int32_t slot = ctx->liftProjectCount;
      CUTScutToUserSpace(ctx, alpha.data(), ctx->liftProjectCoefs + static_cast<size_t>(slot) * ctx->app_n);
      ctx->liftProjectRhs[slot] = beta;
      ctx->liftProjectCount++;
      return kLiftProjectDone;
    }

    // The two disjunctive points; a weight of 0 or 1 leaves one undefined: no cut.
    const double lambda = sol[lambdaCol];
    // Written as a negated test so that a NaN weight is rejected as well.
    if (!(lambda > 0.0 && lambda < 1.0)) return kNoCut;
    std::vector<double> p1(static_cast<size_t>(n)), p2(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; j++) {
      // The two points average back to x̂ with weights λ and 1 - λ. For λ = 0.25, y = 0.25 and x̂
      // = 1.75 they are 1 and 2.
      p1[j] = sol[j] / lambda;
      p2[j] = (xhat[j] - sol[j]) / (1.0 - lambda);
    }
    if (w == 1)
      for (int32_t r = 0; r < firstRows; r++) savedBasis[r] = clpGetRowStatus(model, r);
    // Linearisations at each point, for every constraint marked 2: c(p) + ∇c(p)(x - p) on the
    // side of its finite bound. When a point cannot be evaluated, no pair is appended.
    std::vector<double> c1(static_cast<size_t>(m)), c2(static_cast<size_t>(m));
    std::vector<double> g1(static_cast<size_t>(std::max<int64_t>(ctx->nnzJ, 1)));
    std::vector<double> g2(g1.size());
    const bool ok1 = evaluateClipped(ctx, p1);
    if (ok1) {
      // Copied because the evaluation at p2 overwrites the context's values and Jacobian.
      std::copy(ctx->c, ctx->c + m, c1.begin());
      std::copy(ctx->jac, ctx->jac + ctx->nnzJ, g1.begin());
    }
    const bool ok2 = ok1 && evaluateClipped(ctx, p2);
    if (ok2) {
      std::copy(ctx->c, ctx->c + m, c2.begin());
      std::copy(ctx->jac, ctx->jac + ctx->nnzJ, g2.begin());
    }
    // The next round then solves the same LP again, sees no improvement and writes the cut from
    // it, so a failed evaluation ends the refinement but not the cut.
    if (!ok1 || !ok2) continue;
    const int32_t before = rows.count();
    for (int32_t i = 0; i < m; i++) {
      if (conMarks[i] != 2) continue;
      const bool hasLo = ctx->cLoBnds[i] > -ctx->bndrange;
      const bool hasUp = ctx->cUpBnds[i] < ctx->bndrange;
      if (!hasLo && !hasUp) continue;
      const double sign = hasLo ? 1.0 : -1.0;
      const double bound = hasLo ? ctx->cLoBnds[i] : ctx->cUpBnds[i];
      for (int32_t side = 0; side < 2; side++) {
        const std::vector<double> &g = side == 0 ? g1 : g2;
        const std::vector<double> &p = side == 0 ? p1 : p2;
        const double cv = side == 0 ? c1[i] : c2[i];
        double gp = 0.0, gx = 0.0;
        for (int64_t q = jr.start[i]; q < jr.start[i + 1]; q++) {
          const int64_t e = jr.entry[q];
          gp += g[e] * p[ctx->jacIndexVars[e]];
          gx += g[e] * xhat[ctx->jacIndexVars[e]];
        }
        // The linearised constraint reads sign·g·x + K >= 0. For x² <= 1 at p = 2, sign is -1, c
        // is 4, g is 4 and gp is 8, so K = -(4 - 8 - 1) = 5 and the row says -4x + 5 >= 0, or x <=
        // 1.25. Such a row keeps every feasible point when the constraint is convex.
        const double K = sign * (cv - gp - bound);
        const double s = side == 0 ? 1.0 : -1.0;
        b.begin();
        for (int64_t q = jr.start[i]; q < jr.start[i + 1]; q++) {
          const int64_t e = jr.entry[q];
          b.y(ctx->jacIndexVars[e], s * sign * g[e]);
        }
        b.dense[lambdaCol] += s * K;
        b.dense[tCol] = 1.0;
        // As for the linear rows, the second side is written for x̂ - y, which leaves -sign·gx - K
        // as its bound.
        b.end(side == 0 ? 0.0 : -sign * gx - K, inf);
      }
    }
    const int32_t added = rows.count() - before;
    if (added > 0) {
      std::vector<int32_t> starts(static_cast<size_t>(added) + 1);
      const int32_t base = rows.start[before];
      // Clp expects offsets that begin at 0 for the appended block, while rows.start counts from
      // the first row of the LP.
      for (int32_t r = 0; r <= added; r++) starts[r] = rows.start[before + r] - base;
      clpAddRows(model, added, rows.lower.data() + before, rows.upper.data() + before,
                 starts.data(), rows.cols.data() + base, rows.vals.data() + base);
    }
  }
}

// Chooses the candidates and marks at the barrier point, evaluates the problem there, and solves
// one cut LP sequence per candidate. Cuts and their count are left in the context. The early
// returns before the evaluation need no restore, since the state has not been overwritten yet.
int32_t CUTSaddLiftProject(OBX_context *ctx) {
  if (!cutsBarrierSupported(ctx) || unsupportedElimination(ctx) || ctx->isLsq)
    return kLiftProjectUnsupported;
  SavedEvalState saved;
  saveState(ctx, &saved);
  const int32_t n = ctx->n, m = ctx->m;
  if (cutsVariablesScaled(ctx) || n == 0) return kLiftProjectNothingToDo;
  TempArray<int32_t> types(ctx, countOf(n)), candidates(ctx, countOf(n));
  cutsInternalTypes(ctx, types.get());
  // A copy, so the point stays fixed while the candidates' evaluations change the context.
  std::vector<double> xhat(ctx->barX, ctx->barX + n);
  if (cutsFractionalCandidates(ctx, xhat.data(), types.get(), candidates.get()) == 0)
    return kLiftProjectNothingToDo;

  TempArray<int32_t> rowMarks(ctx, countOf(ctx->lambdaLength));
  CUTSmarkActiveRows(ctx, rowMarks.get(), nullptr, 1);
  std::vector<int32_t> conMarks(static_cast<size_t>(std::max(m, 1)), 0);
  bool anyMarked = false;
  for (int32_t i = 0; i < m; i++) {
    // Marks come per barrier row and are carried over to constraints; mark 1 on a linear
    // constraint puts it into the first LP, mark 2 asks for linearisations.
    conMarks[i] = rowMarks[ctx->barRowOfCon[i]];
    anyMarked = anyMarked || conMarks[i] != 0;
  }
  if (!anyMarked) return kLiftProjectStopped;

  std::vector<int32_t> varMarks(static_cast<size_t>(n));
  int32_t numCandidates = 0;
  for (int32_t j = 0; j < n; j++) {
    const bool inside = xhat[j] - ctx->xLoBnds[j] > kAtBound && ctx->xUpBnds[j] - xhat[j] > kAtBound;
    // 1 is a candidate, 2 another variable away from both bounds, 0 a variable at a bound. A
    // candidate keeps mark 1 however close to a bound it is.
    varMarks[j] = candidates[j] ? 1 : (inside ? 2 : 0);
    // Relies on candidate flags being 0 or 1, as the sum sizes the cut arrays.
    numCandidates += candidates[j];
  }
  // Constraint values and the Jacobian at x̂.
  if (!evaluateAt(ctx, xhat.data())) {
    restoreState(ctx, saved);
    return kLiftProjectStopped;
  }
  // Kept apart from ctx->c, which the evaluations at the disjunctive points overwrite.
  std::vector<double> cons(ctx->c, ctx->c + m);
  // Cuts of an earlier call are discarded here; the returns above leave them in place.
  freeDoubleArray(&ctx->liftProjectCoefs);
  freeDoubleArray(&ctx->liftProjectRhs);
  // The product is formed in 64 bits, because candidates times variables can exceed 32 bits.
  allocDoubleArray(ctx, &ctx->liftProjectCoefs, countOf(static_cast<int64_t>(numCandidates) * ctx->app_n));
  allocDoubleArray(ctx, &ctx->liftProjectRhs, countOf(numCandidates));
  ctx->liftProjectCount = 0;
  // One status per row of the first LP: 2 per pair (disjunction, linear rows, finite bounds).
  int64_t firstRows = 2;
  // Must count at least the rows CUTSliftProjectCut builds, since that function indexes savedBasis
  // by row. A marked linear row without a finite bound is counted here but not built, which merely
  // leaves entries unused.
  for (int32_t i = 0; i < m; i++)
    if (conMarks[i] == 1 && ctx->cType[i] == kTypeLinear) firstRows += 2;
  for (int32_t j = 0; j < n; j++) {
    if (varMarks[j] == 0) continue;
    firstRows += 2 * ((ctx->xLoBnds[j] > -ctx->bndrange) + (ctx->xUpBnds[j] < ctx->bndrange));
  }
  std::vector<int32_t> savedBasis(static_cast<size_t>(firstRows), 0);

  int32_t code = kLiftProjectDone;
  for (int32_t k = 0; k < n; k++) {
    if (!candidates[k]) continue;
    // For x̂_k = 2.4 the split is x_k <= 2 or x_k >= 3; a binary variable is split into 0 and 1
    // whatever its value.
    const double pi0 = types[k] == kTypeBinary ? 0.0 : floor(xhat[k]);
    const int32_t result = CUTSliftProjectCut(ctx, k, pi0, xhat.data(), cons.data(), types.get(),
                                              varMarks.data(), savedBasis.data(), conMarks.data());
    // Cuts already stored for earlier candidates stay, with liftProjectCount telling how many
    // there are.
    if (result == kLiftProjectStopped) {
      code = kLiftProjectStopped;
      break;
    }
  }
  // Reached after an early stop as well, so the caller gets back the point, values, return code
  // and status it had.
  restoreState(ctx, saved);
  return code;
}
