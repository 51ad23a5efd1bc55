// Seeded small SOCPs, feasible and bounded by construction, and the check of a solve against
// the optimality conditions.
#include "support/random_socp.h"

#include <math.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace random_socp {

namespace {

constexpr double kInf = OBX_INFBOUND;
// Tolerances and barrier-parameter rules (0 automatic, 1 monotone, 4 damped predictor-corrector)
// of the reference's solves, in the order they are tried. A solve that stops optimal at 1e-10
// may still miss the check's 1e-8 on stationarity (its multipliers are its own, the check fits
// them on the active rows), so tighter solves come last.
constexpr struct {
  double tol;
  int muRule;
} kReferenceSolves[] = {{1e-10, 0}, {1e-10, 4}, {1e-10, 1}, {1e-11, 0},
                        {1e-11, 1}, {1e-9, 0},  {1e-8, 0}};
// Optimality check of the reference: tight enough that its objective is within kCompareTol.
constexpr double kCheckTol = 1e-8;
constexpr double kCompareTol = 1e-6;  // objective of a setting against the reference
// Tolerances of the solves under test, tight enough for their objective to meet kCompareTol.
constexpr double kSettingTol = 1e-8;
// Codes of a stop at a feasible point that the solve could not improve.
constexpr int kFeasibleStopFirst = -100;
constexpr int kFeasibleStopLast = -103;
constexpr double kFeasibleTol = 1e-6;  // rows and bounds at a setting's point
// Below this size (relative to the row's data) A x + b counts as the apex of the cone.
constexpr double kApexTol = 1e-5;
// Rows and bounds of the reference's point: met within kPrimalTol, active within kActiveTol
// (relative to max(1, |bound|)).
constexpr double kPrimalTol = 1e-8;
constexpr double kActiveTol = 1e-7;

class Draw {
 public:
  explicit Draw(unsigned seed) : engine_(seed) {}
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  bool chance(double p) { return uniform(0.0, 1.0) < p; }
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(engine_);
  }
  // A value in [lo, hi] with two decimals, as data are usually written.
  double rounded(double lo, double hi) { return round(uniform(lo, hi) * 100.0) / 100.0; }
  double nonzero(double size) {
    double v = 0.0;
    while (v == 0.0) v = rounded(-size, size);
    return v;
  }

 private:
  std::mt19937 engine_;
};

// A x + b of a norm row.
std::vector<double> normArgument(const NormRow &r, const double *x) {
  std::vector<double> u(r.constants);
  for (size_t e = 0; e < r.coefs.size(); e++) u[r.coords[e]] += r.coefs[e] * x[r.vars[e]];
  return u;
}

double norm2(const std::vector<double> &v) {
  double s = 0.0;
  for (double a : v) s += a * a;
  return sqrt(s);
}

double rowValue(const Model &model, int i, const double *x) {
  const int k = static_cast<int>(model.norms.size());
  if (i < k) {
    const NormRow &r = model.norms[i];
    double v = norm2(normArgument(r, x));
    for (size_t e = 0; e < r.linVars.size(); e++) v += r.linCoefs[e] * x[r.linVars[e]];
    return v;
  }
  const LinearRow &r = model.linear[i - k];
  double v = 0.0;
  for (int j = 0; j < model.n; j++) v += r.a[j] * x[j];
  return v;
}

double rowLower(const Model &model, int i) {
  const int k = static_cast<int>(model.norms.size());
  return i < k ? -kInf : model.linear[i - k].lo;
}

double rowUpper(const Model &model, int i) {
  const int k = static_cast<int>(model.norms.size());
  return i < k ? model.norms[i].up : model.linear[i - k].up;
}

// Solves the small system M w = b (size d) by elimination with partial pivoting; false when M
// is singular.
bool solveSmall(std::vector<double> M, std::vector<double> b, int d, std::vector<double> *w) {
  for (int c = 0; c < d; c++) {
    int p = c;
    for (int r = c + 1; r < d; r++)
      if (fabs(M[r * d + c]) > fabs(M[p * d + c])) p = r;
    if (fabs(M[p * d + c]) < 1e-14) return false;
    for (int k = 0; k < d; k++) std::swap(M[c * d + k], M[p * d + k]);
    std::swap(b[c], b[p]);
    for (int r = c + 1; r < d; r++) {
      const double f = M[r * d + c] / M[c * d + c];
      for (int k = c; k < d; k++) M[r * d + k] -= f * M[c * d + k];
      b[r] -= f * b[c];
    }
  }
  w->assign(d, 0.0);
  for (int c = d - 1; c >= 0; c--) {
    double s = b[c];
    for (int k = c + 1; k < d; k++) s -= M[c * d + k] * (*w)[k];
    (*w)[c] = s / M[c * d + c];
  }
  return true;
}

std::string describeResult(const Result &r) {
  std::ostringstream out;
  out.precision(12);
  out << "code " << r.code << ", objective " << r.obj << ", x =";
  for (double v : r.x) out << " " << v;
  return out.str();
}

void addVarBounds(Draw &draw, double x0, double *lo, double *up) {
  const int kind = draw.between(0, 9);
  *lo = -kInf;
  *up = kInf;
  if (kind == 0) {
    *lo = *up = x0;
  } else if (kind <= 2) {
    *lo = x0 - draw.rounded(0.1, 2.0);
  } else if (kind <= 4) {
    *up = x0 + draw.rounded(0.1, 2.0);
  } else if (kind <= 6) {
    *lo = x0 - draw.rounded(0.1, 2.0);
    *up = x0 + draw.rounded(0.1, 2.0);
  }
}

}  // namespace

double Model::objective(const double *x) const {
  double f = 0.0;
  for (int j = 0; j < n; j++) f += cost[j] * x[j];
  return f;
}

double Model::violation(const double *x) const {
  double worst = 0.0;
  auto over = [&](double v, double lo, double up) {
    if (lo > -kInf) worst = fmax(worst, (lo - v) / fmax(1.0, fabs(lo)));
    if (up < kInf) worst = fmax(worst, (v - up) / fmax(1.0, fabs(up)));
  };
  for (int j = 0; j < n; j++) over(x[j], xLo[j], xUp[j]);
  for (int i = 0; i < m(); i++) over(rowValue(*this, i, x), rowLower(*this, i), rowUpper(*this, i));
  return worst;
}

std::string Model::describe() const {
  std::ostringstream out;
  out.precision(17);
  out << "seed " << seed << ": " << (objGoal ? "maximise" : "minimise");
  for (int j = 0; j < n; j++) out << " " << cost[j] << " x" << j;
  out << "\n";
  for (const NormRow &r : norms) {
    out << "  ||A x + b|| + g x <= " << r.up << ", A:";
    for (size_t e = 0; e < r.coefs.size(); e++)
      out << " (" << r.coords[e] << ", x" << r.vars[e] << ", " << r.coefs[e] << ")";
    out << " b:";
    for (double b : r.constants) out << " " << b;
    out << " g:";
    for (size_t e = 0; e < r.linVars.size(); e++) out << " " << r.linCoefs[e] << " x" << r.linVars[e];
    out << "\n";
  }
  for (const LinearRow &r : linear) {
    out << "  " << r.lo << " <=";
    for (int j = 0; j < n; j++)
      if (r.a[j] != 0.0) out << " " << r.a[j] << " x" << j;
    out << " <= " << r.up << "\n";
  }
  out << "  bounds:";
  for (int j = 0; j < n; j++) out << " [" << xLo[j] << ", " << xUp[j] << "]";
  return out.str();
}

Model makeModel(unsigned seed) {
  Draw draw(seed);
  Model model;
  model.seed = seed;
  model.n = draw.between(2, 6);
  const int n = model.n;
  std::vector<double> x0(n);
  for (double &v : x0) v = draw.rounded(-3.0, 3.0);
  model.xLo.resize(n);
  model.xUp.resize(n);
  for (int j = 0; j < n; j++) addVarBounds(draw, x0[j], &model.xLo[j], &model.xUp[j]);

  // The cost is -Σ y_k (A_k'w_k + g_k) - Σ μ_r a_r - ν with y >= 0, ‖w_k‖ <= 1 and the signs of
  // μ and ν those of the finite sides: weak duality bounds the objective below.
  std::vector<double> cost(n, 0.0);
  const int numNorms = draw.between(1, 3);
  bool anyWeight = false;
  for (int k = 0; k < numNorms; k++) {
    NormRow r;
    r.nCoords = draw.between(1, 3);
    for (int p = 0; p < r.nCoords; p++) {
      const int entries = draw.between(1, 2);
      for (int e = 0; e < entries; e++) {
        r.coords.push_back(p);
        r.vars.push_back(draw.between(0, n - 1));
        r.coefs.push_back(draw.nonzero(2.0));
      }
      r.constants.push_back(draw.rounded(-1.0, 1.0));
    }
    const int terms = draw.between(0, 2);
    for (int e = 0; e < terms; e++) {
      r.linVars.push_back(draw.between(0, n - 1));
      r.linCoefs.push_back(draw.nonzero(1.0));
    }
    double at = norm2(normArgument(r, x0.data()));
    for (size_t e = 0; e < r.linVars.size(); e++) at += r.linCoefs[e] * x0[r.linVars[e]];
    r.up = at + draw.rounded(0.1, 2.0);
    const double y = (k == numNorms - 1 && !anyWeight) || draw.chance(0.7)
                         ? draw.rounded(0.1, 2.0)
                         : 0.0;
    if (y > 0.0) {
      anyWeight = true;
      std::vector<double> w(r.nCoords);
      for (double &v : w) v = draw.uniform(-1.0, 1.0);
      const double size = norm2(w);
      const double length = draw.uniform(0.3, 1.0);
      for (double &v : w) v = size > 0.0 ? v * length / size : 0.0;
      for (size_t e = 0; e < r.coefs.size(); e++)
        cost[r.vars[e]] -= y * r.coefs[e] * w[r.coords[e]];
      for (size_t e = 0; e < r.linVars.size(); e++) cost[r.linVars[e]] -= y * r.linCoefs[e];
    }
    model.norms.push_back(r);
  }
  const int numLinear = draw.between(0, 3);
  for (int k = 0; k < numLinear; k++) {
    LinearRow r;
    r.a.assign(n, 0.0);
    const int entries = draw.between(1, std::min(3, n));
    for (int e = 0; e < entries; e++) r.a[draw.between(0, n - 1)] = draw.nonzero(2.0);
    double at = 0.0;
    for (int j = 0; j < n; j++) at += r.a[j] * x0[j];
    const int kind = draw.between(0, 3);  // <=, >=, ranged, equal
    r.lo = kind == 1 || kind == 2 ? at - draw.rounded(0.1, 2.0) : kind == 3 ? at : -kInf;
    r.up = kind == 0 || kind == 2 ? at + draw.rounded(0.1, 2.0) : kind == 3 ? at : kInf;
    if (draw.chance(0.5)) {
      double mu = draw.rounded(0.1, 2.0);
      if (!(r.up < kInf) || (r.lo > -kInf && draw.chance(0.5))) mu = -mu;
      for (int j = 0; j < n; j++) cost[j] -= mu * r.a[j];
    }
    model.linear.push_back(r);
  }
  for (int j = 0; j < n; j++) {
    const bool hasLo = model.xLo[j] > -kInf, hasUp = model.xUp[j] < kInf;
    if ((!hasLo && !hasUp) || !draw.chance(0.5)) continue;
    double nu = draw.rounded(0.1, 2.0);
    if (!hasUp || (hasLo && draw.chance(0.5))) nu = -nu;
    cost[j] -= nu;
  }
  model.objGoal = draw.chance(0.25) ? 1 : 0;
  model.cost = cost;
  if (model.objGoal == 1)
    for (double &c : model.cost) c = -c;
  return model;
}

int defineModel(OB_context *ctx, const Model &model) {
  const int n = model.n;
  int rc = OB_add_vars(ctx, n, nullptr);
  if (rc == 0) rc = OB_set_var_lobnds_all(ctx, model.xLo.data());
  if (rc == 0) rc = OB_set_var_upbnds_all(ctx, model.xUp.data());
  if (rc == 0) rc = OB_set_obj_goal(ctx, model.objGoal);
  for (int j = 0; j < n && rc == 0; j++)
    if (model.cost[j] != 0.0) rc = OB_add_obj_linear_term(ctx, j, model.cost[j]);
  if (rc == 0) rc = OB_add_cons(ctx, model.m(), nullptr);
  int i = 0;
  for (const NormRow &r : model.norms) {
    if (rc == 0) rc = OB_set_con_upbnds(ctx, 1, &i, &r.up);
    for (size_t e = 0; e < r.linVars.size() && rc == 0; e++)
      rc = OB_add_con_linear_term(ctx, i, r.linVars[e], r.linCoefs[e]);
    if (rc == 0)
      rc = OB_add_con_L2norm(ctx, i, r.nCoords, static_cast<int64_t>(r.coefs.size()),
                             r.coords.data(), r.vars.data(), r.coefs.data(), r.constants.data());
    i++;
  }
  for (const LinearRow &r : model.linear) {
    if (rc == 0) rc = OB_set_con_lobnds(ctx, 1, &i, &r.lo);
    if (rc == 0) rc = OB_set_con_upbnds(ctx, 1, &i, &r.up);
    for (int j = 0; j < n && rc == 0; j++)
      if (r.a[j] != 0.0) rc = OB_add_con_linear_term(ctx, i, j, r.a[j]);
    i++;
  }
  return rc;
}

Result solve(const Model &model, int presolve, int algorithm, double tol, int muRule) {
  Result r;
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) {
    r.code = OBX_RC_OUT_OF_MEMORY;
    return r;
  }
  OB_set_int_param_by_name(ctx, "outlev", 0);
  OB_set_int_param_by_name(ctx, "presolve", presolve);
  OB_set_int_param_by_name(ctx, "algorithm", algorithm);
  OB_set_int_param_by_name(ctx, "bar_murule", muRule);
  if (tol > 0.0) {
    OB_set_double_param_by_name(ctx, "opttol", tol);
    OB_set_double_param_by_name(ctx, "feastol", tol);
  }
  r.code = defineModel(ctx, model);
  if (r.code == 0) r.code = OB_solve(ctx);
  r.x.assign(model.n, 0.0);
  OB_get_var_primal_values_all(ctx, r.x.data());
  OB_get_obj_value(ctx, &r.obj);
  OB_free(&ctx);
  return r;
}

namespace {

// One column of the multiplier fit: the gradient of an active row or bound, or a column of A' of
// a norm row at its apex, with the sign its multiplier must have (+1, -1, 0 free) and, for an
// apex column, the row whose multiplier bounds it.
struct FitColumn {
  std::vector<double> grad;
  int sign;
  int apexOf;
  std::string name;
};

// Least-squares multipliers θ of the columns for ∇f + Σ θ_c col_c = 0 (ridge-regularised normal
// equations); the residual's largest entry.
double fitMultipliers(const std::vector<double> &cost, const std::vector<FitColumn> &cols,
                      const std::vector<int> &use, std::vector<double> *theta) {
  const int n = static_cast<int>(cost.size());
  const int d = static_cast<int>(use.size());
  std::vector<double> M(d * d, 0.0), b(d, 0.0);
  for (int p = 0; p < d; p++) {
    const std::vector<double> &gp = cols[use[p]].grad;
    for (int q = 0; q < d; q++) {
      const std::vector<double> &gq = cols[use[q]].grad;
      for (int j = 0; j < n; j++) M[p * d + q] += gp[j] * gq[j];
    }
    M[p * d + p] += 1e-13;
    for (int j = 0; j < n; j++) b[p] -= gp[j] * cost[j];
  }
  std::vector<double> w;
  if (d > 0 && !solveSmall(M, b, d, &w)) w.assign(d, 0.0);
  theta->assign(cols.size(), 0.0);
  std::vector<double> res(cost);
  for (int p = 0; p < d; p++) {
    (*theta)[use[p]] = w[p];
    for (int j = 0; j < n; j++) res[j] += w[p] * cols[use[p]].grad[j];
  }
  double worst = 0.0;
  for (double v : res) worst = fmax(worst, fabs(v));
  return worst;
}

}  // namespace

std::string checkOptimality(const Model &model, const double *x, double tol) {
  const int n = model.n, m = model.m();
  const int k = static_cast<int>(model.norms.size());
  const double sigma = model.objGoal == 1 ? -1.0 : 1.0;
  std::ostringstream fault;
  fault.precision(6);
  const double violation = model.violation(x);
  if (violation > kPrimalTol) {
    fault << "violation " << violation;
    return fault.str();
  }
  // Columns of the items active at x; multipliers are fitted, not taken from the solve.
  std::vector<FitColumn> cols;
  auto active = [&](double v, double bound) {
    return fabs(bound) < kInf && fabs(v - bound) <= kActiveTol * fmax(1.0, fabs(bound));
  };
  for (int i = 0; i < m; i++) {
    const double v = rowValue(model, i, x), lo = rowLower(model, i), up = rowUpper(model, i);
    const bool atUp = active(v, up), atLo = active(v, lo);
    if (!atUp && !atLo) continue;
    const int sign = atUp && atLo ? 0 : atUp ? 1 : -1;
    const std::string name = "row " + std::to_string(i);
    if (i >= k) {
      cols.push_back({model.linear[i - k].a, sign, -1, name});
      continue;
    }
    const NormRow &row = model.norms[i];
    std::vector<double> g(n, 0.0);
    for (size_t e = 0; e < row.linVars.size(); e++) g[row.linVars[e]] += row.linCoefs[e];
    const std::vector<double> u = normArgument(row, x);
    double size = 1.0;
    for (double c : row.coefs) size = fmax(size, fabs(c));
    const double length = norm2(u);
    if (length > kApexTol * size) {
      for (size_t e = 0; e < row.coefs.size(); e++)
        g[row.vars[e]] += row.coefs[e] * u[row.coords[e]] / length;
      cols.push_back({g, sign, -1, name});
      continue;
    }
    // At the apex the row's gradient is g + A'w for some w of the unit ball: θ_i g + A'z with
    // ‖z‖ <= θ_i.
    const int head = static_cast<int>(cols.size());
    cols.push_back({g, sign, -1, name});
    for (int p = 0; p < row.nCoords; p++) {
      std::vector<double> a(n, 0.0);
      for (size_t e = 0; e < row.coefs.size(); e++)
        if (row.coords[e] == p) a[row.vars[e]] += row.coefs[e];
      cols.push_back({a, 0, head, name + " apex"});
    }
  }
  for (int j = 0; j < n; j++) {
    const bool atUp = active(x[j], model.xUp[j]), atLo = active(x[j], model.xLo[j]);
    if (!atUp && !atLo) continue;
    std::vector<double> e(n, 0.0);
    e[j] = 1.0;
    cols.push_back({e, atUp && atLo ? 0 : atUp ? 1 : -1, -1, "x" + std::to_string(j)});
  }
  // Fit; a multiplier of the wrong sign drops its column and the fit is made again.
  std::vector<int> use(cols.size());
  for (size_t c = 0; c < cols.size(); c++) use[c] = static_cast<int>(c);
  std::vector<double> theta;
  double residual = 0.0, scale = 1.0;
  std::string wrong;
  for (;;) {
    residual = fitMultipliers(model.cost, cols, use, &theta);
    scale = 1.0;
    for (double c : model.cost) scale = fmax(scale, fabs(c));
    for (size_t c = 0; c < cols.size(); c++)
      for (double v : cols[c].grad) scale = fmax(scale, fabs(theta[c] * v));
    int worst = -1;
    double worstValue = tol * scale;
    for (size_t p = 0; p < use.size(); p++) {
      const FitColumn &col = cols[use[p]];
      const double bad = col.sign == 0 ? 0.0 : -col.sign * sigma * theta[use[p]];
      if (bad > worstValue) {
        worst = static_cast<int>(p);
        worstValue = bad;
      }
    }
    if (worst < 0) break;
    const int dropped = use[worst];
    wrong = cols[dropped].name;
    // An apex row goes with its columns.
    std::vector<int> kept;
    for (int c : use)
      if (c != dropped && cols[c].apexOf != dropped) kept.push_back(c);
    use = kept;
  }
  if (residual > tol * scale) {
    fault << "stationarity " << residual << " relative to " << scale;
    if (!wrong.empty()) fault << " (" << wrong << " has a multiplier of the wrong sign)";
    return fault.str();
  }
  for (size_t c = 0; c < cols.size(); c++) {
    if (cols[c].apexOf >= 0) continue;
    double z = 0.0;
    for (size_t q = c + 1; q < cols.size() && cols[q].apexOf == static_cast<int>(c); q++)
      z += theta[q] * theta[q];
    if (sqrt(z) > fabs(theta[c]) + tol * scale) {
      fault << cols[c].name << " at its apex: ‖z‖ " << sqrt(z) << " above its multiplier "
            << theta[c];
      return fault.str();
    }
  }
  return "";
}

Reference reference(const Model &model) {
  Reference ref;
  // The point is the reference when it meets the optimality conditions, whatever the code: at
  // these tolerances a solve may stop short of its own tests at a point that meets ours. A solve
  // whose point does not is repeated at looser tolerances, whose points are checked the same.
  for (const auto &how : kReferenceSolves) {
    const Result r = solve(model, 0, 1, how.tol, how.muRule);
    const std::string fault = checkOptimality(model, r.x.data(), kCheckTol);
    if (fault.empty()) {
      ref.settled = true;
      ref.obj = model.objective(r.x.data());
      return ref;
    }
    if (ref.fault.empty()) ref.fault = "reference " + describeResult(r) + ": " + fault;
  }
  return ref;
}

const std::vector<Setting> &settings() {
  static const std::vector<Setting> all = {
      {"InteriorPresolve", 1, 1},
      {"InteriorNoPresolve", 0, 1},
      {"ActiveSetPresolve", 1, 3},
      {"ActiveSetNoPresolve", 0, 3},
  };
  return all;
}

Outcome checkSolve(const Model &model, const Reference &ref, const Setting &setting) {
  const Result r = solve(model, setting.presolve, setting.algorithm, kSettingTol, 0);
  const double f = model.objective(r.x.data());
  const double violation = model.violation(r.x.data());
  const bool right =
      violation <= kFeasibleTol && fabs(f - ref.obj) <= kCompareTol * fmax(1.0, fabs(ref.obj));
  const bool stoppedShort = r.code <= kFeasibleStopFirst && r.code >= kFeasibleStopLast;
  Outcome out;
  if (right && r.code == 0) return out;
  out.kind = right && stoppedShort ? Outcome::kStoppedShort : Outcome::kWrong;
  std::ostringstream text;
  text.precision(12);
  text << setting.name << ": " << describeResult(r) << ", violation " << violation
       << "; reference " << ref.obj << "\n"
       << model.describe();
  out.text = text.str();
  return out;
}

}  // namespace random_socp
