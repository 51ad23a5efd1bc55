// Fraction to the boundary, barrier-parameter rules, second-system right-hand sides and trial
// ratings on a small layout with two slack rows and one bound.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "barrier/barrier_mu.h"
#include "barrier/barrier_step.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// Layout: NX = 2 (x0, x1), one equality row, two slack rows, one bound on x0.
//   x:      [x0 x1 | s0 s1 | b0]        NV = 5
//   lambda: [eq | s0 s1 | b0]            NL = 4
template <class Base>
class SmallLayout : public ContextFixture<Base> {
 protected:
  // Members of the base are reached through this-> because the base depends on a template
  // parameter. The counts must agree with each other: 3 terms are 2 slacks and 1 bound, 3 rows are
  // 1 equality and 2 slack rows, lambda has 3 + 1 = 4 entries and x has 2 + 2 + 1 = 5.
  void SetUp() override {
    ContextFixture<Base>::SetUp();
    OBX_context *c = this->ctx;
    c->n = 2;
    c->barNumVars = 2;
    c->barNumEqRows = 1;
    c->barNumSlacks = 2;
    c->barNumBounds = 1;
    c->barNumTerms = 3;
    c->barNumRows = 3;
    c->lambdaLength = 4;
    c->barLength = 5;
    // Bounds of this size count as infinite, so x0 has only the lower bound 0 and x1 is free.
    c->bndrange = 1e20;
    c->muMin = 3e-16;
    vec(&c->barVarLo, {0.0, -1e20});
    vec(&c->barVarUp, {1e20, 1e20});
  }
  // Allocates through the context, so arrays set this way are not cleared by hand at the end of a
  // test, unlike pointers to local vectors.
  void vec(double **p, std::vector<double> v) {
    allocDoubleArray(this->ctx, p, v.size());
    std::copy(v.begin(), v.end(), *p);
  }
  // Returns the common step length and writes the separate primal and dual lengths to aP and aD.
  // The null arguments are the optional per-term lengths.
  double ftb(const std::vector<double> &x, const std::vector<double> &dx,
             const std::vector<double> &l, const std::vector<double> &dl, double tau, double *aP,
             double *aD) {
    double a = 0.0;
    fractionToBoundary(this->ctx, x.data(), dx.data(), l.data(), dl.data(), &a, tau, aP, aD,
                       nullptr, nullptr);
    return a;
  }
};
using StepRules = SmallLayout<::testing::Test>;

// ---- Fraction to the boundary ----

struct BoundaryCase {
  const char *name;
  // dx follows the x layout with 5 entries, dl the lambda layout with 4.
  std::vector<double> dx, dl;
  int32_t honour;
  double alpha, alphaP, alphaD;
};
class Boundary : public SmallLayout<::testing::TestWithParam<BoundaryCase>> {};

TEST_P(Boundary, StepLengths) {
  const BoundaryCase &c = GetParam();
  // One flag per variable, both with the same value, so a case cannot mark x0 alone.
  std::vector<int32_t> flags(2, c.honour);
  ctx->varHonorBnds = flags.data();
  double aP = 0.0, aD = 0.0;
  // The common length is the smaller of the primal and dual ones. For HonouredVariable, x0 = 0.5
  // lies 0.5 above its bound and moves by -1, so 0.995·0.5 = 0.4975. NothingLimits moves the
  // equality multiplier from 7 by -50 without effect, since that multiplier has no sign to keep.
  const double a = ftb({0.5, 3.0, 1.0, 2.0, 1.0}, c.dx, {7.0, 1.0, 1.0, 1.0}, c.dl, 0.995, &aP, &aD);
  // Cleared before flags goes out of scope, as the context only borrows it.
  ctx->varHonorBnds = nullptr;
  EXPECT_DOUBLE_EQ(a, c.alpha);
  EXPECT_DOUBLE_EQ(aP, c.alphaP);
  EXPECT_DOUBLE_EQ(aD, c.alphaD);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Boundary,
    ::testing::Values(
        BoundaryCase{"NothingLimits", {1, -9, 0, 1, 2}, {-50, 1, 0, 2}, 0, 1.0, 1.0, 1.0},
        // Relative slack step -2 keeps 0.4975; multiplier 1 with step -4 keeps 0.24875.
        BoundaryCase{"SlackAndMultiplier", {0, 0, -2, 0, 0}, {0, -4, 0, 0}, 0, 0.24875, 0.4975, 0.24875},
        BoundaryCase{"BoundSlack", {0, 0, 0, 0, -4}, {0, 0, 0, 0}, 0, 0.24875, 0.24875, 1.0},
        BoundaryCase{"HonouredVariable", {-1, 0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0.4975, 0.4975, 1.0},
        BoundaryCase{"UnmarkedVariable", {-1, 0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1.0, 1.0, 1.0},
        BoundaryCase{"InfiniteBoundIgnored", {0, -100, 0, 0, 0}, {0, 0, 0, 0}, 1, 1.0, 1.0, 1.0}),
    [](const ::testing::TestParamInfo<BoundaryCase> &i) { return std::string(i.param.name); });

TEST_F(StepRules, BoundaryWithTauOneIsTheExactDistanceAndPerTermLengths) {
  std::vector<double> x{0, 0, 1, 1, 1}, dx{0, 0, -4, 0.5, -0.5}, l{1, 2, 1, 1}, dl{0, -1, 0, 0};
  // One entry per term in the order slack rows, then bounds. The equality multiplier has no entry,
  // so tD[0] belongs to l[1].
  std::vector<double> tP(3, 0.0), tD(3, 0.0);
  double a = 0.0, aP = 0.0, aD = 0.0;
  fractionToBoundary(ctx, x.data(), dx.data(), l.data(), dl.data(), &a, 1.0, &aP, &aD, tP.data(),
                     tD.data());
  // The relative step -4 reaches zero after 1/4. The bound step -0.5 would allow 2, which is
  // capped at 1.
  EXPECT_DOUBLE_EQ(aP, 0.25);
  EXPECT_DOUBLE_EQ(aD, 1.0);  // 2 / 1 capped
  EXPECT_EQ(tP, (std::vector<double>{0.25, 1.0, 1.0}));
  EXPECT_EQ(tD, (std::vector<double>{1.0, 1.0, 1.0}));
}

TEST_F(StepRules, DiagMatVec) {
  std::vector<double> d{2, 3}, v{1, -1}, r{10, 20};
  // The first factor scales the product and the second the old r: 0.5·2·1 + 2·10 = 21 and
  // 0.5·3·(-1) + 2·20 = 38.5.
  diagMatVec(ctx, 2, d.data(), v.data(), r.data(), 0.5, 2.0);
  EXPECT_EQ(r, (std::vector<double>{21.0, 38.5}));
}

// ---- Barrier parameter ----

struct FloorCase {
  const char *name;
  int32_t rule;
  double E;
  double floor;
};
class MuFloor : public SmallLayout<::testing::TestWithParam<FloorCase>> {};

// Asking with mu = 0 exposes the floor itself, while mu = 1 lies above each floor in the table and
// comes back unchanged.
TEST_P(MuFloor, FloorByError) {
  const FloorCase &c = GetParam();
  ctx->barMuruleUsed = c.rule;
  ctx->dualInfNorm = c.E;
  EXPECT_DOUBLE_EQ(muFloor(ctx, 0.0), c.floor);
  EXPECT_DOUBLE_EQ(muFloor(ctx, 1.0), 1.0);
}

// The floor drops as the error shrinks, down to muMin = 3e-16. Rule 1 gets muMin even at the large
// error 0.5, so the graded floor does not apply to it.
INSTANTIATE_TEST_SUITE_P(Table, MuFloor,
                         ::testing::Values(FloorCase{"LargeError", 4, 0.5, 1e-8},
                                           FloorCase{"MediumError", 4, 1e-4, 1e-10},
                                           FloorCase{"SmallError", 4, 1e-12, 3e-16},
                                           FloorCase{"Monotone", 1, 0.5, 3e-16}),
                         [](const ::testing::TestParamInfo<FloorCase> &i) {
                           return std::string(i.param.name);
                         });

// mu is the same in both calls. Only with a small error may tau move closer to 1 than 0.995.
TEST_F(StepRules, TauRule) {
  ctx->errMax = 1e-7;
  EXPECT_DOUBLE_EQ(computeTau(ctx, 1e-6), 1.0 - 1e-6);
  ctx->errMax = 0.5;
  EXPECT_DOUBLE_EQ(computeTau(ctx, 1e-6), 0.995);
}

struct MonotoneCase {
  const char *name;
  int32_t passes;
  double mu;
};
class MonotoneUpdate : public SmallLayout<::testing::TestWithParam<MonotoneCase>> {};

TEST_P(MonotoneUpdate, DividesByPasses) {
  ctx->barMuruleUsed = 1;
  ctx->mu = 1.0;
  ctx->errMax = 1.0;
  ctx->subproblemPasses = GetParam().passes;
  // The old mu must survive in muPrev, and the values derived from mu (muMerit, muPow04, tau) have
  // to be refreshed in the same call, or later steps would mix two parameters.
  barrierMuUpdate(ctx);
  EXPECT_DOUBLE_EQ(ctx->mu, GetParam().mu);
  EXPECT_EQ(ctx->muPrev, 1.0);
  EXPECT_EQ(ctx->muMerit, ctx->mu);
  EXPECT_DOUBLE_EQ(ctx->muPow04, pow(ctx->mu, 0.4));
  EXPECT_DOUBLE_EQ(ctx->tau, 0.995);
}

// One or two passes divide mu by 100, three only by 5: a subproblem that took longer gets a more
// cautious reduction.
INSTANTIATE_TEST_SUITE_P(Table, MonotoneUpdate,
                         ::testing::Values(MonotoneCase{"OnePass", 1, 0.01},
                                           MonotoneCase{"TwoPasses", 2, 0.01},
                                           MonotoneCase{"ThreePasses", 3, 0.2}),
                         [](const ::testing::TestParamInfo<MonotoneCase> &i) {
                           return std::string(i.param.name);
                         });

TEST_F(StepRules, AdaptiveRuleSigmaAtLowCentrality) {
  // Products 0.02, 3.98 and 2: min 0.02, avg 2, xi 0.01 -> sigma 0.8, mu 1.6.
  vec(&ctx->barX, {0, 0, 0.02, 3.98, 2.0});
  // The leading 5 belongs to the equality row, which has no slack, and stays out of the products.
  vec(&ctx->barLambda, {5, 1, 1, 1});
  ctx->barMuruleUsed = 2;
  ctx->mu = 1.0;
  ctx->errMax = 1.0;
  barrierMuUpdate(ctx);
  EXPECT_DOUBLE_EQ(ctx->mu, 1.6);
  EXPECT_EQ(ctx->muPrev, 1.0);
}

TEST_F(StepRules, AdaptiveRuleAtPerfectCentralityFallsToTheRelativeBound) {
  vec(&ctx->barX, {0, 0, 2, 2, 2});
  vec(&ctx->barLambda, {5, 1, 1, 1});
  double out = 0.0;
  ctx->barMuruleUsed = 2;
  // Equal products give xi = 1, so the centering part vanishes and the bound decides: 1e-8·1e-3 =
  // 1e-11 is below p² = 1e-6 and above 3e-16.
  complementarityMu(ctx, ctx->barX, ctx->barLambda, &out, 1e-3);
  EXPECT_DOUBLE_EQ(out, 1e-11);  // max(3e-16, min(1e-8 p, p^2)) with p = 1e-3
}

TEST_F(StepRules, ForcedResetAndInitialValues) {
  // A pending reset overrides the usual reduction and takes mu straight to muMin, with the old
  // value still kept in muPrev.
  ctx->muResetCount = 2;
  ctx->mu = 1e-3;
  ctx->errMax = 1.0;
  barrierMuUpdate(ctx);
  EXPECT_DOUBLE_EQ(ctx->mu, 3e-16);
  EXPECT_DOUBLE_EQ(ctx->muPrev, 1e-3);

  ctx->barInitmuUsed = 0.1;
  initialMu(ctx);
  EXPECT_DOUBLE_EQ(ctx->mu, 0.1);
  EXPECT_DOUBLE_EQ(ctx->muMerit, 0.1);
  // Without complementarity terms there is no barrier, so mu is 0. muMerit stays positive at 1e-7,
  // the smaller of the two tolerances.
  ctx->barNumTerms = 0;
  ctx->feastol = 1e-6;
  ctx->opttol = 1e-7;
  initialMu(ctx);
  EXPECT_EQ(ctx->mu, 0.0);
  EXPECT_DOUBLE_EQ(ctx->muMerit, 1e-7);
}

// ---- Second systems ----

class SecondSystem : public StepRules {
 protected:
  void SetUp() override {
    StepRules::SetUp();
    vec(&ctx->barX, {1, 1, 0.5, 2.0, 1.0});
    vec(&ctx->barLambda, {3, 2.0, 0.5, 1.0});  // products 1, 1, 1
    // The length is 5 + 4, x part first. The filler -7 makes an entry that the routine fails to
    // write visible.
    rhs.assign(9, -7.0);
  }
  int32_t build(int32_t j, int32_t F, double mu, double aP, double aD,
                const std::vector<double> &dx, const std::vector<double> &dl, int32_t mode) {
    // Starts at -1 so that a flag left unwritten differs from both valid answers, 0 (solve) and 1
    // (nothing to solve).
    int32_t none = -1;
    rhs2ndsystem(ctx, j, F, mu, aP, aD, ctx->barX, ctx->barLambda, dx.data(), dl.data(),
                 rhs.data(), mode, &none);
    return none;
  }
  std::vector<double> rhs;
  std::vector<double> zero5 = std::vector<double>(5, 0.0), zero4 = std::vector<double>(4, 0.0);
};

TEST_F(SecondSystem, ProbingAndQualityTargetMu) {
  for (int32_t mode : {3, 6}) {
    // The entries are mu itself, not mu minus the product 1, and the zero steps leave no
    // second-order term.
    EXPECT_EQ(build(1, 0, 0.3, 1, 1, zero5, zero4, mode), 0);
    EXPECT_EQ(rhs, (std::vector<double>{0, 0, 0.3, 0.3, 0.3, 0, 0, 0, 0}));
  }
}

TEST_F(SecondSystem, CentralityCorrectorOnlyOutsideTheBand) {
  // All products 1 inside [0.1 mu, 10 mu] for mu = 1: nothing to solve.
  EXPECT_EQ(build(2, 0, 1.0, 1, 1, zero5, zero4, 4), 1);
  // The vector is cleared even when there is nothing to solve, so no filler remains.
  EXPECT_EQ(rhs, std::vector<double>(9, 0.0));
  // mu = 20: each product 1 is 0.05 mu below the band: entries 0.1 mu - 1 = 1.
  EXPECT_EQ(build(2, 0, 20.0, 1, 1, zero5, zero4, 4), 0);
  EXPECT_EQ(rhs, (std::vector<double>{0, 0, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(SecondSystem, DampedTrialProductsAndMehrotraTerm) {
  // With G: the product at the damped point; aP = 0.2 gives gamma 0.6, aD = 1 gives 1.
  std::vector<double> dx{0, 0, 1.0, 0, 0}, dl{0, 1.0, 0, 0};
  // Slack steps are relative to the slack: 0.5 with step 1 and gamma 0.6 becomes 0.5·1.6 = 0.8,
  // and the multiplier becomes 2 + 1 = 3.
  EXPECT_EQ(build(2, 0, 0.01, 0.2, 1.0, dx, dl, 4), 0);
  // (2 + 1)·0.5·(1 + 0.6) = 2.4 above 10 mu = 0.1: 0.1 - 2.4.
  EXPECT_DOUBLE_EQ(rhs[2], 0.1 - 2.4);
  // Without G, mode 5: mu - dz s d = 0.01 - 1·0.5·1.
  EXPECT_EQ(build(1, 0, 0.01, 0.2, 1.0, dx, dl, 5), 0);
  EXPECT_DOUBLE_EQ(rhs[2], 0.01 - 0.5);
  // Mode 4: mu - aP aD dz s d.
  EXPECT_EQ(build(1, 0, 0.01, 0.2, 1.0, dx, dl, 4), 0);
  // Same inputs as mode 5, but the second-order term is damped by both step lengths, 0.2·1.
  EXPECT_DOUBLE_EQ(rhs[2], 0.01 - 0.2 * 0.5);
}

TEST_F(SecondSystem, TrialRatingAndPureStepRule) {
  vec(&ctx->barDx, {0, 0, -2, 0, 0});
  vec(&ctx->barDlambda, {0, 0, 0, 0});
  // The layout does not allocate these two, so they are supplied with the lengths of x and lambda
  // before the rating is called.
  vec(&ctx->barWork, {0, 0, 0, 0, 0});
  vec(&ctx->barTrialLambda, {0, 0, 0, 0});
  ctx->absFeasError = 3.0;
  ctx->dualInfeas = 5.0;
  ctx->feasScale = ctx->optScale = 1.0;
  double f = -1, d = -1, c = -1, cen = -1;
  // The slack driven negative counts as 0: products 0, 1, 1 -> avg 2/3, centrality 0.
  const double q = trialPointQuality(ctx, 0, &f, &d, &c, 0.5, 1.0, 1.0, &cen);
  // Full steps remove the linear residuals, so the errors 3 and 5 contribute nothing and q is only
  // the squared average, (2/3)² = 4/9.
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(d, 0.0);
  EXPECT_DOUBLE_EQ(c, 2.0 / 3.0);
  EXPECT_EQ(cen, 0.0);
  EXPECT_DOUBLE_EQ(q, 4.0 / 9.0);
  // With flag 1 the rating uses the step lengths alone: 1 - min(0.3, 0.6) = 0.7, so longer steps
  // rate lower.
  EXPECT_DOUBLE_EQ(trialPointQuality(ctx, 1, &f, &d, &c, 0.5, 0.3, 0.6, &cen), 0.7);
}

}  // namespace
