// Branching rules of the tree search: they read a node's context after its relaxation solve and
// return the decisions of its children in child order. They solve nothing and change nothing
// in the context; a rule that finds nothing to branch on throws logic_error.
#pragma once

#include "core/context.h"
#include "mip/gub.h"
#include "tasks/branching_decision.h"

namespace ombrix {

// The most fractional integer variable: down child, up child.
BranchingDecisions branch_most_fractional(const OBX_context *oc);

// Splits the best equality GUB of gub_set into two halves fixed to zero in turn; an empty list
// when no GUB qualifies.
BranchingDecisions branch_gub(const OBX_context *oc, const GUBset *gub_set);

// The three-way rules: down child, up child and the fixing child around a branching value,
// the first two only when they fit in the bounds. guide holds one value per variable.
BranchingDecisions branch_guided(const OBX_context *oc, const double *guide);
BranchingDecisions branch_vectorlength(const OBX_context *oc);
BranchingDecisions branch_coefficient(const OBX_context *oc);
BranchingDecisions branch_line_search(const OBX_context *oc, const double *guide);

}  // namespace ombrix
