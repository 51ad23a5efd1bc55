// Stand-ins until the elastic-penalty update and the feasibility-phase switching are built: the
// penalty stays as set at barrier set-up and the phase switch never fires.
#include "barrier/barrier_cg.h"

void updateElasticPenalty(OBX_context *) {}
int feasSwitchTest(OBX_context *) { return 0; }
void enterFeasPhase(OBX_context *) {}
void leaveFeasPhase(OBX_context *) {}
int feasExitTest(OBX_context *) { return 0; }
void origConsResidual(OBX_context *) {}
void linOrigResidual(OBX_context *) {}
