// Making the sub-context of a task, and the new-point callback and Clp event handler that stop
// its solves with the search and move the task's targeted time stamp with the work done.
#include "tasks/sub_context.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "activeset/active_set_state.h"
#include "activeset/clp_adapter.h"
#include "api/sub_context.h"
#include "api/user_callbacks.h"
#include "core/error_exit.h"
#include "core/memory.h"
#include "core/timers.h"
#include "tasks/event_handler.h"
#include "ombrix.h"
#include "tasks/node_nlpbb.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr int kParamAlgorithm = 1003;
constexpr int kParamCgMaxit = 1013;
constexpr int kParamOutlev = 1015;
constexpr int kParamMaxtimeCpu = 1024;
constexpr int kParamBarMaxcrossit = 1039;
constexpr int kParamMaxtimeReal = 1040;
constexpr int kParamBarRefinement = 1079;
constexpr int kParamFtol = 1090;
constexpr int kParamMipNumthreads = 2048;
constexpr int kParamOutJsoninfo = 4008;
constexpr int kInfeasible = -200;
constexpr int kInfeasibleSmallStep = -201;
constexpr int kInfeasibleNoImprove = -202;

constexpr int kBarrierDirect = 1;
constexpr int kBarrierCg = 2;
constexpr int kActiveSetAlgorithm = 3;
constexpr int kLinearProblemClass = 1;
constexpr double kSmallestTimeLimit = 0.001;
constexpr int kUserTermination = -504;
// Iterations after which a sub-solve moves its task's target while the search has no measure of
// its own yet (no node solve published): without a move a task that runs long would hold back
// every later time stamp. A count, not a time, so the schedule stays the same from run to run.
constexpr int32_t kIterationsPerTimeStampUnknown = 100;
constexpr int kOutOfMemory = -503;

double remainingTime(double limit, double elapsed) {
  return limit - elapsed > kSmallestTimeLimit ? limit - elapsed : kSmallestTimeLimit;
}

bool searchStopped(const MachineGlobalData &gd) { return gd.is_stopped() || gd.is_interrupted(); }

// The record of a running task's starting time stamp does not change or go while the task runs:
// one locked lookup per task's callback data serves every later new point and LP event.
const MachineGlobalData::TimeStampData &startingData(MachineGlobalData &gd,
                                                    treesearch::AbstractTask &task,
                                                    const TimeStampDataRecord *&slot) {
  if (slot == nullptr) slot = &gd.get_starting_time_stamp_data(task);
  return static_cast<const MachineGlobalData::TimeStampData &>(*slot);
}

// The application's new-point routine of the root, with the sub-solve's point and the
// multipliers of the root's own constraints and variables; one thread at a time unless the
// application allows concurrent evaluations.
void forwardNewPoint(OBX_context *root, const OBX_context *sub, const double *x,
                     const double *lambda) {
  OB_newpt_callback *routine = newptRoutine(root);
  if (routine == nullptr || x == nullptr) return;
  const int32_t n = std::max(root->app_n, 0);
  const int32_t m = std::max(root->app_m, 0);
  const int32_t subM = std::max(sub->app_m, m);
  std::vector<double> multipliers(static_cast<size_t>(m) + static_cast<size_t>(n), 0.0);
  if (lambda != nullptr) {
    std::copy(lambda, lambda + m, multipliers.begin());
    std::copy(lambda + subM, lambda + subM + n, multipliers.begin() + m);
  }
  if (root->concurrent_evals != 0) {
    routine(root, x, multipliers.data(), root->newptUserParams);
  } else {
#pragma omp critical(evals)
    routine(root, x, multipliers.data(), root->newptUserParams);
  }
}

// A partial copy would be a different problem: the sub-solve must not run on it.
void copyProblem(OBX_context *source, OBX_context *sub, int linear) {
  if (copyProblemToContext(source, sub, 1, linear) != 0) throw std::bad_alloc();
}

// Brings sub from the copy of its source down to node: the decisions and cuts of every node on
// the path below the nearest kept context.
void copyNodeProblem(MachineGlobalData &gd, const NodeNLPBB *node, OBX_context *sub, int linear) {
  if (node == nullptr) {
    if (gd.copy_root_problem(sub, linear) != 0) throw std::bad_alloc();
    return;
  }
  if (node->context_ != nullptr) {
    copyProblem(node->context_, sub, linear);
    return;
  }
  std::vector<const NodeNLPBB *> path;
  const NodeNLPBB *source = nullptr;
  for (const NodeNLPBB *e = node; e != nullptr;
       e = static_cast<const NodeNLPBB *>(e->father.get())) {
    if (e->context_ != nullptr) {
      source = e;
      break;
    }
    path.push_back(e);
  }
  if (source != nullptr) {
    copyProblem(source->context_, sub, linear);
  } else if (gd.copy_root_problem(sub, linear) != 0) {
    throw std::bad_alloc();
  }
  // Bound changes and added rows do not interact: the cuts of the whole path go in as one batch,
  // in path order, after the decisions.
  std::vector<const Cut *> cuts;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if ((*it)->decision_) (*it)->decision_->apply(sub);
    for (const std::shared_ptr<Cut> &cut : (*it)->cuts_) cuts.push_back(cut.get());
  }
  apply_cuts(sub, cuts);
}

}  // namespace

OBX_context *create_sub_context(SubSolveCallbackData *data, const NodeNLPBB *node, void *user) {
  MachineGlobalData &gd = *data->global_data;
  OBX_context *root = gd.get_root_context();
  const int linear = root->problemClass != 0 ? 1 : 0;

  OBX_context *sub = newSubContext(sub_solve_output_callback, user, 1);
  if (sub == nullptr) throw std::bad_alloc();
  try {
    copyNodeProblem(gd, node, sub, linear);

    // Variable types as in the root; integer bounds are always honoured.
    const int32_t n = std::max(root->app_n, 0);
    if (n > 0 && root->app_varType != nullptr) {
      if (sub->mipVarTypes == nullptr) allocIntArray(sub, &sub->mipVarTypes, n);
      if (sub->app_varType == nullptr) allocIntArray(sub, &sub->app_varType, n);
      std::vector<int> integers;
      for (int32_t j = 0; j < n; ++j) {
        const int32_t type = root->app_varType[j];
        sub->app_varType[j] = type;
        sub->mipVarTypes[j] = type;
        if (type == 1 || type == 2) integers.push_back(j);
      }
      if (!integers.empty()) {
        const std::vector<int> honour(integers.size(), 1);
        OB_set_var_honorbnds(sub, static_cast<int>(integers.size()), integers.data(),
                             honour.data());
      }
    }

    sub->mipRootSub = 0;
    sub->mipLinearSub = 0;
    // The sub-context is re-solved under the bounds of later nodes: its presolve makes no
    // reduction from row activity and fixes no integer variable.
    sub->nodePresolveLimited = 1;
    sub->nodeFixIntegers = 0;
    if (linear) {
      OB_set_int_param(sub, kParamAlgorithm, root->mip_lpalg);
      sub->mipLinearSub = 1;
    } else {
      OB_set_int_param(sub, kParamAlgorithm, root->mip_nodealg);
    }
    const bool placedNode = node != nullptr && (node->context_ != nullptr || node->father);
    if (placedNode && linear) sub->resolveMode = 2;

    OB_set_int_param(sub, kParamBarRefinement, 1);
    OB_set_int_param(sub, kParamBarMaxcrossit, 1);
    if (linear) OB_set_int_param(sub, kParamBarMaxcrossit, 5);
    OB_set_double_param(sub, kParamFtol, 1e-8);

    // The bare first node of a search whose root is no sub-context made here.
    if (root->mipVarTypes == nullptr && !placedNode) {
      OB_set_double_param(sub, kParamFtol, 1e-15);
      OB_set_int_param(sub, kParamAlgorithm, root->mip_rootalg);
      sub->mipRootSub = 1;
    }

    OB_set_int_param(sub, kParamMipNumthreads, 1);
    OB_set_int_param(sub, kParamCgMaxit, 10);
    OB_set_int_param(sub, kParamOutlev, 0);
    OB_set_int_param(sub, kParamOutJsoninfo, 0);

    if (root->mip_maxtime_real > 0) {
      const double e = root->timers ? wallTimerElapsed(root->timers, kWallMipSolve) : 0.0;
      OB_set_double_param(sub, kParamMaxtimeReal, remainingTime(root->mip_maxtime_real, e));
    }
    if (root->mip_maxtime_cpu > 0) {
      const double e = root->timers ? cpuTimerElapsed(root->timers, kCpuMipSolve) : 0.0;
      OB_set_double_param(sub, kParamMaxtimeCpu, remainingTime(root->mip_maxtime_cpu, e));
    }

    if (root->problemClass == kLinearProblemClass && sub->algorithm == kActiveSetAlgorithm) {
      sub->lpSolveCallback = install_clp_event_handler;
      sub->lpSolveUserParams = data;
      sub->newptCallbackNew = nullptr;
      sub->newptUserParams = nullptr;
    } else {
      OB_set_newpt_callback(sub, sub_solve_newpt_callback, data);
      sub->lpSolveCallback = nullptr;
      sub->lpSolveUserParams = nullptr;
    }
  } catch (const ErrorExit &exit) {
    // The error exit of an internal call made outside any interface call of sub.
    OB_free(&sub);
    if (exit.code == kOutOfMemory) throw std::bad_alloc();
    throw std::runtime_error("Failed to create a sub-context (code " + std::to_string(exit.code) +
                             ").");
  } catch (...) {
    OB_free(&sub);
    throw;
  }
  return sub;
}

bool activeSetInfeasibilityUnproven(const OBX_context *root, const OBX_context *sub, int rc) {
  // On a nonconvex QP such a stop is the local verdict the search lives with.
  const bool convex = root->problemClass == kLinearProblemClass ||
                      (root->isQP != 0 && root->isConvex == 1);
  return convex && sub->algorithmUsed == kActiveSetAlgorithm && sub->inCrossover == 0 &&
         (rc == kInfeasibleSmallStep || rc == kInfeasibleNoImprove);
}

bool interiorInfeasibilityUnproven(const OBX_context *root, const OBX_context *sub, int rc) {
  const bool barrier = sub->algorithmUsed == kBarrierDirect || sub->algorithmUsed == kBarrierCg ||
                       sub->inCrossover != 0;
  const bool lpOrQp = root->problemClass == kLinearProblemClass || root->isQP != 0;
  return lpOrQp && barrier && rc <= kInfeasible && rc >= kInfeasibleNoImprove;
}

OwnedSubContext::~OwnedSubContext() {
  if (context_ != nullptr) OB_free(&context_);
}

int OwnedSubContext::release() { return OB_free(&context_); }

int sub_solve_newpt_callback(OBX_context *context, const double *x, const double *lambda,
                             void *user) {
  try {
    auto &data = *static_cast<SubSolveCallbackData *>(user);
    MachineGlobalData &gd = *data.global_data;
    if (searchStopped(gd)) return kUserTermination;
    int32_t k = startingData(gd, *data.task, data.starting_data).iterations_per_time_stamp_;
    if (k < 0) k = kIterationsPerTimeStampUnknown;
    data.iteration_count += 1;
    if (k == 0 || data.iteration_count % k == 0) {
      gd.change_targeted_time_stamp(*data.task, 1);
    }
    forwardNewPoint(gd.get_root_context(), context, x, lambda);
    return 0;
  } catch (...) {
    // Nothing may leave a callback: the sub-solve ends as stopped.
    return kUserTermination;
  }
}

int sub_solve_output_callback(const char *text, void *) {
  if (text != nullptr) std::fputs(text, stdout);
  return 0;
}

int install_clp_event_handler(OBX_context *context, void *, void *, void *user) {
  auto &data = *static_cast<SubSolveCallbackData *>(user);
  if (context->activeSet == nullptr || context->activeSet->clpModel == nullptr) return 0;
  EventHandler handler(data.global_data, data.task, &data.iteration_count, &data.starting_data);
  EventHandler::reserve();
  clpPassInEventHandler(context->activeSet->clpModel, &handler);  // Clp keeps a clone
  return 0;
}

EventHandler::EventHandler(MachineGlobalData *global_data, treesearch::AbstractTask *task,
                           int32_t *iteration_count,
                           const TimeStampDataRecord **starting_data)
    : global_data_(global_data),
      task_(task),
      iteration_count_(iteration_count),
      starting_data_(starting_data) {}

EventHandler::EventHandler(const EventHandler &other)
    : ClpEventHandler(other),
      global_data_(other.global_data_),
      task_(other.task_),
      iteration_count_(other.iteration_count_),
      starting_data_(other.starting_data_) {}

namespace {
thread_local void *reservedHandlerBlock = nullptr;
}  // namespace

void EventHandler::reserve() {
  if (reservedHandlerBlock == nullptr) reservedHandlerBlock = ::operator new(sizeof(EventHandler));
}

void *EventHandler::operator new(size_t size) {
  if (size == sizeof(EventHandler) && reservedHandlerBlock != nullptr) {
    void *block = reservedHandlerBlock;
    reservedHandlerBlock = nullptr;
    return block;
  }
  return ::operator new(size);
}

void EventHandler::operator delete(void *block) noexcept { ::operator delete(block); }

ClpEventHandler *EventHandler::clone() const { return new EventHandler(*this); }

int EventHandler::event(Event) {
  try {
    if (searchStopped(*global_data_)) return 0;
    const MachineGlobalData::TimeStampData &t =
        startingData(*global_data_, *task_, *starting_data_);
    *iteration_count_ += 1;
    const int32_t e =
        t.statistics_.lp_solves > 0
            ? static_cast<int32_t>(t.statistics_.lp_iterations / t.statistics_.lp_solves)
            : kIterationsPerTimeStampUnknown / 2;
    if (e == 0 || *iteration_count_ % (2 * e) == 0) {
      global_data_->change_targeted_time_stamp(*task_, 1);
    }
    // Clp's events carry no point of the problem: the root's new-point routine is not called
    // with an empty point.
    return -1;
  } catch (...) {
    // Nothing may leave Clp's callback: stop the LP solve.
    return 0;
  }
}

}  // namespace ombrix
