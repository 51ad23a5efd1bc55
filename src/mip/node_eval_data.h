// The record that the mixed-integer node builders hand to a node sub-context as its user
// pointer. Writers fill it by field name; the evaluation code reads the objective flags, the
// sizes, the root context and the rounded point.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct NODEevalData {
  int32_t feasSlack;     // 1: the objective is the sum of the auxiliary variables
  int32_t feasPump;      // 1: feasibility-pump objective (binary distance plus auxiliaries)
  int32_t n;             // variables of the root problem (the first n of the node problem)
  int32_t m;             // constraints of the root problem
  int32_t subN;          // variables of the node problem; n .. subN-1 are auxiliary
  int64_t subNnzH;       // Hessian nonzeros of the node problem
  OBX_context *master;   // the root (mixed-integer) context
  double *roundedPoint;  // the pump's rounded point, n entries
};
