// AUTO resolution: the algorithm, the barrier rules, the iteration limit, the linear solver,
// the QP algorithm of the active set and the line search, chosen from the problem class.
#include "driver/auto_options.h"

#include "api/model.h"
#include "core/log.h"

namespace {

// Sizes (n + m, or n) below which the smaller-problem choices are made.
constexpr int64_t kSmallNodeSystem = 2000;
constexpr int64_t kHybridSystemLimit = 5000;
constexpr int32_t kSmallQpalgVars = 2000;
constexpr int32_t kMaxitDefault = 10000;
constexpr int32_t kMaxitMipNode = 3000;
constexpr double kDefaultInitmu = 0.1;
constexpr double kDefaultSlackboundpush = 0.1;
constexpr int32_t kDefaultDirectinterval = 10;

// Linear-solver codes.
constexpr int32_t kLinsolverInternal = 1;
constexpr int32_t kLinsolverHybrid = 2;
constexpr int32_t kLinsolverMa27 = 4;
constexpr int32_t kLinsolverMa57 = 5;

// The tests run left to right, so numL2Blocks is read only once a model instance is known to
// exist.
bool hasL2NormStructure(const OBX_context *ctx) {
  return ctx->newApi && ctx->modelInstance && ctx->modelInstance->numL2Blocks > 0;
}

// Codes 4 and 5 make defaultAlgorithm pick algorithm 2; with every other code it picks 1.
bool hessianProducts(const OBX_context *ctx) {
  return ctx->hessoptUsed == 4 || ctx->hessoptUsed == 5;
}

// Either sign is enough: problem class code 1, or the isQP flag whatever the class code is.
bool isLpOrQp(const OBX_context *ctx) { return ctx->problemClass == 1 || ctx->isQP; }

bool isMpec(const OBX_context *ctx) { return ctx->numCompPairs > 0; }

// An algorithm code from the kind of Hessian available.
int32_t defaultAlgorithm(const OBX_context *ctx) { return hessianProducts(ctx) ? 2 : 1; }

// The AUTO marker differs by option: 0 for most codes and limits, -1 for bar_penaltycons,
// bar_switchrule and barLinsysUsed, any negative value for the counts, and any value not above
// zero for the two doubles. A new option must be tested here against its own marker, or the early
// return would leave it unresolved.
bool nothingAuto(const OBX_context *ctx, const int32_t *algorithm, const int32_t *barMurule,
                 const int32_t *barInitpt, const int32_t *barPenaltyrule,
                 const int32_t *barPenaltycons, const int32_t *maxit, const int32_t *linsolver,
                 const int32_t *barSwitchrule, const int32_t *actQpalg, const int32_t *linesearch,
                 const int32_t *xtolIters, const double *barInitmu,
                 const int32_t *barMaxcorrectors, const int32_t *barDirectinterval,
                 const double *barSlackboundpush) {
  return *algorithm != 0 && *barInitpt != 0 && *barMurule != 0 && *barPenaltyrule != 0 &&
         *actQpalg != 0 && *maxit != 0 && *linsolver != 0 && *linesearch != 0 && *xtolIters != 0 &&
         *barPenaltycons != -1 && *barSwitchrule != -1 && *barInitmu > 0.0 &&
         *barSlackboundpush > 0.0 && *barMaxcorrectors >= 0 && *barDirectinterval >= 0 &&
         ctx->barLinsysUsed != -1 && ctx->restartsUsed >= 0 && ctx->ncvxQcqpInitUsed >= 0;
}

}  // namespace

// The steps go from the special case to the general one, and a step normally writes only a value
// that still holds its AUTO marker. So a user's setting survives, and an earlier choice for a
// problem class wins over a later default. Moving a block therefore changes results even where its
// own code stays the same.
void resolveAutoOptions(OBX_context *ctx, int32_t *algorithm, int32_t *barMurule,
                        int32_t *barInitpt, int32_t *barPenaltyrule, int32_t *barPenaltycons,
                        int32_t *maxit, int32_t *linsolver, int32_t *barSwitchrule,
                        int32_t *actQpalg, int32_t *linesearch, int32_t *xtolIters,
                        double *barInitmu, int32_t *barMaxcorrectors, int32_t *barDirectinterval,
                        double *barSlackboundpush) {
  if (nothingAuto(ctx, algorithm, barMurule, barInitpt, barPenaltyrule, barPenaltycons, maxit,
                  linsolver, barSwitchrule, actQpalg, linesearch, xtolIters, barInitmu,
                  barMaxcorrectors, barDirectinterval, barSlackboundpush))
    return;
  // Variable bounds count as inequalities here, so a problem with only equality constraints but
  // one bounded variable gives false.
  const bool noInequalities = ctx->numIneqCons + ctx->numVarBounds == 0;
  const bool mipNode = ctx->isMipNodeSub != 0;

  // This comes before every other choice of algorithm, so a model with L2 blocks gets 1 even when
  // hessoptUsed is 4 and defaultAlgorithm would have said 2.
  if (hasL2NormStructure(ctx) && *algorithm == 0) *algorithm = 1;
  if (*xtolIters == 0) *xtolIters = ctx->isMip || mipNode ? 1 : 3;

  // A MIP node solve takes algorithm 1 whatever the Hessian kind, and stops after 3000 iterations
  // by default instead of 10000.
  if (mipNode) {
    if (*maxit == 0) *maxit = kMaxitMipNode;
    if (*algorithm == 0) *algorithm = 1;
    if (*barSwitchrule == -1) {
      // bar_penaltycons may still be -1 (AUTO) here, which is not above 1, so an AUTO value leads
      // to switch rule 2 or 3 and not to 0.
      if (ctx->isUnconstrained || *barPenaltycons > 1)
        *barSwitchrule = 0;
      else
        *barSwitchrule = ctx->mipRootSub ? 2 : 3;
    }
  } else {
    if (*maxit == 0) *maxit = kMaxitDefault;
    if (*barSwitchrule == -1) {
      // bar_penaltycons is resolved further down, so this test looks ahead to the cases that will
      // give it 2. With more equalities than variables and both options AUTO, the switch rule
      // becomes 0 here and the penalty choice 2 later; a rule of 2 here would force that later
      // choice to 0.
      const bool plain = ctx->isUnconstrained || noInequalities || ctx->isBoundConstrained ||
                         (ctx->moreEqThanVars && *barPenaltycons == -1) ||
                         ctx->barFeasibleUsed == 2 || ctx->barFeasibleUsed == 3 ||
                         *barPenaltycons == 2 || *barPenaltycons == 3;
      *barSwitchrule = plain ? 0 : 2;
    }
  }

  // This block must run before the general defaults, which would otherwise fill its values first.
  // A convex QP with inequalities and all options AUTO leaves it with algorithm 1 (unless
  // hessoptUsed is 4 or 5), initial point 1, barrier rule 4, direct interval 0 and 5 correctors;
  // without the block the interval would become 10.
  if (ctx->isConvex == 1) {
    if (*algorithm == 0) *algorithm = defaultAlgorithm(ctx);
    if (*algorithm == 1) {
      if (*barInitpt == 0) *barInitpt = isLpOrQp(ctx) && !noInequalities ? 1 : 3;
      if (*barMurule == 0) *barMurule = 4;
      if (*barDirectinterval < 0 && isLpOrQp(ctx)) *barDirectinterval = 0;
      if (*barMaxcorrectors < 0 && !noInequalities) *barMaxcorrectors = 5;
    }
  }

  // Values the convex block has set pass through unchanged. A nonconvex QP gets initial point 3,
  // with barrier rule 4 under algorithm 1 and rule 1 under algorithm 2.
  if (isLpOrQp(ctx)) {
    if (*algorithm == 0) *algorithm = defaultAlgorithm(ctx);
    if (*algorithm == 1 || *algorithm == 2) {
      if (*barMurule == 0) *barMurule = *algorithm == 1 ? 4 : 1;
      if (*barInitpt == 0)
        *barInitpt = *algorithm == 1 && ctx->isConvex == 1 && !noInequalities ? 1 : 3;
    }
  } else if (isMpec(ctx)) {
    if (*algorithm == 0) *algorithm = defaultAlgorithm(ctx);
    if (*algorithm == 1 || *algorithm == 2) {
      if (*barMurule == 0) *barMurule = *algorithm == 1 ? 4 : 1;
      if (*barInitpt == 0) *barInitpt = 3;
    }
  }

  // From here on the defaults no longer depend on the problem class. Zero and negative values both
  // count as AUTO for the two doubles.
  if (*barInitmu <= 0.0) *barInitmu = kDefaultInitmu;
  if (*barSlackboundpush <= 0.0) *barSlackboundpush = kDefaultSlackboundpush;
  if (*barDirectinterval < 0) *barDirectinterval = kDefaultDirectinterval;
  if (ctx->barLinsysUsed == -1) ctx->barLinsysUsed = 1;
  if (ctx->restartsUsed < 0) ctx->restartsUsed = 2;
  if (ctx->ncvxQcqpInitUsed < 0) ctx->ncvxQcqpInitUsed = 0;

  // A general nonconvex problem can arrive here with the algorithm still open. Once it has just
  // been chosen, the early return is not taken, because the barrier options that depend on the
  // algorithm still have to be filled in.
  if (*algorithm == 0) {
    *algorithm = defaultAlgorithm(ctx);
  } else if (*barInitpt != 0 && *barMurule != 0 && *barPenaltyrule != 0 && *actQpalg != 0 &&
             *maxit != 0 && *linsolver != 0 && *barPenaltycons != -1 && *barSwitchrule != -1 &&
             *barInitmu > 0.0) {
    return;
  }

  // This is read after the algorithm is final. Algorithms other than 1 and 2 leave the barrier
  // rule, initial point and penalty options as they are.
  const bool interior = *algorithm == 1 || *algorithm == 2;
  if (interior) {
    if (*barMurule == 0) *barMurule = *algorithm == 1 ? 4 : 1;
    if (*barInitpt == 0) *barInitpt = 3;
    if (*barPenaltyrule == 0) *barPenaltyrule = 2;
    if (*barPenaltycons == -1) {
      *barPenaltycons =
          ctx->barFeasibleUsed == 2 || ctx->barFeasibleUsed == 3 || ctx->moreEqThanVars ? 2 : 0;
      // The switch rule has priority over the reasons for 2 just above, so it has to be resolved
      // first. With barFeasibleUsed 2 and a user's switch rule of 3, the result is 0.
      if (*barSwitchrule == 2 || *barSwitchrule == 3) *barPenaltycons = 0;
    }
  }

  // The user's option is tested here, not the value in effect, because the convex block may
  // already have put 5 there. With the option AUTO and barrier rule 1 set by the user, that 5 is
  // replaced by 0. A count the user gave is kept.
  if (ctx->bar_maxcorrectors < 0 && (*barMurule == 1 || *barMurule == 2 || *barMurule == 6))
    *barMaxcorrectors = 0;
  else if (*barMaxcorrectors < 0)
    *barMaxcorrectors = 1;

  if (ctx->linsolverCallback && !interior) {
    logPrintf(ctx,
              "WARNING: linear solver callback option not yet available for this algorithm "
              "choice.\n");
    logPrintf(ctx, "         Using internal linear solver.\n");
  }

  // INTERNAL is resolved like AUTO: both end as the code of a definite engine, while any higher
  // code is the user's choice and stays.
  if (*linsolver == 0 || *linsolver == kLinsolverInternal) {
    // The cast comes before the addition, so the sum is formed in 64 bits and cannot overflow a
    // 32-bit integer.
    const int64_t size = static_cast<int64_t>(ctx->n) + ctx->m;
    // Both limits are exclusive. Under algorithm 1 in a MIP node, size 1999 gives code 4, sizes
    // 2000 to 4999 give 2, and 5000 gives 5. Outside a node, size 1999 gives 2.
    if (*algorithm == 1) {
      if (mipNode && size < kSmallNodeSystem)
        *linsolver = kLinsolverMa27;
      else
        *linsolver = size < kHybridSystemLimit ? kLinsolverHybrid : kLinsolverMa57;
    } else if (*algorithm >= 2 && *algorithm <= 4) {
      *linsolver = kLinsolverMa27;
    } else {
      *linsolver = kLinsolverMa57;
    }
  }

  // Only n counts here, not n + m. With hessoptUsed 6, n = 1999 gives 3 and n = 2000 gives 2; with
  // hessoptUsed 2 the same sizes give 3 and 1.
  if (*actQpalg == 0) {
    if (ctx->hessoptUsed == 6)
      *actQpalg = ctx->n < kSmallQpalgVars ? 3 : 2;
    else if (ctx->hessoptUsed == 2 && ctx->n < kSmallQpalgVars)
      *actQpalg = 3;
    else
      *actQpalg = 1;
  }

  if (*linesearch == 0) *linesearch = ctx->isUnconstrained || ctx->isBoundConstrained ? 2 : 1;
}

// The context fields without the Used suffix must still hold the user's settings, since they
// decide whether a line is printed, while the arguments supply the resolved values. Call it after
// resolveAutoOptions, or the lines would show the markers.
void printAutoOptionChoices(OBX_context *ctx, int32_t algorithm, int32_t barMurule,
                            int32_t barInitpt, int32_t barPenaltyrule, int32_t barPenaltycons,
                            int32_t linsolver, int32_t barSwitchrule, int32_t actQpalg,
                            int32_t linesearch) {
  if (ctx->quietSetup || ctx->outlev < 4) return;
  if (ctx->algorithm == 0) logPrintf(ctx, "Ombrix changing algorithm from AUTO to %d.\n", algorithm);
  // The resolver picks this value for other algorithms too, but it is reported only for algorithms
  // 3 and 4; likewise the bar_ lines appear only for 1 and 2.
  if ((algorithm == 3 || algorithm == 4) && ctx->act_qpalg == 0)
    logPrintf(ctx, "Ombrix changing act_qpalg from AUTO to %d.\n", actQpalg);
  if (algorithm == 1 || algorithm == 2) {
    if (ctx->bar_initpt == 0)
      logPrintf(ctx, "Ombrix changing bar_initpt from AUTO to %d.\n", barInitpt);
    if (ctx->bar_murule == 0)
      logPrintf(ctx, "Ombrix changing bar_murule from AUTO to %d.\n", barMurule);
    if (ctx->bar_penaltycons == -1)
      logPrintf(ctx, "Ombrix changing bar_penaltycons from AUTO to %d.\n", barPenaltycons);
    if (ctx->bar_penaltyrule == 0)
      logPrintf(ctx, "Ombrix changing bar_penaltyrule from AUTO to %d.\n", barPenaltyrule);
    if (ctx->bar_switchrule == -1)
      logPrintf(ctx, "Ombrix changing bar_switchrule from AUTO to %d.\n", barSwitchrule);
  }
  // This value and the honorbnds one below are not parameters; they are read from the context, so
  // they must be final before the call.
  if (ctx->hessopt == 0)
    logPrintf(ctx, "Ombrix changing hessopt from AUTO to %d.\n", ctx->hessoptUsed);
  if (ctx->honorbnds == -1)
    logPrintf(ctx, "Ombrix changing honorbnds from AUTO to %d.\n", ctx->honorbndsUsed);
  if (ctx->linesearch == 0)
    logPrintf(ctx, "Ombrix changing linesearch from AUTO to %d.\n", linesearch);
  if (ctx->linsolver == 0)
    logPrintf(ctx, "Ombrix changing linsolver from AUTO to %d.\n", linsolver);
  else if (ctx->linsolver == kLinsolverInternal)
    logPrintf(ctx, "Ombrix changing linsolver from INTERNAL to %d.\n", linsolver);
}
