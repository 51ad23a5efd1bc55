// Hock-Schittkowski problems 1 to 24: two variables, bounds and up to five constraints.
#include <cmath>

#include "hs_common.h"

namespace bench {

namespace {

// Builds a table of two-variable test problems, each with its constraint kinds, start point, known
// optimum, formula and, where needed, lower and upper bounds. A formula returns the objective and
// writes the constraint values into c, where 'E' requires c = 0 and 'G' requires c >= 0. The
// lambdas are generic so that one formula serves both plain doubles and the Ad numbers that carry
// derivatives. registerHs takes the finished table at the end and adds one catalogue entry for
// each definition.
const double I = kInf;
const double kSqrt3 = std::sqrt(3.0);

// Has its free minimum of 0 at (1, 1). Several problems share it and differ only in bounds and
// constraints, so a change here shifts all their optima. At the start (-2, 1) it gives 100 * 9 + 9
// = 909.
template <class T>
T rosen(const T *x) {
  return 100.0 * ipow(x[1] - x[0] * x[0], 2) + ipow(1.0 - x[0], 2);
}

}  // namespace

void addHockSchittkowskiA(std::vector<ProblemEntry> &out) {
  std::vector<HsDefinition> s;
  s.push_back(hs("hs001", 2, "", {-2, 1}, 0.0,
                 [](const auto *x, auto *) { return rosen(x); }, {-I, -1.5}, {I, I}));
  // The bound x[1] >= 1.5 cuts off (1, 1), so the optimum is above zero.
  s.push_back(hs("hs002", 2, "", {-2, 1}, 0.0504261879,
                 [](const auto *x, auto *) { return rosen(x); }, {-I, 1.5}, {I, I}));
  // Without the bound x[1] >= 0 the objective would fall without limit along x[0] = x[1].
  s.push_back(hs("hs003", 2, "", {10, 1}, 0.0,
                 [](const auto *x, auto *) { return x[1] + 1e-5 * ipow(x[1] - x[0], 2); },
                 {-I, 0}, {I, I}));
  s.push_back(hs("hs004", 2, "", {1.125, 0.125}, 8.0 / 3.0,
                 [](const auto *x, auto *) { return ipow(x[0] + 1.0, 3) / 3.0 + x[1]; },
                 {1, 0}, {I, I}));
  // With s = x[0] + x[1] and d = x[0] - x[1] the objective is sin(s) + s / 2 + (d - 1)^2, lowest
  // at s = -2 pi / 3 and d = 1. The bounds keep out the lower minima one period further down.
  s.push_back(hs("hs005", 2, "", {0, 0}, -std::sqrt(3.0) / 2.0 - M_PI / 3.0,
                 [](const auto *x, auto *) {
                   return sin(x[0] + x[1]) + ipow(x[0] - x[1], 2) - 1.5 * x[0] + 2.5 * x[1] + 1.0;
                 },
                 {-1.5, -3}, {4, 3}));
  s.push_back(hs("hs006", 2, "E", {-1.2, 1}, 0.0, [](const auto *x, auto *c) {
    c[0] = 10.0 * (x[1] - x[0] * x[0]);
    return ipow(1.0 - x[0], 2);
  }));
  s.push_back(hs("hs007", 2, "E", {2, 2}, -kSqrt3, [](const auto *x, auto *c) {
    c[0] = ipow(1.0 + x[0] * x[0], 2) + x[1] * x[1] - 4.0;
    return log(1.0 + x[0] * x[0]) - x[1];
  }));
  s.push_back(hs("hs008", 2, "EE", {2, 1}, -1.0, [](const auto *x, auto *c) {
    c[0] = x[0] * x[0] + x[1] * x[1] - 25.0;
    c[1] = x[0] * x[1] - 9.0;
    // The zero term makes the lambda return the number type of x in both evaluations, although the
    // objective is constant and only feasibility matters.
    return 0.0 * x[0] - 1.0;
  }));
  // The solutions repeat along the constraint line. One is (-3, -4), where sin(-pi / 4) * cos(-pi
  // / 4) = -0.5.
  s.push_back(hs("hs009", 2, "E", {0, 0}, -0.5, [](const auto *x, auto *c) {
    c[0] = 4.0 * x[0] - 3.0 * x[1];
    return sin(M_PI * x[0] / 12.0) * cos(M_PI * x[1] / 16.0);
  }));
  s.push_back(hs("hs010", 2, "G", {-10, 10}, -1.0, [](const auto *x, auto *c) {
    c[0] = -3.0 * x[0] * x[0] + 2.0 * x[0] * x[1] - x[1] * x[1] + 1.0;
    return x[0] - x[1];
  }));
  s.push_back(hs("hs011", 2, "G", {4.9, 0.1}, -8.498464223, [](const auto *x, auto *c) {
    c[0] = -x[0] * x[0] + x[1];
    return ipow(x[0] - 5.0, 2) + x[1] * x[1] - 25.0;
  }));
  s.push_back(hs("hs012", 2, "G", {0, 0}, -30.0, [](const auto *x, auto *c) {
    c[0] = 25.0 - 4.0 * x[0] * x[0] - x[1] * x[1];
    return 0.5 * x[0] * x[0] + x[1] * x[1] - x[0] * x[1] - 7.0 * x[0] - 7.0 * x[1];
  }));
  // Degenerate: the constraint gradients are dependent at the solution (1, 0).
  s.push_back(hs(
      "hs013", 2, "G", {-2, -2}, 1.0,
      [](const auto *x, auto *c) {
        // At (1, 0) this gradient is (0, -1), directly opposed to the bound x[1] >= 0, so no
        // multipliers can balance the objective gradient (-2, 0).
        c[0] = ipow(1.0 - x[0], 3) - x[1];
        return ipow(x[0] - 2.0, 2) + x[1] * x[1];
      },
      {0, 0}, {I, I}));
  s.push_back(hs("hs014", 2, "EG", {2, 2}, 9.0 - 23.0 * std::sqrt(7.0) / 8.0,
                 [](const auto *x, auto *c) {
                   c[0] = x[0] - 2.0 * x[1] + 1.0;
                   c[1] = -x[0] * x[0] / 4.0 - x[1] * x[1] + 1.0;
                   return ipow(x[0] - 2.0, 2) + ipow(x[1] - 1.0, 2);
                 }));
  // The optimum is at (0.5, 2), where the upper bound and c[0] are both active: 100 * 1.75^2 +
  // 0.25 = 306.5.
  s.push_back(hs(
      "hs015", 2, "GG", {-2, 1}, 306.5,
      [](const auto *x, auto *c) {
        c[0] = x[0] * x[1] - 1.0;
        c[1] = x[0] + x[1] * x[1];
        return rosen(x);
      },
      {-I, -I}, {0.5, I}));
  s.push_back(hs(
      "hs016", 2, "GG", {-2, 1}, 0.25,
      [](const auto *x, auto *c) {
        c[0] = x[0] + x[1] * x[1];
        c[1] = x[0] * x[0] + x[1];
        return rosen(x);
      },
      {-0.5, -I}, {0.5, 1}));
  s.push_back(hs(
      "hs017", 2, "GG", {-2, 1}, 1.0,
      [](const auto *x, auto *c) {
        c[0] = x[1] * x[1] - x[0];
        c[1] = x[0] * x[0] - x[1];
        return rosen(x);
      },
      {-0.5, -I}, {0.5, 1}));
  s.push_back(hs(
      "hs018", 2, "GG", {2, 2}, 5.0,
      [](const auto *x, auto *c) {
        c[0] = x[0] * x[1] - 25.0;
        c[1] = x[0] * x[0] + x[1] * x[1] - 25.0;
        return 0.01 * x[0] * x[0] + x[1] * x[1];
      },
      {2, 0}, {50, 50}));
  // The feasible set is a thin crescent outside a circle of radius 10 and inside one of radius
  // 9.1, at most 0.1 wide. The start lies outside it.
  s.push_back(hs(
      "hs019", 2, "GG", {20.1, 5.84}, -6961.81381,
      [](const auto *x, auto *c) {
        c[0] = ipow(x[0] - 5.0, 2) + ipow(x[1] - 5.0, 2) - 100.0;
        c[1] = -ipow(x[1] - 5.0, 2) - ipow(x[0] - 6.0, 2) + 82.81;
        return ipow(x[0] - 10.0, 3) + ipow(x[1] - 20.0, 3);
      },
      {13, 0}, {100, 100}));
  s.push_back(hs(
      "hs020", 2, "GGG", {-2, 1}, 40.19873948,
      [](const auto *x, auto *c) {
        c[0] = x[0] + x[1] * x[1];
        c[1] = x[0] * x[0] + x[1];
        c[2] = x[0] * x[0] + x[1] * x[1] - 1.0;
        return rosen(x);
      },
      {-0.5, -I}, {0.5, I}));
  // The start has x[0] = -1, below its lower bound of 2, so a solver must first move it inside.
  s.push_back(hs(
      "hs021", 2, "G", {-1, -1}, -99.96,
      [](const auto *x, auto *c) {
        c[0] = 10.0 * x[0] - x[1] - 10.0;
        return 0.01 * x[0] * x[0] + x[1] * x[1] - 100.0;
      },
      {2, -50}, {50, 50}));
  s.push_back(hs("hs022", 2, "GG", {2, 2}, 1.0, [](const auto *x, auto *c) {
    c[0] = -x[0] - x[1] + 2.0;
    c[1] = -x[0] * x[0] + x[1];
    return ipow(x[0] - 2.0, 2) + ipow(x[1] - 1.0, 2);
  }));
  s.push_back(hs(
      "hs023", 2, "GGGGG", {3, 1}, 2.0,
      [](const auto *x, auto *c) {
        c[0] = x[0] + x[1] - 1.0;
        c[1] = x[0] * x[0] + x[1] * x[1] - 1.0;
        c[2] = 9.0 * x[0] * x[0] + x[1] * x[1] - 9.0;
        c[3] = x[0] * x[0] - x[1];
        c[4] = x[1] * x[1] - x[0];
        return x[0] * x[0] + x[1] * x[1];
      },
      {-50, -50}, {50, 50}));
  s.push_back(hs(
      "hs024", 2, "GGG", {1, 0.5}, -1.0,
      [](const auto *x, auto *c) {
        c[0] = x[0] / kSqrt3 - x[1];
        // The bounds x >= 0 already imply this constraint, so it never cuts the feasible set.
        c[1] = x[0] + kSqrt3 * x[1];
        c[2] = -x[0] - kSqrt3 * x[1] + 6.0;
        return (ipow(x[0] - 3.0, 2) - 9.0) * ipow(x[1], 3) / (27.0 * kSqrt3);
      },
      {0, 0}, {I, I}));
  registerHs(std::move(s), out);
}

}  // namespace bench
