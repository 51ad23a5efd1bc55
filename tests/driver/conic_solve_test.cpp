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
#include "support/test_constants.h"

namespace {
using ::testing::HasSubstr;

// One L2-norm constraint: −t + ‖A x + b‖ ≤ 0 (t absent: ‖A x + b‖ ≤ upper).
struct NormCon {
  int t;  // the variable bounding the norm, -1 for none
  double upper;
  int nCoords;
  std::vector<int> coords, vars;
  std::vector<double> coefs, constants;
  double tCoef = -1.0;  // coefficient of t
  std::vector<double> linear = {};  // further linear coefficients over all variables (or none)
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
    if (!c.linear.empty()) {
      ASSERT_EQ(OB_add_con_linear_struct_one(h, p.n, con, all.data(), c.linear.data()), 0);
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

// The smallest ball around (0, 0), (4, 0) and (2, 1): centre (2, 0), radius 2; the third point
// lies inside, so its row is slack.
ConicProblem enclosingBall() {
  ConicProblem p{"EnclosingBall", 3, {-kInf, -kInf, -kInf}, {kInf, kInf, kInf}, {0, 0, 1}, {},
                 {}, {}, {}, {}, 2.0, 3};
  const double px[3] = {0, 4, 2}, py[3] = {0, 0, 1};
  for (int i = 0; i < 3; i++)
    p.norms.push_back({2, 0.0, 2, {0, 1}, {0, 1}, {1, 1}, {-px[i], -py[i]}});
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
                      ConicCase{rotatedCone, 0}, ConicCase{enclosingBall, 1},
                      ConicCase{enclosingBall, 0}),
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

// min −x − y with the robust row x + 2y + ‖(x − 1, y) / 2‖ ≤ 4, 0 ≤ x ≤ 2, y ≥ 0: x reaches its
// upper bound.
ConicProblem robustRow() {
  ConicProblem p{"RobustRow", 2, {0, 0}, {2, kInf}, {-1, -1}, {}, {}, {}, {}, {}, 0.0, 1};
  p.norms.push_back({-1, 4.0, 2, {0, 1}, {0, 1}, {0.5, 0.5}, {-0.5, 0.0}, -1.0, {1, 2}});
  return p;
}

// The distance to the line w + x + y = 2 with w fixed at 1, which presolve removes, so that the
// internal variables are numbered apart from the user's.
ConicProblem distanceToLineFixed() {
  ConicProblem p{"DistanceToLineFixed", 4, {1, -kInf, -kInf, -kInf}, {1, kInf, kInf, kInf},
                 {0, 0, 0, 1}, {}, {}, {{1, 1, 1, 0}}, {2}, {2}, 6.0 / sqrt(2.0), 1};
  p.norms.push_back({3, 0.0, 2, {0, 1}, {1, 2}, {1, 1}, {-3, -4}});
  return p;
}

// min x1 with ‖(0.28 − 0.16 x0, 0.1)‖ + 0.18 x1 ≤ 3.0868, 0.74 x1 + x2 ≥ 1.4603, x1 ≥ 0.07: x1
// occurs in the norm row only through its linear part, which bounds it above by 17.1, not by 0.
ConicProblem linearPartBoundsAbove() {
  ConicProblem p{"LinearPartBoundsAbove", 3, {-kInf, 0.07, -kInf}, {kInf, kInf, kInf},
                 {0, 1, 0}, {}, {}, {{0, 0.74, 1}}, {1.4603}, {kInf}, 0.07, 1};
  p.norms.push_back({-1, 3.0868, 2, {0}, {0}, {-0.16}, {0.28, 0.1}, -1.0, {0, 0.18, 0}});
  return p;
}

// All free, min −0.33 x3 with ‖(0.05 − 1.83 x0, 0.86)‖ + 0.59 x2 ≤ U and
// |0.35 − 1.29 x1 − 1.81 x3| − 0.2 x1 − 0.22 x2 ≤ 2.7904: x2 has opposite signs in the linear
// parts of the two norm rows and is not fixed. The first row gives x2 ≤ (U − 0.86) / 0.59, the
// second x3 ≤ (1.29 (2.7904 + 0.22 x2) + 0.07) / 0.362.
ConicProblem linearPartsOfTwoRows() {
  const double u = 8.0602258863146279;
  const double x3 = (1.29 * (2.7904 + 0.22 * (u - 0.86) / 0.59) + 0.07) / 0.362;
  ConicProblem p{"LinearPartsOfTwoRows", 4, {-kInf, -kInf, -kInf, -kInf},
                 {kInf, kInf, kInf, kInf}, {0, 0, 0, -0.33}, {}, {}, {}, {}, {}, -0.33 * x3, 1};
  p.norms.push_back({-1, u, 2, {0}, {0}, {-1.83}, {0.05, 0.86}, -1.0, {0, 0, 0.59, 0}});
  p.norms.push_back({-1, 2.7904, 1, {0, 0}, {1, 3}, {-1.29, -1.81}, {0.35}, -1.0,
                     {0, -0.2, -0.22, 0}});
  return p;
}

// min y with |y − 1| − x ≤ −1 and x fixed at 3: presolve removes x, whose term makes the head of
// the cone 2, not −1. y = −1.
ConicProblem fixedLinearPart() {
  ConicProblem p{"FixedLinearPart", 2, {3, -kInf}, {3, kInf}, {0, 1}, {}, {}, {}, {}, {},
                 -1.0, 1};
  p.norms.push_back({0, -1.0, 1, {0}, {1}, {1}, {-1}});
  return p;
}

struct PresolvedNormCase {
  ConicProblem (*make)();
  int presolve;
  int algorithm;  // 3 runs the interior point too, without presolve's bound tightening
};

class PresolvedNormRows : public ::testing::TestWithParam<PresolvedNormCase> {};

// Presolve deduces from the linear part of a norm row only what the row implies, and the cone of
// the row keeps the part of its removed variables.
TEST_P(PresolvedNormRows, KeepTheOptimum) {
  const ConicProblem p = GetParam().make();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", GetParam().presolve), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 1), 0);
  EXPECT_EQ(OB_solve(h), 0) << h.takeOutput();
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, p.optimum, 1e-6 * fmax(1.0, fabs(p.optimum))) << h.takeOutput();
}

INSTANTIATE_TEST_SUITE_P(
    LinearParts, PresolvedNormRows,
    ::testing::Values(PresolvedNormCase{linearPartBoundsAbove, 1, 0},
                      PresolvedNormCase{linearPartBoundsAbove, 0, 0},
                      PresolvedNormCase{linearPartBoundsAbove, 1, 3},
                      PresolvedNormCase{linearPartsOfTwoRows, 1, 0},
                      PresolvedNormCase{linearPartsOfTwoRows, 0, 0},
                      PresolvedNormCase{linearPartsOfTwoRows, 1, 3},
                      PresolvedNormCase{fixedLinearPart, 1, 0},
                      PresolvedNormCase{fixedLinearPart, 0, 0},
                      PresolvedNormCase{fixedLinearPart, 1, 3}),
    [](const ::testing::TestParamInfo<PresolvedNormCase> &info) {
      return std::string(info.param.make().name) +
             (info.param.presolve ? "Presolve" : "NoPresolve") + "Algorithm" +
             std::to_string(info.param.algorithm);
    });

// Value and gradient of every row of p at x, in the order define() adds them.
struct RowAt {
  double value, lo, up;
  std::vector<double> grad;
};

std::vector<RowAt> rowsAt(const ConicProblem &p, const std::vector<double> &x) {
  std::vector<RowAt> rows;
  for (const NormCon &c : p.norms) {
    RowAt r{0.0, -kInf, c.upper, std::vector<double>(p.n, 0.0)};
    if (c.t >= 0) {
      r.value += c.tCoef * x[c.t];
      r.grad[c.t] += c.tCoef;
    }
    for (size_t j = 0; j < c.linear.size(); j++) {
      r.value += c.linear[j] * x[j];
      r.grad[j] += c.linear[j];
    }
    std::vector<double> u(c.nCoords, 0.0);
    for (int k = 0; k < c.nCoords && !c.constants.empty(); k++) u[k] = c.constants[k];
    for (size_t e = 0; e < c.coefs.size(); e++) u[c.coords[e]] += c.coefs[e] * x[c.vars[e]];
    double norm = 0.0;
    for (double v : u) norm += v * v;
    norm = sqrt(norm);
    r.value += norm;
    for (size_t e = 0; e < c.coefs.size() && norm > 0.0; e++)
      r.grad[c.vars[e]] += c.coefs[e] * u[c.coords[e]] / norm;
    rows.push_back(r);
  }
  for (const QuadCon &c : p.quads) {
    RowAt r{0.0, -kInf, 0.0, std::vector<double>(p.n, 0.0)};
    for (size_t e = 0; e < c.q.size(); e++) {
      const int i = c.v1[e], j = c.v2[e];
      r.value += c.q[e] * x[i] * x[j];
      r.grad[i] += c.q[e] * x[j];
      r.grad[j] += c.q[e] * x[i];
    }
    rows.push_back(r);
  }
  for (size_t k = 0; k < p.linRows.size(); k++) {
    RowAt r{0.0, p.linLo[k], p.linUp[k], p.linRows[k]};
    for (int j = 0; j < p.n; j++) r.value += p.linRows[k][j] * x[j];
    rows.push_back(r);
  }
  return rows;
}

// What breaks the sign rule or complementarity for a multiplier l of an item with value v and
// bounds lo, up (a positive multiplier belongs to the upper bound, a negative one to the lower
// bound); empty when both hold within tol.
std::string signAndComplementarity(double l, double v, double lo, double up, double tol) {
  const bool equality = lo == up;
  if (l > tol && !equality && !(up < kInf)) return "positive without an upper bound";
  if (l < -tol && !equality && !(lo > -kInf)) return "negative without a lower bound";
  if (l > 0.0 && up < kInf && l * (up - v) > tol) return "positive away from the upper bound";
  if (l < 0.0 && lo > -kInf && -l * (v - lo) > tol) return "negative away from the lower bound";
  return "";
}

struct MultiplierCase {
  ConicProblem (*make)();
  int conic;     // option bar_conic_enable
  int presolve;  // option presolve
  std::vector<double> duals;  // the constraint multipliers where they are known in closed form
};

class ConicMultipliers : public ::testing::TestWithParam<MultiplierCase> {};

// The returned multipliers satisfy the user model's optimality conditions: the Lagrangian
// gradient ∇f + Σ λ_i ∇c_i + λ_x vanishes, a multiplier is positive only at an upper bound and
// negative only at a lower bound, and both result calls return them.
TEST_P(ConicMultipliers, MeetTheOptimalityConditionsOfTheUserModel) {
  const MultiplierCase &c = GetParam();
  const ConicProblem p = c.make();
  ModelContext h;
  define(h, p);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", c.conic), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", c.presolve), 0);
  ASSERT_EQ(OB_set_double_param_by_name(h, "opttol", 1e-8), 0);
  ASSERT_EQ(OB_set_double_param_by_name(h, "feastol", 1e-8), 0);
  ASSERT_EQ(OB_solve(h), 0) << h.takeOutput();
  const int n = p.n, m = static_cast<int>(p.norms.size() + p.quads.size() + p.linRows.size());
  std::vector<double> x(n), c0(m), lc(m), lx(n), all(m + n);
  ASSERT_EQ(OB_get_var_primal_values_all(h, x.data()), 0);
  ASSERT_EQ(OB_get_con_values_all(h, c0.data()), 0);
  ASSERT_EQ(OB_get_con_dual_values_all(h, lc.data()), 0);
  ASSERT_EQ(OB_get_var_dual_values_all(h, lx.data()), 0);
  int status = -1;
  double obj = NAN;
  ASSERT_EQ(OBX_get_solution(h, &status, &obj, nullptr, all.data()), 0);
  for (int i = 0; i < m; i++) EXPECT_EQ(all[i], lc[i]) << "row " << i;
  for (int j = 0; j < n; j++) EXPECT_EQ(all[m + j], lx[j]) << "variable " << j;

  // Solved to 1e-8; at an interior point the tail multipliers of a cone line up with the row's
  // gradient only to about the square root of that, which the user's stationarity inherits.
  const double tol = 1e-4;
  const std::vector<RowAt> rows = rowsAt(p, x);
  std::vector<double> r(p.objCoef);
  for (int i = 0; i < m; i++) {
    ASSERT_NEAR(rows[i].value, c0[i], 1e-9 * fmax(1.0, fabs(c0[i]))) << "row " << i;
    for (int j = 0; j < n; j++) r[j] += lc[i] * rows[i].grad[j];
    EXPECT_EQ(signAndComplementarity(lc[i], rows[i].value, rows[i].lo, rows[i].up, tol), "")
        << "row " << i << ": " << lc[i];
  }
  for (int j = 0; j < n; j++) {
    r[j] += lx[j];
    EXPECT_NEAR(r[j], 0.0, tol) << "stationarity in variable " << j;
    EXPECT_EQ(signAndComplementarity(lx[j], x[j], p.xLo[j], p.xUp[j], tol), "")
        << "variable " << j << ": " << lx[j];
  }
  for (size_t i = 0; i < c.duals.size(); i++) EXPECT_NEAR(lc[i], c.duals[i], tol) << "row " << i;
}

const double kRootHalf = sqrt(0.5);

std::vector<MultiplierCase> multiplierCases() {
  const struct {
    ConicProblem (*make)();
    std::vector<double> duals;
    bool conesOff;  // also solved with cone handling off
  } problems[] = {
      {distanceToLine, {1.0, kRootHalf}, true}, {enclosingBall, {0.5, 0.5, 0.0}, true},
      {robustRow, {}, true},                    {distanceToLineFixed, {1.0, kRootHalf}, true},
      {fermat, {}, true},
      {scaledFermat, {}, false},                {quadraticCone, {kRootHalf}, false},
      {rotatedCone, {kRootHalf}, true},
  };
  std::vector<MultiplierCase> cases;
  for (const auto &q : problems)
    for (int conic : {1, 0})
      for (int presolve : {1, 0})
        if (conic == 1 || q.conesOff) cases.push_back({q.make, conic, presolve, q.duals});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    SmallCones, ConicMultipliers, ::testing::ValuesIn(multiplierCases()),
    [](const ::testing::TestParamInfo<MultiplierCase> &info) {
      return std::string(info.param.make().name) + (info.param.conic ? "Cones" : "NoCones") +
             (info.param.presolve ? "Presolve" : "NoPresolve");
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

// The interior point's cone marks stay after its run until the context is freed; a later
// mixed-integer solve of more variables does not remake them, and the release reads only the
// marks there are. min x2 with x0^2 + x1^2 <= x2^2, x0 + x1 >= 1, x2 >= 0; then four more
// variables in [0, 1] at cost 1, one of them integer: the optimum 1/sqrt(2) both times.
TEST(ConeMarks, SurviveALaterSolveOfMoreVariablesAndAreReleased) {
  OB_context *h = nullptr;
  ASSERT_EQ(OB_new(&h), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "outlev", 0), 0);
  ASSERT_EQ(OB_add_vars(h, 3, nullptr), 0);
  ASSERT_EQ(OB_set_var_lobnd(h, 2, 0.0), 0);
  ASSERT_EQ(OB_add_cons(h, 2, nullptr), 0);
  const int qc[3] = {0, 0, 0}, qv[3] = {0, 1, 2};
  const double q[3] = {1, 1, -1};
  ASSERT_EQ(OB_add_con_quadratic_struct(h, 3, qc, qv, qv, q), 0);
  ASSERT_EQ(OB_set_con_upbnd(h, 0, 0.0), 0);
  const int lc[2] = {1, 1}, lv[2] = {0, 1};
  const double ones[4] = {1, 1, 1, 1};
  ASSERT_EQ(OB_add_con_linear_struct(h, 2, lc, lv, ones), 0);
  ASSERT_EQ(OB_set_con_lobnd(h, 1, 1.0), 0);
  ASSERT_EQ(OB_add_obj_linear_term(h, 2, 1.0), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", 1), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_conic_enable", 1), 0);
  ASSERT_EQ(OB_solve(h), 0);
  ASSERT_NE(h->coneBndReplaced, nullptr);  // the marks this test is about
  double obj = 0.0;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 1.0 / sqrt(2.0), 1e-6);
  ASSERT_EQ(OB_add_vars(h, 4, nullptr), 0);
  const int added[4] = {3, 4, 5, 6};
  const double zeros[4] = {0, 0, 0, 0};
  ASSERT_EQ(OB_set_var_lobnds(h, 4, added, zeros), 0);
  ASSERT_EQ(OB_set_var_upbnds(h, 4, added, ones), 0);
  ASSERT_EQ(OB_add_obj_linear_struct(h, 4, added, ones), 0);
  ASSERT_EQ(OB_set_var_type(h, 3, OBX_VARTYPE_INTEGER), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "presolve", 0), 0);
  ASSERT_EQ(OB_solve(h), 0);
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 1.0 / sqrt(2.0), 1e-6);
  EXPECT_EQ(OB_free(&h), 0);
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
