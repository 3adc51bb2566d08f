// A program for the tests of program starts: writes what it was started with — argv[0],
// its working folder and its session — as one line to the file named by QZ_PROBE_OUT.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int, char** argv) {
  const char* out = getenv("QZ_PROBE_OUT");
  if (!out) return 2;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return 3;
  FILE* f = fopen(out, "w");
  if (!f) return 4;
  fprintf(f, "%s|%s|%ld\n", argv[0], cwd, static_cast<long>(getsid(0)));
  return fclose(f) == 0 ? 0 : 5;
}
