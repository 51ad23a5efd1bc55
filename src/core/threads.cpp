// Thread set-up services.
#include "core/threads.h"

#include <omp.h>

int32_t getNumThreads() {
  int32_t count = 1;
#pragma omp parallel
  {
#pragma omp master
    count = omp_get_num_threads();
  }
  return count > 1 ? count : 1;
}
