// Controls on the Qt backend.
#include "platform/ui/qt/qt_control.h"

#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/ui/picture.h"
#include "platform/ui/qt/qt_platform.h"

namespace qz {

namespace {

// Text holds UTF-16 units, and the length is passed explicitly, so no terminator is needed.
QString qstr(const Text& t) {
  return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

// Only red, green and blue are taken, so the QColor keeps its default full opacity.
QColor qcolor(Color c) {
  return QColor(c.red, c.green, c.blue);
}

}  // namespace

// Each Qt button maps to its own bit of the Button mask, so Left plus Middle gives kLeft |
// kMiddle; any other button, such as a back button, adds nothing and alone gives 0.
int16_t buttonMask(Qt::MouseButtons buttons) {
  int16_t mask = 0;
  if (buttons & Qt::LeftButton) mask |= ui::mouse::kLeft;
  if (buttons & Qt::RightButton) mask |= ui::mouse::kRight;
  if (buttons & Qt::MiddleButton) mask |= ui::mouse::kMiddle;
  return mask;
}

// Only Shift, Ctrl and Alt count; Meta and the keypad flag add nothing to the mask.
int16_t shiftMask(Qt::KeyboardModifiers modifiers) {
  int16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= ui::shift::kShift;
  if (modifiers & Qt::ControlModifier) mask |= ui::shift::kCtrl;
  if (modifiers & Qt::AltModifier) mask |= ui::shift::kAlt;
  return mask;
}

// Qt gives one key code per letter, so a typed 'a' and 'A' both give 'A'. Keypad digits give 96
// plus the digit and main-row digits give their ASCII code, so keypad 5 gives 101 and the main 5
// gives 53. F1 to F24 count up from 112, so F3 gives 114.
int16_t virtualKey(int key, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<int16_t>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<int16_t>(keypad ? 96 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<int16_t>(112 + (key - Qt::Key_F1));
  // Shifted and unshifted symbols share a number, so Semicolon and Colon both give 186 and Comma
  // and Less both give 188. Plus, Minus, Period, Slash and Asterisk are the only ones whose number
  // depends on the keypad flag.
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_Asterisk: return keypad ? 106 : 56;  // Shift+8 on the main block
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    // Any key not listed above, such as a media key, gives 0.
    default: return 0;
  }
}

// ---- ControlWidget ----

ControlWidget::ControlWidget(QtControlWindow& owner, QSize size) : owner_(&owner) {
  resize(size);
  setMouseTracking(true);            // moves without a button arrive too
  setFocusPolicy(Qt::StrongFocus);   // a click or Tab gives the focus, so keys arrive
  // The paint event fills the whole widget from the pixmap, so Qt need not clear the background
  // before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

ControlWidget::~ControlWidget() = default;

// Copies the persistent pixmap to the screen unscaled at the top left. A detached widget, whose
// window is gone, paints nothing.
void ControlWidget::paintEvent(QPaintEvent*) {
  if (!owner_) return;
  QPainter p(this);
  p.drawPixmap(0, 0, owner_->surface().pixmap());
}

namespace {
// This is the shared path of the three mouse handlers. It drops the event once the owner is gone,
// converts the widget-relative pixel position to twips, and hands button, shift, x and y to the
// callback. At 15 twips a pixel, a click at pixel (10, 4) arrives as (150, 60).
template <class Deliver>
void deliverMouse(ControlWidget& w, QMouseEvent* e, int16_t button, Deliver deliver) {
  QtControlWindow* owner = w.owner();
  if (!owner) return;
  double tpp = owner->platform().twipsPerPixel();
  QPointF pos = e->position();
  deliver(*owner, button, shiftMask(e->modifiers()), static_cast<float>(pos.x() * tpp),
          static_cast<float>(pos.y() * tpp));
}
}  // namespace

// button() is the single button that caused the event, so a press reports just that one.
void ControlWidget::mousePressEvent(QMouseEvent* e) {
  deliverMouse(*this, e, buttonMask(e->button()),
               [](QtControlWindow& o, int16_t b, int16_t s, float x, float y) {
                 o.deliverMouseDown(b, s, x, y);
               });
}

void ControlWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click is a press like the first.
  mousePressEvent(e);
}

// A move reports every button held, via buttons(), or 0 when none is held.
void ControlWidget::mouseMoveEvent(QMouseEvent* e) {
  deliverMouse(*this, e, buttonMask(e->buttons()),
               [](QtControlWindow& o, int16_t b, int16_t s, float x, float y) {
                 o.deliverMouseMove(b, s, x, y);
               });
}

// As with a press, button() is the one button released, so only its bit is set.
void ControlWidget::mouseReleaseEvent(QMouseEvent* e) {
  deliverMouse(*this, e, buttonMask(e->button()),
               [](QtControlWindow& o, int16_t b, int16_t s, float x, float y) {
                 o.deliverMouseUp(b, s, x, y);
               });
}

// The keypad flag tells keypad digits and operators from their main-block twins. Keys are ignored
// once the widget is detached.
void ControlWidget::keyPressEvent(QKeyEvent* e) {
  if (!owner_) return;
  owner_->deliverKeyDown(virtualKey(e->key(), e->modifiers() & Qt::KeypadModifier),
                         shiftMask(e->modifiers()));
}

// ---- QtSurface ----

QtSurface::QtSurface(QtPlatform& platform, double width, double height)
    : platform_(platform), width_(width), height_(height) {
  // Each side is rounded to pixels and kept at least 1, so a size that rounds to 0 still gives a
  // 1×1 pixmap. The new pixmap starts in the back color.
  pixmap_ = QPixmap(std::max(1, platform.pixels(width)), std::max(1, platform.pixels(height)));
  pixmap_.fill(qcolor(resolve(backColor)));
}

// The QImage wraps the picture's RGBA bytes without copying them, and the picture's shared image
// keeps those bytes alive during the draw. The twip rectangle is turned into pixels and the image
// is scaled to fill it, so a width of 1500 at 15 twips a pixel becomes 100 pixels.
void QtSurface::paintPicture(const ui::StdPicture& picture, double x, double y, double width,
                             double height) {
  const auto& image = picture.image();
  // An empty picture, or one with a missing or empty image, draws nothing.
  if (!picture.hasImage() || !image || image->empty()) return;
  QImage source(image->rgba.data(), image->width, image->height, image->width * 4,
                QImage::Format_RGBA8888);
  double tpp = platform_.twipsPerPixel();
  QPainter p(&pixmap_);
  p.drawImage(QRectF(x / tpp, y / tpp, width / tpp, height / tpp), source);
  p.end();
  // update() only schedules a repaint; without a widget the pixmap still keeps the drawing.
  if (widget_) widget_->update();
}

// Draws the text at the current position, then moves to the start of the line below it. For
// example, two lines with a 16-pixel line height at 15 twips a pixel advance currentY by 480.
void QtSurface::print(const Text& text) {
  double tpp = platform_.twipsPerPixel();
  QPainter p(&pixmap_);
  p.setFont(chineseCapableFont(font));
  p.setPen(qcolor(resolve(foreColor)));
  // The very large rectangle with TextDontClip keeps the text from being wrapped or clipped, while
  // embedded newlines still start new lines.
  QRectF area(currentX / tpp, currentY / tpp, 1e6, 1e6);
  p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qstr(text));
  p.end();
  double h = textHeight(text);
  currentX = 0;
  currentY += h;
  if (widget_) widget_->update();
}

// Wipes the drawing to the back color and returns the print position to the top left corner.
void QtSurface::clear() {
  pixmap_.fill(qcolor(resolve(backColor)));
  currentX = currentY = 0;
  if (widget_) widget_->update();
}

// repaint() paints at once, unlike the update() that the drawing calls use.
void QtSurface::refresh() {
  if (widget_) widget_->repaint();
}

// Returns the widest of the newline-separated lines, converted from pixels to twips; empty text
// measures 0.
double QtSurface::textWidth(const Text& text) const {
  if (text.empty()) return 0;
  QFontMetricsF m(chineseCapableFont(font));
  double widest = 0;
  for (const QString& line : qstr(text).split('\n'))
    widest = std::max(widest, m.horizontalAdvance(line));
  return widest * platform_.twipsPerPixel();
}

// The line count is the number of newlines plus one, so even empty text is one line high.
double QtSurface::textHeight(const Text& text) const {
  QFontMetricsF m(chineseCapableFont(font));
  qsizetype lines = qstr(text).count('\n') + 1;
  return static_cast<double>(lines) * m.height() * platform_.twipsPerPixel();
}

Color QtSurface::systemColor(int index) const {
  return ui::classicSystemColor(index);
}

// The old drawing is kept at the top left: growing fills the new area with the back color, and
// shrinking crops the right and bottom. The stored width and height are the twips asked for, not
// the rounded pixels.
void QtSurface::resize(double width, double height) {
  QPixmap next(std::max(1, platform_.pixels(width)), std::max(1, platform_.pixels(height)));
  next.fill(qcolor(resolve(backColor)));
  QPainter p(&next);
  p.drawPixmap(0, 0, pixmap_);
  p.end();
  pixmap_ = next;
  width_ = width;
  height_ = height;
}

// ---- QtControlWindow ----

QtControlWindow::QtControlWindow(QtPlatform& platform, double width, double height)
    : platform_(platform), surface_(platform, width, height) {
  // The widget takes the pixmap's pixel size. The surface is given the widget so that drawing
  // schedules repaints, and the platform records this window under its handle so capture calls can
  // find it.
  widget_ = new ControlWidget(*this, surface_.pixmap().size());
  surface_.setWidget(widget_);
  platform_.addControlWindow(hwnd(), this);
}

// Unregistering first also clears any capture this window held. Detaching before the delete means
// any event the widget still handles finds no owner. The QPointer is null when the widget's parent
// has already deleted it.
QtControlWindow::~QtControlWindow() {
  platform_.removeControlWindow(hwnd());
  if (widget_) {
    widget_->detach();
    delete widget_.data();
  }
}

// The surface resizes first so the widget can take the new pixmap size; the control is notified
// only after both match.
void QtControlWindow::resize(double width, double height) {
  surface_.resize(width, height);
  if (widget_) widget_->resize(surface_.pixmap().size());
  deliverResize();
}

}  // namespace qz
