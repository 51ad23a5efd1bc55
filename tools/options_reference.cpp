// Writes the options reference page (Markdown) to the file named on the command line.
#include <stdio.h>

#include "options/option_reference.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: ombrix_options_reference OUTPUT.md\n");
    return 2;
  }
  const std::string page = optionsReferenceMarkdown();
  FILE *out = fopen(argv[1], "w");
  if (out == nullptr || fwrite(page.data(), 1, page.size(), out) != page.size()) {
    fprintf(stderr, "cannot write %s\n", argv[1]);
    if (out != nullptr) fclose(out);
    return 1;
  }
  return fclose(out) == 0 ? 0 : 1;
}
