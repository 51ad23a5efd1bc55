// Seeded small LPs and convex QPs for the multipliers after presolve, with their solve and check.
#include "support/small_qp_duals.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "ombrix.h"

namespace {

// Generates small random LPs and convex QPs from a seed, solves them through the solver's C
// interface and checks the answers against the model data. Two generators draw a point and build
// variable bounds and rows around it, the second also along a direction of endless improvement; a
// third appends two contradictory rows to a model of either. The checkers return an empty string
// for a pass and otherwise the text of the first fault. The run functions loop over consecutive
// seeds and collect counts and faults in a tally. The order of the draws decides which model a
// seed gives, so a draw added or moved changes the models.
constexpr double kInfinite = 1e20;

// A small deterministic generator (splitmix64), the same on every platform.
class Draw {
 public:
  explicit Draw(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  uint64_t next() {
    // The state steps by an odd constant and wraps modulo 2^64, so it visits every 64-bit value
    // before it repeats. The shifts and products below mix a copy and leave the state alone.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Integer in [lo, hi].
  int range(int lo, int hi) {
    // Needs lo <= hi, since hi = lo - 1 would make the divisor 0. The bias of the modulo is
    // negligible for spans as small as those used here.
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  // Real in [lo, hi).
  double real(double lo, double hi) {
    // Dropping 11 bits leaves 53, as many as a double holds exactly, and the factor is 2^-53, so
    // the fraction lies in [0, 1).
    return lo + (hi - lo) * static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
  }
  bool chance(int percent) { return range(1, 100) <= percent; }

 private:
  uint64_t state_;
};

enum class VarKind { kFixed, kFree, kLower, kUpper, kBoxed };
enum class RowKind { kLess, kGreater, kEqual, kRanged, kFree, kForcing, kRedundant };

// One test serves both signs: -1e20 and 1e20 are both infinite, and so is anything beyond them.
bool boundIsFinite(double b) { return fabs(b) < kInfinite; }

// The distance of a bound from the point: 0 often, so that bounds are active at it.
int slack(Draw &d) { return d.chance(50) ? 0 : d.range(1, 3); }

// One of the kinds, drawn with the percentages given by the upper ends of their bands.
template <class Kind, size_t N>
Kind drawKind(Draw &d, const Kind (&kinds)[N], const int (&ends)[N]) {
  // The ends must ascend. With kVarKindEnds a draw of 40 is above 35 but not above 45 and gives
  // kUpper. The loop stops before the last kind, which takes whatever remains, so the last end is
  // never read.
  const int k = d.range(1, 100);
  for (size_t i = 0; i + 1 < N; i++)
    if (k <= ends[i]) return kinds[i];
  return kinds[N - 1];
}

constexpr VarKind kVarKinds[] = {VarKind::kFixed, VarKind::kFree, VarKind::kLower, VarKind::kUpper,
                                 VarKind::kBoxed};
// Cumulative ends: 10% fixed, 10% free, 15% lower, 10% upper and 55% boxed. The entries must stay
// in step with kVarKinds.
constexpr int kVarKindEnds[] = {10, 20, 35, 45, 100};
constexpr RowKind kRowKinds[] = {RowKind::kLess,   RowKind::kGreater, RowKind::kEqual,
                                 RowKind::kRanged, RowKind::kFree,    RowKind::kForcing,
                                 RowKind::kRedundant};
// Shares of 20, 20, 20, 12, 5, 15 and 8 percent in the order of kRowKinds. A forcing row that
// proves impossible later adds to the share of equalities.
constexpr int kRowKindEnds[] = {20, 40, 60, 72, 77, 92, 100};

// vars and coefs run in parallel, and a variable occurs at most once in a row. The sides are not
// held here, because they depend on the final point.
struct Row {
  std::vector<int> vars;
  std::vector<double> coefs;
  RowKind kind;
  // Set once a kForcing row has become kLess or kGreater, so that its side is later placed without
  // slack.
  bool forcing = false;
};

// Scans all the triplets for those of row i, which is cheap enough at this size and needs no order
// among them.
double rowValue(const SmallQpModel &model, int i, const std::vector<double> &x) {
  double v = 0.0;
  for (size_t e = 0; e < model.jacCons.size(); e++)
    if (model.jacCons[e] == i) v += model.jacCoefs[e] * x[model.jacVars[e]];
  return v;
}

// Gradient of cost·x + sum q·x_i·x_j.
std::vector<double> objectiveGradient(const SmallQpModel &model, const std::vector<double> &x) {
  std::vector<double> g = model.cost;
  for (size_t k = 0; k < model.hessCoefs.size(); k++) {
    const int i = model.hessVars1[k];
    const int j = model.hessVars2[k];
    const double q = model.hessCoefs[k];
    // On the diagonal both updates hit the same entry and add up to 2·q·x_i, the derivative of
    // q·x_i²: q = 0.5 at x_i = 3 gives 3.
    g[i] += q * x[j];
    g[j] += q * x[i];
  }
  return g;
}

// The Hessian terms carry their full coefficient, with no factor of one half applied here, and the
// value has the sign of the model's own goal, also when it maximises.
double objectiveValue(const SmallQpModel &model, const std::vector<double> &x) {
  double f = 0.0;
  for (int j = 0; j < model.n; j++) f += model.cost[j] * x[j];
  for (size_t k = 0; k < model.hessCoefs.size(); k++)
    f += model.hessCoefs[k] * x[model.hessVars1[k]] * x[model.hessVars2[k]];
  return f;
}

// The largest magnitude in the model, at least 1: the scale of the tolerances.
double dataScale(const SmallQpModel &model) {
  double s = 1.0;
  // Infinite bounds are passed over, since a scale of 1e20 would let the checks accept anything.
  auto take = [&](const std::vector<double> &v) {
    for (double a : v)
      if (boundIsFinite(a)) s = std::max(s, fabs(a));
  };
  take(model.cost);
  take(model.xLo);
  take(model.xUp);
  take(model.cLo);
  take(model.cUp);
  take(model.jacCoefs);
  take(model.hessCoefs);
  return s;
}

// Fault text when the multiplier v of an item at value at with bounds lo, up breaks the sign
// rule or complementarity; sigma turns a maximisation into the convention of a minimisation.
std::string sideFault(const char *item, int index, double v, double at, double lo, double up,
                      double sigma, double tol) {
  // After the sign change a positive multiplier belongs to the upper side and a negative one to
  // the lower. When maximising, v = 2 gives s = -2 and so needs an active lower side. Values
  // within tol of zero pass without a look at the bounds.
  const double s = sigma * v;
  char text[200];
  if (s > tol) {
    const double gap = boundIsFinite(up) ? up - at : kInfinite;
    // A multiplier on an infinite side is a fault by itself. On a finite side the product with the
    // gap decides: with tol 1e-4, s = 2e-4 at a gap of 0.1 passes, s = 1 at the same gap does not.
    // A point beyond its bound gives a negative product and is left to checkSmallQpPoint.
    if (!boundIsFinite(up) || s * gap > tol) {
      snprintf(text, sizeof text, "%s %d: multiplier %.6g on the upper side %.6g at %.6g", item,
               index, v, up, at);
      return text;
    }
  } else if (s < -tol) {
    const double gap = boundIsFinite(lo) ? at - lo : kInfinite;
    if (!boundIsFinite(lo) || -s * gap > tol) {
      snprintf(text, sizeof text, "%s %d: multiplier %.6g on the lower side %.6g at %.6g", item,
               index, v, lo, at);
      return text;
    }
  }
  return "";
}

// The upper triangle of 0.5·|Bx|² + 0.5·Σ e_j x_j² as Hessian terms of the model, e_i given by
// diagonal(i) when the loop reaches (i, i).
template <class Diagonal>
void addGramTerms(SmallQpModel &model, const std::vector<std::vector<double>> &B, int n,
                  Diagonal diagonal) {
  for (int i = 0; i < n; i++) {
    for (int j = i; j < n; j++) {
      double q = 0.0;
      // The cross terms of 0.5·|Bx|² occur twice in the square, so they keep the full sum and only
      // the diagonal is halved. For the single row b = (1, 2) the terms are 0.5·x0², 2·x0·x1 and
      // 2·x1².
      for (const auto &b : B) q += b[i] * b[j];
      if (i == j) q = 0.5 * q + 0.5 * diagonal(i);
      if (q == 0.0) continue;
      model.hessVars1.push_back(i);
      model.hessVars2.push_back(j);
      model.hessCoefs.push_back(q);
    }
  }
}

// A quarter of the models maximise the negated objective.
void maybeMaximize(Draw &d, SmallQpModel &model) {
  // Must run after cost and Hessian are complete, as it negates both. The optimal points stay the
  // same, while the objective value and the multipliers change sign.
  if (!d.chance(25)) return;
  model.maximize = 1;
  for (double &c : model.cost) c = -c;
  for (double &q : model.hessCoefs) q = -q;
}

}  // namespace

// Works in two passes: the first draws all rows and lets forcing rows move the point, the second
// places the row sides from the final point. A finite optimum is not guaranteed, since a free
// variable may run off along its cost; runSmallQpDualCheck therefore passes over seeds that
// neither of its solves brings to code 0.
SmallQpModel makeSmallQpModel(uint64_t seed, bool quadratic) {
  Draw d(seed);
  SmallQpModel model;
  const int n = d.range(3, 7);
  const int m = d.range(2, 6);
  model.n = n;
  model.m = m;
  std::vector<VarKind> kinds(n);
  std::vector<double> point(n);
  model.xLo.assign(n, -kInfinite);
  model.xUp.assign(n, kInfinite);
  for (int j = 0; j < n; j++) {
    kinds[j] = drawKind(d, kVarKinds, kVarKindEnds);
    point[j] = d.range(-3, 3);
    const double p = point[j];
    switch (kinds[j]) {
      case VarKind::kFixed: model.xLo[j] = model.xUp[j] = p; break;
      case VarKind::kFree: break;
      case VarKind::kLower: model.xLo[j] = p - slack(d); break;
      case VarKind::kUpper: model.xUp[j] = p + slack(d); break;
      case VarKind::kBoxed:
        model.xLo[j] = p - slack(d);
        model.xUp[j] = p + slack(d);
        // Two zero slacks would make the variable fixed, so the box is widened: p = 2 becomes [2,
        // 3].
        if (model.xLo[j] == model.xUp[j]) model.xUp[j] += 1.0;
        break;
    }
  }
  std::vector<Row> rows(m);
  // A forcing row pins its variables to one end of their boxes; a variable pinned to one end
  // cannot serve another row that needs the other end.
  std::vector<int> pinned(n, 0);
  for (Row &row : rows) {
    const int entries = d.range(1, 3);
    // Duplicates are redrawn. This ends because a row has at most 3 entries and n is at least 3.
    while (static_cast<int>(row.vars.size()) < entries) {
      const int j = d.range(0, n - 1);
      if (std::find(row.vars.begin(), row.vars.end(), j) != row.vars.end()) continue;
      row.vars.push_back(j);
      row.coefs.push_back(d.chance(50) ? d.range(1, 3) : -d.range(1, 3));
    }
    row.kind = drawKind(d, kRowKinds, kRowKindEnds);
    if (row.kind != RowKind::kForcing) continue;
    const bool atMax = d.chance(50);
    bool possible = true;
    for (size_t e = 0; e < row.vars.size(); e++) {
      const int j = row.vars[e];
      // The end that drives this term to the wanted extreme. For the maximum of 2·x0 - x1 over [0,
      // 1] and [0, 3], x0 goes to its upper end and x1 to its lower, with activity 2.
      const int end = (row.coefs[e] > 0.0) == atMax ? 1 : -1;
      // An infinite end leaves no finite extreme to pin to. An earlier pin to the other end rules
      // the row out as well, except for a fixed variable, whose two ends are the same value.
      if (!boundIsFinite(model.xLo[j]) || !boundIsFinite(model.xUp[j]) ||
          (pinned[j] != 0 && pinned[j] != end && kinds[j] != VarKind::kFixed))
        possible = false;
    }
    // Nothing has been pinned or moved yet, because the test above ran over the whole row first,
    // so the row can simply become an equality.
    if (!possible) {
      row.kind = RowKind::kEqual;
      continue;
    }
    for (size_t e = 0; e < row.vars.size(); e++) {
      const int j = row.vars[e];
      const int end = (row.coefs[e] > 0.0) == atMax ? 1 : -1;
      pinned[j] = end;
      // Moving the point is harmless to rows drawn earlier, since none of them has sides yet.
      point[j] = end > 0 ? model.xUp[j] : model.xLo[j];
    }
    // The side at the pinned end: at maximum activity the row is value >= max activity.
    row.kind = atMax ? RowKind::kGreater : RowKind::kLess;
    row.forcing = true;
  }
  model.cLo.assign(m, -kInfinite);
  model.cUp.assign(m, kInfinite);
  for (int i = 0; i < m; i++) {
    const Row &row = rows[i];
    const bool forcing = row.forcing;
    double value = 0.0;
    double most = 0.0;  // largest magnitude the activity can reach over the boxes, for redundancy
    for (size_t e = 0; e < row.vars.size(); e++) {
      const int j = row.vars[e];
      // Point and coefficients are small integers, so the activity is exact and a side with zero
      // slack is met exactly.
      value += row.coefs[e] * point[j];
      const double reach = std::max(fabs(model.xLo[j]), fabs(model.xUp[j]));
      most += fabs(row.coefs[e]) * (boundIsFinite(reach) ? reach : 0.0);
      model.jacCons.push_back(i);
      model.jacVars.push_back(j);
      model.jacCoefs.push_back(row.coefs[e]);
    }
    switch (row.kind) {
      // Slack on a forcing row would leave its variables room to move. Without it, 2·x0 - x1 >= 2
      // over [0, 1] and [0, 3] admits only x0 = 1, x1 = 0.
      case RowKind::kLess: model.cUp[i] = value + (forcing ? 0 : slack(d)); break;
      case RowKind::kGreater: model.cLo[i] = value - (forcing ? 0 : slack(d)); break;
      case RowKind::kEqual: model.cLo[i] = model.cUp[i] = value; break;
      case RowKind::kRanged:
        model.cLo[i] = value - slack(d);
        // The extra 1 keeps the two sides apart when both slacks are 0.
        model.cUp[i] = value + slack(d) + 1;
        break;
      case RowKind::kFree: break;
      // Not reached, because the first pass has turned every forcing row into another kind.
      case RowKind::kForcing: break;
      case RowKind::kRedundant:
        model.cLo[i] = -most - 1 - slack(d);
        model.cUp[i] = most + 1 + slack(d);
        break;
    }
  }
  model.cost.resize(n);
  // Real-valued costs make ties between optimal points very unlikely, which matters because
  // compareSmallQpPrimals compares x entry by entry.
  for (int j = 0; j < n; j++) model.cost[j] = d.real(-2.0, 2.0);
  if (quadratic) {
    // 0.5·|Bx|² + 0.5·Σ d_j x_j² over some of the variables: convex, and the other variables
    // stay linear (column singletons are substituted only then).
    std::vector<int> inQ(n, 0);
    for (int j = 0; j < n; j++) inQ[j] = d.chance(60) ? 1 : 0;
    const int k = d.range(1, 2);
    std::vector<std::vector<double>> B(k, std::vector<double>(n, 0.0));
    for (auto &b : B)
      for (int j = 0; j < n; j++)
        if (inQ[j] && d.chance(70)) b[j] = d.real(-1.0, 1.0);
    // The diagonal is drawn inside the loop of addGramTerms, once for each chosen variable in
    // ascending order. Calling it in another order would change the models of the seeds.
    addGramTerms(model, B, n, [&](int i) { return inQ[i] ? d.real(0.0, 1.0) : 0.0; });
  }
  maybeMaximize(d, model);
  return model;
}

// Keeps point + t·ray feasible for every t >= 0 while the objective improves at a constant rate,
// so the model is feasible and unbounded by construction. Every bound, row side and quadratic term
// below has to respect that.
SmallQpModel makeSmallUnboundedModel(uint64_t seed, bool quadratic) {
  // A stream of its own, apart from the models with an optimum.
  Draw d(seed ^ 0x5DEECE66DULL);
  SmallQpModel model;
  const int n = d.range(2, 7);
  const int m = d.range(0, 5);
  model.n = n;
  model.m = m;
  // The direction: entries of magnitude 1 or 2, so that the products below stay exact.
  std::vector<double> ray(n, 0.0), point(n);
  std::vector<int> support;
  for (int j = 0; j < n; j++)
    if (d.chance(50)) ray[j] = d.chance(50) ? d.range(1, 2) : -d.range(1, 2);
  // The direction must not be zero: the pivot is later drawn from support, which would then be
  // empty, and the step divides by its entry.
  if (std::all_of(ray.begin(), ray.end(), [](double r) { return r == 0.0; }))
    ray[d.range(0, n - 1)] = d.chance(50) ? 1.0 : -1.0;
  for (int j = 0; j < n; j++)
    if (ray[j] != 0.0) support.push_back(j);
  model.xLo.assign(n, -kInfinite);
  model.xUp.assign(n, kInfinite);
  for (int j = 0; j < n; j++) {
    point[j] = d.range(-3, 3);
    const double p = point[j];
    // A variable that grows along the direction may have only a lower bound and one that falls
    // only an upper bound. Those with a zero entry stay put and can take any kind.
    if (ray[j] > 0.0) {
      if (d.chance(70)) model.xLo[j] = p - slack(d);
    } else if (ray[j] < 0.0) {
      if (d.chance(70)) model.xUp[j] = p + slack(d);
    } else {
      switch (drawKind(d, kVarKinds, kVarKindEnds)) {
        case VarKind::kFixed: model.xLo[j] = model.xUp[j] = p; break;
        case VarKind::kFree: break;
        case VarKind::kLower: model.xLo[j] = p - slack(d); break;
        case VarKind::kUpper: model.xUp[j] = p + slack(d); break;
        case VarKind::kBoxed:
          model.xLo[j] = p - slack(d);
          model.xUp[j] = p + 1 + slack(d);
          break;
      }
    }
  }
  model.cLo.assign(m, -kInfinite);
  model.cUp.assign(m, kInfinite);
  for (int i = 0; i < m; i++) {
    std::vector<int> vars;
    std::vector<double> coefs;
    // Drops a repeated variable silently, so a caller that needs a given number of entries has to
    // loop until it has them.
    auto add = [&](int j, double a) {
      if (std::find(vars.begin(), vars.end(), j) != vars.end()) return;
      vars.push_back(j);
      coefs.push_back(a);
    };
    if (support.size() >= 2 && d.chance(60)) {
      // Flat along the direction: a_j d_j + a_k d_k = 0.
      const int j = support[d.range(0, static_cast<int>(support.size()) - 1)];
      // Ends because this branch is entered only with two or more variables in support.
      int k = j;
      while (k == j) k = support[d.range(0, static_cast<int>(support.size()) - 1)];
      const double sign = d.chance(50) ? 1.0 : -1.0;
      // Crossed entries cancel: with ray[j] = 2 and ray[k] = -1 the coefficients are -1 and -2 for
      // sign 1, and -1·2 + -2·-1 = 0. A third variable may join only if its own entry is 0.
      add(j, sign * ray[k]);
      add(k, -sign * ray[j]);
      const int other = d.range(0, n - 1);
      if (ray[other] == 0.0 && d.chance(50)) add(other, d.chance(50) ? d.range(1, 3) : -d.range(1, 3));
    } else {
      const int entries = d.range(1, std::min(3, n));
      while (static_cast<int>(vars.size()) < entries)
        add(d.range(0, n - 1), d.chance(50) ? d.range(1, 3) : -d.range(1, 3));
    }
    // along is a sum of small integer products and therefore exact, so comparing it with 0
    // reliably tells the flat rows.
    double value = 0.0, along = 0.0;
    for (size_t e = 0; e < vars.size(); e++) {
      value += coefs[e] * point[vars[e]];
      along += coefs[e] * ray[vars[e]];
      model.jacCons.push_back(i);
      model.jacVars.push_back(vars[e]);
      model.jacCoefs.push_back(coefs[e]);
    }
    // Only a side that the direction moves away from may be finite.
    if (along > 0.0) {
      model.cLo[i] = value - slack(d);
    } else if (along < 0.0) {
      model.cUp[i] = value + slack(d);
    } else {
      // The activity does not change along the direction, so either side, both or an equality can
      // hold without stopping the ray.
      switch (d.range(0, 3)) {
        case 0: model.cUp[i] = value + slack(d); break;
        case 1: model.cLo[i] = value - slack(d); break;
        case 2: model.cLo[i] = model.cUp[i] = value; break;
        default:
          model.cLo[i] = value - slack(d);
          model.cUp[i] = value + 1 + slack(d);
          break;
      }
    }
  }
  // Costs with a slope of -0.5 to -2 along the direction.
  model.cost.resize(n);
  for (int j = 0; j < n; j++) model.cost[j] = d.real(-2.0, 2.0);
  double slope = 0.0;
  for (int j = 0; j < n; j++) slope += model.cost[j] * ray[j];
  const int pivot = support[d.range(0, static_cast<int>(support.size()) - 1)];
  // Changes one cost so that the slope becomes the negated draw. With slope 1.2, a draw of 0.8 and
  // ray[pivot] = -2 the cost grows by 1, which adds -2 to the slope and gives -0.8.
  model.cost[pivot] += (-d.real(0.5, 2.0) - slope) / ray[pivot];
  if (quadratic) {
    // 0.5·|Bx|² + 0.5·Σ e_j x_j² off the direction, with integral B d = 0 and e: every
    // coefficient is exact, and the objective is exactly linear along the direction.
    const int k = d.range(1, 2);
    std::vector<std::vector<double>> B(k, std::vector<double>(n, 0.0));
    for (auto &b : B) {
      for (int j = 0; j < n; j++)
        if (ray[j] == 0.0 && d.chance(60)) b[j] = d.range(-2, 2);
      if (support.size() >= 2 && d.chance(70)) {
        const int j = support[0], l = support[1];
        const double r = d.chance(50) ? d.range(1, 2) : -d.range(1, 2);
        // The same crossing as in the flat rows makes b·ray = 0, so the square has curvature in
        // these two variables but none along the direction.
        b[j] = r * ray[l];
        b[l] = -r * ray[j];
      }
    }
    std::vector<double> e(n, 0.0);
    for (int j = 0; j < n; j++)
      if (ray[j] == 0.0 && d.chance(50)) e[j] = d.range(1, 2);
    addGramTerms(model, B, n, [&](int i) { return e[i]; });
  }
  maybeMaximize(d, model);
  return model;
}

// The appended rows ask the same sum to be at least 10 and at most 9, whatever the base model is.
// With withRay the sum is a single new free variable without cost that no other row uses, so the
// improving direction survives beside the contradiction. Otherwise it is x0 + x1, which exist
// because makeSmallQpModel gives at least 3 variables.
SmallQpModel makeSmallInfeasibleModel(uint64_t seed, bool quadratic, bool withRay) {
  SmallQpModel model = withRay ? makeSmallUnboundedModel(seed, quadratic)
                               : makeSmallQpModel(seed, quadratic);
  std::vector<int> vars = {0, 1};
  if (withRay) {
    // Takes the index of the new variable, so it has to come before n is raised.
    vars = {model.n};
    model.n++;
    model.cost.push_back(0.0);
    model.xLo.push_back(-kInfinite);
    model.xUp.push_back(kInfinite);
  }
  for (const double side : {10.0, 9.0}) {
    for (const int j : vars) {
      model.jacCons.push_back(model.m);
      model.jacVars.push_back(j);
      model.jacCoefs.push_back(1.0);
    }
    model.cLo.push_back(side == 10.0 ? side : -kInfinite);
    model.cUp.push_back(side == 9.0 ? side : kInfinite);
    model.m++;
  }
  return model;
}

// Each call uses a context of its own, so no setting or starting point carries over between
// solves. Without a context the code is -1 and the vectors stay empty.
SmallQpSolution solveSmallQp(const SmallQpModel &model, int presolve, int algorithm,
                             int maxCrossIt) {
  SmallQpSolution s;
  OB_context *ctx = nullptr;
  if (OB_new(&ctx) != 0) {
    s.returnCode = -1;
    return s;
  }
  OB_set_int_param_by_name(ctx, "outlev", 0);
  OB_set_int_param_by_name(ctx, "presolve", presolve);
  OB_set_int_param_by_name(ctx, "algorithm", algorithm);
  OB_set_int_param_by_name(ctx, "bar_maxcrossit", maxCrossIt);
  OB_load_qp(ctx, model.n, model.cost.data(), model.xLo.data(), model.xUp.data(), model.m,
             model.cLo.data(), model.cUp.data(), static_cast<int64_t>(model.jacCoefs.size()),
             model.jacCons.data(), model.jacVars.data(), model.jacCoefs.data(),
             static_cast<int64_t>(model.hessCoefs.size()), model.hessVars1.data(),
             model.hessVars2.data(), model.hessCoefs.data());
  if (model.maximize) OB_set_obj_goal(ctx, 1);
  s.returnCode = OB_solve(ctx);
  // The getters write through raw pointers, so the vectors need their full size first.
  s.x.assign(model.n, 0.0);
  s.varDuals.assign(model.n, 0.0);
  s.conDuals.assign(model.m, 0.0);
  OB_get_var_primal_values_all(ctx, s.x.data());
  OB_get_var_dual_values_all(ctx, s.varDuals.data());
  if (model.m > 0) OB_get_con_dual_values_all(ctx, s.conDuals.data());
  OB_get_obj_value(ctx, &s.obj);
  OB_free(&ctx);
  return s;
}

// Checks first that ∇f + Σ λ_i a_i + λ_x vanishes, then the sign and complementarity of each
// multiplier. Minimising x with x >= 2 has gradient 1 and needs the bound multiplier -1, which
// sideFault accepts at the lower side because the gap is 0.
std::string checkSmallQpDuals(const SmallQpModel &model, const SmallQpSolution &s, double tol) {
  const double scale = dataScale(model);
  const double sigma = model.maximize ? -1.0 : 1.0;
  std::vector<double> r = objectiveGradient(model, s.x);
  // The size of the terms summed into each r[j], for a tolerance relative to them.
  std::vector<double> size(model.n, 1.0);
  // Adding up magnitudes keeps large terms that cancel from being judged by their small remainder;
  // the starting 1 is the floor for small ones.
  for (int j = 0; j < model.n; j++) size[j] += fabs(r[j]);
  for (size_t e = 0; e < model.jacCoefs.size(); e++) {
    const double term = model.jacCoefs[e] * s.conDuals[model.jacCons[e]];
    r[model.jacVars[e]] += term;
    size[model.jacVars[e]] += fabs(term);
  }
  char text[200];
  for (int j = 0; j < model.n; j++) {
    r[j] += s.varDuals[j];
    size[j] += fabs(s.varDuals[j]);
    if (fabs(r[j]) > tol * scale * size[j]) {
      snprintf(text, sizeof text, "variable %d: Lagrangian gradient %.6g", j, r[j]);
      return text;
    }
  }
  const double sideTol = tol * scale;
  for (int i = 0; i < model.m; i++) {
    const std::string fault = sideFault("constraint", i, s.conDuals[i], rowValue(model, i, s.x),
                                        model.cLo[i], model.cUp[i], sigma, sideTol);
    if (!fault.empty()) return fault;
  }
  for (int j = 0; j < model.n; j++) {
    const std::string fault = sideFault("variable", j, s.varDuals[j], s.x[j], model.xLo[j],
                                        model.xUp[j], sigma, sideTol);
    if (!fault.empty()) return fault;
  }
  return "";
}

std::string checkSmallQpPoint(const SmallQpModel &model, const SmallQpSolution &s, double tol) {
  const double scale = dataScale(model);
  char text[200];
  auto outside = [&](double at, double lo, double up) {
    // The margin grows with the bound: tol 1e-6, scale 3 and bound 2 allow 9e-6. The test for
    // finite values is needed because a NaN fails both comparisons and would pass as inside.
    return (boundIsFinite(lo) && at < lo - tol * scale * (1.0 + fabs(lo))) ||
           (boundIsFinite(up) && at > up + tol * scale * (1.0 + fabs(up))) || !isfinite(at);
  };
  for (int j = 0; j < model.n; j++) {
    if (outside(s.x[j], model.xLo[j], model.xUp[j])) {
      snprintf(text, sizeof text, "x[%d] %.10g outside [%.10g, %.10g]", j, s.x[j], model.xLo[j],
               model.xUp[j]);
      return text;
    }
  }
  for (int i = 0; i < model.m; i++) {
    const double v = rowValue(model, i, s.x);
    if (outside(v, model.cLo[i], model.cUp[i])) {
      snprintf(text, sizeof text, "row %d at %.10g outside [%.10g, %.10g]", i, v, model.cLo[i],
               model.cUp[i]);
      return text;
    }
  }
  return "";
}

// b is the reference, as its magnitudes set the margins. The objective comes first, so a
// difference in x is reported only between points of equal value, within the margin.
std::string compareSmallQpPrimals(const SmallQpModel &model, const SmallQpSolution &a,
                                  const SmallQpSolution &b, double tol) {
  const double scale = dataScale(model);
  char text[200];
  const double fa = objectiveValue(model, a.x);
  const double fb = objectiveValue(model, b.x);
  if (fabs(fa - fb) > tol * scale * (1.0 + fabs(fb))) {
    snprintf(text, sizeof text, "objective %.10g against %.10g", fa, fb);
    return text;
  }
  for (int j = 0; j < model.n; j++) {
    if (fabs(a.x[j] - b.x[j]) > tol * scale * (1.0 + fabs(b.x[j]))) {
      snprintf(text, sizeof text, "x[%d] %.10g against %.10g", j, a.x[j], b.x[j]);
      return text;
    }
  }
  return "";
}

// Solves each model with presolve on and off and uses the second solve as the reference. One seed
// can add several faults, since the checks after the first do not depend on its result.
SmallQpDualTally runSmallQpDualCheck(uint64_t first, int count, bool quadratic, int algorithm,
                                     int maxCrossIt) {
  // Interior-point answers are accurate to about the optimality tolerance 1e-6; wrong
  // multipliers are wrong by the size of the data.
  constexpr double kDualTol = 1e-4;
  constexpr double kPrimalTol = 1e-4;
  // The feasibility tolerance of the solves.
  constexpr double kPointTol = 1e-6;
  SmallQpDualTally tally;
  for (uint64_t seed = first; seed < first + static_cast<uint64_t>(count); seed++) {
    const SmallQpModel model = makeSmallQpModel(seed, quadratic);
    tally.models++;
    const SmallQpSolution on = solveSmallQp(model, 1, algorithm, maxCrossIt);
    const SmallQpSolution off = solveSmallQp(model, 0, algorithm, maxCrossIt);
    const std::string prefix = (quadratic ? "QP seed " : "LP seed ") + std::to_string(seed) + ": ";
    if (on.returnCode != 0) {
      // A model that presolve off solves to optimality must be solved with presolve on.
      if (off.returnCode == 0) {
        tally.onFailures++;
        char text[120];
        snprintf(text, sizeof text, "presolve on: code %d, presolve off: code %d objective %.10g",
                 on.returnCode, off.returnCode, objectiveValue(model, off.x));
        tally.faults.push_back(prefix + text);
      }
      continue;
    }
    tally.optimal++;
    const std::string point = checkSmallQpPoint(model, on, kPointTol);
    // An empty text here also stands for a solve that did not end with 0; that case is counted in
    // offNotOptimal instead.
    const std::string pointOff =
        off.returnCode == 0 ? checkSmallQpPoint(model, off, kPointTol) : "";
    if (!point.empty() || !pointOff.empty()) {
      tally.infeasiblePoints++;
      // Both points being off still counts once, and the fault with presolve on is the one
      // reported.
      tally.faults.push_back(prefix + (point.empty() ? "presolve off: " + pointOff : point));
    }
    if (off.returnCode != 0) {
      tally.offNotOptimal++;
      char text[120];
      snprintf(text, sizeof text, "presolve off: code %d, objective %.10g against %.10g",
               off.returnCode, objectiveValue(model, off.x), objectiveValue(model, on.x));
      tally.faults.push_back(prefix + text);
    }
    const std::string primal =
        off.returnCode == 0 ? compareSmallQpPrimals(model, on, off, kPrimalTol) : "";
    if (!primal.empty()) {
      tally.primalMismatches++;
      tally.faults.push_back(prefix + primal);
    }
    const std::string dual = checkSmallQpDuals(model, on, kDualTol);
    if (!dual.empty()) {
      tally.wrongDuals++;
      tally.faults.push_back(prefix + dual);
    }
    const std::string dualOff = off.returnCode == 0 ? checkSmallQpDuals(model, off, kDualTol) : "";
    if (!dualOff.empty()) {
      // Kept apart from wrongDuals, so that a fault already present without presolve can be told
      // from one that appears with it.
      tally.wrongDualsOff++;
      tally.faults.push_back(prefix + "presolve off: " + dualOff);
    }
  }
  return tally;
}

// Any code from -205 to -200 counts as infeasible. The answer -301 has a count of its own and is
// no fault; every other code is, including 0.
InfeasibleTally runInfeasibleCheck(uint64_t first, int count, bool quadratic, bool withRay,
                                   int algorithm, int presolve) {
  InfeasibleTally tally;
  for (uint64_t seed = first; seed < first + static_cast<uint64_t>(count); seed++) {
    const SmallQpSolution s =
        solveSmallQp(makeSmallInfeasibleModel(seed, quadratic, withRay), presolve, algorithm);
    tally.models++;
    if (s.returnCode <= -200 && s.returnCode >= -205) {
      tally.infeasible++;
    } else if (s.returnCode == -301) {
      tally.unboundedOrInfeasible++;
    } else {
      char text[160];
      snprintf(text, sizeof text,
               "%s%s seed %llu, algorithm %d, presolve %d: code %d, objective %.6g",
               quadratic ? "QP" : "LP", withRay ? "+ray" : "", static_cast<unsigned long long>(seed),
               algorithm, presolve, s.returnCode, s.obj);
      tally.faults.push_back(text);
    }
  }
  return tally;
}

// Only -300 and -301 are accepted, in separate counts. The fault text carries seed, algorithm and
// presolve, enough to repeat the solve with count 1.
UnboundedTally runUnboundedCheck(uint64_t first, int count, bool quadratic, int algorithm,
                                 int presolve) {
  UnboundedTally tally;
  for (uint64_t seed = first; seed < first + static_cast<uint64_t>(count); seed++) {
    const SmallQpModel model = makeSmallUnboundedModel(seed, quadratic);
    tally.models++;
    const SmallQpSolution s = solveSmallQp(model, presolve, algorithm);
    if (s.returnCode == -300) {
      tally.unbounded++;
    } else if (s.returnCode == -301) {
      tally.unboundedOrInfeasible++;
    } else {
      char text[160];
      snprintf(text, sizeof text, "%s seed %llu, algorithm %d, presolve %d: code %d, objective %.6g",
               quadratic ? "QP" : "LP", static_cast<unsigned long long>(seed), algorithm, presolve,
               s.returnCode, s.obj);
      tally.faults.push_back(text);
    }
  }
  return tally;
}
