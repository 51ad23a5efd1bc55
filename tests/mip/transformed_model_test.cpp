// The transformed model of the integer-variable strategies: the messages, the problem built in
// the sub-context (sizes, start point, multiplier layout, pairs), the forwarding routines of
// the older interface, and whole solves through both interfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test_hooks.h"
#include "mip/transformed_model.h"
#include "mip_test_model.h"
#include "older_mip_model.h"
#include "support/context_fixture.h"
#include "support/test_support.h"

namespace {

// Drives two interfaces to the same transformation: relaxing an integer variable, or replacing a
// binary b by a pair with an added variable y, the row b + y = 1 and the condition b y = 0. In the
// older interface the user routines write what they are passed into a record reached through a
// global pointer, so a test can tell whether master sizes or enlarged sizes arrived. Some tests
// stop after the build and call the sub-context's callbacks by hand, then release the object;
// others run a whole solve. The current interface is observed through a replaceable solve driver
// that copies the sub-context into a snapshot.
constexpr int kParamIntvarStrategy = 2030;

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Publishes its own record to the model's user routines through olderMipRecord, which is why the
// pointer must not outlive the fixture. A test defines the model first, then sets strategies, and
// then calls either solve() or build(); each build() needs a matching release().
class OlderTransformedTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    olderMipRecord = &record;
  }
  void TearDown() override {
    // Detached before the base class tears the context down, in the reverse order of SetUp.
    olderMipRecord = nullptr;
    ContextTest::TearDown();
  }
  // The user pointer of the older interface is also the output routine's: the capture's.
  int solve() {
    // Both arrays are reset on every call, so a repeated solve, as in the allocation loop, does
    // not see the values of the one before. The multiplier array has room for the constraints plus
    // the variables.
    x.assign(kOlderN, 0.0);
    lambda.assign(kOlderN + kOlderM, 0.0);
    return OBX_mip_solve(ctx, x.data(), lambda.data(), 0, &obj, nullptr, nullptr, nullptr,
                         nullptr, nullptr, &out);
  }
  // Builds the transformed problem only; the caller releases it.
  MINLPtransformed *build() {
    MINLPtransformed *t = MINLPtransformedCreate(ctx);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A
    // failure here is recorded and the test goes on.
    EXPECT_EQ(MINLPsolveTransformed(ctx, t), 0);
    // No solve call supplies the user pointer on this path, so it is stored by hand. The tests
    // then pass evalData itself as the user argument of the sub-context's callbacks.
    t->evalData->userParams = &out;
    return t;
  }
  void release(MINLPtransformed *t) {
    MINLPtransformedRelease(t);
    MINLPtransformedFree(t);
    // The context must not keep a pointer to the object that was just freed.
    EXPECT_EQ(ctx->transformed, nullptr);
  }

  OlderMipRecord record;
  std::vector<double> x, lambda;
  // Starts at a value that differs from the expected optimum 0, so the objective check passes only
  // if the solve wrote it.
  double obj = -1.0;
};

// Value 1 of the global option relaxes the binary and the general integer together, hence the
// count of 2 in the message.
TEST_F(OlderTransformedTest, RelaxOptionSolvesContinuously) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, kParamIntvarStrategy, 1), 0);
  out.text.clear();
  EXPECT_EQ(solve(), 0);
  EXPECT_TRUE(contains(out.text,
                       "\nModel with integer variables has been modified.\n"
                       "Option 'mip_intvar_strategy' is set to 'relax'.\n"
                       "Relaxing 2 integer variables.\n"))
      << out.text;
  EXPECT_FALSE(contains(out.text, "Transforming"));
  // 0.3 for a binary and 1.6 for an integer are possible only once integrality has been dropped.
  EXPECT_NEAR(x[0], 0.3, 1e-5);
  EXPECT_NEAR(x[1], 1.6, 1e-5);
  EXPECT_NEAR(x[2], 1.0, 1e-5);
  EXPECT_NEAR(obj, 0.0, 1e-8);
  // 2.9 equals 0.3 + 1.6 + 1.0; it is read from the master's own array, so the sub-solve's result
  // must have been copied back.
  EXPECT_NEAR(ctx->app_c[0], 2.9, 1e-5);
  EXPECT_EQ(ctx->returnCode, 0);
  EXPECT_GT(OBX_get_number_FC_evals(ctx), 0);
  EXPECT_EQ(OBX_get_mip_incumbent_x(ctx, x.data()), 0);
  EXPECT_EQ(record.largestN, kOlderN);  // the routines only ever see the master's size
  EXPECT_EQ(ctx->transformed, nullptr);
  EXPECT_TRUE(mutexFree(ctx));
}

// Uses per-variable strategies only: variable 0 becomes a pair (2) and variable 1 is relaxed (1).
// The global option stays unset, so the expected log has no "Option" line.
TEST_F(OlderTransformedTest, MpecBinaryBuildsPairRowAndStart) {
  const double x0[kOlderN] = {0.3, 2.0, 1.0};
  // Constraint multipliers come first, then those of the variables: 0.5 belongs to the row, and
  // 0.1, 0.2, 0.3 to the three variables.
  const double lambda0[kOlderM + kOlderN] = {0.5, 0.1, 0.2, 0.3};
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes, x0, lambda0), 0);
  ASSERT_EQ(OBX_mip_set_intvar_strategy(ctx, 0, 2), 0);
  ASSERT_EQ(OBX_mip_set_intvar_strategy(ctx, 1, 1), 0);
  ASSERT_EQ(OBX_set_mip_node_callback64(ctx, olderMipNode), 0);
  // The log is compared as a whole below, so anything written during the definition has to go
  // first.
  out.text.clear();
  MINLPtransformed *t = build();
  // Then the sub-context's own definition line, written into the master's log.
  EXPECT_EQ(out.text,
            "\nModel with integer variables has been modified.\n"
            "Relaxing 1 integer variable.\n"
            "Transforming 1 binary variable to a complementarity constraint.\n"
            "WARNING: There are no integer variables.  Switching to continuous solver.\n");
  OBX_context *sub = t->sub;
  // Three variables plus one added for the binary; likewise one row plus the linking row.
  ASSERT_EQ(sub->app_n, 4);
  ASSERT_EQ(sub->app_m, 2);
  EXPECT_EQ(sub->isIntvarSub, 1);
  // The sub-context must not carry a strategy of its own, or solving it could start another
  // transformation.
  EXPECT_EQ(sub->mip_intvar_strategy, 0);
  EXPECT_EQ(sub->mipHasIntVars, 0);
  EXPECT_DOUBLE_EQ(sub->app_x[3], 0.7);  // 1 - x_b
  const std::vector<double> lambdaSub(sub->app_lambda, sub->app_lambda + 6);
  // The new row's zero goes in after the master's row and the new variable's zero at the very end:
  // {0.5, 0 | 0.1, 0.2, 0.3, 0}. Appending both at the end would shift the variable multipliers
  // onto the wrong entries.
  EXPECT_EQ(lambdaSub, (std::vector<double>{0.5, 0.0, 0.1, 0.2, 0.3, 0.0}));
  EXPECT_EQ(sub->app_xLoBnds[3], 0.0);
  EXPECT_EQ(sub->app_xUpBnds[3], 1.0);
  // Equal bounds make the added row an equation, x0 + x3 = 1.
  EXPECT_EQ(sub->app_cLoBnds[1], 1.0);
  EXPECT_EQ(sub->app_cUpBnds[1], 1.0);
  // The master's three entries keep positions 0 to 2; the linking row adds entries 3 and 4, for
  // variables 0 and 3.
  ASSERT_EQ(sub->app_nnzJ, 5);
  EXPECT_EQ(sub->app_jacIndexCons[3], 1);
  EXPECT_EQ(sub->app_jacIndexVars[3], 0);
  EXPECT_EQ(sub->app_jacIndexVars[4], 3);
  // x0 and x3 are complementary. Together with x0 + x3 = 1 this leaves only (0, 1) and (1, 0).
  ASSERT_EQ(sub->app_numCompCons, 1);
  EXPECT_EQ(sub->app_compConsIndex1[0], 0);
  EXPECT_EQ(sub->app_compConsIndex2[0], 3);
  EXPECT_EQ(sub->app_varAdded[3], 1);

  // Forwarded evaluations: the master's routine sees n = 3; the added row is evaluated here.
  const double xs[4] = {0.2, 1.0, 1.0, 0.7};
  // The gradient is filled with 9 so that an entry the forwarding routine fails to write shows up.
  double objValue = 0.0, c[2] = {0.0, 0.0}, grad[4] = {9.0, 9.0, 9.0, 9.0}, jac[5] = {};
  ASSERT_NE(sub->funcCallback64, nullptr);
  EXPECT_EQ(sub->funcCallback64(EVALFC, 4, 2, 5, 3, xs, nullptr, &objValue, c, grad, jac, nullptr,
                                nullptr, t->evalData),
            0);
  EXPECT_DOUBLE_EQ(c[0], 2.2);
  // 0.2 + 0.7. The point deliberately misses the row's bound of 1, so a value taken from the bound
  // would not pass.
  EXPECT_DOUBLE_EQ(c[1], 0.9);
  EXPECT_EQ(sub->gradCallback64(EVALGA, 4, 2, 5, 3, xs, nullptr, &objValue, c, grad, jac, nullptr,
                                nullptr, t->evalData),
            0);
  EXPECT_DOUBLE_EQ(grad[0], -0.2);
  // Was 9 before the call: the added variable is not in the objective, and its entry must be
  // written as 0, not left alone.
  EXPECT_EQ(grad[3], 0.0);
  EXPECT_EQ(jac[3], 1.0);
  EXPECT_EQ(jac[4], 1.0);
  EXPECT_EQ(record.largestN, kOlderN);
  // Without its evaluation data the routine has nothing to forward to and must answer with an
  // error code.
  EXPECT_EQ(modelCallbackFC(EVALFC, 4, 2, 5, 3, xs, nullptr, &objValue, c, grad, jac, nullptr,
                            nullptr, nullptr),
            -500);

  // The node routine sees the master's point and multipliers after the result copy.
  ASSERT_NE(sub->mipNodeCallback64, nullptr);
  // Changes the sub-context's point only; finding 4.0 in the master's app_x afterwards proves that
  // the copy took place before the user's routine ran.
  sub->app_x[1] = 4.0;
  EXPECT_EQ(sub->mipNodeCallback64(10, 4, 2, 5, 3, sub->app_x, sub->app_lambda, &objValue, c,
                                   nullptr, nullptr, nullptr, nullptr, t->evalData),
            0);
  EXPECT_EQ(record.nodeCalls, 1);
  EXPECT_EQ(record.nodeN, kOlderN);
  // Compares addresses, not values: the user's routine must be handed the master's own arrays.
  EXPECT_EQ(record.nodeX, ctx->app_x);
  EXPECT_EQ(record.nodeLambda, ctx->app_lambda);
  EXPECT_EQ(ctx->app_x[1], 4.0);
  release(t);
}

// Overwrites largestN with the n of this call, so the later check concerns the new-point call
// alone, and then asks for a stop.
int stoppingNewPoint(OBX_context *, int n, int, int64_t, const double *, const double *, double,
                     const double *, const double *, const double *, void *) {
  if (olderMipRecord) olderMipRecord->largestN = n;
  return -504;
}

TEST_F(OlderTransformedTest, ForwardedProductsAndNewPoint) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, kParamIntvarStrategy, 2), 0);
  // Option 2 by itself would leave variable 1 an integer; the per-variable setting takes
  // precedence and relaxes it.
  ASSERT_EQ(OBX_mip_set_intvar_strategy(ctx, 1, 1), 0);
  ASSERT_EQ(OBX_set_newpt_callback64(ctx, stoppingNewPoint), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, 1001, 3), 0);  // newpoint 3: the user's routine is called
  MINLPtransformed *t = build();
  OBX_context *sub = t->sub;
  const double xs[4] = {0.2, 1.0, 1.0, 0.8};
  const double lambdas[6] = {0.5, 0.0, 0.1, 0.2, 0.3, 0.0};
  // The added variable enters only the linear row: its entry of a Hessian product is 0.
  double product[4] = {1.0, 1.0, 1.0, 5.0};
  ASSERT_NE(sub->hessCallback64, nullptr);
  EXPECT_EQ(sub->hessCallback64(EVALHV, 4, 2, 5, 3, xs, lambdas, nullptr, nullptr, nullptr,
                                nullptr, nullptr, product, t->evalData),
            0);
  // The array is both the input vector and the result, so the 5 in the last position must be
  // replaced by 0.
  EXPECT_EQ(std::vector<double>(product, product + 4), (std::vector<double>{2, 2, 2, 0}));
  // A user stop in the new-point routine comes back as -504; the master's code and status stay.
  ctx->returnCode = -7;
  // Arbitrary nonzero marks: if the forwarding routine stored the user's -504 in the master, they
  // would be lost.
  ctx->status = 3;
  ASSERT_NE(sub->newptCallback64, nullptr);
  EXPECT_EQ(sub->newptCallback64(sub, 4, 2, 5, xs, lambdas, 0.0, nullptr, nullptr, nullptr,
                                 t->evalData),
            -504);
  EXPECT_EQ(record.largestN, kOlderN);
  EXPECT_EQ(ctx->returnCode, -7);
  EXPECT_EQ(ctx->status, 3);
  // Takes the marks away again before the release and the teardown.
  ctx->returnCode = 0;
  ctx->status = 0;
  release(t);
}

// A per-variable 0 overrides the global option 2 for the binary, and option 2 does not touch
// general integers. With nothing left to change, the sub-context has the master's sizes and not
// even the heading is printed.
TEST_F(OlderTransformedTest, MpecOptionKeepsGeneralIntegersAndPerVariableNone) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, kParamIntvarStrategy, 2), 0);
  ASSERT_EQ(OBX_mip_set_intvar_strategy(ctx, 0, 0), 0);  // the binary keeps its integrality
  out.text.clear();
  MINLPtransformed *t = build();
  EXPECT_EQ(out.text, "");  // nothing relaxed, no binary turned into a pair
  OBX_context *sub = t->sub;
  EXPECT_EQ(sub->app_n, kOlderN);
  EXPECT_EQ(sub->app_m, kOlderM);
  EXPECT_EQ(sub->app_numCompCons, 0);
  EXPECT_EQ(sub->app_varType[0], OBX_VARTYPE_BINARY);
  EXPECT_EQ(sub->app_varType[1], OBX_VARTYPE_INTEGER);
  EXPECT_EQ(sub->mipHasIntVars, 1);
  release(t);
}

TEST_F(OlderTransformedTest, MpecSolveEndsAtABinaryValue) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, kParamIntvarStrategy, 2), 0);
  ASSERT_EQ(OBX_mip_set_intvar_strategy(ctx, 1, 1), 0);
  out.text.clear();
  EXPECT_EQ(solve(), 0) << out.text;
  EXPECT_TRUE(contains(out.text,
                       "Option 'mip_intvar_strategy' is set to 'mpec'.\n"
                       "Relaxing 1 integer variable.\n"
                       "Transforming 1 binary variable to a complementarity constraint.\n"));
  // Either end is accepted, since a complementarity solve may settle at b = 0 or at b = 1; a small
  // product means that one factor is almost 0.
  EXPECT_NEAR(x[0] * (1.0 - x[0]), 0.0, 1e-5);  // b (1 - b) = b y = 0
  EXPECT_NEAR(x[1], 1.6, 1e-4);
  EXPECT_EQ(record.largestN, kOlderN);
  EXPECT_EQ(ctx->transformed, nullptr);
}

// Every allocation failure on the way ends with -503 or -600, releases everything (checked by the
// sanitizer build) and leaves the master's mutex free.
TEST_F(OlderTransformedTest, AllocationFailuresAreReported) {
  ASSERT_EQ(defineOlderMip(ctx, kOlderTypes), 0);
  ASSERT_EQ(OBX_set_int_param(ctx, kParamIntvarStrategy, 1), 0);
  bool finished = false;
  // Tries every seventh allocation, from 0 up to 399, and stops at the first solve that succeeds
  // because the failure point lies beyond its allocations.
  for (long failAt = 0; failAt < 400 && !finished; failAt += 7) {
    // Clears the status left by the failed attempt before the same context is solved again.
    ctx->status = 0;
    int code;
    {
      // The inner scope limits the injected failure to the solve, so that the checks and their
      // messages can allocate.
      AllocationFailure failure(failAt);
      code = solve();
    }
    if (code == 0) {
      finished = true;
      continue;
    }
    EXPECT_TRUE(code == -503 || code == -600) << "failAt " << failAt << " code " << code;
    EXPECT_EQ(ctx->transformed, nullptr);
    EXPECT_TRUE(mutexFree(ctx));
  }
  // If no attempt succeeded, the range would be too short to have covered the whole solve.
  EXPECT_TRUE(finished);
}

// The current interface: the sub-context holds a copy of the model, extended through the
// OB_ calls; the stand-in driver records the sub-context as it is handed over.
struct SubSnapshot {
  // Counts sub-contexts only; a master passing through the driver is not counted.
  int calls = 0;
  int n = 0;
  int m = 0;
  // Parallel lists: first[k] is complementary to second[k].
  std::vector<int> first, second;
  std::vector<double> x;
  std::vector<int> types;
  bool masterMutexFree = false;  // the transformed road holds no lock of the master
};
// The driver is a plain function without access to the fixture, so the snapshot and the master
// reach it through these globals.
SubSnapshot *snapshot = nullptr;
OBX_context *snapshotMaster = nullptr;

// Sits in front of both levels of solve. A master context goes on to the real routine chosen by
// mip, which builds the sub-context and comes back here with it; that one is recorded and not
// solved. Success is reported in both the field and the return value, so that the master's solve
// finishes normally.
int recordingDriver(OBX_context *ctx, int mip, double *x, double *lambda, int evalStatus,
                    double *obj, double *c, double *objGrad, double *jac, double *hess,
                    double *hessVector, void *userParams) {
  if (ctx->isIntvarSub == 0) {
    if (mip)
      return OBX_mip_solve(ctx, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                           userParams);
    return OBX_solve(ctx, x, lambda, evalStatus, obj, c, objGrad, jac, hess, hessVector,
                     userParams);
  }
  SubSnapshot &s = *snapshot;
  s.calls++;
  s.n = ctx->app_n;
  s.m = ctx->app_m;
  // The contents are copied, not the pointers, because the test reads them after the solve, when
  // the sub-context may be gone.
  s.first.assign(ctx->app_compConsIndex1, ctx->app_compConsIndex1 + ctx->app_numCompCons);
  s.second.assign(ctx->app_compConsIndex2, ctx->app_compConsIndex2 + ctx->app_numCompCons);
  s.x.assign(ctx->app_x, ctx->app_x + ctx->app_n);
  s.types.assign(ctx->app_varType, ctx->app_varType + ctx->app_n);
  // Must be tested here, while the master's solve is still in progress; after OB_solve returns it
  // would show nothing about the hand-over.
  s.masterMutexFree = mutexFree(snapshotMaster);
  ctx->returnCode = 0;
  return 0;
}

class CurrentTransformedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snapshot = &s;
    snapshotMaster = h;
  }
  void TearDown() override {
    // Only one test installs the driver, but the hook is global and would otherwise stay active
    // for later tests, with a null snapshot.
    testHooks.solveDriver = nullptr;
    snapshot = nullptr;
    snapshotMaster = nullptr;
  }
  ModelContext h;
  SubSnapshot s;
};

TEST_F(CurrentTransformedTest, RelaxSolvesTheLinearRelaxation) {
  defineSmallMilp(h);
  ASSERT_EQ(OB_set_int_param(h, kParamIntvarStrategy, 1), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string text = h.takeOutput();
  EXPECT_TRUE(contains(text,
                       "\nModel with integer variables has been modified.\n"
                       "Option 'mip_intvar_strategy' is set to 'relax'.\n"
                       "Relaxing 1 integer variable.\n"))
      << text;
  // Begins at -1 so that the expected 0 has to come from the call.
  int status = -1;
  double objValue = 0.0, xs[2], lambdas[3];
  EXPECT_EQ(OB_get_solution(h, &status, &objValue, xs, lambdas), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(xs[0], 1.0, 1e-6);  // min x0 + 2 x1 with x0 + x1 >= 1
  EXPECT_NEAR(xs[1], 0.0, 1e-6);
  EXPECT_NEAR(objValue, 1.0, 1e-6);
  EXPECT_EQ(h->transformed, nullptr);
}

// The model copy carries the master's own strategies: the sub-solve, still mixed-integer here,
// must not transform again.
TEST_F(CurrentTransformedTest, PerVariableRelaxTransformsOnce) {
  MipStandIns standIns;
  defineSmallMilp(h);
  // Makes the second variable an integer too, so that relaxing variable 0 still leaves a
  // mixed-integer problem to solve.
  ASSERT_EQ(OB_set_var_type(h, 1, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_set_mip_intvar_strategy(h, 0, 1), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string text = h.takeOutput();
  EXPECT_TRUE(contains(text, "\nModel with integer variables has been modified.\n"
                             "Relaxing 1 integer variable.\n"));
  // The first and the last occurrence coincide, so the heading was printed exactly once.
  EXPECT_EQ(text.find("Model with integer variables"),
            text.rfind("Model with integer variables"));
  EXPECT_FALSE(contains(text, "Option 'mip_intvar_strategy'"));
  EXPECT_EQ(standIns.treeCalls, 1);  // the sub-context's own mixed-integer search
}

// Four continuous variables already form the pairs (0, 1) and (2, 3); variables 4 to 6 are binary.
// The model has no rows of its own, so each row in the sub-context comes from the transformation.
TEST_F(CurrentTransformedTest, MpecAppendsPairsAfterTheMastersPairs) {
  ASSERT_EQ(OB_add_vars(h, 7, nullptr), 0);
  const double lo[7] = {0, 0, 0, 0, 0, 0, 0};
  const double up[7] = {5, 5, 5, 5, 1, 1, 1};
  const int types[7] = {0, 0, 0, 0, 2, 2, 2};
  ASSERT_EQ(OB_set_var_lobnds_all(h, lo), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, up), 0);
  ASSERT_EQ(OB_set_var_types_all(h, types), 0);
  const int vars[7] = {0, 1, 2, 3, 4, 5, 6};
  const double coefs[7] = {1, 1, 1, 1, 1, 2, 3};
  ASSERT_EQ(OB_add_obj_linear_struct(h, 7, vars, coefs), 0);
  const int ccTypes[2] = {0, 0};
  const int first[2] = {0, 2};
  const int second[2] = {1, 3};
  ASSERT_EQ(OB_set_compcons(h, 2, ccTypes, first, second), 0);
  // Respects the existing pairs (1 with 0, 0 with 1); the fractional 0.3 gives the first added
  // variable a start of 1 - 0.3 = 0.7.
  const double start[7] = {1, 0, 0, 1, 0.3, 1, 0};
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  ASSERT_EQ(OB_set_int_param(h, kParamIntvarStrategy, 2), 0);
  testHooks.solveDriver = recordingDriver;
  EXPECT_EQ(OB_solve(h), 0);
  EXPECT_TRUE(contains(h.takeOutput(),
                       "Transforming 3 binary variables to complementarity constraints.\n"));
  ASSERT_EQ(s.calls, 1);
  // 7 + 3 variables and 0 + 3 rows, one of each per binary.
  EXPECT_EQ(s.n, 10);
  EXPECT_EQ(s.m, 3);
  // The master's pairs keep their places; after them binaries 4, 5, 6 are matched with the added
  // variables 7, 8, 9.
  EXPECT_EQ(s.first, (std::vector<int>{0, 2, 4, 5, 6}));
  EXPECT_EQ(s.second, (std::vector<int>{1, 3, 7, 8, 9}));
  EXPECT_DOUBLE_EQ(s.x[7], 0.7);
  // Type 0 throughout: the former binaries are continuous as well, and only the pairs hold them to
  // 0 or 1.
  EXPECT_EQ(s.types, (std::vector<int>(10, 0)));
  EXPECT_TRUE(s.masterMutexFree);
  EXPECT_EQ(h->app_n, 7);  // the master keeps its own problem
  EXPECT_EQ(h->app_numCompCons, 2);
}

}  // namespace
