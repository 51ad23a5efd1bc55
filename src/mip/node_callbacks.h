// The callbacks of a node sub-context. Under the older interface the three evaluation
// callbacks map the subproblem's point onto the master's variables, evaluate the master problem
// through the master's own routines and add what the subproblem adds to it (reformulation rows
// and objectives, GUB branching rows, cut rows, the HQG outer approximation). The output
// forwarder serves every node sub-context. All of them take the node's NODEevalData as their
// user pointer.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct NODEevalData;

// Bound kind of master constraint i: 1 lower bound only, 2 upper bound only, 3 range,
// 4 equality, 0 free (bounds beyond bndrange count as absent).
int32_t NODEconBoundKind(const OBX_context *master, int32_t i);

// Older-interface evaluation callbacks: 0, -500 on a failure, or -502 (minlpCallbackFC only)
// for an evaluation error of the master's routine.
int minlpCallbackFC(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                    const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                    double *hessian, double *hessVector, void *userParams);
int minlpCallbackGA(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                    const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                    double *hessian, double *hessVector, void *userParams);
int minlpCallbackH(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                   const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                   double *hessian, double *hessVector, void *userParams);

// Output of a node sub-context: the root's goes to the master's log at mip_outlevel 3, and with
// mip_debug and mip_outsub every node's goes to the debug file. Returns 0.
int minlpCallbackPuts(const char *text, void *userParams);

// GUB rows of the path from data->node: zeroes the data->gubRows values from firstRow, then for
// each GUB decision (nearest first) writes the sums over its zero and one lists into the next
// two rows; with neutralise set the decision's own constraint reads 0.
void NODEevalGubRows(const NODEevalData *data, const double *x, double *c, int64_t firstRow,
                     int neutralise);
