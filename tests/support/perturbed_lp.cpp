// Perturbed LP models from MPS files, Clp's reference and the solves under each setting.
#include "support/perturbed_lp.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>

#include <ClpSimplex.hpp>
#include <CoinMpsIO.hpp>
#include <CoinPackedMatrix.hpp>

#include "ombrix.h"

namespace perturbed_lp {

// The cut-off equals the 1e30 that readFile stores for a missing bound. Only the magnitude counts,
// so callers pick the meaning of the sign by asking about a lower or an upper side.
static bool isInf(double v) { return fabs(v) >= 1e30; }

// The entries are appended, so lp must come in empty. When the reader reports errors the result is
// false and lp is left as it was.
bool readFile(const char *path, Lp &lp) {
  CoinMpsIO io;
  io.messageHandler()->setLogLevel(0);
  if (io.readMps(path, "") != 0) return false;
  lp.name = path;
  // Only the part after the last slash is kept: "data/a.mps" becomes "a.mps", and a path without a
  // slash stays whole.
  const size_t slash = lp.name.find_last_of('/');
  if (slash != std::string::npos) lp.name = lp.name.substr(slash + 1);
  lp.n = io.getNumCols();
  lp.m = io.getNumRows();
  const double inf = io.getInfinity();
  // The reader's own infinity is folded to +-1e30 here, because isInf and the later conversions
  // know only that form.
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
    // Each column ends at its start plus its length and not at the next start, since a packed
    // matrix may hold gaps between columns.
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
  // Gives 0 to n - 1. A count of zero would divide by zero, so the model needs at least one row,
  // one column and one matrix entry.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  std::string what;
  // Kinds are drawn independently, so one kind can be applied twice and then appears twice in the
  // returned text.
  const int changes = 1 + pick(3);
  for (int c = 0; c < changes; c++) {
    const int kind = pick(7);
    switch (kind) {
      case 0: {  // scale some matrix entries
        // At most about one entry in fifty: 1000 entries give 1 to 20 changes, and fewer than 100
        // entries give exactly one.
        const int k = 1 + pick(std::max<int>(1, static_cast<int>(lp.vals.size()) / 50));
        // The factor runs from exp(-0.7), about 0.5, to exp(0.7), about 2, so an entry keeps its
        // sign and the pattern of the matrix stays the same.
        for (int t = 0; t < k; t++) lp.vals[pick(static_cast<int>(lp.vals.size()))] *= exp(1.4 * u(rng) - 0.7);
        what += " coefs";
        break;
      }
      case 1: {  // shift right-hand sides
        const int k = 1 + pick(std::max(1, lp.m / 20));
        for (int t = 0; t < k; t++) {
          const int i = pick(lp.m);
          // One d in [-0.2, 0.2) serves both sides, and the added 1 lets a zero bound move as
          // well. With d = 0.1 a row 0..9 becomes 0.1..10, and an equality row stays an equality.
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
          // A one-sided row is turned round at the same number: a row <= 7 becomes >= 7. Ranged
          // rows and free rows match none of the branches and stay unchanged, though the text
          // still names the kind.
          if (isInf(lp.cLo[i]) && !isInf(lp.cUp[i])) {
            lp.cLo[i] = lp.cUp[i];
            lp.cUp[i] = 1e30;
          } else if (!isInf(lp.cLo[i]) && isInf(lp.cUp[i])) {
            lp.cUp[i] = lp.cLo[i];
            lp.cLo[i] = -1e30;
          } else if (!isInf(lp.cLo[i]) && lp.cLo[i] == lp.cUp[i]) {
            // An equality row keeps its number on one side only, each side being equally likely.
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
            // The new upper bound lies 1 to 1000 above the lower one, evenly spread in the
            // exponent, or above 0 when the column has no lower bound.
            lp.xUp[j] = base + pow(10.0, 3.0 * u(rng));
          } else if (!isInf(lp.xLo[j]) && u(rng) < 0.5) {
            // A finite upper bound is dropped only where a finite lower bound remains, so this
            // case never makes a column free.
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
          // One draw in five flips the sign, which can turn a bounded model into an unbounded one.
          // The others scale by about 0.5 to 2, and a zero cost stays zero.
          lp.obj[j] = u(rng) < 0.2 ? -lp.obj[j] : lp.obj[j] * exp(1.4 * u(rng) - 0.7);
        }
        what += " obj";
        break;
      }
      case 5: {  // fix some columns inside their bounds
        const int k = 1 + pick(3);
        for (int t = 0; t < k; t++) {
          const int j = pick(lp.n);
          // A missing side is replaced by a range of 10, so there is a finite interval to choose
          // from: x >= 2 without an upper bound gives 2..12.
          const double lo = isInf(lp.xLo[j]) ? -10.0 : lp.xLo[j];
          const double up = isInf(lp.xUp[j]) ? lo + 10.0 : lp.xUp[j];
          // Half of the draws take the lower end exactly, the others a point along the interval.
          lp.xLo[j] = lp.xUp[j] = lo + (up - lo) * (u(rng) < 0.5 ? 0.0 : u(rng));
        }
        what += " fix";
        break;
      }
      case 6: {  // drop rows (free them)
        const int k = 1 + pick(3);
        for (int t = 0; t < k; t++) {
          const int i = pick(lp.m);
          // The row keeps its matrix entries and its index; only its sides go, so m and the
          // coordinate arrays need no change.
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

// The result depends only on the seed and on the order of files, so a failing seed can be run
// again. The list must not be empty and what must not be null. With 5 files, seed 12 perturbs a
// copy of file 2.
Lp perturbedModel(const std::vector<Lp> &files, long seed, std::string *what) {
  std::mt19937_64 rng(static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ULL);
  Lp lp = files[static_cast<size_t>(seed) % files.size()];
  *what = perturb(lp, rng);
  return lp;
}

// Status 2 stands for dual infeasibility, which alone does not show that the model has a feasible
// point; reference checks that separately. Limits and errors fall under kOther.
static Verdict clpVerdict(const ClpSimplex &s) {
  switch (s.status()) {
    case 0: return kOptimal;
    case 1: return kInfeasible;
    case 2: return kUnbounded;
    default: return kOther;
  }
}

// Whether the rows and bounds have a point: Clp's primal simplex without an objective.
static bool feasible(const Lp &lp, const CoinPackedMatrix &a) {
  ClpSimplex s;
  s.setLogLevel(0);
  // With zero costs every feasible point is optimal and nothing can be unbounded, so status 0
  // means that a point was found.
  const std::vector<double> zero(lp.n, 0.0);
  s.loadProblem(a, lp.xLo.data(), lp.xUp.data(), zero.data(), lp.cLo.data(), lp.cUp.data());
  s.setPrimalTolerance(1e-9);
  s.primal();
  return s.status() == 0;
}

// The least cost of a direction d in the recession cone of the rows and bounds with every
// |d_j| <= 1, relative to the largest cost entry: clearly negative means unbounded.
static double rayCost(const Lp &lp, const CoinPackedMatrix &a) {
  std::vector<double> dLo(lp.n), dUp(lp.n), rLo(lp.m), rUp(lp.m);
  // Starting at 1 avoids a division by zero when all costs are zero.
  double big = 1.0;
  for (int j = 0; j < lp.n; j++) {
    // A finite side stops movement towards it: x >= 0 without an upper bound allows d in 0..1, and
    // 2 <= x <= 5 allows only d = 0.
    dLo[j] = isInf(lp.xLo[j]) ? -1.0 : 0.0;
    dUp[j] = isInf(lp.xUp[j]) ? 1.0 : 0.0;
    big = std::max(big, fabs(lp.obj[j]));
  }
  for (int i = 0; i < lp.m; i++) {
    // A finite lower side asks for a·d >= 0, a finite upper side for a·d <= 0, and an equality row
    // therefore for a·d = 0.
    rLo[i] = isInf(lp.cLo[i]) ? -1e30 : 0.0;
    rUp[i] = isInf(lp.cUp[i]) ? 1e30 : 0.0;
  }
  ClpSimplex s;
  s.setLogLevel(0);
  s.loadProblem(a, dLo.data(), dUp.data(), lp.obj.data(), rLo.data(), rUp.data());
  s.setPrimalTolerance(1e-10);
  s.setDualTolerance(1e-10);
  s.primal();
  // d = 0 is always allowed, so the least cost is at most 0. A failed run also gives 0, which the
  // caller reads as no ray.
  return s.status() == 0 ? s.objectiveValue() / big : 0.0;
}

// A verdict is settled only after the dual and the primal simplex agree on it and it passes the
// further checks below. Every early return hands back the default kOther, which classify turns
// into kStall.
Reference reference(const Lp &lp) {
  CoinPackedMatrix a(true, lp.rows.data(), lp.cols.data(), lp.vals.data(),
                     static_cast<CoinBigIndex>(lp.vals.size()));
  // Rows or columns without entries at the end do not show in the triplets, so the sizes are set
  // to match the bound arrays.
  a.setDimensions(lp.m, lp.n);
  // Only the bounds come from the argument; matrix and costs are always those of lp, which lets
  // the loosened model share them.
  auto run = [&](bool dual, const Lp &bounds) {
    ClpSimplex s;
    s.setLogLevel(0);
    s.loadProblem(a, bounds.xLo.data(), bounds.xUp.data(), lp.obj.data(), bounds.cLo.data(),
                  bounds.cUp.data());
    s.setPrimalTolerance(1e-9);
    s.setDualTolerance(1e-9);
    if (dual) s.dual(); else s.primal();
    Reference r;
    r.verdict = clpVerdict(s);
    r.value = s.objectiveValue();
    return r;
  };
  const Reference d = run(true, lp), p = run(false, lp);
  Reference r;
  if (d.verdict != p.verdict) return r;
  if (d.verdict == kOptimal &&
      fabs(d.value - p.value) > 1e-7 * std::max(1.0, fabs(d.value)))
    return r;
  // The feasibility run comes first, as a ray proves unboundedness only when there is a point to
  // start from.
  if (d.verdict == kUnbounded && !(feasible(lp, a) && rayCost(lp, a) < -1e-6)) return r;
  // A model whose answer moves when every row and bound is loosened by 1e-7 (relative to its
  // size) has no answer a solver with tolerances can be held to.
  if (d.verdict == kOptimal || d.verdict == kInfeasible) {
    Lp loose = lp;
    // Missing sides stay missing. A bound of 500 moves by 5e-5, and one of 0 by 1e-7.
    auto widen = [](double &lo, double &up) {
      if (!isInf(lo)) lo -= 1e-7 * std::max(1.0, fabs(lo));
      if (!isInf(up)) up += 1e-7 * std::max(1.0, fabs(up));
    };
    for (int j = 0; j < lp.n; j++) widen(loose.xLo[j], loose.xUp[j]);
    for (int i = 0; i < lp.m; i++) widen(loose.cLo[i], loose.cUp[i]);
    const Reference o = run(true, loose);
    if (o.verdict != d.verdict) return r;
    // Large multipliers turn the tiny loosening into a visible change of the value, and such a
    // model is left unsettled.
    if (d.verdict == kOptimal && fabs(o.value - d.value) > 1e-6 * std::max(1.0, fabs(d.value)))
      return r;
  }
  return d;
}

const std::vector<Setting> &settings() {
  static const std::vector<Setting> all = {
      {"default", {}, 1e-5},
      {"tight", {{"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
      {"presolve0", {{"presolve", 0}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
      {"alg1", {{"algorithm", 1}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
      {"alg3", {{"algorithm", 3}, {"opttol", 1e-8}, {"feastol", 1e-8}}, 1e-6},
};
  return all;
}

// strcmp is nonzero for different names, so every name but these two counts as an integer option.
// A further real-valued option must be added here, or solve would cut a value such as 1e-8 down to
// 0.
static bool integerOption(const char *name) { return strcmp(name, "opttol") && strcmp(name, "feastol"); }

// Loads and solves lp in a context of its own, then measures the violation from lp's arrays and
// not from anything the solver reports.
Outcome solve(const Lp &lp, const Setting &setting) {
  // The interface marks a missing bound with DBL_MAX, so the 1e30 form of Lp is translated before
  // loading.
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
  // The measured time includes loading, and writing the model when NPB_WRITE is set.
  const auto start = std::chrono::steady_clock::now();
  if (OB_load_lp(ctx, lp.n, lp.obj.data(), xLo.data(), xUp.data(), lp.m, cLo.data(), cUp.data(),
                 static_cast<int64_t>(lp.vals.size()), lp.rows.data(), lp.cols.data(),
                 lp.vals.data()) != 0) {
    // A refused load is reported as 1, which classify counts as wrong for every settled verdict.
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
  // The point is copied into x, so the context can be freed before the violation is computed.
  OB_get_var_primal_values_all(ctx, x.data());
  OB_free(&ctx);
  // Violation of the point, each bound relative to its size and a row's also to the size of its
  // terms (at least 1).
  auto off = [](double v, double lo, double up, double size) {
    double d = 0.0;
    // A row with lower side 1000, activity 999 and terms of total size 5000 is off by 1 / 5000 =
    // 2e-4.
    if (!isInf(lo)) d = std::max(d, (lo - v) / std::max({1.0, fabs(lo), size}));
    if (!isInf(up)) d = std::max(d, (v - up) / std::max({1.0, fabs(up), size}));
    return d;
  };
  // terms sums the absolute products: 1e6 - 1e6 has activity 0 but size 2e6, so rounding in such a
  // row is not taken for a violation.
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

// kWrong is an answer that contradicts the reference, kStall a code that settles nothing or a
// reference that is unsettled.
Class classify(const Reference &ref, const Outcome &o, double compare) {
  const bool infeasibleClaim = o.code <= -200 && o.code >= -205;
  switch (ref.verdict) {
    case kOptimal:
      // Value and point must both hold. For a reference of 250 and compare 1e-5 the value may be
      // off by 2.5e-3.
      if (o.code == 0)
        return fabs(o.value - ref.value) <= compare * std::max(1.0, fabs(ref.value)) &&
                       o.violation <= compare
                   ? kAgree
                   : kWrong;
      if (infeasibleClaim || o.code == -300 || o.code == 1) return kWrong;
      return kStall;
    case kInfeasible:
      // Code -301 is accepted for infeasible and for unbounded models alike, while -300 agrees
      // only with unbounded ones.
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


}  // namespace perturbed_lp
