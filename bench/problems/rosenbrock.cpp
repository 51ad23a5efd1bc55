// Chained Rosenbrock function, unconstrained, started from x = 0.5. From the classic
// (-1.2, 1, -1.2, 1, ...) start, or any start that varies along the chain, Newton-type solvers
// need iterations in proportion to n (about 1500 at n = 1000) or stop at the local minimiser
// near f = 3.98662; the constant start keeps the family a test of cost per iteration at scale.
#include <string>

#include "problem.h"

namespace bench {

namespace {

class ChainedRosenbrock : public Problem {
 public:
  explicit ChainedRosenbrock(int size) {
    n = size;
    xLo.assign(n, -kInf);
    xUp.assign(n, kInf);
    x0.resize(n);
    x0.assign(n, 0.5);
    knownOptimum = 0.0;
    for (int i = 0; i < n; i++) {
      hessRows.push_back(i), hessCols.push_back(i);
      if (i + 1 < n) hessRows.push_back(i + 1), hessCols.push_back(i);
    }
  }
  bool objective(const double *x, double *f) override {
    double s = 0.0;
    for (int i = 0; i + 1 < n; i++) {
      const double a = x[i + 1] - x[i] * x[i];
      const double b = 1.0 - x[i];
      s += 100.0 * a * a + b * b;
    }
    *f = s;
    return true;
  }
  bool gradient(const double *x, double *g) override {
    for (int i = 0; i < n; i++) g[i] = 0.0;
    for (int i = 0; i + 1 < n; i++) {
      const double a = x[i + 1] - x[i] * x[i];
      g[i] += -400.0 * x[i] * a - 2.0 * (1.0 - x[i]);
      g[i + 1] += 200.0 * a;
    }
    return true;
  }
  bool constraints(const double *, double *) override { return true; }
  bool jacobian(const double *, double *) override { return true; }
  bool hessian(const double *x, double sigma, const double *, double *v) override {
    // Entries per i: (i, i) at 2i, (i + 1, i) at 2i + 1.
    for (int i = 0; i < n; i++) {
      double d = 0.0;
      if (i + 1 < n) d += 1200.0 * x[i] * x[i] - 400.0 * x[i + 1] + 2.0;
      if (i > 0) d += 200.0;
      v[2 * i] = sigma * d;
      if (i + 1 < n) v[2 * i + 1] = sigma * (-400.0 * x[i]);
    }
    return true;
  }
};

std::unique_ptr<Problem> make(const std::string &name) {
  const char size = name.back();
  const int n = size == 'S'   ? 1000
                : size == 'M' ? 10000
                : size == 'L' ? 100000
                : size == 'X' ? 200000
                : size == 'Y' ? 500000
                              : 1000000;
  auto p = std::make_unique<ChainedRosenbrock>(n);
  p->name = name;
  p->family = "rosenbrock";
  p->size = std::string(1, size);
  return p;
}

}  // namespace

void addRosenbrock(std::vector<ProblemEntry> &out) {
  for (const char *s : {"S", "M", "L", "X", "Y", "Z"})
    out.push_back({std::string("rosenbrock_") + s, "rosenbrock", s, make});
}

}  // namespace bench
