// Solutions of the solver: construction from values or from a solved context, their order and
// the write-back into the root context.
#include "treesearch/solution.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/memory.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr int kOutOfMemory = -503;

void checkGetter(int code, const char *getter, const std::string &tag) {
  // A getter that ran out of memory is the search's out-of-memory failure, not an internal one.
  if (code == kOutOfMemory) throw std::bad_alloc();
  if (code != 0) {
    throw std::runtime_error(std::string("Failed to construct solution (") + getter + ") (" + tag +
                             ")");
  }
}

// A negative count becomes 0 instead of wrapping to a huge vector size.
size_t countOf(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

}  // namespace

// The root context fixes both lengths, so global_data must not be null and the arrays must hold at
// least app_n and app_m values. An array whose count is zero is not read and may be null.
Solution::Solution(MachineGlobalData *global_data, const double *x_values, const double *c_values,
                   double objective_value, double feasibility, double optimality,
                   std::string producer)
    : global_data_(global_data),
      x(countOf(global_data->get_root_context()->app_n)),
      c(countOf(global_data->get_root_context()->app_m)),
      objective(objective_value),
      feasibility_error(feasibility),
      optimality_error(optimality),
      tag(std::move(producer)) {
  if (!x.empty()) std::copy(x_values, x_values + x.size(), x.begin());
  if (!c.empty()) std::copy(c_values, c_values + c.size(), c.begin());
}

Solution::Solution(MachineGlobalData *global_data, OBX_context *context, std::string producer)
    : global_data_(global_data),
      x(countOf(context->app_n)),
      c(countOf(context->app_m)),
      tag(std::move(producer)) {
  // Messages use the member tag, because producer has already been moved from. The vectors have
  // their size by now, as the getters fill them through raw pointers.
  checkGetter(OB_get_obj_value(context, &objective), "OB_get_obj_value", tag);
  checkGetter(OB_get_var_primal_values_all(context, x.data()), "OB_get_var_primal_values_all", tag);
  int m = 0;
  checkGetter(OB_get_number_cons(context, &m), "OB_get_number_cons", tag);
  // Without constraints the value getter is not called and c keeps its size.
  if (m > 0) {
    // The getter writes m values; c was sized by the same context.
    if (static_cast<size_t>(m) > c.size()) c.resize(static_cast<size_t>(m));
    checkGetter(OB_get_con_values_all(context, c.data()), "OB_get_con_values_all", tag);
  }
  checkGetter(OB_get_abs_feas_error(context, &feasibility_error), "OB_get_abs_feas_error", tag);
  checkGetter(OB_get_abs_opt_error(context, &optimality_error), "OB_get_abs_opt_error", tag);
}

// The cast requires that solutions compared with each other are all of this class. For objectives
// 3 and 5, goal 0 prefers 3 and any other goal prefers 5.
bool Solution::is_better_than(const treesearch::AbstractSolution &other) const {
  const double theirs = static_cast<const Solution &>(other).objective;
  // This test must come before the one on theirs: two NaN objectives then give false in both
  // directions, which makes them equivalent.
  if (std::isnan(objective)) return false;
  if (std::isnan(theirs)) return true;
  if (global_data_->get_root_context()->app_objGoal == 0) return objective < theirs;
  return objective > theirs;
}

// Compares by x alone; a point that is a prefix of the other comes first. The total order also
// separates -0.0 from 0.0, placing -0.0 first.
bool Solution::precedes_equivalent(const treesearch::AbstractSolution &other) const {
  const std::vector<double> &theirs = static_cast<const Solution &>(other).x;
  // The total order of doubles, so that NaN entries keep the order strict weak.
  return std::lexicographical_compare(
      x.begin(), x.end(), theirs.begin(), theirs.end(),
      [](double a, double b) { return std::strong_order(a, b) < 0; });
}

void copy_solution_to_context(const Solution &solution, OBX_context *root_context, bool final) {
  const size_t n = countOf(root_context->app_n);
  const size_t m = countOf(root_context->app_m);
  // Checked before anything is written, so a mismatch leaves the context unchanged. Longer vectors
  // pass, and only their first n and m entries are copied.
  if (solution.x.size() < n || solution.c.size() < m) {
    throw std::invalid_argument("The solution does not match the size of the context.");
  }
  // Allocated at the first incumbent and reused by later ones.
  if (n > 0 && root_context->mipIncumbentX == nullptr) {
    allocDoubleArray(root_context, &root_context->mipIncumbentX, n);
  }
  root_context->mipHaveIncumbent = 1;
  root_context->mipIncumbentObj = solution.objective;
  std::copy(solution.x.begin(), solution.x.begin() + n, root_context->mipIncumbentX);
  // An intermediate incumbent stops here and leaves the context's own point, objective and errors
  // untouched.
  if (!final) return;
  root_context->app_obj = solution.objective;
  // Unlike the incumbent array, app_x and app_c are not allocated here and must already hold n and
  // m values.
  std::copy(solution.x.begin(), solution.x.begin() + n, root_context->app_x);
  if (m > 0) std::copy(solution.c.begin(), solution.c.begin() + m, root_context->app_c);
  root_context->absFeasError = solution.feasibility_error;
  root_context->absOptError = solution.optimality_error;
}

}  // namespace ombrix
