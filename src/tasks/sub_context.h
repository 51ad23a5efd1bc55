// Sub-contexts of the tree search: a private copy of the root problem brought to a node, with
// the options every sub-solve of the search uses, and the callbacks that tie its solve to the
// search (stop, and moving the running task's targeted time stamp with the work done).
#pragma once

#include <cstdint>

#include "core/context.h"
#include "treesearch/machine_global_data.h"

namespace ombrix {

class MachineGlobalData;
class NodeNLPBB;

using TimeStampDataRecord = treesearch::AbstractMachineGlobalData::AbstractTimeStampData;

// User data of the callbacks of the sub-contexts made for one task.
struct SubSolveCallbackData {
  MachineGlobalData *global_data = nullptr;
  treesearch::AbstractTask *task = nullptr;
  // New points and Clp events seen by the sub-solves of the task.
  int32_t iteration_count = 0;
  // The data of the task's starting time stamp, looked up under the search's lock at the first
  // callback and kept: it does not change while the task runs.
  const TimeStampDataRecord *starting_data = nullptr;
};

// A new sub-context holding the problem at node (the root problem when node is null), with
// user as its user pointer; owned by the caller, freed with OB_free. Raises std::bad_alloc when
// memory runs out.
OBX_context *create_sub_context(SubSolveCallbackData *data, const NodeNLPBB *node, void *user);

// A linear or convex quadratic relaxation that the active set ended at an infeasible point it
// could not improve (-201, -202) is no proof of infeasibility: a re-solve warm-started from another
// relaxation's basis can end optimal within the simplex's scaled tolerances at a point outside a
// big-M row once unscaled. Such a relaxation is solved once more in a fresh sub-context (no basis
// handed on), whose verdict stands.
bool activeSetInfeasibilityUnproven(const OBX_context *root, const OBX_context *sub, int rc);

// A linear or quadratic relaxation that the interior point (or its few crossover iterations)
// called infeasible: its stop is no proof (a master with an unbounded optimal face in free
// variables, a badly scaled one), so the active set solves it again from the point reached and
// only its verdict stands. The codes of presolve's bound proofs (-204, -205) stand.
bool interiorInfeasibilityUnproven(const OBX_context *root, const OBX_context *sub, int rc);

// Holds a sub-context for a scope and frees it with OB_free when the scope is left, also by an
// exception; release frees it earlier and returns OB_free's code.
class OwnedSubContext {
 public:
  explicit OwnedSubContext(OBX_context *context) : context_(context) {}
  OwnedSubContext(const OwnedSubContext &) = delete;
  OwnedSubContext &operator=(const OwnedSubContext &) = delete;
  ~OwnedSubContext();
  OBX_context *get() const { return context_; }
  int release();

 private:
  OBX_context *context_;
};

// New-point callback of sub-contexts: -504 once the search is stopped or interrupted.
int sub_solve_newpt_callback(OBX_context *context, const double *x, const double *lambda,
                             void *user);
// Output callback of sub-contexts: the text to standard output.
int sub_solve_output_callback(const char *text, void *user);
// Called before each Clp solve of a sub-context: attaches an EventHandler (tasks/event_handler.h)
// to its Clp model.
int install_clp_event_handler(OBX_context *context, void *unused1, void *unused2, void *user);

}  // namespace ombrix
