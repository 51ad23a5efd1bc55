// The feasibility pump task: a fixed sub-context (integers at the rounded point) and a distance
// sub-context (the continuous relaxation, whose evaluation measures the distance to the rounded
// point) are solved in turn; the distance solution is rounded again, with a flip on short
// cycles and random perturbations (root only) on long ones.
#include "tasks/feasibility_pump_task.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>

#include "core/timers.h"
#include "linalg/blas.h"
#include "mip/node_eval_data.h"
#include "ombrix.h"
#include "tasks/improvement_tasks.h"
#include "tasks/node_heuristics.h"
#include "tasks/node_nlpbb.h"
#include "tasks/rounding.h"
#include "tasks/sub_context.h"
#include "tasks/sub_mip_task.h"
#include "treesearch/nlp_statistics.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr int64_t kMaxIterations = 100;
constexpr int64_t kMaxPerturbations = 100;
constexpr double kPerturbationShift = 0.3;
constexpr int kTimeLimitNoPoint = -411;
constexpr int kIterationLimitNoPoint = -401;
constexpr int kParamMaxtimeCpu = 1024;
constexpr int kParamMaxtimeReal = 1040;

bool isIntegerType(const int32_t *types, int32_t j) {
  return types != nullptr && (types[j] == 1 || types[j] == 2);
}

// A failure of the pump's set-up, named; one that ran out of memory is an out-of-memory exit of
// the search (the search ends with -503, not as an error of the pump).
class SetupOutOfMemory : public std::bad_alloc {
 public:
  explicit SetupOutOfMemory(std::string text) : text_(std::move(text)) {}
  const char *what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

[[noreturn]] void setupFailure(const std::string &what, const char *function, int32_t k, int rc) {
  std::string text = "Failed to add Feasibility Pump " + what + "; function: '" + function +
                     "'; variable: '" + std::to_string(k) + "'; nRC: '" + std::to_string(rc) +
                     "'.'";
  if (rc == OBX_RC_OUT_OF_MEMORY) throw SetupOutOfMemory(std::move(text));
  throw std::runtime_error(text);
}

// One step of rounded[j] toward xs[j].
void flipToward(int32_t j, std::vector<double> &rounded, const double *xs) {
  rounded[j] += rounded[j] <= xs[j] ? 1.0 : -1.0;
}

// A call of an iteration or a sub-solve that ran out of memory ends the search as out of
// memory, not as an error of the pump (the set-up reports its failures by name).
void checkMemory(int rc) {
  if (rc == OBX_RC_OUT_OF_MEMORY) throw std::bad_alloc();
}

void checkIteration(int rc, const char *function) {
  checkMemory(rc);
  if (rc != 0) throw std::runtime_error(std::string("Failed in feasibility pump (") + function + ")");
}

// The distance of a linear relaxation to the rounded point, as its objective over the
// distance sub-context's variables: +1 on a binary rounded to its lower bound, -1 on one rounded
// to its upper bound, and +1 on the two parts p_k and q_k of each general integer k, whose row
// x_k - p_k + q_k = rounded_k makes p_k + q_k its distance |x_k - rounded_k| (the L1 distance).
std::vector<double> distanceObjective(const OBX_context *root, const OBX_context *dist,
                                      const std::vector<double> &rounded,
                                      const std::vector<int> &parts) {
  const int32_t n = std::max(root->app_n, 0);
  std::vector<double> coefs(static_cast<size_t>(std::max(dist->app_n, n)), 0.0);
  for (int32_t j = 0; j < n; ++j) {
    if (root->app_varType == nullptr || root->app_varType[j] != 2) continue;
    if (rounded[j] <= dist->app_xLoBnds[j]) coefs[j] = 1.0;
    else if (rounded[j] >= dist->app_xUpBnds[j]) coefs[j] = -1.0;
  }
  for (int part : parts) coefs[static_cast<size_t>(part)] = 1.0;
  return coefs;
}

// The search's time limits bound the whole pump, not each of its up to 200 solves: before a
// solve the sub-context gets the time left, and false once a limit has passed.
bool giveTimeLeft(const OBX_context *root, OBX_context *sub) {
  if (root->timers == nullptr) return true;
  if (root->mip_maxtime_real > 0) {
    const double left = root->mip_maxtime_real - wallTimerElapsed(root->timers, kWallMipSolve);
    if (!(left > 0)) return false;
    OB_set_double_param(sub, kParamMaxtimeReal, left);
  }
  if (root->mip_maxtime_cpu > 0) {
    const double left = root->mip_maxtime_cpu - cpuTimerElapsed(root->timers, kCpuMipSolve);
    if (!(left > 0)) return false;
    OB_set_double_param(sub, kParamMaxtimeCpu, left);
  }
  return true;
}

}  // namespace

bool same_integer_values(const OBX_context *context, const double *a, const double *b) {
  const int32_t *types = context->mipVarTypes;
  if (types == nullptr) return true;
  for (int32_t j = 0; j < context->app_n; ++j) {
    if ((types[j] == 1 || types[j] == 2) && !(a[j] == b[j])) return false;
  }
  return true;
}

bool pump_flip_eligible(const OBX_context *root, const OBX_context *distance, int32_t j,
                        const std::vector<double> &rounded, const double *xs) {
  if (!isIntegerType(root->app_varType, j)) return false;
  const double tol = distance->mip_integer_tol;
  double lo = std::floor(distance->app_xLoBnds[j] + tol);
  double up = std::ceil(distance->app_xUpBnds[j] - tol);
  if (distance->app_xLoTight != nullptr && distance->app_xUpTight != nullptr) {
    lo = std::max(lo, std::floor(distance->app_xLoTight[j] + tol));
    up = std::min(up, std::ceil(distance->app_xUpTight[j] - tol));
  }
  if (!(up - lo >= 0.5) || rounded[j] == xs[j]) return false;
  return rounded[j] > xs[j] ? rounded[j] - 1.0 >= lo : rounded[j] + 1.0 <= up;
}

void pump_flip_farthest(const OBX_context *root, const OBX_context *distance,
                        std::vector<double> &rounded, const double *xs) {
  int32_t best = -1;
  bool bestBinary = false;
  double bestDistance = 0.0;
  for (int32_t j = 0; j < root->app_n; ++j) {
    if (!pump_flip_eligible(root, distance, j, rounded, xs)) continue;
    const bool binary = root->app_varType[j] == 2;
    const double gap = std::fabs(rounded[j] - xs[j]);
    if (bestBinary && !binary) continue;
    if (best < 0 || (binary && !bestBinary) || gap > bestDistance) {
      best = j;
      bestBinary = binary;
      bestDistance = gap;
    }
  }
  if (best >= 0) flipToward(best, rounded, xs);
}

void pump_perturb(const OBX_context *root, const OBX_context *distance,
                  std::vector<double> &rounded, const double *xs, std::mt19937_64 &generator) {
  for (int32_t j = 0; j < root->app_n; ++j) {
    if (!pump_flip_eligible(root, distance, j, rounded, xs)) continue;
    const double rho = std::ldexp(static_cast<double>(generator()), -64) - kPerturbationShift;
    if (std::fabs(rounded[j] - xs[j]) + std::max(rho, 0.0) > 0.5) flipToward(j, rounded, xs);
  }
}

FeasibilityPumpTask::FeasibilityPumpTask(treesearch::AbstractTask &creator,
                                         const std::shared_ptr<treesearch::AbstractNode> &node,
                                         const double *point)
    : treesearch::AbstractTask(creator.get_global_data()),
      OmbrixTask(),
      tree_node_(node),
      max_iterations_(kMaxIterations) {
  copy_phase_from(creator);
  OBX_context *root = get_solver_global_data().get_root_context();
  const int32_t n = std::max(root->app_n, 0);
  if (n > 0) {
    if (point == nullptr) throw std::invalid_argument("The feasibility pump needs a start point.");
    start_point_.resize(static_cast<size_t>(n));
    blasDcopy(root, n, point, 1, start_point_.data(), 1);
  }
}

std::string FeasibilityPumpTask::get_name() const {
  return tree_node_ ? tree_node_->get_name() + "_feaspump" : "feaspump";
}

void FeasibilityPumpTask::run() {
  const auto start = std::chrono::steady_clock::now();
  MachineGlobalData &gd = get_solver_global_data();
  auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(
      gd.get_starting_time_stamp_data(*this));
  OBX_context *root = gd.get_root_context();
  const int32_t n = std::max(root->app_n, 0);
  const int32_t *rootTypes = root->app_varType;
  OmbrixNlpStatistics statistics;
  std::mt19937_64 generator(0);
  SubSolveCallbackData callbacks{&gd, this, 0};
  const auto *node = static_cast<const NodeNLPBB *>(tree_node_.get());

  // The distance sub-context: its evaluation reads the record for the binary distance to the
  // rounded point in target.
  std::vector<double> target(static_cast<size_t>(n), 0.0);
  NODEevalData record;
  std::memset(&record, 0, sizeof(record));
  record.isNlp = 1;
  record.feasPump = 1;
  record.n = root->app_n;
  record.m = root->app_m;
  record.nnzJ = root->app_nnzJ;
  record.nnzH = root->app_nnzH;
  record.subN = root->app_n;
  record.subM = root->app_m;
  record.subNnzJ = root->app_nnzJ;
  record.subNnzH = root->app_nnzH;
  record.master = root;
  record.roundedPoint = target.data();
  OwnedSubContext distance(create_sub_context(&callbacks, node, &record));
  OBX_context *dist = distance.get();
  for (int32_t j = 0; j < dist->app_n; ++j) dist->app_varType[j] = 0;
  dist->resolveMode = 1;
  int rc = OB_set_obj_goal(dist, 0);
  if (rc != 0) {
    std::string text = "Failed to set Feasibility Pump objective goal; function: "
                       "'OB_set_obj_goal'; nRC: '" + std::to_string(rc) + "'.'";
    if (rc == OBX_RC_OUT_OF_MEMORY) throw SetupOutOfMemory(std::move(text));
    throw std::runtime_error(text);
  }

  // x_k - p_k + q_k = 0 for every general integer k, with p_k, q_k >= 0; before each distance
  // solve both row bounds move to the rounded value of x_k, so that p_k + q_k is at least the
  // distance |x_k - rounded_k| (at 0 the parts would measure |x_k|, and without bounds they
  // would make a distance that sums them unbounded).
  std::vector<int> generalRows, generalVars, parts;
  for (int32_t k = 0; k < n; ++k) {
    if (rootTypes == nullptr || rootTypes[k] != 1) continue;
    int p = -1, q = -1, row = -1;
    if ((rc = OB_add_vars(dist, 1, &p)) != 0 || (rc = OB_add_vars(dist, 1, &q)) != 0)
      setupFailure("extra variable", "OB_add_vars", k, rc);
    if ((rc = OB_add_con(dist, &row)) != 0) setupFailure("extra constraint", "OB_add_con", k, rc);
    if ((rc = OB_set_con_lobnd(dist, row, 0.0)) != 0)
      setupFailure("extra constraint lower bound", "OB_set_con_lobnd", k, rc);
    if ((rc = OB_set_con_upbnd(dist, row, 0.0)) != 0)
      setupFailure("extra constraint upper bound", "OB_set_con_upbnd", k, rc);
    if ((rc = OB_add_con_linear_term(dist, row, k, 1.0)) != 0 ||
        (rc = OB_add_con_linear_term(dist, row, p, -1.0)) != 0 ||
        (rc = OB_add_con_linear_term(dist, row, q, 1.0)) != 0)
      setupFailure("extra constraint term", "OB_add_con_linear_term", k, rc);
    if ((rc = OB_set_var_lobnd(dist, p, 0.0)) != 0 || (rc = OB_set_var_lobnd(dist, q, 0.0)) != 0)
      setupFailure("extra variable bound", "OB_set_var_lobnd", k, rc);
    generalRows.push_back(row);
    generalVars.push_back(k);
    parts.push_back(p);
    parts.push_back(q);
  }

  std::vector<double> rounded = roundAndFixIntegers(root, start_point_.data());
  std::vector<std::vector<double>> visited{rounded};

  OwnedSubContext fixedContext(create_sub_context(&callbacks, node, nullptr));
  OBX_context *fixed = fixedContext.get();
  for (int32_t j = 0; j < std::min(fixed->app_n, n); ++j) fixed->app_varType[j] = 0;
  fixed->resolveMode = 1;

  auto stopping = [&gd] { return gd.is_stopped() || gd.is_interrupted(); };
  bool found = false;
  for (int64_t i = 0; i < max_iterations_; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      if (!isIntegerType(rootTypes, j)) continue;
      checkIteration(OB_set_var_lobnd(fixed, j, rounded[j]), "OB_set_var_lobnd");
      checkIteration(OB_set_var_upbnd(fixed, j, rounded[j]), "OB_set_var_upbnd");
    }
    checkIteration(OB_set_var_primal_init_values_all(fixed, start_point_.data()),
                   "OB_set_var_primal_init_values_all");
    if (!giveTimeLeft(root, fixed)) break;
    rc = OB_solve(fixed);
    checkMemory(rc);
    statistics.add(OmbrixNlpStatistics(fixed));
    if (is_feasible_return_code(rc)) {
      found = true;
      break;
    }
    if (stopping() || rc == kTimeLimitNoPoint) break;

    std::copy(rounded.begin(), rounded.end(), target.begin());
    for (size_t g = 0; g < generalRows.size(); ++g) {
      const double value = rounded[static_cast<size_t>(generalVars[g])];
      checkIteration(OB_set_con_lobnd(dist, generalRows[g], value), "OB_set_con_lobnd");
      checkIteration(OB_set_con_upbnd(dist, generalRows[g], value), "OB_set_con_upbnd");
    }
    // A linear relaxation has no evaluation to read the target: the distance becomes its
    // objective, else every distance solve would return the node's own optimum again.
    if (root->problemClass != 0 && n > 0) {
      const std::vector<double> coefs = distanceObjective(root, dist, rounded, parts);
      const int count = static_cast<int>(coefs.size());
      std::vector<int> vars(coefs.size());
      for (int j = 0; j < count; ++j) vars[j] = j;
      checkIteration(OB_chg_obj_linear_struct(dist, count, vars.data(), coefs.data()),
                     "OB_chg_obj_linear_struct");
    }
    for (int32_t j = 0; j < n; ++j)
      checkIteration(OB_set_var_primal_init_value(dist, j, start_point_[j]),
                     "OB_set_var_primal_init_value");
    if (!giveTimeLeft(root, dist)) break;
    rc = OB_solve(dist);
    checkMemory(rc);
    statistics.add(OmbrixNlpStatistics(dist));
    if (stopping() || rc == kIterationLimitNoPoint || rc == kTimeLimitNoPoint) break;

    const double *xs = dist->app_x;
    rounded = roundAndFixIntegers(root, xs);
    if (i > 0) {
      if (same_integer_values(dist, rounded.data(), visited.back().data()))
        pump_flip_farthest(root, dist, rounded, xs);
      bool ended = false;
      for (int64_t perturbations = 0;;) {
        const bool cycle = std::any_of(visited.begin(), visited.end(), [&](const auto &v) {
          return same_integer_values(dist, rounded.data(), v.data());
        });
        if (!cycle) break;
        // Away from the root a long cycle ends the pump; at the root it is perturbed away.
        if (tree_node_ && tree_node_->father) {
          ended = true;
          break;
        }
        pump_perturb(root, dist, rounded, xs, generator);
        if (++perturbations == kMaxPerturbations) {
          ended = true;
          break;
        }
      }
      if (ended) break;
    }
    visited.push_back(rounded);
  }

  const double elapsed = seconds_since(start);

  std::shared_ptr<Solution> solution;
  int64_t success = 0;
  if (found) {
    solution = finished_fixed_integer_solution(gd, fixed, tree_node_ ? "FP" : "RFP");
    const std::shared_ptr<treesearch::AbstractSolution> best =
        tsd.solution_pool_->get_best_solution();
    if (!best || solution->is_better_than(*best)) {
      success = 1;
      for (auto &task : spawn_improvement_tasks(*this, solution)) gd.add_task(this, std::move(task));
    }
  }

  gd.update_targeted_time_stamp_data(
      *this, [solution, statistics, success,
              elapsed](treesearch::AbstractMachineGlobalData::AbstractTimeStampData &abstract) {
        auto &data = static_cast<MachineGlobalData::TimeStampData &>(abstract);
        if (solution) data.solution_pool_->add_solution(solution);
        data.statistics_.add(statistics);
        HeuristicStatistics &record = data.heuristic_statistics_[kHeuristicFeasibilityPump];
        record.calls += 1;
        record.successes += success;
        record.time += elapsed;
      });

  const int freedDistance = distance.release();
  const int freedFixed = fixedContext.release();
  if (freedDistance != 0 || freedFixed != 0)
    throw std::runtime_error("Failed in feasibility pump (OB_free)");
}

}  // namespace ombrix
