// The Qt backend: its event loop (timers, watches, errors out of handlers), boxes,
// windows with a persistent surface, fonts, twips, and the worker thread that shows
// nothing.
#include <poll.h>
#include <unistd.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <stdexcept>
#include <thread>

#include "platform/ui/qt/qt_window.h"
#include "platform/ui/qt/tests/box_answer.h"
#include "platform/ui/qt/tests/qt_test_main.h"

namespace qz {

namespace {
// A dynamic_cast to a reference throws std::bad_cast if the current platform is not the Qt one.
QtPlatform& qtPlatform() {
  return dynamic_cast<QtPlatform&>(Platform::current());
}

// Lists the top-level widgets that are windows of this backend, so a test can tell whether
// createWindow put up a widget.
std::vector<SurfaceWidget*> surfaces() {
  std::vector<SurfaceWidget*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = dynamic_cast<SurfaceWidget*>(w)) found.push_back(s);
  return found;
}
}  // namespace

class QtPlatformTest : public QObject {
  Q_OBJECT

 private slots:
  // Sleeping 60 ms, twice the 30 ms interval, yields no tick, because ticks run only inside
  // doEvents or waitUntil. A single doEvents then yields exactly one tick.
  void timersFireOnlyInsideTheLoopAfterTheirInterval() {
    Platform& p = Platform::current();
    int ticks = 0;
    TimerId id = p.startTimer(30, [&] { ++ticks; });
    p.sleep(60);
    QCOMPARE(ticks, 0);  // not without the loop
    p.doEvents();
    QCOMPARE(ticks, 1);
    QVERIFY(p.waitUntil([&] { return ticks >= 3; }, 2000));
    p.stopTimer(id);
    int stopped = ticks;
    p.waitUntil([] { return false; }, 80);
    QCOMPARE(ticks, stopped);
    // A second stop of the same id finds no timer and must not fail.
    p.stopTimer(id);  // an unknown id is ignored
  }

  // A zero-interval handler runs a nested waitUntil on its first two calls. deepest staying at 1
  // proves that the nested loop never re-enters the running handler. The third call stops the
  // timer, and the extra 30 ms shows that no fourth call follows.
  void aHandlerIsNotReenteredAndMayStopItsTimer() {
    Platform& p = Platform::current();
    int depth = 0, deepest = 0, calls = 0;
    TimerId id = 0;
    id = p.startTimer(0, [&] {
      ++calls;
      deepest = std::max(deepest, ++depth);
      if (calls < 3) p.waitUntil([] { return false; }, 20);  // the loop inside a handler
      if (calls >= 3) p.stopTimer(id);
      --depth;
    });
    p.waitUntil([&] { return calls >= 3; }, 2000);
    p.waitUntil([] { return false; }, 30);
    QCOMPARE(calls, 3);
    QCOMPARE(deepest, 1);
  }

  // The handler's exception comes out of waitUntil. calls ending at 2 shows that each waitUntil
  // ended after one failing call instead of running out its 1000 ms.
  void anErrorOfAHandlerReachesTheCallerOfTheLoop() {
    Platform& p = Platform::current();
    int calls = 0;
    TimerId id = p.startTimer(0, [&] {
      ++calls;
      throw std::runtime_error("from the handler");
    });
    bool thrown = false;
    try {
      p.waitUntil([] { return false; }, 1000);
    } catch (const std::runtime_error& e) {
      thrown = std::string(e.what()) == "from the handler";
    }
    QVERIFY(thrown);
    // The timer stays started.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, p.waitUntil([] { return false; }, 1000));
    p.stopTimer(id);
    QCOMPARE(calls, 2);
  }

  // The handler reads the byte it was told about; otherwise the pipe would stay readable and the
  // handler would be called again. The 30 ms wait before any write checks that an idle descriptor
  // is not reported.
  void watchedDescriptorsReportReadinessUntilUnwatched() {
    Platform& p = Platform::current();
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    std::vector<short> seen;
    WatchId id = p.watchFd(fds[0], POLLIN, [&](short revents) {
      seen.push_back(revents);
      char c;
      QVERIFY(::read(fds[0], &c, 1) == 1);
    });
    p.waitUntil([] { return false; }, 30);
    QVERIFY(seen.empty());
    QVERIFY(::write(fds[1], "x", 1) == 1);
    QVERIFY(p.waitUntil([&] { return !seen.empty(); }, 2000));
    QCOMPARE(seen.front(), short{POLLIN});
    // After unwatching, the second byte stays unread and unreported: seen keeps its single entry.
    p.unwatchFd(id);
    QVERIFY(::write(fds[1], "y", 1) == 1);
    p.waitUntil([] { return false; }, 50);
    QCOMPARE(seen.size(), size_t{1});
    ::close(fds[0]);
    ::close(fds[1]);
  }

  // A condition that never becomes true makes waitUntil return false, and only after the full 150
  // ms.
  void waitUntilGivesUpAtItsTimeOut() {
    Platform& p = Platform::current();
    int64_t start = p.tickMs();
    QVERIFY(!p.waitUntil([] { return false; }, 150));
    QVERIFY(p.tickMs() - start >= 150);
  }

  // Escape answers the box's negative or only button: No for Yes/No, OK for an OK-only box. The
  // row styled 1 shows OK and Cancel, and clicking Cancel is expected to answer 2.
  void boxesShowTheirTitleTextIconAndButtons_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("click");  // a StandardButton, or 0 for Escape
    QTest::addColumn<int>("answer");
    using B = QMessageBox;
    QTest::newRow("question, yes") << (msgbox::kYesNo | msgbox::kQuestion) << int(B::Question)
                                   << "Yes No" << int(B::Yes) << msgbox::kYes;
    QTest::newRow("question, no") << (msgbox::kYesNo | msgbox::kQuestion) << int(B::Question)
                                  << "Yes No" << int(B::No) << msgbox::kNo;
    QTest::newRow("question, escape") << (msgbox::kYesNo | msgbox::kQuestion) << int(B::Question)
                                      << "Yes No" << 0 << msgbox::kNo;
    QTest::newRow("information") << (msgbox::kOkOnly | msgbox::kInformation)
                                 << int(B::Information) << "OK" << int(B::Ok) << msgbox::kOk;
    QTest::newRow("critical, escape") << msgbox::kCritical << int(B::Critical) << "OK" << 0
                                      << msgbox::kOk;
    QTest::newRow("exclamation, cancel") << (1 | msgbox::kExclamation) << int(B::Warning)
                                         << "OK Cancel" << int(B::Cancel) << 2;
  }
  void boxesShowTheirTitleTextIconAndButtons() {
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(QString, buttons);
    QFETCH(int, click);
    QFETCH(int, answer);
    QString title, text, names;
    int shownIcon = -1;
    testing::answerNextBox(
        [&](QMessageBox& box) {
          title = box.windowTitle();
          text = box.text();
          shownIcon = box.icon();
          // The & mnemonic markers are stripped and both name lists are sorted, because Qt orders
          // a box's buttons by the platform's layout.
          for (QAbstractButton* b : box.buttons()) {
            QString n = b->text().remove('&');
            names += names.isEmpty() ? n : " " + n;
          }
        },
        click ? std::optional(QMessageBox::StandardButton(click)) : std::nullopt);
    int got = Platform::current().messageBox(u"确定安装吗？", u"提示", style);
    QCOMPARE(got, answer);
    QCOMPARE(title, QString("提示"));
    QCOMPARE(text, QString("确定安装吗？"));
    QCOMPARE(shownIcon, icon);
    QStringList expected = buttons.split(' ');
    QStringList shown = names.split(' ');
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, expected);
  }

  // At 96 dpi one pixel is 15 twips, so 6390 twips give 426 pixels and 870 give 58.
  void twipsFollowTheLogicalDpi() {
    QtPlatform& p = qtPlatform();
    double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    QCOMPARE(p.twipsPerPixel(), 1440.0 / dpi);
    if (dpi == 96) {
      QCOMPARE(p.twipsPerPixel(), 15.0);
      QCOMPARE(p.pixels(6390), 426);
      QCOMPARE(p.pixels(870), 58);
    }
  }

  // When no such family is installed, the font Qt resolves must still support Simplified Chinese
  // and contain 中, and the asked point size 10.5 is kept.
  void theChineseFontFallsBackToAnInstalledChineseFace() {
    QFont f = chineseCapableFont(FontSpec{u"宋体", 10.5, 134, false});
    QCOMPARE(f.pointSizeF(), 10.5);
    QFontInfo info(f);
    QVERIFY2(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::SimplifiedChinese),
             qPrintable(info.family()));
    QVERIFY(QFontMetrics(f).inFontUcs4(0x4E2D));  // 中
    // A face that is installed is taken as asked.
    QString any = QFontDatabase::families().front();
    QCOMPARE(chineseCapableFont(FontSpec{any.toStdU16String(), 9, 0, true}).family(), any);
  }

  // All the spec's sizes are twips; at 96 dpi the 3000 by 1500 window is 200 by 100 pixels.
  // Progress 15 on 10..20 sits at the bar's midpoint, and 99 is clamped to 20.
  void aWindowHasItsSizeFlagsBarAndLabel() {
    Platform& p = Platform::current();
    WindowSpec spec;
    spec.width = 3000;
    spec.height = 1500;
    spec.borderless = true;
    spec.showInTaskbar = false;
    spec.progressBar = {150, 750, 2700, 300};
    spec.label = {150, 150, 300, 225};
    spec.labelColor = {255, 0, 0};
    spec.labelFont = {u"宋体", 10.5, 134, false};
    auto before = surfaces().size();
    auto w = p.createWindow(spec);
    QCOMPARE(surfaces().size(), before + 1);
    auto* widget = static_cast<QtWindow&>(*w).widget();
    QtPlatform& qp = qtPlatform();
    QCOMPARE(widget->size(), QSize(qp.pixels(3000), qp.pixels(1500)));
    QVERIFY(widget->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(widget->windowFlags() & Qt::Tool);
    auto* bar = widget->findChild<QProgressBar*>();
    QVERIFY(bar && !bar->isTextVisible());
    QCOMPARE(bar->geometry(), QRect(qp.pixels(150), qp.pixels(750), qp.pixels(2700), qp.pixels(300)));
    w->setProgressMin(10);
    w->setProgressMax(20);
    w->setProgressValue(15);
    QCOMPARE(bar->value(), (bar->maximum() + bar->minimum()) / 2);
    w->setProgressValue(99);
    QCOMPARE(w->progressValue(), 20.0f);
    QCOMPARE(bar->value(), bar->maximum());
    w->setProgressMax(5);  // a maximum below the minimum: an empty bar
    QCOMPARE(w->progressValue(), 10.0f);
    QCOMPARE(bar->value(), bar->minimum());
    auto* label = widget->findChild<QLabel*>();
    w->setLabel(u"一段长长的说明文字");
    // The label started at 300 twips, 20 pixels at 96 dpi. It widens for the long text, but its
    // top left corner stays where the spec put it.
    QVERIFY(label->width() > qp.pixels(300));  // grew with its text
    QCOMPARE(label->pos(), QPoint(qp.pixels(150), qp.pixels(150)));
    w->move(1500, 750);
    QCOMPARE(widget->pos(), QPoint(qp.pixels(1500), qp.pixels(750)));
    w->close();
    QCOMPARE(surfaces().size(), before);
    w->close();  // later calls do nothing
  }

  // Persistent text is painted into the surface, so a refresh shows the same image. Non-persistent
  // text shows in the first grab only, because that paint empties the scratch pixmap and the
  // second grab matches drawn again.
  void persistentDrawingSurvivesRepaints() {
    Platform& p = Platform::current();
    WindowSpec spec;
    spec.width = 3000;
    spec.height = 900;
    auto w = p.createWindow(spec);
    auto* widget = static_cast<QtWindow&>(*w).widget();
    QImage blank = widget->grab().toImage();
    w->setPersistentDrawing(true);
    w->drawText(200, 250, u"生成组合号码");
    w->show();
    QImage drawn = widget->grab().toImage();
    QVERIFY(drawn != blank);
    w->refresh();
    QCOMPARE(widget->grab().toImage(), drawn);
    // Without persistence the text lasts until the next paint.
    w->setPersistentDrawing(false);
    w->drawText(200, 500, u"临时");
    QVERIFY(widget->grab().toImage() != drawn);
    QCOMPARE(widget->grab().toImage(), drawn);
  }

  // On a worker thread no widget appears, yet the window still keeps its progress value of 42
  // within the default 0..100 range. Its timer ticks inside the worker's own waitUntil. ticks is
  // exactly 1 because the timer is stopped as soon as the first tick ends the wait.
  void aWorkerThreadShowsNothingAndRunsItsOwnTimers() {
    auto before = surfaces().size();
    int ticks = 0;
    float value = 0;
    std::thread worker([&] {
      Platform& p = Platform::current();
      WindowSpec spec;
      spec.width = 3000;
      spec.height = 900;
      spec.progressBar = {100, 100, 2000, 200};
      auto w = p.createWindow(spec);
      w->show();
      w->setProgressValue(42);
      w->refresh();
      value = w->progressValue();
      TimerId id = p.startTimer(10, [&] { ++ticks; });
      p.waitUntil([&] { return ticks > 0; }, 2000);
      p.stopTimer(id);
      w->close();
    });
    worker.join();
    QCOMPARE(surfaces().size(), before);
    QCOMPARE(value, 42.0f);
    QCOMPARE(ticks, 1);
  }
};

}  // namespace qz

// Every test in this class runs against the one QtPlatform that the macro installs for the whole
// run.
QZ_QT_TEST_MAIN(qz::QtPlatformTest)
#include "test_qt_platform.moc"
