// Routines that every serial mixed-integer method shares: the iteration-log header and lines,
// the incumbent rule, the subproblem-solve limit, integer infeasibility counts and assignments,
// the bookkeeping after a subproblem solve and the older interface's linear constant terms.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "mip/minlp.h"

struct MINLPnode;
struct MINLPtree;

// Value of an integer variable that is not integral in an integer assignment.
constexpr int32_t kNotIntegral = -999999999;

void MINLPprintHeader(OBX_context *ctx, int32_t level);
// The columns every node line of the tree methods shares: node and active-node counts, the
// bound/incumbent column, the elapsed time (empty at mip_outlevel 1) and the padding of a line
// without an infeasibility count.
struct MINLPnodeLineColumns {
  char nodes[64];
  char best[96];
  char time[32];
  const char *pad;
};
void MINLPnodeLineColumnsFill(MINLPdata *minlp, MINLPtree *tree, int32_t nodeCount,
                              MINLPnodeLineColumns *columns);
// One log line with k integer infeasibilities and objective f (mark "*" when k is 0).
void MINLPprintIterIinf(MINLPdata *minlp, int32_t level, int32_t k, double f);
void MINLPprintIter(MINLPdata *minlp, int32_t level, double f);
int32_t MINLPcountIntInfeas(const OBX_context *ctx, const double *x);
// 0 with the solve counted, or -405 (incumbent) / -415 at the mip_maxsolves limit.
int MINLPcheckSolveLimit(MINLPdata *minlp, const char *label);
void MINLPgetIntAssignment(const OBX_context *ctx, const double *x, int32_t *out);
void MINLPrecordSolve(int result, MINLPdata *minlp, MINLPnode *node, int32_t iterations,
                      double objective, float evalSeconds);
void MINLPupdateIncumbent(MINLPdata *minlp, const double *x, const double *lambda,
                          const double *c, double f, double absFeasErr, double relFeasErr,
                          double absOptErr, double relOptErr);
// out[i] = c[i] - (J x)[i] for the linear constraints, 0 for the others.
void MINLPcomputeLinConstants(OBX_context *ctx, const double *x, const double *jac, double *out);
int32_t MINLPrelBelow(double a, double b, double tol);
int32_t MINLPrelAbove(double a, double b, double tol);
