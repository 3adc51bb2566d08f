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
  // Controls draw into memory (HeadlessControlWindow); their input comes from the host
  // through ControlWindow's delivery calls.
  std::unique_ptr<ui::ControlWindow> createControlWindow(double width, double height) override;
  void setCapture(int32_t hwnd) override;
  void releaseCapture() override { captured_ = 0; }
  int32_t capturedWindow() override { return captured_; }

 private:
  int32_t captured_ = 0;
};

}  // namespace qz
