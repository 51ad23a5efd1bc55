// Codes that travel with every cut: the family that produced it, where it is valid (its scope)
// and the kind of the pool that holds it. The linear-constraint store tags its rows with the
// same family codes.
#pragma once

#include <stdint.h>

enum CutFamily : int32_t {
  kCutFamilyNone = 0,
  kCutFamilyKnapsack = 2,
  kCutFamilyZeroHalf = 3,
  kCutFamilyClique = 5,
  kCutFamilyMir = 6,
  kCutFamilyLiftProject = 7,
};

enum CutScope : int32_t {
  kCutScopeUnset = 0,
  kCutScopeLocal = 1,   // valid in the subtree of the node that found it
  kCutScopeGlobal = 2,  // valid everywhere
};

enum CutPoolKind : int32_t {
  kCutPoolLocal = 1,
  kCutPoolGlobal = 2,
};
