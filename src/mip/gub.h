// GUB (generalized upper bound) constraints: linear rows over binary variables saying that at
// most one, or exactly one, of them is 1. Found once per mixed-integer solve at the start
// point; branching and the tree search walk them through cursors.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "core/context.h"

struct GUBset {
  int32_t count;       // GUB constraints found, numbered in constraint order
  int32_t *isIneq;     // count: 0 the members sum to exactly 1, 1 to at most 1
  int32_t *conIndex;   // count: the constraint in the problem
  int32_t *size;       // count: member variables (at least 2)
  int32_t *order;      // count: GUB numbers by size, largest first
  int32_t *start;      // count + 1: first member of each GUB in members
  int32_t *members;    // start[count]: member variables, GUB after GUB
};

// Scans the linear constraints of the context's problem at its current Jacobian values.
GUBset *GUBdetect(OBX_context *ctx);
void GUBfree(GUBset *set);

int32_t GUBcount(const GUBset *set);
int32_t GUBisEquality(const GUBset *set, int32_t g);
// The constraint of GUB g; -1 for a g outside the set.
int32_t GUBconstraint(const GUBset *set, int32_t g);
// The GUB of a constraint, or -1.
int32_t GUBfindConstraint(const GUBset *set, int32_t con);
// Cursors start at -1. GUBnext: the next GUB in size order, -1 past the end.
int32_t GUBnext(const GUBset *set, int32_t *cursor);
// The next GUB in size order after the cursor that contains var (the cursor is left at its
// position), -1 when none.
int32_t GUBnextOfVar(const GUBset *set, int32_t var, int32_t *cursor);
// The next member of GUB g, -1 past its last.
int32_t GUBnextMember(const GUBset *set, int32_t g, int32_t *cursor);

void GUBdump(FILE *file, const GUBset *set, const char *title);
