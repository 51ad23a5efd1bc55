// Clp adapter: the handle, its guarded solve and load calls, and the plain forwarding calls.
// Every exception Clp may raise is caught here; the callers only see codes or a NULL handle.
#include "activeset/clp_adapter.h"

#include <new>

#include <ClpEventHandler.hpp>
#include <ClpPackedMatrix.hpp>
#include <ClpSimplex.hpp>
#include <ClpSolve.hpp>
#include <CoinPackedMatrix.hpp>

struct ClpModelHandle {
  ClpSimplex *model;                // owned, never NULL in a returned handle
  CoinMessageHandler *handler;      // owned; no caller installs one
};

namespace {

constexpr int kLowestStatus = 0;
constexpr int kHighestStatus = 5;
// ClpSolve's special option 2: interrupt handling, 0 on, 1 off.
constexpr int kInterruptHandling = 2;
constexpr int kNoInterruptHandling = 1;
// About four months; Clp's value for no time limit.
constexpr double kUnreachableSeconds = 1e7;
constexpr double kNoTimeLimit = -1.0;

template <class Call>
int guarded(Call &&call) noexcept {
  try {
    return call();
  } catch (const std::bad_alloc &) {
    return kClpOutOfMemory;
  } catch (...) {
    return kClpException;
  }
}

// Clp's initial solve installs a SIGINT handler of its own for the length of the solve and puts
// back what it found; with solves on several threads the restores interleave and the caller's
// disposition is lost. Its interrupt handling is switched off: SIGINT stays the caller's.
int initialSolve(ClpSimplex *model, ClpSolve::SolveType method) {
  ClpSolve options;
  options.setSolveType(method);
  options.setPresolveType(ClpSolve::presolveOff);
  options.setSpecialOption(kInterruptHandling, kNoInterruptHandling);
  return model->initialSolve(options);
}

// Clp optimizes a scaled copy of the LP. When the copy ends optimal but the LP itself is not
// (secondary status 2 to 4: primal, dual or both infeasibilities once unscaled, as tiny matrix
// entries that distort the scale factors cause), the solve goes on from its final basis without
// scaling: dual simplex for primal infeasibilities, primal simplex otherwise.
int finishUnscaled(ClpSimplex *model, int rc) {
  const int secondary = model->secondaryStatus();
  if (model->status() != 0 || secondary < 2 || secondary > 4) return rc;
  const int scaling = model->scalingFlag();
  model->scaling(0);
  rc = secondary == 2 ? model->dual(0, 0) : model->primal(0, 0);
  model->scaling(scaling);
  return rc;
}

ClpModelHandle *wrap(ClpSimplex *model) noexcept {
  auto *handle = new (std::nothrow) ClpModelHandle{model, nullptr};
  if (handle == nullptr) delete model;
  return handle;
}

// An empty model to copy from: Clp's constructor builds its whole message table, which costs more
// than a node's small LP solve; a copy of an empty model only copies that table. Read-only once
// made, so threads may copy it at the same time.
const ClpSimplex &emptyModel() {
  static const ClpSimplex empty = [] {
    ClpSimplex model;
    model.setLogLevel(0);  // Clp never prints on its own
    return model;
  }();
  return empty;
}

}  // namespace

ClpModelHandle *clpNewModel() {
  try {
    return wrap(new ClpSimplex(emptyModel()));
  } catch (...) {
    return nullptr;
  }
}

ClpModelHandle *clpCopyModel(const ClpModelHandle *source) {
  try {
    return wrap(new ClpSimplex(*source->model, -1));
  } catch (...) {
    return nullptr;
  }
}

void clpDeleteModel(ClpModelHandle *handle) {
  if (handle == nullptr) return;
  delete handle->model;
  delete handle->handler;
  delete handle;
}

int clpLoadProblem(ClpModelHandle *handle, int numcols, int numrows, const int *start,
                   const int *index, const double *value, const double *collb,
                   const double *colub, const double *obj, const double *rowlb,
                   const double *rowub) {
  return guarded([&] {
    handle->model->loadProblem(numcols, numrows, start, index, value, collb, colub, obj, rowlb,
                               rowub, nullptr);
    return kClpOk;
  });
}

int clpReplaceMatrix(ClpModelHandle *handle, int numcols, int numrows, const int *start,
                     const int *index, const double *value) {
  return guarded([&] {
    auto *matrix =
        new CoinPackedMatrix(true, numrows, numcols, start[numcols], value, index, start, nullptr);
    ClpPackedMatrix *clpMatrix;
    try {
      clpMatrix = new ClpPackedMatrix(matrix);  // takes the matrix over
    } catch (...) {
      delete matrix;
      throw;
    }
    handle->model->replaceMatrix(clpMatrix, true);
    return kClpOk;
  });
}

int clpDual(ClpModelHandle *handle, int ifValuesPass) {
  ClpSimplex *m = handle->model;
  return guarded([&] { return finishUnscaled(m, m->dual(ifValuesPass, 0)); });
}

int clpPrimal(ClpModelHandle *handle, int ifValuesPass) {
  ClpSimplex *m = handle->model;
  return guarded([&] { return finishUnscaled(m, m->primal(ifValuesPass, 0)); });
}

int clpDualUnscaled(ClpModelHandle *handle) {
  ClpSimplex *m = handle->model;
  return guarded([&] {
    const int scaling = m->scalingFlag();
    m->scaling(0);
    const int rc = m->dual(0, 0);
    m->scaling(scaling);
    return rc;
  });
}

int clpInitialPrimalSolve(ClpModelHandle *handle) {
  ClpSimplex *m = handle->model;
  return guarded([&] { return finishUnscaled(m, initialSolve(m, ClpSolve::usePrimal)); });
}

int clpInitialDualSolve(ClpModelHandle *handle) {
  ClpSimplex *m = handle->model;
  return guarded([&] { return finishUnscaled(m, initialSolve(m, ClpSolve::useDual)); });
}

void clpAddRows(ClpModelHandle *handle, int number, const double *rowLower,
                const double *rowUpper, const int *rowStarts, const int *columns,
                const double *elements) {
  handle->model->addRows(number, rowLower, rowUpper, rowStarts, columns, elements);
}

void clpDeleteRows(ClpModelHandle *handle, int number, const int *which) {
  handle->model->deleteRows(number, which);
}

void clpAddColumns(ClpModelHandle *handle, int number, const double *columnLower,
                   const double *columnUpper, const double *objective, const int *columnStarts,
                   const int *rows, const double *elements) {
  handle->model->addColumns(number, columnLower, columnUpper, objective, columnStarts, rows,
                            elements);
}

void clpChgRowLower(ClpModelHandle *handle, const double *rowLower) {
  handle->model->chgRowLower(rowLower);
}

void clpChgRowUpper(ClpModelHandle *handle, const double *rowUpper) {
  handle->model->chgRowUpper(rowUpper);
}

void clpChgColumnLower(ClpModelHandle *handle, const double *columnLower) {
  handle->model->chgColumnLower(columnLower);
}

void clpChgColumnUpper(ClpModelHandle *handle, const double *columnUpper) {
  handle->model->chgColumnUpper(columnUpper);
}

void clpChgObjCoefficients(ClpModelHandle *handle, const double *objective) {
  handle->model->chgObjCoefficients(objective);
}

void clpSetObjSense(ClpModelHandle *handle, double direction) {
  handle->model->setOptimizationDirection(direction);
}

void clpSetPrimalTolerance(ClpModelHandle *handle, double tolerance) {
  handle->model->setPrimalTolerance(tolerance);
}

void clpSetDualTolerance(ClpModelHandle *handle, double tolerance) {
  handle->model->setDualTolerance(tolerance);
}

void clpSetMaximumIterations(ClpModelHandle *handle, int limit) {
  handle->model->setMaximumIterations(limit);
}

void clpSetMaximumSeconds(ClpModelHandle *handle, double seconds) {
  // Clp reads the process CPU time (getrusage) at every iteration while it holds a limit; a
  // limit no LP solve can reach is none.
  handle->model->setMaximumSeconds(seconds >= kUnreachableSeconds ? kNoTimeLimit : seconds);
}

void clpSetLogLevel(ClpModelHandle *handle, int level) { handle->model->setLogLevel(level); }

void clpSetColSolution(ClpModelHandle *handle, const double *x) {
  handle->model->setColSolution(x);
}

void clpSetColumnStatus(ClpModelHandle *handle, int column, int status) {
  if (status < kLowestStatus || status > kHighestStatus) return;
  ClpSimplex *m = handle->model;
  m->setColumnStatus(column, static_cast<ClpSimplex::Status>(status));
  if (status == kClpAtLower || status == kClpFixed)
    m->primalColumnSolution()[column] = m->columnLower()[column];
  else if (status == kClpAtUpper)
    m->primalColumnSolution()[column] = m->columnUpper()[column];
}

void clpSetRowStatus(ClpModelHandle *handle, int row, int status) {
  if (status < kLowestStatus || status > kHighestStatus) return;
  ClpSimplex *m = handle->model;
  m->setRowStatus(row, static_cast<ClpSimplex::Status>(status));
  if (status == kClpAtLower || status == kClpFixed)
    m->primalRowSolution()[row] = m->rowLower()[row];
  else if (status == kClpAtUpper)
    m->primalRowSolution()[row] = m->rowUpper()[row];
}

int clpGetColumnStatus(const ClpModelHandle *handle, int column) {
  return static_cast<int>(handle->model->getColumnStatus(column));
}

int clpGetRowStatus(const ClpModelHandle *handle, int row) {
  return static_cast<int>(handle->model->getRowStatus(row));
}

int clpStatus(const ClpModelHandle *handle) { return handle->model->status(); }

int clpGetNumRows(const ClpModelHandle *handle) { return handle->model->getNumRows(); }

int clpGetNumCols(const ClpModelHandle *handle) { return handle->model->getNumCols(); }

int clpGetNumElements(const ClpModelHandle *handle) {
  return handle->model->getNumElements();
}

int clpGetIterationCount(const ClpModelHandle *handle) {
  return handle->model->getIterationCount();
}

double clpObjectiveValue(const ClpModelHandle *handle) { return handle->model->objectiveValue(); }

const double *clpPrimalColumnSolution(const ClpModelHandle *handle) {
  return handle->model->primalColumnSolution();
}

const double *clpPrimalRowSolution(const ClpModelHandle *handle) {
  return handle->model->primalRowSolution();
}

const double *clpDualRowSolution(const ClpModelHandle *handle) {
  return handle->model->dualRowSolution();
}

const double *clpDualColumnSolution(const ClpModelHandle *handle) {
  return handle->model->dualColumnSolution();
}

void clpPassInEventHandler(ClpModelHandle *handle, const ClpEventHandler *handler) {
  if (handler != nullptr) handle->model->passInEventHandler(handler);
}

const char *clpVersion() { return "1.15.6"; }
int clpVersionMajor() { return 1; }
int clpVersionMinor() { return 15; }
int clpVersionRelease() { return 6; }
