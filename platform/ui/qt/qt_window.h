// A window of the Qt backend: a top-level widget that paints a persistent surface (an
// off-screen pixmap that survives repaints) under its progress bar and label.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "platform/platform.h"

class QLabel;
class QProgressBar;

namespace qz {

class QtPlatform;

// The widget behind a QtWindow. Tests find it among the top-level widgets by its class.
class SurfaceWidget : public QWidget {
 public:
  SurfaceWidget(QSize size, Qt::WindowFlags flags);
  QPixmap& surface() { return surface_; }
  // Text drawn while persistent drawing is off: shown by the next paint only.
  QPixmap& scratch() { return scratch_; }
  bool hasScratch = false;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap surface_, scratch_;
};

class QtWindow : public Window {
 public:
  QtWindow(QtPlatform& platform, const WindowSpec& spec);
  ~QtWindow() override;

  void move(double left, double top) override;
  void setPersistentDrawing(bool on) override { persistent_ = on; }
  void drawText(double x, double y, const Text& text) override;
  void show() override;
  void setProgressMin(float min) override;
  void setProgressMax(float max) override;
  void setProgressValue(float value) override;
  float progressValue() const override { return value_; }
  void setLabel(const Text& text) override;
  void refresh() override;
  void close() override;

  // The widget, or nullptr once closed.
  SurfaceWidget* widget() { return widget_.get(); }

 private:
  void updateBar();

  QtPlatform& platform_;
  std::unique_ptr<SurfaceWidget> widget_;
  QProgressBar* bar_ = nullptr;
  QLabel* label_ = nullptr;
  QSize labelMinimum_;
  QFont font_;
  bool persistent_ = false;
  float min_ = 0, max_ = 100, value_ = 0;
  // What refresh() must put on the screen: the bar's filled pixels, and whether the
  // label, the surface or the bar changed since the last repaint.
  long filled_ = -1;
  bool changed_ = true;
};

// The built-in background of a window: a light strip with a frame, of the given size.
QPixmap windowBackdrop(QSize size);

}  // namespace qz
