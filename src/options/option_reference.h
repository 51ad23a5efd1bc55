// The options reference: a Markdown page made from the option table (names, ids, types,
// defaults, legal ranges and value meanings), written by the build next to the library.
#pragma once

#include <string>

std::string optionsReferenceMarkdown();
