// Release identification.
#pragma once

// "Ombrix 13.1.0": the release text of OBX_get_release and of the new-point file header.
const char *releaseText();
