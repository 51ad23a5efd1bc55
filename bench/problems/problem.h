// Test problems shared by the solver adapters: sizes, bounds, start point and exact first and
// second derivatives in coordinate form.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace bench {

constexpr double kInf = 1e20;  // bounds at or beyond this magnitude are infinite

// min f(x) s.t. cLo <= c(x) <= cUp, xLo <= x <= xUp. The Jacobian pattern lists (row, column)
// pairs; the Hessian of the Lagrangian sigma*f'' + sum lambda_i*c_i'' lists its lower triangle
// (row >= column). Every evaluation returns false when the functions are undefined at x.
class Problem {
 public:
  virtual ~Problem() = default;
  virtual bool objective(const double *x, double *f) = 0;
  virtual bool gradient(const double *x, double *g) = 0;
  virtual bool constraints(const double *x, double *c) = 0;
  virtual bool jacobian(const double *x, double *values) = 0;
  virtual bool hessian(const double *x, double sigma, const double *lambda, double *values) = 0;

  std::string name;    // "hs071", "rosenbrock_L", ...
  std::string family;  // "hs", "rosenbrock", ...
  std::string size;    // "S", "M", "L", "X"; empty for fixed-size problems
  int n = 0;
  int m = 0;
  std::vector<double> xLo, xUp, cLo, cUp, x0;
  std::vector<int> jacRows, jacCols;
  std::vector<int> hessRows, hessCols;
  double knownOptimum = std::numeric_limits<double>::quiet_NaN();  // NaN when none is published
};

struct ProblemEntry {
  std::string name;
  std::string family;
  std::string size;
  std::unique_ptr<Problem> (*make)(const std::string &name);
};

// Every problem of the collection, in a fixed order (building one is cheap until make is called).
const std::vector<ProblemEntry> &problemCatalogue();
std::unique_ptr<Problem> makeProblem(const std::string &name);

// Per-family lists, one per source file.
void addHockSchittkowskiA(std::vector<ProblemEntry> &out);
void addHockSchittkowskiB(std::vector<ProblemEntry> &out);
void addHockSchittkowskiC(std::vector<ProblemEntry> &out);
void addRosenbrock(std::vector<ProblemEntry> &out);
void addBratuControl(std::vector<ProblemEntry> &out);
void addSparseQp(std::vector<ProblemEntry> &out);
void addPhaseField(std::vector<ProblemEntry> &out);

}  // namespace bench
