// A read-only Osi solver interface over a linear relaxation held in the caller's plain arrays, so
// that the Cgl cut generators (which read their problem only through Osi) can run on it. It never
// solves or changes anything; the presented matrix is the negation of the loaded entries.
#pragma once

#include <memory>
#include <vector>

#include <CoinPackedMatrix.hpp>
#include <OsiSolverInterface.hpp>

class OsiOmbrixCutSolverInterface : virtual public OsiSolverInterface {
 public:
  OsiOmbrixCutSolverInterface();
  OsiOmbrixCutSolverInterface(const OsiOmbrixCutSolverInterface &other);
  OsiOmbrixCutSolverInterface &operator=(const OsiOmbrixCutSolverInterface &) = delete;
  ~OsiOmbrixCutSolverInterface() override;

  // Views the caller's arrays (nothing is copied; they must outlive the object and stay unchanged
  // in their entries while it lives). Rows 0 .. numEqualityRows-1 are equalities, the rest are
  // bounded above; point holds the column values, then one value per inequality row.
  void loadRelaxation(int numCols, int numRows, int numEqualityRows, const double *colLower,
                      const double *colUpper, double infinity, const double *point,
                      const int *integralityMarks, const double *rowConstants,
                      const int *rowStatus, int numEntries, const int *entryColumns,
                      const int *entryRows, const double *entryValues);

  // Problem and point.
  int getNumCols() const override { return numCols_; }
  int getNumRows() const override { return numRows_; }
  const double *getColLower() const override { return colLower_; }
  const double *getColUpper() const override { return colUpper_; }
  bool basisIsAvailable() const override { return true; }
  void getBasisStatus(int *cstat, int *rstat) const override;
  bool isInteger(int colIndex) const override;
  bool isContinuous(int colIndex) const override;
  const double *getRowLower() const override;
  const double *getRowUpper() const override;
  const CoinPackedMatrix *getMatrixByRow() const override;
  const CoinPackedMatrix *getMatrixByCol() const override;
  const double *getRowActivity() const override;
  const double *getRightHandSide() const override;
  const double *getColSolution() const override;

  void reset() override {}
  OsiSolverInterface *clone(bool copyData = true) const override;

  // Consistent descriptions of the loaded rows for the generators that read them: "E" for the
  // equality rows and "L" for the others, no ranges, the element count of the presented matrix and
  // the caller's infinity.
  CoinBigIndex getNumElements() const override;
  const char *getRowSense() const override;
  const double *getRowRange() const override;
  double getInfinity() const override { return infinity_; }

  // No objective, no duals, no solve.
  const double *getObjCoefficients() const override { return nullptr; }
  double getObjSense() const override { return 0.0; }
  const double *getRowPrice() const override { return nullptr; }
  const double *getReducedCost() const override { return nullptr; }
  double getObjValue() const override { return 0.0; }
  int getIterationCount() const override { return 0; }
  std::vector<double *> getDualRays(int, bool = false) const override { return {}; }
  std::vector<double *> getPrimalRays(int) const override { return {}; }

  void initialSolve() override {}
  void resolve() override {}
  void branchAndBound() override {}
  bool isAbandoned() const override { return false; }
  bool isProvenOptimal() const override { return false; }
  bool isProvenPrimalInfeasible() const override { return false; }
  bool isProvenDualInfeasible() const override { return false; }
  bool isPrimalObjectiveLimitReached() const override { return false; }
  bool isDualObjectiveLimitReached() const override { return false; }
  bool isIterationLimitReached() const override { return false; }

  CoinWarmStart *getEmptyWarmStart() const override { return nullptr; }
  CoinWarmStart *getWarmStart() const override { return nullptr; }
  bool setWarmStart(const CoinWarmStart *) override { return false; }
  void markHotStart() override {}
  void solveFromHotStart() override {}
  void unmarkHotStart() override {}

  // Every change of the problem is ignored: the view is read-only.
  void setObjCoeff(int, double) override {}
  void setObjCoeffSet(const int *, const int *, const double *) override {}
  void setObjective(const double *) override {}
  void setObjSense(double) override {}
  void setColLower(int, double) override {}
  void setColUpper(int, double) override {}
  void setColBounds(int, double, double) override {}
  void setColSetBounds(const int *, const int *, const double *) override {}
  void setColLower(const double *) override {}
  void setColUpper(const double *) override {}
  void setRowLower(int, double) override {}
  void setRowUpper(int, double) override {}
  void setRowBounds(int, double, double) override {}
  void setRowSetBounds(const int *, const int *, const double *) override {}
  void setRowType(int, char, double, double) override {}
  void setRowSetTypes(const int *, const int *, const char *, const double *,
                      const double *) override {}
  void setColSolution(const double *) override {}
  void setRowPrice(const double *) override {}
  void setContinuous(int) override {}
  void setInteger(int) override {}
  void setContinuous(const int *, int) override {}
  void setInteger(const int *, int) override {}
  void addCol(const CoinPackedVectorBase &, double, double, double) override {}
  void addCols(int, const CoinPackedVectorBase *const *, const double *, const double *,
               const double *) override {}
  void deleteCols(int, const int *) override {}
  void addRow(const CoinPackedVectorBase &, double, double) override {}
  void addRow(const CoinPackedVectorBase &, char, double, double) override {}
  void addRows(int, const CoinPackedVectorBase *const *, const double *,
               const double *) override {}
  void addRows(int, const CoinPackedVectorBase *const *, const char *, const double *,
               const double *) override {}
  void deleteRows(int, const int *) override {}
  void loadProblem(const CoinPackedMatrix &, const double *, const double *, const double *,
                   const double *, const double *) override {}
  void assignProblem(CoinPackedMatrix *&, double *&, double *&, double *&, double *&,
                     double *&) override {}
  void loadProblem(const CoinPackedMatrix &, const double *, const double *, const double *,
                   const char *, const double *, const double *) override {}
  void assignProblem(CoinPackedMatrix *&, double *&, double *&, double *&, char *&, double *&,
                     double *&) override {}
  void loadProblem(int, int, const CoinBigIndex *, const int *, const double *, const double *,
                   const double *, const double *, const double *, const double *) override {}
  void loadProblem(int, int, const CoinBigIndex *, const int *, const double *, const double *,
                   const double *, const double *, const char *, const double *,
                   const double *) override {}
  int readMps(const char *, const char * = "mps") override { return 0; }
  void writeMps(const char *, const char * = "mps", double = 0.0) const override {}

 protected:
  void applyRowCut(const OsiRowCut &) override {}
  void applyColCut(const OsiColCut &) override {}

 private:
  // True when entry e names a column and a row of the loaded problem.
  bool entryVisible(int e) const;
  // out[i] = presented row i times the column values.
  void accumulateActivity(double *out) const;
  // out[i] = upper bound of row i.
  void fillRowUpper(double *out) const;
  std::unique_ptr<CoinPackedMatrix> buildMatrix(bool byRow) const;

  int numRows_ = 0;
  int numCols_ = 0;
  int numEqualityRows_ = 0;
  int numEntries_ = 0;
  const double *colLower_ = nullptr;
  const double *colUpper_ = nullptr;
  const double *point_ = nullptr;
  const double *entryValues_ = nullptr;
  const double *rowConstants_ = nullptr;
  const int *rowStatus_ = nullptr;
  const int *integralityMarks_ = nullptr;
  const int *entryColumns_ = nullptr;
  const int *entryRows_ = nullptr;
  mutable std::unique_ptr<CoinPackedMatrix> rowMatrix_;
  mutable std::unique_ptr<CoinPackedMatrix> columnMatrix_;
  mutable std::vector<double> rowLowerBuffer_;
  mutable std::vector<double> rowUpperBuffer_;
  mutable std::vector<double> rhsBuffer_;
  mutable std::vector<double> columnSolutionBuffer_;
  mutable std::vector<double> rowActivityBuffer_;
  double infinity_ = 0.0;
  mutable std::vector<char> rowSenseBuffer_;
  mutable std::vector<double> rowRangeBuffer_;
};
