// Release of the interior-point linear systems at the end of a solve (and before a re-run).
#pragma once

#include "core/context.h"

// Tells the application's linear solver to release its systems (phase 4: linsysID 0 when
// either interior-point system used it, 1 too for a KKT system of its own storage under the
// direct algorithm), then frees both systems and the outside engines' handles.
void freeBarrierMemory(OBX_context *ctx);
