// Profile reports of the debug files: the CPU block, the timing block, the per-algorithm
// timings and counters, and the build banner.
#pragma once

#include <stdio.h>

#include "core/context.h"
#include "core/cpu_info.h"
#include "core/debug_files.h"

// The barrier report into file (a NULL file writes nothing).
void writeBarrierReport(OBX_context *ctx, FILE *file);
// The active-set report into report and the LP totals into lpFile (each skipped when NULL).
void writeActiveSetReport(OBX_context *ctx, FILE *report, FILE *lpFile);

// The reports without closing anything: into slot 0 (and the LP totals into slot 2).
void writeBarrierProfile(OBX_context *ctx, BarrierDebugFiles *files);
void writeActiveSetProfile(OBX_context *ctx, ActiveSetDebugFiles *files);

// Total, evaluation, BLAS, LINPACK, presolve and set-up times with their shares of real time.
void printTimingTotals(OBX_context *ctx, FILE *file);
// The processor description of cpu (nothing when cpu is NULL).
void writeCpuInfo(OBX_context *ctx, const CpuInfo *cpu, FILE *file);
// "Built <date> for <platform>, gcc <major>.<minor>".
void writeBuildBanner(FILE *file);
