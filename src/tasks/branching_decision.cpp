// Branching decisions: the checks of a variable decision against the bounds of a context, the
// bound changes through the public interface, and the texts that name nodes.
#include "tasks/branching_decision.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "ombrix.h"
#include "tasks/rounding.h"

namespace ombrix {

namespace {

// The variable index as the public interface takes it; -1 (refused there) when it does not fit.
int interface_index(int64_t j) { return j >= 0 && j <= INT32_MAX ? static_cast<int>(j) : -1; }

}  // namespace

// Every check runs before the first setter call, so a decision refused here leaves the bounds of
// oc as they were. A bad index gives out_of_range, a bad or useless bound logic_error, and a
// refusal by the public interface runtime_error. The index test has to come first because j
// subscripts the bound arrays further down.
void BranchingDecisionVariable::apply(OBX_context *oc) const {
  const int64_t j = variable_;
  const std::string var = std::to_string(j);
  const double lo = lower_bound_;
  const double up = upper_bound_;
  if (j < 0 || j >= oc->app_n) {
    throw std::out_of_range("Variable index '" + var + "' out of range [0" +
                            std::to_string(oc->app_n) + "].");
  }
  const double tol = oc->mip_integer_tol;
  // The test is the distance to the nearest integer, so 2.75 fails for a tolerance of 1e-6 while
  // 3.0000001 passes. The value is not rounded afterwards: the setter receives it as stored.
  if (std::fabs(lo - round_nearest(lo)) > tol) {
    throw std::logic_error("New lower bound '" + std::to_string(lo) + "' of variable '" + var +
                           "' is not an integer.");
  }
  if (std::fabs(up - round_nearest(up)) > tol) {
    throw std::logic_error("New upper bound '" + std::to_string(up) + "' of variable '" + var +
                           "' is not an integer.");
  }
  const double lo_bnd = oc->app_xLoBnds[j];
  const double up_bnd = oc->app_xUpBnds[j];
  // The tightened bounds count only when both arrays exist; with just one of them, neither is
  // looked at.
  const bool tight = oc->app_xLoTight && oc->app_xUpTight;
  if (lo < lo_bnd) {
    throw std::logic_error("New lower bound '" + std::to_string(lo) + "' of variable '" + var +
                           "' is strictly lesser than current xLoBnd " + std::to_string(lo_bnd) +
                           ".");
  }
  // These comparisons carry no tolerance: a bound may equal the tightened one but not lie outside
  // it by any amount.
  if (tight && lo < oc->app_xLoTight[j]) {
    throw std::logic_error("New lower bound '" + std::to_string(lo) + "' of variable '" + var +
                           "' is strictly lesser than current xLoTight " +
                           std::to_string(oc->app_xLoTight[j]) + ".");
  }
  if (up > up_bnd) {
    throw std::logic_error("New upper bound '" + std::to_string(up) + "' of variable '" + var +
                           "' is strictly greater than current xUpBnd " + std::to_string(up_bnd) +
                           ".");
  }
  if (tight && up > oc->app_xUpTight[j]) {
    throw std::logic_error("New upper bound '" + std::to_string(up) + "' of variable '" + var +
                           "' is strictly greater than current xUpTight " +
                           std::to_string(oc->app_xUpTight[j]) + ".");
  }
  // The checks above leave only equality or a real tightening. One strict improvement over either
  // pair of bounds is enough: with bounds [0, 5] and tightened bounds [1, 4], the new bounds [1,
  // 4] pass because 1 > 0. If nothing is stricter, the child would repeat its father's problem.
  const bool useful = lo > lo_bnd || up < up_bnd ||
                      (tight && (lo > oc->app_xLoTight[j] || up < oc->app_xUpTight[j]));
  if (!useful) {
    const std::string tight_text = tight ? "]'. Tight '[" + std::to_string(oc->app_xLoTight[j]) +
                                               ", " + std::to_string(oc->app_xUpTight[j])
                                         : "";
    throw std::logic_error("Useless branching decision on variable '" + var + "'. Bnds '[" +
                           std::to_string(lo_bnd) + ", " + std::to_string(up_bnd) + tight_text +
                           "]'. New bounds '[" + std::to_string(lo) + ", " + std::to_string(up) +
                           "]'.");
  }
  // The lower bound goes first, and nothing here restores it if the upper bound call then fails.
  if (OB_set_var_lobnd(oc, static_cast<int>(j), lo) != 0) {
    throw std::runtime_error("Failed to apply variable branching decision (OB_set_var_lobnd)");
  }
  if (OB_set_var_upbnd(oc, static_cast<int>(j), up) != 0) {
    throw std::runtime_error("Failed to apply variable branching decision (OB_set_var_upbnd)");
  }
}

std::string BranchingDecisionVariable::print() const {
  // The default format keeps six significant digits, so a bound of 1234567 appears as 1.23457e+06;
  // the text names a node and cannot be read back as exact bounds.
  std::ostringstream text;
  text << "(" << variable_ << "," << lower_bound_ << "," << upper_bound_ << ")";
  return text.str();
}

BranchingDecisionVariables::BranchingDecisionVariables(
    const std::vector<BranchingDecisionVariable> &decisions)
    : decisions_(decisions) {}

void BranchingDecisionVariables::apply(OBX_context *oc) const {
  // Each element is checked just before its own change, not the whole list up front, so a bad
  // third element is found after the first two are set.
  for (const BranchingDecisionVariable &decision : decisions_) decision.apply(oc);
}

std::string BranchingDecisionVariables::print() const {
  std::string text = "(";
  for (const BranchingDecisionVariable &decision : decisions_) text += decision.print();
  return text + ")";
}

BranchingDecisionGub::BranchingDecisionGub(std::vector<int64_t> variables)
    : variables_(std::move(variables)) {}

void BranchingDecisionGub::apply(OBX_context *oc) const {
  for (const int64_t j : variables_) {
    // An index that does not fit an int becomes -1 instead of being cut down to some other
    // variable's index.
    if (OB_set_var_upbnd(oc, interface_index(j), 0.0) != 0) {
      throw std::runtime_error("Failed to apply GUB branching decision (OB_set_var_upbnd)");
    }
  }
}

// The listed variables do not appear, so both children of a GUB branching print alike.
std::string BranchingDecisionGub::print() const { return "()"; }

}  // namespace ombrix
