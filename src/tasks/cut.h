// Cuts of the tree search: a linear row lower ≤ Σ values·x[indices] ≤ upper with an integer
// image of its coefficients by which multiples of one row are recognised; and the pool of one
// node separation pass, which keeps the violated cuts that no other cut dominates.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "core/context.h"

namespace ombrix {

enum class CutType : int32_t {
  Constraint = 0,
  Unassigned = 1,  // produced by nothing; counted like the others
  Knapsack = 2,
  Clique = 3,
  MixedIntegerRounding = 4,
  ZeroHalf = 5,
  FamilyFour = 6,  // family code 4 of the cut separators
  LiftAndProject = 7,
  None = 8,
};

class Cut {
 public:
  Cut(int32_t type, const std::vector<int32_t> &variable_indices,
      const std::vector<double> &values, double lower_bound, double upper_bound);
  // A Constraint cut from row constraint of context, with the Jacobian values at its point.
  Cut(OBX_context *context, int32_t constraint);

  void compute_norm();
  // Positive below the lower bound, negative above the upper bound, else 0.
  double violation(const double *x) const;
  // At least as tight as other on the same normalised row (bounds compared as stored).
  bool dominates(const Cut &other) const;
  // Adds the cut to context as a new linear constraint.
  void apply(OBX_context *context) const;
  // True the first time only, on any thread: the statistics count a cut as added once, however
  // many relaxations take it.
  bool first_addition() const { return !added_before_.exchange(true); }

  int32_t type;
  double lower_bound;
  double upper_bound;
  std::vector<int32_t> variable_indices;
  std::vector<double> values;
  // values scaled so that the largest magnitude is 1e9 and the first entry is not negative;
  // all zero when the values are all zero or not finite.
  std::vector<int64_t> norm;

 private:
  mutable std::atomic<bool> added_before_{false};
};

// Adds the cuts to context as new linear constraints, in their order, with one call of each
// kind: the constraint arrays grow once, not once per cut.
void apply_cuts(OBX_context *context, const std::vector<const Cut *> &cuts);

std::ostream &operator<<(std::ostream &out, const Cut &cut);

// Hash of an index vector in 32-bit arithmetic, sign-extended.
struct IndexVectorHash {
  size_t operator()(const std::vector<int32_t> &indices) const;
};

class CutPool {
 public:
  explicit CutPool(OBX_context *context);
  virtual ~CutPool() = default;

  // -1: not violated by at least 0.01 at the context's point, or a row without coefficients;
  // -2: a stored cut dominates it; else the number of stored cuts it replaced (it is stored).
  int add(const std::shared_ptr<Cut> &cut);
  std::vector<std::shared_ptr<Cut>> get_cuts() const;

 private:
  OBX_context *oc_;  // its app_x is the point of the pass; never written
  std::unordered_map<std::vector<int32_t>, std::vector<std::shared_ptr<Cut>>, IndexVectorHash>
      cuts_;
};

}  // namespace ombrix
