// Sub-solve statistics: capture from a solved sub-context, sums, write-back into the root context,
// and the classifiers of sub-solve return codes.
#include "treesearch/nlp_statistics.h"

#include <stdexcept>
#include <string>

#include "core/timers.h"

namespace ombrix {

namespace {

// A linear program solved by the active-set algorithm counts as an LP solve.
constexpr int32_t kLinearProgramClass = 1;
constexpr int32_t kActiveSetAlgorithm = 3;

void checkGetter(int code, const char *getter) {
  if (code != 0) {
    throw std::runtime_error(std::string("Error in OmbrixNlpStatistics; function: '") + getter +
                             "'; nRC: '" + std::to_string(code) + "'.");
  }
}

// A context without timers reads as zero time, which sends the constructor below to the solve time
// getter.
double wallTotal(const OBX_context *context, int slot) {
  return context->timers ? context->timers->wallTotal[slot] : 0.0;
}

// The getter's int is widened to 64 bits, so sums over many sub-solves have room to grow.
int64_t evaluations(OBX_context *context, int (*getter)(OB_context *, int *), const char *name) {
  int count = 0;
  checkGetter(getter(context, &count), name);
  return count;
}

bool inRange(int code, int low, int high) { return code >= low && code <= high; }

// Being noreturn lets the two classifiers end with this call instead of a return value.
[[noreturn]] void unhandledCode(int code) {
  throw std::logic_error("Unhandled return code after relaxation: '" + std::to_string(code) +
                         "'.");
}

}  // namespace

OmbrixNlpStatistics::OmbrixNlpStatistics(OBX_context *context) {
  // A sub-solve that ran a mixed-integer search of its own times it in the node slot.
  const double nestedTime = wallTotal(context, kWallMipNodes);
  // The two time sources are alternatives; adding both could count the same seconds twice.
  if (nestedTime > 0.0) {
    solve_time = nestedTime;
  } else {
    double seconds = 0.0;
    checkGetter(OB_get_solve_time_real(context, &seconds), "OB_get_solve_time_real");
    solve_time += seconds;
  }

  // One record stands for exactly one solve, LP or NLP. Both conditions must hold for an LP: a
  // linear program solved by another algorithm counts as an NLP solve.
  if (context->problemClass == kLinearProgramClass && context->algorithmUsed == kActiveSetAlgorithm) {
    lp_solves += 1;
    lp_iterations += context->numLpIters;
  } else {
    nlp_solves += 1;
    int iterations = 0;
    // A failing iteration getter leaves the count at zero, whereas the other getters here throw.
    if (OB_get_number_iters(context, &iterations) == 0) nlp_iterations += iterations;
  }

  fc_evaluations = evaluations(context, OB_get_number_FC_evals, "OB_get_number_FC_evals");
  fc_time += wallTotal(context, kWallFuncEval);
  ga_evaluations = evaluations(context, OB_get_number_GA_evals, "OB_get_number_GA_evals");
  ga_time += wallTotal(context, kWallGradEval);
  h_evaluations = evaluations(context, OB_get_number_H_evals, "OB_get_number_H_evals");
  h_time += wallTotal(context, kWallHessEval);
  hv_evaluations = evaluations(context, OB_get_number_HV_evals, "OB_get_number_HV_evals");
}

// Sums field by field, so a new field must be added here too or its totals stay at the value of
// the left record.
OmbrixNlpStatistics &OmbrixNlpStatistics::add(const OmbrixNlpStatistics &other) {
  nlp_solves += other.nlp_solves;
  nlp_iterations += other.nlp_iterations;
  lp_solves += other.lp_solves;
  lp_iterations += other.lp_iterations;
  solve_time += other.solve_time;
  fc_evaluations += other.fc_evaluations;
  fc_time += other.fc_time;
  ga_evaluations += other.ga_evaluations;
  ga_time += other.ga_time;
  h_evaluations += other.h_evaluations;
  h_time += other.h_time;
  hv_evaluations += other.hv_evaluations;
  return *this;
}

// Assigns rather than adds, so writing a growing total repeatedly does not count anything twice.
// The 64-bit counts are narrowed to the 32-bit fields of the context.
void OmbrixNlpStatistics::write_to_context(OBX_context *root_context) const {
  root_context->mipNumSolves = static_cast<int32_t>(nlp_solves);
  root_context->numIters = static_cast<int32_t>(nlp_iterations);
  root_context->numLpSolves = static_cast<int32_t>(lp_solves);
  root_context->numLpIters = static_cast<int32_t>(lp_iterations);
  root_context->numFCEvals = static_cast<int32_t>(fc_evaluations);
  root_context->numGAEvals = static_cast<int32_t>(ga_evaluations);
  root_context->numHEvals = static_cast<int32_t>(h_evaluations);
  root_context->numHVEvals = static_cast<int32_t>(hv_evaluations);
  // The sum of the four evaluation counts: 10 FC, 4 GA, 2 H and 1 HV evaluations give 17.
  root_context->numMinorIters =
      static_cast<int32_t>(fc_evaluations + ga_evaluations + h_evaluations + hv_evaluations);
  TimerBlock *timers = root_context->timers;
  // The counters above are written even when the context has no timers.
  if (timers == nullptr) return;
  timers->wallTotal[kWallMipNodes] = static_cast<float>(solve_time);
  timers->wallTotal[kWallFuncEval] = static_cast<float>(fc_time);
  timers->wallTotal[kWallGradEval] = static_cast<float>(ga_time);
  timers->wallTotal[kWallHessEval] = static_cast<float>(h_time);
  // Covers the three timed kinds only; the record has no time for HV evaluations, though it counts
  // them.
  timers->wallTotal[kWallAllEvals] = static_cast<float>(fc_time + ga_time + h_time);
}

// Both classifiers accept the same set of codes and differ in how they split it: -401 is feasible
// but not conclusive, -200 is conclusive but not feasible, -101 is both and -410 neither. A code
// outside the ranges, such as -519 or a positive one, throws, so a new code has to be entered in
// both functions.
bool is_feasible_return_code(int code) {
  if (code == 0 || inRange(code, -103, -100) || inRange(code, -402, -400)) return true;
  if (inRange(code, -205, -200) || inRange(code, -301, -300) || inRange(code, -412, -410) ||
      inRange(code, -518, -500) || inRange(code, -532, -520) || code == -600)
    return false;
  unhandledCode(code);
}

bool is_conclusive_return_code(int code) {
  // The ranges -205 to -200 and -301 to -300 count here although they give no feasible point: they
  // settle the problem, so repeating the solve would add nothing.
  if (code == 0 || inRange(code, -103, -100) || inRange(code, -205, -200) ||
      inRange(code, -301, -300))
    return true;
  if (inRange(code, -402, -400) || inRange(code, -412, -410) || inRange(code, -518, -500) ||
      inRange(code, -532, -520) || code == -600)
    return false;
  unhandledCode(code);
}

}  // namespace ombrix
