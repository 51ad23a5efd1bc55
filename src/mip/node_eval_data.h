// The record through which a node's sub-context reaches its node, the master context and the
// row stores: created with the sub-context, completed by the node builders and handed to the
// node evaluation callbacks and the output forwarder as their user pointer. Writers fill it by
// field name.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct MINLPnode;
struct MINLPlinCons;

struct NODEevalData {
  int32_t isNlp;      // 1: the subproblem holds the master's problem; 0: HQG linear program
  int32_t feasSlack;  // 1: elastic feasibility form; the objective is the sum of the slacks
  int32_t fixedInt;   // integers fixed
  int32_t feasPump;   // 1: feasibility-pump objective (binary distance plus auxiliaries)
  int32_t mpec;       // MPEC reformulation
  int32_t n;          // variables of the master problem (the first n of the node problem)
  int32_t m;          // constraints of the master problem
  int64_t nnzJ;       // Jacobian nonzeros of the master problem
  int64_t nnzH;       // Hessian nonzeros of the master problem
  int32_t subN;       // variables of the node problem; n .. subN-1 are auxiliary
  int32_t subM;       // rows of the node problem
  int64_t subNnzJ;
  int64_t subNnzH;    // Hessian nonzeros of the node problem
  int32_t gubRows;    // GUB branching rows (two per GUB decision on the path)
  int64_t gubNnz;     // their nonzeros
  MINLPnode *node;    // the path to the root starts here
  OBX_context *master;  // the mixed-integer (root) context
  double *evalX;        // n: master-sized point handed to the master's routines
  double *evalLambda;   // m + n: master-sized multipliers
  double *roundedPoint;  // the pump's rounded point, n entries
  MINLPlinCons *oaStore;   // outer-approximation rows of the HQG relaxation
  MINLPlinCons *rowStore;  // the rows that close the subproblem (its last rows)
  int32_t debug;           // mip_debug of the node
  int32_t outsub;          // mip_outsub of the node
  int32_t outlevel;        // mip_outlevel of the master
  int32_t isRoot;
  FILE *debugFile;         // the mixed-integer debug file
  void *userPointer;       // handed to the master's evaluation routines
};
