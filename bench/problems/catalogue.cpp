// The whole collection in a fixed order.
#include <stdexcept>

#include "problem.h"

namespace bench {

// Builds the problem list once, on first use, with each family appending its entries in turn, and
// creates a problem by searching that list for its name.
const std::vector<ProblemEntry> &problemCatalogue() {
  static const std::vector<ProblemEntry> all = [] {
    std::vector<ProblemEntry> out;
    addHockSchittkowskiA(out);
    addHockSchittkowskiB(out);
    addHockSchittkowskiC(out);
    addRosenbrock(out);
    addBratuControl(out);
    addSparseQp(out);
    addPhaseField(out);
    return out;
  }();
  return all;
}

std::unique_ptr<Problem> makeProblem(const std::string &name) {
  // Building the catalogue also fills the registry that makeHs reads.
  for (const ProblemEntry &e : problemCatalogue())
    if (e.name == name) return e.make(name);
  throw std::runtime_error("unknown problem " + name);
}

}  // namespace bench
