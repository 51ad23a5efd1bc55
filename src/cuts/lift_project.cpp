#include "cuts/lift_project.h"
int32_t CUTSaddLiftProject(OBX_context *) { return -3; }
