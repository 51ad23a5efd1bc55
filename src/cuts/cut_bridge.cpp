// The cut-generator bridge. The clique and rounding generators read their problem only through
// Osi, so the rows are loaded into an OsiOmbrixCutSolverInterface; the zero-half engine has a
// raw-array entry of its own. Every exception of a generator is caught here.
#include "cuts/cut_bridge.h"

#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include <Cgl012cut.hpp>
#include <CglClique.hpp>
#include <CglMixedIntegerRounding.hpp>
#include <CglMixedIntegerRounding2.hpp>
#include <CglTreeInfo.hpp>
#include <OsiCuts.hpp>

#include "core/memory.h"
#include "cuts/osi_cut_view.h"

namespace {

// Settings of both rounding generators: aggregation 1, multiply on, criterion 1, preprocessing
// on the first call only.
constexpr int kMirMaxAggregation = 1;
constexpr bool kMirMultiply = true;
constexpr int kMirCriterion = 1;
constexpr int kMirPreprocess = -1;

// The rows fit the counts: every row lies inside the nnz coefficients, every column is one of the
// numCols columns and every sense is "L", "G" or "E".
bool rowsWellFormed(int numRows, int numCols, int nnz, const int *rowStarts,
                    const int *rowLengths, const int *colIndices, const char *sense) {
  if (numRows < 0 || numCols < 0 || nnz < 0) return false;
  for (int r = 0; r < numRows; ++r) {
    if (rowStarts[r] < 0 || rowLengths[r] < 0) return false;
    if (static_cast<int64_t>(rowStarts[r]) + rowLengths[r] > nnz) return false;
    if (sense[r] != 'L' && sense[r] != 'G' && sense[r] != 'E') return false;
    for (int k = rowStarts[r]; k < rowStarts[r] + rowLengths[r]; ++k) {
      if (colIndices[k] < 0 || colIndices[k] >= numCols) return false;
    }
  }
  return true;
}

// The caller's rows in the form the Osi view reads: equality rows first, then every other row as
// a·x <= rhs ("G" rows negated). The view presents the negation of its entries, and a row's upper
// bound is its constant plus its slack plus its activity; the slacks are set to minus the
// activities, so the inequality rows keep their right-hand sides exactly.
struct ViewRows {
  std::vector<int> entryRows, entryColumns, rowStatus, integral;
  std::vector<double> entryValues, rowConstants, point;
  int numEqualityRows = 0;

  void load(OsiOmbrixCutSolverInterface &view, int numRows, int numCols, int nnz,
            const int *rowStarts, const int *rowLengths, const int *colIndices,
            const double *values, const double *colLower, const double *colUpper,
            const double *rhs, const char *sense, const double *x, double infinity) {
    entryRows.reserve(nnz);
    entryColumns.reserve(nnz);
    entryValues.reserve(nnz);
    rowConstants.reserve(numRows);
    std::vector<int> equalityRows;
    for (int r = 0; r < numRows; ++r) {
      if (sense[r] == 'E') equalityRows.push_back(r);
    }
    numEqualityRows = static_cast<int>(equalityRows.size());
    auto addRow = [&](int r, double sign) {
      const int row = static_cast<int>(rowConstants.size());
      for (int k = rowStarts[r]; k < rowStarts[r] + rowLengths[r]; ++k) {
        entryRows.push_back(row);
        entryColumns.push_back(colIndices[k]);
        entryValues.push_back(-sign * values[k]);
      }
      rowConstants.push_back(sign * rhs[r]);
    };
    for (int r : equalityRows) addRow(r, 1.0);
    for (int r = 0; r < numRows; ++r) {
      if (sense[r] != 'E') addRow(r, sense[r] == 'G' ? -1.0 : 1.0);
    }
    point.assign(x, x + numCols);
    point.resize(static_cast<size_t>(numCols) + numRows - numEqualityRows, 0.0);
    rowStatus.assign(numRows, 0);
    view.loadRelaxation(numCols, numRows, numEqualityRows, colLower, colUpper, infinity,
                        point.data(), integral.data(), rowConstants.data(), rowStatus.data(),
                        static_cast<int>(entryValues.size()), entryColumns.data(),
                        entryRows.data(), entryValues.data());
    const double *activity = view.getRowActivity();
    for (int i = 0; i < numRows; ++i) {
      if (i < numEqualityRows) {
        rowConstants[i] -= activity[i];
      } else {
        point[numCols + i - numEqualityRows] = -activity[i];
      }
    }
  }
};

// Allocates count elements of T with the system allocator (zero-filled), NULL on failure; a
// zero count still gives a block, so that "no cuts kept" comes back as zero-length arrays.
template <class T>
T *systemArray(int64_t count) {
  return static_cast<T *>(systemAllocate(nullptr, static_cast<size_t>(count) * sizeof(T), 1));
}

// A cut bounded only below becomes its negation bounded above, so every cut returned reads
// a·x <= rhs.
double cutSide(const OsiRowCut &cut, double infinity, double *sign) {
  *sign = 1.0;
  if (cut.ub() >= infinity && cut.lb() > -infinity) {
    *sign = -1.0;
    return -cut.lb();
  }
  return cut.ub();
}

// Loads the rows into a view (integral columns: marks 1 when integralMeansBinary, else marks >= 0;
// the view's primal tolerance set when one is given) and runs generator on it.
template <class Generator>
int runOnRows(Generator &generator, int numRows, int numCols, int nnz, const int *rowStarts,
              const int *rowLengths, const int *colIndices, double infinity,
              const double *values, const double *colLower, const double *colUpper,
              const double *rhs, const char *sense, const double *x, const int *marks,
              bool integralMeansBinary, const double *primalTolerance, int *cutCount, int *nnzTotal,
              int **begin, int **length, int **index, double **value, double **cutRhs,
              char **cutSense) {
  if (!rowsWellFormed(numRows, numCols, nnz, rowStarts, rowLengths, colIndices, sense)) return 0;
  try {
    OsiOmbrixCutSolverInterface view;
    ViewRows rows;
    rows.integral.resize(numCols);
    for (int j = 0; j < numCols; ++j) {
      rows.integral[j] = integralMeansBinary ? marks[j] == 1 : marks[j] >= 0;
    }
    rows.load(view, numRows, numCols, nnz, rowStarts, rowLengths, colIndices, values, colLower,
              colUpper, rhs, sense, x, infinity);
    if (primalTolerance) view.setDblParam(OsiPrimalTolerance, *primalTolerance);
    return bridgeRunGenerator(generator, view, infinity, cutCount, nnzTotal, begin, length, index,
                              value, cutRhs, cutSense);
  } catch (...) {
    return 0;
  }
}

// Drops the cuts whose violation at x is below minViolation (the generator reports cliques
// violated by more than the primal tolerance; the caller asks for its own threshold).
class CliqueWithThreshold : public CglClique {
 public:
  CliqueWithThreshold(double minViolation, const double *x)
      : CglClique(false, false), minViolation_(minViolation), x_(x) {
    setStarCliqueReport(false);
    setRowCliqueReport(false);
  }
  void generateCuts(const OsiSolverInterface &si, OsiCuts &cs,
                    const CglTreeInfo info = CglTreeInfo()) override {
    OsiCuts found;
    CglClique::generateCuts(si, found, info);
    for (int k = 0; k < found.sizeRowCuts(); ++k) {
      const OsiRowCut &cut = found.rowCut(k);
      if (cut.violated(x_) >= minViolation_) cs.insert(cut);
    }
  }

 private:
  double minViolation_;
  const double *x_;
};

}  // namespace

int bridgeRowCuts(const OsiCuts &cuts, double infinity, int *cutCount, int *nnzTotal, int **begin,
                  int **length, int **index, double **value, double **cutRhs, char **cutSense) {
  const int generated = cuts.sizeRowCuts();
  if (generated == 0) {
    *cutCount = 0;
    return 0;
  }
  auto kept = [infinity](const OsiRowCut &cut) {
    double sign;
    const double side = cutSide(cut, infinity, &sign);
    return side > -infinity && side < infinity && cut.row().getNumElements() > 0;
  };
  int count = 0;
  int64_t nnz = 0;
  for (int k = 0; k < generated; ++k) {
    const OsiRowCut &cut = cuts.rowCut(k);
    if (!kept(cut)) continue;
    ++count;
    nnz += cut.row().getNumElements();
  }
  if (nnz > INT32_MAX) return 0;  // the cut set does not fit the int arrays of the contract
  int *b = systemArray<int>(count), *len = systemArray<int>(count), *idx = systemArray<int>(nnz);
  double *val = systemArray<double>(nnz), *side = systemArray<double>(count);
  char *sen = systemArray<char>(count);
  if (!b || !len || !idx || !val || !side || !sen) {
    free(b), free(len), free(idx), free(val), free(side), free(sen);
    return 0;
  }
  int c = 0, at = 0;
  for (int k = 0; k < generated; ++k) {
    const OsiRowCut &cut = cuts.rowCut(k);
    if (!kept(cut)) continue;
    double sign;
    side[c] = cutSide(cut, infinity, &sign);
    sen[c] = 'L';
    b[c] = at;
    len[c] = cut.row().getNumElements();
    for (int t = 0; t < len[c]; ++t) {
      idx[at + t] = cut.row().getIndices()[t];
      val[at + t] = sign * cut.row().getElements()[t];
    }
    at += len[c];
    ++c;
  }
  *cutCount = count;
  *nnzTotal = static_cast<int>(nnz);
  *begin = b, *length = len, *index = idx, *value = val, *cutRhs = side, *cutSense = sen;
  return 1;
}

int bridgeRunGenerator(CglCutGenerator &generator, const OsiSolverInterface &view,
                       double infinity, int *cutCount, int *nnzTotal, int **begin, int **length,
                       int **index, double **value, double **cutRhs, char **cutSense) {
  try {
    OsiCuts cuts;
    generator.generateCuts(view, cuts, CglTreeInfo());
    return bridgeRowCuts(cuts, infinity, cutCount, nnzTotal, begin, length, index, value, cutRhs,
                         cutSense);
  } catch (...) {
    return 0;
  }
}

namespace {

// Both MIR generators, with the same settings, on the rows through the view.
template <class Generator>
int runMir(int numRows, int numCols, int nnz, const int *rowStarts, const int *rowLengths,
           const int *colIndices, double infinity, const double *values, const double *colLower,
           const double *colUpper, const double *rhs, const char *sense, const double *x,
           const int *marks, int *cutCount, int *nnzTotal, int **begin, int **length, int **index,
           double **value, double **cutRhs, char **cutSense) {
  try {
    Generator generator(kMirMaxAggregation, kMirMultiply, kMirCriterion, kMirPreprocess);
    return runOnRows(generator, numRows, numCols, nnz, rowStarts, rowLengths, colIndices,
                     infinity, values, colLower, colUpper, rhs, sense, x, marks, false, nullptr,
                     cutCount, nnzTotal, begin, length, index, value, cutRhs, cutSense);
  } catch (...) {
    return 0;
  }
}

}  // namespace

int generateMirCutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                       const int *rowLengths, const int *colIndices, double infinity,
                       const double *values, const double *colLower, const double *colUpper,
                       const double *rhs, const char *sense, const double *x, const int *marks,
                       int, int *cutCount, int *nnzTotal, int **begin, int **length,
                       int **index, double **value, double **cutRhs, char **cutSense) {
  return runMir<CglMixedIntegerRounding>(numRows, numCols, nnz, rowStarts, rowLengths, colIndices,
                                  infinity, values, colLower, colUpper, rhs, sense, x, marks,
                                  cutCount, nnzTotal, begin, length, index, value, cutRhs,
                                  cutSense);
}

int generateMir2CutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                        const int *rowLengths, const int *colIndices, double infinity,
                        const double *values, const double *colLower, const double *colUpper,
                        const double *rhs, const char *sense, const double *x, const int *marks,
                        int, int *cutCount, int *nnzTotal, int **begin, int **length,
                        int **index, double **value, double **cutRhs, char **cutSense) {
  return runMir<CglMixedIntegerRounding2>(numRows, numCols, nnz, rowStarts, rowLengths, colIndices,
                                  infinity, values, colLower, colUpper, rhs, sense, x, marks,
                                  cutCount, nnzTotal, begin, length, index, value, cutRhs,
                                  cutSense);
}

int generateCliqueCutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                          const int *rowLengths, const int *colIndices, double primalTolerance,
                          double infinity, double minViolation, const double *values,
                          const double *colLower, const double *colUpper, const double *rhs,
                          const char *sense, const double *x, const int *marks, int,
                          int *cutCount, int *nnzTotal, int **begin, int **length, int **index,
                          double **value, double **cutRhs, char **cutSense) {
  try {
    CliqueWithThreshold generator(minViolation, x);
    return runOnRows(generator, numRows, numCols, nnz, rowStarts, rowLengths, colIndices,
                     infinity, values, colLower, colUpper, rhs, sense, x, marks, true,
                     &primalTolerance, cutCount, nnzTotal, begin, length, index, value, cutRhs,
                     cutSense);
  } catch (...) {
    return 0;
  }
}

int generateZeroHalfCutsRaw(int numRows, int numCols, int nnz, const int *rowStarts,
                            const int *rowLengths, const int *colIndices, const int *values,
                            const int *colLower, const int *colUpper, const int *rhs,
                            const char *sense, const double *x, int aggressive, int *cutCount,
                            int *nnzTotal, int **begin, int **length, int **index, int **value,
                            int **cutRhs, char **cutSense) {
  if (!rowsWellFormed(numRows, numCols, nnz, rowStarts, rowLengths, colIndices, sense)) return 0;
  if (numRows == 0 || numCols == 0) {
    *cutCount = 0;
    return 0;
  }
  // The engine takes its input through non-const pointers and keeps them while it lives: it
  // works on copies, so the caller's arrays are only read.
  int count = 0, nnzOut = 0;
  int *b = nullptr, *len = nullptr, *idx = nullptr, *val = nullptr, *side = nullptr;
  char *sen = nullptr;
  try {
    std::vector<int> starts(rowStarts, rowStarts + numRows), lengths(rowLengths, rowLengths + numRows);
    std::vector<int> columns(colIndices, colIndices + nnz), coefficients(values, values + nnz);
    std::vector<int> lower(colLower, colLower + numCols), upper(colUpper, colUpper + numCols);
    std::vector<int> rightHandSides(rhs, rhs + numRows);
    std::vector<char> senses(sense, sense + numRows);
    Cgl012Cut engine;
    engine.ilp_load(numRows, numCols, nnz, starts.data(), lengths.data(), columns.data(),
                    coefficients.data(), lower.data(), upper.data(), rightHandSides.data(),
                    senses.data());
    engine.alloc_parity_ilp(numRows, numCols, nnz);
    engine.sep_012_cut(numRows, numCols, nnz, starts.data(), lengths.data(), columns.data(),
                       coefficients.data(), lower.data(), upper.data(), rightHandSides.data(),
                       senses.data(), x, aggressive != 0, &count, &nnzOut, &b, &len, &idx, &val,
                       &side, &sen);
  } catch (...) {
    free(b), free(len), free(idx), free(val), free(side), free(sen);
    return 0;
  }
  if (count <= 0) {
    free(b), free(len), free(idx), free(val), free(side), free(sen);
    *cutCount = 0;
    return 0;
  }
  *cutCount = count;
  *nnzTotal = nnzOut;
  *begin = b, *length = len, *index = idx, *value = val, *cutRhs = side, *cutSense = sen;
  return 1;
}
