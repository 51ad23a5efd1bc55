// Builders of a node's continuous subproblem: each turns the master problem, the caller's bounds
// and the state of the node and its ancestors into a problem defined in the node's sub-context,
// ready for NODEsolveRelaxation. All return 1 when the subproblem is defined, else -503 (out of
// memory), -600 (any other failure), and the relaxation builder also -205 and -204 (infeasible
// variable or constraint bounds).
#pragma once

#include <stdint.h>

#include "core/context.h"

struct MINLPlinCons;
struct MINLPnode;

// The relaxation of node: integrality dropped, the path's bounds, GUB rows and, with usePools,
// the cut rows of the root's global pool and of the node's local pool (which receives the
// ancestors' cuts first). Under the older interface rowStore receives the loaded cut rows.
int NODEinitAppRelaxation(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                          const double *up, MINLPnode *node, int32_t usePools);

// The master problem with every integer and binary variable fixed to intValues, the GUB rows of
// the path and all rows of rowStore.
int NODEinitAppFixedInt(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                        const double *up, const int32_t *intValues, MINLPnode *node);

// A strong-branching trial: lo and up are tightened in place by the path and used directly.
int NODEinitSBranch(OBX_context *master, MINLPlinCons *rowStore, double *lo, double *up,
                    MINLPnode *node);

// The linear master problem of HQG: the rows of linStore, the GUB rows and the rows of
// rowStore over the master's variables and the objective variable (index n).
int NODEinitHQGRelaxation(OBX_context *master, MINLPlinCons *linStore, MINLPlinCons *rowStore,
                          const double *lo, const double *up, MINLPnode *node);

// The elastic feasibility problem of HQG: integers fixed to intValues, slacks in every master
// row (one, two for a range or an equality) whose sum is minimised.
int NODEinitFeasFixedInt(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                         const double *up, const int32_t *intValues, MINLPnode *node);

// One feasibility-pump step: the L1 distance of the general integers to roundedX (kept in the
// node when given) is minimised from xStart (or the node's stored solution).
int NODEinitFeasPump(OBX_context *master, MINLPlinCons *rowStore, const double *lo,
                     const double *up, const double *xStart, const double *roundedX,
                     MINLPnode *node);

// The complementarity form of the binaries: a partner y with x + y = 1 and x * y = 0 each.
int NODEinitMPEC(OBX_context *master, MINLPlinCons *rowStore, const double *lo, const double *up,
                 MINLPnode *node);
