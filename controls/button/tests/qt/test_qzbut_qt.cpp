// qzBut on the Qt backend: hover, press, release and leave over three solid-colour
// pictures, checked by the widget's grabbed pixels and by the events raised (masks,
// twips, Click after MouseUp), keys while focused, and no input while disabled.
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/button/qz_but.h"
#include "platform/ui/qt/qt_control.h"
#include "platform/ui/qt/tests/qt_test_main.h"

namespace qzbutton {

namespace {

Ref<StdPicture> solid(uint8_t r, uint8_t g, uint8_t b) {
  auto image = std::make_shared<qz::ui::Image>();
  image->width = 8;
  image->height = 4;
  for (int i = 0; i < 8 * 4; ++i) image->rgba.insert(image->rgba.end(), {r, g, b, 255});
  return std::make_shared<StdPicture>(image);
}

}  // namespace

class QzButQt : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> host_;
  Ref<qzBut> button_;
  qz::ControlWidget* widget_ = nullptr;
  std::vector<std::string> events_;

  // The colour at a point of the control away from the caption.
  QColor shown() { return widget_->grab().toImage().pixelColor(4, 4); }
  double tpp() { return dynamic_cast<qz::QtPlatform&>(qz::Platform::current()).twipsPerPixel(); }

 private slots:
  void init() {
    host_ = std::make_unique<QWidget>();
    host_->resize(400, 200);
    button_ = std::make_shared<qzBut>();
    button_->initProperties();
    button_->setPicture(solid(128, 128, 128));
    button_->setDefaulPicture(solid(255, 0, 0));
    button_->setMovePicture(solid(0, 255, 0));
    button_->setDownPicture(solid(0, 0, 255));
    button_->window().resize(1500, 750);  // 100 x 50 pixels at 96 dpi
    button_->Timer1_Timer();              // the normal picture
    widget_ = dynamic_cast<qz::QtControlWindow&>(button_->window()).widget();
    widget_->setParent(host_.get());
    widget_->move(50, 50);
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    events_.clear();
    button_->connect([this](std::string_view event, std::span<qz::Variant> args) {
      std::string line(event);
      for (const qz::Variant& a : args) line += " " + qz::toUtf8(a.toText());
      events_.push_back(line);
    });
  }
  void cleanup() {
    button_.reset();
    host_.reset();
  }

  void theWidgetTakesMovesAndFocus() {
    QVERIFY(widget_->hasMouseTracking());
    QCOMPARE(widget_->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(shown(), QColor(255, 0, 0));
  }

  void hoverPressReleaseAndLeave() {
    auto& platform = qz::Platform::current();
    // Enter: the hover picture, the capture, one MouseMove in twips.
    QTest::mouseMove(widget_, QPoint(10, 20));
    QCOMPARE(shown(), QColor(0, 255, 0));
    QCOMPARE(platform.capturedWindow(), button_->hwnd());
    QCOMPARE(events_, (std::vector<std::string>{"MouseMove 0 0 " + std::to_string(int(10 * tpp())) + " " +
                                                std::to_string(int(20 * tpp()))}));
    events_.clear();
    // Press with Shift and Ctrl: the pressed picture.
    QTest::mousePress(widget_, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(30, 10));
    QCOMPARE(shown(), QColor(0, 0, 255));
    // Release on the control: MouseUp, then Click; the hover picture ends on top.
    QTest::mouseRelease(widget_, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(30, 10));
    QCOMPARE(shown(), QColor(0, 255, 0));
    std::string at = " " + std::to_string(int(30 * tpp())) + " " + std::to_string(int(10 * tpp()));
    QCOMPARE(events_, (std::vector<std::string>{"MouseDown 1 3" + at, "MouseUp 1 3" + at, "Click"}));
    QVERIFY(!button_->mouseIn());
    events_.clear();
    // The next move enters afresh; a move off the control leaves: the normal picture and
    // no capture.
    QTest::mouseMove(widget_, QPoint(20, 20));
    QVERIFY(button_->mouseIn());
    QTest::mouseMove(host_.get(), QPoint(300, 150));
    QVERIFY(!button_->mouseIn());
    QCOMPARE(shown(), QColor(255, 0, 0));
    QCOMPARE(platform.capturedWindow(), 0);
    QCOMPARE(events_.size(), size_t{2});
    QCOMPARE(QString::fromStdString(events_[1]).section(' ', 0, 0), QString("MouseMove"));
  }

  void otherButtonsAndAPressReleasedOutsideRaiseNoClick() {
    QTest::mousePress(widget_, Qt::RightButton, Qt::AltModifier, QPoint(5, 5));
    QTest::mouseRelease(widget_, Qt::RightButton, Qt::AltModifier, QPoint(5, 5));
    QTest::mousePress(widget_, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(widget_, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    std::vector<std::string> down, up;
    for (const std::string& e : events_) {
      if (e.rfind("MouseDown", 0) == 0) down.push_back(e.substr(10, 3));
      if (e.rfind("MouseUp", 0) == 0) up.push_back(e.substr(8, 3));
    }
    QCOMPARE(down, (std::vector<std::string>{"2 4", "4 0"}));
    QCOMPARE(up, (std::vector<std::string>{"2 4", "4 0"}));
    for (const std::string& e : events_) QVERIFY(e != "Click");
  }

  void keysWhileFocusedPaintThePressedPicture_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("event");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "KeyDown 65 0";
    QTest::newRow("digit") << int(Qt::Key_7) << int(Qt::NoModifier) << "KeyDown 55 0";
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "KeyDown 13 0";
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "KeyDown 27 0";
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << "KeyDown 32 0";
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << "KeyDown 37 0";
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << "KeyDown 40 0";
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << "KeyDown 112 0";
    QTest::newRow("F12 with Alt") << int(Qt::Key_F12) << int(Qt::AltModifier) << "KeyDown 123 4";
    QTest::newRow("shift+B") << int(Qt::Key_B) << int(Qt::ShiftModifier) << "KeyDown 66 1";
  }
  void keysWhileFocusedPaintThePressedPicture() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, event);
    // A click gives the focus.
    host_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
    QTest::mouseMove(widget_, QPoint(5, 5));  // enter: the capture is taken
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(widget_->hasFocus());
    // After Click the first move enters afresh, wherever it is; the next one off the
    // control leaves: the normal picture.
    QTest::mouseMove(host_.get(), QPoint(300, 150));
    QTest::mouseMove(host_.get(), QPoint(310, 150));
    QCOMPARE(shown(), QColor(255, 0, 0));
    events_.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A modifier goes down first and is a key too (Alt 18, Shift 16).
    std::vector<std::string> expected{event.toStdString()};
    if (modifiers & Qt::AltModifier) expected.insert(expected.begin(), "KeyDown 18 4");
    if (modifiers & Qt::ShiftModifier) expected.insert(expected.begin(), "KeyDown 16 1");
    QCOMPARE(events_, expected);
    QCOMPARE(shown(), QColor(0, 0, 255));
  }

  void tabGivesTheFocus() {
    auto* other = new QWidget(host_.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(200, 20, 20, 20);
    other->show();
    host_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    QVERIFY(widget_->hasFocus());
  }

  void aDisabledButtonTakesNoInput() {
    button_->setEnabled(false);
    QTest::mouseMove(widget_, QPoint(10, 10));
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClick(widget_, Qt::Key_A);
    QVERIFY(events_.empty());
    QCOMPARE(shown(), QColor(255, 0, 0));
    QCOMPARE(qz::Platform::current().capturedWindow(), 0);
  }
};

}  // namespace qzbutton

QZ_QT_TEST_MAIN(qzbutton::QzButQt)
#include "test_qzbut_qt.moc"
