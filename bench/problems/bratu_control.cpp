// Distributed control of the 2-D Bratu equation -lap(y) - lambda*exp(y) = u on the unit square
// (y = 0 on the boundary), five-point differences on an N x N interior grid, tracking a target
// state with a bounded control. Variables: y then u (2 N^2); one equation row per grid point,
// scaled by h^2.
#include <cmath>
#include <string>

#include "problem.h"

namespace bench {

namespace {

// Builds the control problem at several grid sizes and supplies its exact derivatives. The
// constructor fixes bounds, target and sparsity patterns; the evaluation methods then write only
// values, in the order of those patterns. Grid point (i, j) has index r = i*N + j, which numbers
// its state, its equation row and, shifted by N^2, its control. addBratuControl registers the
// sizes, and make builds the problem from the name.
constexpr double kLambda = 1.0;  // well below the turning point of the Bratu equation
constexpr double kAlpha = 1e-2;  // control cost
constexpr double kUMin = -2.0;
constexpr double kUMax = 12.0;

class BratuControl : public Problem {
 public:
  // N interior points leave N + 1 intervals, so a grid of 32 has h = 1/33.
  explicit BratuControl(int grid) : N_(grid), h_(1.0 / (grid + 1)) {
    const int nn = N_ * N_;
    n = 2 * nn;
    m = nn;
    xLo.assign(n, -kInf);
    xUp.assign(n, kInf);
    // Only the controls are bounded; the states stay free.
    for (int k = nn; k < n; k++) xLo[k] = kUMin, xUp[k] = kUMax;
    x0.assign(n, 0.0);
    cLo.assign(m, 0.0);
    cUp.assign(m, 0.0);
    target_.resize(nn);
    for (int i = 0; i < N_; i++)
      for (int j = 0; j < N_; j++) {
        const double xs = (i + 1) * h_, ys = (j + 1) * h_;
        target_[i * N_ + j] = 2.0 * std::sin(M_PI * xs) * std::sin(2.0 * M_PI * ys) + 1.5 * xs;
      }
    for (int i = 0; i < N_; i++)
      for (int j = 0; j < N_; j++) {
        const int r = i * N_ + j;
        auto add = [&](int col) { jacRows.push_back(r), jacCols.push_back(col); };
        // The order here is a contract with jacobian(): own state, the neighbours that exist, then
        // the control. Changing one side alone assigns values to the wrong columns.
        add(r);
        if (i > 0) add(r - N_);
        if (i + 1 < N_) add(r + N_);
        if (j > 0) add(r - 1);
        if (j + 1 < N_) add(r + 1);
        add(nn + r);
      }
    // The diagonal is enough: the objective is a sum of squares of single variables, and the only
    // nonlinear constraint term, exp(y), involves one state.
    for (int k = 0; k < n; k++) hessRows.push_back(k), hessCols.push_back(k);
  }
  bool objective(const double *x, double *f) override {
    const int nn = N_ * N_;
    double s = 0.0;
    for (int k = 0; k < nn; k++) {
      const double d = x[k] - target_[k];
      s += d * d + kAlpha * x[nn + k] * x[nn + k];
    }
    *f = 0.5 * h_ * h_ * s;
    return true;
  }
  bool gradient(const double *x, double *g) override {
    const int nn = N_ * N_;
    for (int k = 0; k < nn; k++) {
      g[k] = h_ * h_ * (x[k] - target_[k]);
      g[nn + k] = h_ * h_ * kAlpha * x[nn + k];
    }
    return true;
  }
  bool constraints(const double *x, double *c) override {
    const int nn = N_ * N_;
    const double h2 = h_ * h_;
    for (int i = 0; i < N_; i++)
      for (int j = 0; j < N_; j++) {
        const int r = i * N_ + j;
        double v = 4.0 * x[r];
        // A neighbour outside the grid is a boundary point with y = 0, so its term is simply left
        // out.
        if (i > 0) v -= x[r - N_];
        if (i + 1 < N_) v -= x[r + N_];
        if (j > 0) v -= x[r - 1];
        if (j + 1 < N_) v -= x[r + 1];
        const double e = std::exp(x[r]);
        // exp overflows a double for states above about 709; returning false reports the point as
        // not evaluable instead of passing infinity on.
        if (!std::isfinite(e)) return false;
        c[r] = v - h2 * (kLambda * e + x[nn + r]);
      }
    return true;
  }
  bool jacobian(const double *x, double *v) override {
    const double h2 = h_ * h_;
    size_t k = 0;
    for (int i = 0; i < N_; i++)
      for (int j = 0; j < N_; j++) {
        const int r = i * N_ + j;
        const double e = std::exp(x[r]);
        if (!std::isfinite(e)) return false;
        v[k++] = 4.0 - h2 * kLambda * e;
        if (i > 0) v[k++] = -1.0;
        if (i + 1 < N_) v[k++] = -1.0;
        if (j > 0) v[k++] = -1.0;
        if (j + 1 < N_) v[k++] = -1.0;
        v[k++] = -h2;
      }
    return true;
  }
  bool hessian(const double *x, double sigma, const double *lambda, double *v) override {
    const int nn = N_ * N_;
    const double h2 = h_ * h_;
    for (int k = 0; k < nn; k++) {
      const double e = std::exp(x[k]);
      if (!std::isfinite(e)) return false;
      // The minus sign comes from the row, which contains -h^2 * kLambda * exp(y). The control
      // enters the row linearly and so has only an objective term.
      v[k] = sigma * h2 - lambda[k] * h2 * kLambda * e;
      v[nn + k] = sigma * h2 * kAlpha;
    }
    return true;
  }

 private:
  int N_;
  double h_;
  std::vector<double> target_;
};

// The last letter of the name picks the grid: "S" gives 32, hence 2048 variables and 1024 rows. A
// letter other than S, M or L gives 316.
std::unique_ptr<Problem> make(const std::string &name) {
  const char size = name.back();
  auto p = std::make_unique<BratuControl>(size == 'S' ? 32 : size == 'M' ? 100 : size == 'L' ? 224 : 316);
  p->name = name;
  p->family = "bratu_control";
  p->size = std::string(1, size);
  return p;
}

}  // namespace

void addBratuControl(std::vector<ProblemEntry> &out) {
  for (const char *s : {"S", "M", "L", "X"})
    out.push_back({std::string("bratu_control_") + s, "bratu_control", s, make});
}

}  // namespace bench
