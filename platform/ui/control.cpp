// The delivery rules every backend shares: a disabled window takes no input, and a
// left press released inside the window is a click.
#include "platform/ui/control.h"

namespace qz::ui {

namespace {
class DefaultContainer : public ControlContainer {
 public:
  FontSpec ambientFont() const override {
    FontSpec f;
    f.name = u"宋体";
    f.points = 9;
    f.charset = 134;
    return f;
  }
  void propertyChanged(const Text&) override {}
};
}  // namespace

ControlContainer& defaultContainer() {
  static DefaultContainer* c = new DefaultContainer();  // lives until exit
  return *c;
}

ControlWindow::~ControlWindow() {
  *alive_ = false;
  Platform& p = Platform::current();
  if (p.capturedWindow() == hwnd()) p.releaseCapture();
}

void ControlWindow::deliverMouseDown(int16_t button, int16_t shift, float x, float y) {
  if (!enabled_ || !input_) return;
  if (button & mouse::kLeft) pressed_ = true;
  input_->mouseDown(button, shift, x, y);
}

void ControlWindow::deliverMouseMove(int16_t button, int16_t shift, float x, float y) {
  if (!enabled_ || !input_) return;
  input_->mouseMove(button, shift, x, y);
}

void ControlWindow::deliverMouseUp(int16_t button, int16_t shift, float x, float y) {
  if (!enabled_ || !input_) return;
  bool click =
      pressed_ && (button & mouse::kLeft) && x >= 0 && y >= 0 && x <= width() && y <= height();
  if (button & mouse::kLeft) pressed_ = false;
  std::shared_ptr<bool> alive = alive_;
  input_->mouseUp(button, shift, x, y);
  // The MouseUp handler may have closed the window or disabled the control; the click
  // is then not delivered.
  if (click && *alive && enabled_ && input_) input_->click();
}

void ControlWindow::deliverKeyDown(int16_t keyCode, int16_t shift) {
  if (!enabled_ || !input_) return;
  input_->keyDown(keyCode, shift);
}

void ControlWindow::deliverResize() {
  if (input_) input_->resized();
}

}  // namespace qz::ui
