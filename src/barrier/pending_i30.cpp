// Temporary stand-ins for routines built on other branches (the watchdog store and the
// fraction-to-the-boundary rule), so that the line search links; removed when those land.
#include "barrier/barrier_step.h"
#include "barrier/barrier_update.h"

int watchdogSave(OBX_context *) { return 0; }
