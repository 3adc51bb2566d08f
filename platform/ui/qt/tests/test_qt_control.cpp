// Control windows on the Qt backend: the widget's input reaches the control as masks,
// twips and virtual keys, Click after MouseUp only for a left press released on the
// control, nothing while disabled; capture is Qt's mouse grab; the surface draws
// pictures and text into a pixmap that survives repaints.
#include <QTest>
#include <string>
#include <vector>

#include "platform/testing/recording_input.h"
#include "platform/ui/picture.h"
#include "platform/ui/qt/qt_control.h"
#include "platform/ui/qt/tests/qt_test_main.h"

namespace qz {

namespace {

// Joins the recorded lines into one string so that a failed comparison prints what the control
// actually received.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "; ";
  return all;
}

// A 4 by 2 picture of one opaque colour: 8 pixels of 4 RGBA bytes each, 32 bytes in all.
Ref<ui::StdPicture> solid(uint8_t r, uint8_t g, uint8_t b) {
  auto image = std::make_shared<ui::Image>();
  image->width = 4;
  image->height = 2;
  for (int i = 0; i < 8; ++i) image->rgba.insert(image->rgba.end(), {r, g, b, 255});
  return std::make_shared<ui::StdPicture>(image);
}

}  // namespace

// Each test runs against a fresh 100 by 50 pixel control window set into a 300 by 200 host widget,
// and reads what reached the control from input_.seen.
class QtControlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> host_;
  std::unique_ptr<ui::ControlWindow> window_;
  ControlWidget* widget_ = nullptr;
  qz::testing::RecordingInput input_;
  // Twips per pixel, read from the platform in init so that the expected coordinates hold at any
  // dpi; 15 is the 96 dpi value.
  double tpp_ = 15;

  // Writes a pixel position as the twips the control should receive, truncated by int(): at 15
  // twips per pixel, at(10, 20) gives "150 300".
  std::string at(int px, int py) {
    return std::to_string(int(px * tpp_)) + " " + std::to_string(int(py * tpp_));
  }

 private slots:
  // The widget is placed at 50, 50 in the host, and the host must be exposed before any synthetic
  // input reaches it. seen is cleared last, so events caused by the setup itself never count in a
  // test.
  void init() {
    tpp_ = dynamic_cast<QtPlatform&>(Platform::current()).twipsPerPixel();
    host_ = std::make_unique<QWidget>();
    host_->resize(300, 200);
    window_ = Platform::current().createControlWindow(100 * tpp_, 50 * tpp_);
    window_->setInput(&input_);
    widget_ = dynamic_cast<QtControlWindow&>(*window_).widget();
    widget_->setParent(host_.get());
    widget_->move(50, 50);
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    input_.seen.clear();
  }
  // The control window is released first, while the host, which is now its widget's parent, still
  // exists.
  void cleanup() {
    window_.reset();
    host_.reset();
  }

  // A mask is the button (left 1, right 2, middle 4) followed by the modifiers (Shift 1, Ctrl 2,
  // Alt 4): Shift+Ctrl gives "1 3", and a right press with Alt gives "2 4". Only the left press is
  // followed by "click".
  void movesPressesAndReleasesArriveInTwipsWithTheirMasks() {
    QVERIFY(widget_->hasMouseTracking());
    QCOMPARE(widget_->size(), QSize(100, 50));
    QTest::mouseMove(widget_, QPoint(10, 20));
    QTest::mousePress(widget_, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      QPoint(30, 10));
    QTest::mouseRelease(widget_, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                        QPoint(30, 10));
    QTest::mousePress(widget_, Qt::RightButton, Qt::AltModifier, QPoint(99, 49));
    QTest::mouseRelease(widget_, Qt::RightButton, Qt::AltModifier, QPoint(99, 49));
    QTest::mousePress(widget_, Qt::MiddleButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(widget_, Qt::MiddleButton, Qt::NoModifier, QPoint(1, 1));
    std::vector<std::string> expected{"move 0 0 " + at(10, 20), "down 1 3 " + at(30, 10),
                                      "up 1 3 " + at(30, 10),   "click",
                                      "down 2 4 " + at(99, 49), "up 2 4 " + at(99, 49),
                                      "down 4 0 " + at(1, 1),   "up 4 0 " + at(1, 1)};
    std::vector<std::string> got;
    for (const std::string& s : input_.seen)
      if (s.rfind("move", 0) != 0 || got.empty()) got.push_back(s);  // the press's own moves aside
    QVERIFY2(got == expected, joined(got).c_str());
  }

  void aPressReleasedOffTheControlIsNoClick() {
    QTest::mousePress(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The release lands outside (the implicit grab still brings it here).
    QTest::mouseRelease(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    // Point 150 lies past the control's 100 pixel width, and the up still reports it, in twips,
    // relative to the control.
    QCOMPARE(input_.seen.back(), "up 1 0 " + at(150, 10));
    for (const std::string& s : input_.seen) QVERIFY(s != "click");
  }

  void theCaptureBringsMovesFromOutside() {
    Platform& p = Platform::current();
    p.setCapture(window_->hwnd());
    QCOMPARE(p.capturedWindow(), window_->hwnd());
    QCOMPARE(QWidget::mouseGrabber(), widget_);
    // At 15 twips per pixel, the control receives 200, 100 as 3000 1500, although the point lies
    // outside the control.
    QTest::mouseMove(host_.get(), QPoint(250, 150));  // 200, 100 from the control
    QCOMPARE(input_.seen.back(), "move 0 0 " + at(200, 100));
    p.releaseCapture();
    QCOMPARE(p.capturedWindow(), 0);
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    input_.seen.clear();
    // With the grab gone, a move over the host alone no longer reaches the control.
    QTest::mouseMove(host_.get(), QPoint(260, 160));
    QVERIFY(input_.seen.empty());
    p.setCapture(987654);  // unknown: ignored
    QCOMPARE(p.capturedWindow(), 0);
    // A window that goes away gives its capture back.
    p.setCapture(window_->hwnd());
    // Destroying the window while it holds the capture must leave neither a captured handle nor a
    // Qt grabber.
    window_.reset();
    QCOMPARE(p.capturedWindow(), 0);
    QVERIFY(QWidget::mouseGrabber() == nullptr);
  }

  // Expected strings hold the virtual key code and a Shift 1, Ctrl 2, Alt 4 mask: A gives 65, F1
  // 112, Left 37. Keypad Enter maps to the same 13 as Return, and KeypadModifier adds nothing to
  // the mask.
  void keysArriveAsVirtualKeysOnceFocused_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("seen");
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "key 65 0";
    QTest::newRow("shift+letter") << int(Qt::Key_Z) << int(Qt::ShiftModifier) << "key 90 1";
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << "key 55 0";
    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "key 13 0";
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "key 13 0";
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "key 27 0";
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << "key 32 2";
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << "key 37 0";
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << "key 38 0";
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << "key 39 0";
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::AltModifier) << "key 40 4";
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "key 112 0";
    QTest::newRow("F12") << int(Qt::Key_F12) << 0 << "key 123 0";
  }
  // The host must be the active window, or neither the click nor the key reaches the widget; seen
  // is cleared after the click so that only the key press is counted.
  void keysArriveAsVirtualKeysOnceFocused() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, seen);
    host_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(widget_->hasFocus());  // a click gives the focus
    input_.seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The modifier keys go down first, and are keys too (Shift 16, Ctrl 17, Alt 18).
    QVERIFY(!input_.seen.empty());
    QCOMPARE(input_.seen.back(), seen.toStdString());
    size_t modifierKeys = 0;
    for (int m : {int(Qt::ShiftModifier), int(Qt::ControlModifier), int(Qt::AltModifier)})
      if (modifiers & m) ++modifierKeys;
    // Each of Shift, Ctrl and Alt that is held adds one key of its own ahead of the main key:
    // "shift+letter" expects two entries, and "keypad enter" expects one.
    QCOMPARE(input_.seen.size(), modifierKeys + 1);
  }

  // The tab order sends focus from the extra widget to the control, so a Tab pressed in that
  // widget must land on the control.
  void tabGivesTheFocus() {
    auto* before = new QWidget(host_.get());
    before->setFocusPolicy(Qt::StrongFocus);
    before->setGeometry(5, 5, 20, 20);
    before->show();
    widget_->raise();
    QWidget::setTabOrder(before, widget_);
    host_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(widget_->hasFocus());
  }

  // Moves, clicks and keys all go through the disabled widget, and none may be recorded.
  void aDisabledWindowDeliversNothing() {
    window_->setEnabled(false);
    QTest::mouseMove(widget_, QPoint(10, 10));
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClick(widget_, Qt::Key_A);
    QVERIFY(input_.seen.empty());
  }

  // The surface works in twips: its scale width is 100 * tpp_, so the blue picture covers pixels
  // 50 to 99 over the red one, and pixel 80 reads blue. An empty StdPicture draws nothing and
  // leaves the blue in place.
  void theSurfaceKeepsPicturesAndTextAcrossRepaints() {
    ui::Surface& s = window_->surface();
    QCOMPARE(s.scaleWidth(), 100 * tpp_);
    s.paintPicture(*solid(255, 0, 0), 0, 0, s.scaleWidth(), s.scaleHeight());
    s.paintPicture(*solid(0, 0, 255), 50 * tpp_, 0, 50 * tpp_, s.scaleHeight());
    s.paintPicture(ui::StdPicture(), 0, 0, s.scaleWidth(), s.scaleHeight());  // empty: nothing
    QImage painted = widget_->grab().toImage();
    QCOMPARE(painted.pixelColor(10, 25), QColor(255, 0, 0));
    QCOMPARE(painted.pixelColor(80, 25), QColor(0, 0, 255));
    s.foreColor = 0x0000FF00;  // green, as 0x00BBGGRR
    s.font = FontSpec{u"宋体", 12, 134, false};
    Text caption = u"标题";
    // The text is measured before it is printed: w and h are twips, turned back into pixels for
    // the box searched below.
    double w = s.textWidth(caption), h = s.textHeight(caption);
    QVERIFY(w > 0 && h > 0);
    QCOMPARE(s.textWidth(u""), 0.0);
    QCOMPARE(s.textHeight(u"a\nb"), 2 * s.textHeight(u"a"));
    s.currentX = 10 * tpp_;
    s.currentY = 10 * tpp_;
    s.print(caption);
    // print returns currentX to 0 and moves currentY down by one line height, here from 10 * tpp_
    // to 10 * tpp_ + h.
    QCOMPARE(s.currentX, 0.0);
    QCOMPARE(s.currentY, 10 * tpp_ + h);
    s.refresh();
    QImage printed = widget_->grab().toImage();
    int green = 0;
    // Counts the greenish pixels inside the printed text's box; more than 10 shows that the text
    // was drawn in the fore colour at the current position.
    for (int x = 10; x < 10 + int(w / tpp_); ++x)
      for (int y = 10; y < 10 + int(h / tpp_); ++y)
        if (printed.pixelColor(x, y).green() > 150 && printed.pixelColor(x, y).red() < 100) ++green;
    QVERIFY(green > 10);
    QCOMPARE(widget_->grab().toImage(), printed);  // survives a repaint
    // clear fills with the back colour, white here, over the earlier blue, and resets currentY to
    // 0.
    s.backColor = 0x00FFFFFF;
    s.clear();
    QCOMPARE(widget_->grab().toImage().pixelColor(80, 25), QColor(255, 255, 255));
    QCOMPARE(s.currentY, 0.0);
  }

  // After the resize, the old 100 by 50 image stays at the top left and the new strip to the right
  // is not blue. The control is told about the resize exactly once.
  void resizingKeepsTheImageAndTellsTheControl() {
    window_->surface().paintPicture(*solid(0, 0, 255), 0, 0, window_->width(), window_->height());
    window_->resize(150 * tpp_, 60 * tpp_);
    QCOMPARE(widget_->size(), QSize(150, 60));
    QCOMPARE(window_->width(), 150 * tpp_);
    QCOMPARE(input_.seen, (std::vector<std::string>{"resized"}));
    QImage image = widget_->grab().toImage();
    QCOMPARE(image.pixelColor(10, 10), QColor(0, 0, 255));
    QVERIFY(image.pixelColor(140, 10) != QColor(0, 0, 255));
  }
};

}  // namespace qz

// The platform exists before the test object and outlives it, since the macro builds both inside
// main.
QZ_QT_TEST_MAIN(qz::QtControlTest)
#include "test_qt_control.moc"
