// Strategy cvxquad of the QCQP start point: a non-convex quadratic form is split by an
// eigen-decomposition into its convex part, kept in the auxiliary model, and one second-order
// cone (v'x)² <= t per negative eigenvalue, whose t replaces that part of the form.
#include <string.h>

#include <algorithm>

#include "core/temp_array.h"
#include "linalg/symmetric_eigen.h"
#include "presolve/qcqp_start_model.h"

namespace qcqpstart {
namespace {

constexpr int32_t kBlasMkl = 1;
constexpr int32_t kTypeQuadratic = 2;
constexpr int32_t kConeCoords = 2;

uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// One variable t and one cone constraint per negative eigenvalue; the target (objective for
// c = -1) gets sigma * lambda * t.
void addConcaveEigenCones(Build &b, int32_t numNegative, const double *lambda,
                          const double *vectors, int32_t k, const int32_t *userVars, double sigma,
                          int32_t c) {
  if (numNegative <= 0) return;
  OBX_context *sub = b.sub;
  OB_add_vars(sub, numNegative, nullptr);
  OB_add_cons(sub, numNegative, nullptr);
  TempArray<int32_t> coords(b.ctx, countOf(static_cast<int64_t>(k) + 1));
  TempArray<int32_t> vars(b.ctx, countOf(static_cast<int64_t>(k) + 1));
  TempArray<double> coefs(b.ctx, countOf(static_cast<int64_t>(k) + 1));
  const double constants[kConeCoords] = {1.0, 0.0};
  int32_t next = 0;
  for (int32_t e = 0; e < k; e++) {
    if (!(lambda[e] < 0.0)) continue;
    const int32_t t = b.numVars + next;
    const int32_t row = b.numCons + next;
    next++;
    if (c < 0)
      OB_add_obj_linear_term(sub, t, sigma * lambda[e]);
    else
      OB_add_con_linear_term(sub, c, t, sigma * lambda[e]);
    OB_set_var_lobnd(sub, t, 0.0);
    if (b.radius2 < b.ctx->bndrange)
      OB_set_var_upbnd(sub, t, b.radius2);
    else
      OB_add_obj_linear_term(sub, t, b.maximize ? -b.objScale : b.objScale);
    // ||(1 - t, 2 v'x)|| - t <= 1, that is (v'x)² <= t.
    coords[0] = 0;
    vars[0] = t;
    coefs[0] = -1.0;
    for (int32_t a = 0; a < k; a++) {
      coords[a + 1] = 1;
      vars[a + 1] = userVars[a];
      coefs[a + 1] = 2.0 * vectors[a + static_cast<int64_t>(e) * k];
    }
    OB_add_con_L2norm(sub, row, kConeCoords, static_cast<int64_t>(k) + 1, coords.get(), vars.get(),
                      coefs.get(), constants);
    OB_add_con_linear_term(sub, row, t, -1.0);
    OB_set_con_upbnd(sub, row, 1.0);
  }
  b.numVars += numNegative;
  b.numCons += numNegative;
}

// The form sigma * x'Qx of the terms [first, end) split and added; c = -1 for the objective.
int decompose(Build &b, int64_t first, int64_t end, double sigma, int32_t c) {
  if (b.ctx->blasoption != kBlasMkl) return 0;
  const QuadraticTermStore *q = b.quad;
  // The distinct variables of the form, numbered locally in user order.
  TempArray<int32_t> userVars(b.ctx, countOf(2 * (end - first)));
  int32_t k = 0;
  for (int64_t e = first; e < end; e++) {
    if (!validTerm(b, e)) continue;
    for (int32_t v : {q->vars1[e], q->vars2[e]}) {
      if (b.varMap[v] >= 0) continue;
      b.varMap[v] = 0;
      userVars[k++] = v;
    }
  }
  std::sort(userVars.get(), userVars.get() + k);
  for (int32_t a = 0; a < k; a++) b.varMap[userVars[a]] = a;
  const int64_t kk = static_cast<int64_t>(k) * k;
  TempArray<double> matrix(b.ctx, countOf(kk));
  TempArray<double> lambda(b.ctx, countOf(k));
  memset(matrix.get(), 0, sizeof(double) * countOf(kk));
  for (int64_t e = first; e < end; e++) {
    if (!validTerm(b, e)) continue;
    const int32_t r = b.varMap[q->vars1[e]];
    const int32_t s = b.varMap[q->vars2[e]];
    // Stored h is 2q on the diagonal: 0.5 h gives x'Qx = the form.
    matrix[std::min(r, s) + static_cast<int64_t>(std::max(r, s)) * k] = 0.5 * sigma * q->coefs[e];
  }
  for (int32_t a = 0; a < k; a++) b.varMap[userVars[a]] = -1;
  if (k == 0 || symmetricEigen(b.ctx, k, matrix.get(), k, lambda.get()) != 0) return 0;

  int32_t numPositive = 0;
  int32_t numNegative = 0;
  for (int32_t e = 0; e < k; e++) {
    numPositive += lambda[e] > 0.0;
    numNegative += lambda[e] < 0.0;
  }
  if (numPositive > 0) {
    // sigma * P with P = sum of lambda v v' over the positive eigenvalues, as terms q x_i x_j.
    const int64_t pairs = static_cast<int64_t>(k) * (k + 1) / 2;
    TempArray<int32_t> vars1(b.ctx, countOf(pairs));
    TempArray<int32_t> vars2(b.ctx, countOf(pairs));
    TempArray<double> coefs(b.ctx, countOf(pairs));
    int64_t count = 0;
    for (int32_t s = 0; s < k; s++) {
      for (int32_t r = 0; r <= s; r++) {
        double p = 0.0;
        for (int32_t e = 0; e < k; e++) {
          if (!(lambda[e] > 0.0)) continue;
          p += lambda[e] * matrix[r + static_cast<int64_t>(e) * k] *
               matrix[s + static_cast<int64_t>(e) * k];
        }
        if (p == 0.0) continue;
        vars1[count] = userVars[r];
        vars2[count] = userVars[s];
        coefs[count++] = (r == s ? 1.0 : 2.0) * sigma * p;
      }
    }
    if (c < 0)
      OB_add_obj_quadratic_struct(b.sub, count, vars1.get(), vars2.get(), coefs.get());
    else
      OB_add_con_quadratic_struct_one(b.sub, count, c, vars1.get(), vars2.get(), coefs.get());
  }
  addConcaveEigenCones(b, numNegative, lambda.get(), matrix.get(), k, userVars.get(), sigma, c);
  return 1;
}

}  // namespace

int decomposeObjQuadratic(Build &b) {
  const OBX_context *ctx = b.ctx;
  if (b.objConvex == 1 || ctx->app_objType != kTypeQuadratic || b.quad == nullptr) return 0;
  const int64_t first = termsBegin(b, -1);
  const int64_t end = termsEnd(b, -1);
  if (end - first <= 0 || end - first > kMaxDecomposedTerms) return 0;
  return decompose(b, first, end, b.maximize ? -1.0 : 1.0, -1);
}

int decomposeConQuadratic(Build &b, int32_t c) {
  const double sigma = finite(b, b.ctx->app_cLoBnds[c]) ? -1.0 : 1.0;
  return decompose(b, termsBegin(b, c), termsEnd(b, c), sigma, c);
}

}  // namespace qcqpstart
