// Seeded small convex MINLPs by callbacks and their answer by enumeration.
#include "support/random_minlp.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <utility>

#include "support/enumeration.h"

namespace random_minlp {

namespace {

// A bound of this magnitude or more counts as missing in the checks below.
constexpr double kInf = 1e20;
// enumerate may run two continuous solves for each assignment, so makeModel shrinks the integer
// ranges until their product is at most this.
constexpr int64_t kMaxAssignments = 48;
// Feasibility and optimality tolerance of the continuous solves behind the reference, tighter than
// that of the solves under test.
constexpr double kReferenceTol = 1e-10;
// The continuous part's point meets the optimality conditions to this, relative to the terms.
constexpr double kConditionsTol = 1e-7;
// A point without continuous variables is feasible when no bound is violated by more.
constexpr double kPureTol = 1e-9;
// Allowed difference of objective values, relative to the reference value but at least this much
// in absolute terms.
constexpr double kValueTol = 1e-6;
// MISQP at its default tolerances: rows hold within feastol 1e-6 relative to their scale, which
// moves them and the value by up to this.
constexpr double kMisqpValueTol = 1e-4;
constexpr double kPointTol = 1e-6;  // bounds, rows and integrality of an answer
// Tolerances and gap of the solve under test, far below the comparison's 1e-6.
constexpr double kSolveTol = 1e-9;
constexpr int kFeasibleStopFirst = -100;  // feasible point that the solve cannot improve
constexpr int kFeasibleStopLast = -103;
constexpr int kExploredFeasible = -403;
constexpr int kExploredInfeasible = -413;
constexpr int kLimitNoPointFirst = -410;  // a limit reached without a feasible point
constexpr int kLimitNoPointLast = -419;
constexpr int kFirstErrorCode = -500;  // input, evaluation and internal errors lie below
constexpr int kActiveSet = 3;
// The same number as kActiveSet, but for another option: this one is a value of mip_method, the
// other a value of algorithm.
constexpr int kMisqp = 3;
// A bound for the local method: a run stuck at an infeasible assignment ends at it (-410).
constexpr int kMisqpIterations = 300;

// All random numbers of a model come from this one engine in sequence, so adding, dropping or
// moving a draw in makeModel changes the models of existing seeds.
class Draw {
 public:
  explicit Draw(unsigned seed) : engine_(seed) {}
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
  // A value in [lo, hi] with two decimals.
  double decimal(double lo, double hi) {
    // Draws whole hundredths: the range -1.2 to 1.2 becomes an integer from -120 to 120, divided
    // by 100.
    return between(static_cast<int>(lo * 100), static_cast<int>(hi * 100)) / 100.0;
  }

 private:
  std::mt19937 engine_;
};

bool isInteger(int type) { return type == OBX_VARTYPE_INTEGER || type == OBX_VARTYPE_BINARY; }

// Softmax weights p of the terms P x + q and the value of the log-sum-exp.
double logSumExp(const Model &m, const double *x, std::vector<double> &p) {
  p.assign(static_cast<size_t>(m.numTerms), 0.0);
  // The largest term is taken out before exp, so the exponents are at most 0 and cannot overflow.
  // Terms 1000 and 999 give 1000 + log(1 + exp(-1)), about 1000.313. At least one term is needed,
  // or the sum would be zero.
  double top = -HUGE_VAL;
  for (int l = 0; l < m.numTerms; l++) {
    double s = m.q[l];
    for (int j = 0; j < m.n; j++) s += m.P[l * m.n + j] * x[j];
    p[l] = s;
    top = std::max(top, s);
  }
  double sum = 0.0;
  for (int l = 0; l < m.numTerms; l++) {
    p[l] = exp(p[l] - top);
    sum += p[l];
  }
  for (int l = 0; l < m.numTerms; l++) p[l] /= sum;
  return top + log(sum);
}

// Objective gradient (n) and the Jacobian of the nonlinear rows (numNonlinear·n by rows).
void derivatives(const Model &m, const double *x, double *grad, double *jac) {
  const int n = m.n;
  for (int i = 0; i < n; i++) {
    grad[i] = m.C[i];
    // Q is symmetric, so the gradient of half x'Qx is simply Q x.
    for (int j = 0; j < n; j++) grad[i] += m.Q[i * n + j] * x[j];
  }
  // Nonlinear rows are numbered by what is present: the log-sum-exp first, then the ball, which is
  // row 0 when it stands alone. Values, Hessian, bounds and multipliers follow the same order.
  int row = 0;
  if (m.numTerms > 0) {
    std::vector<double> p;
    logSumExp(m, x, p);
    for (int j = 0; j < n; j++) {
      double v = 0.0;
      for (int l = 0; l < m.numTerms; l++) v += p[l] * m.P[l * n + j];
      // The gradient of the log-sum-exp is the average of the rows of P under the softmax weights.
      jac[row * n + j] = v;
    }
    row++;
  }
  if (m.hasBall)
    for (int j = 0; j < n; j++) jac[row * n + j] = 2.0 * (x[j] - m.Z[j]);
}

// sigma Q + l0 (sum_l p_l P_l P_l' - v v') + 2 l1 I, full n·n.
void hessian(const Model &m, const double *x, double sigma, const double *lambda, double *H) {
  const int n = m.n;
  for (int k = 0; k < n * n; k++) H[k] = sigma * m.Q[k];
  int row = 0;
  if (m.numTerms > 0) {
    std::vector<double> p, v(static_cast<size_t>(n), 0.0);
    logSumExp(m, x, p);
    for (int l = 0; l < m.numTerms; l++)
      for (int j = 0; j < n; j++) v[j] += p[l] * m.P[l * n + j];
    // Moving row on here makes the ball read lambda[1] when both rows exist and lambda[0] when it
    // is the only one.
    const double l0 = lambda[row++];
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) {
        // This is the covariance of the rows of P under the weights p, which is positive
        // semidefinite; it keeps the row convex.
        double s = -v[i] * v[j];
        for (int l = 0; l < m.numTerms; l++) s += p[l] * m.P[l * n + i] * m.P[l * n + j];
        H[i * n + j] += l0 * s;
      }
  }
  if (m.hasBall) {
    const double l1 = lambda[row];
    for (int i = 0; i < n; i++) H[i * n + i] += 2.0 * l1;
  }
}

void nonlinearValues(const Model &m, const double *x, double *c) {
  int row = 0;
  if (m.numTerms > 0) {
    std::vector<double> p;
    c[row++] = logSumExp(m, x, p);
  }
  if (m.hasBall) {
    double s = 0.0;
    for (int j = 0; j < m.n; j++) s += (x[j] - m.Z[j]) * (x[j] - m.Z[j]);
    c[row] = s;
  }
}

// The user pointer is the Model that defineModel registered. Derivatives are filled in the same
// call only when the request asks for both.
int evalFC(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const Model &m = *static_cast<const Model *>(user);
  *res->obj = m.objective(req->x);
  nonlinearValues(m, req->x, res->c);
  if (req->type == EVALFCGA) derivatives(m, req->x, res->objGrad, res->jac);
  return 0;
}

int evalGA(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  derivatives(*static_cast<const Model *>(user), req->x, res->objGrad, res->jac);
  return 0;
}

int evalH(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  const Model &m = *static_cast<const Model *>(user);
  const int n = m.n;
  std::vector<double> H(static_cast<size_t>(n) * n);
  hessian(m, req->x, *req->sigma, req->lambda, H.data());
  // With no room for a matrix the request is for a product, and the full symmetric H is multiplied
  // by the given vector.
  if (res->hess) {
    // Upper triangle row by row, in the order of the index arrays of defineModel. For n = 3 that
    // is (0,0), (0,1), (0,2), (1,1), (1,2), (2,2); a change in one place needs the same change in
    // the other.
    int k = 0;
    for (int i = 0; i < n; i++)
      for (int j = i; j < n; j++) res->hess[k++] = H[i * n + j];
  } else {
    for (int i = 0; i < n; i++) {
      res->hessVec[i] = 0.0;
      for (int j = 0; j < n; j++) res->hessVec[i] += H[i * n + j] * req->vec[j];
    }
  }
  return 0;
}

// The largest entry of Q, C and A in absolute value, at least 1; checkOptimality multiplies its
// tolerance by it.
double dataSize(const Model &m) {
  double s = 1.0;
  for (double v : m.Q) s = std::max(s, fabs(v));
  for (double v : m.C) s = std::max(s, fabs(v));
  for (double v : m.A) s = std::max(s, fabs(v));
  return s;
}

// Fault text when the multiplier v of an item at value at with bounds lo, up breaks the sign
// rule (at least 0 only at an active upper side, at most 0 only at an active lower side).
std::string sideFault(const char *item, int index, double v, double at, double lo, double up,
                      double tol) {
  char text[200];
  // A side counts as active when multiplier times distance is within tol. A multiplier of 2 at a
  // distance of 1e-3 gives 2e-3, a fault at a tol of 1e-7. A missing side can carry no multiplier
  // at all.
  if (v > tol && (up >= kInf || v * (up - at) > tol)) {
    snprintf(text, sizeof text, "%s %d: multiplier %.6g on the upper side %.6g at %.10g", item,
             index, v, up, at);
    return text;
  }
  if (v < -tol && (lo <= -kInf || -v * (at - lo) > tol)) {
    snprintf(text, sizeof text, "%s %d: multiplier %.6g on the lower side %.6g at %.10g", item,
             index, v, lo, at);
    return text;
  }
  return "";
}

// The integer variables become continuous with both bounds at their assigned value. They stay in
// the model, so points and multipliers keep the variable numbering of the original.
Model fixIntegers(const Model &model, const std::vector<double> &x) {
  Model fixed = model;
  for (int j = 0; j < model.n; j++) {
    if (!isInteger(model.varTypes[j])) continue;
    fixed.varTypes[j] = OBX_VARTYPE_CONTINUOUS;
    fixed.xLo[j] = fixed.xUp[j] = x[j];
  }
  return fixed;
}

// conDuals lists the nonlinear rows first and then the linear ones, and varDuals has one entry for
// each variable.
struct Part {
  int rc = 0;
  double value = 0.0;
  std::vector<double> x, conDuals, varDuals;
};

Part solvePart(const Model &fixed, int algorithm) {
  Part part;
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return part;
  part.rc = defineModel(ctx, fixed);
  if (part.rc == 0) {
    OB_set_int_param_by_name(ctx, "outlev", 0);
    OB_set_int_param_by_name(ctx, "algorithm", algorithm);
    OB_set_double_param_by_name(ctx, "feastol", kReferenceTol);
    OB_set_double_param_by_name(ctx, "opttol", kReferenceTol);
    // The results are read whatever the code is, so callers have to look at rc before they use
    // them.
    part.rc = OB_solve(ctx);
    part.x.assign(static_cast<size_t>(fixed.n), 0.0);
    part.varDuals.assign(static_cast<size_t>(fixed.n), 0.0);
    part.conDuals.assign(static_cast<size_t>(fixed.m()), 0.0);
    OB_get_var_primal_values_all(ctx, part.x.data());
    OB_get_var_dual_values_all(ctx, part.varDuals.data());
    OB_get_con_dual_values_all(ctx, part.conDuals.data());
    OB_get_obj_value(ctx, &part.value);
  }
  OB_free(&ctx);
  return part;
}

// How far the value of a solved part may fall when each row bound is relaxed by the solve
// tolerance of the methods under test (relative to the bound's size): the first-order change,
// the row multipliers times the relaxations.
double valueReach(const Model &fixed, const std::vector<double> &conDuals) {
  // The sides are listed in the row order of the multipliers: log-sum-exp, ball, linear rows.
  std::vector<double> lo, up;
  if (fixed.numTerms > 0) lo.push_back(-kInf), up.push_back(fixed.lseUp);
  if (fixed.hasBall) lo.push_back(-kInf), up.push_back(fixed.ballUp);
  lo.insert(lo.end(), fixed.rowLo.begin(), fixed.rowLo.end());
  up.insert(up.end(), fixed.rowUp.begin(), fixed.rowUp.end());
  double reach = 0.0;
  for (int i = 0; i < fixed.m(); i++) {
    // A positive multiplier belongs to the upper side, any other to the lower one.
    const double side = conDuals[i] > 0.0 ? up[i] : lo[i];
    // A multiplier of 1000 on a side of 3 adds 1000 · 1e-9 · 3 = 3e-6, already more than the 1e-6
    // of the comparison.
    if (fabs(side) < kInf) reach += fabs(conDuals[i]) * kSolveTol * std::max(1.0, fabs(side));
  }
  return reach;
}

// Stops at a feasible point that cannot be improved count as solved here; checkOptimality then
// decides whether the point is good enough.
bool solvedCode(int rc) { return rc == 0 || (rc <= kFeasibleStopFirst && rc >= kFeasibleStopLast); }
bool infeasibleCode(int rc) { return rc <= -200 && rc >= -299; }

// Two binaries and an integer in -1..2 give 2 · 2 · 4 = 16. Continuous variables do not count, and
// a fixed integer counts as 1.
int64_t domainSize(const Model &m) {
  int64_t size = 1;
  for (int j = 0; j < m.n; j++)
    if (isInteger(m.varTypes[j])) size *= static_cast<int64_t>(m.xUp[j] - m.xLo[j]) + 1;
  return size;
}

}  // namespace

double Model::objective(const double *x) const {
  double f = 0.0;
  for (int i = 0; i < n; i++) {
    f += C[i] * x[i];
    for (int j = 0; j < n; j++) f += 0.5 * x[i] * Q[i * n + j] * x[j];
  }
  return f;
}

// c needs room for m() values: nonlinear rows first, then the linear ones.
void Model::constraints(const double *x, double *c) const {
  nonlinearValues(*this, x, c);
  for (int r = 0; r < numRows; r++) {
    double a = 0.0;
    for (int j = 0; j < n; j++) a += A[r * n + j] * x[j];
    c[numNonlinear() + r] = a;
  }
}

// The largest absolute excess over any bound or row side, and 0 for a feasible point. Integrality
// is not looked at; checkSolve measures it separately.
double Model::violation(const double *x) const {
  double worst = 0.0;
  for (int j = 0; j < n; j++) worst = std::max({worst, xLo[j] - x[j], x[j] - xUp[j]});
  std::vector<double> c(static_cast<size_t>(m()));
  constraints(x, c.data());
  int row = 0;
  // Both nonlinear rows have only an upper side, which keeps the feasible set convex.
  if (numTerms > 0) worst = std::max(worst, c[row++] - lseUp);
  if (hasBall) worst = std::max(worst, c[row++] - ballUp);
  for (int r = 0; r < numRows; r++, row++) {
    if (rowLo[r] > -kInf) worst = std::max(worst, rowLo[r] - c[row]);
    if (rowUp[r] < kInf) worst = std::max(worst, c[row] - rowUp[r]);
  }
  return worst;
}

std::string Model::describe() const {
  std::ostringstream s;
  // With 17 significant digits the printed numbers read back as the same doubles, so a failing
  // model can be rebuilt from its text.
  s.precision(17);
  s << "seed " << seed << ": n " << n << "\n  types";
  for (int t : varTypes) s << " " << t;
  s << "\n  lo";
  for (double v : xLo) s << " " << v;
  s << "\n  up";
  for (double v : xUp) s << " " << v;
  s << "\n  Q";
  for (double v : Q) s << " " << v;
  s << "\n  C";
  for (double v : C) s << " " << v;
  if (numTerms > 0) {
    s << "\n  P";
    for (double v : P) s << " " << v;
    s << "\n  q";
    for (double v : q) s << " " << v;
    s << "\n  log-sum-exp <= " << lseUp;
  }
  if (hasBall) {
    s << "\n  Z";
    for (double v : Z) s << " " << v;
    s << "\n  ball <= " << ballUp;
  }
  for (int r = 0; r < numRows; r++) {
    s << "\n  " << rowLo[r] << " <=";
    for (int j = 0; j < n; j++) s << " " << A[r * n + j];
    s << " <= " << rowUp[r];
  }
  s << "\n";
  return s.str();
}

// Draws a point together with the variable bounds and then places the sides of every row around
// it. Each model thus has a feasible assignment, up to rounding.
Model makeModel(unsigned seed) {
  Draw d(seed);
  Model m;
  m.seed = seed;
  const int n = d.between(3, 6);
  m.n = n;
  m.hasBall = d.chance(0.8);
  std::vector<double> point(static_cast<size_t>(n));
  int integers = 0;
  for (int j = 0; j < n; j++) {
    const int kind = d.between(0, 9);
    // Kinds 0 to 3 give a binary, 4 and 5 an integer, the rest a continuous variable. The last
    // variable becomes a binary if no integer has come up, so there is always something to branch
    // on.
    if (kind < 4 || (j == n - 1 && integers == 0)) {
      m.varTypes.push_back(OBX_VARTYPE_BINARY);
      m.xLo.push_back(0);
      m.xUp.push_back(1);
      point[j] = d.between(0, 1);
      integers++;
    } else if (kind < 6) {
      const int lo = d.between(-2, 0);
      m.varTypes.push_back(OBX_VARTYPE_INTEGER);
      m.xLo.push_back(lo);
      m.xUp.push_back(lo + d.between(1, 3));
      point[j] = d.between(lo, static_cast<int>(m.xUp.back()));
      integers++;
    } else {
      m.varTypes.push_back(OBX_VARTYPE_CONTINUOUS);
      // A variable may lack bounds only in a model that has the ball, because the ball keeps the
      // feasible set bounded.
      const bool free = m.hasBall && d.chance(0.5);
      m.xLo.push_back(free ? -kInf : -d.between(0, 3));
      m.xUp.push_back(free && d.chance(0.7) ? kInf : d.between(1, 3));
      // The point is drawn from the part of the box within -2..2, which keeps it finite when a
      // bound is missing.
      const double lo = std::max(m.xLo.back(), -2.0), up = std::min(m.xUp.back(), 2.0);
      point[j] = lo + (up - lo) * d.between(0, 100) / 100.0;
    }
  }
  // The enumeration stays within its budget: the widest integer range shrinks around the point.
  while (domainSize(m) > kMaxAssignments) {
    // Ties go to the first variable. Six binaries make 64 assignments, so the first one is fixed
    // and 32 remain. Every pass narrows a range, so the loop ends.
    int widest = -1;
    for (int j = 0; j < n; j++)
      if (isInteger(m.varTypes[j]) &&
          (widest < 0 || m.xUp[j] - m.xLo[j] > m.xUp[widest] - m.xLo[widest]))
        widest = j;
    if (m.xUp[widest] - m.xLo[widest] <= 1.0) {
      // A range of two values cannot shrink by one end without a choice, so the variable is fixed
      // at the value of the point.
      m.xLo[widest] = m.xUp[widest] = point[widest];
    } else if (point[widest] < m.xUp[widest]) {
      // The upper end goes first, unless the point sits there; then the lower end moves up. The
      // point stays inside either way.
      m.xUp[widest] -= 1.0;
    } else {
      m.xLo[widest] += 1.0;
    }
  }
  // Q = B'B with 1 to n rows of two-decimal entries.
  m.Q.assign(static_cast<size_t>(n) * n, 0.0);
  // A product B'B is positive semidefinite, so the objective is convex. With fewer rows than
  // variables Q is singular, and some directions have no curvature.
  const int k = d.between(1, n);
  for (int r = 0; r < k; r++) {
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    for (int j = 0; j < n; j++)
      if (d.chance(0.7)) b[j] = d.decimal(-1.2, 1.2);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) m.Q[i * n + j] += b[i] * b[j];
  }
  for (int j = 0; j < n; j++) m.C.push_back(d.decimal(-4, 4));
  // A model unbounded below in a free direction gets the ball.
  bool free = false;
  for (int j = 0; j < n; j++) free = free || m.xLo[j] <= -kInf || m.xUp[j] >= kInf;
  if (free) m.hasBall = true;
  // A model without the ball always gets the log-sum-exp, so there is at least one nonlinear row
  // for the callback.
  if (d.chance(0.7) || !m.hasBall) {
    m.numTerms = d.between(2, 3);
    for (int l = 0; l < m.numTerms; l++) {
      for (int j = 0; j < n; j++) m.P.push_back(d.chance(0.7) ? d.decimal(-1.2, 1.2) : 0.0);
      m.q.push_back(d.decimal(-1, 1));
    }
    std::vector<double> p;
    // The side is the row's value at the point plus a slack of 0 to 1, so the point satisfies it.
    m.lseUp = logSumExp(m, point.data(), p) + d.decimal(0, 1);
  }
  if (m.hasBall) {
    // The centre is moved from the point by up to 2 in each coordinate, in steps of a half.
    for (int j = 0; j < n; j++) m.Z.push_back(point[j] + d.between(-4, 4) / 2.0);
    double s = 0.0;
    for (int j = 0; j < n; j++) s += (point[j] - m.Z[j]) * (point[j] - m.Z[j]);
    // The slack of at least 0.1 puts the point strictly inside the ball.
    m.ballUp = s + d.decimal(0.1, 2);
  }
  m.numRows = d.between(0, 2);
  for (int r = 0; r < m.numRows; r++) {
    double a = 0.0;
    for (int j = 0; j < n; j++) {
      const double coef = d.chance(0.5) ? d.decimal(-2, 2) : 0.0;
      m.A.push_back(coef);
      a += coef * point[j];
    }
    // Kind 0 has only a lower side, kind 1 only an upper one, kind 2 both. A slack of zero puts
    // the point right on the side.
    const int kind = d.between(0, 2);
    m.rowLo.push_back(kind == 1 ? -kInf : a - d.decimal(0, 1));
    m.rowUp.push_back(kind == 0 ? kInf : a + d.decimal(0, 1));
  }
  return m;
}

// Expects a context without variables or constraints, as all indices start at 0. The first nonzero
// code skips the remaining calls and is returned.
int defineModel(OB_context *ctx, const Model &model) {
  const int n = model.n;
  const int k = model.numNonlinear();
  int rc = OB_add_vars(ctx, n, nullptr);
  if (rc == 0) rc = OB_set_var_types_all(ctx, model.varTypes.data());
  if (rc == 0) rc = OB_set_var_lobnds_all(ctx, model.xLo.data());
  if (rc == 0) rc = OB_set_var_upbnds_all(ctx, model.xUp.data());
  if (rc == 0) rc = OB_add_cons(ctx, model.m(), nullptr);
  std::vector<double> lo, up;
  if (model.numTerms > 0) lo.push_back(-kInf), up.push_back(model.lseUp);
  if (model.hasBall) lo.push_back(-kInf), up.push_back(model.ballUp);
  lo.insert(lo.end(), model.rowLo.begin(), model.rowLo.end());
  up.insert(up.end(), model.rowUp.begin(), model.rowUp.end());
  if (rc == 0) rc = OB_set_con_lobnds_all(ctx, lo.data());
  if (rc == 0) rc = OB_set_con_upbnds_all(ctx, up.data());
  // Linear rows follow the k nonlinear ones, and zero coefficients are left out of the pattern.
  for (int r = 0; r < model.numRows && rc == 0; r++)
    for (int j = 0; j < n && rc == 0; j++)
      if (model.A[r * n + j] != 0.0) rc = OB_add_con_linear_term(ctx, k + r, j, model.A[r * n + j]);
  std::vector<int> cons;
  for (int i = 0; i < k; i++) cons.push_back(i);
  EvalCallback *cb = nullptr;
  // A single callback evaluates the objective and the rows 0 to k - 1; the linear rows are handed
  // over as plain terms.
  if (rc == 0) rc = OB_add_eval_callback(ctx, 1, k, cons.data(), evalFC, &cb);
  // The callbacks get the address of the model, so the model must outlive every solve of this
  // context. They only read it, which makes the const_cast harmless.
  if (rc == 0) rc = OB_set_cb_user_params(ctx, cb, const_cast<Model *>(&model));
  if (rc == 0) rc = OB_set_cb_grad(ctx, cb, -1, nullptr, -2, nullptr, nullptr, evalGA);
  std::vector<int> h1, h2;
  // Index pairs of the dense upper triangle, in the order in which evalH writes its values.
  for (int i = 0; i < n; i++)
    for (int j = i; j < n; j++) h1.push_back(i), h2.push_back(j);
  if (rc == 0)
    rc = OB_set_cb_hess(ctx, cb, static_cast<int64_t>(h1.size()), h1.data(), h2.data(), evalH);
  return rc;
}

// Checks stationarity, feasibility and the multipliers' signs, and returns the first fault as text
// or an empty string. Multipliers are added to the gradient, so a positive one belongs to an upper
// side. For a convex model with its integers fixed these conditions are enough for an optimum.
std::string checkOptimality(const Model &model, const double *x, const double *conDuals,
                            const double *varDuals, double tol) {
  const int n = model.n;
  const int k = model.numNonlinear();
  const double scale = dataSize(model);
  std::vector<double> grad(static_cast<size_t>(n)), jac(static_cast<size_t>(k) * n);
  derivatives(model, x, grad.data(), jac.data());
  // r collects the Lagrangian gradient and size the absolute values of its terms plus 1. Large
  // terms that cancel are thus judged relative to their own size.
  std::vector<double> r(grad), size(static_cast<size_t>(n), 1.0);
  for (int j = 0; j < n; j++) size[j] += fabs(grad[j]);
  auto addRow = [&](int i, const double *row) {
    for (int j = 0; j < n; j++) {
      const double term = row[j] * conDuals[i];
      r[j] += term;
      size[j] += fabs(term);
    }
  };
  for (int i = 0; i < k; i++) addRow(i, &jac[i * n]);
  // Linear rows take their multipliers after the k nonlinear ones.
  for (int i = 0; i < model.numRows; i++) addRow(k + i, &model.A[i * n]);
  char text[200];
  for (int j = 0; j < n; j++) {
    // The bound multipliers come in last and have to cancel whatever the rows leave over.
    r[j] += varDuals[j];
    size[j] += fabs(varDuals[j]);
    if (fabs(r[j]) > tol * scale * size[j]) {
      snprintf(text, sizeof text, "variable %d: Lagrangian gradient %.6g", j, r[j]);
      return text;
    }
  }
  const double viol = model.violation(x);
  if (viol > tol * scale) {
    snprintf(text, sizeof text, "violation %.6g", viol);
    return text;
  }
  std::vector<double> c(static_cast<size_t>(model.m()));
  model.constraints(x, c.data());
  std::vector<double> lo, up;
  if (model.numTerms > 0) lo.push_back(-kInf), up.push_back(model.lseUp);
  if (model.hasBall) lo.push_back(-kInf), up.push_back(model.ballUp);
  lo.insert(lo.end(), model.rowLo.begin(), model.rowLo.end());
  up.insert(up.end(), model.rowUp.begin(), model.rowUp.end());
  const double sideTol = tol * scale;
  for (int i = 0; i < model.m(); i++) {
    const std::string f = sideFault("constraint", i, conDuals[i], c[i], lo[i], up[i], sideTol);
    if (!f.empty()) return f;
  }
  for (int j = 0; j < n; j++) {
    const std::string f =
        sideFault("variable", j, varDuals[j], x[j], model.xLo[j], model.xUp[j], sideTol);
    if (!f.empty()) return f;
  }
  return "";
}

// Runs through all integer assignments, solves the continuous rest of each and keeps the best.
// Assignments that cannot be decided are counted in unsettled with their reasons, and a caller
// should look at that count before relying on the answer.
Answer enumerate(const Model &model) {
  const int n = model.n;
  Answer best;
  // The value of each feasible assignment less its reach, with the assignment's text.
  std::vector<std::pair<double, std::string>> lowest;
  bool continuous = false;
  for (int j = 0; j < n; j++) continuous = continuous || !isInteger(model.varTypes[j]);
  // The integers start at their lower bounds, the first assignment. Continuous entries are set to
  // 0 instead, since their lower bound may be -1e20, and they are replaced by the solved part
  // later.
  std::vector<double> x(model.xLo);
  for (int j = 0; j < n; j++)
    if (!isInteger(model.varTypes[j])) x[j] = 0.0;
  for (;;) {
    std::ostringstream assignment;
    for (int j = 0; j < n; j++)
      if (isInteger(model.varTypes[j])) assignment << " " << x[j];
    double value = 0.0;
    std::vector<double> point(x);
    bool feasible = false;
    // Without continuous variables there is nothing to solve, and the assignment itself is tested.
    if (!continuous) {
      feasible = model.violation(x.data()) <= kPureTol;
      value = model.objective(x.data());
    } else {
      const Model fixed = fixIntegers(model, x);
      // The interior point at these tolerances may end at a limit on an infeasible part, and
      // a claim of infeasibility needs a second opinion: the active-set algorithm decides.
      Part part = solvePart(fixed, 0);
      if (!solvedCode(part.rc)) part = solvePart(fixed, kActiveSet);
      if (solvedCode(part.rc)) {
        const std::string fault = checkOptimality(fixed, part.x.data(), part.conDuals.data(),
                                                  part.varDuals.data(), kConditionsTol);
        if (fault.empty()) {
          feasible = true;
          // The value is computed from the point and not taken from the solver, so all assignments
          // are compared by the same formula.
          value = model.objective(part.x.data());
          point = part.x;
          lowest.emplace_back(value - valueReach(fixed, part.conDuals), assignment.str());
        } else {
          // A point that fails the conditions is not used as a candidate, so the best value may be
          // too high; the count records that doubt.
          best.unsettled++;
          best.reasons += "assignment" + assignment.str() + ": " + fault + "\n";
        }
      } else if (!infeasibleCode(part.rc)) {
        best.unsettled++;
        best.reasons +=
            "assignment" + assignment.str() + ": code " + std::to_string(part.rc) + "\n";
      }
    }
    // The strict comparison keeps the first of several assignments with equal values.
    if (feasible && (!best.feasible || value < best.value)) {
      best.feasible = true;
      best.value = value;
      best.x = point;
    }
    if (!nextAssignment(x, model.xLo, model.xUp,
                        [&](size_t j) { return isInteger(model.varTypes[j]); }))
      break;
  }
  // An assignment whose value falls below the optimum's margin once its rows are relaxed by the
  // tolerance of the solves under test (a large multiplier: a ball that meets the assignment's
  // box in a single point) leaves the answer undecided at the comparison's 1e-6.
  if (best.feasible) {
    // For a best value of 50 the floor is 50 - 5e-5. The best assignment is tested too, as its own
    // value may fall by more than that.
    const double floor = best.value - kValueTol * std::max(1.0, fabs(best.value));
    for (const auto &[low, text] : lowest) {
      if (low >= floor) continue;
      std::ostringstream reason;
      reason.precision(10);
      reason << "assignment" << text << ": value falls to " << low << " within the tolerance\n";
      best.unsettled++;
      best.reasons += reason.str();
    }
  }
  return best;
}

// Each entry gives a name, the mip_method value, the mip_lpalg value (0 leaves that option alone)
// and further integer options. The list is built at the first call, and the returned reference
// stays valid.
const std::vector<Setting> &settings() {
  static const std::vector<Setting> all = {
      {"Auto", 0},  {"Tree", 1},        {"Hqg", 2},
      {"Misqp", 3}, {"BranchBound", 4}, {"HqgInteriorMaster", 2, 1},
      {"TreeMostFracDepth", 1, 0, {{"mip_branchrule", 1}, {"mip_selectrule", 1}}},
      // Without mip_restart 0 the search branches most fractional until it restarts, which
      // these small trees never do.
      {"TreeStrongCombo", 1, 0,
       {{"mip_restart", 0}, {"mip_branchrule", 3}, {"mip_selectrule", 3}}},
      {"TreeReliability", 1, 0,
       {{"mip_restart", 0}, {"mip_branchrule", 2}, {"mip_pseudoinit", 2}}},
      {"TreePseudoCost", 1, 0, {{"mip_restart", 0}, {"mip_branchrule", 2}}},
      {"TreeInteriorNodes", 1, 0, {{"mip_nodealg", 1}, {"mip_rootalg", 3}}},
      {"TreeActiveNodes", 1, 0, {{"mip_nodealg", 3}, {"mip_rootalg", 1}}},
      {"TreeHeuristicsCuts", 1, 0,
       {{"mip_heuristic_strategy", 3}, {"mip_cutting_plane", 1}, {"mip_mir", 2},
        {"mip_liftproject", 1}}},
      {"TreeThreads", 1, 0, {{"mip_numthreads", 4}}},
      {"TreeSqpRoot", 1, 0, {{"mip_rootalg", 4}, {"mip_selectrule", 2}}},
      {"TreeMpec", 1, 0, {{"mip_intvar_strategy", 2}}},
      // The nonlinear MIR and lift-and-project cuts of the root's interior-point solves.
      {"BranchBoundCuts", 4, 0,
       {{"mip_cutting_plane", 1}, {"mip_mir", 2}, {"mip_liftproject", 1}}}};
  return all;
}

// Solves the model under one setting and returns an empty string on agreement, otherwise the
// setting, the mismatch and the model's data. The unsettled count of answer is not looked at here.
std::string checkSolve(const Model &model, const Answer &answer, const Setting &setting) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return "OB_new failed";
  std::ostringstream problem;
  problem.precision(12);
  int rc = defineModel(ctx, model);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "outlev", 0);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "mip_method", setting.method);
  if (rc == 0 && setting.lpalg != 0) rc = OB_set_int_param_by_name(ctx, "mip_lpalg", setting.lpalg);
  for (const Option &option : setting.options)
    if (rc == 0) rc = OB_set_int_param_by_name(ctx, option.name, option.value);
  if (rc == 0) rc = OB_set_double_param_by_name(ctx, "mip_opt_gap_abs", kSolveTol);
  if (rc == 0) rc = OB_set_double_param_by_name(ctx, "mip_opt_gap_rel", kSolveTol);
  // MISQP, a local method, keeps its default tolerances: at 1e-9 it stops at the optimum with a
  // feasibility error of 1e-8 and calls it infeasible.
  const bool misqp = setting.method == kMisqp;
  // Binaries turned into complementarity pairs make the model non-convex: the search is then a
  // heuristic whose optimality and infeasibility claims are not proofs.
  bool heuristic = false;
  for (const Option &option : setting.options)
    heuristic = heuristic || (strcmp(option.name, "mip_intvar_strategy") == 0 && option.value == 2);
  if (rc == 0 && !misqp) rc = OB_set_double_param_by_name(ctx, "feastol", kSolveTol);
  if (rc == 0 && !misqp) rc = OB_set_double_param_by_name(ctx, "opttol", kSolveTol);
  // MISQP gets an iteration limit in place of the tight tolerances.
  if (rc == 0 && misqp) rc = OB_set_int_param_by_name(ctx, "maxit", kMisqpIterations);
  if (rc != 0) {
    problem << "definition failed with " << rc;
  } else {
    rc = OB_solve(ctx);
    double value = 0.0;
    std::vector<double> x(static_cast<size_t>(model.n), 0.0);
    OB_get_obj_value(ctx, &value);
    OB_get_var_primal_values_all(ctx, x.data());
    const bool infeasible = infeasibleCode(rc) || rc == kExploredInfeasible;
    // MISQP's -403 says only that it found an integer feasible point.
    const bool claimsOptimal = rc == 0 || (rc == kExploredFeasible && !misqp);
    // For a reference of 250 this allows 2.5e-4, and for MISQP 2.5e-2.
    const double tol = (misqp ? kMisqpValueTol : kValueTol) * std::max(1.0, fabs(answer.value));
    double integrality = 0.0;
    for (int j = 0; j < model.n; j++)
      if (isInteger(model.varTypes[j]))
        integrality = std::max(integrality, fabs(x[j] - round(x[j])));
    const double pointTol = misqp ? kMisqpValueTol : kPointTol;
    // The point is tested against the model itself, so a right value at an infeasible or
    // fractional point still fails.
    const bool pointHolds = model.violation(x.data()) <= pointTol && integrality <= kPointTol;
    // A limit reached without a feasible point claims nothing (MISQP and the heuristic search).
    const bool limitWithoutPoint =
        (misqp || heuristic) && rc <= kLimitNoPointFirst && rc >= kLimitNoPointLast;
    // The order of the branches matters: error codes fail under every setting, even where an
    // excused limit or a heuristic would accept other codes.
    if (rc <= kFirstErrorCode) {
      problem << "code " << rc << " (an error) value " << value;
    } else if (limitWithoutPoint) {
      // nothing to compare
    } else if (heuristic) {
      // The heuristic search may miss the optimum or the feasible set. Only a bad point, or a
      // value below the proven optimum, counts against it.
      if (!infeasible && !pointHolds)
        problem << "code " << rc << " value " << value << " at a point off by "
                << std::max(model.violation(x.data()), integrality);
      else if (!infeasible && answer.feasible && value < answer.value - tol)
        problem << "code " << rc << " value " << value << ", below the optimum " << answer.value;
    } else if (!answer.feasible) {
      // Every code that does not claim infeasibility fails here.
      if (!infeasible) problem << "code " << rc << " value " << value << ", expected infeasible";
    } else if (infeasible) {
      problem << "code " << rc << ", expected " << answer.value;
    } else if (claimsOptimal && fabs(value - answer.value) > tol) {
      problem << "code " << rc << " value " << value << ", expected " << answer.value;
    } else if (!claimsOptimal && (!misqp || value < answer.value - tol)) {
      // A code without a claim of optimality fails for the exact methods. MISQP may stop above the
      // optimum, but a value clearly below it cannot be right.
      problem << "code " << rc << " value " << value << ", expected " << answer.value;
    } else if (!pointHolds) {
      problem << "code " << rc << " value " << value << " at a point off by "
              << std::max(model.violation(x.data()), integrality);
    }
  }
  OB_free(&ctx);
  const std::string text = problem.str();
  if (text.empty()) return text;
  // The model's text goes with the message, so the failure can be reproduced without the
  // generator.
  return std::string(setting.name) + ": " + text + "\n" + model.describe();
}

}  // namespace random_minlp
