// The steps that the heuristic tasks solving a small mixed-integer sub-problem share: their
// options, the cutoff from the best known solution, and the result with its follow-up tasks and
// its publication.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/context.h"
#include "tasks/sub_context.h"
#include "treesearch/solution_pool.h"
#include "treesearch/solver_global_data.h"
#include "treesearch/solver_task.h"

namespace ombrix {

// Option ids set on the sub-contexts.
constexpr int kParamMipBranchrule = 2002;
constexpr int kParamMipMaxtimeCpu = 2006;
constexpr int kParamMipMaxtimeReal = 2007;
constexpr int kParamMipKnapsack = 2016;
constexpr int kParamMipRounding = 2017;
constexpr int kParamMipTerminate = 2020;
constexpr int kParamMipMaxnodes = 2021;
constexpr int kParamMipZerohalf = 2036;
constexpr int kParamMipMir = 2037;
constexpr int kParamMipClique = 2038;
constexpr int kParamMipHeuristicFeaspump = 2040;
constexpr int kParamMipHeuristicMpec = 2041;
constexpr int kParamMipHeuristicDiving = 2042;
constexpr int kParamMipCutoff = 2044;
constexpr int kParamMipHeuristicLns = 2045;
constexpr int kParamMipHeuristicMisqp = 2049;
constexpr int kParamMipRestart = 2050;

struct IntParamValue {
  int id;
  int value;
};

// Sets the options in order; their results are not examined.
void set_int_params(OBX_context *sub, std::initializer_list<IntParamValue> values);

// The options of a neighbourhood search's sub-problem (RENS, RINS, local branching, mutation):
// most-fractional branching, no restart, no cuts, no pump, MISQP or neighbourhood searches of its
// own, at most node_limit nodes, and the time the search has left (the sub-context's own limits).
void set_neighbourhood_search_options(OBX_context *sub, int64_t node_limit);

// Makes the objective of best the cutoff of sub unless a tighter one is in force; nothing when
// best is null. A failing set throws runtime_error(failure_text).
void set_sub_mip_cutoff(OBX_context *sub, const treesearch::AbstractSolution *best,
                        const std::string &failure_text);

// Seconds since start on the steady clock.
double seconds_since(std::chrono::steady_clock::time_point start);

class Solution;

// After the solve of sub, with the solution it gave (or none): the solution succeeds when best
// is null or it is better than best, and then the follow-up tasks of spawn_improvement_tasks are
// registered. Publishes the solution (succeeded or not), the statistics of sub (read while
// publishing: sub is freed only afterwards) and, for a kind other than kNumHeuristics, one call,
// the success and elapsed in that heuristic's record.
void finish_heuristic_task(OmbrixTask &task, OBX_context *sub,
                           const std::shared_ptr<Solution> &solution,
                           const std::shared_ptr<treesearch::AbstractSolution> &best,
                           double elapsed, HeuristicKind kind);

// After the solve of sub: a solution with tag when sub found an integer-feasible point; it
// succeeds when best is null or it is better than best, and then the follow-up tasks of
// spawn_improvement_tasks are registered. Publishes the solution (succeeded or not), the
// statistics of sub and, for a kind other than kNumHeuristics, one call, the success and
// elapsed in that heuristic's record.
void finish_sub_mip(OmbrixTask &task, OBX_context *sub, const std::string &tag,
                    const std::shared_ptr<treesearch::AbstractSolution> &best, double elapsed,
                    HeuristicKind kind);

}  // namespace ombrix
