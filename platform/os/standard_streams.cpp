// The kinds of the standard streams, from fstat.
#include "platform/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qz {

bool standardInputIsRedirected() {
  struct stat st {};
  if (fstat(STDIN_FILENO, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode);
}

}  // namespace qz
