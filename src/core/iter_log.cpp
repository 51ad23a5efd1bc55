// Iteration log: the column header with the starting line, and one line per iteration.
#include "core/iter_log.h"

#include "core/log.h"

namespace {

constexpr int32_t kSolveFinished = 5;
constexpr int32_t kLevelEveryTenth = 2;
constexpr int32_t kIterationStride = 10;

bool stepAccepted(int32_t stepResult) { return stepResult == 1 || stepResult == 4; }

}  // namespace

// The objective's scale factor sits after the m constraint factors, at index m. Scaling is undone
// before the sign: with factor 2 and app_objGoal 1, an internal -6 becomes -3 and is printed as 3.
double userObjective(const OBX_context *ctx, double objective) {
  if (ctx->scale != 0 && ctx->cScaleFactors) objective /= ctx->cScaleFactors[ctx->m];
  if (ctx->app_objGoal == 1) objective = -objective;
  return objective;
}

void printIterHeader(OBX_context *ctx, int32_t level, int32_t iteration, double objective,
                     double feasError) {
  const double obj = userObjective(ctx, objective);
  logPrintf(ctx, "\n");
  // The same test, level > 3, picks the format in printIterLine, so the fCount column appears in
  // the header and in the lines together. Change both if either column layout changes.
  if (level > 3) {
    logPrintf(ctx,
              "  Iter     fCount     Objective      FeasError   OptError    ||Step||    CGits \n");
    logPrintf(ctx,
              "--------  --------  --------------  ----------  ----------  ----------  -------\n");
    // The starting line stops after the feasibility error; the last three columns stay blank
    // because no step has been taken yet.
    logPrintf(ctx, "%8d  %8d  %14.6e %11.3e\n", iteration, ctx->numFCEvals, obj, feasError);
  } else {
    logPrintf(ctx, "  Iter      Objective      FeasError   OptError    ||Step||    CGits \n");
    logPrintf(ctx, "--------  --------------  ----------  ----------  ----------  -------\n");
    logPrintf(ctx, "%8d  %14.6e %11.3e\n", iteration, obj, feasError);
  }
}

void printIterLine(OBX_context *ctx, int32_t level, int32_t iterations, int32_t fcEvals,
                   int32_t cgIters, int32_t stepResult, double objective, double /*unusedValue*/,
                   double feasError, double optError, double stepNorm) {
  if (level < kLevelEveryTenth) return;
  const bool accepted = stepAccepted(stepResult);
  const bool finished = ctx->status == kSolveFinished;
  bool print;
  // At level 2 an accepted iteration 20 is printed and iteration 21 is not, unless the solve has
  // finished; the finishing line appears even if its step was rejected. From level 3 on only
  // acceptance counts.
  if (level == kLevelEveryTenth)
    print = finished || (accepted && iterations % kIterationStride == 0);
  else
    print = accepted;
  if (!print) return;
  const double obj = userObjective(ctx, objective);
  const auto iters = static_cast<unsigned>(iterations);
  const auto cg = static_cast<unsigned>(cgIters);
  if (level > 3 && accepted)
    logPrintf(ctx, "%8u  %8u  %14.6e %11.3e %11.3e %11.3e  %7u\n", iters,
              static_cast<unsigned>(fcEvals), obj, feasError, optError, stepNorm, cg);
  else
    logPrintf(ctx, "%8u  %14.6e %11.3e %11.3e %11.3e  %7u\n", iters, obj, feasError, optError,
              stepNorm, cg);
}
