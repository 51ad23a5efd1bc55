/*
 * Hooks the finite-difference set-up into a stood-in solve for evaluation tests.
 */
#include "support/eval_support.h"

#include "driver/findiff_setup.h"
#include "support/solve_standin.h"

int solveForEval(OB_context *ctx) {
  SolveStandIn standIn;
  standIn.onSolve = setupFindiffFields;
  return OB_solve(ctx);
}
