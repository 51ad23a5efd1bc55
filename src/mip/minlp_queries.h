// Queries of the mixed-integer run record that the node algorithms, the serial methods, the final
// report and the cut code read: counters, the incumbent, the cutoff, the improvement test, the
// absolute gap, the working bounds, a check of a candidate point and the JSON bound records.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"
#include "mip/minlp.h"

void MINLPcountNode(MINLPdata *minlp);
int32_t MINLPnumNodes(const MINLPdata *minlp);
int32_t MINLPnumSolves(const MINLPdata *minlp);
int32_t MINLPtotalIters(const MINLPdata *minlp);
// The bound of the tree's root node; without a tree the neutral bound of the sense.
double MINLProotBound(const MINLPdata *minlp);
// |incumbent - root bound|; DBL_MAX for NULL or without incumbent.
double MINLPabsGap(const MINLPdata *minlp);
int32_t MINLPisLinear(const MINLPdata *minlp);
int32_t MINLPreuseSubContexts(const MINLPdata *minlp);
int32_t MINLPcutsActive(const MINLPdata *minlp);
int32_t MINLPhaveIncumbent(const MINLPdata *minlp);
// 0 without incumbent; else copies the incumbent into the arrays that are given and returns 1.
int MINLPgetIncumbent(const MINLPdata *minlp, double *obj, double *x, double *lambda, double *c);
// The incumbent objective, or the worst value of the sense without one.
double MINLPcutoff(const MINLPdata *minlp);
// 1 when value improves the incumbent by the incumbent rule's tolerance (always without one).
int32_t MINLPisBetter(const MINLPdata *minlp, double value);
double *MINLPgetXLoBnds(const MINLPdata *minlp);
double *MINLPgetXUpBnds(const MINLPdata *minlp);
FILE *MINLPgetDebugFile(const MINLPdata *minlp);
int32_t MINLPcountIntVars(const OBX_context *ctx);
// 1 when x is integral within mip_integer_tol and (x, c) violates no bound by more than 1e-8;
// the errors are then set (relative feasibility 0, optimality errors DBL_MAX). lambda is not read.
int32_t MINLPcheckPoint(MINLPdata *minlp, const double *x, const double *lambda, const double *c,
                        double *absFeasErr, double *relFeasErr, double *absOptErr,
                        double *relOptErr);
// text to the log, and framed to the debug file when debug > 0.
void MINLPlogBox(MINLPdata *minlp, const char *text);
// A "Bound%d" record of the root bound in the JSON statistics (convex problems only).
void MINLProotBoundRecord(MINLPdata *minlp);

// The mixed-integer time limits: CPU slot 2 at mip_maxtime_cpu or wall slot 23 at
// mip_maxtime_real.
bool MINLPtimeLimitReached(const OBX_context *ctx);

// The log line of a rounded point that improves the incumbent, "r" in the mark column.
void MINLPprintRoundedPoint(MINLPdata *minlp, const MINLPtree *tree, double obj);
