// Terminal facts of standard output from isatty and the TIOCGWINSZ request.
#include "platform/os/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace qz {

TerminalFacts standardOutputTerminal() {
  TerminalFacts f;
  f.isTerminal = isatty(STDOUT_FILENO) == 1;
  struct winsize w {};
  if (f.isTerminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0) f.columns = w.ws_col;
  return f;
}

}  // namespace qz
