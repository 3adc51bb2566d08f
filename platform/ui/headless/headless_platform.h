// The terminal UI backend: the POSIX platform plus a user interface on the terminal.
// Progress windows become a one-line bar on stderr when stderr is a terminal, message
// boxes are printed on stderr, questions are asked on the terminal (answered No without
// one). The standard platform of every process (Platform::standard()).
#pragma once

#include "platform/os/posix_platform.h"

namespace qz {

class HeadlessPlatform : public PosixPlatform {
 public:
  int messageBox(const Text& text, const Text& title, int style) override;
  std::unique_ptr<Window> createWindow(const WindowSpec& spec) override;
};

}  // namespace qz
