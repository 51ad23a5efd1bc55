// A seeded model solved under one setting and compared with its enumeration.
#include "support/random_mip_run.h"

#include <math.h>

#include <algorithm>
#include <sstream>

namespace random_mip {

namespace {

// The solve runs with a gap far below the tolerance of the comparison.
constexpr double kSolveTol = 1e-9;
// Every node explored: with an incumbent, or without one (the model has no integer point).
constexpr int kExploredFeasible = -403;
constexpr int kExploredInfeasible = -413;

// Each call runs only while rc is still 0, so the first failing code is what the caller gets and
// later options stay unset.
int setOptions(OB_context *ctx, const Setting &s) {
  int rc = OB_set_int_param_by_name(ctx, "outlev", 0);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "mip_method", s.method);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "mip_numthreads", s.threads);
  if (rc == 0) rc = OB_set_double_param_by_name(ctx, "mip_opt_gap_abs", kSolveTol);
  if (rc == 0) rc = OB_set_double_param_by_name(ctx, "mip_opt_gap_rel", kSolveTol);
  // Leaves early both on a failure and for settings that keep the default cut options.
  if (rc != 0 || !s.allSeparators) return rc;
  const char *names[] = {"mip_knapsack", "mip_zerohalf", "mip_clique"};
  for (const char *name : names)
    if (rc == 0) rc = OB_set_int_param_by_name(ctx, name, 3);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "mip_mir", 2);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "mip_rootalg", 1);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "mip_liftproject", 1);
  if (rc == 0) rc = OB_set_int_param_by_name(ctx, "mip_cutting_plane", 2);
  return rc;
}

}  // namespace

// The table is a function-local static, so the returned reference stays valid between calls. Each
// row follows the field order of Setting: name, method, threads, allSeparators.
const std::vector<Setting> &settings() {
  static const std::vector<Setting> all = {
      {"Auto1", 0, 1, false},    {"Auto4", 0, 4, false},     {"Tree1", 1, 1, false},
      {"Tree4", 1, 4, false},    {"Hqg", 2, 1, false},       {"BranchBound", 4, 1, false},
      {"Auto1Cuts", 0, 1, true}, {"Tree4Cuts", 1, 4, true},  {"HqgCuts", 2, 1, true},
      {"BranchBoundCuts", 4, 1, true}};
  return all;
}

// Works in its own context, so no option carries over from one setting to the next. Text reaches
// the stream only on a failure or mismatch. answer.unsettled is not consulted here.
std::string checkSolve(const Model &model, const Answer &answer, const Setting &setting,
                       double valueTol) {
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) return "OB_new failed";
  std::ostringstream problem;
  int rc = defineModel(ctx, model);
  if (rc == 0) rc = setOptions(ctx, setting);
  // The code may come from defineModel or from setOptions; both are reported as a failed
  // definition.
  if (rc != 0) {
    problem << "definition failed with " << rc;
  } else {
    rc = OB_solve(ctx);
    double value = 0.0;
    OB_get_obj_value(ctx, &value);
    const bool infeasible = (rc <= -200 && rc >= -299) || rc == kExploredInfeasible;
    // Relative above size 1, absolute below: with valueTol 1e-6, an expected 250 allows a
    // difference of 2.5e-4, an expected 0.2 allows 1e-6.
    const double tol = valueTol;
    // Without a feasible assignment only the return code is judged; the value is just printed.
    if (!answer.feasible) {
      if (!infeasible) problem << "code " << rc << " value " << value << ", expected infeasible";
    } else if (rc != 0 && rc != kExploredFeasible) {
      problem << "code " << rc << " value " << value << ", expected " << answer.value;
    } else if (fabs(value - answer.value) > tol * std::max(1.0, fabs(answer.value))) {
      problem << "code " << rc << " value " << value << ", expected " << answer.value;
    }
  }
  // Reached after failed definitions too; the report below needs only the stream and the model.
  OB_free(&ctx);
  const std::string text = problem.str();
  if (text.empty()) return text;
  return std::string(setting.name) + ": " + text + "\n" + model.describe();
}

}  // namespace random_mip
