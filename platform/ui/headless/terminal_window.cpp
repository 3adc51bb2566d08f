// One-line progress display on a terminal.
#include "platform/ui/headless/terminal_window.h"

#include <algorithm>
#include <string>

namespace qz {

TerminalWindow::TerminalWindow(const WindowSpec& spec, std::FILE* out,
                               std::function<int64_t()> clock)
    : out_(out), clock_(std::move(clock)), title_(spec.caption) {}

TerminalWindow::~TerminalWindow() {
  close();
}

void TerminalWindow::drawText(double, double, const Text& text) {
  title_ = text;
}

void TerminalWindow::show() {
  shown_ = true;
  draw(true);
}

void TerminalWindow::setProgressMin(float min) {
  min_ = min;
  clamp();
}
void TerminalWindow::setProgressMax(float max) {
  max_ = max;
  clamp();
}
void TerminalWindow::setProgressValue(float value) {
  value_ = value;
  clamp();
}

void TerminalWindow::clamp() {
  // With an empty or inverted range the value is pinned to min; otherwise it is held within
  // min..max.
  if (max_ <= min_) {
    value_ = min_;
    return;
  }
  value_ = std::clamp(value_, min_, max_);
}

void TerminalWindow::refresh() {
  draw(false);
}

void TerminalWindow::draw(bool force) {
  if (!out_ || !shown_ || closed_) return;
  int64_t now = clock_();
  // Unforced draws come at most every 100 ms; lastDraw_ starting at -1000 lets the first one
  // through when the clock starts at 0 or later.
  if (!force && now - lastDraw_ < 100) return;
  lastDraw_ = now;
  constexpr int kWidth = 30;
  // For example, 46 in 0..100 fills 13 of the 30 cells (13.8 truncated), and the rest are drawn as
  // dots.
  int filled = max_ > min_ ? static_cast<int>((value_ - min_) / (max_ - min_) * kWidth) : 0;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  // The line is rewritten in place: carriage return, erase the line, then the title, bar and
  // label.
  std::fprintf(out_, "\r\x1b[K%s [%s] %s", toUtf8(title_).c_str(), bar.c_str(),
               toUtf8(label_).c_str());
  std::fflush(out_);
  drawn_ = true;
}

void TerminalWindow::close() {
  // Runs once, from close() or the destructor; the line is erased only if something was drawn on
  // it.
  if (closed_) return;
  closed_ = true;
  if (out_ && drawn_) {
    std::fprintf(out_, "\r\x1b[K");
    std::fflush(out_);
  }
}

}  // namespace qz
