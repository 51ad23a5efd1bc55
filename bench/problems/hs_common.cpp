// Fixed-size problems evaluated through the forward-mode numbers of hs_common.h.
#include "hs_common.h"

#include <map>
#include <random>
#include <stdexcept>

namespace bench {

// Turns stored definitions into problems whose derivatives come from forward-mode numbers.
// registerHs stores each definition and lists makeHs as its factory, and makeHs later looks the
// name up and builds an HsProblem. The constructor fixes the sparsity patterns, and jacobian and
// hessian then fill their values in that order. Function values use the double version of the
// formula, while derivatives go through evaluate, which overwrites ad_ and cad_, so one object
// must not serve two threads at once.
thread_local int Ad::adN = 0;

namespace {

// A map keeps its elements in place when others are added, so the references held by HsProblem
// stay valid.
std::map<std::string, HsDefinition> &registry() {
  static std::map<std::string, HsDefinition> defs;
  return defs;
}

class HsProblem : public Problem {
 public:
  explicit HsProblem(const HsDefinition &def) : def_(def), ad_(def.n), cad_(def.kinds.size()) {
    name = def.name;
    family = "hs";
    n = def.n;
    m = static_cast<int>(def.kinds.size());
    x0 = def.x0;
    xLo = def.lo.empty() ? std::vector<double>(n, -kInf) : def.lo;
    xUp = def.up.empty() ? std::vector<double>(n, kInf) : def.up;
    knownOptimum = def.fopt;
    for (int i = 0; i < m; i++) {
      switch (def.kinds[i]) {
        case 'E': cLo.push_back(0.0), cUp.push_back(0.0); break;
        case 'G': cLo.push_back(0.0), cUp.push_back(kInf); break;
        case 'L': cLo.push_back(-kInf), cUp.push_back(0.0); break;
        // Other letters read explicit limits at the constraint's own index i, and at() throws if
        // the vectors are too short.
        default: cLo.push_back(def.cLo.at(i)), cUp.push_back(def.cUp.at(i)); break;
      }
    }
    // This must precede findPatterns, which reads n entries from each vector.
    if (static_cast<int>(x0.size()) != n || static_cast<int>(xLo.size()) != n ||
        static_cast<int>(xUp.size()) != n || n > kMaxAd)
      throw std::runtime_error("bad sizes in " + name);
    findPatterns();
  }

  bool objective(const double *x, double *f) override {
    // The formula writes constraints as well, so it needs a buffer even when only the objective is
    // wanted.
    std::vector<double> c(m);
    *f = def_.fd(x, c.data());
    return std::isfinite(*f);
  }
  bool constraints(const double *x, double *c) override {
    def_.fd(x, c);
    for (int i = 0; i < m; i++)
      if (!std::isfinite(c[i])) return false;
    return true;
  }
  bool gradient(const double *x, double *g) override {
    const Ad f = evaluate(x);
    for (int j = 0; j < n; j++) g[j] = f.g[j];
    return finite(g, n);
  }
  bool jacobian(const double *x, double *values) override {
    // The returned objective is dropped; the call is made to fill cad_.
    evaluate(x);
    for (size_t k = 0; k < jacRows.size(); k++) values[k] = cad_[jacRows[k]].g[jacCols[k]];
    return finite(values, static_cast<int>(jacRows.size()));
  }
  bool hessian(const double *x, double sigma, const double *lambda, double *values) override {
    const Ad f = evaluate(x);
    for (size_t k = 0; k < hessRows.size(); k++) {
      const int p = Ad::packed(hessRows[k], hessCols[k]);
      // Each entry is sigma times the objective part plus the weighted constraint parts. For
      // hs006, entry (0, 0) is 2 * sigma - 20 * lambda[0].
      double v = sigma * f.h[p];
      for (int i = 0; i < m; i++) v += lambda[i] * cad_[i].h[p];
      values[k] = v;
    }
    return finite(values, static_cast<int>(hessRows.size()));
  }

 private:
  static bool finite(const double *v, int count) {
    for (int k = 0; k < count; k++)
      if (!std::isfinite(v[k])) return false;
    return true;
  }
  Ad evaluate(const double *x) {
    // Problems of different size share this thread's value, so it is set on each call.
    Ad::adN = n;
    for (int j = 0; j < n; j++) ad_[j] = Ad::variable(x[j], j);
    for (auto &c : cad_) c = Ad();
    return def_.fa(ad_.data(), cad_.data());
  }
  // The union of the nonzeros at the start point and at random points inside the bounds.
  void findPatterns() {
    std::vector<char> jac(static_cast<size_t>(m) * n, 0), hess(static_cast<size_t>(n) * n, 0);
    // The fixed seed gives the same pattern on every run.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 4; trial++) {
      std::vector<double> x = x0;
      if (trial > 0) {
        for (int j = 0; j < n; j++) {
          // An infinite side is replaced by the start plus or minus 2. For x[1] of hs001 the range
          // is -1.5 to 3, and the margins narrow it to -1.275 to 2.775.
          const double lo = xLo[j] > -kInf ? xLo[j] : x0[j] - 2.0;
          const double up = xUp[j] < kInf ? xUp[j] : x0[j] + 2.0;
          x[j] = lo + (up - lo) * (0.05 + 0.9 * unit(rng));
        }
      }
      const Ad f = evaluate(x.data());
      for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) {
          const int p = Ad::packed(i, j);
          // NaN also compares unequal to zero, so a failed evaluation adds entries and does not
          // lose them.
          bool nz = f.h[p] != 0.0;
          for (int r = 0; r < m; r++) nz = nz || cad_[r].h[p] != 0.0;
          if (nz) hess[static_cast<size_t>(i) * n + j] = 1;
        }
      for (int r = 0; r < m; r++)
        for (int j = 0; j < n; j++)
          if (cad_[r].g[j] != 0.0) jac[static_cast<size_t>(r) * n + j] = 1;
    }
    for (int r = 0; r < m; r++)
      for (int j = 0; j < n; j++)
        if (jac[static_cast<size_t>(r) * n + j]) jacRows.push_back(r), jacCols.push_back(j);
    for (int i = 0; i < n; i++)
      for (int j = 0; j <= i; j++)
        if (hess[static_cast<size_t>(i) * n + j]) hessRows.push_back(i), hessCols.push_back(j);
  }

  // Refers to the definition in the registry, which must outlive this object.
  const HsDefinition &def_;
  std::vector<Ad> ad_;
  std::vector<Ad> cad_;
};

std::unique_ptr<Problem> makeHs(const std::string &name) {
  return std::make_unique<HsProblem>(registry().at(name));
}

}  // namespace

void registerHs(std::vector<HsDefinition> defs, std::vector<ProblemEntry> &out) {
  for (HsDefinition &s : defs) {
    // The name is copied first because the move below may empty s.name. A repeated name replaces
    // the stored definition but still adds another entry.
    const std::string name = s.name;
    registry()[name] = std::move(s);
    out.push_back({name, "hs", "", makeHs});
  }
}

}  // namespace bench
