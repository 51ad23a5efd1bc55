// A small mixed-integer model of the older interface: minimise (x0 - 0.3)² + (x1 - 1.6)² +
// (x2 - 1)² subject to x0 + x1 + x2 >= 1, x0 binary, x1 integer in [0, 5], x2 continuous in
// [0, 5]; its routines record what they were handed in olderMipRecord (the user pointer of the
// older interface is also the output routine's).
#pragma once

#include <gtest/gtest.h>

#include "core/context.h"

constexpr int kOlderN = 3;
constexpr int kOlderM = 1;

// What the routines saw.
struct OlderMipRecord {
  int evaluations = 0;
  int largestN = 0;  // every routine must see the master's size
  int nodeCalls = 0;
  int nodeN = 0;
  const double *nodeX = nullptr;
  const double *nodeLambda = nullptr;
};

inline OlderMipRecord *olderMipRecord = nullptr;

inline void recordSize(int n) {
  OlderMipRecord *r = olderMipRecord;
  if (r == nullptr) return;
  r->evaluations++;
  if (n > r->largestN) r->largestN = n;
}

inline int olderMipFunc(int, int n, int, int, int, const double *x, const double *, double *obj,
                        double *c, double *, double *, double *, double *, void *) {
  recordSize(n);
  *obj = (x[0] - 0.3) * (x[0] - 0.3) + (x[1] - 1.6) * (x[1] - 1.6) + (x[2] - 1.0) * (x[2] - 1.0);
  c[0] = x[0] + x[1] + x[2];
  return 0;
}

inline int olderMipGrad(int, int n, int, int, int, const double *x, const double *, double *,
                        double *, double *objGrad, double *jac, double *, double *, void *) {
  recordSize(n);
  objGrad[0] = 2.0 * (x[0] - 0.3);
  objGrad[1] = 2.0 * (x[1] - 1.6);
  objGrad[2] = 2.0 * (x[2] - 1.0);
  for (int j = 0; j < kOlderN; j++) jac[j] = 1.0;
  return 0;
}

inline int olderMipHess(int request, int n, int, int, int, const double *, const double *,
                        double *, double *, double *, double *, double *hess, double *hessVec,
                        void *) {
  recordSize(n);
  const double weight = request == EVALH || request == EVALHV ? 2.0 : 0.0;
  if (request == EVALH || request == EVALH_NO_F)
    for (int j = 0; j < kOlderN; j++) hess[j] = weight;
  else
    for (int j = 0; j < kOlderN; j++) hessVec[j] *= weight;
  return 0;
}

inline int olderMipNode(int, int n, int, int64_t, int64_t, const double *x, const double *lambda,
                        double *, double *, double *, double *, double *, double *, void *) {
  OlderMipRecord *r = olderMipRecord;
  if (r == nullptr) return 0;
  r->nodeCalls++;
  r->nodeN = n;
  r->nodeX = x;
  r->nodeLambda = lambda;
  return 0;
}

// Defines the model with the given variable types (NULL allowed), start point and start
// multipliers (NULL: none), and sets its routines.
inline int defineOlderMip(OBX_context *ctx, const int *types, const double *x0 = nullptr,
                          const double *lambda0 = nullptr) {
  const double lo[kOlderN] = {0.0, 0.0, 0.0};
  const double up[kOlderN] = {1.0, 5.0, 5.0};
  const int cType[kOlderM] = {1};
  const int cFnType[kOlderM] = {1};
  const double cLo[kOlderM] = {1.0};
  const double cUp[kOlderM] = {1e20};
  const int jacVars[kOlderN] = {0, 1, 2};
  const int jacCons[kOlderN] = {0, 0, 0};
  const int hessRows[kOlderN] = {0, 1, 2};
  const int hessCols[kOlderN] = {0, 1, 2};
  const int code = OBX_mip_init_problem(ctx, kOlderN, 0, 2, 1, types, lo, up, kOlderM, cType,
                                        cFnType, cLo, cUp, kOlderN, jacVars, jacCons, kOlderN,
                                        hessRows, hessCols, x0, lambda0);
  if (code != 0) return code;
  OBX_set_func_callback(ctx, olderMipFunc);
  OBX_set_grad_callback(ctx, olderMipGrad);
  OBX_set_hess_callback(ctx, olderMipHess);
  return 0;
}

constexpr int kOlderTypes[kOlderN] = {OBX_VARTYPE_BINARY, OBX_VARTYPE_INTEGER,
                                      OBX_VARTYPE_CONTINUOUS};
