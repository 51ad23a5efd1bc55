// Vector kernels on plain arrays (strided copies, fills, scaled copies, products, largest
// magnitude) and the scalar tests for equality within a tolerance, integrality and rounding.
// The copies and fills follow the BLAS level-1 conventions and count as BLAS calls under option
// debug 1; element k of a vector with a negative increment lies at (n - 1 - k) * |inc|.
#pragma once

#include <stdint.h>

#include "core/context.h"

// y := x. Nothing happens for n < 1.
void copyIntVector(OBX_context *ctx, int32_t n, const int32_t *x, int32_t incx, int32_t *y,
                   int32_t incy);
void copyIntVector64(OBX_context *ctx, int64_t n, const int32_t *x, int64_t incx, int32_t *y,
                     int64_t incy);
void copyLongVector(OBX_context *ctx, int64_t n, const int64_t *x, int64_t incx, int64_t *y,
                    int64_t incy);
void copyPointerVector(OBX_context *ctx, int64_t n, void *const *x, int64_t incx, void **y,
                       int64_t incy);
// Dispatched to the BLAS back end of the context like blasDcopy.
void copyDoubleVector(OBX_context *ctx, int64_t n, const double *x, int64_t incx, double *y,
                      int64_t incy);

// x := v over n elements. Nothing happens for n < 1 or inc < 1; a zero v stores +0.0.
void fillDoubleVector(OBX_context *ctx, int32_t n, double v, double *x, int32_t inc);
void fillDoubleVector64(OBX_context *ctx, int64_t n, double v, double *x, int64_t inc);
void fillIntVector(OBX_context *ctx, int32_t n, int32_t v, int32_t *x, int32_t inc);
void fillLongVector(OBX_context *ctx, int64_t n, int64_t v, int64_t *x, int64_t inc);

// y[k * inc] := alpha * x[k * inc]; nothing for n < 1 or inc < 1.
void scaleCopyVector(OBX_context *ctx, int32_t n, const double *x, int32_t inc, double *y,
                     double alpha);
// y_i := a_i * x_i (a band product of bandwidth 0).
void elementwiseProduct(OBX_context *ctx, int32_t n, const double *a, const double *x, double *y);
// Largest magnitude of the vector (the element blasIdamax picks); 0 for n < 1.
double maxAbsElement(OBX_context *ctx, int32_t n, const double *x, int32_t inc);

// 1 when no element x[1 .. n-1] is smaller than x[0], else 0.
int firstIsMinimum(int64_t n, const int64_t *x);
int firstIsMinimumInt(int32_t n, const int32_t *x);

// [|a-b| <= |a|·e] + [|a-b| <= |b|·e] with e = max(t, 2^-52): 2 equal relative to both,
// 1 relative to the larger only, 0 different. A comparison against zero is exact.
int nearlyEqual(double a, double b, double t);
// The same with |a| and |b| floored at 1 (absolute below 1).
int nearlyEqualMixed(double a, double b, double t);
// 1 with *k set when x is within tol of floor(x) (tested first) or ceil(x), else 0 and *k
// untouched. An integral neighbour outside the int32 range counts as not integral.
int isIntegral(int32_t *k, double tol, double x);
// x rounded in the current rounding mode (half to even by default); saturates at the int32
// limits, and a NaN gives 0.
int32_t roundToInt(double x);
