// Release identification.
#include "core/version.h"

// Returns a string literal joined at compile time; callers must not free it.
const char *releaseText() { return "Ombrix " OMBRIX_VERSION_STRING; }
