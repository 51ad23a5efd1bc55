// Branching rules: most fractional, the three-way rules (guided, vectorlength, coefficient,
// line search) with their shared candidate preference and split, and GUB branching.
#include "tasks/branching_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tasks/rounding.h"

namespace ombrix {

namespace {

constexpr int32_t kInteger = 1;
constexpr int32_t kBinary = 2;
constexpr int32_t kMaximise = 1;
// A variable whose bounds are closer than this is not branched on (GUB: not free).
constexpr double kMinCandidateWidth = 0.5;
// Added to the objective change of vectorlength branching, so that a zero gradient still counts.
constexpr double kVectorlengthShift = 1e-5;

// Both types need integral values; they are kept apart only by CandidateChoice, which favours
// binaries.
bool is_integer_type(int32_t type) { return type == kInteger || type == kBinary; }

// Uses the current bounds, not the tightened ones. A fixed variable has width 0 and drops out,
// while a free binary has width 1 and stays.
bool is_candidate(const OBX_context *oc, int64_t j) {
  return is_integer_type(oc->app_varType[j]) &&
         oc->app_xUpBnds[j] - oc->app_xLoBnds[j] >= kMinCandidateWidth;
}

double fractionality(double x) { return std::fabs(x - round_nearest(x)); }

std::unique_ptr<AbstractBranchingDecision> variable_decision(int64_t j, double x, double lo,
                                                             double up) {
  // The child objective fields keep their defaults, since these rules solve nothing and have no
  // objective to report.
  auto decision = std::make_unique<BranchingDecisionVariable>();
  decision->variable_ = j;
  decision->branching_point_ = x;
  decision->lower_bound_ = lo;
  decision->upper_bound_ = up;
  return decision;
}

std::logic_error no_variable(const char *rule) {
  return std::logic_error(std::string("No variable found to branch on in ") + rule + " branching.");
}

// The best candidate of a scan in index order. Priorities, when the context has them, come
// first; a binary best is never replaced by an integer candidate; among equals the score
// decides, and a tie keeps the earlier candidate.
class CandidateChoice {
 public:
  CandidateChoice(const OBX_context *oc, bool larger_is_better)
      : types_(oc->app_varType),
        priorities_(oc->app_branchPriorities),
        larger_is_better_(larger_is_better) {}

  void offer(int64_t j, double score, double value) {
    // The first candidate is taken whatever its score, even an infinite one; prefers is not called
    // before then, because it reads the arrays at best_.
    if (best_ < 0 || prefers(j, score)) {
      best_ = j;
      score_ = score;
      value_ = value;
    }
  }
  bool found() const { return best_ >= 0; }
  int64_t best() const { return best_; }
  double value() const { return value_; }

 private:
  // The order of the tests decides conflicts between priority and type. The binary test stands
  // before the test for a higher priority, so a binary best of priority 1 holds against an integer
  // candidate of priority 5. The reverse holds too: an integer best of priority 5 is kept against
  // a binary of priority 1 by the first test. The outcome can therefore depend on which of the two
  // the scan meets first.
  bool prefers(int64_t j, double score) const {
    const int64_t b = best_;
    if (priorities_ && priorities_[j] < priorities_[b]) return false;
    if (types_[b] == kBinary && types_[j] == kInteger) return false;
    if (priorities_ && priorities_[j] > priorities_[b]) return true;
    if (types_[b] == kInteger && types_[j] == kBinary) return true;
    // Strict comparisons keep the earlier candidate on a tie, so the choice follows the index
    // order of the scan.
    return larger_is_better_ ? score > score_ : score < score_;
  }

  const int32_t *types_;
  const int32_t *priorities_;
  bool larger_is_better_;
  // A negative index means no candidate yet; score_ and value_ have no meaning until it is set.
  int64_t best_ = -1;
  double score_ = 0.0;
  double value_ = 0.0;
};

std::string error_prefix(int64_t j, double x) {
  return "Error in Most Fractional branching; j_best: " + std::to_string(j) +
         "; oc->app_x[j_best]: " + std::to_string(x) + "; ";
}

// The branching value of candidate j: the side that stays inside the bounds, else the rule's
// own choice between floor and ceiling; a value outside the bounds throws.
template <class OwnChoice>
double branching_value(const OBX_context *oc, int64_t j, OwnChoice own_choice) {
  const double x = oc->app_x[j];
  const double lo = oc->app_xLoBnds[j];
  const double up = oc->app_xUpBnds[j];
  const double f = std::floor(x);
  const double c = std::ceil(x);
  double v;
  // A relaxation value may lie slightly outside its bounds. With x = 1.9999999 and a lower bound
  // of 2 the floor is 1, so the ceiling 2 is taken; with x = 5.0000001 and an upper bound of 5 the
  // ceiling is 6, so the floor 5 is taken. The rule is asked only when both sides fit.
  if (lo > f) {
    v = c;
  } else if (c > up) {
    v = f;
  } else {
    v = own_choice(f, c);
  }
  if (lo > v) {
    throw std::logic_error("Branching value '" + std::to_string(v) + "' for variable '" +
                           std::to_string(j) + "' is strictly lesser than its lower bound '" +
                           std::to_string(lo) + "'.");
  }
  if (v > up) {
    throw std::logic_error("Branching value '" + std::to_string(v) + "' for variable '" +
                           std::to_string(j) + "' is strictly greater than its upper bound '" +
                           std::to_string(up) + "'.");
  }
  return v;
}

// Scans every candidate (integral values included) with the rule's choice of value and its
// score, smaller better, and splits the chosen variable three ways around its value.
template <class OwnChoice, class Score>
BranchingDecisions branch_three_way(const OBX_context *oc, const char *rule, OwnChoice own_choice,
                                    Score score) {
  CandidateChoice choice(oc, false);
  for (int64_t j = 0; j < oc->app_n; ++j) {
    if (!is_candidate(oc, j)) continue;
    // This runs for each candidate, not just the one chosen in the end, so a branching value
    // outside the bounds of any candidate ends the whole rule with an exception.
    const double v =
        branching_value(oc, j, [&](double f, double c) { return own_choice(j, f, c); });
    choice.offer(j, score(j, v), v);
  }
  if (!choice.found()) throw no_variable(rule);
  const int64_t j = choice.best();
  const double v = choice.value();
  const double x = oc->app_x[j];
  const double lo = oc->app_xLoBnds[j];
  const double up = oc->app_xUpBnds[j];
  BranchingDecisions decisions;
  // With bounds [0, 5] and v = 2 the children are [0, 1], [3, 5] and [2, 2], which together hold
  // every integer of the range once. With v = 0 there is no room below, leaving [1, 5] and [0, 0];
  // a binary thus gets two children.
  if (v - 1 >= lo) decisions.push_back(variable_decision(j, x, lo, v - 1));
  if (up >= v + 1) decisions.push_back(variable_decision(j, x, v + 1, up));
  decisions.push_back(variable_decision(j, x, v, v));
  return decisions;
}

bool is_finite_bound(double bound, double bndrange) {
  return bound > -bndrange && bound < bndrange;
}

}  // namespace

BranchingDecisions branch_most_fractional(const OBX_context *oc) {
  const double tol = oc->mip_integer_tol;
  CandidateChoice choice(oc, true);
  for (int64_t j = 0; j < oc->app_n; ++j) {
    if (!is_candidate(oc, j)) continue;
    const double score = fractionality(oc->app_x[j]);
    // Values within the tolerance count as integral and are left out, so a solution that is
    // integral everywhere ends in the exception below. The offered value 0.0 is a filler that this
    // rule does not read back.
    if (score > tol) choice.offer(j, score, 0.0);
  }
  if (!choice.found()) throw no_variable("most fractional");
  const int64_t j = choice.best();
  const double x = oc->app_x[j];
  const double lo = oc->app_xLoBnds[j];
  const double up = oc->app_xUpBnds[j];
  const double f = std::floor(x);
  // No side is swapped here, unlike in the three-way rules: a floor or ceiling outside the bounds
  // throws, because one child would have an empty range.
  if (f < lo) {
    throw std::logic_error(error_prefix(j, x) + "floor(oc->app_x[j_best]) = " + std::to_string(f) +
                           " <  oc->app_xLoBnds[j_best] = " + std::to_string(lo) + ".\n");
  }
  const double c = std::ceil(x);
  if (c > up) {
    throw std::logic_error(error_prefix(j, x) + "ceil(oc->app_x[j_best]) = " + std::to_string(c) +
                           " >  oc->app_xUpBnds[j_best] = " + std::to_string(up) + ".\n");
  }
  BranchingDecisions decisions;
  // For x = 2.4 in [0, 5] the children are [0, 2] and [3, 5]; neither contains x.
  decisions.push_back(variable_decision(j, x, lo, f));
  decisions.push_back(variable_decision(j, x, c, up));
  return decisions;
}

BranchingDecisions branch_guided(const OBX_context *oc, const double *guide) {
  return branch_three_way(
      oc, "guided",
      [&](int64_t j, double f, double c) {
        // Picks the neighbour nearer to the guide, the ceiling on a tie. With x = 2.5 and a guide
        // of 3 the distances are 1 and 0, so the value is 3 and the score 0, the best possible.
        return std::fabs(f - guide[j]) >= std::fabs(c - guide[j]) ? c : f;
      },
      [&](int64_t j, double v) { return std::fabs(guide[j] - v); });
}

BranchingDecisions branch_vectorlength(const OBX_context *oc) {
  std::vector<int64_t> count(static_cast<size_t>(oc->app_n), 0);
  // Counts the Jacobian entries of each variable, which is the length of its column.
  for (int64_t k = 0; k < oc->app_nnzJ; ++k) count[oc->app_jacIndexVars[k]] += 1;
  const bool maximise = oc->app_objGoal == kMaximise;
  const double *grad = oc->app_objGrad;
  return branch_three_way(
      oc, "vectorlength",
      [&](int64_t j, double f, double c) {
        // The value moves in the direction that worsens the objective; a zero gradient takes the
        // floor.
        const bool worse_up = maximise ? grad[j] < 0 : grad[j] > 0;
        return worse_up ? c : f;
      },
      [&](int64_t j, double v) {
        // Objective change per row touched. When minimising, x = 1.25 with gradient 2 goes up to
        // 2, a change of 1.5; with 3 entries in its column the score is about 1.5 / 4 = 0.375. The
        // added 1 keeps a variable without entries from dividing by zero. Among zero gradients the
        // longer column scores lower and so wins.
        return ((v - oc->app_x[j]) * grad[j] + kVectorlengthShift) /
               static_cast<double>(count[j] + 1);
      });
}

BranchingDecisions branch_coefficient(const OBX_context *oc) {
  const size_t n = static_cast<size_t>(oc->app_n);
  std::vector<double> norms(static_cast<size_t>(oc->app_m), 0.0);
  for (int64_t k = 0; k < oc->app_nnzJ; ++k) {
    // Sums the squares per row first; the weights below need the finished norm, hence the second
    // pass over the entries.
    norms[oc->app_jacIndexCons[k]] += oc->app_jac[k] * oc->app_jac[k];
  }
  for (double &norm : norms) norm = std::sqrt(norm);
  // Lock weights: rows that limit an increase (up) and a decrease (down) of each variable.
  std::vector<double> up_locks(n, 0.0);
  std::vector<double> down_locks(n, 0.0);
  for (int64_t k = 0; k < oc->app_nnzJ; ++k) {
    const int32_t i = oc->app_jacIndexCons[k];
    const int32_t j = oc->app_jacIndexVars[k];
    const double a = oc->app_jac[k];
    // Dividing by the row norm makes the weight independent of the row's scaling. For 3x - 4y <= 5
    // the norm is 5, so x gets an up lock of 0.6 and y a down lock of 0.8. A row whose norm is 0
    // keeps its plain coefficient, which avoids a division by zero.
    const double w = norms[i] > 0 ? a / norms[i] : a;
    // A row with both sides finite passes through both tests, so each of its entries adds to the
    // up lock and to the down lock.
    if (is_finite_bound(oc->app_cLoBnds[i], oc->bndrange)) {
      if (a < 0) {
        up_locks[j] += -w;
      } else {
        down_locks[j] += w;
      }
    }
    if (is_finite_bound(oc->app_cUpBnds[i], oc->bndrange)) {
      if (a > 0) {
        up_locks[j] += w;
      } else {
        down_locks[j] += -w;
      }
    }
  }
  return branch_three_way(
      oc, "coefficient",
      [&](int64_t j, double f, double c) { return down_locks[j] > up_locks[j] ? c : f; },
      [&](int64_t j, double) { return std::min(up_locks[j], down_locks[j]); });
}

BranchingDecisions branch_line_search(const OBX_context *oc, const double *guide) {
  return branch_three_way(
      oc, "line search",
      [&](int64_t j, double f, double c) {
        const double x = oc->app_x[j];
        // The value lies on the far side of x as seen from the guide, where a line from the guide
        // through x would go next.
        if (guide[j] > x) return f;
        if (x > guide[j]) return c;
        return round_nearest(x);
      },
      [&](int64_t j, double v) {
        const double x = oc->app_x[j];
        // Avoids dividing by zero. Infinity loses to any finite score of equal priority and type,
        // yet the variable can still be chosen when nothing better turns up.
        if (guide[j] == x) return std::numeric_limits<double>::infinity();
        // Measures how far the line must be extended, relative to its length so far. Guide 0 and x
        // = 1.5 give v = 2 and 0.5 / 1.5 = 1/3; guide 4 and x = 2.25 give v = 2 and 0.25 / 1.75 =
        // 1/7, so the second variable is preferred.
        return std::fabs(v - x) / std::fabs(guide[j] - x);
      });
}

BranchingDecisions branch_gub(const OBX_context *oc, const GUBset *gub_set) {
  const double tol = oc->mip_integer_tol;
  // Solved node contexts carry tightened bounds; without them the current bounds stand in.
  const bool tight = oc->app_xLoTight && oc->app_xUpTight;
  const double *lo = tight ? oc->app_xLoTight : oc->app_xLoBnds;
  const double *up = tight ? oc->app_xUpTight : oc->app_xUpBnds;
  const int32_t *priorities = oc->app_branchPriorities && oc->app_branchPriorityCount > 0
                                  ? oc->app_branchPriorities
                                  : nullptr;
  const auto is_free = [&](int32_t j) { return up[j] - lo[j] >= kMinCandidateWidth; };
  const auto is_fractional = [&](int32_t j) { return fractionality(oc->app_x[j]) > tol; };

  int32_t best = -1;
  int32_t best_free = 0;
  int32_t best_fractional = 0;
  int32_t best_priority = 0;
  // Both iterators keep their position in a variable that starts at -1 and signal the end with a
  // negative index.
  int32_t cursor = -1;
  for (int32_t g = GUBnext(gub_set, &cursor); g >= 0; g = GUBnext(gub_set, &cursor)) {
    if (!GUBisEquality(gub_set, g)) continue;
    int32_t free_count = 0;
    int32_t fractional_count = 0;
    int32_t max_priority = 0;
    int32_t member = -1;
    for (int32_t j = GUBnextMember(gub_set, g, &member); j >= 0;
         j = GUBnextMember(gub_set, g, &member)) {
      if (!is_free(j)) continue;
      free_count += 1;
      if (!is_fractional(j)) continue;
      fractional_count += 1;
      // Only free fractional members raise the priority. It starts at 0, so negative priorities
      // count as 0.
      if (priorities && priorities[j] > max_priority) max_priority = priorities[j];
    }
    // Two fractional members are needed to give one to each half, and with four free members each
    // half gets at least two.
    if (fractional_count < 2 || free_count < 4) continue;
    // Compares priority, then free members, then fractional members; a full tie keeps the GUB met
    // first.
    const bool better = best < 0 || max_priority > best_priority ||
                        (max_priority == best_priority &&
                         (free_count > best_free ||
                          (free_count == best_free && fractional_count > best_fractional)));
    if (!better) continue;
    best = g;
    best_free = free_count;
    best_fractional = fractional_count;
    best_priority = max_priority;
  }
  BranchingDecisions decisions;
  // Returns the empty list instead of throwing, so the caller has to test for it.
  if (best < 0) return decisions;

  // The first two fractional variables go to different halves; every other free variable joins
  // the smaller half (the first one on a tie).
  std::vector<int64_t> first;
  std::vector<int64_t> second;
  int32_t fractional_seen = 0;
  int32_t member = -1;
  for (int32_t j = GUBnextMember(gub_set, best, &member); j >= 0;
       j = GUBnextMember(gub_set, best, &member)) {
    // Members that are not free go into neither half, and their bounds stay untouched in both
    // children.
    if (!is_free(j)) continue;
    // With free members 2, 3, 5, 7, 8 of which 5 and 7 are fractional, 2 goes first and 3 second,
    // 5 is forced to the first half and 7 to the second, and 8 joins the first on the tie: {2, 5,
    // 8} and {3, 7}. Each child thus puts an upper bound of 0 on a variable whose current value is
    // not near 0.
    if (fractional_seen < 2 && is_fractional(j)) {
      (fractional_seen == 0 ? first : second).push_back(j);
      fractional_seen += 1;
    } else if (first.size() > second.size()) {
      second.push_back(j);
    } else {
      first.push_back(j);
    }
  }
  decisions.push_back(std::make_unique<BranchingDecisionGub>(std::move(first)));
  decisions.push_back(std::make_unique<BranchingDecisionGub>(std::move(second)));
  return decisions;
}

}  // namespace ombrix
