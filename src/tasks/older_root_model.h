// The problem of a root context defined through the older interface, as a model of the current
// interface whose one evaluation callback forwards every request to the root's own routines:
// the source from which the tree search copies its sub-contexts.
#pragma once

#include "core/context.h"

namespace ombrix {

// A new context holding root's variables, bounds, types, constraints, objective goal, current
// point as start point, complementarity pairs, tolerances, scalings and options, whose functions (and the
// derivatives root has routines for) are evaluated by root's routines with root's user pointer.
// The caller owns it and frees it with OB_free. Raises std::bad_alloc when memory runs out and
// std::runtime_error naming the call that refused the definition.
OBX_context *make_older_root_model(OBX_context *root);

}  // namespace ombrix
