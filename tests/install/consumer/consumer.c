/* A program outside the project: creates a context, prints the release text and frees it. */
#include <stdio.h>

#include <ombrix.h>

int main(void) {
  OBX_context *ctx = OBX_new();
  if (ctx == NULL) return 1;
  char release[64];
  OBX_get_release((int)sizeof release - 1, release);
  printf("%s\n", release);
  return OBX_free(&ctx) == 0 && ctx == NULL ? 0 : 2;
}
