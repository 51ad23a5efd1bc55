// Whole solves of small second-order cone programs with known optima, built from linear terms,
// L2-norm terms and quadratic cone constraints of the current interface, with cone handling on
// and off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>
#include <tuple>
#include <vector>

#include "barrier/cone.h"
#include "support/model_support.h"

namespace {
using ::testing::HasSubstr;

constexpr double kInf = 1e20;

// One L2-norm constraint: −t + ‖A x + b‖ ≤ 0 (t absent: ‖A x + b‖ ≤ upper).
struct NormCon {
  int t;  // the variable bounding the norm, -1 for none
  double upper;
  int nCoords;
  std::vector<int> coords, vars;
  std::vector<double> coefs, constants;
  double tCoef = -1.0;  // coefficient of t
};

// One quadratic constraint Σ q x_i x_j ≤ 0.
struct QuadCon {
  std::vector<int> v1, v2;
  std::vector<double> q;
};

struct ConicProblem {
  const char *name;
  int n;
  std::vector<double> xLo, xUp, objCoef;
  std::vector<NormCon> norms;
  std::vector<QuadCon> quads;
  // Linear constraints lo ≤ a·x ≤ up, each over all variables.
  std::vector<std::vector<double>> linRows;
  std::vector<double> linLo, linUp;
  double optimum;
  int cones;  // second-order cones found when cone handling is on
};

void define(OB_context *h, const ConicProblem &p) {
  ASSERT_EQ(OB_add_vars(h, p.n, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnds_all(h, p.xLo.data()), 0);
  ASSERT_EQ(OB_set_var_upbnds_all(h, p.xUp.data()), 0);
  std::vector<int> all(p.n);
  for (int j = 0; j < p.n; j++) all[j] = j;
  ASSERT_EQ(OB_add_obj_linear_struct(h, p.n, all.data(), p.objCoef.data()), 0);
  int con = 0;
  for (const NormCon &c : p.norms) {
    ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
    ASSERT_EQ(OB_set_con_upbnds(h, 1, &con, &c.upper), 0);
    if (c.t >= 0) {
      ASSERT_EQ(OB_add_con_linear_term(h, con, c.t, c.tCoef), 0);
    }
    ASSERT_EQ(OB_add_con_L2norm(h, con, c.nCoords, static_cast<int64_t>(c.coords.size()),
                                c.coords.data(), c.vars.data(), c.coefs.data(),
                                c.constants.empty() ? nullptr : c.constants.data()),
              0);
    con++;
  }
  for (const QuadCon &c : p.quads) {
    const double zero = 0.0;
    ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
    ASSERT_EQ(OB_set_con_upbnds(h, 1, &con, &zero), 0);
    ASSERT_EQ(OB_add_con_quadratic_struct_one(h, static_cast<int64_t>(c.q.size()), con,
                                              c.v1.data(), c.v2.data(), c.q.data()),
              0);
    con++;
  }
  for (size_t r = 0; r < p.linRows.size(); r++) {
    ASSERT_EQ(OB_add_cons(h, 1, nullptr), 0);
    ASSERT_EQ(OB_set_con_lobnds(h, 1, &con, &p.linLo[r]), 0);
    ASSERT_EQ(OB_set_con_upbnds(h, 1, &con, &p.linUp[r]), 0);
    ASSERT_EQ(OB_add_con_linear_struct_one(h, p.n, con, all.data(), p.linRows[r].data()), 0);
    con++;
  }
}

// min t1 + t2 + t3 with ‖x − p_i‖ ≤ t_i for the triangle (0,0), (1,0), (0,1): the Fermat point.
ConicProblem fermat() {
  ConicProblem p{"Fermat", 5, {-kInf, -kInf, 0, 0, 0}, {kInf, kInf, kInf, kInf, kInf},
                 {0, 0, 1, 1, 1}, {}, {}, {}, {}, {}, sqrt(2.0 + sqrt(3.0)), 3};
  const double px[3] = {0, 1, 0}, py[3] = {0, 0, 1};
  for (int i = 0; i < 3; i++)
    p.norms.push_back({2 + i, 0.0, 2, {0, 1}, {0, 1}, {1, 1}, {-px[i], -py[i]}});
  return p;
}

// The Fermat point with every norm constraint multiplied by 100, so that scaling acts on it.
ConicProblem scaledFermat() {
  ConicProblem p = fermat();
  p.name = "ScaledFermat";
  for (NormCon &c : p.norms) {
    for (double &a : c.coefs) a *= 100.0;
    for (double &b : c.constants) b *= 100.0;
    c.tCoef = -100.0;
  }
  return p;
}

// min t with ‖(x, y) − (3, 4)‖ ≤ t and x + y = 1: the distance 6/√2 of (3, 4) to the line.
ConicProblem distanceToLine() {
  ConicProblem p{"DistanceToLine", 3, {-kInf, -kInf, -kInf}, {kInf, kInf, kInf}, {0, 0, 1},
                 {}, {}, {{1, 1, 0}}, {1}, {1}, 6.0 / sqrt(2.0), 1};
  p.norms.push_back({2, 0.0, 2, {0, 1}, {0, 1}, {1, 1}, {-3, -4}});
  return p;
}

// min x + y with ‖(2x, 2y)‖ ≤ 2 and no linear part: x = y = −1/√2.
ConicProblem normBall() {
  ConicProblem p{"NormBall", 2, {-kInf, -kInf}, {kInf, kInf}, {1, 1}, {}, {}, {}, {}, {},
                 -sqrt(2.0), 1};
  p.norms.push_back({-1, 2.0, 2, {0, 1}, {0, 1}, {2, 2}, {}});
  return p;
}

// min x + y with x² + y² − z² ≤ 0, 0 ≤ z ≤ 1: a unit quadratic cone.
ConicProblem quadraticCone() {
  ConicProblem p{"QuadraticCone", 3, {-kInf, -kInf, 0}, {kInf, kInf, 1}, {1, 1, 0}, {}, {}, {},
                 {}, {}, -sqrt(2.0), 1};
  p.quads.push_back({{0, 1, 2}, {0, 1, 2}, {1, 1, -1}});
  return p;
}

// min y + z with x² ≤ 2 y z, x ≥ 1, y, z ≥ 0: a rotated cone, y = z = 1/√2.
ConicProblem rotatedCone() {
  ConicProblem p{"RotatedCone", 3, {1, 0, 0}, {kInf, kInf, kInf}, {0, 1, 1}, {}, {}, {}, {}, {},
                 sqrt(2.0), 1};
  p.quads.push_back({{0, 1}, {0, 2}, {1, -2}});
  return p;
}

struct ConicCase {
  ConicProblem (*make)();
  int conic;  // option bar_conic_enable
};

class ConicSolve : public ::testing::TestWithParam<ConicCase> {};

TEST_P(ConicSolve, ReachesTheKnownOptimum) {
  const ConicProblem p = GetParam().make();
  const int conic = GetParam().conic;
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", conic), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 2), 0);
  EXPECT_EQ(OB_solve(h), 0);
  const std::string log = h.takeOutput();
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, p.optimum, 1e-6 * fmax(1.0, fabs(p.optimum))) << log;
  EXPECT_THAT(log, HasSubstr("ptimal solution found.")) << log;
  const std::string count =
      p.cones == 1 ? "\nOmbrix identified 1 second order cone constraint (after the presolve).\n"
                   : "\nOmbrix identified " + std::to_string(p.cones) +
                         " second order cone constraints (after the presolve).\n";
  EXPECT_THAT(log, HasSubstr(count)) << log;
  if (conic == 1) {
    EXPECT_THAT(log, HasSubstr("The problem is identified as a SOCP.\n")) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCones, ConicSolve,
    ::testing::Values(ConicCase{fermat, 1}, ConicCase{fermat, 0}, ConicCase{scaledFermat, 1},
                      ConicCase{distanceToLine, 1},
                      ConicCase{distanceToLine, 0}, ConicCase{normBall, 1},
                      ConicCase{normBall, 0}, ConicCase{quadraticCone, 1},
                      ConicCase{rotatedCone, 1},
                      ConicCase{rotatedCone, 0}),
    [](const ::testing::TestParamInfo<ConicCase> &info) {
      return std::string(info.param.make().name) + (info.param.conic ? "Cones" : "NoCones");
    });

// The reformulated L2-norm terms (cone handling off) under the L-BFGS Hessian: the cone
// diagonal of the barrier Hessian is part of the KKT matrix. The solve reaches the exact-Hessian
// optimum, and as fast as dense BFGS, which always took that diagonal: the functions are linear
// in the model's variables, so neither quasi-Newton matrix leaves its start γI = I.
class ConicLbfgs : public ::testing::TestWithParam<ConicProblem (*)()> {};

TEST_P(ConicLbfgs, ReachesTheExactHessianOptimum) {
  const ConicProblem p = GetParam()();
  const int hessopts[3] = {1, 2, 6};
  double obj[3] = {NAN, NAN, NAN};
  int iters[3] = {-1, -1, -1};
  for (int k = 0; k < 3; k++) {
    ModelContext h;
    define(h, p);
    ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", 0), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", hessopts[k]), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 200), 0);
    EXPECT_EQ(OB_solve(h), 0) << "hessopt " << hessopts[k] << "\n" << h.takeOutput();
    EXPECT_GT(h->numL2Cones, 0);
    ASSERT_EQ(OB_get_obj_value(h, &obj[k]), 0);
    ASSERT_EQ(OB_get_number_iters(h, &iters[k]), 0);
  }
  EXPECT_NEAR(obj[0], p.optimum, 1e-6 * fmax(1.0, fabs(p.optimum)));
  EXPECT_NEAR(obj[2], obj[0], 1e-6 * fmax(1.0, fabs(obj[0])));
  EXPECT_LE(iters[2], iters[1]) << "exact: " << iters[0];
}

INSTANTIATE_TEST_SUITE_P(NormTerms, ConicLbfgs,
                         ::testing::Values(fermat, distanceToLine, normBall),
                         [](const ::testing::TestParamInfo<ConicProblem (*)()> &info) {
                           return std::string(info.param().name);
                         });

// The dense QR path (linsolver 3) takes the barrier Hessian's cone terms into its reduced
// Hessian: the diagonal of the reformulated L2-norm terms (cone handling off) for every Hessian
// option, the scaling blocks of the second-order cones (cone handling on). It reaches the
// optimum of the sparse KKT solve in about as many iterations.
struct ConicQrCase {
  ConicProblem (*make)();
  int hessopt;
  int conic;  // option bar_conic_enable
};

class ConicQr : public ::testing::TestWithParam<ConicQrCase> {};

TEST_P(ConicQr, ReachesTheSparseOptimum) {
  const ConicQrCase &c = GetParam();
  const ConicProblem p = c.make();
  const int linsolvers[2] = {0, 3};
  double obj[2] = {NAN, NAN};
  int iters[2] = {-1, -1};
  for (int k = 0; k < 2; k++) {
    ModelContext h;
    define(h, p);
    ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", c.conic), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "hessopt", c.hessopt), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "linsolver", linsolvers[k]), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 200), 0);
    EXPECT_EQ(OB_solve(h), 0) << "linsolver " << linsolvers[k] << "\n" << h.takeOutput();
    ASSERT_EQ(OB_get_obj_value(h, &obj[k]), 0);
    ASSERT_EQ(OB_get_number_iters(h, &iters[k]), 0);
  }
  EXPECT_NEAR(obj[0], p.optimum, 1e-6 * fmax(1.0, fabs(p.optimum)));
  EXPECT_NEAR(obj[1], obj[0], 1e-6 * fmax(1.0, fabs(obj[0])));
  EXPECT_LE(iters[1], iters[0] + 3) << "sparse: " << iters[0];
}

INSTANTIATE_TEST_SUITE_P(
    SmallCones, ConicQr,
    ::testing::Values(ConicQrCase{fermat, 1, 0}, ConicQrCase{fermat, 6, 0},
                      ConicQrCase{distanceToLine, 1, 0}, ConicQrCase{distanceToLine, 6, 0},
                      ConicQrCase{normBall, 1, 0}, ConicQrCase{fermat, 1, 1},
                      ConicQrCase{distanceToLine, 1, 1}, ConicQrCase{quadraticCone, 1, 1},
                      ConicQrCase{rotatedCone, 1, 1}),
    [](const ::testing::TestParamInfo<ConicQrCase> &info) {
      return std::string(info.param.make().name) + "Hessopt" +
             std::to_string(info.param.hessopt) + (info.param.conic ? "Cones" : "NoCones");
    });

}  // namespace

namespace {

// The cone found in one quadratic constraint: its kind, size and map (head entries first).
struct KindCase {
  const char *name;
  QuadCon quad;
  std::vector<double> xLo;
  double upper;
  int cones;
  int kind;
  std::vector<int> rows, cols;
  std::vector<double> vals;
};

class ConeIdentification : public ::testing::TestWithParam<KindCase> {};

TEST_P(ConeIdentification, BuildsTheConeOfTheQuadraticConstraint) {
  const KindCase &c = GetParam();
  ConicProblem p{c.name, 3, c.xLo, {kInf, kInf, 1}, {1, 1, 1}, {}, {c.quad}, {}, {}, {}, 0.0, 0};
  ModelContext h;
  define(h, p);
  if (c.upper != 0.0) {
    const int con = 0;
    ASSERT_EQ(OB_set_con_upbnds(h, 1, &con, &c.upper), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 1), 0);
  OB_solve(h);
  const std::string log = h.takeOutput();
  OBX_context *ctx = h.get();
  ASSERT_EQ(ctx->numCones, c.cones) << log;
  ASSERT_EQ(ctx->numSOCones, c.cones);
  if (c.cones == 0) return;
  EXPECT_EQ(ctx->coneKind[0], c.kind);
  EXPECT_EQ(ctx->coneSize[0], 3);
  ASSERT_EQ(ctx->coneNnz, static_cast<int64_t>(c.vals.size()));
  for (size_t e = 0; e < c.vals.size(); e++) {
    EXPECT_EQ(ctx->coneMapRow[e], c.rows[e]) << e;
    EXPECT_EQ(ctx->coneMapCol[e], c.cols[e]) << e;
    EXPECT_NEAR(ctx->coneMapVal[e], c.vals[e], 1e-15) << e;
  }
  // Zero lower bounds of head variables are lifted while the cone is in use, then restored.
  for (int e = 0; e < ctx->coneNnz; e++) {
    if (ctx->coneMapRow[e] != 0) continue;
    const int j = ctx->coneMapCol[e];
    EXPECT_EQ(ctx->coneBndReplaced[j], 1) << j;
    EXPECT_EQ(ctx->xLoBnds[j], -DBL_MAX) << j;
  }
  const std::vector<int> heads = [&] {
    std::vector<int> v;
    for (int e = 0; e < ctx->coneNnz; e++)
      if (ctx->coneMapRow[e] == 0) v.push_back(ctx->coneMapCol[e]);
    return v;
  }();
  EXPECT_EQ(freeSOConeData(ctx), 0);
  for (int j : heads) EXPECT_EQ(ctx->xLoBnds[j], 0.0) << j;
  EXPECT_EQ(ctx->numSOCones, 0);
  EXPECT_EQ(ctx->conType[0], 2);
}

const double kHalfRoot2 = sqrt(2.0) / 2.0;

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConeIdentification,
    ::testing::Values(
        KindCase{"Unit", {{0, 1, 2}, {0, 1, 2}, {1, 1, -1}}, {-kInf, -kInf, 0}, 0.0, 1, 0,
                 {0, 1, 2}, {2, 0, 1}, {1, 1, 1}},
        KindCase{"Scaled", {{0, 1, 2}, {0, 1, 2}, {4, 4, -4}}, {-kInf, -kInf, 0}, 0.0, 1, 1,
                 {0, 1, 2}, {2, 0, 1}, {2, 2, 2}},
        KindCase{"Rotated", {{0, 1}, {0, 2}, {1, -2}}, {-kInf, 0, 0}, 0.0, 1, 2,
                 {0, 0, 1, 1, 2}, {1, 2, 1, 2, 0},
                 {kHalfRoot2, kHalfRoot2, kHalfRoot2, -kHalfRoot2, 1}},
        KindCase{"NonZeroBound", {{0, 1, 2}, {0, 1, 2}, {1, 1, -1}}, {-kInf, -kInf, 0}, 1e-12,
                 0, 0, {}, {}, {}},
        KindCase{"HeadMayBeNegative", {{0, 1, 2}, {0, 1, 2}, {1, 1, -1}},
                 {-kInf, -kInf, -1}, 0.0, 0, 0, {}, {}, {}}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

TEST(ConeIdentificationAuto, CountsAQuadraticConeWithoutUsingIt) {
  ModelContext h;
  define(h, quadraticCone());
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "maxit", 1), 0);
  OB_solve(h);
  const std::string log = h.takeOutput();
  EXPECT_THAT(log,
              HasSubstr("\nOmbrix identified 1 second order cone constraint (after the presolve).\n"));
  EXPECT_EQ(h->numCones, 1);
  EXPECT_EQ(h->numSOCones, 0);
}

// Models whose L2-norm terms cannot be taken: the code and the messages.
struct BadNormCase {
  const char *name;
  std::vector<NormCon> norms;  // on constraint 0 (the interface refuses a second term itself)
  double lower;  // lower bound of constraint 0
  const char *conName;
  int code;
  std::string message;
};

class BadNormTerm : public ::testing::TestWithParam<std::tuple<BadNormCase, int>> {};

TEST_P(BadNormTerm, EndsTheSolveWithItsCode) {
  const BadNormCase &c = std::get<0>(GetParam());
  const int conic = std::get<1>(GetParam());
  ConicProblem p{c.name, 3, {-kInf, -kInf, 0}, {kInf, kInf, kInf}, {1, 1, 1}, {c.norms[0]}, {},
                 {}, {}, {}, 0.0, 0};
  ModelContext h;
  define(h, p);
  const int con = 0;
  if (c.lower > -kInf) {
    ASSERT_EQ(OB_set_con_lobnds(h, 1, &con, &c.lower), 0);
  }
  if (c.conName) {
    ASSERT_EQ(OB_set_con_name(h, 0, c.conName), 0);
  }
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", conic), 0);
  EXPECT_EQ(OB_solve(h), c.code);
  const std::string log = h.takeOutput();
  if (c.message.empty()) {
    EXPECT_THAT(log, ::testing::Not(HasSubstr("contains an L2 norm term"))) << log;
  } else {
    EXPECT_THAT(log, HasSubstr(c.message)) << log;
  }
  EXPECT_EQ(h->numSOCones, 0);
  EXPECT_EQ(h->numL2Cones, 0);
}

const std::string kNegativeTail = "       a negative induced upper bound.\n";

INSTANTIATE_TEST_SUITE_P(
    Models, BadNormTerm,
    ::testing::Combine(
        ::testing::Values(
            BadNormCase{"FiniteLowerBound", {{2, 0.0, 1, {0}, {0}, {1}, {}}}, -5.0, nullptr,
                        -507, ""},
            BadNormCase{"NegativeBoundByIndex",
                        {{-1, -1.0, 2, {0, 1}, {0, 1}, {1, 1}, {}}},
                        -kInf, nullptr, -204,
                        "\nERROR: Constraint c[0] contains an L2 norm term with\n" +
                            kNegativeTail},
            BadNormCase{"NegativeBoundByName",
                        {{-1, -1.0, 2, {0, 1}, {0, 1}, {1, 1}, {}}},
                        -kInf, "ball", -204,
                        "\nERROR: Constraint ball contains an L2 norm term with\n" +
                            kNegativeTail}),
        ::testing::Values(0, 1)),
    [](const ::testing::TestParamInfo<std::tuple<BadNormCase, int>> &info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Cones" : "NoCones");
    });

TEST(RemovedNormConstraint, IsSkippedByIdentificationAndReformulation) {
  ModelContext h;
  define(h, distanceToLine());
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", 1), 0);
  ASSERT_EQ(OB_solve(h), 0);
  OBX_context *ctx = h.get();
  ASSERT_EQ(ctx->numSOCones, 1);
  freeSOConeData(ctx);
  // Presolve as if it had removed the constraint that carries the L2-norm term.
  int32_t *saved = ctx->conMapInternal;
  std::vector<int32_t> map = {-1, 0};
  ctx->conMapInternal = map.data();
  EXPECT_EQ(identifyCones(ctx), 0);
  EXPECT_EQ(ctx->numCones, 0);
  EXPECT_EQ(ctx->numSOCones, 0);
  EXPECT_EQ(ctx->numL2Cones, 0);
  EXPECT_EQ(reformulateL2Terms(ctx), 0);
  EXPECT_EQ(ctx->numL2Cones, 0);
  ctx->conMapInternal = saved;
}

TEST(RemovedNormVariable, FoldsItsEntryIntoTheConstant) {
  ModelContext h;
  define(h, distanceToLine());
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", 1), 0);
  ASSERT_EQ(OB_solve(h), 0);
  OBX_context *ctx = h.get();
  ASSERT_EQ(ctx->coneNnz, 3);  // head t, tail x and y
  freeSOConeData(ctx);
  // Presolve as if it had fixed y (user variable 1) at its value and removed it.
  int32_t *saved = ctx->varMapInternal;
  std::vector<int32_t> map = {0, -1, 2};
  ctx->varMapInternal = map.data();
  const double y = ctx->app_x[1];
  ASSERT_EQ(identifyCones(ctx), 0);
  ASSERT_EQ(ctx->numSOCones, 1);
  EXPECT_EQ(ctx->coneNnz, 2);
  for (int64_t e = 0; e < ctx->coneNnz; e++) EXPECT_NE(ctx->coneMapRow[e], 2) << e;
  EXPECT_DOUBLE_EQ(ctx->coneConst[2], -4.0 + y);
  freeSOConeData(ctx);
  ctx->varMapInternal = saved;
}

TEST(ConicThreads, TwoThreadsGiveTheSerialResult) {
  double obj[2] = {NAN, NAN};
  for (int threads : {1, 2}) {
    ModelContext h;
    define(h, fermat());
    ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", 1), 0);
    ASSERT_EQ(OB_set_int_param_by_name(h, "conic_numthreads", threads), 0);
    ASSERT_EQ(OB_solve(h), 0);
    ASSERT_EQ(OB_get_obj_value(h, &obj[threads - 1]), 0);
  }
  EXPECT_NEAR(obj[1], obj[0], 1e-12);
}

}  // namespace
