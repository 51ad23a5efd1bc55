// L2-norm structure: blocks, the constant form of an empty matrix, refusals and evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/l2norm.h"
#include "api/model.h"
#include "support/model_support.h"
#include "support/test_support.h"

namespace {

// 3 variables and 3 constraints.
class L2NormTest : public ::testing::Test {
 protected:
  // A failed ASSERT here is fatal, so GoogleTest skips the test body and no test runs on a model
  // with fewer variables or constraints than its indexes assume.
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 3, nullptr), 0);
  }
  ModelInstance *model() const { return h->modelInstance; }
  ModelContext h;
};

// Together the three arrays give the 2 by 2 diagonal matrix with entries 1 and 2. With x0 = 3 and
// x1 = 2 the product is (3, 4), whose norm is 5, and the expected values below rest on that.
const int kCoords[2] = {0, 1};
const int kVars[2] = {0, 1};
const double kDiag[2] = {1.0, 2.0};

TEST_F(L2NormTest, BlockIsAddedToItsConstraint) {
  ASSERT_EQ(OB_add_con_L2norm(h, 1, 2, 2, kCoords, kVars, kDiag, nullptr), 0);
  // Type code 3 appears once the block is in place. Elsewhere in these tests a constraint without
  // structure reads -1 and one with linear terms reads 1.
  EXPECT_EQ(h->app_cType[1], 3);
  ASSERT_EQ(model()->numL2Blocks, 1);
  const L2NormBlock *block = model()->l2Blocks[0];
  EXPECT_EQ(block->indexCon, 1);
  EXPECT_EQ(block->nCoords, 2);
  EXPECT_EQ(block->nnz, 2);
  // No constants were passed, yet the block still holds an array of them, filled with zeros, so it
  // can be read without a null check.
  EXPECT_EQ(block->constants[1], 0.0);
  const double x[3] = {3.0, 2.0, 7.0};
  // Starting from ones rather than zeros shows that evaluation adds to c: 1 + 5 = 6 for constraint
  // 1, while rows without a block keep their 1.
  std::vector<double> c = {1.0, 1.0, 1.0};
  evalL2NormCons(h, x, c.data());
  EXPECT_EQ(c, (std::vector<double>{1.0, 6.0, 1.0}));  // ||(3, 4)|| = 5
}

TEST_F(L2NormTest, BlocksOfDifferentSizesAndRepeatedPairsAddUp) {
  // A constraint with linear terms still accepts a block. The linear part would add 1.0 * 2 = 2 to
  // c[0], but the block evaluation leaves it out, so 13 and not 15 is expected.
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 2, 1.0), 0);
  // The pair (2, 2) is listed twice and its coefficients add up, giving 1 * 2 + 1 * 2 = 4 in
  // coordinate 2. Coordinate 1 has no matrix entry and consists of its constant 12 alone.
  const int coords[3] = {2, 2, 0};
  const int vars[3] = {2, 2, 0};
  const double coefs[3] = {1.0, 1.0, 1.0};
  const double b[3] = {0.0, 12.0, 0.0};
  ASSERT_EQ(OB_add_con_L2norm(h, 0, 3, 3, coords, vars, coefs, b), 0);
  // This block has 2 coordinates after one with 3. A value left over from the larger block would
  // make the norm differ from 5.
  ASSERT_EQ(OB_add_con_L2norm(h, 2, 2, 2, kCoords, kVars, kDiag, nullptr), 0);
  const double x[3] = {3.0, 2.0, 2.0};
  std::vector<double> c(3, 0.0);
  evalL2NormCons(h, x, c.data());
  // (3, 12, 2 + 2) has norm 13; the second block reuses the work vector: ||(3, 4)|| = 5.
  EXPECT_DOUBLE_EQ(c[0], 13.0);
  EXPECT_EQ(c[1], 0.0);
  EXPECT_DOUBLE_EQ(c[2], 5.0);
}

TEST_F(L2NormTest, CopyOwnsItsArrays) {
  const double b[2] = {1.0, -1.0};
  ASSERT_EQ(OB_add_con_L2norm(h, 0, 2, 2, kCoords, kVars, kDiag, b), 0);
  const L2NormBlock *from = model()->l2Blocks[0];
  // The target is created with 0 and 0 while the source has 2 coordinates and 2 nonzeros, so the
  // copy must bring over the sizes as well as the arrays.
  L2NormBlock *to = newL2NormBlock(h, model(), 0, 0);
  ASSERT_NE(to, nullptr);
  copyL2NormBlock(h, from, to);
  EXPECT_EQ(to->indexCon, 0);
  EXPECT_EQ(to->nnz, 2);
  EXPECT_EQ(to->nCoords, 2);
  // This compares the pointers, not the numbers behind them: the two blocks must not share an
  // array.
  ASSERT_NE(to->coefs, from->coefs);
  EXPECT_EQ(to->coefs[1], 2.0);
  EXPECT_EQ(to->constants[1], -1.0);
  EXPECT_EQ(to->indexVars[1], 1);
  // The source block is still in the model at this point. With shared arrays, this call would
  // release memory that the model's block goes on using.
  freeL2NormBlock(to);
}

TEST_F(L2NormTest, EmptyMatrixAddsTheNormOfTheConstants) {
  const double b[2] = {3.0, 4.0};
  // With a nonzero count of 0 the three matrix arrays may be null. What is left is the constant
  // vector (3, 4), whose norm 5 is stored as the constraint's constant.
  ASSERT_EQ(OB_add_con_L2norm(h, 2, 2, 0, nullptr, nullptr, nullptr, b), 0);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: The matrix passed to OB_add_con_L2norm() is empty.  Adding constant "
            "structure.\n");
  EXPECT_EQ(h->app_cConstants[2], 5.0);
  // A constant alone does not count as structure: the type stays -1 and no block is created.
  EXPECT_EQ(h->app_cType[2], -1);
  EXPECT_EQ(model()->numL2Blocks, 0);
  // Without a matrix and without constants there is nothing to add, so the call succeeds and does
  // not even warn.
  EXPECT_EQ(OB_add_con_L2norm(h, 2, 2, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(h.takeOutput(), "");
}

TEST_F(L2NormTest, EmptyMatrixLeavesTheConstraintIndexToTheConstantCall) {
  const double b[1] = {2.0};
  // The warning comes out before the index is checked, and the error lacks the words "passed to
  // OB_add_con_L2norm()" that a nonempty matrix gets for a bad constraint index. That shows which
  // call does the checking.
  EXPECT_EQ(OB_add_con_L2norm(h, 5, 1, 0, nullptr, nullptr, nullptr, b), -510);
  EXPECT_EQ(h.takeOutput(),
            "WARNING: The matrix passed to OB_add_con_L2norm() is empty.  Adding constant "
            "structure.\n"
            "ERROR: Constraint index 5 outside of range.\n"
            "       The index should be less than 3 and non-negative.\n");
}

TEST_F(L2NormTest, RefusedAfterASolve) {
  h.markSolved();
  EXPECT_EQ(OB_add_con_L2norm(h, 0, 2, 2, kCoords, kVars, kDiag, nullptr), -515);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_con_L2norm() cannot be called to modify the existing problem\n"
            "       after a solve.\n");
}

// One call of OB_add_con_L2norm() with the code and the complete output it must give. An empty
// vector stands for a null argument.
struct RefusedBlock {
  const char *name;
  int indexCon;
  int nCoords;
  int64_t nnz;
  std::vector<int> coords;
  std::vector<int> vars;
  std::vector<double> coefs;
  std::vector<double> constants;
  int code;
  std::string message;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const RefusedBlock &c, std::ostream *os) { *os << c.name; }

class RefusedL2Norm : public L2NormTest, public ::testing::WithParamInterface<RefusedBlock> {
 protected:
  // The null is made explicit because data() of an empty vector may or may not return a null
  // pointer, and the null-argument cases depend on getting one.
  static const int *data(const std::vector<int> &v) { return v.empty() ? nullptr : v.data(); }
  static const double *data(const std::vector<double> &v) {
    return v.empty() ? nullptr : v.data();
  }
};

// Constraint 0 has a quadratic term, constraint 1 a callback and constraint 2 a block already.
TEST_P(RefusedL2Norm, LeavesNoBlockAndRecordsTheError) {
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 0, 1, 1.0), 0);
  ASSERT_EQ(OB_add_eval_callback_one(
                h, 1, [](OB_context *, EvalCallback *, const EvalRequest *, EvalResult *,
                         void *) { return 0; },
                nullptr),
            0);
  // This is the one block that the count at the end expects. A refused call must neither remove it
  // nor add a second.
  ASSERT_EQ(OB_add_con_L2norm(h, 2, 2, 2, kCoords, kVars, kDiag, nullptr), 0);
  const RefusedBlock &c = GetParam();
  EXPECT_EQ(OB_add_con_L2norm(h, c.indexCon, c.nCoords, c.nnz, data(c.coords), data(c.vars),
                              data(c.coefs), data(c.constants)),
            c.code);
  EXPECT_EQ(h.takeOutput(), c.message);
  EXPECT_EQ(h->inputError, 1);
  EXPECT_EQ(model()->numL2Blocks, 1);
}

const char *const kNotLinearOrConstant =
    "ERROR: Currently L2 norm structure may only be added to constraints\n"
    "       with linear or constant structure.\n";

// Several cases aim at constraint 2, which already has a block, and still report another error.
// This fixes the order of the checks: the counts, null arrays and the empty-matrix path come
// before the test for linear or constant structure. In NullVariables the coefficients are null
// too, but indexVars is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedL2Norm,
    ::testing::Values(
        RefusedBlock{"SecondBlock", 2, 1, 1, {0}, {0}, {1.0}, {}, -507, kNotLinearOrConstant},
        RefusedBlock{"Quadratic", 0, 1, 1, {0}, {0}, {1.0}, {}, -507, kNotLinearOrConstant},
        RefusedBlock{"Callback", 1, 1, 1, {0}, {0}, {1.0}, {}, -507, kNotLinearOrConstant},
        RefusedBlock{"NegativeCount", 2, 1, -1, {}, {}, {}, {}, -526,
                     "ERROR: The number of nonzero elements passed to OB_add_con_L2norm() must be "
                     "non-negative.\n"},
        RefusedBlock{"NoCoordinates", 2, 0, 1, {0}, {0}, {1.0}, {}, -526,
                     "ERROR: The number of coordinates nCoords passed to OB_add_con_L2norm() "
                     "must be positive.\n"},
        RefusedBlock{"ConstraintOutOfRange", 3, 1, 1, {0}, {0}, {1.0}, {}, -510,
                     "ERROR: Constraint index 3 passed to OB_add_con_L2norm() outside of range.\n"
                     "       The index should be less than 3 and non-negative.\n"},
        RefusedBlock{"NullVariables", 2, 1, 1, {0}, {}, {}, {}, -517,
                     "ERROR: Parameter indexVars passed to OB_add_con_L2norm() is NULL.\n"},
        RefusedBlock{"EmptyMatrixUndefinedConstant", 2, 2, 0, {}, {}, {}, {1.0, NAN}, -507,
                     "WARNING: The matrix passed to OB_add_con_L2norm() is empty.  Adding "
                     "constant structure.\n"
                     "ERROR: L2 norm value constants[1] is undefined.\n"}),
    [](const ::testing::TestParamInfo<RefusedBlock> &info) { return info.param.name; });

// Refusals while the block is filled: the constraint keeps its type and no block is left.
class RefusedL2NormEntry : public RefusedL2Norm {};

TEST_P(RefusedL2NormEntry, LeavesTheConstraintUnchanged) {
  // The linear term gives constraint 1 type code 1. The refused call must leave that code in place
  // and not switch it to 3 or back to -1.
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 0, 1.0), 0);
  const RefusedBlock &c = GetParam();
  EXPECT_EQ(OB_add_con_L2norm(h, c.indexCon, c.nCoords, c.nnz, data(c.coords), data(c.vars),
                              data(c.coefs), data(c.constants)),
            c.code);
  EXPECT_EQ(h.takeOutput(), c.message);
  EXPECT_EQ(model()->numL2Blocks, 0);
  EXPECT_EQ(h->app_cType[1], 1);
}

// The cases with two entries have a valid first entry and a bad second one, so the refusal comes
// when part of the block has already been accepted. Coordinates are checked against nCoords, here
// 2, and variables against the model's 3.
INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedL2NormEntry,
    ::testing::Values(
        RefusedBlock{"UndefinedConstant", 1, 2, 1, {0}, {0}, {1.0}, {INFINITY, 0.0}, -507,
                     "ERROR: L2 norm value constants[0] is undefined.\n"},
        RefusedBlock{"CoordinateOutOfRange", 1, 2, 2, {0, 2}, {0, 1}, {1.0, 1.0}, {}, -510,
                     "ERROR: L2 norm matrix row/coordinate index 2 in indexCoords[1] outside of "
                     "range.\n"
                     "       The index should be less than 2 and non-negative.\n"},
        RefusedBlock{"VariableOutOfRange", 1, 2, 2, {0, 1}, {0, -1}, {1.0, 1.0}, {}, -528,
                     "ERROR: L2 norm matrix column/variable index -1 in indexVars[1] outside of "
                     "range.\n"
                     "       The index should be less than 3 and non-negative.\n"},
        RefusedBlock{"UndefinedCoefficient", 1, 2, 2, {0, 1}, {0, 2}, {1.0, NAN}, {}, -507,
                     "ERROR: L2 norm matrix coefficient 1 corresponding to\n"
                     "       coordinate index=1, variable index=2, is undefined.\n"}),
    [](const ::testing::TestParamInfo<RefusedBlock> &info) { return info.param.name; });

// The injected failure moves one step further on each round until the call gets through, so the
// failure points along the way are visited in turn. After a failure there must be no block and no
// changed type code.
TEST_F(L2NormTest, OutOfMemoryLeavesNoBlockAndReleasesTheLock) {
  bool succeeded = false;
  for (long failAt = 0; !succeeded && failAt < 50; failAt++) {
    // A fresh model per round is needed because an error refuses later calls on the same model.
    ModelContext g;
    ASSERT_EQ(OB_add_vars(g, 2, nullptr), 0);
    ASSERT_EQ(OB_add_cons(g, 1, nullptr), 0);
    int code;
    {
      // The inner scope ends the injection right after the call, before the checks and the
      // clean-up of the model do any allocating of their own.
      AllocationFailure failure(failAt);
      code = OB_add_con_L2norm(g, 0, 2, 2, kCoords, kVars, kDiag, nullptr);
    }
    succeeded = code == 0;
    if (!succeeded) {
      EXPECT_EQ(code, -503);
      EXPECT_EQ(g->modelInstance->numL2Blocks, 0);
      EXPECT_EQ(g->app_cType[0], -1);
    }
    // trylock returns 0 just when the mutex is free, so a lock still held after an error exit
    // shows up as a failure here rather than as a hang.
    ASSERT_EQ(pthread_mutex_trylock(&g->mutex), 0);
    pthread_mutex_unlock(&g->mutex);
  }
  // Without this check the test would also pass if all 50 rounds failed and the success path was
  // never reached.
  EXPECT_TRUE(succeeded);
}

}  // namespace
