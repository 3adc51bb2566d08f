// Controls on the Qt backend: a child widget that shows the control's persistent surface
// (a pixmap kept off screen, drawn on with QPainter) and hands the widget's mouse and
// key input to the control in the units and masks controls expect.
//
// Input as controls receive it: mouse tracking is on, so moves without a button arrive;
// a click or Tab gives the control the focus, so keys arrive; Button and Shift are masks
// (left 1, right 2, middle 4; Shift 1, Ctrl 2, Alt 4); X and Y are twips from the
// control's top left corner; KeyCode is the virtual-key number (virtualKey below).
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/ui/control.h"
#include "platform/ui/surface.h"

class QKeyEvent;
class QMouseEvent;

namespace qz {

class QtPlatform;
class QtControlWindow;

// The widget of a control window. A host places it on its own window (setParent).
class ControlWidget : public QWidget {
 public:
  ControlWidget(QtControlWindow& owner, QSize size);
  ~ControlWidget() override;
  // The window this widget belongs to, or nullptr once that window is gone.
  QtControlWindow* owner() const { return owner_; }
  void detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QtControlWindow* owner_;
};

class QtSurface : public ui::Surface {
 public:
  QtSurface(QtPlatform& platform, double width, double height);

  double scaleWidth() const override { return width_; }
  double scaleHeight() const override { return height_; }
  void paintPicture(const ui::StdPicture& picture, double x, double y, double width,
                    double height) override;
  void print(const Text& text) override;
  void clear() override;
  void refresh() override;
  double textWidth(const Text& text) const override;
  double textHeight(const Text& text) const override;
  Color systemColor(int index) const override;

  // The persistent image.
  const QPixmap& pixmap() const { return pixmap_; }
  void resize(double width, double height);
  void setWidget(ControlWidget* w) { widget_ = w; }

 private:
  QtPlatform& platform_;
  double width_, height_;
  QPixmap pixmap_;
  QPointer<ControlWidget> widget_;
};

class QtControlWindow : public ui::ControlWindow {
 public:
  QtControlWindow(QtPlatform& platform, double width, double height);
  ~QtControlWindow() override;

  QtSurface& surface() override { return surface_; }
  double width() const override { return surface_.scaleWidth(); }
  double height() const override { return surface_.scaleHeight(); }
  void resize(double width, double height) override;

  // The widget, or nullptr when its parent has deleted it.
  ControlWidget* widget() const { return widget_; }
  QtPlatform& platform() { return platform_; }

 private:
  QtPlatform& platform_;
  QtSurface surface_;
  QPointer<ControlWidget> widget_;
};

// The virtual-key number of a Qt key: letters and digits their upper-case ASCII code,
// Enter 13, Escape 27, Space 32, arrows 37-40, F1-F12 112-123, and the other keys of a
// standard keyboard by their usual numbers; 0 for a key without one.
int16_t virtualKey(int qtKey, bool keypad);
// The Button mask of Qt mouse buttons, and the Shift mask of keyboard modifiers.
int16_t buttonMask(Qt::MouseButtons buttons);
int16_t shiftMask(Qt::KeyboardModifiers modifiers);

}  // namespace qz
