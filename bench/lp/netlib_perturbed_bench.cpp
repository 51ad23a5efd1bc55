// Differential check of LP solves on perturbed real models: each seed takes one MPS file, changes
// a few of its coefficients, right-hand sides, row senses, bounds or objective entries, and
// solves the result through OB_load_lp under several settings. The reference is Clp's dual
// simplex on the same arrays, taken only when its primal simplex from scratch gives the same
// verdict (and value within 1e-7 relative); other seeds count as unsettled.
//
//   netlib_perturbed_bench FIRST COUNT FILE.mps[.gz]...
//
// A result agrees when code 0 comes with the reference's optimal value within 1e-6 (relative to
// the value's size, at least 1; 1e-5 at the default tolerances) and a point as close to every
// bound and row (relative to the bound and the row's terms); when a -2xx code meets an
// infeasible model, -300 an unbounded one, or -301 either. Codes that claim nothing
// (-1xx, -4xx, -301 on a model with an optimum) are "stalls". Every wrong answer is printed with
// the seed and file, so `netlib_perturbed_bench SEED 1 FILES` repeats it.
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <ClpSimplex.hpp>
#include <CoinMpsIO.hpp>
#include <CoinPackedMatrix.hpp>

#include "ombrix.h"

namespace {

struct Lp {
  std::string name;
  int n = 0, m = 0;
  std::vector<double> obj, xLo, xUp, cLo, cUp;
  std::vector<int> rows, cols;  // coordinate form, column by column
  std::vector<double> vals;
};

bool isInf(double v) { return fabs(v) >= 1e30; }

bool readFile(const char *path, Lp &lp) {
  CoinMpsIO io;
  io.messageHandler()->setLogLevel(0);
  if (io.readMps(path, "") != 0) return false;
  lp.name = path;
  const size_t slash = lp.name.find_last_of('/');
  if (slash != std::string::npos) lp.name = lp.name.substr(slash + 1);
  lp.n = io.getNumCols();
  lp.m = io.getNumRows();
  const double inf = io.getInfinity();
  auto fin = [&](double v) { return v >= inf ? 1e30 : v <= -inf ? -1e30 : v; };
  for (int j = 0; j < lp.n; j++) {
    lp.obj.push_back(io.getObjCoefficients()[j]);
    lp.xLo.push_back(fin(io.getColLower()[j]));
    lp.xUp.push_back(fin(io.getColUpper()[j]));
  }
  for (int i = 0; i < lp.m; i++) {
    lp.cLo.push_back(fin(io.getRowLower()[i]));
    lp.cUp.push_back(fin(io.getRowUpper()[i]));
  }
  const CoinPackedMatrix *a = io.getMatrixByCol();
  for (int j = 0; j < lp.n; j++) {
    for (CoinBigIndex k = a->getVectorStarts()[j];
         k < a->getVectorStarts()[j] + a->getVectorLengths()[j]; k++) {
      lp.rows.push_back(a->getIndices()[k]);
      lp.cols.push_back(j);
      lp.vals.push_back(a->getElements()[k]);
    }
  }
  return true;
}

// A few changes of the kinds a modeller makes between two runs of one model.
std::string perturb(Lp &lp, std::mt19937_64 &rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  std::string what;
  const int changes = 1 + pick(3);
  for (int c = 0; c < changes; c++) {
    const int kind = pick(7);
    switch (kind) {
      case 0: {  // scale some matrix entries
        const int k = 1 + pick(std::max<int>(1, static_cast<int>(lp.vals.size()) / 50));
        for (int t = 0; t < k; t++) lp.vals[pick(static_cast<int>(lp.vals.size()))] *= exp(1.4 * u(rng) - 0.7);
        what += " coefs";
        break;
      }
      case 1: {  // shift right-hand sides
        const int k = 1 + pick(std::max(1, lp.m / 20));
        for (int t = 0; t < k; t++) {
          const int i = pick(lp.m);
          const double d = (0.4 * u(rng) - 0.2);
          if (!isInf(lp.cLo[i])) lp.cLo[i] += d * (fabs(lp.cLo[i]) + 1.0);
          if (!isInf(lp.cUp[i])) lp.cUp[i] = std::max(lp.cUp[i] + d * (fabs(lp.cUp[i]) + 1.0), lp.cLo[i]);
        }
        what += " rhs";
        break;
      }
      case 2: {  // change the sense of rows
        const int k = 1 + pick(3);
        for (int t = 0; t < k; t++) {
          const int i = pick(lp.m);
          if (isInf(lp.cLo[i]) && !isInf(lp.cUp[i])) {
            lp.cLo[i] = lp.cUp[i];
            lp.cUp[i] = 1e30;
          } else if (!isInf(lp.cLo[i]) && isInf(lp.cUp[i])) {
            lp.cUp[i] = lp.cLo[i];
            lp.cLo[i] = -1e30;
          } else if (!isInf(lp.cLo[i]) && lp.cLo[i] == lp.cUp[i]) {
            if (u(rng) < 0.5) lp.cLo[i] = -1e30; else lp.cUp[i] = 1e30;
          }
        }
        what += " sense";
        break;
      }
      case 3: {  // finite upper bounds on some columns, or none
        const int k = 1 + pick(std::max(1, lp.n / 20));
        for (int t = 0; t < k; t++) {
          const int j = pick(lp.n);
          if (isInf(lp.xUp[j])) {
            const double base = isInf(lp.xLo[j]) ? 0.0 : lp.xLo[j];
            lp.xUp[j] = base + pow(10.0, 3.0 * u(rng));
          } else if (!isInf(lp.xLo[j]) && u(rng) < 0.5) {
            lp.xUp[j] = 1e30;
          }
        }
        what += " bounds";
        break;
      }
      case 4: {  // objective entries
        const int k = 1 + pick(std::max(1, lp.n / 20));
        for (int t = 0; t < k; t++) {
          const int j = pick(lp.n);
          lp.obj[j] = u(rng) < 0.2 ? -lp.obj[j] : lp.obj[j] * exp(1.4 * u(rng) - 0.7);
        }
        what += " obj";
        break;
      }
      case 5: {  // fix some columns inside their bounds
        const int k = 1 + pick(3);
        for (int t = 0; t < k; t++) {
          const int j = pick(lp.n);
          const double lo = isInf(lp.xLo[j]) ? -10.0 : lp.xLo[j];
          const double up = isInf(lp.xUp[j]) ? lo + 10.0 : lp.xUp[j];
          lp.xLo[j] = lp.xUp[j] = lo + (up - lo) * (u(rng) < 0.5 ? 0.0 : u(rng));
        }
        what += " fix";
        break;
      }
      case 6: {  // drop rows (free them)
        const int k = 1 + pick(3);
        for (int t = 0; t < k; t++) {
          const int i = pick(lp.m);
          lp.cLo[i] = -1e30;
          lp.cUp[i] = 1e30;
        }
        what += " free";
        break;
      }
    }
  }
  return what;
}

enum Verdict { kOptimal, kInfeasible, kUnbounded, kOther };

struct Reference {
  Verdict verdict = kOther;
  double value = 0.0;
};

Verdict clpVerdict(const ClpSimplex &s) {
  switch (s.status()) {
    case 0: return kOptimal;
    case 1: return kInfeasible;
    case 2: return kUnbounded;
    default: return kOther;
  }
}

// Whether the rows and bounds have a point: Clp's primal simplex without an objective.
bool feasible(const Lp &lp, const CoinPackedMatrix &a) {
  ClpSimplex s;
  s.setLogLevel(0);
  const std::vector<double> zero(lp.n, 0.0);
  s.loadProblem(a, lp.xLo.data(), lp.xUp.data(), zero.data(), lp.cLo.data(), lp.cUp.data());
  s.setPrimalTolerance(1e-9);
  s.primal();
  return s.status() == 0;
}

// The least cost of a direction d in the recession cone of the rows and bounds with every
// |d_j| <= 1, relative to the largest cost entry: clearly negative means unbounded.
double rayCost(const Lp &lp, const CoinPackedMatrix &a) {
  std::vector<double> dLo(lp.n), dUp(lp.n), rLo(lp.m), rUp(lp.m);
  double big = 1.0;
  for (int j = 0; j < lp.n; j++) {
    dLo[j] = isInf(lp.xLo[j]) ? -1.0 : 0.0;
    dUp[j] = isInf(lp.xUp[j]) ? 1.0 : 0.0;
    big = std::max(big, fabs(lp.obj[j]));
  }
  for (int i = 0; i < lp.m; i++) {
    rLo[i] = isInf(lp.cLo[i]) ? -1e30 : 0.0;
    rUp[i] = isInf(lp.cUp[i]) ? 1e30 : 0.0;
  }
  ClpSimplex s;
  s.setLogLevel(0);
  s.loadProblem(a, dLo.data(), dUp.data(), lp.obj.data(), rLo.data(), rUp.data());
  s.setPrimalTolerance(1e-10);
  s.setDualTolerance(1e-10);
  s.primal();
  return s.status() == 0 ? s.objectiveValue() / big : 0.0;
}

Reference reference(const Lp &lp) {
  CoinPackedMatrix a(true, lp.rows.data(), lp.cols.data(), lp.vals.data(),
                     static_cast<CoinBigIndex>(lp.vals.size()));
  a.setDimensions(lp.m, lp.n);
  auto run = [&](bool dual) {
    ClpSimplex s;
    s.setLogLevel(0);
    s.loadProblem(a, lp.xLo.data(), lp.xUp.data(), lp.obj.data(), lp.cLo.data(), lp.cUp.data());
    s.setPrimalTolerance(1e-9);
    s.setDualTolerance(1e-9);
    if (dual) s.dual(); else s.primal();
    Reference r;
    r.verdict = clpVerdict(s);
    r.value = s.objectiveValue();
    return r;
  };
  const Reference d = run(true), p = run(false);
  Reference r;
  if (d.verdict != p.verdict) return r;
  if (d.verdict == kOptimal &&
      fabs(d.value - p.value) > 1e-7 * std::max(1.0, fabs(d.value)))
    return r;
  if (d.verdict == kUnbounded && !(feasible(lp, a) && rayCost(lp, a) < -1e-6)) return r;
  return d;
}

// The settings; the values at the default tolerances (1e-6) are compared within 1e-5, those at
// 1e-8 within 1e-6.
struct Setting {
  const char *name;
  std::vector<std::pair<const char *, double>> options;
  double compare;
};

const std::vector<Setting> kSettings = {
    {"default", {}, 1e-5},
    {"tight", {{"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
    {"presolve0", {{"presolve", 0}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
    {"alg1", {{"algorithm", 1}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
    {"alg3", {{"algorithm", 3}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
};

bool integerOption(const char *name) { return strcmp(name, "opttol") && strcmp(name, "feastol"); }

struct Outcome {
  int code = 0;
  double value = 0.0, violation = 0.0, seconds = 0.0;
};

Outcome solve(const Lp &lp, const Setting &setting) {
  auto bound = [](double v) { return v >= 1e30 ? DBL_MAX : v <= -1e30 ? -DBL_MAX : v; };
  std::vector<double> xLo(lp.n), xUp(lp.n), cLo(lp.m), cUp(lp.m);
  for (int j = 0; j < lp.n; j++) xLo[j] = bound(lp.xLo[j]), xUp[j] = bound(lp.xUp[j]);
  for (int i = 0; i < lp.m; i++) cLo[i] = bound(lp.cLo[i]), cUp[i] = bound(lp.cUp[i]);
  OB_context *ctx = nullptr;
  OB_new(&ctx);
  // NPB_OUTLEV sets the output level of every solve (default 0).
  OB_set_int_param_by_name(ctx, "outlev", getenv("NPB_OUTLEV") ? atoi(getenv("NPB_OUTLEV")) : 0);
  OB_set_double_param_by_name(ctx, "maxtime_real", 30);
  for (const auto &[name, value] : setting.options) {
    if (integerOption(name)) OB_set_int_param_by_name(ctx, name, static_cast<int>(value));
    else OB_set_double_param_by_name(ctx, name, value);
  }
  Outcome o;
  const auto start = std::chrono::steady_clock::now();
  if (OB_load_lp(ctx, lp.n, lp.obj.data(), xLo.data(), xUp.data(), lp.m, cLo.data(), cUp.data(),
                 static_cast<int64_t>(lp.vals.size()), lp.rows.data(), lp.cols.data(),
                 lp.vals.data()) != 0) {
    o.code = 1;
    OB_free(&ctx);
    return o;
  }
  // NPB_WRITE=NAME writes the model of the run to NAME (in the working folder) before it solves.
  if (const char *name = getenv("NPB_WRITE")) OB_write_mps_file(ctx, name);
  o.code = OB_solve(ctx);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  OB_get_obj_value(ctx, &o.value);
  std::vector<double> x(lp.n);
  OB_get_var_primal_values_all(ctx, x.data());
  OB_free(&ctx);
  // Violation of the point, each bound relative to its size and a row's also to the size of its
  // terms (at least 1).
  auto off = [](double v, double lo, double up, double size) {
    double d = 0.0;
    if (!isInf(lo)) d = std::max(d, (lo - v) / std::max({1.0, fabs(lo), size}));
    if (!isInf(up)) d = std::max(d, (v - up) / std::max({1.0, fabs(up), size}));
    return d;
  };
  std::vector<double> ax(lp.m, 0.0), terms(lp.m, 0.0);
  for (size_t k = 0; k < lp.vals.size(); k++) {
    ax[lp.rows[k]] += lp.vals[k] * x[lp.cols[k]];
    terms[lp.rows[k]] += fabs(lp.vals[k] * x[lp.cols[k]]);
  }
  for (int j = 0; j < lp.n; j++)
    o.violation = std::max(o.violation, off(x[j], lp.xLo[j], lp.xUp[j], 0.0));
  for (int i = 0; i < lp.m; i++)
    o.violation = std::max(o.violation, off(ax[i], lp.cLo[i], lp.cUp[i], terms[i]));
  return o;
}

enum Class { kAgree, kStall, kWrong };

Class classify(const Reference &ref, const Outcome &o, double compare) {
  const bool infeasibleClaim = o.code <= -200 && o.code >= -205;
  switch (ref.verdict) {
    case kOptimal:
      if (o.code == 0)
        return fabs(o.value - ref.value) <= compare * std::max(1.0, fabs(ref.value)) &&
                       o.violation <= compare
                   ? kAgree
                   : kWrong;
      if (infeasibleClaim || o.code == -300 || o.code == 1) return kWrong;
      return kStall;
    case kInfeasible:
      if (infeasibleClaim || o.code == -301) return kAgree;
      if (o.code == 0 || o.code == -300 || o.code == 1) return kWrong;
      return kStall;
    case kUnbounded:
      if (o.code == -300 || o.code == -301) return kAgree;
      if (o.code == 0 || infeasibleClaim || o.code == 1) return kWrong;
      return kStall;
    default: return kStall;
  }
}

const char *verdictName(Verdict v) {
  return v == kOptimal ? "optimal" : v == kInfeasible ? "infeasible" : v == kUnbounded ? "unbounded" : "?";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: netlib_perturbed_bench FIRST COUNT FILE.mps[.gz]...\n");
    return 2;
  }
  const long first = atol(argv[1]), count = atol(argv[2]);
  std::vector<Lp> files;
  for (int k = 3; k < argc; k++) {
    Lp lp;
    if (!readFile(argv[k], lp)) {
      fprintf(stderr, "netlib_perturbed_bench: cannot read %s\n", argv[k]);
      return 2;
    }
    files.push_back(std::move(lp));
  }
  std::map<std::string, int> verdicts;
  std::vector<int> agree(kSettings.size()), stall(kSettings.size()), wrong(kSettings.size());
  std::vector<double> seconds(kSettings.size());
  int unsettled = 0;
  for (long seed = first; seed < first + count; seed++) {
    std::mt19937_64 rng(static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ULL);
    Lp lp = files[static_cast<size_t>(seed) % files.size()];
    const std::string what = perturb(lp, rng);
    const Reference ref = reference(lp);
    if (ref.verdict == kOther) {
      unsettled++;
      continue;
    }
    verdicts[verdictName(ref.verdict)]++;
    for (size_t s = 0; s < kSettings.size(); s++) {
      const Outcome o = solve(lp, kSettings[s]);
      seconds[s] += o.seconds;
      const Class c = classify(ref, o, kSettings[s].compare);
      (c == kAgree ? agree : c == kStall ? stall : wrong)[s]++;
      if (c != kAgree)
        printf("%s seed %ld %s (%s) %s: reference %s %.12g, code %d at %.12g, violation %.2e, %.2f s\n",
               c == kWrong ? "WRONG" : "stall", seed, lp.name.c_str(), what.c_str() + 1,
               kSettings[s].name, verdictName(ref.verdict), ref.value, o.code, o.value, o.violation,
               o.seconds);
    }
    fflush(stdout);
  }
  printf("\nseeds %ld..%ld: unsettled %d;", first, first + count - 1, unsettled);
  for (const auto &[name, k] : verdicts) printf(" %s %d", name.c_str(), k);
  printf("\n| setting | agree | stall | wrong | seconds |\n| --- | ---: | ---: | ---: | ---: |\n");
  for (size_t s = 0; s < kSettings.size(); s++)
    printf("| %s | %d | %d | %d | %.1f |\n", kSettings[s].name, agree[s], stall[s], wrong[s],
           seconds[s]);
  return 0;
}
