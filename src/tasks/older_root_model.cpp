// Forwarding of the evaluations of tree-search sub-contexts to the routines of a root context of
// the older interface. The evaluation layer of the sub-context serialises the calls (option
// concurrent_evals, copied from the root) and the forwarders never let an exception out.
#include "tasks/older_root_model.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "ombrix.h"
#include "options/option_copy.h"

namespace ombrix {

namespace {

// Builds a model in the current interface from a root context of the older one, then answers its
// evaluation requests by calling the root's own routines. make_older_root_model creates the
// context, and defineModel copies options, variables, bounds, tolerances and scalings into it.
// splitLinearPart sorts rows and objective into linear structure and forwarded remainder,
// recording the latter in an OlderRootForwarding that addForwardingCallback registers as user
// data. At solve time the forward functions read that record to call the root at full size and
// pick out the entries the callback owns. The record must therefore be complete before
// registration and keep its address afterwards.
constexpr int kCallbackError = -500;
constexpr int kOutOfMemory = -503;
constexpr int32_t kLinear = 1;
constexpr int32_t kConstant = -1;

// Type -1 is handled like type 1: such a row also goes to the linear structure instead of the
// callback.
bool isLinear(int32_t type) { return type == kLinear || type == kConstant; }

// One request to one of root's routines (32-bit form first, as the root's own evaluations do).
int callRoutine(const OBX_context *root, OBX_callback *routine, OBX_callback64 *routine64,
                int request, const double *x, const double *lambda, double *obj, double *c,
                double *objGrad, double *jac, double *hess, double *hessVector) {
  // When both forms are set, the 32-bit one is called and the other is ignored. With neither set,
  // the request fails with kCallbackError instead of leaving the outputs unwritten.
  if (routine != nullptr)
    return routine(request, root->app_n, root->app_m, static_cast<int>(root->app_nnzJ),
                   static_cast<int>(root->app_nnzH), x, lambda, obj, c, objGrad, jac, hess,
                   hessVector, root->userParams);
  if (routine64 != nullptr)
    return routine64(request, root->app_n, root->app_m, root->app_nnzJ, root->app_nnzH, x, lambda,
                     obj, c, objGrad, jac, hess, hessVector, root->userParams);
  return kCallbackError;
}

// The application's failure codes pass unchanged; success is 0.
int passCode(int code) { return code < 0 ? code : 0; }

// Runs a forwarder's body and turns exceptions into return codes. The forwarders allocate vectors,
// so running out of memory is a real case; it is caught ahead of the catch-all to keep its own
// code, which check() turns back into std::bad_alloc.
template <class Call>
int guarded(Call &&call) {
  try {
    return call();
  } catch (const std::bad_alloc &) {
    return kOutOfMemory;
  } catch (...) {
    return kCallbackError;
  }
}

// Clamps a negative size to 0. Cast directly, -1 would become the largest size_t and the vector
// allocation would fail.
size_t count(int64_t k) { return static_cast<size_t>(std::max<int64_t>(k, 0)); }

// Shared by forwardFunctions and forwardFirstDerivatives. The root's routine fills its whole
// gradient and Jacobian, linear rows included, so it writes to full-size buffers from which the
// callback's share is then copied.
int forwardGradients(const OlderRootForwarding &f, const double *x, EvalResult *result) {
  const OBX_context *root = f.root;
  std::vector<double> objGrad(count(root->app_n), 0.0), jac(count(root->app_nnzJ), 0.0);
  const int code = passCode(callRoutine(root, root->gradCallback, root->gradCallback64, EVALGA, x,
                                        nullptr, nullptr, nullptr, objGrad.data(), jac.data(),
                                        nullptr, nullptr));
  if (code != 0) return code;
  if (f.objective) std::copy(objGrad.begin(), objGrad.end(), result->objGrad);
  // Gathers the callback's entries by root position: with f.jacobian = {1, 4}, result->jac[0]
  // takes jac[1] and result->jac[1] takes jac[4]. The order must match the index lists given to
  // OB_set_cb_grad, which are built from the same vector.
  for (size_t k = 0; k < f.jacobian.size(); ++k) result->jac[k] = jac[f.jacobian[k]];
  return 0;
}

int forwardFunctions(OB_context *, EvalCallback *, const EvalRequest *request,
                     EvalResult *result, void *user) {
  return guarded([&] {
    const auto &f = *static_cast<const OlderRootForwarding *>(user);
    const OBX_context *root = f.root;
    double obj = 0.0;
    std::vector<double> c(count(root->app_m), 0.0);
    const int code =
        passCode(callRoutine(root, root->funcCallback, root->funcCallback64, EVALFC, request->x,
                             nullptr, &obj, c.data(), nullptr, nullptr, nullptr, nullptr));
    if (code != 0) return code;
    // A linear objective already stands in the model's structure, so its value is left unreported
    // here; the rows follow the same rule through f.rows.
    if (f.objective) *result->obj = obj;
    for (size_t i = 0; i < f.rows.size(); ++i) result->c[i] = c[f.rows[i]];
    // A combined request needs a second call, because the root has separate routines for functions
    // and gradients. A failure in the first call returns before this point and the gradients are
    // not attempted.
    if (request->type != EVALFCGA) return 0;
    return forwardGradients(f, request->x, result);
  });
}

int forwardFirstDerivatives(OB_context *, EvalCallback *, const EvalRequest *request,
                            EvalResult *result, void *user) {
  return guarded([&] {
    return forwardGradients(*static_cast<const OlderRootForwarding *>(user), request->x, result);
  });
}

// The sub-context's multipliers hold its own constraints (the root's first, then added rows,
// which are linear) followed by the variables; the root's routine takes its m and its n. The
// objective factor sigma of the request selects the routine's request form (0: without the
// objective); any factor other than 1 divides the multipliers and multiplies the result.
int forwardSecondDerivatives(OB_context *ctx, EvalCallback *, const EvalRequest *request,
                             EvalResult *result, void *user) {
  return guarded([&] {
    const OBX_context *root = static_cast<const OlderRootForwarding *>(user)->root;
    const int64_t n = std::max(root->app_n, 0);
    const int64_t m = std::max(root->app_m, 0);
    // Offset of the variables' multipliers in the request. With a root of m = 2 and a sub-context
    // that has grown to 4 rows, the multiplier of variable 0 is read at index 4 and stored at
    // lambda[2]; those of the two added rows are dropped, as linear rows have no second
    // derivatives.
    const int64_t subM = std::max<int64_t>(static_cast<const OBX_context *>(ctx)->app_m, m);
    const bool values = request->type == EVALH || request->type == EVALH_NO_F;
    const bool withObjective = request->type == EVALH || request->type == EVALHV;
    double sigma = withObjective ? 1.0 : 0.0;
    // A request with the objective but a null sigma keeps the factor 1.
    if (withObjective && request->sigma != nullptr) sigma = *request->sigma;
    // With sigma = 2 the routine sees halved multipliers and returns H_f + sum(lambda/2 * H_c);
    // doubling that gives the requested 2 * H_f + sum(lambda * H_c). A zero sigma must not divide,
    // so the scale is then 1 and the objective is left out through the request form.
    const double scale = sigma != 0.0 ? sigma : 1.0;
    std::vector<double> lambda(count(m + n), 0.0);
    if (request->lambda != nullptr) {
      for (int64_t i = 0; i < m; ++i) lambda[i] = request->lambda[i] / scale;
      for (int64_t j = 0; j < n; ++j) lambda[m + j] = request->lambda[subM + j] / scale;
    }
    int routineRequest;
    if (values)
      routineRequest = sigma != 0.0 ? EVALH : EVALH_NO_F;
    else
      routineRequest = sigma != 0.0 ? EVALHV : EVALHV_NO_F;
    double *hessVector = result->hessVec;
    // The root's routine has a single vector argument for both the input direction and the
    // product, so the direction is copied into the result buffer before the call.
    if (!values) std::copy(request->vec, request->vec + n, hessVector);
    const int code = passCode(callRoutine(root, root->hessCallback, root->hessCallback64,
                                          routineRequest, request->x, lambda.data(), nullptr,
                                          nullptr, nullptr, nullptr, result->hess, hessVector));
    // A failed call returns its code with the output unscaled, and a scale of 1 needs no second
    // pass.
    if (code != 0 || scale == 1.0) return code;
    if (values) {
      for (int64_t k = 0; k < root->app_nnzH; ++k) result->hess[k] *= scale;
    } else {
      for (int64_t j = 0; j < n; ++j) hessVector[j] *= scale;
    }
    return 0;
  });
}

// Turns the return code of an interface call into an exception. Any code other than 0 counts as a
// failure here, positive ones included, unlike passCode.
void check(int code, const char *call) {
  if (code == kOutOfMemory) throw std::bad_alloc();
  if (code != 0)
    throw std::runtime_error(std::string("Failed to define the problem (") + call + ").");
}

bool has(const void *a, const void *b) { return a != nullptr || b != nullptr; }

// A finite bound less the constant of its row.
double shifted(const OBX_context *root, double bound, double constant) {
  // Bounds at or beyond bndrange stand for infinity and stay as they are; shifting one could bring
  // it below the threshold and make it a finite bound.
  return std::fabs(bound) >= root->bndrange ? bound : bound - constant;
}

// Linear rows and a linear objective become linear structure (coefficients from the root's
// first derivatives at its point, constants from one evaluation there); the rest goes to the
// forwarding callback.
void splitLinearPart(OBX_context *root, OBX_context *model, OlderRootForwarding &f) {
  const int32_t n = root->app_n;
  const int32_t m = root->app_m;
  // Coefficients can only be taken from stored Jacobian values. Without them every row goes to the
  // callback whatever its type, unless the Jacobian has no entries at all and there is nothing to
  // read.
  const bool haveJacobian = root->app_jac != nullptr || root->app_nnzJ == 0;
  std::vector<char> linearRow(count(m), 0);
  for (int32_t i = 0; i < m; ++i)
    linearRow[i] = haveJacobian && root->app_cType != nullptr && isLinear(root->app_cType[i]);
  const bool linearObjective = root->app_objGrad != nullptr && isLinear(root->app_objType);
  f.objective = !linearObjective;
  for (int32_t i = 0; i < m; ++i)
    if (!linearRow[i]) f.rows.push_back(i);

  double obj = 0.0;
  std::vector<double> c(count(m), 0.0);
  const double *x = root->app_x;
  // This evaluation supplies the values from which the constants of the linear parts are derived.
  // The raw code is tested, so only negative codes count as failure.
  if (callRoutine(root, root->funcCallback, root->funcCallback64, EVALFC, x, nullptr, &obj,
                  c.data(), nullptr, nullptr, nullptr, nullptr) < 0)
    throw std::runtime_error("Failed to evaluate the functions at the start point.");

  std::vector<double> constant(c);
  std::vector<int> cons, vars;
  std::vector<double> coefs;
  // Each Jacobian entry goes to exactly one side: its position is kept for the callback, or its
  // coefficient enters the linear structure.
  for (int64_t k = 0; k < root->app_nnzJ; ++k) {
    const int32_t i = root->app_jacIndexCons[k];
    const int32_t j = root->app_jacIndexVars[k];
    if (!linearRow[i]) {
      f.jacobian.push_back(k);
      continue;
    }
    cons.push_back(i);
    vars.push_back(j);
    coefs.push_back(root->app_jac[k]);
    // Leaves the row's value minus its linear terms. A row 2x + 3 at x = 1 evaluates to 5, and 5 -
    // 2 * 1 gives the constant 3.
    constant[i] -= root->app_jac[k] * x[j];
  }
  if (!cons.empty())
    check(OB_add_con_linear_struct(model, static_cast<int64_t>(cons.size()), cons.data(),
                                   vars.data(), coefs.data()),
          "OB_add_con_linear_struct");
  if (m > 0) {
    std::vector<double> lo(count(m)), up(count(m));
    for (int32_t i = 0; i < m; ++i) {
      // The linear structure holds no row constant, so the constant moves into the bounds: 2x + 3
      // <= 10 becomes 2x <= 7. Forwarded rows keep their bounds because the callback returns their
      // full value.
      const double k = linearRow[i] ? constant[i] : 0.0;
      lo[i] = shifted(root, root->app_cLoBnds[i], k);
      up[i] = shifted(root, root->app_cUpBnds[i], k);
    }
    check(OB_set_con_lobnds_all(model, lo.data()), "OB_set_con_lobnds_all");
    check(OB_set_con_upbnds_all(model, up.data()), "OB_set_con_upbnds_all");
  }
  if (linearObjective) {
    // The objective gradient is dense, so all n indices are listed, including those with a zero
    // coefficient.
    std::vector<int> all(count(n));
    double objConstant = obj;
    for (int32_t j = 0; j < n; ++j) {
      all[j] = j;
      objConstant -= root->app_objGrad[j] * x[j];
    }
    check(OB_add_obj_linear_struct(model, n, all.data(), root->app_objGrad),
          "OB_add_obj_linear_struct");
    if (objConstant != 0.0) check(OB_add_obj_constant(model, objConstant), "OB_add_obj_constant");
  }
}

// Needs f as filled by splitLinearPart. When everything is linear no callback is added and the
// root's routines are not called through this model.
void addForwardingCallback(OBX_context *root, OBX_context *model, OlderRootForwarding &f) {
  if (f.rows.empty() && !f.objective) return;
  EvalCallback *cb = nullptr;
  check(OB_add_eval_callback(model, f.objective ? 1 : 0, static_cast<int>(f.rows.size()),
                             f.rows.data(), forwardFunctions, &cb),
        "OB_add_eval_callback");
  // The callback keeps the address of f, not a copy, so f must neither move nor be destroyed while
  // the model or a copy of it can still evaluate.
  check(OB_set_cb_user_params(model, cb, &f), "OB_set_cb_user_params");
  const bool gradients = has(reinterpret_cast<void *>(root->gradCallback),
                             reinterpret_cast<void *>(root->gradCallback64));
  std::vector<int> jacCons, jacVars;
  for (int64_t k : f.jacobian) {
    jacCons.push_back(root->app_jacIndexCons[k]);
    jacVars.push_back(root->app_jacIndexVars[k]);
  }
  // The count -1 comes with a null index list because forwardGradients writes the objective
  // gradient for all n variables. The sparsity structure is declared even when the root has no
  // gradient routine; only the function is then null.
  check(OB_set_cb_grad(model, cb, f.objective ? -1 : 0, nullptr,
                       static_cast<int64_t>(f.jacobian.size()), jacCons.data(), jacVars.data(),
                       gradients ? forwardFirstDerivatives : nullptr),
        "OB_set_cb_grad");
  // The root's complete Hessian pattern is declared in its own order, since
  // forwardSecondDerivatives lets the routine write straight into result->hess without remapping.
  if (has(reinterpret_cast<void *>(root->hessCallback),
          reinterpret_cast<void *>(root->hessCallback64)))
    check(OB_set_cb_hess(model, cb, root->app_nnzH, root->app_hessIndexRows,
                         root->app_hessIndexCols, forwardSecondDerivatives),
          "OB_set_cb_hess");
  if (root->app_findiffRelStepSizes != nullptr)
    check(OB_set_cb_relstepsizes_all(model, cb, root->app_findiffRelStepSizes),
          "OB_set_cb_relstepsizes_all");
}

void defineModel(OBX_context *root, OBX_context *model, OlderRootForwarding &f) {
  const int n = root->app_n;
  const int m = root->app_m;
  copyUserOptions(root, model);
  // Set after copyUserOptions so that the root's values hold for these three fields whatever the
  // copy did.
  model->concurrent_evals = root->concurrent_evals;
  model->gradopt = root->gradopt;
  model->hessopt = root->hessopt;

  check(OB_add_vars(model, n, nullptr), "OB_add_vars");
  check(OB_set_var_lobnds_all(model, root->app_xLoBnds), "OB_set_var_lobnds_all");
  check(OB_set_var_upbnds_all(model, root->app_xUpBnds), "OB_set_var_upbnds_all");
  if (root->app_varType != nullptr)
    check(OB_set_var_types_all(model, root->app_varType), "OB_set_var_types_all");
  check(OB_set_var_primal_init_values_all(model, root->app_x),
        "OB_set_var_primal_init_values_all");
  if (m > 0) check(OB_add_cons(model, m, nullptr), "OB_add_cons");
  check(OB_set_obj_goal(model, root->app_objGoal), "OB_set_obj_goal");
  // Runs after the variables and constraints exist, as it sets coefficients and bounds on them,
  // and before the callback is added, as it decides what the callback covers.
  splitLinearPart(root, model, f);
  addForwardingCallback(root, model, f);

  if (root->app_numCompCons > 0) {
    // Without given types, each complementarity pair gets type 0.
    std::vector<int> types(count(root->app_numCompCons), 0);
    if (root->app_compConsType != nullptr)
      std::copy(root->app_compConsType, root->app_compConsType + root->app_numCompCons,
                types.begin());
    check(OB_set_compcons(model, root->app_numCompCons, types.data(), root->app_compConsIndex1,
                          root->app_compConsIndex2),
          "OB_set_compcons");
  }
  if (root->app_feastolsGiven) {
    if (root->app_xFeastols != nullptr)
      check(OB_set_var_feastols_all(model, root->app_xFeastols), "OB_set_var_feastols_all");
    if (m > 0 && root->app_cFeastols != nullptr)
      check(OB_set_con_feastols_all(model, root->app_cFeastols), "OB_set_con_feastols_all");
  }
  if (root->app_xScalingsGiven && root->app_xScaleFactors != nullptr)
    check(OB_set_var_scalings_all(model, root->app_xScaleFactors, root->app_xScaleCenters),
          "OB_set_var_scalings_all");
  if (root->app_cScalingsGiven && m > 0 && root->app_cScaleFactors != nullptr)
    check(OB_set_con_scalings_all(model, root->app_cScaleFactors), "OB_set_con_scalings_all");
  if (root->app_objScalingGiven)
    check(OB_set_obj_scaling(model, root->app_objScaleFactor), "OB_set_obj_scaling");
}

}  // namespace

std::unique_ptr<OlderRootModel> make_older_root_model(OBX_context *root) {
  OBX_context *context = newSubContext(sub_solve_output_callback, nullptr, 1);
  if (context == nullptr) throw std::bad_alloc();
  // The model is on the heap before defineModel registers the address of its forwarding member, so
  // returning the unique_ptr does not change that address.
  auto model = std::make_unique<OlderRootModel>(context);
  model->forwarding.root = root;
  try {
    defineModel(root, context, model->forwarding);
  } catch (const ErrorExit &exit) {
    // An error exit of an internal call made outside any interface call of the model.
    if (exit.code == kOutOfMemory) throw std::bad_alloc();
    throw std::runtime_error("Failed to define the problem (code " + std::to_string(exit.code) +
                             ").");
  }
  return model;
}

}  // namespace ombrix
