// Fatal exits of the linear solvers.
#include "core/fatal_exits.h"

#include <inttypes.h>

#include "core/error_exit.h"
#include "core/log.h"

namespace {

// Error codes of the sparse direct solver interface.
constexpr int64_t kPardisoOutOfMemory = -2;
constexpr int64_t kPardisoZeroPivot = -4;
constexpr int64_t kPardisoSingularDiagonal = -7;
constexpr int64_t kPardisoOutOfCoreMemory = -9;
constexpr int64_t kPardisoFatal = -11;

}  // namespace

// Inside a parallel region this has to run under RegionErrorFlag::run, because the exit is an
// exception and must not leave the region.
void pardisoFatalError(OBX_context *ctx, int64_t code) {
  // For these codes control goes back to the caller, which has to deal with a bad pivot itself.
  if (code >= 0 || code == kPardisoZeroPivot || code == kPardisoSingularDiagonal) return;
  int32_t rc;
  if (code == kPardisoOutOfMemory || code == kPardisoOutOfCoreMemory) {
    logPrintf(ctx, "ERROR: MKL PARDISO linear solver ran out of memory.\n");
    rc = OBX_RC_OUT_OF_MEMORY;
  } else if (code == kPardisoFatal) {
    logPrintf(ctx, "ERROR: Fatal failure from MKL PARDISO routine.\n");
    rc = OBX_RC_LINSOLVER_FATAL;
  } else {
    // An unlisted code is printed with its number: -3 gives "(-3)" and ends as -522.
    logPrintf(ctx, "ERROR: Fatal failure from MKL PARDISO routine. (%" PRId64 ")\n", code);
    rc = OBX_RC_LINSOLVER_FATAL;
  }
  errorExit(ctx, rc);
}

// linsysID serves only the message; the exit code is the same for either system.
void linsysCallbackFatal(OBX_context *ctx, int32_t linsysID) {
  logPrintf(ctx, "ERROR: Fatal failure from linear solver callback routine (linsysID=%d).\n",
            linsysID);
  errorExit(ctx, OBX_RC_LINSOLVER_FATAL);
}
