// The read-only Osi view of a linear relaxation held in plain arrays: bounds, activities and the
// right-hand sides are computed from the entries on each query, the matrices once per object.
#include "cuts/osi_cut_view.h"

#include <CoinPackedMatrix.hpp>

// Answers Osi queries about rows and columns from arrays the caller owns, so loadRelaxation has to
// run before a query that reads them. The activity is summed from the visible entries with their
// sign turned; row bounds and right-hand side are built on top of it, and the matrices hold the
// same turned values. Computed vectors go into mutable buffers, one per query, so a pointer into
// them shows the latest call of that query and should not be kept across a load.
OsiOmbrixCutSolverInterface::OsiOmbrixCutSolverInterface() = default;

// A clone views the same arrays and holds its own buffers and (not yet built) matrices.
OsiOmbrixCutSolverInterface::OsiOmbrixCutSolverInterface(const OsiOmbrixCutSolverInterface &other)
    : OsiSolverInterface(other),
      numRows_(other.numRows_),
      numCols_(other.numCols_),
      numEqualityRows_(other.numEqualityRows_),
      numEntries_(other.numEntries_),
      colLower_(other.colLower_),
      colUpper_(other.colUpper_),
      point_(other.point_),
      entryValues_(other.entryValues_),
      rowConstants_(other.rowConstants_),
      rowStatus_(other.rowStatus_),
      integralityMarks_(other.integralityMarks_),
      entryColumns_(other.entryColumns_),
      entryRows_(other.entryRows_),
      rowLowerBuffer_(other.rowLowerBuffer_.size()),
      rowUpperBuffer_(other.rowUpperBuffer_.size()),
      rhsBuffer_(other.rhsBuffer_.size()),
      columnSolutionBuffer_(other.columnSolutionBuffer_.size()),
      rowActivityBuffer_(other.rowActivityBuffer_.size()),
      infinity_(other.infinity_) {}

OsiOmbrixCutSolverInterface::~OsiOmbrixCutSolverInterface() = default;

void OsiOmbrixCutSolverInterface::loadRelaxation(
    int numCols, int numRows, int numEqualityRows, const double *colLower,
    const double *colUpper, double infinity, const double *point, const int *integralityMarks,
    const double *rowConstants, const int *rowStatus, int numEntries, const int *entryColumns,
    const int *entryRows, const double *entryValues) {
  numCols_ = numCols < 0 ? 0 : numCols;
  numRows_ = numRows < 0 ? 0 : numRows;
  // The equality count is held within 0..numRows_, since later code splits the rows at this index.
  // With 3 rows and a count of 5, the 3 rows are equalities.
  numEqualityRows_ = numEqualityRows < 0 ? 0 : (numEqualityRows > numRows_ ? numRows_ : numEqualityRows);
  numEntries_ = numEntries < 0 ? 0 : numEntries;
  colLower_ = colLower;
  colUpper_ = colUpper;
  infinity_ = infinity;
  point_ = point;
  integralityMarks_ = integralityMarks;
  rowConstants_ = rowConstants;
  rowStatus_ = rowStatus;
  entryColumns_ = entryColumns;
  entryRows_ = entryRows;
  entryValues_ = entryValues;
  // The matrix getters build only when their pointer is empty, so without this reset they would go
  // on returning the matrices of the previous load. Matrix pointers handed out earlier become
  // invalid here.
  rowMatrix_.reset();
  columnMatrix_.reset();
  // The queries write into these buffers without resizing them, so their sizes have to follow the
  // new counts. The sense and range buffers are sized by their own getters instead.
  rowLowerBuffer_.assign(numRows_, 0.0);
  rowUpperBuffer_.assign(numRows_, 0.0);
  rhsBuffer_.assign(numRows_, 0.0);
  columnSolutionBuffer_.assign(numCols_, 0.0);
  rowActivityBuffer_.assign(numRows_, 0.0);
  rowSenseBuffer_.clear();
  rowRangeBuffer_.clear();
}

// Entries outside the loaded columns are invisible to every query; rows outside the loaded rows
// likewise, so that no query addresses memory the caller did not hand over.
bool OsiOmbrixCutSolverInterface::entryVisible(int e) const {
  const int j = entryColumns_[e], i = entryRows_[e];
  return j >= 0 && j < numCols_ && i >= 0 && i < numRows_;
}

void OsiOmbrixCutSolverInterface::accumulateActivity(double *out) const {
  for (int i = 0; i < numRows_; ++i) out[i] = 0.0;
  for (int e = 0; e < numEntries_; ++e) {
    // Entries that name the same row and column add up. An entry of 2 at a column value of 3
    // contributes -6.
    if (entryVisible(e)) out[entryRows_[e]] -= entryValues_[e] * point_[entryColumns_[e]];
  }
}

// The slack and the activity are added first: a slack equal to minus the activity then leaves
// the row constant exactly.
void OsiOmbrixCutSolverInterface::fillRowUpper(double *out) const {
  accumulateActivity(out);
  for (int i = 0; i < numRows_; ++i) {
    if (i < numEqualityRows_) {
      out[i] = rowConstants_[i] + out[i];
    } else {
      // The slacks follow the column values in point_, and equality rows have none. With 4 columns
      // and 2 equality rows, row 3 reads point_[5]. The gap between this bound and the activity is
      // the row constant plus the slack.
      out[i] = rowConstants_[i] + (point_[numCols_ + i - numEqualityRows_] + out[i]);
    }
  }
}

const double *OsiOmbrixCutSolverInterface::getRowActivity() const {
  accumulateActivity(rowActivityBuffer_.data());
  return rowActivityBuffer_.data();
}

const double *OsiOmbrixCutSolverInterface::getRowLower() const {
  double *out = rowLowerBuffer_.data();
  accumulateActivity(out);
  for (int i = 0; i < numRows_; ++i) {
    // For an equality row this is the same sum as in fillRowUpper, so lower and upper bound agree
    // exactly and not just within rounding.
    out[i] = i < numEqualityRows_ ? rowConstants_[i] + out[i] : -infinity_;
  }
  return out;
}

const double *OsiOmbrixCutSolverInterface::getRowUpper() const {
  fillRowUpper(rowUpperBuffer_.data());
  return rowUpperBuffer_.data();
}

const double *OsiOmbrixCutSolverInterface::getRightHandSide() const {
  // Uses its own buffer, so a pointer from getRowUpper stays independent of this call although
  // both hold the same values.
  fillRowUpper(rhsBuffer_.data());
  return rhsBuffer_.data();
}

const double *OsiOmbrixCutSolverInterface::getColSolution() const {
  // Only the column part of point_ is copied; the slack values behind it are not shown to the
  // generators.
  for (int j = 0; j < numCols_; ++j) columnSolutionBuffer_[j] = point_[j];
  return columnSolutionBuffer_.data();
}

const char *OsiOmbrixCutSolverInterface::getRowSense() const {
  rowSenseBuffer_.resize(numRows_);
  // The array holds one character per row with no terminating zero, so it must not be read as a C
  // string.
  for (int i = 0; i < numRows_; ++i) rowSenseBuffer_[i] = i < numEqualityRows_ ? 'E' : 'L';
  return rowSenseBuffer_.data();
}

const double *OsiOmbrixCutSolverInterface::getRowRange() const {
  rowRangeBuffer_.assign(numRows_, 0.0);
  return rowRangeBuffer_.data();
}

CoinBigIndex OsiOmbrixCutSolverInterface::getNumElements() const {
  CoinBigIndex count = 0;
  // Counts with the same visibility test as buildMatrix, so the number agrees with the elements of
  // the matrices.
  for (int e = 0; e < numEntries_; ++e) count += entryVisible(e) ? 1 : 0;
  return count;
}

bool OsiOmbrixCutSolverInterface::isInteger(int colIndex) const {
  // A column index out of range is neither integer nor continuous: both queries return false for
  // it.
  return colIndex >= 0 && colIndex < numCols_ && integralityMarks_[colIndex] != 0;
}

bool OsiOmbrixCutSolverInterface::isContinuous(int colIndex) const {
  return colIndex >= 0 && colIndex < numCols_ && integralityMarks_[colIndex] == 0;
}

void OsiOmbrixCutSolverInterface::getBasisStatus(int *cstat, int *rstat) const {
  for (int j = 0; j < numCols_; ++j) cstat[j] = 1;
  for (int i = 0; i < numRows_; ++i) {
    // In Osi's codes 1 is basic, 2 at upper bound and 3 at lower bound. A row status of 0 becomes
    // 1, -1 becomes 2, and other values become 3.
    rstat[i] = rowStatus_[i] == 0 ? 1 : (rowStatus_[i] == -1 ? 2 : 3);
  }
}

// Lays the visible entries out by row (or by column) in entry order, values negated; duplicate
// (row, column) entries stay separate elements.
std::unique_ptr<CoinPackedMatrix> OsiOmbrixCutSolverInterface::buildMatrix(bool byRow) const {
  const int major = byRow ? numRows_ : numCols_;
  std::vector<CoinBigIndex> starts(major + 1, 0);
  std::vector<int> lengths(major, 0);
  for (int e = 0; e < numEntries_; ++e) {
    if (entryVisible(e)) ++lengths[byRow ? entryRows_[e] : entryColumns_[e]];
  }
  // The first pass counted and this one turns the counts into offsets. Entries in rows 1, 0, 1
  // give lengths {1, 2} and starts {0, 1, 3}; the second pass then puts them at places 1, 0 and 2.
  for (int k = 0; k < major; ++k) starts[k + 1] = starts[k] + lengths[k];
  // A separate cursor per row or column is advanced while filling, because starts must still hold
  // the original offsets for the constructor.
  std::vector<CoinBigIndex> next(starts.begin(), starts.end() - 1);
  std::vector<int> minorIndex(starts[major]);
  std::vector<double> elements(starts[major]);
  for (int e = 0; e < numEntries_; ++e) {
    if (!entryVisible(e)) continue;
    const int k = byRow ? entryRows_[e] : entryColumns_[e];
    const CoinBigIndex at = next[k]++;
    minorIndex[at] = byRow ? entryColumns_[e] : entryRows_[e];
    elements[at] = -entryValues_[e];
  }
  // The first argument asks for column order, hence the negation. CoinPackedMatrix copies the
  // arrays, so the local vectors may end here.
  return std::make_unique<CoinPackedMatrix>(!byRow, byRow ? numCols_ : numRows_, major, starts[major],
                              elements.data(), minorIndex.data(), starts.data(), lengths.data());
}

const CoinPackedMatrix *OsiOmbrixCutSolverInterface::getMatrixByRow() const {
  // Built on first use and kept until the next load. The object owns the matrix, so the caller
  // must not delete it.
  if (!rowMatrix_) rowMatrix_ = buildMatrix(true);
  return rowMatrix_.get();
}

const CoinPackedMatrix *OsiOmbrixCutSolverInterface::getMatrixByCol() const {
  if (!columnMatrix_) columnMatrix_ = buildMatrix(false);
  return columnMatrix_.get();
}

OsiSolverInterface *OsiOmbrixCutSolverInterface::clone(bool) const {
  // The copy flag has no effect. The caller owns the new object, which still depends on the same
  // caller arrays.
  return new OsiOmbrixCutSolverInterface(*this);
}
