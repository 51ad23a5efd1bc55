// A stand-in for the parallel tree search on the small mixed-integer QP subproblems of MISQP:
// every combination of integer values of the integer columns within their bounds is fixed in a
// continuous copy of the QP (built afresh from the subproblem's data) and solved; the best result
// is written into the context as the solve's incumbent. Lets MISQP run its mixed-integer QP
// subproblems before the tree search is part of the build.
#pragma once

#include <float.h>
#include <math.h>

#include <algorithm>
#include <vector>

#include "activeset/sqp_qp_subproblem.h"
#include "api/eval_callback.h"
#include "api/model.h"
#include "api/sub_context.h"
#include "core/test_hooks.h"
#include "ombrix.h"

class EnumeratingTreeSearch {
 public:
  EnumeratingTreeSearch() {
    calls = 0;
    testHooks.mipTreeSearch = &EnumeratingTreeSearch::search;
  }
  ~EnumeratingTreeSearch() { testHooks.mipTreeSearch = nullptr; }
  EnumeratingTreeSearch(const EnumeratingTreeSearch &) = delete;
  EnumeratingTreeSearch &operator=(const EnumeratingTreeSearch &) = delete;

  static inline int calls = 0;

 private:
  static constexpr long kMaxCombinations = 10000;

  // The QP with the integer columns fixed at value; its optimal objective, or NAN.
  static double solveFixed(const OBX_context *ctx, const QpCallbackData *d,
                           const std::vector<int> &cols, const std::vector<double> &value,
                           double *x, double *lambda) {
    const int nq = d->nq, mq = d->mq;
    OBX_context *sub = newSubContext(nullptr, nullptr, 0);
    if (sub == nullptr) return NAN;
    std::vector<double> lo(ctx->app_xLoBnds, ctx->app_xLoBnds + nq);
    std::vector<double> up(ctx->app_xUpBnds, ctx->app_xUpBnds + nq);
    for (size_t i = 0; i < cols.size(); i++) lo[cols[i]] = up[cols[i]] = value[i];
    std::vector<int> all(nq);
    for (int j = 0; j < nq; j++) all[j] = j;
    std::vector<int> rows(d->aRows, d->aRows + d->nnzA), acols(d->aCols, d->aCols + d->nnzA);
    bool ok = OB_set_int_param_by_name(sub, "outlev", 0) == 0 && OB_add_vars(sub, nq, nullptr) == 0 &&
              OB_set_var_lobnds_all(sub, lo.data()) == 0 &&
              OB_set_var_upbnds_all(sub, up.data()) == 0 &&
              OB_add_obj_linear_struct(sub, nq, all.data(), d->g) == 0;
    if (ok && mq > 0)
      ok = OB_add_cons(sub, mq, nullptr) == 0 &&
           OB_set_con_lobnds_all(sub, ctx->app_cLoBnds) == 0 &&
           OB_set_con_upbnds_all(sub, ctx->app_cUpBnds) == 0 &&
           OB_add_con_linear_struct(sub, d->nnzA, rows.data(), acols.data(), d->aVals) == 0;
    if (ok && ctx->app_objType != 1 && d->nnzH > 0) {
      // 1/2 d'Hd from the upper triangle.
      std::vector<int> h1(d->hRows, d->hRows + d->nnzH), h2(d->hCols, d->hCols + d->nnzH);
      std::vector<double> q(d->nnzH);
      for (int64_t k = 0; k < d->nnzH; k++) q[k] = h1[k] == h2[k] ? 0.5 * d->hVals[k] : d->hVals[k];
      ok = OB_add_obj_quadratic_struct(sub, d->nnzH, h1.data(), h2.data(), q.data()) == 0;
    }
    double obj = NAN;
    if (ok && OB_solve(sub) == 0) {
      int status = 0;
      OB_get_solution(sub, &status, &obj, x, lambda);
    }
    OB_free(&sub);
    return obj;
  }

  static int search(OBX_context *ctx) {
    calls++;
    const QpCallbackData *d =
        static_cast<const QpCallbackData *>(ctx->modelInstance->callbacks[0]->userParams);
    const int n = ctx->app_n, m = ctx->app_m;
    std::vector<int> cols;
    std::vector<double> lo, up;
    long combinations = 1;
    for (int j = 0; j < n; j++) {
      if (ctx->app_varType[j] == OBX_VARTYPE_CONTINUOUS) continue;
      cols.push_back(j);
      lo.push_back(ceil(ctx->app_xLoBnds[j] - 1e-9));
      up.push_back(floor(ctx->app_xUpBnds[j] + 1e-9));
      if (up.back() < lo.back()) return -413;
      combinations *= static_cast<long>(up.back() - lo.back()) + 1;
      if (combinations > kMaxCombinations) return -600;
    }
    double best = DBL_MAX;
    std::vector<double> bestX(n), bestLambda(n + m), x(n), lambda(n + m);
    std::vector<double> value(lo);
    for (long k = 0; k < combinations; k++) {
      const double obj = solveFixed(ctx, d, cols, value, x.data(), lambda.data());
      if (obj < best) {
        best = obj;
        bestX = x;
        bestLambda = lambda;
      }
      for (size_t i = 0; i < cols.size(); i++) {  // next combination
        if (++value[i] <= up[i]) break;
        value[i] = lo[i];
      }
    }
    if (best == DBL_MAX) return -413;
    std::copy(bestX.begin(), bestX.end(), ctx->app_x);
    std::copy(bestLambda.begin(), bestLambda.end(), ctx->app_lambda);
    ctx->app_obj = best;
    ctx->mipHaveIncumbent = 1;
    ctx->mipIncumbentObj = best;
    return 0;
  }
};
