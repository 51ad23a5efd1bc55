// Solving a node's subproblem and keeping its results: the sub-solve with the results handed
// back in the master's terms, the node's stored solution and statuses, the kept integer point of
// the HQG cycle test, the node bound with its propagation towards the root, and the node's list
// of bound changes.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct MINLPdata;
struct MINLPnode;

// Solves the subproblem built into the node's sub-context and returns the sub-solve's code.
// xOut gets the master's n values, lambdaOut (may be NULL) m + n multipliers and cOut m
// constraint values (neither for the HQG relaxation). objGrad, jac, hess and hessVec are not
// used; userParams is handed to the master's evaluation routines.
// The statistics a relaxation solve hands back, kept together by the methods that run it.
struct NODEsolveOut {
  int32_t iters = 0;
  double absFeasErr = 0.0, relFeasErr = 0.0, absOptErr = 0.0, relOptErr = 0.0;
  float evalTime = 0.0f;
};

int NODEsolveRelaxation(MINLPnode *node, double *xOut, double *lambdaOut, int evalStatus,
                        double *obj, double *cOut, double *objGrad, double *jac, double *hess,
                        double *hessVec, void *userParams, int32_t *iters, double *absFeasErr,
                        double *relFeasErr, double *absOptErr, double *relOptErr,
                        float *evalTime);

// Stores x (master variables), the objective and the sub-context's status words in the node.
void NODEstoreSolution(const double *x, MINLPnode *node, double objective);
// 1 with the stored solution copied into xOut, 0 when the node holds none.
int NODEgetSolution(const MINLPnode *node, double *xOut);
double NODEgetSolutionObj(const MINLPnode *node);

void NODEsaveIntPoint(const double *x, OBX_context *master, MINLPnode *node);
// 1 when the kept point equals x at every integer and binary variable (exactly), else 0.
int NODEsameIntPoint(const double *x, const OBX_context *master, const MINLPnode *node);

// The node cannot contain a better solution: its bound becomes the worst of its sense.
void NODEsetWorstBound(MINLPnode *node);
// Raises (minimizing) or lowers (maximizing) the ancestors' bounds to what their children prove;
// 1 when the walk passed the root, else 0.
int NODEpropagateBound(MINLPdata *minlp, MINLPnode *node);

// Appends a bound change (side 1 lower, 2 upper) to the node; returns value.
double NODEaddBoundChange(MINLPnode *node, OBX_context *master, int32_t variable, int32_t side,
                          double value);
