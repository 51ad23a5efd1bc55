// Problem characteristics: counts of variables and constraints by bound kind and type.
#include "core/problem_summary.h"

#include <stdint.h>

#include "core/log.h"
#include "core/vector.h"

namespace {

// Bounds within a relative 2^-51 of each other are equal.
constexpr double kEqualBoundsTol = 4.440892098500626e-16;
// The `mip_method` value under which printProblemCharacteristics shows presolved counts for a
// mixed-integer problem; with another method only the user's column is printed.
constexpr int32_t kMisqpMethod = 3;

// The values index the per-kind arrays of Counts, so they must run from 0 without gaps, and
// kNumKinds must stay last because it is the array size.
enum ConKind { kLinear = 0, kQuadratic = 1, kGeneral = 2, kNumKinds = 3 };

// Tallies of one problem, the user's or the presolved one. The fields start at zero, so a counting
// function that returns early on a null array leaves valid zeros behind. The five bound tallies of
// the variables exclude each other, while range is a subset of ineq of the same kind.
struct Counts {
  int32_t loOnly = 0;
  int32_t upOnly = 0;
  int32_t boxed = 0;
  int32_t fixed = 0;
  int32_t free = 0;
  int32_t eq[kNumKinds] = {0, 0, 0};
  int32_t ineq[kNumKinds] = {0, 0, 0};  // one-sided and two-sided together
  int32_t range[kNumKinds] = {0, 0, 0};
  int32_t intVars = 0;
  int32_t binVars = 0;
};

// Types 1 and -1 both count as linear. Whatever is not 1, -1 or 2, 0 included, falls into the
// general kind, so the result is a valid array index for any input.
ConKind conKind(int32_t type) {
  if (type == 1 || type == -1) return kLinear;
  if (type == 2) return kQuadratic;
  return kGeneral;
}

bool equalBounds(double lo, double up) { return nearlyEqual(lo, up, kEqualBoundsTol) != 0; }

// Puts each variable into exactly one of the five bound classes, so they add up to n. With a null
// bound array they all stay zero instead.
void countVariables(int32_t n, const double *lo, const double *up, double bndrange, Counts *k) {
  if (lo == nullptr || up == nullptr) return;
  for (int32_t j = 0; j < n; j++) {
    // The comparisons are strict, so a bound equal to bndrange in magnitude counts as infinite.
    // With bndrange 1e20, bounds (0, 5) are boxed, (3, 3) fixed, (0, 1e20) below only and (-1e20,
    // 1e20) free.
    const bool loFinite = lo[j] > -bndrange;
    const bool upFinite = up[j] < bndrange;
    if (loFinite && upFinite) {
      if (equalBounds(lo[j], up[j]))
        k->fixed++;
      else
        k->boxed++;
    } else if (loFinite) {
      k->loOnly++;
    } else if (upFinite) {
      k->upOnly++;
    } else {
      k->free++;
    }
  }
}

void countConstraints(int32_t m, const double *lo, const double *up, const int32_t *type,
                      double bndrange, Counts *k) {
  if (lo == nullptr || up == nullptr || type == nullptr) return;
  for (int32_t i = 0; i < m; i++) {
    const ConKind kind = conKind(type[i]);
    if (lo[i] > -bndrange && up[i] < bndrange) {
      // Equality needs both bounds finite and equal within the tolerance; the continue keeps such
      // a row out of ineq and range.
      if (equalBounds(lo[i], up[i])) {
        k->eq[kind]++;
        continue;
      }
      k->range[kind]++;
    }
    // Reached by each row that is not an equality, so a two-sided row is in both range and ineq.
    // Linear rows with bounds (1, 1), (0, 5) and (0, infinite) give eq 1, range 1 and ineq 2;
    // printConstraints then gets 2 - 1 = 1 one-sided row.
    k->ineq[kind]++;
  }
}

// Integer and binary variables; with eliminated set, only those presolve kept.
void countIntegers(int32_t n, const int32_t *varType, const int32_t *eliminated, Counts *k) {
  if (varType == nullptr) return;
  for (int32_t j = 0; j < n; j++) {
    // A null eliminated array means that no variable is skipped, which is how userCounts calls
    // this.
    if (eliminated && eliminated[j] != 0) continue;
    // The two types are separate values, so a binary variable is not counted among the integer
    // ones as well.
    if (varType[j] == 1) k->intVars++;
    if (varType[j] == 2) k->binVars++;
  }
}

Counts userCounts(const OBX_context *ctx) {
  Counts k;
  countVariables(ctx->app_n, ctx->app_xLoBnds, ctx->app_xUpBnds, ctx->bndrange, &k);
  countConstraints(ctx->app_m, ctx->app_cLoBnds, ctx->app_cUpBnds, ctx->app_cType, ctx->bndrange,
                   &k);
  if (ctx->isMip == 1) countIntegers(ctx->app_n, ctx->app_varType, nullptr, &k);
  return k;
}

Counts presolvedCounts(const OBX_context *ctx) {
  Counts k;
  countVariables(ctx->n, ctx->xLoBnds, ctx->xUpBnds, ctx->bndrange, &k);
  countConstraints(ctx->m, ctx->cLoBnds, ctx->cUpBnds, ctx->cType, ctx->bndrange, &k);
  // Unlike the two calls above, this one runs over the user's app_n variables: app_varType is
  // indexed by them, and varEliminated, read with the same index, drops those that presolve
  // removed. Passing ctx->n here would miss the tail of the arrays whenever presolve shrinks the
  // problem.
  if (ctx->isMip == 1) countIntegers(ctx->app_n, ctx->app_varType, ctx->varEliminated, &k);
  return k;
}

// One line in either layout: plain carries the user count, withPresolved both counts.
void line(OBX_context *ctx, bool presolved, const char *plain, const char *withPresolved,
          int32_t user, int32_t internal) {
  if (presolved)
    logPrintf(ctx, withPresolved, user, internal);
  else
    logPrintf(ctx, plain, user);
}

// The 64-bit twin of line, for nonzero counts. The casts make the arguments match %lld, since
// int64_t is plain long on 64-bit Linux.
void line64(OBX_context *ctx, bool presolved, const char *plain, const char *withPresolved,
            int64_t user, int64_t internal) {
  if (presolved)
    logPrintf(ctx, withPresolved, static_cast<long long>(user), static_cast<long long>(internal));
  else
    logPrintf(ctx, plain, static_cast<long long>(user));
}

void printObjective(OBX_context *ctx) {
  if (ctx->app_objGoal == 1)
    logPrintf(ctx, "Objective goal:  Maximize\n");
  else
    logPrintf(ctx, "Objective goal:  Minimize\n");
  // Only -1, 1 and 2 have names of their own; any other type, 0 included, is reported as general.
  switch (ctx->app_objType) {
    case -1: logPrintf(ctx, "Objective type:  constant\n"); break;
    case 1: logPrintf(ctx, "Objective type:  linear\n"); break;
    case 2: logPrintf(ctx, "Objective type:  quadratic\n"); break;
    default: logPrintf(ctx, "Objective type:  general\n"); break;
  }
}

// The flag p selects the two-column layout; when it is false, q and the internal sizes are passed
// but not printed.
void printVariables(OBX_context *ctx, bool p, const Counts &u, const Counts &q) {
  line(ctx, p, "Number of variables:                       %12d\n",
       "Number of variables:                       %12d (%12d)\n", ctx->app_n, ctx->n);
  line(ctx, p, "    bounded below only:                    %12d\n",
       "    bounded below only:                    %12d (%12d)\n", u.loOnly, q.loOnly);
  line(ctx, p, "    bounded above only:                    %12d\n",
       "    bounded above only:                    %12d (%12d)\n", u.upOnly, q.upOnly);
  line(ctx, p, "    bounded below and above:               %12d\n",
       "    bounded below and above:               %12d (%12d)\n", u.boxed, q.boxed);
  line(ctx, p, "    fixed:                                 %12d\n",
       "    fixed:                                 %12d (%12d)\n", u.fixed, q.fixed);
  line(ctx, p, "    free:                                  %12d\n",
       "    free:                                  %12d (%12d)\n", u.free, q.free);
  if (ctx->isMip == 1) {
    line(ctx, p, "Number of binary variables:                %12d\n",
         "Number of binary variables:                %12d (%12d)\n", u.binVars, q.binVars);
    line(ctx, p, "Number of integer variables:               %12d\n",
         "Number of integer variables:               %12d (%12d)\n", u.intVars, q.intVars);
  }
}

void printConstraints(OBX_context *ctx, bool p, const Counts &u, const Counts &q) {
  line(ctx, p, "Number of constraints:                     %12d\n",
       "Number of constraints:                     %12d (%12d)\n", ctx->app_m, ctx->m);
  line(ctx, p, "    linear equalities:                     %12d\n",
       "    linear equalities:                     %12d (%12d)\n", u.eq[kLinear], q.eq[kLinear]);
  line(ctx, p, "    quadratic equalities:                  %12d\n",
       "    quadratic equalities:                  %12d (%12d)\n", u.eq[kQuadratic],
       q.eq[kQuadratic]);
  line(ctx, p, "    gen. nonlinear equalities:             %12d\n",
       "    gen. nonlinear equalities:             %12d (%12d)\n", u.eq[kGeneral], q.eq[kGeneral]);
  // One-sided rows are not stored but derived as ineq minus range. A row without a finite bound is
  // in ineq only and so shows up in these lines too.
  line(ctx, p, "    linear one-sided inequalities:         %12d\n",
       "    linear one-sided inequalities:         %12d (%12d)\n",
       u.ineq[kLinear] - u.range[kLinear], q.ineq[kLinear] - q.range[kLinear]);
  line(ctx, p, "    quadratic one-sided inequalities:      %12d\n",
       "    quadratic one-sided inequalities:      %12d (%12d)\n",
       u.ineq[kQuadratic] - u.range[kQuadratic], q.ineq[kQuadratic] - q.range[kQuadratic]);
  line(ctx, p, "    gen. nonlinear one-sided inequalities: %12d\n",
       "    gen. nonlinear one-sided inequalities: %12d (%12d)\n",
       u.ineq[kGeneral] - u.range[kGeneral], q.ineq[kGeneral] - q.range[kGeneral]);
  line(ctx, p, "    linear two-sided inequalities:         %12d\n",
       "    linear two-sided inequalities:         %12d (%12d)\n", u.range[kLinear],
       q.range[kLinear]);
  line(ctx, p, "    quadratic two-sided inequalities:      %12d\n",
       "    quadratic two-sided inequalities:      %12d (%12d)\n", u.range[kQuadratic],
       q.range[kQuadratic]);
  line(ctx, p, "    gen. nonlinear two-sided inequalities: %12d\n",
       "    gen. nonlinear two-sided inequalities: %12d (%12d)\n", u.range[kGeneral],
       q.range[kGeneral]);
  if (ctx->app_numCompCons > 0)
    line(ctx, p, "Number of complementarities:               %12d\n",
         "Number of complementarities:               %12d (%12d)\n", ctx->app_numCompCons,
         ctx->numCompPairs);
  line64(ctx, p, "Number of nonzeros in Jacobian:            %12lld\n",
         "Number of nonzeros in Jacobian:            %12lld (%12lld)\n", ctx->app_nnzJ, ctx->nnzJ);
}

void printHessian(OBX_context *ctx, bool p) {
  // In this branch both columns print a literal 0 and app_nnzH is not read; otherwise the stored
  // 64-bit counts are printed.
  if (ctx->problemClass && ctx->nnzH == 0)
    line(ctx, p, "Number of nonzeros in Hessian:             %12d\n",
         "Number of nonzeros in Hessian:             %12d (%12d)\n", 0, 0);
  else
    line64(ctx, p, "Number of nonzeros in Hessian:             %12lld\n",
           "Number of nonzeros in Hessian:             %12lld (%12lld)\n", ctx->app_nnzH,
           ctx->nnzH);
}

// Copies the tallies into the context and derives the totals. The inequality fields keep the
// two-sided rows, so numRangeCons is a part of the inequality counts and must not be added to
// them.
void storeCounts(OBX_context *ctx, const Counts &k) {
  ctx->numVarsLoOnly = k.loOnly;
  ctx->numVarsUpOnly = k.upOnly;
  ctx->numVarsBoxed = k.boxed;
  ctx->numVarsFixed = k.fixed;
  ctx->numVarsFree = k.free;
  ctx->numLinEq = k.eq[kLinear];
  ctx->numQuadEq = k.eq[kQuadratic];
  ctx->numNonlinEq = k.eq[kGeneral];
  ctx->numLinIneq = k.ineq[kLinear];
  ctx->numQuadIneq = k.ineq[kQuadratic];
  ctx->numNonlinIneq = k.ineq[kGeneral];
  ctx->numAllNonlinEq = k.eq[kQuadratic] + k.eq[kGeneral];
  // Reads numAllNonlinEq from the context, so the assignment above must come first. With 2 linear,
  // 1 quadratic and 3 general equalities, numAllNonlinEq is 4 and numAllEq is 6.
  ctx->numAllEq = k.eq[kLinear] + ctx->numAllNonlinEq;
  ctx->numAllNonlinIneq = k.ineq[kQuadratic] + k.ineq[kGeneral];
  ctx->numRangeCons = k.range[kLinear] + k.range[kQuadratic] + k.range[kGeneral];
  ctx->numNonlinRangeCons = k.range[kQuadratic] + k.range[kGeneral];
  ctx->numIntVars = k.intVars;
  ctx->numBinVars = k.binVars;
}

}  // namespace

void countProblemCharacteristics(OBX_context *ctx) {
  storeCounts(ctx, userCounts(ctx));
  // Must follow storeCounts, which sets both terms. Two-sided rows enter once, through the
  // inequality total.
  ctx->nonlinConsCount = ctx->numAllNonlinEq + ctx->numAllNonlinIneq;
}

void printProblemCharacteristics(OBX_context *ctx) {
  const Counts u = userCounts(ctx);
  // Stored before printing because the warning at the end reads numVarsFixed and numAllEq from the
  // context. Only the user's counts are stored; the presolved ones are just printed.
  storeCounts(ctx, u);
  const bool p = ctx->presolve != 0 && (ctx->isMip == 0 || ctx->mip_method == kMisqpMethod);
  // Without a presolved column the internal arrays are not read at all, and zeros stand in for
  // their counts.
  const Counts q = p ? presolvedCounts(ctx) : Counts{};
  logPrintf(ctx, "\n");
  if (p)
    logPrintf(ctx, "Problem Characteristics                                 (   Presolved)\n");
  else
    logPrintf(ctx, "Problem Characteristics\n");
  logPrintf(ctx, "-----------------------\n");
  printObjective(ctx);
  printVariables(ctx, p, u, q);
  // A least-squares problem shows its residuals and their Jacobian in place of the constraint
  // block.
  if (ctx->isLsq) {
    line(ctx, p, "Number of residuals:                       %12d\n",
         "Number of residuals:                       %12d (%12d)\n", ctx->app_r, ctx->r);
    line64(ctx, p, "Number of nonzeros in Jacobian:            %12lld\n",
           "Number of nonzeros in Jacobian:            %12lld (%12lld)\n", ctx->app_nnzRsdJac,
           ctx->nnzRsdJac);
  } else {
    printConstraints(ctx, p, u, q);
  }
  printHessian(ctx, p);
  // Fixed variables count as equalities here: 3 variables with 1 fixed and 3 equality constraints
  // give 3 < 4 and print the warning. Widening the first term makes the addition 64-bit, so the
  // sum cannot overflow.
  if (static_cast<int64_t>(ctx->app_n) <
      static_cast<int64_t>(ctx->numVarsFixed) + ctx->numAllEq)
    logPrintf(ctx, "\nWARNING: Problem has more equality constraints than variables.\n");
}
