// Whether the program's standard output is a terminal, and how wide it is: what a host
// needs to choose colours and a layout that fits (qz trend).
#pragma once

namespace qz {

struct TerminalFacts {
  bool isTerminal = false;  // standard output is a terminal
  int columns = 0;          // its width in columns; 0 when unknown or not a terminal
};

// Facts of standard output as they are now. Never fails; any thread.
TerminalFacts standardOutputTerminal();

}  // namespace qz
