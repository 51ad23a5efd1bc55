// Forwarding of the evaluations of tree-search sub-contexts to the routines of a root context of
// the older interface. The evaluation layer of the sub-context serialises the calls (option
// concurrent_evals, copied from the root) and the forwarders never let an exception out.
#include "tasks/older_root_model.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/sub_context.h"
#include "core/error_exit.h"
#include "ombrix.h"
#include "options/option_copy.h"
#include "tasks/sub_context.h"

namespace ombrix {

namespace {

constexpr int kCallbackError = -500;
constexpr int kOutOfMemory = -503;

// One request to one of root's routines (32-bit form first, as the root's own evaluations do).
int callRoutine(const OBX_context *root, OBX_callback *routine, OBX_callback64 *routine64,
                int request, const double *x, const double *lambda, double *obj, double *c,
                double *objGrad, double *jac, double *hess, double *hessVector) {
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

int forwardGradients(const OBX_context *root, const double *x, EvalResult *result) {
  return passCode(callRoutine(root, root->gradCallback, root->gradCallback64, EVALGA, x, nullptr,
                              nullptr, nullptr, result->objGrad, result->jac, nullptr, nullptr));
}

int forwardFunctions(OB_context *, EvalCallback *, const EvalRequest *request,
                     EvalResult *result, void *user) {
  return guarded([&] {
    const auto *root = static_cast<const OBX_context *>(user);
    const int code =
        passCode(callRoutine(root, root->funcCallback, root->funcCallback64, EVALFC, request->x,
                             nullptr, result->obj, result->c, nullptr, nullptr, nullptr, nullptr));
    if (code != 0 || request->type != EVALFCGA) return code;
    return forwardGradients(root, request->x, result);
  });
}

int forwardFirstDerivatives(OB_context *, EvalCallback *, const EvalRequest *request,
                            EvalResult *result, void *user) {
  return guarded(
      [&] { return forwardGradients(static_cast<const OBX_context *>(user), request->x, result); });
}

// The sub-context's multipliers hold its own constraints (the root's first, then added rows,
// which are linear) followed by the variables; the root's routine takes its m and its n. The
// objective factor sigma of the request is 0 or 1 for the routine's two request forms; any other
// factor divides the multipliers and multiplies the result.
int forwardSecondDerivatives(OB_context *ctx, EvalCallback *, const EvalRequest *request,
                             EvalResult *result, void *user) {
  return guarded([&] {
    const auto *root = static_cast<const OBX_context *>(user);
    const int64_t n = std::max(root->app_n, 0);
    const int64_t m = std::max(root->app_m, 0);
    const int64_t subM = std::max<int64_t>(static_cast<const OBX_context *>(ctx)->app_m, m);
    const bool values = request->type == EVALH || request->type == EVALH_NO_F;
    const bool withObjective = request->type == EVALH || request->type == EVALHV;
    double sigma = withObjective ? 1.0 : 0.0;
    if (withObjective && request->sigma != nullptr) sigma = *request->sigma;
    const double scale = sigma != 0.0 ? sigma : 1.0;
    std::vector<double> lambda(static_cast<size_t>(m + n), 0.0);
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
    if (!values) std::copy(request->vec, request->vec + n, hessVector);
    const int code = passCode(callRoutine(root, root->hessCallback, root->hessCallback64,
                                          routineRequest, request->x, lambda.data(), nullptr,
                                          nullptr, nullptr, nullptr, result->hess, hessVector));
    if (code != 0 || scale == 1.0) return code;
    if (values) {
      for (int64_t k = 0; k < root->app_nnzH; ++k) result->hess[k] *= scale;
    } else {
      for (int64_t j = 0; j < n; ++j) hessVector[j] *= scale;
    }
    return 0;
  });
}

void check(int code, const char *call) {
  if (code == kOutOfMemory) throw std::bad_alloc();
  if (code != 0) throw std::runtime_error(std::string("Failed to define the problem (") + call + ").");
}

bool has(const void *a, const void *b) { return a != nullptr || b != nullptr; }

void defineModel(OBX_context *root, OBX_context *model) {
  const int n = root->app_n;
  const int m = root->app_m;
  copyUserOptions(root, model);
  model->concurrent_evals = root->concurrent_evals;
  model->gradopt = root->gradopt;
  model->hessopt = root->hessopt;

  check(OB_add_vars(model, n, nullptr), "OB_add_vars");
  check(OB_set_var_lobnds_all(model, root->app_xLoBnds), "OB_set_var_lobnds_all");
  check(OB_set_var_upbnds_all(model, root->app_xUpBnds), "OB_set_var_upbnds_all");
  if (root->app_varType != nullptr)
    check(OB_set_var_types_all(model, root->app_varType), "OB_set_var_types_all");
  // The start point of the solve (computed when the application gave none).
  if (root->app_x != nullptr)
    check(OB_set_var_primal_init_values_all(model, root->app_x),
          "OB_set_var_primal_init_values_all");
  if (m > 0) {
    check(OB_add_cons(model, m, nullptr), "OB_add_cons");
    check(OB_set_con_lobnds_all(model, root->app_cLoBnds), "OB_set_con_lobnds_all");
    check(OB_set_con_upbnds_all(model, root->app_cUpBnds), "OB_set_con_upbnds_all");
  }
  check(OB_set_obj_goal(model, root->app_objGoal), "OB_set_obj_goal");

  std::vector<int> cons(static_cast<size_t>(m));
  std::iota(cons.begin(), cons.end(), 0);
  EvalCallback *cb = nullptr;
  check(OB_add_eval_callback(model, 1, m, cons.data(), forwardFunctions, &cb),
        "OB_add_eval_callback");
  check(OB_set_cb_user_params(model, cb, root), "OB_set_cb_user_params");
  const bool gradients = has(reinterpret_cast<void *>(root->gradCallback),
                             reinterpret_cast<void *>(root->gradCallback64));
  check(OB_set_cb_grad(model, cb, -1, nullptr, root->app_nnzJ, root->app_jacIndexCons,
                       root->app_jacIndexVars, gradients ? forwardFirstDerivatives : nullptr),
        "OB_set_cb_grad");
  if (has(reinterpret_cast<void *>(root->hessCallback),
          reinterpret_cast<void *>(root->hessCallback64)))
    check(OB_set_cb_hess(model, cb, root->app_nnzH, root->app_hessIndexRows,
                         root->app_hessIndexCols, forwardSecondDerivatives),
          "OB_set_cb_hess");
  if (root->app_findiffRelStepSizes != nullptr)
    check(OB_set_cb_relstepsizes_all(model, cb, root->app_findiffRelStepSizes),
          "OB_set_cb_relstepsizes_all");

  if (root->app_numCompCons > 0) {
    std::vector<int> types(static_cast<size_t>(root->app_numCompCons), 0);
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

OBX_context *make_older_root_model(OBX_context *root) {
  OBX_context *model = newSubContext(sub_solve_output_callback, nullptr, 1);
  if (model == nullptr) throw std::bad_alloc();
  try {
    defineModel(root, model);
  } catch (const ErrorExit &exit) {
    OB_free(&model);
    if (exit.code == kOutOfMemory) throw std::bad_alloc();
    throw std::runtime_error("Failed to define the problem (code " + std::to_string(exit.code) +
                             ").");
  } catch (...) {
    OB_free(&model);
    throw;
  }
  return model;
}

}  // namespace ombrix
