// Hock-Schittkowski problems 26 to 53: three to five variables, many with equality constraints.
#include <cmath>

#include "hs_common.h"

namespace bench {

namespace {
// Builds the table of problems with three to five variables, in the same form as the two-variable
// set: the lambda returns the objective and fills c in the order of the kind letters. Many optima
// are exact expressions that can be checked by putting the solution into the formula. Several
// starts already satisfy the equalities, while others break a constraint or a bound, so both
// situations are covered. The table is handed to registerHs in one piece at the end.
const double I = kInf;
const double kSqrt2 = std::sqrt(2.0);
}  // namespace

void addHockSchittkowskiB(std::vector<ProblemEntry> &out) {
  std::vector<HsDefinition> s;
  // Degenerate: singular Jacobian of the optimality system at the solution.
  s.push_back(hs("hs026", 3, "E", {-2.6, 2, 2}, 0.0, [](const auto *x, auto *c) {
    c[0] = (1.0 + x[1] * x[1]) * x[0] + ipow(x[2], 4) - 3.0;
    return ipow(x[0] - x[1], 2) + ipow(x[1] - x[2], 4);
  }));
  // The constraint forces x[0] <= -1, so the first square cannot reach zero. The optimum is at
  // (-1, 1, 0) with 0.01 * 4 = 0.04.
  s.push_back(hs("hs027", 3, "E", {2, 2, 2}, 0.04, [](const auto *x, auto *c) {
    c[0] = x[0] + x[2] * x[2] + 1.0;
    return 0.01 * ipow(x[0] - 1.0, 2) + ipow(x[1] - x[0] * x[0], 2);
  }));
  s.push_back(hs("hs028", 3, "E", {-4, 1, 1}, 0.0, [](const auto *x, auto *c) {
    c[0] = x[0] + 2.0 * x[1] + 3.0 * x[2] - 1.0;
    return ipow(x[0] + x[1], 2) + ipow(x[1] + x[2], 2);
  }));
  // Flipping the signs of two variables changes neither function, so the solution (4, 2 sqrt(2),
  // 2) has equally good mirror images.
  s.push_back(hs("hs029", 3, "G", {1, 1, 1}, -16.0 * kSqrt2, [](const auto *x, auto *c) {
    c[0] = -x[0] * x[0] - 2.0 * x[1] * x[1] - 4.0 * x[2] * x[2] + 48.0;
    return -x[0] * x[1] * x[2];
  }));
  s.push_back(hs(
      "hs030", 3, "G", {1, 1, 1}, 1.0,
      [](const auto *x, auto *c) {
        c[0] = x[0] * x[0] + x[1] * x[1] - 1.0;
        return x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
      },
      {1, -10, -10}, {10, 10, 10}));
  s.push_back(hs(
      "hs031", 3, "G", {1, 1, 1}, 6.0,
      [](const auto *x, auto *c) {
        c[0] = x[0] * x[1] - 1.0;
        return 9.0 * x[0] * x[0] + x[1] * x[1] + 9.0 * x[2] * x[2];
      },
      {-10, 1, -10}, {10, 10, 1}));
  // The inequality comes first here, so the kinds read "GE". Swapping the letters without swapping
  // c[0] and c[1] would define another problem.
  s.push_back(hs(
      "hs032", 3, "GE", {0.1, 0.7, 0.2}, 1.0,
      [](const auto *x, auto *c) {
        c[0] = 6.0 * x[1] + 4.0 * x[2] - ipow(x[0], 3) - 3.0;
        c[1] = 1.0 - x[0] - x[1] - x[2];
        return ipow(x[0] + 3.0 * x[1] + x[2], 2) + 4.0 * ipow(x[0] - x[1], 2);
      },
      {0, 0, 0}, {I, I, I}));
  s.push_back(hs(
      "hs033", 3, "GG", {0, 0, 3}, kSqrt2 - 6.0,
      [](const auto *x, auto *c) {
        c[0] = x[2] * x[2] - x[0] * x[0] - x[1] * x[1];
        c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] - 4.0;
        return (x[0] - 1.0) * (x[0] - 2.0) * (x[0] - 3.0) + x[2];
      },
      {0, 0, 0}, {I, I, 5}));
  // The bound x[2] <= 10 drives the solution: x[1] can reach log(10), and x[0] then log(log(10)).
  s.push_back(hs(
      "hs034", 3, "GG", {0, 1.05, 2.9}, -std::log(std::log(10.0)),
      [](const auto *x, auto *c) {
        c[0] = x[1] - exp(x[0]);
        c[1] = x[2] - exp(x[1]);
        return -x[0];
      },
      {0, 0, 0}, {100, 100, 10}));
  s.push_back(hs(
      "hs035", 3, "G", {0.5, 0.5, 0.5}, 1.0 / 9.0,
      [](const auto *x, auto *c) {
        c[0] = 3.0 - x[0] - x[1] - 2.0 * x[2];
        return 9.0 - 8.0 * x[0] - 6.0 * x[1] - 4.0 * x[2] + 2.0 * x[0] * x[0] +
               2.0 * x[1] * x[1] + x[2] * x[2] + 2.0 * x[0] * x[1] + 2.0 * x[0] * x[2];
      },
      {0, 0, 0}, {I, I, I}));
  s.push_back(hs(
      "hs036", 3, "G", {10, 10, 10}, -3300.0,
      [](const auto *x, auto *c) {
        c[0] = 72.0 - x[0] - 2.0 * x[1] - 2.0 * x[2];
        return -x[0] * x[1] * x[2];
      },
      {0, 0, 0}, {20, 11, 42}));
  s.push_back(hs(
      "hs037", 3, "GG", {10, 10, 10}, -3456.0,
      [](const auto *x, auto *c) {
        c[0] = 72.0 - x[0] - 2.0 * x[1] - 2.0 * x[2];
        // Nonnegative variables already guarantee this constraint. The active one is c[0], at (24,
        // 12, 12).
        c[1] = x[0] + 2.0 * x[1] + 2.0 * x[2];
        return -x[0] * x[1] * x[2];
      },
      {0, 0, 0}, {42, 42, 42}));
  // The cross term can be negative, but with the 10.1 squares it forms a quadratic with
  // eigenvalues 20 and 0.2. The objective therefore stays nonnegative and reaches 0 at all ones.
  s.push_back(hs(
      "hs038", 4, "", {-3, -1, -3, -1}, 0.0,
      [](const auto *x, auto *) {
        return 100.0 * ipow(x[1] - x[0] * x[0], 2) + ipow(1.0 - x[0], 2) +
               90.0 * ipow(x[3] - x[2] * x[2], 2) + ipow(1.0 - x[2], 2) +
               10.1 * (ipow(x[1] - 1.0, 2) + ipow(x[3] - 1.0, 2)) +
               19.8 * (x[1] - 1.0) * (x[3] - 1.0);
      },
      {-10, -10, -10, -10}, {10, 10, 10, 10}));
  // The squares of x[2] and x[3] act as slacks, so the equalities mean x[0]^3 <= x[1] <= x[0]^2.
  // That caps x[0] at 1.
  s.push_back(hs("hs039", 4, "EE", {2, 2, 2, 2}, -1.0, [](const auto *x, auto *c) {
    c[0] = x[1] - ipow(x[0], 3) - x[2] * x[2];
    c[1] = x[0] * x[0] - x[1] - x[3] * x[3];
    return -x[0];
  }));
  s.push_back(hs("hs040", 4, "EEE", {0.8, 0.8, 0.8, 0.8}, -0.25, [](const auto *x, auto *c) {
    c[0] = ipow(x[0], 3) + x[1] * x[1] - 1.0;
    c[1] = x[0] * x[0] * x[3] - x[2];
    c[2] = x[3] * x[3] - x[1];
    return -x[0] * x[1] * x[2] * x[3];
  }));
  // The start has 2 in each variable, above the upper bound of 1 on the first three. The solution
  // (2/3, 1/3, 1/3, 2) gives 2 - 2/27 = 52/27.
  s.push_back(hs(
      "hs041", 4, "E", {2, 2, 2, 2}, 52.0 / 27.0,
      [](const auto *x, auto *c) {
        c[0] = x[0] + 2.0 * x[1] + 2.0 * x[2] - x[3];
        return 2.0 - x[0] * x[1] * x[2];
      },
      {0, 0, 0, 0}, {1, 1, 1, 2}));
  // c[0] fixes x[0] at 2, which costs 1. The last two variables lie on a circle of radius sqrt(2),
  // at distance 5 - sqrt(2) from (3, 4), and the squared distance plus 1 gives 28 - 10 sqrt(2).
  s.push_back(hs("hs042", 4, "EE", {1, 1, 1, 1}, 28.0 - 10.0 * kSqrt2, [](const auto *x, auto *c) {
    c[0] = x[0] - 2.0;
    c[1] = x[2] * x[2] + x[3] * x[3] - 2.0;
    return ipow(x[0] - 1.0, 2) + ipow(x[1] - 2.0, 2) + ipow(x[2] - 3.0, 2) + ipow(x[3] - 4.0, 2);
  }));
  // At the solution (0, 1, 2, -1) the first and third constraints are zero, while the second keeps
  // a slack of 1.
  s.push_back(hs("hs043", 4, "GGG", {0, 0, 0, 0}, -44.0, [](const auto *x, auto *c) {
    c[0] = 8.0 - x[0] * x[0] - x[1] * x[1] - x[2] * x[2] - x[3] * x[3] - x[0] + x[1] - x[2] + x[3];
    c[1] = 10.0 - x[0] * x[0] - 2.0 * x[1] * x[1] - x[2] * x[2] - 2.0 * x[3] * x[3] + x[0] + x[3];
    c[2] = 5.0 - 2.0 * x[0] * x[0] - x[1] * x[1] - x[2] * x[2] - 2.0 * x[0] + x[1] + x[3];
    return x[0] * x[0] + x[1] * x[1] + 2.0 * x[2] * x[2] + x[3] * x[3] - 5.0 * x[0] - 5.0 * x[1] -
           21.0 * x[2] + 7.0 * x[3];
  }));
  // Nonconvex (indefinite bilinear objective) with several local minima.
  s.push_back(hs(
      "hs044", 4, "GGGGGG", {0, 0, 0, 0}, -15.0,
      [](const auto *x, auto *c) {
        c[0] = 8.0 - x[0] - 2.0 * x[1];
        c[1] = 12.0 - 4.0 * x[0] - x[1];
        c[2] = 12.0 - 3.0 * x[0] - 4.0 * x[1];
        c[3] = 8.0 - 2.0 * x[2] - x[3];
        c[4] = 8.0 - x[2] - 2.0 * x[3];
        c[5] = 5.0 - x[2] - x[3];
        return x[0] - x[1] - x[2] - x[0] * x[2] + x[0] * x[3] + x[1] * x[2] - x[1] * x[3];
      },
      {0, 0, 0, 0}, {I, I, I, I}));
  // The divisor 120 is the product of the upper bounds 1 to 5, so the optimum at those bounds is 2
  // - 1 = 1. The start exceeds the first bound.
  s.push_back(hs(
      "hs045", 5, "", {2, 2, 2, 2, 2}, 1.0,
      [](const auto *x, auto *) { return 2.0 - x[0] * x[1] * x[2] * x[3] * x[4] / 120.0; },
      {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}));
  // Degenerate: the solution is a singular minimiser of the objective.
  s.push_back(hs("hs046", 5, "EE", {0.5 * kSqrt2, 1.75, 0.5, 2, 2}, 0.0,
                 [](const auto *x, auto *c) {
                   c[0] = x[0] * x[0] * x[3] + sin(x[3] - x[4]) - 1.0;
                   c[1] = x[1] + ipow(x[2], 4) * x[3] * x[3] - 2.0;
                   return ipow(x[0] - x[1], 2) + ipow(x[2] - 1.0, 2) + ipow(x[3] - 1.0, 4) +
                          ipow(x[4] - 1.0, 6);
                 }));
  // The irrational start values are chosen to cancel in the equalities, for example 2 + 2 - 1 - 3
  // = 0 in c[0]. Rounding them would make the start infeasible.
  s.push_back(hs("hs047", 5, "EEE", {2, kSqrt2, -1, 2 - kSqrt2, 0.5}, 0.0,
                 [](const auto *x, auto *c) {
                   c[0] = x[0] + x[1] * x[1] + ipow(x[2], 3) - 3.0;
                   c[1] = x[1] - x[2] * x[2] + x[3] - 1.0;
                   c[2] = x[0] * x[4] - 1.0;
                   return ipow(x[0] - x[1], 2) + ipow(x[1] - x[2], 3) + ipow(x[2] - x[3], 4) +
                          ipow(x[3] - x[4], 4);
                 }));
  s.push_back(hs("hs048", 5, "EE", {3, 5, -3, 2, -2}, 0.0, [](const auto *x, auto *c) {
    c[0] = x[0] + x[1] + x[2] + x[3] + x[4] - 5.0;
    c[1] = x[2] - 2.0 * (x[3] + x[4]) + 3.0;
    return ipow(x[0] - 1.0, 2) + ipow(x[1] - x[2], 2) + ipow(x[3] - x[4], 2);
  }));
  s.push_back(hs("hs049", 5, "EE", {10, 7, 2, -3, 0.8}, 0.0, [](const auto *x, auto *c) {
    c[0] = x[0] + x[1] + x[2] + 4.0 * x[3] - 7.0;
    c[1] = x[2] + 5.0 * x[4] - 6.0;
    return ipow(x[0] - x[1], 2) + ipow(x[2] - 1.0, 2) + ipow(x[3] - 1.0, 4) + ipow(x[4] - 1.0, 6);
  }));
  // Linear constraints with a feasible start far from the solution at all ones: 35 - 62 + 33 - 6 =
  // 0 in c[0].
  s.push_back(hs("hs050", 5, "EEE", {35, -31, 11, 5, -5}, 0.0, [](const auto *x, auto *c) {
    c[0] = x[0] + 2.0 * x[1] + 3.0 * x[2] - 6.0;
    c[1] = x[1] + 2.0 * x[2] + 3.0 * x[3] - 6.0;
    c[2] = x[2] + 2.0 * x[3] + 3.0 * x[4] - 6.0;
    return ipow(x[0] - x[1], 2) + ipow(x[1] - x[2], 2) + ipow(x[2] - x[3], 4) +
           ipow(x[3] - x[4], 2);
  }));
  s.push_back(hs("hs051", 5, "EEE", {2.5, 0.5, 2, -1, 0.5}, 0.0, [](const auto *x, auto *c) {
    c[0] = x[0] + 3.0 * x[1] - 4.0;
    c[1] = x[2] + x[3] - 2.0 * x[4];
    c[2] = x[1] - x[4];
    return ipow(x[0] - x[1], 2) + ipow(x[1] + x[2] - 2.0, 2) + ipow(x[3] - 1.0, 2) +
           ipow(x[4] - 1.0, 2);
  }));
  // With zero on the right-hand side, all ones no longer satisfies c[0], since 1 + 3 = 4. The
  // squares cannot all vanish and the optimum is positive.
  s.push_back(hs("hs052", 5, "EEE", {2, 2, 2, 2, 2}, 1859.0 / 349.0, [](const auto *x, auto *c) {
    c[0] = x[0] + 3.0 * x[1];
    c[1] = x[2] + x[3] - 2.0 * x[4];
    c[2] = x[1] - x[4];
    return ipow(4.0 * x[0] - x[1], 2) + ipow(x[1] + x[2] - 2.0, 2) + ipow(x[3] - 1.0, 2) +
           ipow(x[4] - 1.0, 2);
  }));
  // Has the objective of hs051 and the constraints of hs052. The bounds are inactive at the
  // solution (-33, 11, 27, -5, 11) / 43.
  s.push_back(hs(
      "hs053", 5, "EEE", {2, 2, 2, 2, 2}, 176.0 / 43.0,
      [](const auto *x, auto *c) {
        c[0] = x[0] + 3.0 * x[1];
        c[1] = x[2] + x[3] - 2.0 * x[4];
        c[2] = x[1] - x[4];
        return ipow(x[0] - x[1], 2) + ipow(x[1] + x[2] - 2.0, 2) + ipow(x[3] - 1.0, 2) +
               ipow(x[4] - 1.0, 2);
      },
      {-10, -10, -10, -10, -10}, {10, 10, 10, 10, 10}));
  registerHs(std::move(s), out);
}

}  // namespace bench
