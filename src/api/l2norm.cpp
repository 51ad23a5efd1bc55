// L2-norm structure: the block record, OB_add_con_L2norm and the evaluation of the terms.
#include "api/l2norm.h"

#include <math.h>

#include "api/array_copy.h"
#include "api/frame.h"
#include "api/grow.h"
#include "core/context_lock.h"
#include "core/log.h"
#include "core/temp_array.h"
#include "core/vector.h"
#include "linalg/blas.h"

namespace {

// Attaches terms ||A x + b||_2 to constraints and adds their values during evaluation.
// OB_add_con_L2norm checks its arguments in turn, then, with the context locked, makes room in the
// model's block list, creates a block and copies the caller's arrays into it. The block becomes
// visible to evalL2NormCons only at the end, when numL2Blocks is raised and the constraint's type
// becomes conic. An empty matrix takes another path and ends as a constant through
// OB_add_con_constant.
constexpr int32_t kConTypeConstant = -1;
constexpr int32_t kConTypeLinear = 1;
constexpr int32_t kConTypeConic = 3;

// Fills the new block from the caller's arrays; 0 or the recorded input-error code.
int fillBlock(OBX_context *ctx, L2NormBlock *block, int32_t nCoords, int64_t nnz,
              const int32_t *indexCoords, const int32_t *indexVars, const double *coefs,
              const double *constants) {
  // A null constants array stands for b = 0. An error return here or below leaves the block partly
  // filled, and the caller then frees it.
  for (int32_t k = 0; k < nCoords; k++) {
    if (constants == nullptr) {
      block->constants[k] = 0.0;
      continue;
    }
    if (!isFiniteValue(constants[k])) {
      logPrintf(ctx, "ERROR: L2 norm value constants[%d] is undefined.\n", k);
      return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
    }
    block->constants[k] = constants[k];
  }
  const int32_t n = ctx->app_n;
  // Both indices are checked before the entry is stored, since evalL2NormCons uses them unchecked
  // as subscripts of its work vector and of x. With nCoords = 2, rows 0 and 1 pass and 2 is
  // refused. Repeated pairs stay separate entries and are added up by the evaluation.
  for (int64_t j = 0; j < nnz; j++) {
    const long long pos = j;
    if (indexCoords[j] < 0 || indexCoords[j] >= nCoords) {
      logPrintf(ctx,
                "ERROR: L2 norm matrix row/coordinate index %d in indexCoords[%lld] outside of "
                "range.\n",
                indexCoords[j], pos);
      logPrintf(ctx, "       The index should be less than %d and non-negative.\n", nCoords);
      return recordInputError(ctx, OBX_RC_BAD_CON_INDEX);
    }
    if (indexVars[j] < 0 || indexVars[j] >= n) {
      logPrintf(ctx,
                "ERROR: L2 norm matrix column/variable index %d in indexVars[%lld] outside of "
                "range.\n",
                indexVars[j], pos);
      logPrintf(ctx, "       The index should be less than %d and non-negative.\n", n);
      return recordInputError(ctx, OBX_RC_BAD_VAR_INDEX);
    }
    if (!isFiniteValue(coefs[j])) {
      logPrintf(ctx, "ERROR: L2 norm matrix coefficient %lld corresponding to\n", pos);
      logPrintf(ctx, "       coordinate index=%d, variable index=%d, is undefined.\n",
                indexCoords[j], indexVars[j]);
      return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
    }
    block->indexCoords[j] = indexCoords[j];
    block->indexVars[j] = indexVars[j];
    block->coefs[j] = coefs[j];
  }
  return 0;
}

// An empty matrix leaves the constant ||b|| for the constraint's constant term.
int addConstantNorm(OBX_context *ctx, const char *name, int indexCon, int32_t nCoords,
                    const double *constants) {
  logPrintf(ctx, "WARNING: The matrix passed to %s() is empty.  Adding constant structure.\n",
            name);
  // Without matrix entries the norm does not depend on x: b = (3, 4) gives the sum 25 and the
  // constant 5.
  double sum = 0.0;
  for (int32_t k = 0; k < nCoords; k++) {
    if (!isFiniteValue(constants[k])) {
      logPrintf(ctx, "ERROR: L2 norm value constants[%d] is undefined.\n", k);
      return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
    }
    sum += constants[k] * constants[k];
  }
  return OB_add_con_constant(ctx, indexCon, sqrt(sum));
}

}  // namespace

L2NormBlock *newL2NormBlock(OBX_context *ctx, ModelInstance *model, int32_t nCoords,
                            int64_t nnz) {
  L2NormBlock *block = nullptr;
  const int code = guardedCall(ctx, [&] {
    allocMemory(ctx, &block, sizeof(L2NormBlock));
    return 0;
  });
  if (code != 0) return nullptr;
  block->context = ctx;
  block->model = model;
  // Zero would name the first constraint, so -1 marks a block not yet tied to one.
  block->indexCon = -1;
  // Until this function returns, the local pointer is the block's only owner. An error exit from
  // an array allocation is therefore caught, the block released and the exit passed on; otherwise
  // the block would leak.
  try {
    allocIntArray(ctx, &block->indexCoords, static_cast<uint64_t>(nnz));
    allocIntArray(ctx, &block->indexVars, static_cast<uint64_t>(nnz));
    allocDoubleArray(ctx, &block->coefs, static_cast<uint64_t>(nnz));
    allocDoubleArray(ctx, &block->constants, static_cast<uint64_t>(nCoords));
  } catch (const ErrorExit &) {
    freeL2NormBlock(block);
    throw;
  }
  return block;
}

// Also used on a block whose creation stopped partway. The parameter is a copy of the caller's
// pointer, so the caller must drop its own afterwards.
void freeL2NormBlock(L2NormBlock *block) {
  if (block == nullptr) return;
  freeIntArray(&block->indexCoords);
  freeIntArray(&block->indexVars);
  freeDoubleArray(&block->coefs);
  freeDoubleArray(&block->constants);
  freeMemory(&block);
}

// The context and model of the target are left as they are, so the copy stays with its own model.
void copyL2NormBlock(OBX_context *ctx, const L2NormBlock *from, L2NormBlock *to) {
  to->nCoords = from->nCoords;
  to->nnz = from->nnz;
  to->indexCon = from->indexCon;
  duplicateArray(ctx, &to->indexCoords, from->indexCoords, from->nnz);
  duplicateArray(ctx, &to->indexVars, from->indexVars, from->nnz);
  duplicateArray(ctx, &to->coefs, from->coefs, from->nnz);
  duplicateArray(ctx, &to->constants, from->constants, from->nCoords);
}

extern "C" int OB_add_con_L2norm(OB_context *ctx, int indexCon, int nCoords, int64_t nnz,
                                 const int *indexCoords, const int *indexVars,
                                 const double *coefs, const double *constants) {
  const char *name = "OB_add_con_L2norm";
  int code;
  if (!enterCall(ctx, name, 1, 1, 0, 0, &code)) return code;
  if (checkNotSolved(ctx, name)) return OBX_RC_CALL_REFUSED;
  // An empty matrix needs neither index array nor coefs, so it is handled before their null
  // checks. If b is missing too, the norm is 0 and the call succeeds without changing the model.
  if (nnz == 0) {
    if (nCoords < 1 || constants == nullptr) return 0;
    return addConstantNorm(ctx, name, indexCon, nCoords, constants);
  }
  if (nnz < 0) {
    logPrintf(ctx, "ERROR: The number of nonzero elements passed to %s() must be non-negative.\n",
              name);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  if (nCoords < 1) {
    logPrintf(ctx, "ERROR: The number of coordinates nCoords passed to %s() must be positive.\n",
              name);
    return recordInputError(ctx, OBX_RC_NEGATIVE_COUNT);
  }
  const int32_t m = ctx->app_m;
  // Must come before app_cType[indexCon] is read below.
  if (indexCon < 0 || indexCon >= m) {
    logPrintf(ctx, "ERROR: Constraint index %d passed to %s() outside of range.\n", indexCon,
              name);
    logPrintf(ctx, "       The index should be less than %d and non-negative.\n", m);
    return recordInputError(ctx, OBX_RC_BAD_CON_INDEX);
  }
  // Picks the first missing array for the message. A null constants is not an error, because
  // fillBlock reads it as zeros.
  const char *nullArray = indexCoords == nullptr ? "indexCoords"
                          : indexVars == nullptr ? "indexVars"
                          : coefs == nullptr     ? "coefs"
                                                 : nullptr;
  if (nullArray) {
    logPrintf(ctx, "ERROR: Parameter %s passed to %s() is NULL.\n", nullArray, name);
    return recordInputError(ctx, OBX_RC_NULL_ARGUMENT);
  }
  // A successful call sets the type to conic, so a second nonempty norm on the same constraint is
  // refused here.
  const int32_t type = ctx->app_cType[indexCon];
  if (type != kConTypeConstant && type != kConTypeLinear) {
    logPrintf(ctx, "ERROR: Currently L2 norm structure may only be added to constraints\n");
    logPrintf(ctx, "       with linear or constant structure.\n");
    return recordInputError(ctx, OBX_RC_BAD_CONSTRAINTS);
  }
  return guardedCall(ctx, [&]() -> int {
    ContextLock lock(ctx);
    ModelInstance *model = modelOf(ctx);
    const int32_t count = model->numL2Blocks;
    L2NormBlock *block = nullptr;
    // The inner guard turns a failed allocation into a code, so that it can be reported with this
    // call's name. If the list grew but the block failed, numL2Blocks still has its old value and
    // the extra slot is ignored.
    const int grown = guardedCall(ctx, [&] {
      growArray(ctx, &model->l2Blocks, count, static_cast<int64_t>(count) + 1);
      block = newL2NormBlock(ctx, model, nCoords, nnz);
      return 0;
    });
    if (grown != 0 || block == nullptr) {
      logPrintf(ctx, "ERROR: Unable to allocate memory to hold L2 norm structure in %s().\n",
                name);
      return recordInputError(ctx, OBX_RC_OUT_OF_MEMORY);
    }
    const int filled =
        fillBlock(ctx, block, nCoords, nnz, indexCoords, indexVars, coefs, constants);
    // The block is not in the list yet, so it has to be freed here; the model's count and the
    // constraint's type are unchanged.
    if (filled != 0) {
      freeL2NormBlock(block);
      return filled;
    }
    block->nCoords = nCoords;
    block->indexCon = indexCon;
    block->nnz = nnz;
    // The slot is filled before the count is raised, so loops up to numL2Blocks meet only complete
    // blocks. With count = 2 the block goes into slot 2 and the count becomes 3.
    model->l2Blocks[count] = block;
    model->numL2Blocks = count + 1;
    ctx->app_cType[indexCon] = kConTypeConic;
    return 0;
  });
}

// Adds to c, so the caller must have put the constraints' other values, or zeros, there first.
void evalL2NormCons(OBX_context *ctx, const double *x, double *c) {
  const ModelInstance *model = ctx->modelInstance;
  if (model == nullptr || model->numL2Blocks == 0) return;
  // One work vector serves all blocks and is sized for the largest: blocks with 2, 5 and 3
  // coordinates need 5 entries.
  int32_t longest = 0;
  for (int32_t b = 0; b < model->numL2Blocks; b++)
    if (model->l2Blocks[b]->nCoords > longest) longest = model->l2Blocks[b]->nCoords;
  TempArray<double> w(ctx, static_cast<uint64_t>(longest));
  for (int32_t b = 0; b < model->numL2Blocks; b++) {
    const L2NormBlock *block = model->l2Blocks[b];
    // Overwrites the first nCoords entries, which clears what the previous block left there; the
    // next loop then adds A x on top of b.
    if (block->constants)
      copyDoubleVector(ctx, block->nCoords, block->constants, 1, w.get(), 1);
    else
      fillDoubleVector(ctx, block->nCoords, 0.0, w.get(), 1);
    for (int64_t j = 0; j < block->nnz; j++)
      w[block->indexCoords[j]] += block->coefs[j] * x[block->indexVars[j]];
    // For entries (0, 0, 3) and (1, 1, 4), b = 0 and x = (1, 1), w is (3, 4) and 5 is added to the
    // constraint.
    c[block->indexCon] += sqrt(blasDdot(ctx, block->nCoords, w.get(), 1, w.get(), 1));
  }
}
