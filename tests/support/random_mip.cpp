// Seeded small mixed-integer models and their answer by enumeration.
#include "support/random_mip.h"

#include <math.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "support/enumeration.h"

namespace random_mip {

namespace {

constexpr int32_t kMaxVars = 9;
constexpr int32_t kMaxRows = 6;
constexpr int32_t kMaxContinuous = 2;
// Assignments to enumerate: exact checks are cheap, continuous solves are not.
constexpr int64_t kMaxPureAssignments = 4096;
constexpr int64_t kMaxMixedAssignments = 32;
constexpr double kRowTol = 1e-9;  // rows are exact at integer points
constexpr double kReferenceTol = 1e-10;
constexpr int kFeasibleStopFirst = -100;  // feasible point that the solve cannot improve
constexpr int kFeasibleStopLast = -103;
constexpr int kActiveSet = 3;  // option algorithm

class Draw {
 public:
  explicit Draw(unsigned seed) : engine_(seed) {}
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }

 private:
  std::mt19937 engine_;
};

int64_t domainSize(const Model &model) {
  int64_t size = 1;
  for (int32_t j = 0; j < model.n; j++)
    if (model.varTypes[j] != OBX_VARTYPE_CONTINUOUS)
      size *= static_cast<int64_t>(model.xUp[j] - model.xLo[j]) + 1;
  return size;
}

// Narrows the widest integer ranges until the enumeration stays within its budget.
void capDomain(Model &model) {
  const int64_t cap = model.numContinuous() > 0 ? kMaxMixedAssignments : kMaxPureAssignments;
  while (domainSize(model) > cap) {
    int32_t widest = -1;
    for (int32_t j = 0; j < model.n; j++) {
      if (model.varTypes[j] == OBX_VARTYPE_CONTINUOUS) continue;
      if (widest < 0 || model.xUp[j] - model.xLo[j] > model.xUp[widest] - model.xLo[widest])
        widest = j;
    }
    // Only binaries are left wide: the widest one is fixed at its lower bound.
    if (model.xUp[widest] - model.xLo[widest] <= 1.0)
      model.xUp[widest] = model.xLo[widest];
    else
      model.xUp[widest] -= 1.0;
  }
}

// Convex Σ_k (b_k·x)² with small integer b_k, as terms q·x_i·x_j; negated for a maximisation.
void addQuadratic(Model &model, Draw &draw) {
  const int32_t n = model.n;
  std::vector<double> q(static_cast<size_t>(n) * n, 0.0);
  const int k = draw.between(1, 2);
  for (int r = 0; r < k; r++) {
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    for (int32_t j = 0; j < n; j++)
      if (draw.chance(0.5)) b[j] = draw.between(-2, 2);
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = i; j < n; j++) q[i * n + j] += (i == j ? 1.0 : 2.0) * b[i] * b[j];
  }
  const double sign = model.objGoal == 1 ? -1.0 : 1.0;
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = i; j < n; j++) {
      if (q[i * n + j] == 0.0) continue;
      model.quadVars1.push_back(i);
      model.quadVars2.push_back(j);
      model.quadCoefs.push_back(sign * q[i * n + j]);
    }
}

void addRows(Model &model, Draw &draw) {
  const int32_t n = model.n;
  std::vector<double> point(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; j++)
    point[j] = draw.between(static_cast<int>(model.xLo[j]), static_cast<int>(model.xUp[j]));
  model.rows.assign(static_cast<size_t>(model.m) * n, 0.0);
  model.cLo.assign(static_cast<size_t>(model.m), -OBX_INFBOUND);
  model.cUp.assign(static_cast<size_t>(model.m), OBX_INFBOUND);
  for (int32_t i = 0; i < model.m; i++) {
    double activity = 0.0;
    for (int32_t j = 0; j < n; j++) {
      if (draw.chance(0.4)) continue;
      int a = draw.between(-4, 3);
      if (a >= 0) a++;
      model.rows[i * n + j] = a;
      activity += a * point[j];
    }
    // Mostly around the drawn point; now and then shifted off it, which may leave no solution.
    if (draw.chance(0.1)) activity += draw.between(1, 3);
    const int kind = draw.between(0, 9);
    if (kind <= 1) {
      model.cLo[i] = model.cUp[i] = activity;
    } else if (kind <= 4) {
      model.cUp[i] = activity + draw.between(0, 2);
    } else if (kind <= 6) {
      model.cLo[i] = activity - draw.between(0, 2);
    } else if (kind <= 8) {
      model.cLo[i] = activity - draw.between(0, 2);
      model.cUp[i] = activity + draw.between(1, 3);
    }
  }
}

double rowActivity(const Model &model, int32_t i, const double *x) {
  double a = 0.0;
  for (int32_t j = 0; j < model.n; j++) a += model.rows[i * model.n + j] * x[j];
  return a;
}

bool better(const Model &model, double value, const Answer &best) {
  if (!best.feasible) return true;
  return model.objGoal == 1 ? value > best.value : value < best.value;
}

// One solve of the fixed model by the given algorithm (0 automatic) at the reference tolerances.
enum class PartResult { kSolved, kInfeasible, kUnsettled };

PartResult solveFixedModel(const Model &fixed, int algorithm, std::vector<double> &x,
                           double *value) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return PartResult::kUnsettled;
  PartResult result = PartResult::kUnsettled;
  // Tolerances far below the comparison's 1e-6, so that the reference decides.
  if (defineModel(ctx, fixed) == 0 && OB_set_int_param_by_name(ctx, "outlev", 0) == 0 &&
      OB_set_int_param_by_name(ctx, "algorithm", algorithm) == 0 &&
      OB_set_double_param_by_name(ctx, "feastol", kReferenceTol) == 0 &&
      OB_set_double_param_by_name(ctx, "opttol", kReferenceTol) == 0) {
    const int rc = OB_solve(ctx);
    // At these tolerances a solve may also end at its optimum unable to improve it further.
    if (rc == 0 || (rc <= kFeasibleStopFirst && rc >= kFeasibleStopLast)) {
      int status = 0;
      std::vector<double> lambda(static_cast<size_t>(fixed.n + fixed.m));
      if (OB_get_solution(ctx, &status, value, x.data(), lambda.data()) == 0)
        result = PartResult::kSolved;
    } else if (rc <= -200 && rc >= -299) {
      result = PartResult::kInfeasible;
    }
  }
  OB_free(&ctx);
  return result;
}

// The continuous part at the assignment in x (integers fixed): true when the solve ended
// optimal or at a feasible point it cannot improve, with value and x completed; infeasible when
// it ended with a -2xx code and the active-set algorithm, which stops at a vertex, confirms it.
// (At these tolerances the interior point can stall short of a feasible set that is a single
// point, such as two equalities over two continuous variables with one of them at a bound.)
bool solveContinuousPart(const Model &model, std::vector<double> &x, double *value,
                         bool *infeasible) {
  Model fixed = model;
  for (int32_t j = 0; j < model.n; j++) {
    if (model.varTypes[j] == OBX_VARTYPE_CONTINUOUS) continue;
    fixed.varTypes[j] = OBX_VARTYPE_CONTINUOUS;
    fixed.xLo[j] = fixed.xUp[j] = x[j];
  }
  PartResult result = solveFixedModel(fixed, 0, x, value);
  if (result == PartResult::kInfeasible) result = solveFixedModel(fixed, kActiveSet, x, value);
  *infeasible = result == PartResult::kInfeasible;
  return result == PartResult::kSolved;
}

}  // namespace

int32_t Model::numContinuous() const {
  return static_cast<int32_t>(std::count(varTypes.begin(), varTypes.end(), OBX_VARTYPE_CONTINUOUS));
}

double Model::objective(const double *x) const {
  double f = 0.0;
  for (int32_t j = 0; j < n; j++) f += objLinear[j] * x[j];
  for (size_t k = 0; k < quadCoefs.size(); k++)
    f += quadCoefs[k] * x[quadVars1[k]] * x[quadVars2[k]];
  return f;
}

double Model::rowViolation(const double *x) const {
  double worst = 0.0;
  for (int32_t i = 0; i < m; i++) {
    const double a = rowActivity(*this, i, x);
    if (cLo[i] > -OBX_INFBOUND) worst = std::max(worst, cLo[i] - a);
    if (cUp[i] < OBX_INFBOUND) worst = std::max(worst, a - cUp[i]);
  }
  return worst;
}

std::string Model::describe() const {
  std::ostringstream s;
  s << "seed " << seed << ": " << (objGoal == 1 ? "maximise" : "minimise");
  for (int32_t j = 0; j < n; j++) s << (objLinear[j] >= 0 ? " +" : " ") << objLinear[j] << " x" << j;
  for (size_t k = 0; k < quadCoefs.size(); k++)
    s << (quadCoefs[k] >= 0 ? " +" : " ") << quadCoefs[k] << " x" << quadVars1[k] << " x"
      << quadVars2[k];
  s << "\n";
  for (int32_t j = 0; j < n; j++)
    s << "  x" << j << " " << (varTypes[j] == OBX_VARTYPE_BINARY    ? "binary"
                               : varTypes[j] == OBX_VARTYPE_INTEGER ? "integer"
                                                                    : "continuous")
      << " in [" << xLo[j] << ", " << xUp[j] << "]\n";
  for (int32_t i = 0; i < m; i++) {
    s << "  ";
    if (cLo[i] > -OBX_INFBOUND) s << cLo[i] << " <=";
    for (int32_t j = 0; j < n; j++)
      if (rows[i * n + j] != 0.0) s << (rows[i * n + j] > 0 ? " +" : " ") << rows[i * n + j] << " x" << j;
    if (cUp[i] < OBX_INFBOUND) s << " <= " << cUp[i];
    s << "\n";
  }
  return s.str();
}

Model makeModel(unsigned seed) {
  Draw draw(seed);
  Model model;
  model.seed = seed;
  model.n = draw.between(2, kMaxVars);
  model.m = draw.between(0, kMaxRows);
  model.objGoal = draw.between(0, 1);
  int32_t continuous = 0;
  for (int32_t j = 0; j < model.n; j++) {
    const int kind = draw.between(0, 19);
    if (kind < 9) {
      model.varTypes.push_back(OBX_VARTYPE_BINARY);
      model.xLo.push_back(0.0);
      model.xUp.push_back(1.0);
    } else if (kind < 16 || continuous == kMaxContinuous) {
      const int lo = draw.between(-2, 0);
      model.varTypes.push_back(OBX_VARTYPE_INTEGER);
      model.xLo.push_back(lo);
      model.xUp.push_back(lo + draw.between(1, 3));
    } else {
      continuous++;
      model.varTypes.push_back(OBX_VARTYPE_CONTINUOUS);
      model.xLo.push_back(draw.between(-2, 0));
      model.xUp.push_back(draw.between(1, 3));
    }
  }
  // A model with no integer variable is not a mixed-integer model.
  if (continuous == model.n) model.varTypes[0] = OBX_VARTYPE_INTEGER;
  capDomain(model);
  for (int32_t j = 0; j < model.n; j++) model.objLinear.push_back(draw.between(-5, 5));
  if (draw.chance(0.4)) addQuadratic(model, draw);
  addRows(model, draw);
  return model;
}

int defineModel(OB_context *ctx, const Model &model) {
  const int32_t n = model.n;
  int rc = OB_add_vars(ctx, n, nullptr);
  // Types first: a binary type sets the bounds [0, 1].
  if (rc == 0) rc = OB_set_var_types_all(ctx, model.varTypes.data());
  if (rc == 0) rc = OB_set_var_lobnds_all(ctx, model.xLo.data());
  if (rc == 0) rc = OB_set_var_upbnds_all(ctx, model.xUp.data());
  if (rc == 0) rc = OB_set_obj_goal(ctx, model.objGoal);
  std::vector<int> vars;
  std::vector<double> coefs;
  for (int32_t j = 0; j < n; j++) {
    if (model.objLinear[j] == 0.0) continue;
    vars.push_back(j);
    coefs.push_back(model.objLinear[j]);
  }
  if (rc == 0 && !vars.empty())
    rc = OB_add_obj_linear_struct(ctx, static_cast<int>(vars.size()), vars.data(), coefs.data());
  if (rc == 0 && model.quadratic())
    rc = OB_add_obj_quadratic_struct(ctx, static_cast<int64_t>(model.quadCoefs.size()),
                                     model.quadVars1.data(), model.quadVars2.data(),
                                     model.quadCoefs.data());
  if (rc != 0 || model.m == 0) return rc;
  rc = OB_add_cons(ctx, model.m, nullptr);
  if (rc == 0) rc = OB_set_con_lobnds_all(ctx, model.cLo.data());
  if (rc == 0) rc = OB_set_con_upbnds_all(ctx, model.cUp.data());
  std::vector<int> cons;
  vars.clear();
  coefs.clear();
  for (int32_t i = 0; i < model.m; i++)
    for (int32_t j = 0; j < n; j++) {
      if (model.rows[i * n + j] == 0.0) continue;
      cons.push_back(i);
      vars.push_back(j);
      coefs.push_back(model.rows[i * n + j]);
    }
  if (rc == 0 && !cons.empty())
    rc = OB_add_con_linear_struct(ctx, static_cast<int64_t>(cons.size()), cons.data(),
                                  vars.data(), coefs.data());
  return rc;
}

Answer enumerate(const Model &model) {
  const int32_t n = model.n;
  const bool mixed = model.numContinuous() > 0;
  Answer best;
  std::vector<double> x(model.xLo);
  for (int32_t j = 0; j < n; j++)
    if (model.varTypes[j] == OBX_VARTYPE_CONTINUOUS) x[j] = 0.0;
  for (;;) {
    if (mixed) {
      std::vector<double> point(x);
      double value = 0.0;
      bool infeasible = false;
      if (solveContinuousPart(model, point, &value, &infeasible)) {
        if (better(model, value, best)) {
          best.feasible = true;
          best.value = value;
          best.x = point;
        }
      } else if (!infeasible) {
        best.unsettled++;
      }
    } else if (model.rowViolation(x.data()) <= kRowTol) {
      const double value = model.objective(x.data());
      if (better(model, value, best)) {
        best.feasible = true;
        best.value = value;
        best.x = x;
      }
    }
    if (!nextAssignment(x, model.xLo, model.xUp,
                        [&](size_t j) { return model.varTypes[j] != OBX_VARTYPE_CONTINUOUS; }))
      break;
  }
  return best;
}

}  // namespace random_mip
