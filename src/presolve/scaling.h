// Scaling of the internal problem: variables by the user's factors and centres, constraints and
// the objective by user or computed factors (option scale), fixed once per solve.
#pragma once

#include <stdint.h>

#include "core/context.h"

// On the first call of a solve fixes the factors (entry m of cScaleFactors is the objective's)
// and scales the internal bounds; on every call scales x, obj, c, the derivatives the request
// carries and the multipliers. Nothing when option scale is 0.
void scaleInternalData(OBX_context *ctx, double *cScaleFactors, int32_t m, int32_t n, double *obj,
                       double *x, double *c, double *cLoBnds, double *cUpBnds, int64_t nnzJ,
                       double *jac, const int32_t *jacIndexCons, int64_t nnzH, double *hess,
                       double *lambda, double *hessVector, double *objGrad);

// Turns x and lambda back into user units in place. Nothing when option scale is 0.
void unscaleInternalData(OBX_context *ctx, double *cScaleFactors, int32_t m, int32_t n,
                         double *obj, double *x, double *c, double *cLoBnds, double *cUpBnds,
                         int64_t nnzJ, double *jac, const int32_t *jacIndexCons, int64_t nnzH,
                         double *hess, double *lambda, double *hessVector, double *objGrad);

// Finite bounds b become (b - c_j) / d_j in place (NULL factors 1, NULL centres 0).
void scaleBounds(OBX_context *ctx, int32_t count, const double *factors, const double *centres,
                 double *lower, double *upper);
// v_j := (v_j - c_j) / d_j.
void scaleVector(OBX_context *ctx, int32_t count, const double *factors, const double *centres,
                 double *v);
// v_j := d_j v_j + c_j.
void unscaleVector(OBX_context *ctx, int32_t count, const double *factors, const double *centres,
                   double *v);
// values := d_row d_col values, then s_f values (s_f = cScaleFactors[m]) when it is not 1.
void scaleHessian(OBX_context *ctx, const double *xFactors, int32_t m, const double *cScaleFactors,
                  int64_t count, double *values, const int32_t *rows, const int32_t *cols);
