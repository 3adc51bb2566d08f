// Controls: the window a control draws on and takes its input from, the container it
// is placed on, and the calls by which a backend hands the control its user's input.
//
//   Platform::createControlWindow   -> ControlWindow: a handle, a Surface, a size
//   ControlWindow::setInput(control) -> the backend delivers mouse, key and resize
//                                       events to the control (ControlInput)
//   ControlWindow::setContainer(c)   -> the control asks its container for the ambient
//                                       font and tells it which property changed
//
// Mouse capture is the platform's (Platform::setCapture / releaseCapture), by window
// handle, as it is one per process. Everything here is called on the user-interface
// thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/automation/text.h"
#include "platform/platform.h"
#include "platform/ui/handles.h"
#include "platform/ui/surface.h"

namespace qz::ui {

// Mouse buttons and shift keys, as event parameters number them.
namespace mouse {
inline constexpr int16_t kLeft = 1, kRight = 2, kMiddle = 4;
}
namespace shift {
inline constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;
}

// What a control does with its user's input. Coordinates are twips relative to the
// control's top left corner (outside the control while it holds the capture).
class ControlInput {
 public:
  virtual ~ControlInput() = default;
  virtual void mouseDown(int16_t button, int16_t shift, float x, float y) = 0;
  virtual void mouseMove(int16_t button, int16_t shift, float x, float y) = 0;
  virtual void mouseUp(int16_t button, int16_t shift, float x, float y) = 0;
  // A press and a release of the left button both on the control, after mouseUp.
  virtual void click() = 0;
  virtual void keyDown(int16_t keyCode, int16_t shift) = 0;
  // The window's size changed (and once when it is first shown by a container).
  virtual void resized() = 0;
};

// The window a control is placed on: the ambient properties, and the notice that a
// property changed so that the window needs saving.
class ControlContainer {
 public:
  virtual ~ControlContainer() = default;
  // The container's font, which a control takes when it is placed anew.
  virtual FontSpec ambientFont() const = 0;
  // A property of the control changed (its published name).
  virtual void propertyChanged(const Text& name) = 0;
};

// The container of a control nobody placed: 宋体 9 points, GB2312, and notices that go
// nowhere.
ControlContainer& defaultContainer();

// A control's child window: its handle, its persistent drawing surface and its size.
// Created hidden by Platform::createControlWindow; the creator owns it.
class ControlWindow {
 public:
  ControlWindow() = default;
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;
  // Releases the mouse capture when this window holds it.
  virtual ~ControlWindow();

  // The window handle: a number from the handle table (never 0), fixed for the
  // window's life.
  int32_t hwnd() const { return handle_.get(); }

  // The drawing surface; it lives as long as the window.
  virtual Surface& surface() = 0;
  // Size in twips; the surface's scale size follows it.
  virtual double width() const = 0;
  virtual double height() const = 0;
  // Changes the size (the persistent image keeps what fits), then delivers resized().
  virtual void resize(double width, double height) = 0;

  // The control that takes this window's input (not owned; nullptr: nobody).
  void setInput(ControlInput* input) { input_ = input; }
  // A disabled window delivers no mouse or key input.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  // The container (not owned; nullptr: defaultContainer()).
  void setContainer(ControlContainer* container) { container_ = container; }
  ControlContainer& container() const { return container_ ? *container_ : defaultContainer(); }

  // ---- Delivery: how a backend (or a test) hands the user's input to the control ----
  // Ignored while disabled or without an input. deliverMouseUp also delivers click()
  // when a left press delivered to this window is released inside it (edges count).
  void deliverMouseDown(int16_t button, int16_t shift, float x, float y);
  void deliverMouseMove(int16_t button, int16_t shift, float x, float y);
  void deliverMouseUp(int16_t button, int16_t shift, float x, float y);
  void deliverKeyDown(int16_t keyCode, int16_t shift);
  // Resizes are delivered whether enabled or not.
  void deliverResize();

 private:
  HandleHolder handle_;
  ControlInput* input_ = nullptr;
  ControlContainer* container_ = nullptr;
  bool enabled_ = true;
  bool pressed_ = false;  // a left press was delivered and not yet released
  // False once the window is destroyed: the control's own handler may destroy it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qz::ui
