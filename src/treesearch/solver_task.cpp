// The solver's task base and the initial task of a search.
#include "treesearch/solver_task.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/error_exit.h"
#include "core/feasibility.h"
#include "driver/multistart.h"
#include "eval/eval_common.h"
#include "eval/eval_wrappers.h"
#include "tasks/mpec_task.h"
#include "tasks/repair_task.h"
#include "tasks/rounding.h"
#include "tasks/subtree_task_nlpbb.h"
#include "treesearch/multistart_task.h"
#include "treesearch/solution.h"
#include "treesearch/solver_global_data.h"

namespace ombrix {

namespace {

constexpr double kInitialFeasibilityTolerance = 1e-8;
constexpr int32_t kOutOfMemory = -503;

size_t countOf(int64_t k) { return k > 0 ? static_cast<size_t>(k) : 0; }

// The rounded point as a solution when it satisfies all bounds and complementarity pairs within
// 1e-8; none when the
// evaluation fails, whatever values it left behind.
std::shared_ptr<Solution> initialSolution(MachineGlobalData &gd, const double *point) {
  OBX_context *ctx = gd.get_root_context();
  const int32_t n = ctx->app_n;
  const int32_t m = ctx->app_m;
  std::vector<double> y = roundAndFixIntegers(ctx, point);
  // A least-squares model evaluates its residuals into c.
  std::vector<double> c(countOf(std::max(m, numFunctionValues(ctx)))), g(countOf(n)),
      jac(countOf(numJacobianValues(ctx)));
  double objective = 0.0;
  const int code =
      callbackForFC(ctx, y.data(), &objective, c.data(), g.data(), jac.data(), ctx->userParams);
  if (code < 0) return nullptr;
  const double violation = maxPointViolation(ctx, y.data(), c.data());
  if (!(violation <= kInitialFeasibilityTolerance)) return nullptr;
  return std::make_shared<Solution>(&gd, y.data(), c.data(), objective, violation, 0.0, "INIT");
}

bool multistartInUse(const OBX_context *ctx) {
  return ctx->mip_multistart == 1 && ctx->ms_maxsolves > 1;
}

// The multistart run record of the root context, freed on every way out; an out-of-memory exit
// of its allocations becomes bad_alloc, the search's own kind of failure.
class MultiStartRun {
 public:
  explicit MultiStartRun(OBX_context *ctx) : ctx_(ctx) {
    try {
      guarded([&] { msNewRunData(ctx_, &run_); });
    } catch (...) {
      msFreeRunData(ctx_, &run_);  // what was made before the failure
      throw;
    }
  }
  MultiStartRun(const MultiStartRun &) = delete;
  MultiStartRun &operator=(const MultiStartRun &) = delete;
  ~MultiStartRun() { msFreeRunData(ctx_, &run_); }

  void start_point(double *x) {
    guarded([&] { msStartPoint(ctx_, run_, 0, &ctx_->randomSeed, x); });
  }

 private:
  template <class Body>
  static void guarded(Body &&body) {
    try {
      body();
    } catch (const ErrorExit &exit) {
      if (exit.code == kOutOfMemory) throw std::bad_alloc();
      throw std::runtime_error("Failed to start the multi-start (code " + std::to_string(exit.code) +
                               ").");
    }
  }

  OBX_context *ctx_;
  MultiStartRunData *run_ = nullptr;
};

}  // namespace

OmbrixTask::OmbrixTask() : treesearch::AbstractTask(nullptr) {
  // The base constructor ran before this class existed and made the generic record.
  task_info_ = make_task_info();
}

std::unique_ptr<treesearch::AbstractTask::AbstractTaskInfo> OmbrixTask::make_task_info() const {
  return std::make_unique<TaskInfo>();
}

MachineGlobalData &OmbrixTask::get_solver_global_data() const {
  return static_cast<MachineGlobalData &>(*global_data_);
}

void OmbrixTask::copy_phase_from(const treesearch::AbstractTask &creator) {
  get_ombrix_task_info().phase_ = phase_of(creator);
}

int64_t phase_of(const treesearch::AbstractTask &task) {
  const auto *info = dynamic_cast<const OmbrixTask::TaskInfo *>(&task.get_task_info());
  return info ? info->phase_ : -1;
}

void InitialTask::start_multistart(MachineGlobalData &gd) {
  OBX_context *ctx = gd.get_root_context();
  MultiStartRun run(ctx);
  const int64_t k = ctx->ms_maxsolves;
  auto collector = std::make_unique<MultiStartTask>(*this, k);
  std::vector<double> point(countOf(ctx->app_n));
  for (int64_t i = 0; i < k; ++i) {
    run.start_point(point.data());
    auto evaluation =
        std::make_unique<MultiStartEvaluationTask>(*this, i, point.data(), collector.get());
    evaluation->add_successor(*collector);
    gd.add_task(this, std::move(evaluation));
  }
  gd.add_task(this, std::move(collector));
}

InitialTask::InitialTask(MachineGlobalData *global_data)
    : treesearch::AbstractTask(global_data), OmbrixTask() {}

void InitialTask::run() {
  MachineGlobalData &gd = get_solver_global_data();
  OBX_context *ctx = gd.get_root_context();

  // Start points: the current point, then the application's mixed-integer start point.
  std::shared_ptr<Solution> first;
  std::shared_ptr<Solution> second;
  if (ctx->app_x != nullptr) first = initialSolution(gd, ctx->app_x);
  if (ctx->app_mipInitX != nullptr) {
    second = initialSolution(gd, ctx->app_mipInitX);
    gd.add_task(this, std::make_unique<RepairTask>(*this, ctx->app_mipInitX));
  }
  if (ctx->mip_heuristic_misqp == 1) gd.add_task(this, std::make_unique<MisqpTask>(*this, nullptr, nullptr));

  if (!multistartInUse(ctx)) {
    // With restarts, the phase-0 tree runs first and the phase-1 task waits for a restart.
    const int64_t firstPhase = ctx->mip_restart == 1 ? 0 : 1;
    for (int64_t phase = firstPhase; phase <= 1; ++phase) {
      std::shared_ptr<NodeNLPBB> root = make_root_node(gd, phase);
      auto task = std::make_unique<SubtreeTaskNLPBB>(*this, make_local_node_manager(gd, root),
                                                     std::vector<double>());
      task->get_ombrix_task_info().phase_ = phase;
      gd.add_task(this, std::move(task));
    }
  } else {
    start_multistart(gd);
  }

  const bool multistart = multistartInUse(ctx);
  const int32_t restart = ctx->mip_restart;
  gd.update_targeted_time_stamp_data(
      *this, [first, second, multistart, restart](
                 treesearch::AbstractMachineGlobalData::AbstractTimeStampData &data) {
        auto &tsd = static_cast<MachineGlobalData::TimeStampData &>(data);
        if (first) tsd.solution_pool_->add_solution(first);
        if (second) tsd.solution_pool_->add_solution(second);
        if (!multistart) tsd.restart_phase_ = restart != 0 ? 0 : 1;
      });
}

}  // namespace ombrix
