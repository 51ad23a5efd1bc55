// What the pieces of the auxiliary QCQP model share while it is built: the master's model, the
// nested context with its running variable and constraint counts, and the per-form results.
#pragma once

#include <math.h>
#include <stdint.h>

#include "api/model.h"
#include "api/quadratic_store.h"
#include "core/context.h"

namespace qcqpstart {

constexpr int32_t kLinear = 1;
constexpr int32_t kHybrid = 2;
constexpr int32_t kPenalty = 3;
constexpr int32_t kCvxquad = 4;
constexpr int64_t kMaxDecomposedTerms = 5000;

struct Build {
  OBX_context *ctx;    // the master
  OBX_context *sub;    // the nested context
  const QuadraticTermStore *quad;  // NULL when the model has no quadratic terms
  int32_t strategy;
  int32_t n;
  int32_t m;
  bool maximize;
  double objScale;  // M
  double radius2;   // R², bndrange when some variable lacks a finite bound
  int32_t objConvex;
  const int32_t *conConvex;  // m: 1 convex
  int32_t *conDecomposed;    // m
  int32_t objDecomposed;
  int32_t numVars;  // variables and constraints of the nested model so far
  int32_t numCons;
  int32_t *varMap;  // n work entries, -1 outside a decomposition
};

inline bool finite(const Build &b, double v) { return fabs(v) < b.ctx->bndrange; }

// Entries [first, end) of the objective's (c = -1) or constraint c's quadratic terms.
inline int64_t termsBegin(const Build &b, int32_t c) {
  if (b.quad == nullptr) return 0;
  return c < 0 ? b.quad->objRange[0] : b.quad->conStart[c];
}
inline int64_t termsEnd(const Build &b, int32_t c) {
  if (b.quad == nullptr) return 0;
  return c < 0 ? b.quad->objRange[1] : b.quad->conStart[c + 1];
}

inline bool validTerm(const Build &b, int64_t e) {
  const int32_t i = b.quad->vars1[e];
  const int32_t j = b.quad->vars2[e];
  return i >= 0 && j >= 0 && i < b.n && j < b.n;
}

// The convex part of a non-convex form (the objective for c = -1) added to the nested model and
// its concave part moved into second-order cones; 1 when done, 0 when the form is left as it is.
int decomposeObjQuadratic(Build &b);
int decomposeConQuadratic(Build &b, int32_t c);

}  // namespace qcqpstart
