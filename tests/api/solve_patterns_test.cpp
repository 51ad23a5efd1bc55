// Pattern assembly of the solve entry: merged Jacobian, residual-Jacobian, Hessian and
// objective-gradient patterns, the positions of every entry, re-solves after changes and the
// out-of-memory exit.
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <utility>
#include <vector>

#include "api/eval_callback.h"
#include "api/linear_store.h"
#include "api/model.h"
#include "api/quadratic_store.h"
#include "support/callback_fixture.h"
#include "support/model_support.h"
#include "support/solve_standin.h"
#include "support/test_support.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The Jacobian the linear terms give at the hand-over, by position.
std::vector<double> linearJacobian(OBX_context *ctx) {
  // Both arrays start at zero because the terms are added into them, so several terms on one pair
  // sum up. The gradient is needed only as an output for the call and is dropped. Callback entries
  // contribute nothing here and stay 0.0 in the result.
  std::vector<double> jac(static_cast<size_t>(ctx->app_nnzJ), 0.0);
  std::vector<double> grad(static_cast<size_t>(ctx->app_n), 0.0);
  addLinearDerivatives(ctx->modelInstance->linearStore, ctx->app_x, grad.data(), jac.data());
  return jac;
}

// The pairs come out in position order, so comparing them with a literal list checks the sorting
// as well as the content.
Pairs jacobianPattern(const OBX_context *ctx) {
  Pairs out;
  for (int64_t k = 0; k < ctx->app_nnzJ; k++)
    out.emplace_back(ctx->app_jacIndexCons[k], ctx->app_jacIndexVars[k]);
  return out;
}

// The (constraint, variable) each callback entry reaches through its position.
Pairs callbackJacobian(const OBX_context *ctx, const EvalCallback *cb) {
  // The result keeps the order in which the callback declared its entries, so it can be compared
  // with that declaration however the positions moved.
  Pairs out;
  for (int64_t k = 0; k < cb->nnzJ; k++) {
    const int64_t p = cb->jacPos[k];
    EXPECT_GE(p, 0);
    EXPECT_LT(p, ctx->app_nnzJ);
    // A failed EXPECT does not stop the loop, so the range is tested again before the position is
    // used as an index. A skipped entry leaves the result shorter and the caller's comparison
    // fails too.
    if (p >= 0 && p < ctx->app_nnzJ)
      out.emplace_back(ctx->app_jacIndexCons[p], ctx->app_jacIndexVars[p]);
  }
  return out;
}

// The solver member is declared after the context and is therefore destroyed before it. Tests set
// its onSolve hook to look at the context at the moment the assembled model is handed over.
class PatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  }
  // A callback of both constraints with the Jacobian pattern (1, 2), (0, 0), (1, 0).
  EvalCallback *addCallback() {
    // The entries are deliberately not in sorted order, so the positions after assembly differ
    // from the declaration order 0, 1, 2.
    EvalCallback *cb = nullptr;
    const int cons[2] = {0, 1};
    EXPECT_EQ(OB_add_eval_callback(h, 0, 2, cons, routineA, &cb), 0);
    const int rows[3] = {1, 0, 1};
    const int vars[3] = {2, 0, 0};
    EXPECT_EQ(OB_set_cb_grad(h, cb, 0, nullptr, 3, rows, vars, routineB), 0);
    return cb;
  }
  ModelContext h;
  SolveStandIn solver;
};

// Three terms lie on two pairs. The terms on (0, 1) share position 0, where 2.0 + 3.0 = 5.0 is
// summed, and (1, 0) takes position 1. The store still holds 3 terms, because only the pattern is
// merged. Row 1 starts at position 1.
TEST_F(PatternTest, TermsOnOnePairShareOnePosition) {
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 0, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 3.0), 0);
  std::vector<double> jac;
  solver.onSolve = [&](OBX_context *ctx) { jac = linearJacobian(ctx); };
  ASSERT_EQ(OB_solve(h), 0);
  int64_t nnz = 0;
  ASSERT_EQ(OB_get_jacobian_nnz(h, &nnz), 0);
  EXPECT_EQ(nnz, 2);
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 1}, {1, 0}}));
  EXPECT_EQ(h->modelInstance->linearStore->numConTerms, 3);
  EXPECT_EQ(jac, (std::vector<double>{5.0, 1.0}));
  EXPECT_EQ(h->app_jacConStart[1], 1);
}

// Changing a coefficient keeps the pair and its position, so only the value moves from 2.0 to 5.0.
// Changing one to 0.0 drops the pair from the pattern.
TEST_F(PatternTest, ChangedCoefficientReachesTheNextSolve) {
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 2, 1.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  ASSERT_EQ(OB_chg_con_linear_term(h, 0, 1, 5.0), 0);
  std::vector<double> jac;
  solver.onSolve = [&](OBX_context *ctx) { jac = linearJacobian(ctx); };
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 1}, {1, 2}}));
  EXPECT_EQ(jac, (std::vector<double>{5.0, 1.0}));
  // A change to 0 removes the pair; the row is left without structure.
  ASSERT_EQ(OB_chg_con_linear_term(h, 1, 2, 0.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 1, 1.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 1}}));
  EXPECT_EQ(h->app_cType[1], 1);  // constant, ignored with the warning
}

TEST_F(PatternTest, ConstantChangeReusesEveryPattern) {
  EvalCallback *cb = addCallback();
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  // The pointers are kept as well as the positions: equal addresses after the next solve show that
  // the arrays were kept in place, which a comparison of contents alone could not tell.
  const int32_t *pattern = h->app_jacIndexCons;
  const int64_t *entryPos = h->modelInstance->jacEntryPos;
  const std::vector<int64_t> cbPos(cb->jacPos, cb->jacPos + cb->nnzJ);
  // Constants do not touch the structure, so neither change may trigger a new assembly.
  ASSERT_EQ(OB_chg_obj_constant(h, 7.0), 0);
  ASSERT_EQ(OB_chg_con_constant(h, 1, -2.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->app_jacIndexCons, pattern);
  EXPECT_EQ(h->modelInstance->jacEntryPos, entryPos);
  EXPECT_EQ(std::vector<int64_t>(cb->jacPos, cb->jacPos + cb->nnzJ), cbPos);
  EXPECT_EQ(*h->modelInstance->objConstant, 7.0);
  EXPECT_EQ(h->app_cConstants[1], -2.0);
  // Applied once: a further solve keeps the constants.
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(*h->modelInstance->objConstant, 7.0);
  EXPECT_EQ(h->app_cConstants[1], -2.0);
}

// The declared entries (1, 2), (0, 0), (1, 0) sit at positions 3, 0, 2 of the first pattern. The
// new pair (0, 2) is sorted in before row 1 and moves them to 4, 0, 3. Deleting (0, 1) brings them
// back to 3, 0, 2. Positions kept from an earlier solve would reach the wrong pairs.
TEST_F(PatternTest, CallbackPositionsFollowAPatternThatGrowsAndShrinks) {
  EvalCallback *cb = addCallback();
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  const Pairs declared{{1, 2}, {0, 0}, {1, 0}};
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 0}, {0, 1}, {1, 0}, {1, 2}}));
  EXPECT_EQ(callbackJacobian(h, cb), declared);

  // A new pair ahead of the callback's entries moves their positions.
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 2, 4.0), 0);
  std::vector<double> jac;
  // The hook stays installed for the solve after the deletion as well, so jac is refreshed there
  // without being set up again.
  solver.onSolve = [&](OBX_context *ctx) { jac = linearJacobian(ctx); };
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}}));
  EXPECT_EQ(callbackJacobian(h, cb), declared);
  EXPECT_EQ(jac, (std::vector<double>{0.0, 2.0, 4.0, 0.0, 0.0}));

  // Deleting a pair shrinks the pattern; every position stays inside it.
  ASSERT_EQ(OB_del_con_linear_term(h, 0, 1), 0);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 0}, {0, 2}, {1, 0}, {1, 2}}));
  EXPECT_EQ(callbackJacobian(h, cb), declared);
  EXPECT_EQ(jac, (std::vector<double>{0.0, 4.0, 0.0, 0.0}));
}

// The crossed bounds 1.0 and 0.0 on variable 2 make the solve fail with -205 after the patterns
// were built. Once the bound is repaired, the model must accept a new linear term and assemble
// again, with linear, quadratic and callback entries all finding their new positions.
TEST_F(PatternTest, FailedSolveAfterTheAssemblyLeavesAModelThatAssemblesAgain) {
  EvalCallback *cb = addCallback();
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 1, 2, 1.0), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 2, 1.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 2, 0.0), 0);
  EXPECT_EQ(OB_solve(h), -205);  // not sticky
  ASSERT_EQ(OB_set_var_upbnd(h, 2, 2.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 1, 3.0), 0);
  std::vector<double> jac;
  solver.onSolve = [&](OBX_context *ctx) {
    // Linear terms, then the quadratic term x1·x2 at x = (1, 2, 3).
    jac = linearJacobian(ctx);
    // The scratch gradient is required by the call but not checked, since the only quadratic term
    // belongs to a constraint.
    std::vector<double> grad(3, 0.0);
    const double x[3] = {1.0, 2.0, 3.0};
    addQuadraticGradient(ctx->modelInstance->quadraticStore, x, grad.data(), jac.data());
  };
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(callbackJacobian(h, cb), (Pairs{{1, 2}, {0, 0}, {1, 0}}));
  // At x = (1, 2, 3) the derivative of x1·x2 is 3 for x1 and 2 for x2. Entry (0, 1) is thus the
  // linear 2.0 plus 3.0, entry (0, 2) is 2.0 and entry (1, 1) is the new linear 3.0. The zeros
  // belong to the callback alone.
  EXPECT_EQ(jac, (std::vector<double>{0.0, 2.0 + 3.0, 2.0, 0.0, 3.0, 0.0}));
}

// The Hessian pattern is assembled once: a quadratic term offered after a solve that failed
// past the assembly would be left out of it, so it is refused.
TEST_F(PatternTest, QuadraticTermAfterAFailedSolveIsRefusedNotLeftOut) {
  ASSERT_EQ(OB_add_con_quadratic_term(h, 0, 1, 2, 1.0), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 2, 1.0), 0);
  ASSERT_EQ(OB_set_var_upbnd(h, 2, 0.0), 0);
  EXPECT_EQ(OB_solve(h), -205);
  // Discards what the failed solve printed, so the next comparison sees only the refusal.
  h.takeOutput();
  EXPECT_EQ(OB_add_con_quadratic_term(h, 1, 0, 0, 1.0), OBX_RC_CALL_REFUSED);
  EXPECT_EQ(h.takeOutput(),
            "ERROR: OB_add_con_quadratic_struct() cannot be called to modify the existing "
            "problem\n       after its quadratic structure was assembled for a solve.\n");
  // The refused term was not stored, so the model still matches its assembled Hessian.
  EXPECT_EQ(h->modelInstance->quadraticStore->numTerms, 1);
}

// A model marked as assembled reads the callbacks' entries back from the patterns it was
// assembled (or copied) with; without them the solve ends with the internal error instead of
// reading stray positions.
TEST_F(PatternTest, AssembledModelWithoutItsPatternsEndsWithTheInternalError) {
  addCallback();
  // Setting the flags by hand claims an assembly that never ran, so the callback's entries have no
  // pattern to be found in. The empty call list at the end shows that the solve stops before the
  // hand-over to the solver.
  h->modelInstance->hessAssembled = 1;
  h->modelInstance->jacAssembled = 1;
  EXPECT_EQ(OB_solve(h), -600);
  EXPECT_EQ(h.takeOutput(), "ERROR: Callback 0 has no position in the assembled pattern.\n");
  EXPECT_TRUE(solver.calls.empty());
}

// The objective terms on (0, 1) and (1, 0) mean the same product, so they merge into 5·x0·x1. The
// Hessian keeps only pairs with row not above column: the callback's (1, 0) is stored as (0, 1)
// and adds no fourth entry.
TEST_F(PatternTest, QuadraticTermsGetJacobianEntriesAndAMergedHessian) {
  // Objective 2·x0·x1 + 3·x1·x0 + x1²; constraint 1: x0·x2.
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_add_con_quadratic_term(h, 1, 0, 2, 1.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 0, 3.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 1, 1.0), 0);
  ASSERT_EQ(OB_add_con_linear_term(h, 0, 0, 1.0), 0);
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_eval_callback_one(h, 1, routineA, &cb), 0);
  const int v1[1] = {1};
  const int v2[1] = {0};
  ASSERT_EQ(OB_set_cb_hess(h, cb, 1, v1, v2, routineB), 0);
  // The empty gradient pattern keeps the callback out of the Jacobian, so the entries checked
  // below come from the linear and quadratic terms alone.
  ASSERT_EQ(OB_set_cb_grad(h, cb, 0, nullptr, 0, nullptr, nullptr, routineB), 0);
  double obj = 0.0;
  std::vector<double> hess;
  solver.onSolve = [&](OBX_context *ctx) {
    const double x[3] = {1.0, 2.0, 3.0};
    double c[2] = {0.0, 0.0};
    evalQuadraticTerms(ctx->modelInstance->quadraticStore, x, &obj, c);
    hess.assign(static_cast<size_t>(ctx->app_nnzH), 0.0);
    // The multipliers start with the constraints, so index 1 weights constraint 1 by 10.0.
    // Constraint 0 has no quadratic term and stays at 0.0.
    const double lambda[5] = {0.0, 10.0, 0.0, 0.0, 0.0};
    addQuadraticHessian(ctx->modelInstance->quadraticStore, EVALH, x, lambda, 1.0, nullptr,
                        hess.data(), nullptr);
  };
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->hessoptUsed, 1);
  ASSERT_EQ(h->app_nnzH, 3);
  EXPECT_EQ((Pairs{{h->app_hessIndexRows[0], h->app_hessIndexCols[0]},
                   {h->app_hessIndexRows[1], h->app_hessIndexCols[1]},
                   {h->app_hessIndexRows[2], h->app_hessIndexCols[2]}}),
            (Pairs{{0, 1}, {0, 2}, {1, 1}}));
  // The two objective terms on (0, 1) became one; the callback entry shares their position.
  const QuadraticTermStore *q = h->modelInstance->quadraticStore;
  // Objective terms come first in the store and the constraint terms follow by row. After the
  // merge the objective owns terms 0 and 1, and constraint 1 owns term 2, hence the range from 2
  // to 3.
  EXPECT_EQ(q->numObjTerms, 2);
  EXPECT_EQ(q->numConTerms, 1);
  EXPECT_EQ(q->objRange[1], 2);
  EXPECT_EQ(q->conStart[1], 2);
  EXPECT_EQ(q->conStart[2], 3);
  EXPECT_EQ(cb->hessPos[0], 0);
  // With x = (1, 2, 3), 5·x0·x1 gives 10 and x1² gives 4, so the objective is 14.
  EXPECT_EQ(obj, 5.0 * 1.0 * 2.0 + 2.0 * 2.0);
  // By position: (0, 1) holds the merged coefficient 5, (0, 2) holds coefficient 1 times the
  // multiplier 10, and (1, 1) holds 2 as the second derivative of x1².
  EXPECT_EQ(hess, (std::vector<double>{5.0, 10.0, 2.0}));
  // Constraint 0 has its linear entry, constraint 1 one entry per variable of its quadratic term.
  EXPECT_EQ(jacobianPattern(h), (Pairs{{0, 0}, {1, 0}, {1, 2}}));
  // jacStart and jacCount describe the Jacobian entries of the quadratic terms only: constraint 1
  // starts at 0 and has two, one for x0 and one for x2. The linear entry of constraint 0 does not
  // count.
  EXPECT_EQ(q->jacStart[1], 0);
  EXPECT_EQ(q->jacCount[1], 2);
}

// Parameter 1008 selects the Hessian. With 2 no pattern is built, and the two terms on the same
// pair also stay separate in the store. Switching to 1 must then still assemble the Hessian,
// although the model has been solved before.
TEST_F(PatternTest, QuasiNewtonHessianHasNoPatternUntilTheExactOneIsAsked) {
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 1, 2.0), 0);
  ASSERT_EQ(OB_add_obj_quadratic_term(h, 1, 0, 1.0), 0);
  ASSERT_EQ(OB_set_int_param(h, 1008, 2), 0);
  ASSERT_EQ(OB_solve(h), 0);
  EXPECT_EQ(h->app_nnzH, 0);
  EXPECT_EQ(h->app_hessIndexRows, nullptr);
  EXPECT_EQ(h->modelInstance->quadraticStore->numObjTerms, 2);
  // A later solve with the exact Hessian gets the pattern the terms' positions refer to.
  ASSERT_EQ(OB_set_int_param(h, 1008, 1), 0);
  std::vector<double> hess;
  solver.onSolve = [&](OBX_context *ctx) {
    const double lambda[5] = {0, 0, 0, 0, 0};
    // The terms are added into app_hess itself, so the result also shows that the array is zero at
    // the hand-over: 2.0 + 1.0 = 3.0 with nothing left over. The values are copied out so that
    // they can be compared after the solve.
    addQuadraticHessian(ctx->modelInstance->quadraticStore, EVALH, ctx->app_x, lambda, 1.0, nullptr,
                        ctx->app_hess, nullptr);
    hess.assign(ctx->app_hess, ctx->app_hess + ctx->app_nnzH);
  };
  ASSERT_EQ(OB_solve(h), 0);
  ASSERT_EQ(h->app_nnzH, 1);
  EXPECT_EQ(h->app_hessIndexRows[0], 0);
  EXPECT_EQ(h->app_hessIndexCols[0], 1);
  EXPECT_EQ(hess, (std::vector<double>{3.0}));
}

TEST_F(PatternTest, ObjectiveGradientPatternAndItsDeletions) {
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 1.5), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 0, 0.5), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 1, 0.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  int nnz = 0;
  ASSERT_EQ(OB_get_objgrad_nnz(h, &nnz), 0);
  EXPECT_EQ(nnz, 2);
  int vars[3] = {-1, -1, -1};
  double grad[3] = {0, 0, 0};
  ASSERT_EQ(OB_get_objgrad_values(h, vars, grad), 0);
  EXPECT_EQ(vars[0], 0);
  EXPECT_EQ(grad[0], 2.0);
  EXPECT_EQ(vars[1], 1);
  // Deleting every term leaves an objective without structure.
  const int both[2] = {0, 1};
  ASSERT_EQ(OB_del_obj_linear_struct(h, 2, both), 0);
  ASSERT_EQ(OB_solve(h), 0);
  ASSERT_EQ(OB_get_objgrad_nnz(h, &nnz), 0);
  EXPECT_EQ(nnz, 0);
  // Type -1 is the same value an objective without terms has in a model that was never given one.
  EXPECT_EQ(h->app_objType, -1);
  EXPECT_EQ(*h->modelInstance->linearStore->objHasTerms, 0);
}

// The new row has index 2, beyond the rows the last assembly covered. The row calls must answer
// with zero entries instead of reading past the old row starts, and the gradient call must cope
// with a fourth variable the last solve did not know.
TEST_F(PatternTest, ConstraintsAddedAfterASolveHaveNoEntries) {
  ASSERT_EQ(OB_add_con_linear_term(h, 1, 1, 1.0), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 1.0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  int index = -1;
  ASSERT_EQ(OB_add_con(h, &index), 0);
  ASSERT_EQ(OB_add_var(h, nullptr), 0);
  int nnz = -1;
  EXPECT_EQ(OB_get_jacobian_nnz_one(h, index, &nnz), 0);
  EXPECT_EQ(nnz, 0);
  int vars[4];
  double jac[4];
  EXPECT_EQ(OB_get_jacobian_values_one(h, index, vars, jac), 0);
  double grad[4];
  EXPECT_EQ(OB_get_objgrad_values_all(h, grad), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, index, 1.0), 0);
  EXPECT_EQ(OB_solve(h), 0);
  // The next assembly covers the new row too: the only entry is (1, 1), so the end of row 2 is
  // still 1.
  EXPECT_EQ(h->app_jacConStart[index + 1], 1);
}

// Rows with terms added to a solved model, as a node's cuts are: the next assembly gives the
// pattern, entry positions and Jacobian that one assembly of the whole model gives, whether the
// new terms all lie in new rows (only they are ordered) or one reaches an old row.
struct Term {
  int con, var;
  double coef;
};
struct AddedRows {
  const char *name;
  std::vector<Term> before;  // on rows 0 and 1 of the fixture's model
  int32_t newRows;
  std::vector<Term> after;
};

class RowsAddedAfterASolve : public ::testing::TestWithParam<AddedRows> {};

// This is a void function because ASSERT_EQ returns from the function it stands in. A failure here
// ends the helper but not the calling test.
void addTerms(OBX_context *ctx, const std::vector<Term> &terms) {
  std::vector<int> cons, vars;
  std::vector<double> coefs;
  for (const Term &t : terms) {
    cons.push_back(t.con);
    vars.push_back(t.var);
    coefs.push_back(t.coef);
  }
  ASSERT_EQ(OB_add_con_linear_struct(ctx, static_cast<int64_t>(terms.size()), cons.data(),
                                     vars.data(), coefs.data()),
            0);
}

// Holds copies only, so a snapshot outlives the context it was taken from.
struct Assembled {
  Pairs pattern;
  Pairs entries;  // each term's pair through its position
  std::vector<double> jac;
  std::vector<int64_t> conStart;
};

// Walks the terms, not the pattern: two terms on one pair give two equal entries. The row starts
// have one more element than there are rows, the last being the number of entries. For two old
// rows with one term each and two empty new rows they are 0, 1, 2, 2, 2.
Assembled assembledOf(OBX_context *ctx) {
  Assembled a;
  a.pattern = jacobianPattern(ctx);
  const ModelInstance *model = ctx->modelInstance;
  for (int64_t e = 0; e < model->linearStore->numConTerms; e++) {
    const int64_t p = model->jacEntryPos[e];
    a.entries.emplace_back(ctx->app_jacIndexCons[p], ctx->app_jacIndexVars[p]);
  }
  a.jac = linearJacobian(ctx);
  a.conStart.assign(ctx->app_jacConStart, ctx->app_jacConStart + ctx->app_m + 1);
  return a;
}

// The same terms are loaded along two paths: grown solves in between and adds rows later, whole
// gets all rows and terms before its only solve. Each snapshot is taken inside onSolve, at the
// hand-over, and everything must agree. Equal patterns alone would not show a term that points to
// the wrong position.
TEST_P(RowsAddedAfterASolve, AssembleAsTheWholeModelDoes) {
  const AddedRows &c = GetParam();
  SolveStandIn solver;
  Assembled grown, whole;
  {
    ModelContext h;
    ASSERT_EQ(OB_add_vars(h, 4, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
    addTerms(h, c.before);
    ASSERT_EQ(OB_solve(h), 0);
    ASSERT_EQ(OB_add_cons(h, c.newRows, nullptr), 0);
    addTerms(h, c.after);
    solver.onSolve = [&](OBX_context *ctx) { grown = assembledOf(ctx); };
    ASSERT_EQ(OB_solve(h), 0);
  }
  {
    ModelContext h;
    ASSERT_EQ(OB_add_vars(h, 4, nullptr), 0);
    // All rows are created up front here, so the row numbers in the second term list mean the same
    // rows as in the grown model.
    ASSERT_EQ(OB_add_cons(h, 2 + c.newRows, nullptr), 0);
    addTerms(h, c.before);
    addTerms(h, c.after);
    solver.onSolve = [&](OBX_context *ctx) { whole = assembledOf(ctx); };
    ASSERT_EQ(OB_solve(h), 0);
  }
  EXPECT_EQ(grown.pattern, whole.pattern);
  EXPECT_EQ(grown.entries, whole.entries);
  EXPECT_EQ(grown.jac, whole.jac);
  EXPECT_EQ(grown.conStart, whole.conStart);
}

// In the repeated-pair case row 2 sorts to (2, 1), (2, 3), with 1.0 + 5.0 = 6.0 on the second. In
// the old-row case the term (0, 2) goes in ahead of (1, 3) and moves it from position 1 to 2, so
// appending behind the old entries would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowsAddedAfterASolve,
    ::testing::Values(
        AddedRows{"NewRowsOnly", {{1, 2, 1.0}, {0, 3, 2.0}, {0, 1, -1.0}}, 2,
                  {{3, 2, 1.5}, {2, 3, 1.0}, {2, 0, 4.0}, {3, 0, -2.0}}},
        AddedRows{"NewRowsInOrder", {{1, 2, 1.0}, {0, 3, 2.0}}, 2,
                  {{2, 0, 1.0}, {2, 3, 2.0}, {3, 1, -1.0}, {3, 1, 2.0}}},
        AddedRows{"RepeatedPairInANewRow", {{0, 1, 1.0}, {1, 0, 1.0}}, 1,
                  {{2, 3, 1.0}, {2, 1, 2.0}, {2, 3, 5.0}}},
        AddedRows{"NewRowsAfterAnEmptyLastRow", {{0, 2, 1.0}}, 2, {{3, 1, 1.0}, {2, 2, 3.0}}},
        AddedRows{"ATermInAnOldRow", {{0, 1, 1.0}, {1, 3, 1.0}}, 1,
                  {{2, 0, 1.0}, {0, 2, 2.0}}},
        AddedRows{"NewRowsWithoutTerms", {{0, 1, 1.0}, {1, 2, 3.0}}, 2, {}}),
    [](const ::testing::TestParamInfo<AddedRows> &info) { return std::string(info.param.name); });

// The linear pairs (1, 0) and (0, 1) and the callback pairs (1, 1) and (1, 0) merge into three
// sorted entries, with (1, 0) shared. The callback declared (1, 1) first, so its positions are 2
// and then 1.
TEST(ResidualPatternTest, LinearAndCallbackEntriesMerge) {
  ModelContext h;
  ASSERT_EQ(OB_add_vars(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_rsds(h, 2, nullptr), 0);
  ASSERT_EQ(OB_add_rsd_linear_term(h, 1, 0, 2.0), 0);
  ASSERT_EQ(OB_add_rsd_linear_term(h, 0, 1, 1.0), 0);
  EvalCallback *cb = nullptr;
  ASSERT_EQ(OB_add_lsq_eval_callback_one(h, 1, routineA, &cb), 0);
  const int rsds[2] = {1, 1};
  const int vars[2] = {1, 0};
  ASSERT_EQ(OB_set_cb_rsd_jac(h, cb, 2, rsds, vars, routineB), 0);
  SolveStandIn solver;
  ASSERT_EQ(OB_solve(h), 0);
  ASSERT_EQ(h->app_nnzRsdJac, 3);
  const Pairs pattern{
      {static_cast<int>(h->app_rsdJacIndexRsds[0]), static_cast<int>(h->app_rsdJacIndexVars[0])},
      {static_cast<int>(h->app_rsdJacIndexRsds[1]), static_cast<int>(h->app_rsdJacIndexVars[1])},
      {static_cast<int>(h->app_rsdJacIndexRsds[2]), static_cast<int>(h->app_rsdJacIndexVars[2])}};
  EXPECT_EQ(pattern, (Pairs{{0, 1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(cb->rsdJacPos[0], 2);
  EXPECT_EQ(cb->rsdJacPos[1], 1);
  // The context's own array holds 1.0 everywhere at this point, so the linear values are summed
  // into a separate zeroed vector. Its last entry stays 0.0 because only the callback reaches (1,
  // 1).
  for (int k = 0; k < 3; k++) EXPECT_EQ(h->app_rsdJac[k], 1.0);
  std::vector<double> rsdJac(3, 0.0);
  addLinearRsdJacobian(h->modelInstance->linearStore, nullptr, rsdJac.data());
  EXPECT_EQ(rsdJac, (std::vector<double>{1.0, 2.0, 0.0}));
}

// Every allocation of a solve may fail: the solve returns -503 with the mutex released, and the
// next solve assembles the same patterns as one that never failed.
TEST(SolveMemoryTest, EveryFailedAllocationLeavesAModelThatSolves) {
  // The model mixes linear, quadratic and callback entries so that one solve passes through the
  // allocations of each kind. It is rebuilt for every round, because a context that has already
  // solved would not repeat them all.
  auto build = [](ModelContext &h, EvalCallback **cb) {
    ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
    ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
    ASSERT_EQ(OB_add_con_linear_term(h, 0, 1, 2.0), 0);
    ASSERT_EQ(OB_add_con_quadratic_term(h, 1, 0, 2, 1.0), 0);
    ASSERT_EQ(OB_add_obj_quadratic_term(h, 0, 0, 1.0), 0);
    const int cons[1] = {1};
    ASSERT_EQ(OB_add_eval_callback(h, 1, 1, cons, routineA, cb), 0);  // dense patterns
  };
  ModelContext reference;
  EvalCallback *referenceCb = nullptr;
  build(reference, &referenceCb);
  SolveStandIn solver;
  ASSERT_EQ(OB_solve(reference), 0);
  const Pairs expected = jacobianPattern(reference);
  const Pairs expectedCb = callbackJacobian(reference, referenceCb);

  bool solved = false;
  // Each round lets a later allocation fail. The loop ends when the solve makes no more
  // allocations than failAt, meaning the failure was never reached: with 5 allocations, rounds 0
  // to 4 fail and round 5 must return 0.
  for (long failAt = 0; !solved; failAt++) {
    ModelContext h;
    EvalCallback *cb = nullptr;
    build(h, &cb);
    int code;
    long allocations;
    {
      // The block limits the failure to this one solve. The count has to be read before the object
      // goes out of scope, and the repeated solve below must run with allocations working again.
      AllocationFailure failure(failAt);
      code = OB_solve(h);
      allocations = failure.count();
    }
    solved = allocations <= failAt;
    if (solved) {
      EXPECT_EQ(code, 0);
      break;
    }
    ASSERT_EQ(code, -503) << "allocation " << failAt;
    // Getting the lock shows that the failed solve let go of it. It is released again at once,
    // since the next solve works on the same context.
    EXPECT_EQ(pthread_mutex_trylock(&h->mutex), 0) << "allocation " << failAt;
    pthread_mutex_unlock(&h->mutex);
    // The second solve runs on the very model whose assembly was cut short, so half-built patterns
    // must be neither reused nor counted as finished. The results are compared with the reference
    // that never failed.
    ASSERT_EQ(OB_solve(h), 0) << "allocation " << failAt;
    EXPECT_EQ(jacobianPattern(h), expected) << "allocation " << failAt;
    EXPECT_EQ(callbackJacobian(h, cb), expectedCb) << "allocation " << failAt;
    EXPECT_EQ(h->app_nnzH, reference->app_nnzH) << "allocation " << failAt;
  }
}

}  // namespace
