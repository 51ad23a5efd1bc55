// The cut-generator bridge: flat routines that run one COIN-OR Cgl generator (clique, mixed-integer
// rounding, zero-half) on linear rows held in plain arrays and hand the cuts back as arrays from the
// system allocator, which the caller releases with the free helpers of core/memory.h. No exception
// leaves these routines; they take no context, so nothing inside them can take an error exit.
#pragma once

class CglCutGenerator;
class OsiCuts;
class OsiSolverInterface;

// Rows: row r holds rowLengths[r] coefficients from position rowStarts[r] of colIndices and
// values; sense "L" (a·x <= rhs), "G" (a·x >= rhs) or "E". marks per column: -1 continuous,
// 0 general integer, 1 binary. flag is not read.
// Return 1 when the cut set was produced (cutCount may be 0 when every cut was dropped), 0 when
// there is nothing: no cut found, the generator threw, the rows are malformed (a row outside
// nnz, a sense other than "L", "G", "E", a negative count) or an output array could not be
// allocated. With 0, nothing is allocated; cutCount is 0 when the generator ran and found
// nothing, otherwise no out-parameter is written.
// Cuts: cut k is a·x <= cutRhs[k] with length[k] coefficients from position begin[k];
// cutSense is "L". Cuts whose right-hand side is not strictly inside (-infinity, infinity) or that
// have no coefficient are dropped.
int generateMirCutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                       const int *rowLengths, const int *colIndices, double infinity,
                       const double *values, const double *colLower, const double *colUpper,
                       const double *rhs, const char *sense, const double *x, const int *marks,
                       int flag, int *cutCount, int *nnzTotal, int **begin, int **length,
                       int **index, double **value, double **cutRhs, char **cutSense);

// The same contract on the second rounding generator.
int generateMir2CutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                        const int *rowLengths, const int *colIndices, double infinity,
                        const double *values, const double *colLower, const double *colUpper,
                        const double *rhs, const char *sense, const double *x, const int *marks,
                        int flag, int *cutCount, int *nnzTotal, int **begin, int **length,
                        int **index, double **value, double **cutRhs, char **cutSense);

// Cliques among the binary columns (mark 1, bounds 0 and 1) that are fractional at x
// (primalTolerance < x < 1 - primalTolerance); a clique is returned when the sum of x over its
// members is at least 1 + minViolation, so -1 returns every clique the generator finds.
int generateCliqueCutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                          const int *rowLengths, const int *colIndices, double primalTolerance,
                          double infinity, double minViolation, const double *values,
                          const double *colLower, const double *colUpper, const double *rhs,
                          const char *sense, const double *x, const int *marks, int flag,
                          int *cutCount, int *nnzTotal, int **begin, int **length, int **index,
                          double **value, double **cutRhs, char **cutSense);

// Zero-half cuts of an integer system at x; aggressive non-zero asks for as many cuts as
// possible. Returns 1 exactly when cutCount > 0. Cuts come with sense "L" or "G".
int generateZeroHalfCutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                            const int *rowLengths, const int *colIndices, const int *values,
                            const int *colLower, const int *colUpper, const int *rhs,
                            const char *sense, const double *x, int aggressive, int *cutCount,
                            int *nnzTotal, int **begin, int **length, int **index, int **value,
                            int **cutRhs, char **cutSense);

// The steps the MIR and clique routines share, open to tests: runs generator on view and converts
// its row cuts (bridgeRowCuts); a generator that throws gives 0 with nothing written.
int bridgeRunGenerator(CglCutGenerator &generator, const OsiSolverInterface &view,
                       double infinity, int *cutCount, int *nnzTotal, int **begin, int **length,
                       int **index, double **value, double **cutRhs, char **cutSense);

// Converts the row cuts of cuts: 0 with cutCount 0 when there is none, else 1 with the kept cuts
// in generation order (0 also when an output array cannot be allocated; nothing is then kept).
int bridgeRowCuts(const OsiCuts &cuts, double infinity, int *cutCount, int *nnzTotal, int **begin,
                  int **length, int **index, double **value, double **cutRhs, char **cutSense);
