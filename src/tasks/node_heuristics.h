// Heuristics of a node of the branch and bound: the rounding of the node's relaxation solution,
// run inline, and the choice of the heuristic tasks started for the node (feasibility pump,
// MPEC, divings, RENS, RINS), thinned away from the first node by one prime per heuristic.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/context.h"

namespace ombrix {

class SubtreeTaskNLPBB;
class Solution;
class MachineGlobalData;

// Rounding kind of run_rounding_heuristics: bound correction, nearest values within 0.2, then
// the coefficient step; its solutions carry the tag "FCRD".
constexpr int kRoundingFcrd = 12;

// Primes of the position sampling: away from the first node, a heuristic task starts only in
// subtree tasks whose start position is a multiple of its prime.
constexpr int64_t kPrimeFeasibilityPump = 503;
constexpr int64_t kPrimeMpec = 53;
constexpr int64_t kPrimeFractionalDiving = 101;
constexpr int64_t kPrimeVectorlengthDiving = 103;
constexpr int64_t kPrimeCoefficientDiving = 107;
constexpr int64_t kPrimeGuidedDiving = 109;
constexpr int64_t kPrimeLineSearchDiving = 113;

// The rounded values decided so far (0 elsewhere) and where a value is decided.
struct PartialRounding {
  std::vector<double> values;
  std::vector<char> fixed;
};

// Runs the rounding heuristics (when mip_rounding is not 0) on the task's current node and adds
// the heuristic tasks the options, the node and the task's start position call for.
void run_node_heuristics(SubtreeTaskNLPBB &task);

// The rounded point of kind built from the task's node relaxation, accepted by the task's
// mip_rounding rule (possibly after an NLP with the integers fixed); null when not accepted.
std::shared_ptr<Solution> run_rounding_heuristics(SubtreeTaskNLPBB &task, int kind);

// The optimality tolerance of a solve that finishes a relaxation or a fixed-integer problem of
// root before its point is stored: sub's opttol, or the looser of the two gaps asked for when
// that is smaller (at least 1e-10). The objective of a point that meets opttol is off by about
// the products of its multipliers and bound distances, 1e-7 to 1e-6 at the default tolerance.
double finishing_opttol(const OBX_context *root, const OBX_context *sub);

// The point of a feasible fixed-integer solve of sub as a solution with tag. On a linear or
// quadratic model that the interior point solved, or when the gaps ask for more than sub's
// opttol, the active set solves sub again from the point reached at finishing_opttol, and its
// point is taken when feasible and not worse.
std::shared_ptr<Solution> finished_fixed_integer_solution(MachineGlobalData &gd, OBX_context *sub,
                                                          const char *tag);

// The "FCRD" rounding of the relaxation point x in context.
std::vector<double> roundFcrd(OBX_context *context, const double *x);

// Bound correction of the integer variables of x (continuous ones keep their values, fixed).
PartialRounding roundBoundCorrection(const OBX_context *context, const double *x);

// Fixes every unfixed variable at the nearest integer when x is within threshold of it.
void roundNearest(const OBX_context *context, const double *x, double threshold,
                  PartialRounding &rounding);

// Fixes every unfixed variable by the constraints nearly active at x: up when its weighted
// Jacobian score is positive, down when negative, to the nearest integer at 0. 0 when done,
// else the failing evaluation's code (nothing fixed then).
int roundByCoefficients(OBX_context *context, const double *x, PartialRounding &rounding);

}  // namespace ombrix
