// A window drawn as one line on a terminal: the last text drawn on its surface (its
// title), a bar and the label, e.g. "生成组合号码... [#######.......] 46%".
#pragma once

#include <cstdio>
#include <functional>

#include "platform/platform.h"

namespace qz {

class TerminalWindow : public Window {
 public:
  // out: where to draw (nullptr: draw nothing, keep state only). clock: milliseconds,
  // to limit repaints to a few per second.
  TerminalWindow(const WindowSpec& spec, std::FILE* out, std::function<int64_t()> clock);
  ~TerminalWindow() override;

  void move(double, double) override {}
  void setPersistentDrawing(bool) override {}
  void drawText(double x, double y, const Text& text) override;
  void show() override;
  void setProgressMin(float min) override;
  void setProgressMax(float max) override;
  void setProgressValue(float value) override;
  float progressValue() const override { return value_; }
  void setLabel(const Text& text) override { label_ = text; }
  void refresh() override;
  void close() override;

 private:
  void clamp();
  void draw(bool force);

  std::FILE* out_;
  std::function<int64_t()> clock_;
  Text title_, label_;
  float min_ = 0, max_ = 100, value_ = 0;
  bool shown_ = false, closed_ = false, drawn_ = false;
  int64_t lastDraw_ = -1000;
};

}  // namespace qz
