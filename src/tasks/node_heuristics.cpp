// Node heuristics of the subtree task: the "FCRD" rounding of the node's relaxation solution,
// accepted as it is or completed by an NLP with the integers fixed, and the dispatch of the
// heuristic tasks for the node.
#include "tasks/node_heuristics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/feasibility.h"
#include "eval/eval_common.h"
#include "eval/eval_wrappers.h"
#include "ombrix.h"
#include "tasks/diving_task.h"
#include "tasks/feasibility_pump_task.h"
#include "tasks/mpec_task.h"
#include "tasks/rens_rins_task.h"
#include "tasks/rounding.h"
#include "tasks/sub_context.h"
#include "tasks/sub_mip_task.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/solution.h"

namespace ombrix {

namespace {

// Looks for solutions near a node's relaxation point and creates heuristic tasks from it.
// run_node_heuristics first tries the rounding, which rounds in three steps and then either
// accepts the point or solves with the integers fixed. A better result becomes the task's
// incumbent, which the later dispatch already uses. The dispatch counts how many integers are
// integral or agree with a reference point, and adds tasks according to root settings, those
// counts and the task's position. The context must hold a solved relaxation.
constexpr double kNearestThreshold = 0.2;
constexpr double kRoundingOnlyTolerance = 1e-8;
constexpr double kNlpCompletionTolerance = 1e-4;
// Relative to the size of the bound, but at least absolute: 0.01 for a bound of 0.5, 2 for a bound
// of 200.
constexpr double kNearActivity = 0.01;
constexpr int32_t kRoundingOnly = 2;
constexpr int32_t kRoundingNearlyFeasibleNlp = 3;

constexpr int kParamAlgorithm = 1003;
constexpr int kParamOpttol = 1027;
// The finishing solve asks no more than this of the active set.
constexpr double kFinishingOpttolFloor = 1e-10;
constexpr int32_t kBarrierDirect = 1;
constexpr int32_t kBarrierCg = 2;
constexpr int32_t kActiveSet = 3;
constexpr int32_t kLinearProblemClass = 1;

constexpr int kDivingFractional = 4;
constexpr int kDivingVectorlength = 5;
constexpr int kDivingCoefficient = 6;
constexpr int kDivingGuided = 7;
constexpr int kDivingLineSearch = 8;

// Keeps a negative size from turning into a huge unsigned one.
size_t countOf(int64_t k) { return k > 0 ? static_cast<size_t>(k) : 0; }

bool isIntegerType(const int32_t *types, int32_t j) {
  return types != nullptr && (types[j] == 1 || types[j] == 2);
}

// Largest violation of the constraint bounds by c; only finite bounds count.
double constraintViolation(const OBX_context *ctx, const double *c) {
  double v = 0.0;
  for (int32_t r = 0; r < ctx->app_m; ++r) {
    if (ctx->app_cUpBnds[r] < ctx->bndrange) v = std::max(v, c[r] - ctx->app_cUpBnds[r]);
    if (ctx->app_cLoBnds[r] > -ctx->bndrange) v = std::max(v, ctx->app_cLoBnds[r] - c[r]);
  }
  return v;
}

// The first node of the search above node.
const NodeNLPBB &firstNodeOf(const treesearch::AbstractNode &node) {
  const treesearch::AbstractNode *first = &node;
  while (first->father) first = first->father.get();
  return static_cast<const NodeNLPBB &>(*first);
}

}  // namespace

// First rounding step. It also sets up the fixed flags that the next two steps rely on: each of
// them touches only variables not yet fixed.
PartialRounding roundBoundCorrection(const OBX_context *context, const double *x) {
  const int32_t n = std::max(context->app_n, 0);
  const double tol = context->mip_integer_tol;
  PartialRounding r;
  r.values.assign(countOf(n), 0.0);
  r.fixed.assign(countOf(n), 0);
  for (int32_t j = 0; j < n; ++j) {
    if (!isIntegerType(context->app_varType, j)) {
      // Continuous variables keep their value and count as fixed, so the later steps pass over
      // them.
      r.values[j] = x[j];
      r.fixed[j] = 1;
      continue;
    }
    const double lo = std::floor(context->app_xLoBnds[j] + tol);
    const double up = std::ceil(context->app_xUpBnds[j] - tol);
    // The tolerance keeps nearly integral values in place: with 1e-6, 2.9999999 has floor 3, and
    // 3.0000001 has ceiling 3.
    const double below = std::floor(x[j] + tol);
    const double above = std::ceil(x[j] - tol);
    // For x = -0.3 and a lower bound of 0, below is -1 and the value becomes 0.
    if (below < lo) {
      r.values[j] = below + 1.0;
      r.fixed[j] = 1;
    } else if (above > up) {
      r.values[j] = above - 1.0;
      r.fixed[j] = 1;
    }
  }
  return r;
}

// Second step: fixes what is already close to an integer. With a threshold of 0.2, 2.85 becomes 3,
// while 2.5 stays open for the coefficient step.
void roundNearest(const OBX_context *context, const double *x, double threshold,
                  PartialRounding &rounding) {
  NearestRounder rounder;
  for (int32_t j = 0; j < context->app_n; ++j) {
    if (rounding.fixed[j]) continue;
    const double nearest = rounder(x[j]);
    if (std::fabs(x[j] - nearest) <= threshold) {
      rounding.values[j] = nearest;
      rounding.fixed[j] = 1;
    }
  }
}

// Last step: rounds each open variable in the direction that helps the nearly active constraints.
// Each such row votes with its normalised Jacobian coefficient, and the sign of the sum picks up,
// down or nearest. A nonzero result means the evaluation failed and the open variables were left
// alone.
int roundByCoefficients(OBX_context *context, const double *x, PartialRounding &rounding) {
  const int32_t n = std::max(context->app_n, 0);
  const int32_t m = std::max(context->app_m, 0);
  const int64_t nnz = std::max<int64_t>(context->app_nnzJ, 0);
  // A least-squares model evaluates its residuals into c and their Jacobian into jac.
  std::vector<double> c(countOf(std::max(m, numFunctionValues(context)))), g(countOf(n)),
      jac(countOf(std::max(nnz, numJacobianValues(context))));
  double obj = 0.0;
  int code = callbackForFC(context, x, &obj, c.data(), g.data(), jac.data(), context->userParams);
  // Only a negative code stops here, whereas the gradient call below must return exactly 0.
  if (code < 0) return code;
  code = evalGradient(context, x, &obj, c.data(), g.data(), jac.data(), nullptr, nullptr, nullptr,
                      context->userParams);
  if (code != 0) return code;

  // Row norms make the votes comparable, so a constraint does not gain influence by being scaled
  // up.
  std::vector<double> norms(countOf(m), 0.0);
  for (int64_t k = 0; k < nnz; ++k) {
    const int32_t r = context->app_jacIndexCons[k];
    if (r >= 0 && r < m) norms[r] += jac[k] * jac[k];
  }
  for (double &v : norms) v = std::sqrt(v);

  std::vector<double> score(countOf(n), 0.0);
  const double range = context->bndrange;
  for (int64_t k = 0; k < nnz; ++k) {
    const int32_t r = context->app_jacIndexCons[k];
    const int32_t j = context->app_jacIndexVars[k];
    if (r < 0 || r >= m || j < 0 || j >= n) continue;
    // A row of zeros has norm 0; its coefficient is used undivided to avoid 0/0.
    const double w = norms[r] > 0 ? jac[k] / norms[r] : jac[k];
    const double lo = context->app_cLoBnds[r];
    const double up = context->app_cUpBnds[r];
    // Near its lower bound a row should grow, so a positive coefficient votes for rounding up; the
    // next line does the reverse for the upper bound. A violated row passes the test too. An
    // equality row close to its value passes both, and its votes cancel.
    if (lo > -range && c[r] - lo <= kNearActivity * std::max(1.0, std::fabs(lo))) score[j] += w;
    if (up < range && up - c[r] <= kNearActivity * std::max(1.0, std::fabs(up))) score[j] -= w;
  }

  const double tol = context->mip_integer_tol;
  NearestRounder nearest;
  for (int32_t j = 0; j < n; ++j) {
    if (rounding.fixed[j]) continue;
    // A sum of 0, as for a variable in no nearly active row, falls through to the nearest integer.
    if (score[j] > 0) {
      rounding.values[j] = std::ceil(x[j] - tol);
    } else if (score[j] < 0) {
      rounding.values[j] = std::floor(x[j] + tol);
    } else {
      rounding.values[j] = nearest(x[j]);
    }
    rounding.fixed[j] = 1;
  }
  return 0;
}

// The order matters: bound corrections take precedence over nearness, and nearness over the
// constraint votes.
std::vector<double> roundFcrd(OBX_context *context, const double *x) {
  PartialRounding r = roundBoundCorrection(context, x);
  roundNearest(context, x, kNearestThreshold, r);
  // A failed evaluation leaves the variables of this step unfixed: callers must drop the point.
  if (roundByCoefficients(context, x, r) != 0) return {};
  // The explicit move is needed because a member of a local object is not moved from implicitly on
  // return.
  return std::move(r.values);
}

// The tighter of the sub-solve's own tolerance and the larger MIP gap, with the gap floored. Gaps
// of 1e-4 and 1e-6 with an opttol of 1e-3 give 1e-4; gaps of 0 give 1e-10 unless opttol is smaller
// still.
double finishing_opttol(const OBX_context *root, const OBX_context *sub) {
  const double gap = std::max(root->mip_opt_gap_abs, root->mip_opt_gap_rel);
  return std::min(sub->opttol, std::max(gap, kFinishingOpttolFloor));
}

// Call it after a feasible solve of sub with the integers fixed. For an LP or QP it may solve once
// more with the active set from the point found, and it returns the better of the two solutions.
std::shared_ptr<Solution> finished_fixed_integer_solution(MachineGlobalData &gd, OBX_context *sub,
                                                          const char *tag) {
  // Built before the second solve, as it is the fallback when that solve fails or ends worse.
  auto solution = std::make_shared<Solution>(&gd, sub, tag);
  const OBX_context *root = gd.get_root_context();
  const bool lpOrQp = root->problemClass == kLinearProblemClass || root->isQP != 0;
  const bool barrier = sub->algorithmUsed == kBarrierDirect || sub->algorithmUsed == kBarrierCg ||
                       sub->inCrossover != 0;
  const double opttol = sub->opttol;
  const double tol = finishing_opttol(root, sub);
  // A second solve is made only for a barrier or crossover result, or when the finishing tolerance
  // is tighter than the one already used.
  if (!lpOrQp || sub->app_n <= 0 || !(barrier || tol < opttol)) return solution;
  const int32_t algorithm = sub->algorithm;
  // A copy, because the next solve works on sub and may overwrite app_x.
  const std::vector<double> start(sub->app_x, sub->app_x + sub->app_n);
  OB_set_int_param(sub, kParamAlgorithm, kActiveSet);
  OB_set_double_param(sub, kParamOpttol, tol);
  OB_set_var_primal_init_values_all(sub, start.data());
  const int rc = OB_solve(sub);
  // Both parameters are put back before the return code is tested, so that each way out leaves sub
  // with its former settings.
  OB_set_int_param(sub, kParamAlgorithm, algorithm);
  OB_set_double_param(sub, kParamOpttol, opttol);
  if (!is_feasible_return_code(rc)) return solution;
  auto finished = std::make_shared<Solution>(&gd, sub, tag);
  // On a tie the finished solution is returned.
  return solution->is_better_than(*finished) ? solution : finished;
}

std::shared_ptr<Solution> run_rounding_heuristics(SubtreeTaskNLPBB &task, int kind) {
  if (kind != kRoundingFcrd)
    throw std::invalid_argument("Unknown rounding heuristic kind '" + std::to_string(kind) + "'.");
  const std::string tag = "FCRD";
  MachineGlobalData &gd = task.get_solver_global_data();
  const OBX_context *root = gd.get_root_context();
  OBX_context *oc = task.oc_;
  const int32_t n = std::max(oc->app_n, 0);
  const int32_t m = std::max(oc->app_m, 0);

  const std::vector<double> y = roundFcrd(oc, oc->app_x);
  // An empty result means a failed evaluation. Comparing sizes, rather than testing for empty,
  // still lets a problem without variables through.
  if (y.size() != countOf(n)) return nullptr;

  // An evaluation error leaves c untrusted: the point is dropped.
  std::vector<double> c(countOf(std::max(m, numFunctionValues(oc)))), g(countOf(n)),
      jac(countOf(numJacobianValues(oc)));
  double f = 0.0;
  if (callbackForFC(oc, y.data(), &f, c.data(), g.data(), jac.data(), oc->userParams) < 0)
    return nullptr;

  // In this mode no sub-solve follows: the rounded point must satisfy the constraints as it
  // stands, within 1e-8.
  if (oc->mip_rounding == kRoundingOnly) {
    const double v = maxPointViolation(oc, y.data(), c.data());
    // The negated comparison also rejects a NaN violation.
    if (!(v <= kRoundingOnlyTolerance)) return nullptr;
    return std::make_shared<Solution>(&gd, y.data(), c.data(), f, v, 0.0, tag);
  }
  const double v = constraintViolation(oc, c.data());
  // This mode spends an NLP only on points that are already nearly feasible; other modes solve
  // whatever the violation.
  if (oc->mip_rounding == kRoundingNearlyFeasibleNlp && v > kNlpCompletionTolerance)
    return nullptr;

  OwnedSubContext owned(
      create_sub_context(task.callback_data_.get(), task.current_nlpbb_, nullptr));
  OBX_context *sub = owned.get();
  for (int32_t i = 0; i < std::min(sub->app_n, n); ++i) {
    // Every variable becomes continuous in sub, so the solve is a plain NLP. That is why the test
    // for integers reads the root's types instead.
    sub->app_varType[i] = 0;
    if (isIntegerType(root->app_varType, i)) {
      // Equal bounds pin the integer at its rounded value; the continuous variables start from the
      // relaxation and stay free to repair the constraints.
      OB_set_var_lobnd(sub, i, y[i]);
      OB_set_var_upbnd(sub, i, y[i]);
      OB_set_var_primal_init_value(sub, i, y[i]);
    } else {
      OB_set_var_primal_init_value(sub, i, oc->app_x[i]);
    }
  }
  // The fixed integers change the problem the copied LP state was made for: a fresh set-up.
  sub->resolveMode = 1;
  const int rc = OB_solve(sub);
  // Recorded before the feasibility test, so failed solves count too. Points accepted or dropped
  // earlier do not raise rounding_calls_.
  task.statistics_.add(OmbrixNlpStatistics(sub));
  task.rounding_calls_ += 1;
  if (!is_feasible_return_code(rc)) return nullptr;
  return finished_fixed_integer_solution(gd, sub, tag.c_str());
}

// Rounding comes first so that an incumbent found here can already serve guided diving and RINS
// below.
void run_node_heuristics(SubtreeTaskNLPBB &task) {
  MachineGlobalData &gd = task.get_solver_global_data();
  const OBX_context *root = gd.get_root_context();
  OBX_context *oc = task.oc_;
  const int64_t position = gd.get_task_position(task);

  if (oc->mip_rounding != 0) {
    const auto start = std::chrono::steady_clock::now();
    for (int kind : {kRoundingFcrd}) {
      std::shared_ptr<Solution> s = run_rounding_heuristics(task, kind);
      if (s && (!task.incumbent_ || s->is_better_than(*task.incumbent_))) {
        task.incumbent_ = s;
        task.rounding_successes_ += 1;
      }
    }
    task.rounding_time_ += seconds_since(start);
  }

  const std::shared_ptr<treesearch::AbstractNode> &node = task.current_node_;
  const bool atFirstNode = !node->father;
  // In phase 0 only the node without a father creates tasks; the rounding above runs regardless.
  if (task.get_ombrix_task_info().phase_ == 0 && !atFirstNode) return;

  // Integral values of the relaxation at the node.
  const int32_t n = std::max(std::min(oc->app_n, root->app_n), 0);
  const double tol = root->mip_integer_tol;
  const double *x = oc->app_x;
  // The raw pointer stays valid because task.incumbent_ is not assigned again in this function.
  const Solution *incumbent = static_cast<const Solution *>(task.incumbent_.get());
  NearestRounder nearest;
  auto integral = [&](int32_t j) { return std::fabs(x[j] - nearest(x[j])) <= tol; };
  int64_t numIntegers = 0, agreeIncumbent = 0, numFree = 0, freeIntegral = 0;
  bool freeGeneral = false;
  for (int32_t j = 0; j < n; ++j) {
    if (!isIntegerType(root->app_varType, j)) continue;
    numIntegers += 1;
    if (incumbent != nullptr && integral(j) && nearest(x[j]) == nearest(incumbent->x[j]))
      agreeIncumbent += 1;
    // Distinct integer bounds differ by at least 1, so a width of 0.5 separates free variables
    // from fixed ones without an exact comparison.
    if (oc->app_xUpBnds[j] - oc->app_xLoBnds[j] >= 0.5) {
      numFree += 1;
      if (integral(j)) freeIntegral += 1;
      if (root->app_varType[j] == 1) freeGeneral = true;
    }
  }

  // Spreads the costly tasks over the search: with a prime of 7, positions 0, 7 and 14 qualify.
  // Different primes keep the heuristics from mostly falling on the same tasks.
  auto sampled = [position](int64_t prime) { return position % prime == 0; };
  auto rootOrSampled = [&](int64_t prime) { return atFirstNode || sampled(prime); };
  auto add = [&](std::unique_ptr<treesearch::AbstractTask> t) { gd.add_task(&task, std::move(t)); };

  if (root->mip_heuristic_feaspump == 1 && rootOrSampled(kPrimeFeasibilityPump))
    add(std::make_unique<FeasibilityPumpTask>(task, node, oc->app_x));
  // Skipped while a general integer is still free, so the free integer variables left are
  // binaries.
  if (root->mip_heuristic_mpec == 1 && !freeGeneral && rootOrSampled(kPrimeMpec))
    add(std::make_unique<MpecTask>(task, node, oc));

  // Each bit switches on one diving kind on its own: 3 allows fractional and vectorlength diving.
  const int32_t d = root->mip_heuristic_diving;
  if ((d & 1) && rootOrSampled(kPrimeFractionalDiving))
    add(std::make_unique<DivingTask>(task, node, oc, kDivingFractional, nullptr));
  if ((d & 2) && rootOrSampled(kPrimeVectorlengthDiving))
    add(std::make_unique<DivingTask>(task, node, oc, kDivingVectorlength, nullptr));
  if ((d & 4) && rootOrSampled(kPrimeCoefficientDiving))
    add(std::make_unique<DivingTask>(task, node, oc, kDivingCoefficient, nullptr));
  // Guided diving steers by the incumbent's values, so it needs one to exist.
  if ((d & 8) && incumbent != nullptr && rootOrSampled(kPrimeGuidedDiving))
    add(std::make_unique<DivingTask>(task, node, oc, kDivingGuided, incumbent->x.data()));
  // Left out at the first node, where the guide would be that node's own relaxation.
  if ((d & 16) && !atFirstNode && sampled(kPrimeLineSearchDiving)) {
    // The guide is the root relaxation, kept by the first node once it has been solved.
    const OBX_context *first = firstNodeOf(*node).context_;
    if (first != nullptr && first->app_x != nullptr)
      add(std::make_unique<DivingTask>(task, node, oc, kDivingLineSearch, first->app_x));
  }

  const int32_t lns = root->mip_heuristic_lns;
  // Needs strictly more than the halved count, rounded down: 3 of 5 free integers suffice, 2 do
  // not. With no free integer, 0 > 0 fails and no task is made.
  if ((lns & 1) && freeIntegral > numFree / 2) add(std::make_unique<RensTask>(task, node, oc));
  if (lns & 2) {
    if (incumbent != nullptr && agreeIncumbent > numIntegers / 2)
      add(std::make_unique<RinsTask>(task, node, oc, incumbent->x.data()));
    // The given start point serves as a second reference, tested by the same majority rule, so one
    // node can add two RINS tasks.
    if (root->app_mipInitX != nullptr) {
      int64_t agreeInit = 0;
      NearestRounder again;  // tasks were made since the first loop
      for (int32_t j = 0; j < n; ++j)
        if (isIntegerType(root->app_varType, j) &&
            std::fabs(x[j] - again(x[j])) <= tol && again(x[j]) == again(root->app_mipInitX[j]))
          agreeInit += 1;
      if (agreeInit > numIntegers / 2)
        add(std::make_unique<RinsTask>(task, node, oc, root->app_mipInitX));
    }
  }
}

}  // namespace ombrix
