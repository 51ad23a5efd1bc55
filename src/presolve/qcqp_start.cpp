// The start point of a non-convex QCQP: the auxiliary model of option ncvx_qcqp_init is built in
// a nested context through the public calls (bounds, linear structure, the quadratic terms kept,
// relaxed by McCormick envelopes or linked with a penalty), solved there, and its point taken
// as the start point when the nested solve succeeds.
#include "presolve/qcqp_start.h"

#include <string.h>

#include <algorithm>

#include "api/linear_store.h"
#include "api/sub_context.h"
#include "core/temp_array.h"
#include "eval/convexity.h"
#include "presolve/qcqp_start_model.h"

using namespace qcqpstart;

namespace {

// Builds the auxiliary model of a non-convex QCQP term by term, solves it and copies the leading
// part of its solution out as the start point. A single Build record carries the state: each form
// is first classed as convex, decomposed or relaxed, then each term of a relaxed form is marked,
// then the marks are counted, and last the variables, rows and coefficients are added. Indices
// below n and m mean the same variable or constraint in both models, and auxiliary ones are
// appended behind them. The counting pass and the adding pass must apply the same tests, because
// array sizes and row indices come from the counts.
constexpr int kOpttolId = 1027;
constexpr int kFeastolId = 1022;
constexpr int kMaxitId = 1014;
constexpr int32_t kAuxMaxit = 1000;
constexpr double kToleranceFactor = 100.0;
constexpr int32_t kTypeQuadratic = 2;
constexpr int32_t kEqualityRow = 4;

// Marks of the quadratic terms.
constexpr int32_t kLeave = 0;
constexpr int32_t kEnvelope = 1;
constexpr int32_t kPenaltyLink = 2;

// Raises an empty count to 1, so that a model without terms or constraints still asks for an array
// of one element.
uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// The nested context, freed however the routine ends.
struct NestedContext {
  OBX_context *ctx = nullptr;
  ~NestedContext() {
    if (ctx) OB_free(&ctx);
  }
};

// Per-term marks and the per-constraint results, sized by the store.
struct Marks {
  int32_t *mark;        // kLeave, kEnvelope, kPenaltyLink
  // A kept term gets no mark, so it enters the nested model either as itself or through an
  // auxiliary variable, not both.
  int32_t *kept;        // 1: an x_i² term kept exactly
  int32_t *unboundable;  // objective terms no envelope can bound
};

double lowerOf(const Build &b, int32_t j) { return b.ctx->app_xLoBnds[j]; }
double upperOf(const Build &b, int32_t j) { return b.ctx->app_xUpBnds[j]; }

// A form is relaxed term by term when it was neither found convex nor decomposed. The answer
// depends on objConvex, conConvex and the two decomposed results, so those must be final before
// any marks are set.
bool formRelaxed(const Build &b, int32_t c) {
  if (c < 0) return b.objConvex != 1 && !b.objDecomposed;
  return b.conConvex[c] != 1 && !b.conDecomposed[c];
}

// Largest coefficient magnitude of the objective, quadratic and linear, used as the weight of the
// penalty links. The start value -1 tells an objective without entries, which gives 1, from one
// whose entries are all zero, which gives 0.
double objectiveScale(const Build &b) {
  double largest = -1.0;
  for (int64_t e = termsBegin(b, -1); e < termsEnd(b, -1); e++)
    if (validTerm(b, e)) largest = std::max(largest, fabs(b.quad->coefs[e]));
  const LinearTermStore *lin = b.ctx->modelInstance->linearStore;
  for (int64_t k = 0; lin && k < lin->numObjTerms; k++)
    if (lin->objVars[k] >= 0) largest = std::max(largest, fabs(lin->objCoefs[k]));
  return largest < 0.0 ? 1.0 : largest;
}

// Squared distance from the origin to the farthest corner of the variable box. Bounds [-3, 2] and
// [0, 4] give 9 + 16 = 25. One infinite bound makes the result bndrange.
double squaredRadius(const Build &b) {
  double sum = 0.0;
  for (int32_t j = 0; j < b.n; j++) {
    if (!finite(b, lowerOf(b, j)) || !finite(b, upperOf(b, j))) return b.ctx->bndrange;
    const double r = std::max(fabs(lowerOf(b, j)), fabs(upperOf(b, j)));
    sum += r * r;
  }
  return sum;
}

// detectConvexity over the valid terms of a form (negate: tested for concavity).
int formConvexity(Build &b, int32_t c, int negate) {
  const int64_t first = termsBegin(b, c);
  const int64_t end = termsEnd(b, c);
  // The valid terms are packed without gaps, so nnz may be smaller than the range of the store.
  // The coefficients go in as stored, without the halving of diagonal entries that the public
  // calls need.
  TempArray<int32_t> rows(b.ctx, countOf(end - first));
  TempArray<int32_t> cols(b.ctx, countOf(end - first));
  TempArray<double> values(b.ctx, countOf(end - first));
  int64_t nnz = 0;
  for (int64_t e = first; e < end; e++) {
    if (!validTerm(b, e)) continue;
    rows[nnz] = b.quad->vars1[e];
    cols[nnz] = b.quad->vars2[e];
    values[nnz++] = b.quad->coefs[e];
  }
  TempArray<int32_t> work1(b.ctx, countOf(b.n));
  TempArray<int32_t> work2(b.ctx, countOf(b.n));
  return detectConvexity(b.ctx, negate, b.n, nnz, values.get(), nullptr, rows.get(), cols.get(),
                         work1.get(), work2.get());
}

int32_t objectiveConvexity(Build &b) {
  // A result already cached in the master is reused, and -1 stands for not yet decided. Cached
  // values other than 1 are reduced to 0, since callers ask only whether the objective is convex.
  if (b.ctx->objConvexity != -1) return b.ctx->objConvexity == 1 ? 1 : 0;
  if (b.ctx->app_objType != kTypeQuadratic || b.quad == nullptr) return 0;
  return formConvexity(b, -1, b.maximize ? 1 : 0);
}

// Undecided entries of quadratic inequality constraints are tested (for concavity when the
// lower bound is the finite one); the others become 0. Returns the number of convex ones.
int32_t decideConstraintConvexity(Build &b, int32_t *conv) {
  int32_t convex = 0;
  for (int32_t i = 0; i < b.m; i++) {
    // Entries that hold a decision are left alone, so the array may come partly filled from the
    // master.
    if (conv[i] == -1) {
      const bool test = b.ctx->app_cType[i] == kTypeQuadratic &&
                        b.ctx->app_cBndType[i] != kEqualityRow && b.quad != nullptr;
      conv[i] = test ? formConvexity(b, i, finite(b, b.ctx->app_cLoBnds[i]) ? 1 : 0) : 0;
    }
    convex += conv[i] == 1;
  }
  return convex;
}

void markUnboundableObjTerms(const Build &b, int32_t *unboundable) {
  for (int64_t e = termsBegin(b, -1); e < termsEnd(b, -1); e++) {
    if (!validTerm(b, e)) continue;
    // An auxiliary w replaces the product, so w needs a bound on the side to which the objective
    // pulls it. Pulled down, it needs the pair (L, L) or (U, U) finite; pulled up, (L, U) or (U,
    // L). When minimizing with both variables in [0, inf), q = 2 passes through (L, L), while q =
    // -2 has no finite pair and is marked.
    const double q = b.quad->coefs[e];
    if (q == 0.0) continue;
    const int32_t i = b.quad->vars1[e];
    const int32_t j = b.quad->vars2[e];
    const bool li = finite(b, lowerOf(b, i)), ui = finite(b, upperOf(b, i));
    const bool lj = finite(b, lowerOf(b, j)), uj = finite(b, upperOf(b, j));
    const bool pullsDown = b.maximize ? q < 0.0 : q > 0.0;
    unboundable[e] = pullsDown ? !((li && lj) || (ui && uj)) : !((li && uj) || (ui && lj));
  }
}

// x_i² terms that are convex where they stand. Only forms that are relaxed keep terms here:
// a convex or decomposed form gets all its terms elsewhere.
void markConvexDiagonalTerms(const Build &b, int32_t *kept) {
  if (formRelaxed(b, -1)) {
    for (int64_t e = termsBegin(b, -1); e < termsEnd(b, -1); e++) {
      if (!validTerm(b, e) || b.quad->vars1[e] != b.quad->vars2[e]) continue;
      const double q = b.quad->coefs[e];
      // The test follows the sense of the objective: a positive square is convex when minimizing,
      // a negative one is concave when maximizing. A zero coefficient is not kept.
      kept[e] = b.maximize ? q < 0.0 : q > 0.0;
    }
  }
  for (int32_t c = 0; c < b.m; c++) {
    if (!formRelaxed(b, c)) continue;
    const bool hasLo = finite(b, b.ctx->app_cLoBnds[c]);
    const bool hasUp = finite(b, b.ctx->app_cUpBnds[c]);
    for (int64_t e = termsBegin(b, c); e < termsEnd(b, c); e++) {
      if (!validTerm(b, e) || b.quad->vars1[e] != b.quad->vars2[e]) continue;
      const double q = b.quad->coefs[e];
      kept[e] = (hasUp && q > 0.0) || (hasLo && q < 0.0);
    }
  }
}

bool anyInfiniteBound(const Build &b, int64_t e) {
  const int32_t i = b.quad->vars1[e];
  const int32_t j = b.quad->vars2[e];
  return !finite(b, lowerOf(b, i)) || !finite(b, upperOf(b, i)) || !finite(b, lowerOf(b, j)) ||
         !finite(b, upperOf(b, j));
}

void setRelaxationMarks(const Build &b, const Marks &mk) {
  // These two strategies have no penalty link to fall back on. Replacing an unboundable objective
  // term by w would let w run off to infinity and make the nested model unbounded, so such a term
  // stays kLeave and drops out of the model.
  const bool skipUnboundable = b.strategy == kLinear || b.strategy == kCvxquad;
  for (int32_t c = -1; c < b.m; c++) {
    if (!formRelaxed(b, c)) continue;
    for (int64_t e = termsBegin(b, c); e < termsEnd(b, c); e++) {
      // Terms with an index out of range keep kLeave here, which is why the later passes over
      // marked terms can use vars1 and vars2 without checking them again.
      if (!validTerm(b, e) || mk.kept[e]) continue;
      if (c < 0 && skipUnboundable && mk.unboundable[e]) continue;
      mk.mark[e] = kEnvelope;
      // The hybrid strategy links a term when any of its bounds is infinite. An unboundable
      // objective term has such a bound, so it ends up linked and needs no skipping there.
      if (b.strategy == kPenalty || (b.strategy == kHybrid && anyInfiniteBound(b, e)))
        mk.mark[e] = kPenaltyLink;
    }
  }
}

// The McCormick pairs of a product term: (L_i, L_j), (U_i, U_j), (L_i, U_j), (U_i, L_j).
void boundPairs(const Build &b, int32_t i, int32_t j, double bi[4], double bj[4]) {
  // The order is relied on by addMcCormickEnvelopes: the first two pairs give lower bounds on w,
  // the last two give upper bounds.
  bi[0] = lowerOf(b, i), bj[0] = lowerOf(b, j);
  bi[1] = upperOf(b, i), bj[1] = upperOf(b, j);
  bi[2] = lowerOf(b, i), bj[2] = upperOf(b, j);
  bi[3] = upperOf(b, i), bj[3] = lowerOf(b, j);
}

bool envelopeApplies(const Build &b, double bi, double bj) {
  // The pair (0, 0) reduces the cut to a sign condition on w alone, which is set as a variable
  // bound and takes no row. It must therefore be left out of the row count too.
  return finite(b, bi) && finite(b, bj) && !(bi == 0.0 && bj == 0.0);
}

int32_t countEnvelopeCuts(const Build &b, const Marks &mk, int64_t numTerms) {
  int32_t cuts = 0;
  for (int64_t e = 0; e < numTerms; e++) {
    // Squares get bounds on w instead of rows. A product with x_i in [0, 5] and x_j in [0, 3]
    // counts three cuts, from (5, 3), (0, 3) and (5, 0), since (0, 0) becomes a bound.
    if (mk.mark[e] != kEnvelope || b.quad->vars1[e] == b.quad->vars2[e]) continue;
    double bi[4], bj[4];
    boundPairs(b, b.quad->vars1[e], b.quad->vars2[e], bi, bj);
    for (int32_t p = 0; p < 4; p++) cuts += envelopeApplies(b, bi[p], bj[p]);
  }
  return cuts;
}

// Linear entries collected for the bulk calls at the end.
struct Entries {
  // The arrays belong to the caller and must already have room for everything added, as addObj and
  // addCon do not check the capacity.
  int32_t *objVars;
  double *objCoefs;
  int64_t numObj = 0;
  int32_t *cons;
  int32_t *vars;
  double *coefs;
  int64_t numCon = 0;
  void addObj(int32_t v, double a) {
    objVars[numObj] = v;
    objCoefs[numObj++] = a;
  }
  void addCon(int32_t c, int32_t v, double a) {
    cons[numCon] = c;
    vars[numCon] = v;
    coefs[numCon++] = a;
  }
};

void addMcCormickEnvelopes(Build &b, int32_t i, int32_t j, int32_t w, Entries &out) {
  double bi[4], bj[4];
  // Each cut expands a product of two bound distances, whose sign is known. For x_i in [1, 2] and
  // x_j in [3, 4], (x_i - 1)(x_j - 3) >= 0 gives w - 3 x_i - x_j >= -3, and the mixed pair (1, 4)
  // gives w - 4 x_i - x_j <= -4.
  boundPairs(b, i, j, bi, bj);
  for (int32_t p = 0; p < 4; p++) {
    const bool lowerSide = p < 2;  // pairs (L, L) and (U, U) bound w from below
    // Two zero lower bounds or two zero upper bounds make the product nonnegative; a zero lower
    // bound against a zero upper bound makes it nonpositive.
    if (bi[p] == 0.0 && bj[p] == 0.0) {
      if (lowerSide)
        OB_set_var_lobnd(b.sub, w, 0.0);
      else
        OB_set_var_upbnd(b.sub, w, 0.0);
      continue;
    }
    if (!envelopeApplies(b, bi[p], bj[p])) continue;
    // w - bj x_i - bi x_j >= (or <=) -bi bj
    const int32_t k = b.numCons++;
    out.addCon(k, w, 1.0);
    out.addCon(k, i, -bj[p]);
    out.addCon(k, j, -bi[p]);
    if (lowerSide)
      OB_set_con_lobnd(b.sub, k, -bi[p] * bj[p]);
    else
      OB_set_con_upbnd(b.sub, k, -bi[p] * bj[p]);
  }
}

void addDiagonalBounds(Build &b, int32_t i, int32_t w) {
  // For a square, w is tied to x_i by its range only, with no row between them. The range [-3, 2]
  // gives w in [0, 9], and [2, 5] gives [4, 25]. For a range below zero the lower bound stays at
  // 0, which is valid though not tight.
  const double lo = lowerOf(b, i);
  const double up = upperOf(b, i);
  OB_set_var_lobnd(b.sub, w, finite(b, lo) && lo > 0.0 ? lo * lo : 0.0);
  if (finite(b, lo) && finite(b, up))
    OB_set_var_upbnd(b.sub, w, up < 0.0 || fabs(lo) > fabs(up) ? lo * lo : up * up);
}

// s x_i x_j - s w >= 0 in the next constraint; the objective pays s P (x_i x_j - w).
void addPenaltyLink(Build &b, int32_t c, int64_t e, int32_t w, Entries &out) {
  const double q = b.quad->coefs[e];
  const int32_t i = b.quad->vars1[e];
  const int32_t j = b.quad->vars2[e];
  // The sign opens the gap on the side that favours w. When minimizing with q > 0 the objective
  // wants w small, so s = 1 allows w <= x_i x_j; with q < 0, s = -1 allows w >= x_i x_j. A
  // one-sided constraint is treated alike: q > 0 under an upper bound is eased by a smaller w, so
  // s stays 1.
  double s = 1.0;
  if (c < 0) {
    if (b.maximize ? q > 0.0 : q < 0.0) s = -1.0;
  } else {
    const bool hasLo = finite(b, b.ctx->app_cLoBnds[c]);
    const bool hasUp = finite(b, b.ctx->app_cUpBnds[c]);
    if ((hasUp && q < 0.0) || (hasLo && q > 0.0)) s = -1.0;
  }
  // The row keeps s (x_i x_j - w) nonnegative, so the penalty cannot turn into a reward. Its sign
  // flips when maximizing so that a gap worsens the objective in either sense.
  const double penalty = b.maximize ? -b.objScale : b.objScale;
  const int32_t k = b.numCons++;
  OB_set_con_lobnd(b.sub, k, 0.0);
  OB_add_con_quadratic_term(b.sub, k, i, j, s);
  out.addCon(k, w, -s);
  OB_add_obj_quadratic_term(b.sub, i, j, s * penalty);
  OB_add_obj_linear_term(b.sub, w, -s * penalty);
}

void addRelaxedTerms(Build &b, const Marks &mk, Entries &out) {
  for (int32_t c = -1; c < b.m; c++) {
    for (int64_t e = termsBegin(b, c); e < termsEnd(b, c); e++) {
      if (mk.mark[e] == kLeave) continue;
      // One new variable per marked term, numbered in the order objective first, then constraints.
      // Without a mark no index is used up, so the total matches the number of variables added
      // beforehand.
      const int32_t w = b.numVars++;
      const int32_t i = b.quad->vars1[e];
      const int32_t j = b.quad->vars2[e];
      // The store holds the second derivative of a square, while w stands for x_i² itself: a
      // stored 6 on (i, i) means 3 x_i², so w gets weight 3.
      const double weight = i == j ? 0.5 * b.quad->coefs[e] : b.quad->coefs[e];
      if (c < 0)
        out.addObj(w, weight);
      else
        out.addCon(c, w, weight);
      if (mk.mark[e] == kPenaltyLink)
        addPenaltyLink(b, c, e, w, out);
      else if (i == j)
        addDiagonalBounds(b, i, w);
      else
        addMcCormickEnvelopes(b, i, j, w, out);
    }
  }
}

// The terms of a form (all, or only those kept) added with x_i² coefficients (h / 2).
void addFormTerms(Build &b, int32_t c, const int32_t *onlyKept) {
  const int64_t first = termsBegin(b, c);
  const int64_t end = termsEnd(b, c);
  TempArray<int32_t> vars1(b.ctx, countOf(end - first));
  TempArray<int32_t> vars2(b.ctx, countOf(end - first));
  TempArray<double> coefs(b.ctx, countOf(end - first));
  int64_t count = 0;
  for (int64_t e = first; e < end; e++) {
    // With a null filter every valid term of the form is taken, as convex forms require.
    if (!validTerm(b, e) || (onlyKept && !onlyKept[e])) continue;
    const int32_t i = b.quad->vars1[e];
    const int32_t j = b.quad->vars2[e];
    vars1[count] = i;
    vars2[count] = j;
    coefs[count++] = i == j ? 0.5 * b.quad->coefs[e] : b.quad->coefs[e];
  }
  if (count == 0) return;
  if (c < 0)
    OB_add_obj_quadratic_struct(b.sub, count, vars1.get(), vars2.get(), coefs.get());
  else
    OB_add_con_quadratic_struct_one(b.sub, count, c, vars1.get(), vars2.get(), coefs.get());
}

void copyBoundsAndTolerances(Build &b) {
  OBX_context *ctx = b.ctx;
  OBX_context *sub = b.sub;
  // Variables and constraints are created before anything else is added, which gives them the
  // master's own indices 0 to n - 1 and 0 to m - 1. The bounds set below and the final copy of the
  // point rely on this.
  if (b.n > 0) OB_add_vars(sub, b.n, nullptr);
  if (b.m > 0) OB_add_cons(sub, b.m, nullptr);
  for (int32_t j = 0; j < b.n; j++) {
    OB_set_var_lobnd(sub, j, ctx->app_xLoBnds[j]);
    OB_set_var_upbnd(sub, j, ctx->app_xUpBnds[j]);
  }
  for (int32_t i = 0; i < b.m; i++) {
    OB_set_con_lobnd(sub, i, ctx->app_cLoBnds[i]);
    OB_set_con_upbnd(sub, i, ctx->app_cUpBnds[i]);
  }
  // The nested solve stops at tolerances 100 times those of the master, so an opttol of 1e-8
  // becomes 1e-6.
  OB_set_double_param(sub, kOpttolId, kToleranceFactor * ctx->opttol);
  OB_set_double_param(sub, kFeastolId, kToleranceFactor * ctx->feastol);
}

void copyLinearStructure(Build &b) {
  const LinearTermStore *lin = b.ctx->modelInstance->linearStore;
  if (lin == nullptr) return;
  // The objective pass and the constraint pass share these arrays, hence the larger of the two
  // sizes and the reset of count between them. Entries with an index outside the model are
  // dropped.
  TempArray<int32_t> vars(b.ctx, countOf(std::max(lin->numObjTerms, lin->numConTerms)));
  TempArray<int32_t> cons(b.ctx, countOf(lin->numConTerms));
  TempArray<double> coefs(b.ctx, countOf(std::max(lin->numObjTerms, lin->numConTerms)));
  int64_t count = 0;
  for (int64_t k = 0; k < lin->numObjTerms; k++) {
    if (lin->objVars[k] < 0 || lin->objVars[k] >= b.n) continue;
    vars[count] = lin->objVars[k];
    coefs[count++] = lin->objCoefs[k];
  }
  if (count > 0) OB_add_obj_linear_struct(b.sub, static_cast<int>(count), vars.get(), coefs.get());
  count = 0;
  for (int64_t k = 0; k < lin->numConTerms; k++) {
    const int32_t i = lin->conCons[k];
    const int32_t j = lin->conVars[k];
    if (i < 0 || i >= b.m || j < 0 || j >= b.n) continue;
    cons[count] = i;
    vars[count] = j;
    coefs[count++] = lin->conCoefs[k];
  }
  if (count > 0) OB_add_con_linear_struct(b.sub, count, cons.get(), vars.get(), coefs.get());
}

}  // namespace

int qcqpStartOutputCallback(const char *line, void *record) {
  const QcqpStartOutput *out = static_cast<const QcqpStartOutput *>(record);
  // The record is tested for null before its fields are read. The start routine passes a null
  // file, so the lines of its nested solve are dropped here.
  if (out == nullptr || out->outmode == 0 || out->file == nullptr || out->master->outlev == 0)
    return 0;
  fputs(line, out->file);
  fflush(out->file);
  return 0;
}

int ncvxQcqpStartPoint(OBX_context *ctx, double *x) {
  const int32_t strategy = ctx->ncvxQcqpInitUsed;
  if (!ctx->newApi || ctx->modelInstance == nullptr || strategy < kLinear || strategy > kCvxquad ||
      ctx->app_n <= 0)
    return 0;
  QcqpStartOutput output{ctx, nullptr, ctx->outmode};
  // Declared after the output record, so it is destroyed first: the callback's record outlives the
  // nested context on every return path.
  NestedContext nested;
  nested.ctx = newSubContext(qcqpStartOutputCallback, &output, kOwnerQcqpInit);
  if (nested.ctx == nullptr) return 0;

  Build b{};
  b.ctx = ctx;
  b.sub = nested.ctx;
  b.quad = ctx->modelInstance->quadraticStore;
  // A store without its index arrays is treated as no store at all. termsBegin and termsEnd then
  // give empty ranges, so the loops over terms do not touch it.
  if (b.quad && (b.quad->vars1 == nullptr || b.quad->conStart == nullptr)) b.quad = nullptr;
  b.strategy = strategy;
  b.n = ctx->app_n;
  b.m = ctx->app_m;
  b.maximize = ctx->app_objGoal == 1;
  copyBoundsAndTolerances(b);

  // 3-4: objective scale, convexity, radius.
  b.objScale = objectiveScale(b);
  // Without detection the convexity results stay 0 and every form counts as non-convex. This holds
  // for kLinear in all cases, which leaves its nested model purely linear.
  const bool detection = strategy >= kHybrid && ctx->convex != 0;
  b.objConvex = detection ? objectiveConvexity(b) : 0;
  const bool cachedConvexity = ctx->conConvexity != nullptr;
  TempArray<int32_t> localConvex(ctx, countOf(b.m));
  int32_t *conv = localConvex.get();
  for (int32_t i = 0; i < b.m; i++) conv[i] = 0;
  if (detection && ctx->isQCQP) {
    if (cachedConvexity)
      conv = ctx->conConvexity;
    else
      for (int32_t i = 0; i < b.m; i++) conv[i] = -1;
    // When conv points at the master's own array, the undecided entries are settled in place, so
    // the master keeps the results after this routine returns.
    decideConstraintConvexity(b, conv);
  }
  b.conConvex = conv;
  b.radius2 = squaredRadius(b);
  TempArray<int32_t> decomposed(ctx, countOf(b.m));
  TempArray<int32_t> varMap(ctx, countOf(b.n));
  // Both arrays must be set before the decomposition: formRelaxed reads an untouched 0 as not
  // decomposed, and varMap has to be -1 between decompositions.
  for (int32_t i = 0; i < b.m; i++) decomposed[i] = 0;
  for (int32_t j = 0; j < b.n; j++) varMap[j] = -1;
  b.conDecomposed = decomposed.get();
  b.varMap = varMap.get();
  b.numVars = b.n;
  b.numCons = b.m;

  // 5: eigen-decomposition of the non-convex forms.
  if (strategy == kCvxquad && b.quad) {
    // Decomposition comes before marking, since a decomposed form must not be relaxed a second
    // time. A form it leaves as it is returns 0 and goes on to the term marks.
    b.objDecomposed = decomposeObjQuadratic(b);
    for (int32_t c = 0; cachedConvexity && c < b.m; c++) {
      // Constraints with more than 5000 stored terms are not decomposed and are relaxed term by
      // term instead.
      const int64_t terms = termsEnd(b, c) - termsBegin(b, c);
      if (ctx->app_cType[c] != kTypeQuadratic || conv[c] == 1 ||
          ctx->app_cBndType[c] == kEqualityRow || terms < 1 || terms > kMaxDecomposedTerms)
        continue;
      decomposed[c] = decomposeConQuadratic(b, c);
    }
  }

  // 6-10: term marks and the sizes they need.
  const int64_t numTerms = b.quad ? std::max(termsEnd(b, -1), termsEnd(b, b.m - 1)) : 0;
  TempArray<int32_t> mark(ctx, countOf(numTerms));
  TempArray<int32_t> kept(ctx, countOf(numTerms));
  TempArray<int32_t> unboundable(ctx, countOf(numTerms));
  for (int64_t e = 0; e < numTerms; e++) mark[e] = kept[e] = unboundable[e] = 0;
  const Marks mk{mark.get(), kept.get(), unboundable.get()};
  int64_t numMarked = 0, numObjMarked = 0, numLinks = 0;
  int32_t numCuts = 0;
  if (b.quad) {
    // The order matters: setRelaxationMarks reads both the unboundable and the kept flags, so they
    // must be filled first.
    if (formRelaxed(b, -1)) markUnboundableObjTerms(b, mk.unboundable);
    if (strategy >= kHybrid) markConvexDiagonalTerms(b, mk.kept);
    setRelaxationMarks(b, mk);
    for (int64_t e = 0; e < numTerms; e++) {
      numMarked += mark[e] != kLeave;
      numLinks += mark[e] == kPenaltyLink;
    }
    for (int64_t e = termsBegin(b, -1); e < termsEnd(b, -1); e++)
      numObjMarked += mark[e] != kLeave;
    if (strategy != kPenalty) numCuts = countEnvelopeCuts(b, mk, numTerms);
  }

  // 11-13: auxiliary variables and constraints, the model's linear structure, the relaxed terms.
  if (numMarked > 0) OB_add_vars(b.sub, static_cast<int>(numMarked), nullptr);
  // These rows and the variables above are appended after whatever the decomposition added, which
  // is where numCons and numVars stand now. The indices handed out by addRelaxedTerms depend on
  // that.
  if (numLinks + numCuts > 0) OB_add_cons(b.sub, static_cast<int>(numLinks + numCuts), nullptr);
  copyLinearStructure(b);
  // Each marked constraint term adds one entry to its own row, each link one entry for w, and each
  // cut three, for w, x_i and x_j. A single constraint product with four cuts needs 1 + 0 + 12 =
  // 13.
  const int64_t conEntries = (numMarked - numObjMarked) + numLinks + 3 * int64_t{numCuts};
  TempArray<int32_t> objVars(ctx, countOf(numObjMarked));
  TempArray<double> objCoefs(ctx, countOf(numObjMarked));
  TempArray<int32_t> entryCons(ctx, countOf(conEntries));
  TempArray<int32_t> entryVars(ctx, countOf(conEntries));
  TempArray<double> entryCoefs(ctx, countOf(conEntries));
  Entries out{objVars.get(),   objCoefs.get(),   0, entryCons.get(),
              entryVars.get(), entryCoefs.get(), 0};
  if (b.quad) addRelaxedTerms(b, mk, out);
  if (out.numObj > 0)
    OB_add_obj_linear_struct(b.sub, static_cast<int>(out.numObj), out.objVars, out.objCoefs);
  if (out.numCon > 0) OB_add_con_linear_struct(b.sub, out.numCon, out.cons, out.vars, out.coefs);

  // 14-15: the quadratic terms kept exactly.
  if (b.quad) {
    // The kept flags are set in relaxed forms only, while the loops below add convex forms whole,
    // so no term is added twice.
    if (strategy >= kHybrid) {
      addFormTerms(b, -1, mk.kept);
      for (int32_t c = 0; c < b.m; c++) addFormTerms(b, c, mk.kept);
    }
    for (int32_t c = 0; c < b.m; c++)
      if (conv[c] == 1) addFormTerms(b, c, nullptr);
    if (b.objConvex == 1) addFormTerms(b, -1, nullptr);
  }

  // 16-17: the auxiliary solve; its point is taken only when it succeeded.
  OB_set_obj_goal(b.sub, ctx->app_objGoal);
  OB_set_int_param(b.sub, kMaxitId, kAuxMaxit);
  if (OB_solve(b.sub) != 0) return 0;
  // The first n values belong to the master's variables; the auxiliary ones behind them are not
  // copied.
  memcpy(x, b.sub->app_x, sizeof(double) * static_cast<size_t>(b.n));
  return 1;
}
