// Feeds a problem to Ombrix through the model-building interface: variables, constraint sides
// and one evaluation callback for the objective and every constraint, with exact gradients,
// Jacobian and Hessian of the Lagrangian.
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "adapters.h"
#include "ombrix.h"

namespace bench {

namespace {

// Solves one Problem with Ombrix and returns the outcome as a SolveResult. The solver is given
// bounds, sparsity patterns and callbacks; the callbacks evalFc, evalGa and evalH forward each
// request to the Problem's own functions and count the calls. CallbackData carries the problem,
// the counters and a scratch array, and reaches the callbacks as their user pointer, so it must
// outlive the solve. A failing setup call throws through check, while the solver's own return code
// becomes part of the result.
struct CallbackData {
  Problem *problem = nullptr;
  long objEvals = 0, gradEvals = 0, hessEvals = 0;
  std::vector<double> hess;  // Hessian values for products
};

// Handed to the solver when a Problem function returns false, for instance after an overflow at
// the trial point.
constexpr int kEvalError = -502;

// An EVALFCGA request also wants the derivatives, so that call counts as both a function and a
// gradient evaluation. The counters rise before the work is done, so failed evaluations are
// counted too.
int evalFc(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  auto *d = static_cast<CallbackData *>(user);
  d->objEvals++;
  if (!d->problem->objective(req->x, res->obj)) return kEvalError;
  if (d->problem->m > 0 && !d->problem->constraints(req->x, res->c)) return kEvalError;
  if (req->type == EVALFCGA) {
    d->gradEvals++;
    if (!d->problem->gradient(req->x, res->objGrad)) return kEvalError;
    if (d->problem->m > 0 && !d->problem->jacobian(req->x, res->jac)) return kEvalError;
  }
  return 0;
}

int evalGa(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  auto *d = static_cast<CallbackData *>(user);
  d->gradEvals++;
  if (!d->problem->gradient(req->x, res->objGrad)) return kEvalError;
  if (d->problem->m > 0 && !d->problem->jacobian(req->x, res->jac)) return kEvalError;
  return 0;
}

int evalH(OB_context *, EvalCallback *, const EvalRequest *req, EvalResult *res, void *user) {
  auto *d = static_cast<CallbackData *>(user);
  Problem &p = *d->problem;
  d->hessEvals++;
  const bool noObjective = req->type == EVALH_NO_F || req->type == EVALHV_NO_F;
  // With the objective left out sigma is 0 and only the constraint terms remain; otherwise a null
  // sigma pointer means a factor of 1.
  const double sigma = noObjective ? 0.0 : req->sigma ? *req->sigma : 1.0;
  const bool product = req->type == EVALHV || req->type == EVALHV_NO_F;
  // For a product the matrix goes to the scratch array and only hessVec is returned; otherwise the
  // values are written straight into the solver's array.
  double *values = product ? d->hess.data() : res->hess;
  if (!p.hessian(req->x, sigma, req->lambda, values)) return kEvalError;
  if (product) {
    for (int j = 0; j < p.n; j++) res->hessVec[j] = 0.0;
    for (size_t k = 0; k < p.hessRows.size(); k++) {
      const int r = p.hessRows[k], c = p.hessCols[k];
      // An off-diagonal entry is stored once but stands for two, so it feeds both rows. With value
      // 3 at (2,0) and vec = (1,0,4), hessVec[2] gains 3 and hessVec[0] gains 12; a diagonal entry
      // must be added only once.
      res->hessVec[r] += values[k] * req->vec[c];
      if (r != c) res->hessVec[c] += values[k] * req->vec[r];
    }
  }
  return 0;
}

int toScreen(const char *text, void *) {
  fputs(text, stdout);
  return 0;
}

// The model's own infinite bounds are the largest doubles; 1e20 would be a finite bound beyond
// bndrange (treated as infinite, with a warning).
std::vector<double> modelBounds(const std::vector<double> &b) {
  std::vector<double> out(b);
  for (double &v : out)
    if (std::fabs(v) >= kInf) v = v > 0 ? DBL_MAX : -DBL_MAX;
  return out;
}

// The text names the call or parameter that failed, and setup stops there.
void check(int rc, const char *what) {
  if (rc != 0) throw std::runtime_error(std::string(what) + " returned " + std::to_string(rc));
}

std::string codeText(int rc) {
  switch (rc) {
    case 0: return "optimal";
    case -400: return "iteration_limit";
    case -401: return "time_limit";
    case OBX_RC_INTERNAL_ERROR: return "internal_error";
    default: return "rc=" + std::to_string(rc);
  }
}

}  // namespace

SolveResult solveWithOmbrix(Problem &p, const SolveSettings &s) {
  CallbackData data;
  data.problem = &p;
  data.hess.resize(p.hessRows.size());
  // The measured time covers building the model and freeing the context as well as the solve.
  const auto start = std::chrono::steady_clock::now();

  OB_context *ctx = nullptr;
  check(OB_new(&ctx), "OB_new");
  check(OB_set_puts_callback(ctx, toScreen, nullptr), "OB_set_puts_callback");
  check(OB_set_int_param_by_name(ctx, "outlev", s.profileDir.empty() ? 3 : 1), "outlev");
  check(OB_set_int_param_by_name(ctx, "algorithm", 1), "algorithm");
  check(OB_set_int_param_by_name(ctx, "hessopt", 1), "hessopt");  // the exact Hessian, as Ipopt
  check(OB_set_double_param_by_name(ctx, "feastol", s.tolerance), "feastol");
  check(OB_set_double_param_by_name(ctx, "feastol_abs", s.tolerance), "feastol_abs");
  check(OB_set_double_param_by_name(ctx, "opttol", s.tolerance), "opttol");
  check(OB_set_double_param_by_name(ctx, "opttol_abs", s.tolerance), "opttol_abs");
  check(OB_set_int_param_by_name(ctx, "maxit", s.maxIterations), "maxit");
  check(OB_set_double_param_by_name(ctx, "maxtime_real", s.maxSeconds), "maxtime_real");
  if (!s.profileDir.empty()) {
    check(OB_set_int_param_by_name(ctx, "debug", 1), "debug");
    check(OB_set_char_param_by_name(ctx, "outdir", s.profileDir.c_str()), "outdir");
  }
  // Applied after the fixed settings, so an extra option may name one of them again. Values go
  // through atof, so text that is not a number becomes 0.
  for (const auto &[name, value] : s.extraOptions)
    check(OB_set_param_by_name(ctx, name.c_str(), std::atof(value.c_str())), name.c_str());

  check(OB_add_vars(ctx, p.n, nullptr), "OB_add_vars");
  check(OB_set_var_lobnds_all(ctx, modelBounds(p.xLo).data()), "OB_set_var_lobnds_all");
  check(OB_set_var_upbnds_all(ctx, modelBounds(p.xUp).data()), "OB_set_var_upbnds_all");
  check(OB_set_var_primal_init_values_all(ctx, p.x0.data()), "OB_set_var_primal_init_values_all");
  if (p.m > 0) {
    check(OB_add_cons(ctx, p.m, nullptr), "OB_add_cons");
    check(OB_set_con_lobnds_all(ctx, modelBounds(p.cLo).data()), "OB_set_con_lobnds_all");
    check(OB_set_con_upbnds_all(ctx, modelBounds(p.cUp).data()), "OB_set_con_upbnds_all");
  }
  EvalCallback *cb = nullptr;
  check(OB_add_eval_callback_all(ctx, evalFc, &cb), "OB_add_eval_callback_all");
  check(OB_set_cb_user_params(ctx, cb, &data), "OB_set_cb_user_params");
  // The pattern fixes the order of the values: entry k written by jacobian() belongs to
  // (jacRows[k], jacCols[k]). The Hessian below follows the same rule.
  check(OB_set_cb_grad(ctx, cb, -1, nullptr, static_cast<int64_t>(p.jacRows.size()),
                       p.jacRows.data(), p.jacCols.data(), evalGa),
        "OB_set_cb_grad");
  check(OB_set_cb_hess(ctx, cb, static_cast<int64_t>(p.hessRows.size()), p.hessRows.data(),
                       p.hessCols.data(), evalH),
        "OB_set_cb_hess");

  SolveResult r;
  // Not passed to check, because a nonzero code such as the iteration limit is a result to report.
  r.code = OB_solve(ctx);
  // NaN first, so a point the getter does not fill in cannot pass for a solution.
  r.x.assign(p.n, std::nan(""));
  OB_get_var_primal_values_all(ctx, r.x.data());
  OB_get_obj_value(ctx, &r.objective);
  OB_get_number_iters(ctx, &r.iterations);
  OB_free(&ctx);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.solved = r.code == 0;
  r.status = codeText(r.code);
  r.objEvals = data.objEvals;
  r.gradEvals = data.gradEvals;
  r.hessEvals = data.hessEvals;
  return r;
}

}  // namespace bench
