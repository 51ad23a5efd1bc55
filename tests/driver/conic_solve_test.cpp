// Whole solves of small second-order cone programs with known optima, built from linear terms,
// L2-norm terms and quadratic cone constraints of the current interface, with cone handling on
// and off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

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
      ASSERT_EQ(OB_add_con_linear_term(h, con, c.t, -1.0), 0);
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
    ::testing::Values(ConicCase{fermat, 1}, ConicCase{fermat, 0}, ConicCase{distanceToLine, 1},
                      ConicCase{distanceToLine, 0}, ConicCase{normBall, 1},
                      ConicCase{normBall, 0}, ConicCase{quadraticCone, 1},
                      ConicCase{rotatedCone, 1},
                      ConicCase{rotatedCone, 0}),
    [](const ::testing::TestParamInfo<ConicCase> &info) {
      return std::string(info.param.make().name) + (info.param.conic ? "Cones" : "NoCones");
    });

}  // namespace
