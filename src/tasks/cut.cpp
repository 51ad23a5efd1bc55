// Cuts: construction and checks, normalisation, violation, dominance, application to a context
// and printing; the cut pool of one separation pass.
#include "tasks/cut.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace ombrix {

namespace {

// The largest normalised coefficient.
constexpr double kNormScale = 1e9;
// Smallest violation at which a cut enters a pool.
constexpr double kMinViolation = 0.01;

}  // namespace

// Both vectors are copied and pair up by position: values[k] belongs to variable_indices[k]. The
// size check has to pass before any other method runs, because they loop over one vector and index
// the other.
Cut::Cut(int32_t cut_type, const std::vector<int32_t> &indices, const std::vector<double> &vals,
         double lower, double upper)
    : type(cut_type),
      lower_bound(lower),
      upper_bound(upper),
      variable_indices(indices),
      values(vals) {
  if (variable_indices.size() != values.size()) {
    throw std::invalid_argument("In Cut constructor, vector 'variable_indices' is of size " +
                                std::to_string(variable_indices.size()) +
                                " and vector 'values' is of size " +
                                std::to_string(values.size()) +
                                " while they should be of the same size.");
  }
  if (variable_indices.empty()) throw std::invalid_argument("Try to construct an empty cut.");
  compute_norm();
}

// Reads the row in two steps: first its number of entries, then the entries themselves into
// buffers of that size. A row with no entries is accepted here, unlike in the other constructor;
// it gets an empty norm, and CutPool::add answers -1 for it.
Cut::Cut(OBX_context *context, int32_t constraint)
    : type(static_cast<int32_t>(CutType::Constraint)), lower_bound(0.0), upper_bound(0.0) {
  int nnz = 0;
  if (OB_get_jacobian_nnz_one(context, constraint, &nnz) != 0) {
    throw std::runtime_error("Failed to create cut (OB_get_jacobian_nnz_one)");
  }
  variable_indices.assign(static_cast<size_t>(nnz), 0);
  values.assign(static_cast<size_t>(nnz), 0.0);
  if (OB_get_jacobian_values_one(context, constraint, variable_indices.data(), values.data()) !=
      0) {
    throw std::runtime_error("Failed to create cut (OB_get_jacobian_values_one)");
  }
  lower_bound = context->app_cLoBnds[constraint];
  upper_bound = context->app_cUpBnds[constraint];
  compute_norm();
}

// Divides by the largest magnitude and takes the sign from the first entry, so that multiples of a
// row get the same integers. For {2, -4} the largest is 4 and the norm is {500000000,
// -1000000000}; {1, -2} gives the same, and so does {-1, 2}, whose negative first entry makes the
// scale -1e9.
void Cut::compute_norm() {
  norm.assign(values.size(), 0);
  double largest = 0.0;
  for (double v : values) largest = std::max(largest, std::fabs(v));
  // Nothing to normalise by: the norm stays zero and a pool refuses the row.
  if (!(largest > 0.0) || !std::isfinite(largest)) return;
  const double scale = values[0] >= 0.0 ? kNormScale : -kNormScale;
  for (size_t k = 0; k < values.size(); ++k) {
    double entry = values[k] * scale / largest;
    // With an entry and a largest value of 1e300, the product with 1e9 is infinite, while dividing
    // first gives 1 and then 1e9.
    if (!std::isfinite(entry)) entry = values[k] / largest * scale;  // the product overflowed
    // The cast drops the fraction: in {1, 3} the first entry becomes 333333333. An entry smaller
    // than about 1e-9 of the largest becomes 0.
    norm[k] = static_cast<int64_t>(entry);
  }
}

// The sign tells the side, so a caller that wants the size must take the absolute value. With
// bounds 1 and 3, an activity of 0.5 gives 0.5 and an activity of 5 gives -2. x must reach up to
// the largest index of the cut.
double Cut::violation(const double *x) const {
  double activity = 0.0;
  for (size_t k = 0; k < variable_indices.size(); ++k) {
    activity += values[k] * x[variable_indices[k]];
  }
  if (activity < lower_bound) return lower_bound - activity;
  if (activity > upper_bound) return upper_bound - activity;
  return 0.0;
}

// The variable indices are not compared, so the caller must pass cuts over the same index vector,
// as the pool does. Bounds [1, 4] dominate [0, 5], and equal bounds dominate each other.
bool Cut::dominates(const Cut &other) const {
  return norm == other.norm && !(other.lower_bound > lower_bound) &&
         !(other.upper_bound < upper_bound);
}

void Cut::apply(OBX_context *context) const {
  // OB_add_con hands back the number of the new row here, and the calls below address the row by
  // it, so it has to come first.
  int index = -1;
  if (OB_add_con(context, &index) != 0) {
    throw std::runtime_error("Failed to apply cut (OB_add_con).");
  }
  if (OB_add_con_linear_struct_one(context, static_cast<int64_t>(variable_indices.size()), index,
                                   variable_indices.data(), values.data()) != 0) {
    throw std::runtime_error("Failed to apply cut (OB_add_con_linear_struct_one).");
  }
  if (OB_set_con_lobnd(context, index, lower_bound) != 0) {
    throw std::runtime_error("Failed to apply cut (OB_set_con_lobnd).");
  }
  if (OB_set_con_upbnd(context, index, upper_bound) != 0) {
    throw std::runtime_error("Failed to apply cut (OB_set_con_upbnd).");
  }
}

// Gathers the terms of all cuts into three parallel arrays of row, variable and value. Two cuts
// with 2 and 3 terms give 5 entries, with rows[0] written twice and rows[1] three times.
void apply_cuts(OBX_context *context, const std::vector<const Cut *> &cuts) {
  if (cuts.empty()) return;
  // The row count is passed as an int, so a larger number must be refused before the cast below.
  if (cuts.size() > static_cast<size_t>(INT32_MAX))
    throw std::runtime_error("Failed to apply cuts (OB_add_cons).");
  const int count = static_cast<int>(cuts.size());
  size_t entries = 0;
  for (const Cut *cut : cuts) entries += cut->variable_indices.size();
  std::vector<int> rows(static_cast<size_t>(count));
  if (OB_add_cons(context, count, rows.data()) != 0) {
    throw std::runtime_error("Failed to apply cuts (OB_add_cons).");
  }
  std::vector<int> entry_rows;
  std::vector<int> entry_vars;
  std::vector<double> entry_values;
  std::vector<double> lower(static_cast<size_t>(count));
  std::vector<double> upper(static_cast<size_t>(count));
  entry_rows.reserve(entries);
  entry_vars.reserve(entries);
  entry_values.reserve(entries);
  for (size_t k = 0; k < cuts.size(); ++k) {
    const Cut &cut = *cuts[k];
    entry_rows.insert(entry_rows.end(), cut.variable_indices.size(), rows[k]);
    entry_vars.insert(entry_vars.end(), cut.variable_indices.begin(), cut.variable_indices.end());
    entry_values.insert(entry_values.end(), cut.values.begin(), cut.values.end());
    lower[k] = cut.lower_bound;
    upper[k] = cut.upper_bound;
  }
  if (OB_add_con_linear_struct(context, static_cast<int64_t>(entries), entry_rows.data(),
                               entry_vars.data(), entry_values.data()) != 0) {
    throw std::runtime_error("Failed to apply cuts (OB_add_con_linear_struct).");
  }
  if (OB_set_con_lobnds(context, count, rows.data(), lower.data()) != 0) {
    throw std::runtime_error("Failed to apply cuts (OB_set_con_lobnds).");
  }
  if (OB_set_con_upbnds(context, count, rows.data(), upper.data()) != 0) {
    throw std::runtime_error("Failed to apply cuts (OB_set_con_upbnds).");
  }
}

// Ends without a line break after the norm, so the caller has to finish the line.
std::ostream &operator<<(std::ostream &out, const Cut &cut) {
  out << "Lower bound " << cut.lower_bound << " Upper bound " << cut.upper_bound << std::endl;
  out << "Indices:";
  for (int32_t index : cut.variable_indices) out << ' ' << index;
  out << std::endl;
  out << "Values:";
  for (double value : cut.values) out << ' ' << value;
  out << std::endl;
  out << "Norm:";
  for (int64_t entry : cut.norm) out << ' ' << entry;
  return out;
}

// Starts from the length and mixes in the indices one by one, so their order matters to the
// result.
size_t IndexVectorHash::operator()(const std::vector<int32_t> &indices) const {
  // Unsigned arithmetic wraps where the signed additions would overflow.
  uint32_t h = static_cast<uint32_t>(indices.size());
  for (int32_t index : indices) {
    // The shift works on the signed value, which copies the top bit downwards: 0x80000000 becomes
    // 0xE0000000, not 0x20000000.
    const uint32_t shiftedRight = static_cast<uint32_t>(static_cast<int32_t>(h) >> 2);
    h ^= static_cast<uint32_t>(index) + 0x9e3779b9u + (h << 6) + shiftedRight;
  }
  return static_cast<size_t>(static_cast<int64_t>(static_cast<int32_t>(h)));
}

CutPool::CutPool(OBX_context *context) : oc_(context) { cuts_.max_load_factor(1.0f); }

// The range check comes first because violation() reads app_x at these indices. A refusal with -1
// happens before the map is touched, so it leaves no empty list behind.
int CutPool::add(const std::shared_ptr<Cut> &cut) {
  const int32_t n = oc_->app_n;
  for (int32_t index : cut->variable_indices) {
    if (index < 0 || index >= n) {
      throw std::out_of_range("Cut variable index '" + std::to_string(index) +
                              "' is out of range [0, " + std::to_string(n) + ").");
    }
  }
  bool hasCoefficient = false;
  for (int64_t entry : cut->norm) hasCoefficient = hasCoefficient || entry != 0;
  if (!hasCoefficient) return -1;
  // violation() is negative above the upper bound, hence the absolute value: -0.02 passes and
  // -0.005 is refused.
  if (std::fabs(cut->violation(oc_->app_x)) < kMinViolation) return -1;

  // The key is the index vector as given, so only cuts that list the same variables in the same
  // order are compared with each other.
  std::vector<std::shared_ptr<Cut>> &stored = cuts_[cut->variable_indices];
  int replaced = 0;
  size_t k = 0;
  while (k < stored.size()) {
    // Stored cuts under one key do not dominate each other, and dominance is transitive. A cut
    // that has already replaced one therefore cannot meet another that dominates it, so -2 means
    // that nothing was removed. An exact duplicate also ends here, and the stored one stays.
    if (stored[k]->dominates(*cut)) return -2;
    if (cut->dominates(*stored[k])) {
      // The last cut fills the gap, so k stays put and the moved cut is tested next.
      stored[k] = std::move(stored.back());
      stored.pop_back();
      replaced += 1;
    } else {
      ++k;
    }
  }
  stored.push_back(cut);
  return replaced;
}

// The result shares the cuts with the pool. Their order across index vectors is that of the hash
// map, not that of insertion.
std::vector<std::shared_ptr<Cut>> CutPool::get_cuts() const {
  std::vector<std::shared_ptr<Cut>> all;
  for (const auto &entry : cuts_) {
    all.insert(all.end(), entry.second.begin(), entry.second.end());
  }
  return all;
}

}  // namespace ombrix
