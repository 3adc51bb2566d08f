// The progress window: placement, range, percentage and the timer that follows ProValue.
#include "calc/progress_window.h"

#include "calc/generation.h"
#include "platform/automation/format.h"

namespace qzcalc {

namespace {

qz::WindowSpec progressWindowSpec() {
  qz::WindowSpec spec;
  spec.width = frmProBar::kWidth;
  spec.height = frmProBar::kHeight;
  spec.borderless = true;
  spec.showInTaskbar = false;
  spec.progressBar = {120, 480, 6135, 255};
  spec.label = {6000, 240, 105, 210};
  spec.labelColor = {0, 255, 0};
  spec.labelTransparent = true;
  spec.labelFont = {u"宋体", 10.5, 134, false};
  return spec;
}

}  // namespace

frmProBar::~frmProBar() {
  stopTimer();
  if (window_) window_->close();
}

qz::Window& frmProBar::window() {
  if (!window_) {
    window_ = qz::Platform::current().createWindow(progressWindowSpec());
    // Centred on a 1024-pixel-wide screen whatever the real one, as the window always was.
    window_->move(kLeft, kTop);
  }
  return *window_;
}

void frmProBar::IniPro(int32_t barMax, int32_t barMin, const qz::Text& barTitle) {
  qz::Window& w = window();
  w.setPersistentDrawing(true);
  w.drawText(200, 250, barTitle);
  w.show();
  w.setProgressMin(static_cast<float>(barMin));
  w.setProgressMax(static_cast<float>(barMax));
  max_ = barMax;
  min_ = barMin;
  if (!timerPlatform_) {
    timerPlatform_ = &qz::Platform::current();
    timer_ = timerPlatform_->startTimer(100, [this] { onTimer(); });
  }
}

void frmProBar::IniValue(int32_t barValue) {
  qz::Window& w = window();
  if (barValue == 0)
    w.setProgressValue(static_cast<float>(static_cast<double>(w.progressValue()) + min_));
  else
    w.setProgressValue(static_cast<float>(barValue));
  showPercentage();
  w.refresh();
}

void frmProBar::onTimer() {
  qz::Window& w = window();
  w.setProgressValue(static_cast<float>(ProValue()));
  showPercentage();
  w.refresh();
}

void frmProBar::showPercentage() {
  qz::Window& w = window();
  // The bar never leaves its range, so neither does the percentage; an empty range
  // (the maximum omitted) shows 0% rather than dividing by it.
  double share = max_ > 0 ? static_cast<double>(w.progressValue()) / max_ : 0.0;
  w.setLabel(qz::formatNumber(share, u"0%"));
}

void frmProBar::ReleasePro() {
  stopTimer();
  if (window_) {
    window_->close();
    window_.reset();
  }
}

void frmProBar::stopTimer() {
  if (!timerPlatform_) return;
  timerPlatform_->stopTimer(timer_);
  timerPlatform_ = nullptr;
  timer_ = 0;
}

}  // namespace qzcalc
