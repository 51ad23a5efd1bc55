// Small fixed-size problems written once as a generic function of the variables: evaluated on
// doubles for values and on second-order forward-mode numbers for exact gradients, Jacobians
// and Hessians.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "problem.h"

namespace bench {

constexpr int kMaxAd = 16;

// A value with its gradient and (packed lower-triangle) Hessian over adN active variables.
struct Ad {
  static thread_local int adN;
  double v = 0.0;
  double g[kMaxAd] = {};
  double h[kMaxAd * (kMaxAd + 1) / 2] = {};

  Ad() = default;
  Ad(double value) : v(value) {}  // NOLINT: constants mix freely with variables
  static Ad variable(double value, int index) {
    Ad a(value);
    a.g[index] = 1.0;
    return a;
  }
  static int packed(int i, int j) { return i * (i + 1) / 2 + j; }  // i >= j
};

// phi(a) given phi(a.v), phi'(a.v), phi''(a.v).
inline Ad chain(const Ad &a, double f0, double f1, double f2) {
  Ad r(f0);
  const int n = Ad::adN;
  for (int i = 0; i < n; i++) r.g[i] = f1 * a.g[i];
  for (int i = 0, k = 0; i < n; i++)
    for (int j = 0; j <= i; j++, k++) r.h[k] = f1 * a.h[k] + f2 * a.g[i] * a.g[j];
  return r;
}

inline Ad operator+(const Ad &a, const Ad &b) {
  Ad r(a.v + b.v);
  const int n = Ad::adN;
  for (int i = 0; i < n; i++) r.g[i] = a.g[i] + b.g[i];
  for (int k = 0; k < n * (n + 1) / 2; k++) r.h[k] = a.h[k] + b.h[k];
  return r;
}
inline Ad operator-(const Ad &a) { return chain(a, -a.v, -1.0, 0.0); }
inline Ad operator-(const Ad &a, const Ad &b) { return a + (-b); }
inline Ad operator*(const Ad &a, const Ad &b) {
  Ad r(a.v * b.v);
  const int n = Ad::adN;
  for (int i = 0; i < n; i++) r.g[i] = a.v * b.g[i] + b.v * a.g[i];
  for (int i = 0, k = 0; i < n; i++)
    for (int j = 0; j <= i; j++, k++)
      r.h[k] = a.v * b.h[k] + b.v * a.h[k] + a.g[i] * b.g[j] + a.g[j] * b.g[i];
  return r;
}
inline Ad operator/(const Ad &a, const Ad &b) {
  const double y = b.v;
  return a * chain(b, 1.0 / y, -1.0 / (y * y), 2.0 / (y * y * y));
}
inline Ad &operator+=(Ad &a, const Ad &b) { return a = a + b; }
inline Ad &operator-=(Ad &a, const Ad &b) { return a = a - b; }
inline Ad &operator*=(Ad &a, const Ad &b) { return a = a * b; }

inline Ad sin(const Ad &a) { return chain(a, std::sin(a.v), std::cos(a.v), -std::sin(a.v)); }
inline Ad cos(const Ad &a) { return chain(a, std::cos(a.v), -std::sin(a.v), -std::cos(a.v)); }
inline Ad exp(const Ad &a) {
  const double e = std::exp(a.v);
  return chain(a, e, e, e);
}
inline Ad log(const Ad &a) { return chain(a, std::log(a.v), 1.0 / a.v, -1.0 / (a.v * a.v)); }
inline Ad sqrt(const Ad &a) {
  const double s = std::sqrt(a.v);
  return chain(a, s, 0.5 / s, -0.25 / (s * a.v));
}
// a^k for an integer k >= 1 (exact at a = 0).
inline Ad ipow(const Ad &a, int k) {
  const double f1 = k * std::pow(a.v, k - 1);
  const double f2 = k >= 2 ? k * (k - 1) * std::pow(a.v, k - 2) : 0.0;
  return chain(a, std::pow(a.v, k), f1, f2);
}
inline Ad pow(const Ad &a, double p) {
  return chain(a, std::pow(a.v, p), p * std::pow(a.v, p - 1), p * (p - 1) * std::pow(a.v, p - 2));
}
inline double ipow(double a, int k) { return std::pow(a, k); }

using std::cos;
using std::exp;
using std::log;
using std::pow;
using std::sin;
using std::sqrt;

// One problem: constraint kinds per row ('E' c = 0, 'G' c >= 0, 'L' c <= 0, 'R' ranged with
// the sides given), start point, bounds (empty: free) and the published optimal value.
struct HsDefinition {
  std::string name;
  int n = 0;
  std::string kinds;
  std::vector<double> x0;
  std::vector<double> lo, up;
  double fopt = 0.0;
  std::function<double(const double *, double *)> fd;
  std::function<Ad(const Ad *, Ad *)> fa;
  std::vector<double> cLo, cUp;  // for kind 'R' only
};

// Builds a definition from one generic model: model(x, c) writes the constraints and returns f.
template <class Model>
HsDefinition hs(const char *name, int n, const char *kinds, std::vector<double> x0, double fopt,
          Model model, std::vector<double> lo = {}, std::vector<double> up = {}) {
  HsDefinition s;
  s.name = name;
  s.n = n;
  s.kinds = kinds;
  s.x0 = std::move(x0);
  s.fopt = fopt;
  s.lo = std::move(lo);
  s.up = std::move(up);
  s.fd = [model](const double *x, double *c) { return model(x, c); };
  s.fa = [model](const Ad *x, Ad *c) { return model(x, c); };
  return s;
}

// Registers the definitions of one file under family "hs".
void registerHs(std::vector<HsDefinition> defs, std::vector<ProblemEntry> &out);

}  // namespace bench
