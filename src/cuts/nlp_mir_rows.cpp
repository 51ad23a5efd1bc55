// The parts of the nonlinear MIR cuts that read the barrier's rows: support tests, internal types
// and candidates, the marking of active rows and the row selection by the pivots of the KKT
// factorization.
#include <float.h>
#include <math.h>

#include <algorithm>

#include "api/model.h"
#include "api/quadratic_store.h"
#include "core/memory.h"
#include "core/temp_array.h"
#include "cuts/nlp_mir.h"
#include "eval/convexity.h"
#include "kkt/kkt_unknowns.h"
#include "kkt/linsolver.h"

namespace {

// Decides whether the barrier's arrays can serve the MIR cuts and which of its rows take part. The
// support tests look at scaling, cones, fixed variables and the array layout, and the row code
// relies on that layout when it finds a slack by its index in barX. CUTSmarkActiveRows judges rows
// by residual and multiplier, writes a mark of 0, 1 or 2 per row and lists some unmarked ones in a
// projection. CUTSpivotDropRows reads such marks, picks marked rows with weak pivots in the MA57
// factorization and clears their marks, so marking has to come first.
constexpr int32_t kTypeLinear = 1;
constexpr int32_t kTypeQuadratic = 2;
constexpr double kEps = 2.220446049250313e-16;
constexpr double kLiftProjectFeasFactor = 0.3;
constexpr double kDropStopThreshold = 1e-6;
constexpr double kDropGrowth = 1.1;

// The result is at least 1, so a buffer for an empty model still has one element.
uint64_t countOf(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 1; }

// The internal constraint behind each barrier constraint row.
void constraintsOfRows(const OBX_context *ctx, int32_t *conOfRow) {
  // A row that no constraint maps to keeps -1, and CUTSmarkActiveRows leaves such a row unmarked.
  for (int32_t i = 0; i < ctx->m; i++) conOfRow[i] = -1;
  for (int32_t i = 0; i < ctx->m; i++) {
    const int32_t r = ctx->barRowOfCon[i];
    if (r >= 0 && r < ctx->m) conOfRow[r] = i;
  }
}

// The user constraint of each internal constraint (both halves of a split ranged constraint).
void userConstraints(const OBX_context *ctx, int32_t *userOf) {
  for (int32_t i = 0; i < ctx->m; i++) userOf[i] = -1;
  for (int32_t u = 0; u < ctx->app_m; u++) {
    // Without a map the user and internal numbers coincide. Internal constraints that no user
    // constraint reaches keep -1, which quadraticUsable refuses.
    const int32_t k = ctx->conMapInternal ? ctx->conMapInternal[u] : u;
    if (k < 0 || k >= ctx->m) continue;
    userOf[k] = u;
    if (ctx->splitPartner && ctx->splitPartner[k] >= 0 && ctx->splitPartner[k] < ctx->m)
      userOf[ctx->splitPartner[k]] = u;
  }
}

// The quadratic part of internal constraint con is convex on its own with the sign its finite
// bound asks for (only for models of the current interface).
bool quadraticUsable(OBX_context *ctx, int32_t con, const int32_t *userOf, int32_t *work1,
                     int32_t *work2) {
  const ModelInstance *model = ctx->newApi ? ctx->modelInstance : nullptr;
  if (model == nullptr || model->quadraticStore == nullptr || userOf[con] < 0) return false;
  const QuadraticTermStore *store = model->quadraticStore;
  if (store->conStart == nullptr) return false;
  const bool hasLo = ctx->cLoBnds[con] > -ctx->bndrange;
  const bool hasUp = ctx->cUpBnds[con] < ctx->bndrange;
  // Exactly one finite bound is required: a range would need the quadratic part to curve both ways
  // at once, and a free row gives no side to test.
  if (hasLo == hasUp) return false;
  const int32_t u = userOf[con];
  const int64_t first = store->conStart[u], end = store->conStart[u + 1];
  // Without quadratic terms there is no curvature that could conflict with either bound.
  if (end <= first) return true;
  return detectConvexity(ctx, hasLo ? 1 : 0, ctx->app_n, end - first, store->coefs + first,
                         nullptr, store->vars1 + first, store->vars2 + first, work1, work2) == 1;
}

}  // namespace

bool cutsVariablesScaled(const OBX_context *ctx) {
  return ctx->xScaleFactors != nullptr || ctx->xScaleCenters != nullptr;
}

bool cutsBarrierSupported(const OBX_context *ctx) {
  if (ctx->numSOCones > 0 || ctx->coneDimTotal > 0 || ctx->numL2Cones > 0 ||
      ctx->l2ConeVarTotal > 0)
    return false;
  if (ctx->numElasticVars > 0 || ctx->numRelaxedEqRows > 0 || ctx->relaxEqualities) return false;
  for (int32_t j = 0; j < ctx->n; j++)
    if (ctx->xLoBnds[j] == ctx->xUpBnds[j]) return false;
  if (ctx->barNumFixed > 0) return false;
  // The layout the cuts read: the variables, one slack per inequality row, one per bound row.
  return ctx->barX != nullptr && ctx->barLambda != nullptr && ctx->barCons != nullptr &&
         ctx->barJacRow != nullptr && ctx->barRowOfCon != nullptr && ctx->barNumVars == ctx->n &&
         ctx->barNumRows == ctx->m && ctx->barNumEqRows == ctx->numEqCons &&
         ctx->barLength == ctx->n + ctx->barNumSlacks + ctx->barNumBounds &&
         ctx->lambdaLength == ctx->m + ctx->barNumBounds;
}

void cutsInternalTypes(const OBX_context *ctx, int32_t *types) {
  const int32_t *user = ctx->mipVarTypes ? ctx->mipVarTypes : ctx->app_varType;
  int32_t k = 0;
  // Kept variables are packed in user order: a negative map entry drops the variable, any other
  // value only says that it stays. A map of {0, -1, 1} with types {1, 2, 0} gives {1, 0}.
  for (int32_t j = 0; j < ctx->app_n && k < ctx->n; j++) {
    if (ctx->varMapInternal && ctx->varMapInternal[j] < 0) continue;
    types[k++] = user ? user[j] : 0;
  }
  for (; k < ctx->n; k++) types[k] = 0;
}

int32_t cutsFractionalCandidates(const OBX_context *ctx, const double *x, const int32_t *types,
                                 int32_t *candidates) {
  int32_t count = 0;
  for (int32_t j = 0; j < ctx->n; j++) {
    candidates[j] = 0;
    // The loop goes on after the cap is reached, because the flags of the remaining variables
    // still have to be cleared.
    if (count >= kNlpMirMaxCandidates || (types[j] != 1 && types[j] != 2)) continue;
    // The smaller of the two distances decides: 2.999 lies 0.999 above 2 but only 0.001 below 3.
    if (x[j] - floor(x[j]) > kNlpMirFractional && ceil(x[j]) - x[j] > kNlpMirFractional) {
      candidates[j] = 1;
      count++;
    }
  }
  return count;
}

bool cutsProblemConvex(const OBX_context *ctx) {
  return ctx->isConvex != 0 || ctx->convexityProved != 0 || ctx->isSOCP != 0;
}

void CUTSfreeProjection(CUTSprojection *p) {
  freeIntArray(&p->rows);
  freeIntArray(&p->pivots);
  freeDoubleArray(&p->rhs);
  freeDoubleArray(&p->Z);
  freeDoubleArray(&p->W);
  freeIntArray(&p->zRowOf);
  p->count = 0;
}

// Rows put on the projection list keep mark 0 and are not part of the returned count. Flavour 0
// uses the plain tolerances and may fill the projection; flavour 1 derives its own residual
// threshold and never lists a row.
int32_t CUTSmarkActiveRows(OBX_context *ctx, int32_t *rowMarks, CUTSprojection *projection,
                           int32_t flavour) {
  const int32_t n = ctx->n, m = ctx->m, M = ctx->lambdaLength, Meq = ctx->barNumEqRows;
  const int32_t NS = ctx->barNumSlacks;
  const bool convex = cutsProblemConvex(ctx);
  TempArray<int32_t> conOfRow(ctx, countOf(m)), userOf(ctx, countOf(m));
  TempArray<int32_t> work1(ctx, countOf(ctx->app_n)), work2(ctx, countOf(ctx->app_n));
  constraintsOfRows(ctx, conOfRow.get());
  userConstraints(ctx, userOf.get());
  // Slack value of an inequality or bound row.
  auto slackOf = [&](int32_t r) { return ctx->barX[n + (r < m ? r - Meq : NS + (r - m))]; };

  double feasThreshold = ctx->feastol, multThreshold = ctx->opttol;
  if (flavour == 1) {
    double largest = ctx->feastol;
    for (int32_t r = Meq; r < m; r++) largest = std::max(largest, fabs(ctx->barCons[r] + slackOf(r)));
    // Starting the maximum at feastol keeps the threshold from shrinking to zero when the
    // residuals vanish. A largest residual of 0.01 gives 0.003, so the worst rows fail the test,
    // and with multThreshold 0 a nonzero multiplier of any size is significant.
    feasThreshold = kLiftProjectFeasFactor * largest;
    multThreshold = 0.0;
  }
  TempArray<int32_t> listed(ctx, countOf(m));
  int32_t numListed = 0, marked = 0;
  for (int32_t r = 0; r < M; r++) {
    rowMarks[r] = 0;
    const bool isCon = r < m;
    const int32_t con = isCon ? conOfRow[r] : -1;
    if (isCon && con < 0) continue;
    // Equality rows have no slack, so slackOf is valid only from row Meq on. With n = 3, Meq = 1,
    // m = 3 and NS = 2, row 2 reads barX[4] and the first bound row, row 3, reads barX[5].
    const double residual = r < Meq ? ctx->barCons[r] : ctx->barCons[r] + slackOf(r);
    const double scale = isCon && ctx->cScaleFactors ? ctx->cScaleFactors[con] : 1.0;
    // Only scale factors above 1 loosen the test: a residual of 1e-5 with factor 20 counts as
    // 5e-7, while a factor of 0.1 changes nothing.
    const bool satisfied = fabs(residual) / std::max(1.0, scale) < feasThreshold;
    const bool significant = fabs(ctx->barLambda[r]) > multThreshold;
    const bool active = satisfied && significant;
    int32_t mark = 0;
    bool toList = false;
    if (!isCon) {
      mark = active ? 1 : 0;
    } else if (ctx->cType[con] == kTypeLinear) {
      mark = active ? 1 : 0;
    } else if (r < Meq) {
      if (active && convex)
        mark = flavour == 0 ? 1 : 2;
      else
        toList = active && flavour == 0;
    } else if (ctx->cType[con] == kTypeQuadratic && (active || flavour == 1) &&
               quadraticUsable(ctx, con, userOf.get(), work1.get(), work2.get())) {
      // This case comes before the convex one, so a problem not known to be convex can still
      // contribute inequalities whose own curvature fits their bound. With flavour 1 they are
      // marked even when inactive.
      mark = flavour == 0 ? 1 : 2;
    } else if (convex) {
      mark = flavour == 1 ? 2 : (active ? 1 : 0);
    } else {
      toList = active && flavour == 0;
    }
    rowMarks[r] = mark;
    if (mark != 0) marked++;
    if (toList) listed[numListed++] = r;
  }
  if (flavour == 0 && projection != nullptr && numListed > 0 && !convex) {
    projection->count = numListed;
    allocIntArray(ctx, &projection->rows, countOf(numListed));
    allocIntArray(ctx, &projection->pivots, countOf(numListed));
    allocDoubleArray(ctx, &projection->rhs, countOf(numListed));
    std::copy(listed.get(), listed.get() + numListed, projection->rows);
    projection->factored = 0;
    projection->failed = 0;
  }
  return marked;
}

// Rows whose pivots lie past the rank are taken first, then rows with large inverse pivots under a
// threshold that eases step by step. Unmarked rows may be taken in the first stage, but they count
// neither towards wanted nor into the selection.
int32_t CUTSpivotDropRows(OBX_context *ctx, int32_t *rowMarks, int32_t *selection, int32_t wanted) {
  if (wanted < 1 || ctx->kktLinsolverId != kLinsolverMa57 || ctx->kktForm == 1 ||
      ctx->kktDim < 1)
    return 0;
  const int32_t M = ctx->lambdaLength;
  TempArray<KktPivot> pivots(ctx, countOf(ctx->kktDim));
  int64_t rank = 0;
  const int64_t count = kktMa57Pivots(ctx, pivots.get(), &rank);
  if (count < 0) return 0;
  TempArray<int32_t> rowAt(ctx, countOf(ctx->kktDim));
  kktRowsByPosition(ctx, rowAt.get());
  TempArray<char> taken(ctx, countOf(M));
  std::fill(taken.get(), taken.get() + std::max(M, 1), 0);
  auto rowOf = [&](const KktPivot &p) {
    return p.position >= 0 && p.position < ctx->kktDim ? rowAt[p.position] : -1;
  };
  int32_t takenMarked = 0;
  for (int64_t i = std::max<int64_t>(rank, 0); i < count; i++) {
    const int32_t r = rowOf(pivots[i]);
    if (r < 0 || taken[r]) continue;
    taken[r] = 1;
    if (rowMarks[r] != 0) takenMarked++;
  }
  const int64_t ranked = std::min(count, std::max<int64_t>(rank, 0));
  double b = kEps, previous = -1.0;
  while (takenMarked < wanted) {
    double largest = 0.0;
    for (int64_t i = 0; i < ranked; i++) {
      const KktPivot &p = pivots[i];
      const int32_t r = rowOf(p);
      // Pairs are left out of the size test, so they can enter only through the loop over the
      // pivots past the rank.
      if (p.isPair || r < 0 || rowMarks[r] == 0 || taken[r]) continue;
      const double d = fabs(p.inverse);
      if (d * b > 1.0) {
        taken[r] = 1;
        takenMarked++;
      } else {
        largest = std::max(largest, d);
      }
    }
    if (takenMarked >= wanted || largest <= 0.0) break;
    if (previous >= 0.0 && fabs(largest - previous) <= kEps) break;
    previous = largest;
    // The factor 1.1 makes the largest remaining inverse pass next time: 1e8 gives b = 1.1e-8,
    // which takes inverses above about 9.1e7. Once the largest is about 1.1e6 or less, b reaches
    // 1e-6 and the search ends without taking it.
    b = kDropGrowth / largest;
    if (b >= kDropStopThreshold) break;
  }
  int32_t selected = 0;
  // One pass can take more rows than wanted; the lowest row numbers then win, not the weakest
  // pivots. The selection array needs room for wanted entries.
  for (int32_t r = 0; r < M && selected < wanted; r++) {
    if (!taken[r] || rowMarks[r] == 0) continue;
    selection[selected++] = r;
    rowMarks[r] = 0;
  }
  return selected;
}
