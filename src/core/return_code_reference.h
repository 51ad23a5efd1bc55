// The return-codes reference: a Markdown page made from the return-code table and the EXIT
// texts the final reports print, written by the build next to the library.
#pragma once

#include <string>

std::string returnCodesReferenceMarkdown();
