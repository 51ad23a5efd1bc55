// The solver's global data of one branch-and-bound search over a root context: the generic
// machine plus the root context whose problem the search solves.
#pragma once

#include "core/context.h"
#include "treesearch/machine_global_data.h"

namespace ombrix {

class MachineGlobalData : public treesearch::AbstractMachineGlobalData {
 public:
  MachineGlobalData(OBX_context *root_context, const treesearch::TreeSearchParameters &parameters);

  OBX_context *get_root_context() const { return root_context_; }

 protected:
  treesearch::TreeSearchParameters parameters_;
  OBX_context *root_context_;  // not owned
};

}  // namespace ombrix
