// The progress window on the Qt backend: what a person sees at 46 % (the bar filled to
// there, the green percentage, the title, no text of the bar itself), and a generation
// on a worker thread, which shows no window and yields the same lines. Run off-screen
// and under a real X server (Xvfb), where the screen's own pixels are checked too.
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <thread>

#include "calc/generation.h"
#include "calc/progress_window.h"
#include "platform/ui/qt/qt_window.h"
#include "platform/ui/qt/tests/qt_test_main.h"

namespace qzcalc {

namespace {

std::vector<qz::SurfaceWidget*> surfaces() {
  std::vector<qz::SurfaceWidget*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = dynamic_cast<qz::SurfaceWidget*>(w)) found.push_back(s);
  return found;
}

qz::SafeArray<int32_t> poolOf(int n) {
  std::vector<int32_t> v{0};
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return qz::SafeArray<int32_t>::fromVector(std::move(v));
}

std::vector<qz::Text> combinations(int poolSize, int32_t pick) {
  auto pool = poolOf(poolSize);
  qz::SafeArray<qz::Text> out;
  int32_t total = 0;
  GetZuhe(pool, pick, out, total);
  return std::vector<qz::Text>(out.begin(), out.end());
}

bool greenish(QColor c) {
  return c.green() > 170 && c.red() < 120 && c.blue() < 120;
}

// What the window shows at 46 %, in an image of the whole window.
void checkFortySixPercent(const QImage& image, const QRect& bar, const QRect& label) {
  const int y = bar.center().y();
  // Left of 46 % the bar is filled, right of it the groove shows; the edge lies at 46 %.
  const QColor filled = image.pixelColor(bar.left() + bar.width() * 30 / 100, y);
  const QColor groove = image.pixelColor(bar.left() + bar.width() * 80 / 100, y);
  QVERIFY(filled != groove);
  QVERIFY2(filled.blue() > filled.red() + 40, qPrintable(filled.name()));
  int edge = -1;
  for (int x = bar.left() + bar.width() * 30 / 100; x < bar.right(); ++x)
    if (image.pixelColor(x, y) == groove) {
      edge = x;
      break;
    }
  double share = double(edge - bar.left()) / bar.width();
  QVERIFY2(share > 0.44 && share < 0.48, qPrintable(QString::number(share)));
  // The bar writes no text of its own: past the fill its middle rows are the bare
  // groove, where a centred "46%" would stand.
  for (int row = y - 2; row <= y + 2; ++row)
    for (int x = bar.left() + bar.width() * 48 / 100; x < bar.left() + bar.width() * 90 / 100; ++x)
      QCOMPARE(image.pixelColor(x, row), image.pixelColor(x, y));
  // The percentage in green.
  int green = 0;
  for (int x = label.left(); x <= label.right() && x < image.width(); ++x)
    for (int row = label.top(); row <= label.bottom(); ++row)
      if (greenish(image.pixelColor(x, row))) ++green;
  QVERIFY2(green >= 10, qPrintable(QString::number(green)));
  // The title, dark on the light background, from 200, 250 twips on.
  int dark = 0;
  for (int x = 13; x < 13 + 120; ++x)
    for (int row = 16; row < 16 + 14; ++row)
      if (qGray(image.pixel(x, row)) < 100) ++dark;
  QVERIFY2(dark >= 20, qPrintable(QString::number(dark)));
}

}  // namespace

class ProgressWindowQt : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ProValue() = 0;
    ProNext() = 0;
    qz::Platform::current().setThrottle(0);
  }

  void atFortySixPercentShowsTheBarTheGreenLabelAndTheTitle() {
    auto before = surfaces().size();
    frmProBar window;
    window.IniPro(100, 1, u"生成组合号码...");
    QCOMPARE(surfaces().size(), before + 1);
    qz::SurfaceWidget* w = surfaces().back();
    QVERIFY(w->isVisible());
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w->windowFlags() & Qt::Tool);  // not in the taskbar
    auto& qp = dynamic_cast<qz::QtPlatform&>(qz::Platform::current());
    QCOMPARE(w->size(), QSize(qp.pixels(6390), qp.pixels(870)));
    QCOMPARE(w->pos(), QPoint(qp.pixels(7680 - 6390 / 2.0), qp.pixels(5527.5)));
    auto* bar = w->findChild<QProgressBar*>();
    auto* label = w->findChild<QLabel*>();
    QVERIFY(bar && label);
    QVERIFY(!bar->isTextVisible());

    window.IniValue(46);  // repaints at once: no event is processed from here on
    QCOMPARE(label->text(), QString("46%"));
    checkFortySixPercent(w->grab().toImage(), bar->geometry(), label->geometry());
    // What the screen holds (the X server's pixels under Xvfb), painted by IniValue's
    // repaint without the loop running.
    QVERIFY(w->windowHandle()->isExposed());
    QImage screen = w->screen()->grabWindow(w->winId()).toImage();
    QCOMPARE(screen.size(), w->size());
    checkFortySixPercent(screen, bar->geometry(), label->geometry());
    window.ReleasePro();
    QCOMPARE(surfaces().size(), before);
  }

  void theTimerFollowsProValueInsideTheLoopOnly() {
    frmProBar window;
    window.IniPro(10, 1, u"t");
    auto* label = surfaces().back()->findChild<QLabel*>();
    ProValue() = 4;
    QCOMPARE(label->text(), QString());
    QVERIFY(qz::Platform::current().waitUntil([&] { return label->text() == "40%"; }, 2000));
    window.ReleasePro();
    ProValue() = 7;
    qz::Platform::current().waitUntil([] { return false; }, 150);  // no timer left to run
  }

  void aGenerationShowsItsWindowWhileItRuns() {
    auto before = surfaces().size();
    size_t seenDuring = 0;
    qz::TimerId watch = qz::Platform::current().startTimer(
        0, [&] { seenDuring = std::max(seenDuring, surfaces().size()); });
    auto lines = combinations(20, 5);
    qz::Platform::current().stopTimer(watch);
    QCOMPARE(lines.size(), size_t{15504 + 1});
    QCOMPARE(seenDuring, before + 1);
    QCOMPARE(surfaces().size(), before);
  }

  void aGenerationOnAWorkerThreadShowsNoWindowAndGivesTheSameLines() {
    auto expected = combinations(20, 5);
    auto before = surfaces().size();
    std::vector<qz::Text> got;
    bool failed = false;
    std::thread worker([&] {
      try {
        got = combinations(20, 5);
      } catch (...) {
        failed = true;
      }
    });
    // The GUI thread keeps its loop running meanwhile, as a host would.
    size_t seenDuring = 0;
    qz::TimerId watch = qz::Platform::current().startTimer(
        0, [&] { seenDuring = std::max(seenDuring, surfaces().size()); });
    worker.join();
    qz::Platform::current().waitUntil([] { return false; }, 20);
    qz::Platform::current().stopTimer(watch);
    QVERIFY(!failed);
    QCOMPARE(seenDuring, before);
    QCOMPARE(surfaces().size(), before);
    QVERIFY(got == expected);
  }
};

}  // namespace qzcalc

QZ_QT_TEST_MAIN(qzcalc::ProgressWindowQt)
#include "test_progress_window_qt.moc"
