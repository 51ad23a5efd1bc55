// A two-variable model through one evaluation callback: f = x0² + x1², c0 = x0 x1 >= 1, with
// Hessians and Hessian products whose first component is undefined (the routine succeeds).
#pragma once

#include <gtest/gtest.h>

#include "api/eval_callback.h"
#include "api/model.h"

struct ProductModelRecord {
  int fcCode = 0;  // code of the function routine away from the point (1, 2)
  int fcCalls = 0;
  int gaCalls = 0;
  bool undefinedDerivatives = false;  // gradient element 1 and Jacobian element 0 undefined
  double gradientX0 = -1.0;           // x0 of the last gradient call
  double hessLambda = 0.0;            // the constraint multiplier of the last Hessian request
};

// Adds the constraint and the callback to a model whose two variables exist, turns presolve
// and scaling off, and stores the callback in *cb.
void addProductModel(OB_context *h, ProductModelRecord *record, EvalCallback **cb);

// The same functions with dense derivative patterns and no Hessian, the gradient's first entry off
// by *gradientError (a derivative-check fixture): adds the constraint and the callback to a model
// whose two variables exist.
void addOffsetGradientModel(OB_context *h, double *gradientError);
