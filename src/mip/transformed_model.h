// The transformed model of the integer-variable strategies: integer variables marked "relax"
// become continuous, binaries marked "mpec" become a continuous variable b plus a new variable y
// in [0, 1], the row b + y = 1 and the complementarity pair (b, y). The model is built in a
// sub-context, solved there, and its solution and statistics are copied back into the master.
#pragma once

#include <stdint.h>

#include "core/context.h"

// The user pointer of the sub-context's callbacks and of its output routine.
struct MODELevalData {
  int32_t n;  // the master's sizes
  int32_t m;
  int64_t nnzJ;
  int64_t nnzH;
  OBX_context *sub;
  int32_t subN;  // the transformed problem's sizes
  int32_t subM;
  int64_t subNnzJ;
  int64_t subNnzH;
  OBX_context *master;
  double *xBuffer;       // n: the point handed to the user's routines
  double *lambdaBuffer;  // m + n: constraint multipliers, then bound multipliers
  int32_t *marks;        // n: 0 unchanged, 1 relaxed, 2 binary turned into a pair
  void *userParams;      // the user pointer of the user's routines
};

struct MINLPtransformed {
  OBX_context *master;
  MODELevalData *evalData;
  OBX_context *sub;
  double *subX;       // n': start point, then solution of the sub-solve
  double *subLambda;  // n' + m'
  // Definition arrays of the transformed problem (n', m' and nnzJ' entries) and its values.
  int32_t *varTypes;
  double *xLoBnds;
  double *xUpBnds;
  int32_t *cType;
  int32_t *cFnType;
  double *cLoBnds;
  double *cUpBnds;
  int32_t *jacIndexVars;
  int32_t *jacIndexCons;
  double *subC;
  double *xBuffer;       // n
  double *lambdaBuffer;  // m + n
  int32_t *marks;        // n
};

// A zeroed record holding master, kept in master->transformed while it lives.
MINLPtransformed *MINLPtransformedCreate(OBX_context *master);

// Builds the transformed problem in its sub-context: 0, -600 for any failure to build, or -503
// reported by the problem definition.
int MINLPsolveTransformed(OBX_context *master, MINLPtransformed *transformed);

// The sub-context with its options and, under the older interface, the forwarding callbacks,
// and the work arrays for the given sizes: 1, or 0 on failure.
int MINLPtransformedSetup(OBX_context *master, int32_t subN, int32_t subM, int64_t subNnzJ,
                          int64_t subNnzH, MINLPtransformed *transformed);

// Solves the sub-context, copies its results into the master and the master's solution into
// x, lambda and *obj; returns the code of the sub-solve.
int MINLPtransformedSolve(MINLPtransformed *transformed, double *x, double *lambda, double *obj,
                          void *userParams);

// The result copy from the sub-context into the master: solution, constraint values, counters,
// gaps, incumbent and final errors.
void MINLPtransformedCopyResults(MINLPtransformed *transformed);

// Frees the sub-context, the evaluation record and the work arrays; then the record itself.
void MINLPtransformedRelease(MINLPtransformed *transformed);
void MINLPtransformedFree(MINLPtransformed *transformed);

// Routines installed on a sub-context of the older interface, all with the MODELevalData as user
// pointer: evaluations, new point and node routine forwarded to the master's routines, and the
// output routine that writes the sub-context's lines to the master's log.
int modelCallbackFC(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                    const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                    double *hess, double *hessVector, void *user);
int modelCallbackGA(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                    const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                    double *hess, double *hessVector, void *user);
int modelCallbackH(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                   const double *lambda, double *obj, double *c, double *objGrad, double *jac,
                   double *hess, double *hessVector, void *user);
int modelCallbackNewPoint(OBX_context *sub, int n, int m, int64_t nnzJ, const double *x,
                          const double *lambda, double obj, const double *c,
                          const double *objGrad, const double *jac, void *user);
int modelCallbackMipNode(int request, int n, int m, int64_t nnzJ, int64_t nnzH, const double *x,
                         const double *lambda, double *obj, double *c, double *objGrad,
                         double *jac, double *hess, double *hessVector, void *user);
int modelCallbackPuts(const char *line, void *user);
