// Dialogs and windows of the terminal host, and the standard platform.
#include "platform/ui/headless/headless_platform.h"

#include <unistd.h>

#include <cstdio>

#include "platform/ui/handles.h"
#include "platform/ui/headless/headless_control.h"
#include "platform/ui/headless/terminal_window.h"

namespace qz {

int HeadlessPlatform::messageBox(const Text& text, const Text& title, int style) {
  std::string t = toUtf8(title), m = toUtf8(text);
  // Only a Yes/No style in the low three bits asks a question; any other style just prints and
  // answers Ok.
  bool yesNo = (style & 7) == msgbox::kYesNo;
  std::fprintf(stderr, "%s%s%s\n", t.c_str(), t.empty() ? "" : ": ", m.c_str());
  if (!yesNo) return msgbox::kOk;
  // Without a terminal on stdin the answer is No, so an unattended run never waits. End of input
  // is also No, and only an answer starting with y or Y is Yes.
  if (!isatty(STDIN_FILENO)) return msgbox::kNo;
  std::fprintf(stderr, "[y/N] ");
  std::fflush(stderr);
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) return msgbox::kNo;
  return (line[0] == 'y' || line[0] == 'Y') ? msgbox::kYes : msgbox::kNo;
}

std::unique_ptr<Window> HeadlessPlatform::createWindow(const WindowSpec& spec) {
  // The bar is drawn only when stderr is a terminal; otherwise the window keeps its state and
  // draws nothing.
  return std::make_unique<TerminalWindow>(spec, isatty(STDERR_FILENO) ? stderr : nullptr,
                                          [this] { return tickMs(); });
}

std::unique_ptr<ui::ControlWindow> HeadlessPlatform::createControlWindow(double width,
                                                                         double height) {
  return std::make_unique<ui::HeadlessControlWindow>(width, height);
}

void HeadlessPlatform::setCapture(int32_t hwnd) {
  // A number that is not live in the handle table is ignored, and the earlier capture stays.
  if (ui::handleInUse(hwnd)) captured_ = hwnd;
}

Platform& Platform::standard() {
  static HeadlessPlatform* p = new HeadlessPlatform();  // lives until exit
  return *p;
}

}  // namespace qz
