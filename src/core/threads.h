// Thread set-up services.
#pragma once

#include <stdint.h>

// Number of threads a parallel region started now would get (at least 1).
int32_t getNumThreads();
