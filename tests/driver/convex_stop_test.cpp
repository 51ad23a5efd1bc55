// When the interior point stops "optimal" on linear and convex quadratic programs: the objective
// is within the tolerance asked, under every barrier-parameter rule and algorithm, also with many
// bound pairs or a start point far from the optimum, and no simple bound is left violated beyond
// feastol.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "support/model_support.h"

namespace {

struct Tolerances {
  double opt;  // <= 0: the defaults
  double feas;
};

void setTolerances(ModelContext &h, const Tolerances &t) {
  if (t.opt > 0.0) {
    ASSERT_EQ(OB_set_double_param_by_name(h, "opttol", t.opt), 0);
  }
  if (t.feas > 0.0) {
    ASSERT_EQ(OB_set_double_param_by_name(h, "feastol", t.feas), 0);
  }
}

// HS35: min 9 - 8x0 - 6x1 - 4x2 + 2x0^2 + 2x1^2 + x2^2 + 2x0x1 + 2x0x2, x >= 0,
// x0 + x1 + 2x2 <= 3; f* = 1/9.
void loadHs35(ModelContext &h) {
  const double c[3] = {-8, -6, -4}, xLo[3] = {0, 0, 0}, xUp[3] = {1e20, 1e20, 1e20};
  const double cLo[1] = {-1e20}, cUp[1] = {3};
  const int jR[3] = {0, 0, 0}, jC[3] = {0, 1, 2};
  const double jV[3] = {1, 1, 2};
  const int hI[5] = {0, 1, 2, 0, 0}, hJ[5] = {0, 1, 2, 1, 2};
  const double hV[5] = {2, 2, 1, 2, 2};
  ASSERT_EQ(OB_load_qp(h, 3, c, xLo, xUp, 1, cLo, cUp, 3, jR, jC, jV, 5, hI, hJ, hV), 0);
  ASSERT_EQ(OB_add_obj_constant(h, 9.0), 0);
}

struct RuleCase {
  int algorithm;
  int murule;
};

class Hs35Rules : public ::testing::TestWithParam<RuleCase> {};

// With the automatic rule (4 for the direct algorithm) the barrier parameter stopped at 1e-8
// times its start value, and the run ended -101 at 0.1111112213.
TEST_P(Hs35Rules, EndOptimalWithinTheTolerance) {
  ModelContext h;
  loadHs35(h);
  ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", GetParam().algorithm), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "bar_murule", GetParam().murule), 0);
  setTolerances(h, {1e-8, 1e-8});
  EXPECT_EQ(OB_solve(h), 0);
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, 1.0 / 9.0, 1e-8);  // opttol relative to max(1, |f|) = 1
}

INSTANTIATE_TEST_SUITE_P(
    EveryRule, Hs35Rules,
    ::testing::Values(RuleCase{1, 0}, RuleCase{1, 1}, RuleCase{1, 2}, RuleCase{1, 3},
                      RuleCase{1, 4}, RuleCase{1, 5}, RuleCase{1, 6}, RuleCase{0, 0},
                      RuleCase{2, 0}, RuleCase{2, 1}, RuleCase{2, 2}, RuleCase{3, 0},
                      RuleCase{4, 0}),
    [](const ::testing::TestParamInfo<RuleCase> &info) {
      return "Algorithm" + std::to_string(info.param.algorithm) + "Murule" +
             std::to_string(info.param.murule);
    });

// A seeded LP of n variables in [0, u_j] with small costs and m ranged rows of eight terms: each
// bound pair's complementarity product passed the optimality target while their sum, the
// objective error, was many times the tolerance.
struct BoundPairLp {
  int n = 1000, m = 25;
  std::vector<double> c, lo, up, cLo, cUp, v;
  std::vector<int> row, col;

  explicit BoundPairLp(uint64_t seed) {
    uint64_t s = seed;
    auto next = [&s] {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int j = 0; j < n; j++) {
      c.push_back(0.001 * (2.0 * next() - 1.0));
      lo.push_back(0.0);
      up.push_back(1.0 + 9.0 * next());
    }
    for (int i = 0; i < m; i++) {
      double middle = 0.0;  // the row's activity at the box's centre
      for (int t = 0; t < 8; t++) {
        row.push_back(i);
        col.push_back(static_cast<int>(next() * n));
        v.push_back(2.0 * next() - 1.0);
        middle += v.back() * 0.5 * up[col.back()];
      }
      cLo.push_back(middle - 1.0 - next());
      cUp.push_back(middle + 1.0 + next());
    }
  }

  int solve(int algorithm, const Tolerances &t, double *obj) const {
    ModelContext h;
    EXPECT_EQ(OB_load_lp(h, n, c.data(), lo.data(), up.data(), m, cLo.data(), cUp.data(),
                         static_cast<int64_t>(v.size()), row.data(), col.data(), v.data()),
              0);
    EXPECT_EQ(OB_set_int_param_by_name(h, "outlev", 0), 0);
    if (algorithm >= 0) {
      EXPECT_EQ(OB_set_int_param_by_name(h, "algorithm", algorithm), 0);
    }
    setTolerances(h, t);
    const int rc = OB_solve(h);
    EXPECT_EQ(OB_get_obj_value(h, obj), 0);
    return rc;
  }
};

struct PairCase {
  uint64_t seed;
  int algorithm;  // -1: the default
  Tolerances tol;
};

class ManyBoundPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(ManyBoundPairs, ObjectiveWithinTheTolerance) {
  const PairCase &p = GetParam();
  const BoundPairLp lp(p.seed);
  double reference = NAN, obj = NAN;
  ASSERT_EQ(lp.solve(3, {1e-10, 1e-10}, &reference), 0);  // the active-set algorithm
  EXPECT_EQ(lp.solve(p.algorithm, p.tol, &obj), 0);
  const double opttol = p.tol.opt > 0.0 ? p.tol.opt : 1e-6;
  EXPECT_NEAR(obj, reference, opttol * fmax(1.0, fabs(reference)));
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, ManyBoundPairs,
    ::testing::Values(PairCase{1, -1, {0, 0}}, PairCase{2, -1, {0, 0}}, PairCase{3, -1, {0, 0}},
                      PairCase{4, -1, {0, 0}}, PairCase{1, 1, {1e-8, 1e-8}},
                      PairCase{2, 1, {1e-8, 1e-8}}, PairCase{3, 1, {1e-8, 1e-8}},
                      PairCase{4, 1, {1e-8, 1e-8}}),
    [](const ::testing::TestParamInfo<PairCase> &info) {
      return "Seed" + std::to_string(info.param.seed) +
             (info.param.algorithm < 0 ? std::string("Defaults")
                                       : "Algorithm" + std::to_string(info.param.algorithm));
    });

// min 2x0^2 - 6x0 + 2x1^2 - x1, x0 in [0, 1], x1 >= 0, x0 + x1 <= 2, from x = (1e7, 1e7):
// f* = -4.125 at (1, 0.25). The start's distance set the bounds of the barrier parameter for the
// whole run, and the solve ended optimal 4e-5 away.
TEST(FarStart, QpEndsOptimalWithinTheTolerance) {
  ModelContext h;
  const double c[2] = {-6, -1}, xLo[2] = {0, 0}, xUp[2] = {1, 1e20};
  const double cLo[1] = {-1e20}, cUp[1] = {2};
  const int jR[2] = {0, 0}, jC[2] = {0, 1}, hI[2] = {0, 1}, hJ[2] = {0, 1};
  const double jV[2] = {1, 1}, hV[2] = {2, 2};
  ASSERT_EQ(OB_load_qp(h, 2, c, xLo, xUp, 1, cLo, cUp, 2, jR, jC, jV, 2, hI, hJ, hV), 0);
  const double start[2] = {1e7, 1e7};
  ASSERT_EQ(OB_set_var_primal_init_values_all(h, start), 0);
  ASSERT_EQ(OB_set_int_param_by_name(h, "honorbnds", 0), 0);
  setTolerances(h, {1e-8, 1e-8});
  EXPECT_EQ(OB_solve(h), 0);
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, -4.125, 1e-8 * 4.125);
}

// Small files of the standard LP collection that ended -101 or optimal away from the optimum
// (kb2, sc205, stocfor1), and one (degen2) that ended optimal with a bound violated by 1.2e-8 to
// 1.6e-8 at feastol 1e-8: the start point's infeasibility had scaled the feasibility target.
// The same scale let rows pass: finnis ended optimal with a row violated by 3.4e-5 (objective
// 1.3e-6 off), perold at feastol 1e-8 with one violated by 1.1e-5.
struct FileCase {
  const char *name;
  double optimum;
  int algorithm;  // -1: the default
  Tolerances tol;
};

class NetlibFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(NetlibFiles, EndOptimalAtTheOptimumWithinTheBounds) {
  const FileCase &p = GetParam();
  ModelContext h;
  const std::string path = std::string(OMBRIX_TEST_DATA_DIR "/netlib_") + p.name + ".mps";
  ASSERT_EQ(OB_load_mps_file(h, path.c_str()), 0) << h.takeOutput();
  if (p.algorithm >= 0) {
    ASSERT_EQ(OB_set_int_param_by_name(h, "algorithm", p.algorithm), 0);
  }
  setTolerances(h, p.tol);
  EXPECT_EQ(OB_solve(h), 0);
  double obj = NAN;
  ASSERT_EQ(OB_get_obj_value(h, &obj), 0);
  EXPECT_NEAR(obj, p.optimum, 1e-6 * fabs(p.optimum));  // the published value's accuracy
  int n = 0;
  ASSERT_EQ(OB_get_number_vars(h, &n), 0);
  std::vector<double> x(n), lo(n), up(n);
  ASSERT_EQ(OB_get_var_primal_values_all(h, x.data()), 0);
  ASSERT_EQ(OB_get_var_lobnds_all(h, lo.data()), 0);
  ASSERT_EQ(OB_get_var_upbnds_all(h, up.data()), 0);
  const double feastol = p.tol.feas > 0.0 ? p.tol.feas : 1e-6;
  for (int j = 0; j < n; j++) {
    if (lo[j] > -1e20) {
      EXPECT_LE(lo[j] - x[j], feastol * fmax(1.0, fabs(lo[j]))) << j;
    }
    if (up[j] < 1e20) {
      EXPECT_LE(x[j] - up[j], feastol * fmax(1.0, fabs(up[j]))) << j;
    }
  }
  int m = 0;
  ASSERT_EQ(OB_get_number_cons(h, &m), 0);
  std::vector<double> c(m), cLo(m), cUp(m);
  ASSERT_EQ(OB_get_con_values_all(h, c.data()), 0);
  ASSERT_EQ(OB_get_con_lobnds_all(h, cLo.data()), 0);
  ASSERT_EQ(OB_get_con_upbnds_all(h, cUp.data()), 0);
  for (int i = 0; i < m; i++) {
    if (cLo[i] > -1e20) {
      EXPECT_LE(cLo[i] - c[i], feastol * fmax(1.0, fabs(cLo[i]))) << "row " << i;
    }
    if (cUp[i] < 1e20) {
      EXPECT_LE(c[i] - cUp[i], feastol * fmax(1.0, fabs(cUp[i]))) << "row " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallFiles, NetlibFiles,
    ::testing::Values(FileCase{"kb2", -1.7499001299e+03, -1, {0, 0}},
                      FileCase{"kb2", -1.7499001299e+03, 1, {1e-8, 1e-8}},
                      FileCase{"sc205", -5.2202061212e+01, -1, {0, 0}},
                      FileCase{"sc205", -5.2202061212e+01, 1, {1e-8, 1e-8}},
                      FileCase{"stocfor1", -4.1131976219e+04, -1, {0, 0}},
                      FileCase{"stocfor1", -4.1131976219e+04, 1, {1e-8, 1e-8}},
                      FileCase{"degen2", -1.4351780000e+03, -1, {0, 1e-8}},
                      FileCase{"degen2", -1.4351780000e+03, 1, {1e-8, 1e-8}},
                      FileCase{"finnis", 1.7279096547e+05, -1, {0, 0}},
                      FileCase{"perold", -9.3807580773e+03, 1, {1e-8, 1e-8}}),
    [](const ::testing::TestParamInfo<FileCase> &info) {
      const FileCase &c = info.param;
      return std::string(c.name) +
             (c.algorithm < 0 ? std::string("Defaults") : "Algorithm" + std::to_string(c.algorithm)) +
             (c.tol.feas > 0.0 ? "Tight" : "");
    });

}  // namespace
