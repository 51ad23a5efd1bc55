// The final report of a continuous solve: CSV line, EXIT text, hints, statistics, solution.
#pragma once

#include <stdint.h>

#include "core/context.h"

// Name of the critical section that serialises every write of a CSV data line, in this report
// and in the mixed-integer final reports: #pragma omp critical(ombrix_csv).

// Prints the final report. x has n entries, c has m, lambda m + n (constraint multipliers
// first). The relative errors are the absolute errors divided by their scales. csvFlag 0 skips
// the CSV line (masters of meta-solver runs); statsFlag 0 skips the statistics.
void printFinal(OBX_context *ctx, int32_t csvFlag, int32_t code, int32_t n, int32_t m,
                const double *x, double obj, double absFeasError, double feasErrorScale,
                double absOptError, double optErrorScale, const double *c, const double *lambda,
                int32_t statsFlag);
