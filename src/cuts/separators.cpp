// The separators and root generators, in the table the separation rounds and the root
// derivation dispatch through.
#include "cuts/clique_cuts.h"
#include "cuts/knapsack_cover.h"
#include "cuts/knapsack_separation.h"
#include "cuts/mir_cuts.h"
#include "cuts/separation.h"
#include "cuts/stored_root_cuts.h"
#include "cuts/zerohalf_cuts.h"

// Designated initializers must keep the member order of CUTSseparators. An entry left out becomes
// null, which the round and the root derivation test for before each call, so that separator is
// simply passed over.
const CUTSseparators kCutSeparators = {
    .addKnapsack = CUTSaddKnapsack,
    .addClique = CUTSaddClique,
    .addZeroHalf = CUTSaddZeroHalf,
    .sepKnapsack = CUTSsepKnapsack,
    .sepMir = CUTSsepMIR,
    .sepZeroHalf = CUTSsepZeroHalf,
    .sepClique = CUTSsepClique,
    .addStoredMir =
        [](OBX_context *master, OBX_context *sub, CUTSpool *pool) {
          // The wrapped function returns void while the table entry must return int; the round
          // ignores this 0.
          CUTSpoolAddStoredMIR(master, sub, pool);
          return 0;
        },
    .addStoredLiftProject =
        [](OBX_context *master, OBX_context *sub, CUTSpool *pool) {
          CUTSpoolAddStoredLiftProject(master, sub, pool);
          return 0;
        },
};
