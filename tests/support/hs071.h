// The HS071 problem (4 variables in [1, 5], the product constraint >= 25 and the sphere
// constraint = 40, dense Jacobian by constraint) for evaluation tests: its functions, analytic
// derivatives and older-interface routines, and a context of the older interface holding it.
#pragma once

#include "core/context.h"

constexpr int kHs071N = 4;
constexpr int kHs071M = 2;
constexpr int kHs071NnzJ = 8;
constexpr int kHs071NnzH = 10;

double hs071Objective(const double *x);
void hs071Constraints(const double *x, double *c);
void hs071Gradient(const double *x, double *g);
void hs071Jacobian(const double *x, double *jac);

// Older-interface routines: values (EVALFC) and first derivatives (EVALGA).
int hs071Func(int request, int n, int m, int nnzJ, int nnzH, const double *x,
              const double *lambda, double *obj, double *c, double *objGrad, double *jac,
              double *hess, double *hessVec, void *user);
int hs071Grad(int request, int n, int m, int nnzJ, int nnzH, const double *x,
              const double *lambda, double *obj, double *c, double *objGrad, double *jac,
              double *hess, double *hessVec, void *user);

// Defines HS071 in ctx (start point 1, 5, 5, 1) with the older routines set; 0 on success.
int defineHs071(OBX_context *ctx);
