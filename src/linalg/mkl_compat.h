// Thread and reproducibility controls of Intel MKL, served by the 64-bit CBLAS library that
// stands in for it. Calls without an equivalent there do nothing.
#pragma once

// Thread domains of MKL_Domain_Set_Num_Threads / MKL_Domain_Get_Max_Threads.
enum MklDomain : int {
  kMklDomainAll = 0,
  kMklDomainBlas = 1,
  kMklDomainPardiso = 4,
};

// Conditional-numerical-reproducibility branch reported when automatic branch choice is off.
constexpr int kMklCbwrBranchOff = 1;

// MKL_Set_Num_Threads: the thread count of the CBLAS library (1 until set; values below 1 are
// ignored).
void mklSetNumThreads(int numThreads);
// MKL_Domain_Set_Num_Threads: the BLAS domain (and all domains) set the CBLAS library's thread
// count; the PARDISO domain has no counterpart (the sparse solver here is sequential). 1 = done.
int mklDomainSetNumThreads(int numThreads, int domain);
// MKL_Domain_Get_Max_Threads: the CBLAS library's thread count, whatever the domain.
int mklDomainGetMaxThreads(int domain);
// MKL_Set_Dynamic, MKL_CBWR_Set, MKL_Free_Buffers: nothing to do.
void mklSetDynamic(int enable);
int mklCbwrSet(int branch);  // 0 = success
void mklFreeBuffers();
// MKL_CBWR_Get_Auto_Branch: reports "off".
int mklCbwrGetAutoBranch();
