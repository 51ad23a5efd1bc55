// Hock-Schittkowski problems 56 to 113: up to ten variables and thirteen constraints, some badly
// scaled, some nonconvex.
#include <cmath>

#include "hs_common.h"

namespace bench {

namespace {
// Builds the table of larger and harder problems in the same form as the other two sets. Uniform
// starts and bounds come from fill, and one constraint set is shared through a template so that it
// too works on doubles and on Ad numbers. The problems add traits the smaller ones mostly lack,
// such as divisions by variables, redundant constraints and dependent gradients at the start. As
// before, registerHs receives the whole table at the end.
const double I = kInf;
const double kSqrt2 = std::sqrt(2.0);

// The length must match the number of variables of the problem, because HsProblem throws when a
// start or bound vector has another size.
std::vector<double> fill(int n, double v) { return std::vector<double>(n, v); }

// The constraints shared by problems 80 and 81.
template <class T, class C>
void hs80Constraints(const T *x, C *c) {
  // Problem 78 uses these constraints as well, so a change here alters three problems and their
  // known optima.
  c[0] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3] + x[4] * x[4] - 10.0;
  c[1] = x[1] * x[2] - 5.0 * x[3] * x[4];
  c[2] = ipow(x[0], 3) + ipow(x[1], 3) + 1.0;
}
}  // namespace

void addHockSchittkowskiC(std::vector<ProblemEntry> &out) {
  std::vector<HsDefinition> s;
  // These angles make the start feasible. With the first three variables at 1, 4.2 * sin(a56)^2 =
  // 1 cancels c[0] to c[2], and 7.2 * sin(b56)^2 = 5 cancels 1 + 2 + 2 in c[3].
  const double a56 = std::asin(std::sqrt(1.0 / 4.2));
  const double b56 = std::asin(std::sqrt(5.0 / 7.2));
  s.push_back(hs("hs056", 7, "EEEE", {1, 1, 1, a56, a56, a56, b56}, -3.456,
                 [](const auto *x, auto *c) {
                   // A squared sine lies between 0 and 1, so these equalities keep the first three
                   // variables within 0 to 4.2 and the weighted sum in c[3] within 0 to 7.2
                   // without any explicit bounds. The optimum is at (2.4, 1.2, 1.2) in those
                   // variables.
                   c[0] = x[0] - 4.2 * ipow(sin(x[3]), 2);
                   c[1] = x[1] - 4.2 * ipow(sin(x[4]), 2);
                   c[2] = x[2] - 4.2 * ipow(sin(x[5]), 2);
                   c[3] = x[0] + 2.0 * x[1] + 2.0 * x[2] - 7.2 * ipow(sin(x[6]), 2);
                   return -x[0] * x[1] * x[2];
                 }));
  s.push_back(hs(
      "hs060", 3, "E", {2, 2, 2}, 0.0325682002,
      [](const auto *x, auto *c) {
        c[0] = x[0] * (1.0 + x[1] * x[1]) + ipow(x[2], 4) - 4.0 - 3.0 * kSqrt2;
        return ipow(x[0] - 1.0, 2) + ipow(x[0] - x[1], 2) + ipow(x[1] - x[2], 4);
      },
      fill(3, -10), fill(3, 10)));
  // At the zero start the constraint gradients are (3, 0, 0) and (4, 0, 0), so the Jacobian has
  // rank one there. The entries for x[1] and x[2] are zero at that point and enter the pattern
  // only through the random trials of findPatterns.
  s.push_back(hs("hs061", 3, "EE", {0, 0, 0}, -143.6461422, [](const auto *x, auto *c) {
    c[0] = 3.0 * x[0] - 2.0 * x[1] * x[1] - 7.0;
    c[1] = 4.0 * x[0] - x[2] * x[2] - 11.0;
    return 4.0 * x[0] * x[0] + 2.0 * x[1] * x[1] + 2.0 * x[2] * x[2] - 33.0 * x[0] + 16.0 * x[1] -
           24.0 * x[2];
  }));
  s.push_back(hs(
      "hs063", 3, "EE", {2, 2, 2}, 961.7151721,
      [](const auto *x, auto *c) {
        c[0] = 8.0 * x[0] + 14.0 * x[1] + 7.0 * x[2] - 56.0;
        c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] - 25.0;
        // On the sphere c[1] = 0 the objective equals 975 - x[1]^2 - x[0] * x[1] - x[0] * x[2], so
        // it is concave in parts and not a convex least-squares form.
        return 1000.0 - x[0] * x[0] - 2.0 * x[1] * x[1] - x[2] * x[2] - x[0] * x[1] - x[0] * x[2];
      },
      fill(3, 0), fill(3, I)));
  // Badly scaled: terms of order 1e5 and a solution far from the start.
  s.push_back(hs(
      "hs064", 3, "G", {1, 1, 1}, 6299.842428,
      [](const auto *x, auto *c) {
        // The lower bounds of 1e-5 keep these divisors away from zero, so iterates must stay
        // inside the bounds. At the start the constraint is 1 - 4 - 32 - 120 = -155.
        c[0] = 1.0 - 4.0 / x[0] - 32.0 / x[1] - 120.0 / x[2];
        return 5.0 * x[0] + 50000.0 / x[0] + 20.0 * x[1] + 72000.0 / x[1] + 10.0 * x[2] +
               144000.0 / x[2];
      },
      fill(3, 1e-5), fill(3, I)));
  // The start breaks both kinds of limit: x[0] and x[1] lie outside their bounds of 4.5 in size,
  // and c[0] = 48 - 50 = -2.
  s.push_back(hs(
      "hs065", 3, "G", {-5, 5, 0}, 0.9535288567,
      [](const auto *x, auto *c) {
        c[0] = 48.0 - x[0] * x[0] - x[1] * x[1] - x[2] * x[2];
        return ipow(x[0] - x[1], 2) + ipow(x[0] + x[1] - 10.0, 2) / 9.0 + ipow(x[2] - 5.0, 2);
      },
      {-4.5, -4.5, -5}, {4.5, 4.5, 5}));
  // Shares its constraints, start and bounds with hs034 and differs only in the objective, which
  // now also charges for x[2].
  s.push_back(hs(
      "hs066", 3, "GG", {0, 1.05, 2.9}, 0.5181632741,
      [](const auto *x, auto *c) {
        c[0] = x[1] - exp(x[0]);
        c[1] = x[2] - exp(x[1]);
        return 0.2 * x[2] - 0.8 * x[0];
      },
      {0, 0, 0}, {100, 100, 10}));
  // The start gives an objective of 16, below the optimum, because it breaks the equality: 1 + 25
  // + 25 + 1 - 40 = 12. A low objective alone is therefore no sign of success.
  s.push_back(hs(
      "hs071", 4, "GE", {1, 5, 5, 1}, 17.0140173,
      [](const auto *x, auto *c) {
        c[0] = x[0] * x[1] * x[2] * x[3] - 25.0;
        c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3] - 40.0;
        return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2];
      },
      fill(4, 1), fill(4, 5)));
  // Badly scaled: bounds up to 4e5 and constraint values of order 1e-2.
  s.push_back(hs(
      "hs072", 4, "GG", {1, 1, 1, 1}, 727.67937,
      [](const auto *x, auto *c) {
        // At the start the fractions add up to 7.5 against a limit of 0.0401, so the variables
        // must grow by orders of magnitude. The lower bound of 0.001 keeps the divisions finite.
        c[0] = 0.0401 - 4.0 / x[0] - 2.25 / x[1] - 1.0 / x[2] - 0.25 / x[3];
        c[1] = 0.010085 - 0.16 / x[0] - 0.36 / x[1] - 0.64 / x[2] - 0.64 / x[3];
        return 1.0 + x[0] + x[1] + x[2] + x[3];
      },
      fill(4, 0.001), {4e5, 3e5, 2e5, 1e5}));
  // A quadratic objective with linear constraints. The start is strictly feasible, with constraint
  // values 2.5, 1.5 and 1.
  s.push_back(hs(
      "hs076", 4, "GGG", {0.5, 0.5, 0.5, 0.5}, -4.681818181,
      [](const auto *x, auto *c) {
        c[0] = 5.0 - x[0] - 2.0 * x[1] - x[2] - x[3];
        c[1] = 4.0 - 3.0 * x[0] - x[1] - 2.0 * x[2] + x[3];
        c[2] = x[1] + 4.0 * x[2] - 1.5;
        return x[0] * x[0] + 0.5 * x[1] * x[1] + x[2] * x[2] + 0.5 * x[3] * x[3] - x[0] * x[2] +
               x[2] * x[3] - x[0] - 3.0 * x[1] + x[2] - x[3];
      },
      fill(4, 0), fill(4, I)));
  // Resembles hs046 with an extra square and other constants. All ones is no longer feasible, so
  // the optimum stays above zero.
  s.push_back(hs("hs077", 5, "EE", fill(5, 2), 0.24150513, [](const auto *x, auto *c) {
    c[0] = x[0] * x[0] * x[3] + sin(x[3] - x[4]) - 2.0 * kSqrt2;
    c[1] = x[1] + ipow(x[2], 4) * x[3] * x[3] - 8.0 - kSqrt2;
    return ipow(x[0] - 1.0, 2) + ipow(x[0] - x[1], 2) + ipow(x[2] - 1.0, 2) +
           ipow(x[3] - 1.0, 4) + ipow(x[4] - 1.0, 6);
  }));
  s.push_back(hs("hs078", 5, "EEE", {-2, 1.5, 2, -1, -1}, -2.91970041,
                 [](const auto *x, auto *c) {
                   hs80Constraints(x, c);
                   return x[0] * x[1] * x[2] * x[3] * x[4];
                 }));
  s.push_back(hs("hs079", 5, "EEE", fill(5, 2), 0.0787768209, [](const auto *x, auto *c) {
    c[0] = x[0] + x[1] * x[1] + ipow(x[2], 3) - 2.0 - 3.0 * kSqrt2;
    c[1] = x[1] - x[2] * x[2] + x[3] + 2.0 - 2.0 * kSqrt2;
    c[2] = x[0] * x[4] - 2.0;
    return ipow(x[0] - 1.0, 2) + ipow(x[0] - x[1], 2) + ipow(x[1] - x[2], 2) +
           ipow(x[2] - x[3], 4) + ipow(x[3] - x[4], 4);
  }));
  // The exponential is increasing, so this has the same minimiser as the plain product in hs078 as
  // long as the bounds do not cut it off. The optima agree: exp(-2.91970041) is about 0.05395.
  s.push_back(hs(
      "hs080", 5, "EEE", {-2, 2, 2, -1, -1}, 0.0539498478,
      [](const auto *x, auto *c) {
        hs80Constraints(x, c);
        return exp(x[0] * x[1] * x[2] * x[3] * x[4]);
      },
      {-2.3, -2.3, -3.2, -3.2, -3.2}, {2.3, 2.3, 3.2, 3.2, 3.2}));
  s.push_back(hs(
      "hs081", 5, "EEE", {-2, 2, 2, -1, -1}, 0.0539498478,
      [](const auto *x, auto *c) {
        hs80Constraints(x, c);
        // The subtracted term is half the square of c[2]. It vanishes with its gradient on the
        // feasible set, so the optimum is that of hs080, but it changes the Hessian and the values
        // at infeasible points.
        return exp(x[0] * x[1] * x[2] * x[3] * x[4]) -
               0.5 * ipow(ipow(x[0], 3) + ipow(x[1], 3) + 1.0, 2);
      },
      {-2.3, -2.3, -3.2, -3.2, -3.2}, {2.3, 2.3, 3.2, 3.2, 3.2}));
  // The start is feasible, with constraint values 13, 265, 171 and 4.
  s.push_back(hs("hs100", 7, "GGGG", {1, 2, 0, 4, 0, 1, 1}, 680.6300573,
                 [](const auto *x, auto *c) {
                   c[0] = 127.0 - 2.0 * x[0] * x[0] - 3.0 * ipow(x[1], 4) - x[2] -
                          4.0 * x[3] * x[3] - 5.0 * x[4];
                   c[1] = 282.0 - 7.0 * x[0] - 3.0 * x[1] - 10.0 * x[2] * x[2] - x[3] + x[4];
                   c[2] = 196.0 - 23.0 * x[0] - x[1] * x[1] - 6.0 * x[5] * x[5] + 8.0 * x[6];
                   c[3] = -4.0 * x[0] * x[0] - x[1] * x[1] + 3.0 * x[0] * x[1] -
                          2.0 * x[2] * x[2] - 5.0 * x[5] + 11.0 * x[6];
                   return ipow(x[0] - 10.0, 2) + 5.0 * ipow(x[1] - 12.0, 2) + ipow(x[2], 4) +
                          3.0 * ipow(x[3] - 11.0, 2) + 10.0 * ipow(x[4], 6) +
                          7.0 * x[5] * x[5] + ipow(x[6], 4) - 4.0 * x[5] * x[6] - 10.0 * x[5] -
                          8.0 * x[6];
                 }));
  // Nonconvex: the largest hexagon of diameter one, many local solutions.
  s.push_back(hs(
      "hs108", 9, "GGGGGGGGGGGGG", fill(9, 1), -0.8660254038,
      [](const auto *x, auto *c) {
        // The first nine constraints each keep a squared length or distance at or below 1.
        // Starting from all ones breaks some of them, for example c[0] = 1 - 1 - 1 = -1.
        c[0] = 1.0 - x[2] * x[2] - x[3] * x[3];
        c[1] = 1.0 - x[8] * x[8];
        c[2] = 1.0 - x[4] * x[4] - x[5] * x[5];
        c[3] = 1.0 - x[0] * x[0] - ipow(x[1] - x[8], 2);
        c[4] = 1.0 - ipow(x[0] - x[4], 2) - ipow(x[1] - x[5], 2);
        c[5] = 1.0 - ipow(x[0] - x[6], 2) - ipow(x[1] - x[7], 2);
        c[6] = 1.0 - ipow(x[2] - x[4], 2) - ipow(x[3] - x[5], 2);
        c[7] = 1.0 - ipow(x[2] - x[6], 2) - ipow(x[3] - x[7], 2);
        c[8] = 1.0 - x[6] * x[6] - ipow(x[7] - x[8], 2);
        // The objective is minus half the sum of c[9] to c[12], so it cannot be positive at a
        // feasible point. Keep the terms in step when editing either place.
        c[9] = x[0] * x[3] - x[1] * x[2];
        c[10] = x[2] * x[8];
        c[11] = -x[4] * x[8];
        c[12] = x[4] * x[7] - x[5] * x[6];
        return -0.5 * (x[0] * x[3] - x[1] * x[2] + x[2] * x[8] - x[4] * x[8] + x[4] * x[7] -
                       x[5] * x[6]);
      },
      {-I, -I, -I, -I, -I, -I, -I, -I, 0}, fill(9, I)));
  // The start is strictly feasible, the tightest constraint being c[6] = 4, but its objective is
  // 753, far above the optimum.
  s.push_back(hs("hs113", 10, "GGGGGGGG", {2, 3, 5, 5, 1, 2, 7, 3, 6, 10}, 24.3062091,
                 [](const auto *x, auto *c) {
                   c[0] = 105.0 - 4.0 * x[0] - 5.0 * x[1] + 3.0 * x[6] - 9.0 * x[7];
                   c[1] = -10.0 * x[0] + 8.0 * x[1] + 17.0 * x[6] - 2.0 * x[7];
                   c[2] = 8.0 * x[0] - 2.0 * x[1] - 5.0 * x[8] + 2.0 * x[9] + 12.0;
                   c[3] = -3.0 * ipow(x[0] - 2.0, 2) - 4.0 * ipow(x[1] - 3.0, 2) -
                          2.0 * x[2] * x[2] + 7.0 * x[3] + 120.0;
                   c[4] = -5.0 * x[0] * x[0] - 8.0 * x[1] - ipow(x[2] - 6.0, 2) + 2.0 * x[3] +
                          40.0;
                   c[5] = -0.5 * ipow(x[0] - 8.0, 2) - 2.0 * ipow(x[1] - 4.0, 2) -
                          3.0 * x[4] * x[4] + x[5] + 30.0;
                   c[6] = -x[0] * x[0] - 2.0 * ipow(x[1] - 2.0, 2) + 2.0 * x[0] * x[1] -
                          14.0 * x[4] + 6.0 * x[5];
                   c[7] = 3.0 * x[0] - 6.0 * x[1] - 12.0 * ipow(x[8] - 8.0, 2) + 7.0 * x[9];
                   return x[0] * x[0] + x[1] * x[1] + x[0] * x[1] - 14.0 * x[0] - 16.0 * x[1] +
                          ipow(x[2] - 10.0, 2) + 4.0 * ipow(x[3] - 5.0, 2) + ipow(x[4] - 3.0, 2) +
                          2.0 * ipow(x[5] - 1.0, 2) + 5.0 * x[6] * x[6] +
                          7.0 * ipow(x[7] - 11.0, 2) + 2.0 * ipow(x[8] - 10.0, 2) +
                          ipow(x[9] - 7.0, 2) + 45.0;
                 }));
  // The definitions are moved out, so s must not be read afterwards.
  registerHs(std::move(s), out);
}

}  // namespace bench
