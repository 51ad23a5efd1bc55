#include "support/model_support.h"

#include <stdlib.h>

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
    auto found = seen.emplace(std::make_pair(a[e], b[e]), static_cast<int64_t>(seen.size()));
    pos[e] = found.first->second;
  }
  return static_cast<int64_t>(seen.size());
}

}  // namespace

TestPatterns assembleForTest(OB_context *ctx) {
  ModelInstance *model = ctx->modelInstance;
  QuadraticTermStore *q = model->quadraticStore;
  const int32_t m = ctx->app_m;
  q->objRange[0] = 0;
  q->objRange[1] = q->numObjTerms;
  int64_t e = q->numObjTerms;
  for (int32_t k = 0; k < m; k++) {
    q->conStart[k] = e;
    while (e < model->hessEntryCount && model->hessEntryOwners[e] == k) e++;
  }
  q->conStart[m] = e;
  if (e != model->hessEntryCount) abort();  // entries not added in assembly order
  buildQuadraticJacEntries(q);
  allocLongArray(ctx, &q->jacStart, static_cast<uint64_t>(m) + 1);
  allocIntArray(ctx, &q->jacCount, static_cast<uint64_t>(m > 0 ? m : 1));
  const int64_t linear = model->linearStore->numConTerms;
  int64_t j = linear;
  for (int32_t k = 0; k < m; k++) {
    q->jacStart[k] = j - linear;
    while (j < model->jacEntryCount && model->jacEntryCons[j] == k) j++;
    q->jacCount[k] = static_cast<int32_t>(j - linear - q->jacStart[k]);
  }
  q->jacStart[m] = j - linear;
  TestPatterns sizes;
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

ModelContext::ModelContext() {
  if (OB_new(&ctx_) != 0) abort();
  ctx_->putsCallback = OutputCapture::callback;
  ctx_->putsUserParams = &out_;
}

ModelContext::~ModelContext() { OB_free(&ctx_); }

std::string ModelContext::takeOutput() {
  std::string text;
  text.swap(out_.text);
  return text;
}
