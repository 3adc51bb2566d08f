// Windows of the Qt backend.
#include "platform/ui/qt/qt_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/ui/qt/qt_platform.h"

namespace qz {

namespace {

// The bar's resolution: its range maps onto 0..kSteps, so any 32-bit range fits.
constexpr int kSteps = 100000;

QString qstr(const Text& t) {
  return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

QRect pixelRect(const QtPlatform& p, const Rect& r) {
  return QRect(p.pixels(r.left), p.pixels(r.top), p.pixels(r.width), p.pixels(r.height));
}

}  // namespace

QPixmap windowBackdrop(QSize size) {
  QPixmap pm(size);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, QColor(0xf5, 0xf8, 0xfc));
  g.setColorAt(1, QColor(0xc9, 0xd8, 0xea));
  p.fillRect(pm.rect(), g);
  p.setPen(QColor(0x5b, 0x7d, 0xa8));
  p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
  p.setPen(QColor(0xff, 0xff, 0xff));
  p.drawLine(1, 1, size.width() - 2, 1);
  return pm;
}

SurfaceWidget::SurfaceWidget(QSize size, Qt::WindowFlags flags) : QWidget(nullptr, flags) {
  setFixedSize(size);
  surface_ = windowBackdrop(size);
  scratch_ = QPixmap(size);
  scratch_.fill(Qt::transparent);
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, surface_);
  if (hasScratch) {
    p.drawPixmap(0, 0, scratch_);
    scratch_.fill(Qt::transparent);
    hasScratch = false;
  }
}

QtWindow::QtWindow(QtPlatform& platform, const WindowSpec& spec) : platform_(platform) {
  Qt::WindowFlags flags = Qt::Window;
  if (spec.borderless) flags |= Qt::FramelessWindowHint;
  // A tool window stays out of the taskbar.
  if (!spec.showInTaskbar) flags |= Qt::Tool;
  widget_ = std::make_unique<SurfaceWidget>(
      QSize(platform.pixels(spec.width), platform.pixels(spec.height)), flags);
  widget_->setWindowTitle(qstr(spec.caption));
  // The form's own font draws the title: 宋体 9 pt, or an installed Chinese face.
  font_ = chineseCapableFont(FontSpec{u"宋体", 9.0, 134, false});
  if (spec.progressBar.width > 0 && spec.progressBar.height > 0) {
    bar_ = new QProgressBar(widget_.get());
    bar_->setGeometry(pixelRect(platform, spec.progressBar));
    bar_->setTextVisible(false);
    bar_->setRange(0, kSteps);
    bar_->setValue(0);
  }
  if (spec.label.width > 0 && spec.label.height > 0) {
    label_ = new QLabel(widget_.get());
    QRect r = pixelRect(platform, spec.label);
    label_->setGeometry(r);
    labelMinimum_ = r.size();
    label_->setAutoFillBackground(!spec.labelTransparent);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText,
                 QColor(spec.labelColor.red, spec.labelColor.green, spec.labelColor.blue));
    label_->setPalette(pal);
    label_->setFont(chineseCapableFont(spec.labelFont));
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
}

QtWindow::~QtWindow() {
  close();
}

void QtWindow::move(double left, double top) {
  if (widget_) widget_->move(platform_.pixels(left), platform_.pixels(top));
}

void QtWindow::drawText(double x, double y, const Text& text) {
  if (!widget_) return;
  QPixmap& target = persistent_ ? widget_->surface() : widget_->scratch();
  if (!persistent_) widget_->hasScratch = true;
  QPainter p(&target);
  p.setFont(font_);
  p.setPen(Qt::black);
  // The drawing position is the text's top left corner.
  p.drawText(QRect(QPoint(platform_.pixels(x), platform_.pixels(y)), target.size()),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qstr(text));
  p.end();
  changed_ = true;
  widget_->update();
}

void QtWindow::show() {
  if (!widget_) return;
  widget_->show();
  changed_ = true;
  // A window is not drawn until the window system has exposed it (Qt's repaint() skips
  // it until then), and a generation that never yields would leave it blank. Let
  // window-system events in for a moment -- no timer handler, watch or input of the
  // components runs meanwhile.
  QWindow* handle = widget_->windowHandle();
  if (!handle) return;
  QtPlatform::Suspension quiet(platform_);
  QDeadlineTimer deadline(500);
  while (!handle->isExposed() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    if (!handle->isExposed()) QThread::msleep(2);
  }
}

void QtWindow::setProgressMin(float min) {
  min_ = min;
  updateBar();
}

void QtWindow::setProgressMax(float max) {
  max_ = max;
  updateBar();
}

void QtWindow::setProgressValue(float value) {
  value_ = value;
  updateBar();
}

void QtWindow::updateBar() {
  // A maximum not above the minimum makes an empty bar that stays at its minimum.
  value_ = max_ > min_ ? std::clamp(value_, min_, max_) : min_;
  if (!bar_) return;
  double share = max_ > min_ ? (static_cast<double>(value_) - min_) / (static_cast<double>(max_) - min_)
                             : 0.0;
  bar_->setValue(static_cast<int>(std::lround(share * kSteps)));
  long filled = std::lround(share * bar_->width());
  if (filled != filled_) {
    filled_ = filled;
    changed_ = true;
  }
}

void QtWindow::setLabel(const Text& text) {
  if (!label_) return;
  QString next = qstr(text);
  if (next == label_->text()) return;
  changed_ = true;
  label_->setText(next);
  // The label grows with its text from its top left corner, never below its design size.
  QSize hint = label_->sizeHint();
  label_->resize(std::max(hint.width(), labelMinimum_.width()),
                 std::max(hint.height(), labelMinimum_.height()));
}

void QtWindow::refresh() {
  // At once: the generations that move the bar never return to the event loop. A
  // repaint that would put the same pixels on the screen is skipped: a bar stepped after
  // every ticket changes what is seen only every few hundred steps.
  if (!widget_ || !changed_) return;
  changed_ = false;
  widget_->repaint();
}

void QtWindow::close() {
  if (!widget_) return;
  widget_->close();
  widget_.reset();
  bar_ = nullptr;
  label_ = nullptr;
}

}  // namespace qz
