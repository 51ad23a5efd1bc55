// Cut rounds at a node: known cuts and cuts separated at the node's relaxation point go through
// a pool that keeps the violated, undominated ones; those are added to the task's context and
// recorded in the node for its descendants.
#include <stdexcept>
#include <string>

#include "core/memory.h"
#include "cuts/cut_pool.h"
#include "cuts/separation.h"
#include "ombrix.h"
#include "tasks/subtree_task_nlpbb.h"

namespace ombrix {

namespace {

// Runs one round of cuts on the current node's relaxation. run_cut_round feeds known cuts and
// freshly separated ones into one CutPool, applies what the pool keeps to the task's context and
// records it in the node, then prepares the solver settings for the next solve. cut_round_eligible
// decides beforehand from depth, round and root settings whether a round is allowed. The context
// must already hold the relaxation's point and multipliers, since separation reads both.
constexpr int kParamAlgorithm = 1003;

// Maps the separator's family numbers 2 to 7 to cut types; another number raises instead of being
// miscounted.
CutType cut_type_of_family(int32_t family) {
  switch (family) {
    case 2: return CutType::Knapsack;
    case 3: return CutType::ZeroHalf;
    case 4: return CutType::FamilyFour;
    case 5: return CutType::Clique;
    case 6: return CutType::MixedIntegerRounding;
    case 7: return CutType::LiftAndProject;
    default:
      throw std::runtime_error("Unknown cut family: '" + std::to_string(family) + "'");
  }
}

// Owns a separator pool for one round.
struct SeparatorPool {
  CUTSpool *pool = nullptr;
  // poolFree releases what the pool holds, then freeMemory the pool itself; the destructor also
  // covers an exception during the round.
  ~SeparatorPool() {
    if (pool == nullptr) return;
    poolFree(pool);
    freeMemory(&pool);
  }
};

}  // namespace

// Accepts depths 0, 1, 2, 4, 8 and so on. Clearing the lowest set bit leaves 0 only for a power of
// two: 8 & 7 = 0, but 6 & 5 = 4. Negative depths are refused.
bool cut_round_depth(int64_t depth) { return depth == 0 || (depth > 0 && (depth & (depth - 1)) == 0); }

// The position in kCutStatisticsOrder is also the index into cut_statistics_, so both must keep
// the same order. The result is null for a type not listed there, and callers test for it.
CutStatistics *SubtreeTaskNLPBB::cut_record(int32_t type) {
  for (size_t k = 0; k < kCutStatisticsOrder.size(); ++k)
    if (static_cast<int32_t>(kCutStatisticsOrder[k]) == type) return &cut_statistics_[k];
  return nullptr;
}

bool SubtreeTaskNLPBB::cut_round_eligible(int32_t round) const {
  const OBX_context *orig = root();
  if (!cut_round_depth(current_node_->depth)) return false;
  // In round 1 a setting of 0 forbids cuts, and 1 allows them only at a node without a father.
  if (round == 1 &&
      (orig->mip_cutting_plane == 0 || (orig->mip_cutting_plane == 1 && current_node_->father)))
    return false;
  if (orig->problemClass != 0 && (orig->act_lpsolver == 2 || orig->act_lpsolver == 3))
    return false;
  return true;
}

int64_t SubtreeTaskNLPBB::run_cut_round() {
  OBX_context *orig = root();
  MachineGlobalData &gd = get_solver_global_data();
  CutPool cut_pool(oc_);
  for (const std::shared_ptr<Cut> &cut : starting_time_stamp_data_->cuts_) cut_pool.add(cut);
  for (const std::shared_ptr<Cut> &cut : cuts_) cut_pool.add(cut);
  for (const std::shared_ptr<Cut> &cut : gd.get_root_cuts()) cut_pool.add(cut);

  {
    // The separator pool lives only in this block: each cut is copied out of it, and it is freed
    // before the context gains rows.
    SeparatorPool separated;
    separated.pool = poolCreate(oc_, nullptr, 2, 1024);
    CUTSaddToNode(orig, oc_, current_node_->father ? 0 : 1, separated.pool, oc_->app_x,
                  oc_->app_lambda, nullptr, 1);
    const int32_t count = poolNumCuts(separated.pool);
    const int32_t *indices = poolGetIndices(separated.pool);
    const int64_t *starts = poolGetStarts(separated.pool);
    const int32_t *families = poolGetFamilies(separated.pool);
    const double *values = poolGetValues(separated.pool);
    for (int32_t i = 0; i < count; ++i) {
      // starts holds count + 1 offsets. With {0, 3, 3, 5} cut 1 is empty and skipped, and cut 2
      // takes entries 3 and 4.
      if (starts[i + 1] <= starts[i]) continue;
      const CutType type = cut_type_of_family(families[i]);
      CutStatistics *record = cut_record(static_cast<int32_t>(type));
      // Counted before the pool filters, so computed can exceed added.
      if (record != nullptr) record->computed += 1;
      std::vector<int32_t> cut_indices(indices + starts[i], indices + starts[i + 1]);
      std::vector<double> cut_values(values + starts[i], values + starts[i + 1]);
      cut_pool.add(std::make_shared<Cut>(static_cast<int32_t>(type), cut_indices, cut_values,
                                         poolGetLoBnd(separated.pool, i),
                                         poolGetUpBnd(separated.pool, i)));
    }
  }

  int64_t added = 0;
  for (const std::shared_ptr<Cut> &cut : cut_pool.get_cuts()) {
    cut->apply(oc_);
    current_nlpbb_->cuts_.push_back(cut);
    added += 1;
    if (cut->type == static_cast<int32_t>(CutType::Constraint))
      throw std::runtime_error("Unexpected cut type: 'Constraint'.");
    if (cut->type == static_cast<int32_t>(CutType::None))
      throw std::runtime_error("Unexpected cut type: 'None'.");
    CutStatistics *record = cut_record(cut->type);
    if (record != nullptr && cut->first_addition()) record->added += 1;
  }
  // When no cut was added, the algorithm and resolve mode stay as they were.
  if (added > 0) {
    if (orig->problemClass == 0) {
      OB_set_int_param(oc_, kParamAlgorithm, orig->mip_nodealg);
    } else {
      OB_set_int_param(oc_, kParamAlgorithm, orig->mip_lpalg);
      oc_->resolveMode = 2;
    }
  }
  return added;
}

}  // namespace ombrix
