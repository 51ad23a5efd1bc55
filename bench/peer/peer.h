// Commands of the comparison program.
#pragma once

#include <string>

#include "../problems/problem.h"

namespace bench {

// Central-difference check of every matching problem (smallest size of the scalable ones);
// returns 0 when every difference stays within tolerance.
int checkDerivatives(const std::string &filter, double tolerance);

// Reads the result rows (results.csv), prints the table and the summary, writes the
// side-by-side table as CSV and the performance profile as SVG. Returns 0.
int writeReport(const std::string &resultsFile, const std::string &tableFile,
                const std::string &svgFile);

// The CSV header of a result row.
extern const char *const kResultHeader;

}  // namespace bench
