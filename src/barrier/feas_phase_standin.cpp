// Stand-ins until the feasibility-phase switching is built: the phase switch never fires.
#include "barrier/barrier_cg.h"

int feasSwitchTest(OBX_context *) { return 0; }
void enterFeasPhase(OBX_context *) {}
void leaveFeasPhase(OBX_context *) {}
int feasExitTest(OBX_context *) { return 0; }
void origConsResidual(OBX_context *) {}
void linOrigResidual(OBX_context *) {}
