// Adapter over the sequential MUMPS library (symmetric indefinite mode): analysis,
// factorization with null-pivot detection, solve and release.
#include "kkt/direct_engine.h"

#include <dmumps_c.h>

#include <mutex>

#include "core/memory.h"

struct DirectEngine {
  DMUMPS_STRUC_C id;
  int32_t *irn;
  int32_t *jcn;
  int32_t initialised;
  int32_t factored;
};

namespace {

constexpr int kJobInit = -1;
constexpr int kJobEnd = -2;
constexpr int kJobAnalyse = 1;
constexpr int kJobFactor = 2;
constexpr int kJobSolve = 3;
constexpr int kSymmetricIndefinite = 2;
constexpr int kHostWorks = 1;
constexpr int kSequentialComm = -987654;
// Workspace-too-small errors are retried with a doubled relaxation, a few times.
constexpr int kMaxWorkspaceRetries = 6;
constexpr int kRelaxCap = 2000;
// Orderings (ICNTL(7)): an automatic choice is made SCOTCH, which the library falls back from to
// its own choice when it was built without it.
constexpr int kOrderingScotch = 3;
constexpr int kOrderingAutomatic = 7;

int &icntl(DirectEngine *e, int i) { return e->id.icntl[i - 1]; }
double &cntl(DirectEngine *e, int i) { return e->id.cntl[i - 1]; }
int infog(const DirectEngine *e, int i) { return e->id.infog[i - 1]; }

void silence(DirectEngine *e) {
  icntl(e, 1) = -1;
  icntl(e, 2) = -1;
  icntl(e, 3) = -1;
  icntl(e, 4) = 0;
}

// The sequential library keeps state of its own between calls (its load-balancing module):
// calls from several threads, as the meta-solvers' sub-solves make, are serialised.
std::mutex engineLock;

void run(DirectEngine *e, int job) {
  e->id.job = job;
  std::lock_guard<std::mutex> guard(engineLock);
  dmumps_c(&e->id);
}

bool workspaceShort(int code) {
  return code == -8 || code == -9 || code == -14 || code == -15 || code == -17 || code == -20;
}

DirectEngineReport reportOf(const DirectEngine *e) {
  DirectEngineReport r = {};
  const int code = infog(e, 1);
  r.code = code < 0 ? code : 0;
  if (code >= 0) {
    r.status = kDirectOk;
  } else if (code == -6 || code == -10) {
    r.status = kDirectSingular;
  } else if (code == -7 || code == -13 || code == -19 || workspaceShort(code)) {
    r.status = kDirectOutOfMemory;
  } else {
    r.status = kDirectFailed;
  }
  return r;
}

void applySettings(DirectEngine *e, const DirectEngineSettings &s) {
  silence(e);
  icntl(e, 7) = s.ordering == kOrderingAutomatic ? kOrderingScotch : s.ordering;
  icntl(e, 8) = 0;    // no scaling
  icntl(e, 13) = 1;   // the root front stays on the host, so the inertia is always counted
  icntl(e, 24) = 1;   // null-pivot detection: their count is part of the inertia
  cntl(e, 3) = s.nullPivotTol > 0.0 ? s.nullPivotTol : 0.0;
  if (s.pivotThreshold >= 0.0) cntl(e, 1) = s.pivotThreshold;
}

}  // namespace

DirectEngineReport directEngineAnalyse(OBX_context *ctx, DirectEngine **engine, int32_t n,
                                       int64_t nnz, const int64_t *rowStart,
                                       const int32_t *cols32, const int64_t *cols64,
                                       const DirectEngineSettings &settings) {
  if (*engine == nullptr) allocMemory(ctx, engine, sizeof(DirectEngine));
  DirectEngine *e = *engine;
  const uint64_t count = nnz > 0 ? static_cast<uint64_t>(nnz) : 1;
  freeIntArray(&e->irn);
  freeIntArray(&e->jcn);
  allocIntArray(ctx, &e->irn, count);
  allocIntArray(ctx, &e->jcn, count);
  for (int32_t i = 0; i < n; i++) {
    for (int64_t k = rowStart[i] - 1; k < rowStart[i + 1] - 1; k++) {
      e->irn[k] = i + 1;
      e->jcn[k] = cols32 ? cols32[k] : static_cast<int32_t>(cols64[k]);
    }
  }
  if (!e->initialised) {
    e->id.par = kHostWorks;
    e->id.sym = kSymmetricIndefinite;
    e->id.comm_fortran = kSequentialComm;
    run(e, kJobInit);
    if (infog(e, 1) < 0) return reportOf(e);
    e->initialised = 1;
  }
  applySettings(e, settings);
  e->factored = 0;
  e->id.n = n;
  e->id.nnz = nnz;
  e->id.irn = e->irn;
  e->id.jcn = e->jcn;
  run(e, kJobAnalyse);
  if (infog(e, 1) < 0 && icntl(e, 7) != settings.ordering) {
    icntl(e, 7) = settings.ordering;
    run(e, kJobAnalyse);
  }
  DirectEngineReport r = reportOf(e);
  if (r.status == kDirectOk) r.ordering = infog(e, 7);
  return r;
}

DirectEngineReport directEngineFactor(DirectEngine *e, const double *values,
                                      const DirectEngineSettings &settings) {
  applySettings(e, settings);
  e->id.a = const_cast<double *>(values);
  run(e, kJobFactor);
  for (int retry = 0; retry < kMaxWorkspaceRetries && workspaceShort(infog(e, 1)) &&
                      icntl(e, 14) < kRelaxCap;
       retry++) {
    icntl(e, 14) = icntl(e, 14) > 0 ? 2 * icntl(e, 14) : 20;
    run(e, kJobFactor);
  }
  DirectEngineReport r = reportOf(e);
  e->factored = r.status == kDirectOk;
  if (r.status == kDirectOk) {
    r.numNeg = infog(e, 12);
    r.numNull = infog(e, 28);
    // INFOG(29) counts the factor entries; negative values give millions.
    const int entries = infog(e, 29);
    r.factorEntries = entries >= 0 ? entries : -static_cast<int64_t>(entries) * 1000000;
    r.flops = e->id.rinfog[2];
  }
  return r;
}

DirectEngineReport directEngineSolve(DirectEngine *e, double *rhs) {
  if (!e->factored) {
    DirectEngineReport r = {};
    r.status = kDirectFailed;
    return r;
  }
  e->id.nrhs = 1;
  e->id.lrhs = e->id.n;
  e->id.rhs = rhs;
  run(e, kJobSolve);
  return reportOf(e);
}

void directEngineFree(DirectEngine **engine) {
  DirectEngine *e = *engine;
  if (e == nullptr) return;
  if (e->initialised) {
    silence(e);
    run(e, kJobEnd);
  }
  freeIntArray(&e->irn);
  freeIntArray(&e->jcn);
  freeMemory(engine);
}
