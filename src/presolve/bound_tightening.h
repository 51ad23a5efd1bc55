// Presolve passes that reason from the bounds of linear rows: singleton and empty rows, row
// activity with forcing, redundant and emptied rows, and variable bounds implied by rows.
#pragma once

#include <stdint.h>

#include "core/context.h"

struct PresolveData;
struct SingletonRowRecord;
struct ForcingRowRecord;

// Turns linear rows with at most one live entry into bounds of their variable (or removes them
// when empty). rowCount is recounted. Returns the number of rows handled, -204 for a row whose
// fixed value misses its bounds, or -205 for deduced bounds that cross.
int presolveSingletonRows(OBX_context *ctx, PresolveData *pd, int32_t *rowCount,
                          const int32_t *excl);

// Applies a singleton-row record to the marks and presolve bounds and pushes it (kind 2).
int removeSingletonRow(OBX_context *ctx, PresolveData *pd, const SingletonRowRecord &rec);

// Activity range of each live linear row over the presolve bounds: infeasible rows (-204),
// forcing rows (their variables fixed), sides the activity implies (cLo/cUp set infinite) and
// redundant or emptied rows. Returns the number of rows removed.
int presolveRowActivity(OBX_context *ctx, PresolveData *pd, const int32_t *excl,
                        int32_t *rowCount, double *actMin, double *actMax, double *cLo,
                        double *cUp);

// Pushes a forcing-row record (kind 3), removes the row and fixes its variables by the side.
int removeForcingRow(OBX_context *ctx, PresolveData *pd, const ForcingRowRecord &rec);

// Tightens the tight bounds by what each live linear row implies over the tight bounds of its
// other variables (rows bounded by rowLo/rowUp), dropping the matching presolve bound. Returns
// the number of bounds taken, or -205.
int presolveImpliedBounds(OBX_context *ctx, PresolveData *pd, const double *rowValues,
                          const int32_t *rowCols, const int64_t *rowStart, const double *rowLo,
                          const double *rowUp);
