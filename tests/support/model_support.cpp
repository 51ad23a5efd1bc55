/*
 * Helpers that put a model into a state tests need and then inspect it. Two of them imitate parts
 * of a solve, building the assembled patterns and recording the counts a solve leaves behind,
 * without running one. Snapshots reduce a model to sorted maps of summed terms, so two models that
 * store the same functions differently can be compared. The rest owns a context with captured
 * output, loads small unbounded models and checks a known integer optimum.
 */
#include "support/model_support.h"

#include <math.h>
#include <stdlib.h>

#include <sstream>

#include <algorithm>
#include <map>
#include <utility>

#include "api/linear_store.h"
#include "api/model.h"
#include "api/quadratic_store.h"
#include "core/memory.h"

namespace {

// Position of each (a, b) pair in order of first appearance; returns the number of positions.
int64_t pairPositions(int64_t count, const int32_t *a, const int32_t *b, int64_t *pos) {
  std::map<std::pair<int32_t, int32_t>, int64_t> seen;
  for (int64_t e = 0; e < count; e++) {
    // The size is read before the insertion, so a new pair gets the next free position, while
    // emplace leaves a repeated pair's position as it was. The pairs (0,1), (0,2), (0,1) give
    // positions 0, 1, 0 and the result 2.
    auto found = seen.emplace(std::make_pair(a[e], b[e]), static_cast<int64_t>(seen.size()));
    pos[e] = found.first->second;
  }
  return static_cast<int64_t>(seen.size());
}

}  // namespace

// Builds the ranges, positions and views in one pass over the entry lists. The Hessian entries
// must come with the objective's first and then constraint by constraint in ascending order,
// because each range is found by scanning forward.
TestPatterns assembleForTest(OB_context *ctx) {
  ModelInstance *model = ctx->modelInstance;
  QuadraticTermStore *q = model->quadraticStore;
  const int32_t m = ctx->app_m;
  q->objRange[0] = 0;
  q->objRange[1] = q->numObjTerms;
  int64_t e = q->numObjTerms;
  for (int32_t k = 0; k < m; k++) {
    // A constraint without quadratic terms gets an empty range. With two objective terms followed
    // by owners 0, 0, 1 and m = 2, conStart becomes 2, 4, 5.
    q->conStart[k] = e;
    while (e < model->hessEntryCount && model->hessEntryOwners[e] == k) e++;
  }
  q->conStart[m] = e;
  if (e != model->hessEntryCount) abort();  // entries not added in assembly order
  // Has to precede the scan below, which reads the Jacobian entries that follow the linear ones.
  buildQuadraticJacEntries(q);
  allocLongArray(ctx, &q->jacStart, static_cast<uint64_t>(m) + 1);
  allocIntArray(ctx, &q->jacCount, static_cast<uint64_t>(m > 0 ? m : 1));
  const int64_t linear = model->linearStore->numConTerms;
  // The scan starts behind the linear entries, and jacStart counts from there, so the first
  // quadratic entry has offset 0.
  int64_t j = linear;
  for (int32_t k = 0; k < m; k++) {
    q->jacStart[k] = j - linear;
    while (j < model->jacEntryCount && model->jacEntryCons[j] == k) j++;
    q->jacCount[k] = static_cast<int32_t>(j - linear - q->jacStart[k]);
  }
  q->jacStart[m] = j - linear;
  TestPatterns sizes;
  // Duplicates share a position, so nnzJ and nnzH count distinct pairs and can be smaller than the
  // entry counts.
  allocLongArray(ctx, &model->jacEntryPos, static_cast<uint64_t>(model->jacEntryCount));
  sizes.nnzJ = pairPositions(model->jacEntryCount, model->jacEntryCons, model->jacEntryVars,
                             model->jacEntryPos);
  allocLongArray(ctx, &model->hessEntryPos, static_cast<uint64_t>(model->hessEntryCount));
  sizes.nnzH = pairPositions(model->hessEntryCount, model->hessEntryVars1, model->hessEntryVars2,
                             model->hessEntryPos);
  allocLongArray(ctx, &model->rsdJacEntryPos, static_cast<uint64_t>(model->rsdJacEntryCount));
  pairPositions(model->rsdJacEntryCount, model->rsdJacEntryRsds, model->rsdJacEntryVars,
                model->rsdJacEntryPos);
  pointLinearConViews(model->linearStore);
  pointLinearRsdViews(model->linearStore);
  pointQuadraticViews(q);
  return sizes;
}

// Makes the present terms count as those of the last solve: the counts at solve equal the current
// ones and the recorded deletions are dropped, their counters together with their arrays.
void recordSolveForTest(OB_context *ctx) {
  ModelInstance *model = ctx->modelInstance;
  LinearTermStore *store = model->linearStore;
  store->numObjTermsAtSolve = store->numObjTerms;
  store->numConTermsAtSolve = store->numConTerms;
  model->jacEntryCountAtSolve = model->jacEntryCount;
  store->numConDeletions = 0;
  store->numObjDeletions = 0;
  freeIntArray(&store->conDelCons);
  freeIntArray(&store->conDelVars);
  freeIntArray(&store->objDelVars);
  ctx->modelState = -1;
}

// A constructor cannot return a code, so a failed OB_new aborts. The context keeps the address of
// out_, so this object must stay in place as long as the context lives.
ModelContext::ModelContext() {
  if (OB_new(&ctx_) != 0) abort();
  ctx_->putsCallback = OutputCapture::callback;
  ctx_->putsUserParams = &out_;
}

ModelContext::~ModelContext() { OB_free(&ctx_); }

std::string ModelContext::takeOutput() {
  std::string text;
  // The swap empties the capture, so the next call returns only what was written since this one.
  text.swap(out_.text);
  return text;
}

// Copies the model into plain values. Absent names become empty strings and absent variable types
// 0, so a model without these arrays equals one that holds only such defaults.
ModelSnapshot takeSnapshot(OB_context *ctx) {
  ModelSnapshot s;
  const ModelInstance *model = ctx->modelInstance;
  const LinearTermStore *lin = model->linearStore;
  s.n = ctx->app_n;
  s.m = ctx->app_m;
  s.objGoal = ctx->app_objGoal;
  s.objConstant = model->objConstant ? *model->objConstant : 0.0;
  s.xLo.assign(ctx->app_xLoBnds, ctx->app_xLoBnds + s.n);
  s.xUp.assign(ctx->app_xUpBnds, ctx->app_xUpBnds + s.n);
  s.cLo.assign(ctx->app_cLoBnds, ctx->app_cLoBnds + s.m);
  s.cUp.assign(ctx->app_cUpBnds, ctx->app_cUpBnds + s.m);
  for (int32_t j = 0; j < s.n; j++) {
    s.varTypes.push_back(ctx->app_varType ? ctx->app_varType[j] : 0);
    const char *name = ctx->app_varNames ? ctx->app_varNames[j] : nullptr;
    s.varNames.push_back(name ? name : "");
  }
  for (int32_t i = 0; i < s.m; i++) {
    const char *name = ctx->app_conNames ? ctx->app_conNames[i] : nullptr;
    s.conNames.push_back(name ? name : "");
  }
  // Repeated terms on one variable are summed, so 2x + 3x equals 5x in a comparison.
  for (int64_t k = 0; k < lin->numObjTerms; k++) s.objLinear[lin->objVars[k]] += lin->objCoefs[k];
  for (int64_t e = 0; e < model->jacEntryCount; e++)
    if (model->jacEntryKinds[e] == kEntryLinear)
      s.conLinear[{model->jacEntryCons[e], model->jacEntryVars[e]}] += model->jacEntryCoefs[e];
  for (int64_t e = 0; e < model->hessEntryCount; e++) {
    if (model->hessEntryKinds[e] != kEntryQuadratic) continue;
    const int32_t v1 = model->hessEntryVars1[e];
    const int32_t v2 = model->hessEntryVars2[e];
    // The stored value is a second derivative: q x^2 has 2q on the diagonal, so a stored 6 gives
    // the coefficient 3. For a mixed product the two are the same.
    const double q = v1 == v2 ? 0.5 * model->hessEntryCoefs[e] : model->hessEntryCoefs[e];
    const int32_t owner = model->hessEntryOwners[e];
    if (owner == -1)
      s.objQuadratic[{v1, v2}] += q;
    else
      s.conQuadratic[{owner, v1, v2}] += q;
  }
  // Zero terms change no function value.
  auto dropZeros = [](auto &terms) {
    // Only exact zeros go, such as 2 and -2 cancelling; a tiny rounding remainder stays and counts
    // as a term.
    std::erase_if(terms, [](const auto &t) { return t.second == 0.0; });
  };
  dropZeros(s.objLinear);
  dropZeros(s.conLinear);
  dropZeros(s.objQuadratic);
  dropZeros(s.conQuadratic);
  return s;
}

namespace {

bool near(double a, double b, double relTol) {
  // The equality test comes first because equal infinities differ by NaN, which would fail the
  // second test. The tolerance is purely relative: with relTol 1e-6, 1000 and 1000.0005 agree, but
  // 0 and 1e-12 do not.
  return a == b || fabs(a - b) <= relTol * std::max(fabs(a), fabs(b));
}

template <class Key>
std::string compareMaps(const char *what, const std::map<Key, double> &a,
                        const std::map<Key, double> &b, double relTol) {
  // Equal sizes let both iterators run in step. The maps are sorted by key, so the first key
  // mismatch already proves a difference.
  if (a.size() != b.size()) return std::string(what) + ": different numbers of terms";
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
    if (ia->first != ib->first || !near(ia->second, ib->second, relTol))
      return std::string(what) + ": terms differ";
  return "";
}

std::string compareVectors(const char *what, const std::vector<double> &a,
                           const std::vector<double> &b, double relTol) {
  // Stops at the shorter length; compareSnapshots has compared n and m before it calls this.
  for (size_t k = 0; k < a.size() && k < b.size(); k++)
    if (!near(a[k], b[k], relTol)) {
      std::ostringstream out;
      out << what << "[" << k << "]: " << a[k] << " vs " << b[k];
      return out.str();
    }
  return "";
}

}  // namespace

// Returns the first difference found, or an empty string when the snapshots agree. Sizes, goals,
// types and names must match exactly, numbers within relTol.
std::string compareSnapshots(const ModelSnapshot &a, const ModelSnapshot &b, double relTol) {
  if (a.n != b.n || a.m != b.m) return "sizes differ";
  if (a.objGoal != b.objGoal) return "goals differ";
  if (a.varTypes != b.varTypes) return "variable types differ";
  if (a.varNames != b.varNames) return "variable names differ";
  if (a.conNames != b.conNames) return "constraint names differ";
  if (!near(a.objConstant, b.objConstant, relTol)) return "objective constants differ";
  // All eight comparisons are made before the loop starts; the order of the list decides which
  // difference is reported.
  for (const std::string &d :
       {compareVectors("xLo", a.xLo, b.xLo, relTol), compareVectors("xUp", a.xUp, b.xUp, relTol),
        compareVectors("cLo", a.cLo, b.cLo, relTol), compareVectors("cUp", a.cUp, b.cUp, relTol),
        compareMaps("objective linear", a.objLinear, b.objLinear, relTol),
        compareMaps("constraint linear", a.conLinear, b.conLinear, relTol),
        compareMaps("objective quadratic", a.objQuadratic, b.objQuadratic, relTol),
        compareMaps("constraint quadratic", a.conQuadratic, b.conQuadratic, relTol)})
    if (!d.empty()) return d;
  return "";
}

// Each model has feasible points and a direction along which the minimized objective falls without
// end. The result is the code of the loading calls.
int loadUnboundedModel(OB_context *ctx, UnboundedKind kind) {
  if (kind == UnboundedKind::kFreeRayLp) {
    // The ray is (-1, 1): at (-t, 1 + t) the row stays 1 while the objective is -t.
    const double obj[2] = {1.0, 0.0}, xLo[2] = {-1e30, 0.0};
    const double cLo[1] = {1.0}, cUp[1] = {2.0};
    const int rows[2] = {0, 0}, cols[2] = {0, 1};
    const double coefs[2] = {1.0, 1.0};
    return OB_load_lp(ctx, 2, obj, xLo, nullptr, 1, cLo, cUp, 2, rows, cols, coefs);
  }
  if (kind == UnboundedKind::kRowRayQp || kind == UnboundedKind::kFreeRayQp) {
    // Along (1, 1) the row x0 - x1 = 1 keeps its value while the linear term -x0 falls.
    const double obj[2] = {-1.0, 0.0}, xLo[2] = {-1e30, -1e30};
    const double cLo[1] = {1.0}, cUp[1] = {1.0};
    const int rows[2] = {0, 0}, cols[2] = {0, 1};
    const double coefs[2] = {1.0, -1.0};
    const int hess1[3] = {0, 0, 1}, hess2[3] = {0, 1, 1};
    const double hess[3] = {1.0, -2.0, 1.0};
    // The free variant has the same objective but no row, so the row and coefficient counts both
    // become 0 and the arrays go unused.
    const int m = kind == UnboundedKind::kRowRayQp ? 1 : 0;
    return OB_load_qp(ctx, 2, obj, xLo, nullptr, m, cLo, cUp, 2 * m, rows, cols, coefs, 3, hess1,
                      hess2, hess);
  }
  if (kind == UnboundedKind::kLowerRayLp) {
    // The row -4 x1 <= 8 only says x1 >= -2, which is tighter than the bound -3, and x0 is in no
    // row, so both variables can grow.
    const double obj[2] = {-1.0, -1.0}, xLo[2] = {0.0, -3.0};
    const double cLo[1] = {-1e30}, cUp[1] = {8.0};
    const int rows[1] = {0}, cols[1] = {1};
    const double coefs[1] = {-4.0};
    return OB_load_lp(ctx, 2, obj, xLo, nullptr, 1, cLo, cUp, 1, rows, cols, coefs);
  }
  // The remaining kinds share the row x0 - x1 <= 1, which lets x1 grow freely and x0 along with
  // it.
  const double obj[2] = {-1.0, -1.0}, xLo[2] = {0.0, 0.0};
  const double cLo[1] = {-1e30}, cUp[1] = {1.0};
  const int rows[2] = {0, 0}, cols[2] = {0, 1};
  const double coefs[2] = {1.0, -1.0};
  if (kind == UnboundedKind::kQp) {
    // The curvature is in x0 alone, so raising x1 still lowers the objective without limit.
    const int hess1[1] = {0}, hess2[1] = {0};
    const double hess[1] = {1.0};
    return OB_load_qp(ctx, 2, obj, xLo, nullptr, 1, cLo, cUp, 2, rows, cols, coefs, 1, hess1,
                      hess2, hess);
  }
  int code = OB_load_lp(ctx, 2, obj, xLo, nullptr, 1, cLo, cUp, 2, rows, cols, coefs);
  // The types can be set only once the variables exist, and only if loading succeeded.
  if (code == 0 && kind == UnboundedKind::kMilp) {
    const int types[2] = {1, 1};
    code = OB_set_var_types_all(ctx, types);
  }
  return code;
}

// Solves p0033 under the given integer options and expects 3089 within about 0.0031. A failed
// ASSERT ends this function but not the calling test.
void expectOptimumOfP0033(std::initializer_list<std::pair<const char *, int>> options) {
  ModelContext h;
  ASSERT_EQ(OB_load_mps_file(h, OMBRIX_TEST_DATA_DIR "/p0033.mps"), 0) << h.takeOutput();
  for (const auto &[name, value] : options) setInt(h, name, value);
  const int rc = OB_solve(h);
  // Taken before the check so that a failure can show the text, which also includes output from
  // loading and setting options.
  const std::string out = h.takeOutput();
  ASSERT_EQ(rc, 0) << out;
  double obj = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 3089.0, 1e-6 * 3089.0);
}
