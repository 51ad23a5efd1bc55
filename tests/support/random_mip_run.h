// One solve of a seeded mixed-integer model under a method, a thread count and a cut setting,
// checked against the enumeration: shared by the differential test and its longer run in bench/.
#pragma once

#include <string>
#include <vector>

#include "support/random_mip.h"

namespace random_mip {

struct Setting {
  const char *name;
  int method;  // mip_method
  int threads;  // mip_numthreads
  bool allSeparators;  // every cut separator on, cutting planes at every node
};

// Methods 0, 1, 2 and 4; one and four threads for the methods that search in parallel; default
// cut options and every separator on.
const std::vector<Setting> &settings();

// Empty when the solve of the model under the setting (with a gap of 1e-9)
// agrees with the answer: the same value within valueTol (relative to the value's size, at least
// 1) with code 0 or -403 (every node explored), or no point with a -2xx code or -413 (every node
// explored without one). Otherwise the return code, the value and the expected answer.
std::string checkSolve(const Model &model, const Answer &answer, const Setting &setting,
                       double valueTol = 1e-6);

}  // namespace random_mip
