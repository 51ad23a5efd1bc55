// Writes the reference pages (Markdown): the options page to the first file named on the
// command line and, when a second is named, the return-codes page to it.
#include <stdio.h>

#include <string>

#include "core/return_code_reference.h"
#include "options/option_reference.h"

namespace {

bool writePage(const char *path, const std::string &page) {
  FILE *out = fopen(path, "w");
  if (out == nullptr || fwrite(page.data(), 1, page.size(), out) != page.size()) {
    fprintf(stderr, "cannot write %s\n", path);
    if (out != nullptr) fclose(out);
    return false;
  }
  return fclose(out) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: ombrix_options_reference OPTIONS.md [RETURN-CODES.md]\n");
    return 2;
  }
  if (!writePage(argv[1], optionsReferenceMarkdown())) return 1;
  if (argc == 3 && !writePage(argv[2], returnCodesReferenceMarkdown())) return 1;
  return 0;
}
