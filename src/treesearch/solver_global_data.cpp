// Construction of the solver's global data.
#include "treesearch/solver_global_data.h"

namespace ombrix {

MachineGlobalData::MachineGlobalData(OBX_context *root_context,
                                     const treesearch::TreeSearchParameters &parameters)
    : treesearch::AbstractMachineGlobalData(parameters),
      parameters_(parameters),
      root_context_(root_context) {}

}  // namespace ombrix
