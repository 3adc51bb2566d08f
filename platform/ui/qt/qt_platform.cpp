// The Qt backend's event loop, boxes and fonts.
#include "platform/ui/qt/qt_platform.h"

#include <poll.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/headless/headless_platform.h"
#include "platform/ui/headless/terminal_window.h"
#include "platform/ui/qt/qt_control.h"
#include "platform/ui/qt/qt_window.h"

namespace qz {

namespace {

// Text holds UTF-16 units, and the length is passed explicitly, so no terminator is needed.
QString qstr(const Text& t) {
  return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

// A thread other than the GUI thread shows nothing: its windows keep their state only.
class OffThreadPlatform : public HeadlessPlatform {
 public:
  // Each window made off the GUI thread is a TerminalWindow whose clock is this loop's own tick
  // count.
  std::unique_ptr<Window> createWindow(const WindowSpec& spec) override {
    return std::make_unique<TerminalWindow>(spec, nullptr, [this] { return tickMs(); });
  }
};

// argc and argv must outlive the QApplication.
int g_argc = 0;
// g_argv points into the strings owned by g_args, so g_args must not be changed while the
// application lives.
std::vector<std::string> g_args;
std::vector<char*> g_argv;

}  // namespace

// A QtPlatform timer. The destructor can run inside this timer's own timeout slot, when the slot's
// shared_ptr is the last one left, so the QTimer is stopped and disconnected at once and only
// deleted later.
struct QtPlatform::Timer {
  QTimer* qt = nullptr;  // a child of the application, deleted later
  std::function<void()> handler;
  // Set while the handler runs, so a timeout arriving in a nested event loop inside that handler
  // is skipped rather than re-entering it.
  bool running = false;
  ~Timer() {
    qt->stop();
    qt->disconnect();
    qt->deleteLater();
  }
};

// A descriptor watch: one notifier for each requested direction, all owned by the application and
// released the same deferred way as timers.
struct QtPlatform::Watch {
  std::vector<QSocketNotifier*> notifiers;  // children of the application
  std::function<void(short)> handler;
  ~Watch() {
    for (QSocketNotifier* n : notifiers) {
      n->setEnabled(false);
      n->disconnect();
      n->deleteLater();
    }
  }
};

// Only one Qt application can exist per process, so a second platform throws. For example, a
// plugin "xcb" builds argv {"qz", "-platform", "xcb", null} with argc 3, while an empty plugin
// leaves Qt's own choice. Closing the last window does not end the loop.
QtPlatform::QtPlatform(const std::string& qpa) {
  if (QCoreApplication::instance()) throw std::logic_error("QtPlatform: Qt already runs");
  g_args = {"qz"};
  if (!qpa.empty()) g_args.insert(g_args.end(), {"-platform", qpa});
  g_argv.clear();
  for (std::string& a : g_args) g_argv.push_back(a.data());
  g_argv.push_back(nullptr);
  g_argc = static_cast<int>(g_args.size());
  app_ = std::make_unique<QApplication>(g_argc, g_argv.data());
  QApplication::setQuitOnLastWindowClosed(false);
  // One look everywhere, so that what a test grabs is what a person sees.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
}

// Timers and watches are destroyed first because their destructors touch QObjects that the
// application owns and would delete.
QtPlatform::~QtPlatform() {
  timers_.clear();
  watches_.clear();
  app_.reset();
}

// Returns false before the application exists or after it is destroyed, so every call then goes to
// the off-thread loop.
bool QtPlatform::onGuiThread() const {
  return app_ && QThread::currentThread() == app_->thread();
}

Platform& QtPlatform::offThread() {
  // thread_local gives each non-GUI thread its own headless loop.
  thread_local OffThreadPlatform loop;
  return loop;
}

// Only the first exception is kept, and later ones are dropped. Interrupting the dispatcher makes
// the running processEvents return so the exception can be rethrown to its caller.
void QtPlatform::guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    if (!pending_) pending_ = std::current_exception();
    // Back to the caller of doEvents or waitUntil as soon as Qt lets go.
    if (auto* d = QAbstractEventDispatcher::instance()) d->interrupt();
  }
}

void QtPlatform::rethrowPending() {
  // Clearing the pending exception before rethrowing means it is thrown only once.
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void QtPlatform::doEvents() {
  if (!onGuiThread()) return offThread().doEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  rethrowPending();
}

bool QtPlatform::waitUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  if (!onGuiThread()) return offThread().waitUntil(done, timeoutMs);
  // A negative timeout means no deadline. At the deadline, done() gets one last look.
  int64_t deadline = timeoutMs < 0 ? -1 : tickMs() + timeoutMs;
  QTimer wake;
  wake.setSingleShot(true);
  for (;;) {
    if (done()) return true;
    int64_t now = tickMs();
    if (deadline >= 0 && now >= deadline) return done();
    // Qt's loop sleeps until something happens; the wake-up bounds the sleep so that
    // done() and the deadline are looked at again.
    int64_t wait = deadline >= 0 ? std::min<int64_t>(100, deadline - now) : 100;
    // The single-shot wake timer firing is the event that ends the wait. For example, a 250 ms
    // timeout sleeps 100, 100, then 50 ms.
    wake.start(static_cast<int>(wait));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    rethrowPending();
  }
}

// A negative interval becomes 0. The slot holds only a weak reference, so stopTimer's erase drops
// the last long-lived owner, and ticks arriving while suspended_ is set are skipped. Ids come from
// the counter shared with watches, so timer and watch ids never collide.
TimerId QtPlatform::startTimer(int32_t intervalMs, std::function<void()> handler) {
  if (!onGuiThread()) return offThread().startTimer(intervalMs, std::move(handler));
  auto timer = std::make_shared<Timer>();
  timer->qt = new QTimer(app_.get());
  timer->qt->setTimerType(Qt::PreciseTimer);
  timer->qt->setInterval(std::max(0, intervalMs));
  timer->handler = std::move(handler);
  std::weak_ptr<Timer> weak = timer;
  QObject::connect(timer->qt, &QTimer::timeout, [this, weak] {
    std::shared_ptr<Timer> t = weak.lock();  // kept alive while its handler runs
    if (!t || t->running || suspended_) return;
    t->running = true;
    // guarded keeps a handler's exception from unwinding through Qt; doEvents or waitUntil
    // rethrows it.
    guarded(t->handler);
    t->running = false;
  });
  timer->qt->start();
  TimerId id = nextId_++;
  timers_[id] = std::move(timer);
  return id;
}

void QtPlatform::stopTimer(TimerId id) {
  if (!onGuiThread()) return offThread().stopTimer(id);
  timers_.erase(id);
}

// Only POLLIN and POLLOUT are honored, each with its own notifier, and the handler is told which
// of the two fired. Other event bits are ignored.
WatchId QtPlatform::watchFd(int fd, short events, std::function<void(short)> handler) {
  if (!onGuiThread()) return offThread().watchFd(fd, events, std::move(handler));
  auto watch = std::make_shared<Watch>();
  watch->handler = std::move(handler);
  std::weak_ptr<Watch> weak = watch;
  auto add = [&](QSocketNotifier::Type type, short revents) {
    auto* n = new QSocketNotifier(static_cast<qintptr>(fd), type, app_.get());
    QObject::connect(n, &QSocketNotifier::activated, [this, weak, n, revents] {
      std::shared_ptr<Watch> w = weak.lock();
      if (!w || suspended_) return;
      // Level-triggered: quiet while the handler runs, so that a loop run inside it does
      // not report the same readiness again.
      n->setEnabled(false);
      // The handler may unwatch its own descriptor; the shared_ptr w keeps the Watch alive until
      // the slot returns.
      guarded([&] { w->handler(revents); });
      if (!weak.expired()) n->setEnabled(true);
    });
    watch->notifiers.push_back(n);
  };
  if (events & POLLIN) add(QSocketNotifier::Read, POLLIN);
  if (events & POLLOUT) add(QSocketNotifier::Write, POLLOUT);
  WatchId id = nextId_++;
  watches_[id] = std::move(watch);
  return id;
}

void QtPlatform::unwatchFd(WatchId id) {
  if (!onGuiThread()) return offThread().unwatchFd(id);
  watches_.erase(id);
}

int QtPlatform::messageBox(const Text& text, const Text& title, int style) {
  if (!onGuiThread()) return offThread().messageBox(text, title, style);
  QMessageBox box;
  box.setWindowTitle(qstr(title));
  box.setText(qstr(text));
  // Bits 4 to 6 of style choose the icon; any value not listed gives none.
  switch (style & 0x70) {
    case msgbox::kCritical: box.setIcon(QMessageBox::Critical); break;
    case msgbox::kQuestion: box.setIcon(QMessageBox::Question); break;
    case msgbox::kExclamation: box.setIcon(QMessageBox::Warning); break;
    case msgbox::kInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  // VB's button sets, each with the answer that closing the box gives.
  using B = QMessageBox::StandardButton;
  struct Set {
    std::vector<B> buttons;
    B escape;
  };
  static const Set kSets[] = {
      {{B::Ok}, B::Ok},
      {{B::Ok, B::Cancel}, B::Cancel},
      {{B::Abort, B::Retry, B::Ignore}, B::Abort},
      {{B::Yes, B::No, B::Cancel}, B::Cancel},
      {{B::Yes, B::No}, B::No},
      {{B::Retry, B::Cancel}, B::Cancel},
  };
  // The low three bits choose the button set, and values above 5 fall back to the last set. For
  // example, style 4 gives Yes and No, with No on escape.
  const Set& set = kSets[std::min(style & 7, 5)];
  for (B b : set.buttons) box.addButton(b);
  // Bits 8 and 9 give the default button's position, clamped to the last button. For example,
  // 0x104 gives index 1, which is No, and 0x304 gives index 3, which is clamped to No.
  size_t defaultIndex = static_cast<size_t>((style >> 8) & 3);
  box.setDefaultButton(set.buttons[std::min(defaultIndex, set.buttons.size() - 1)]);
  box.setEscapeButton(set.escape);
  box.exec();
  rethrowPending();
  // The clicked button is turned into the answer number the caller expects.
  switch (box.standardButton(box.clickedButton())) {
    case B::Ok: return msgbox::kOk;
    case B::Cancel: return 2;
    case B::Abort: return 3;
    case B::Retry: return 4;
    case B::Ignore: return 5;
    case B::Yes: return msgbox::kYes;
    case B::No: return msgbox::kNo;
    default: break;
  }
  // Closed some other way: the answer closing gives.
  return set.escape == B::Ok ? msgbox::kOk : set.escape == B::No ? msgbox::kNo : 2;
}

std::unique_ptr<Window> QtPlatform::createWindow(const WindowSpec& spec) {
  // Off the GUI thread, windows come from the headless loop and are never shown.
  if (!onGuiThread()) return offThread().createWindow(spec);
  return std::make_unique<QtWindow>(*this, spec);
}

std::unique_ptr<ui::ControlWindow> QtPlatform::createControlWindow(double width, double height) {
  if (!onGuiThread()) return offThread().createControlWindow(width, height);
  return std::make_unique<QtControlWindow>(*this, width, height);
}

// The map only points at windows and does not own them; each window registers itself on
// construction and removes itself on destruction.
void QtPlatform::addControlWindow(int32_t hwnd, QtControlWindow* window) {
  controls_[hwnd] = window;
}

// Clearing the capture as well means capturedWindow never reports a destroyed window.
void QtPlatform::removeControlWindow(int32_t hwnd) {
  controls_.erase(hwnd);
  if (captured_ == hwnd) captured_ = 0;
}

// An unknown handle is ignored. Releasing any earlier capture first ensures only one window holds
// it.
void QtPlatform::setCapture(int32_t hwnd) {
  if (!onGuiThread()) return offThread().setCapture(hwnd);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return;
  releaseCapture();
  // Qt grabs only a visible widget; an invisible one holds the capture as a handle alone.
  if (ControlWidget* w = it->second->widget(); w && w->isVisible()) w->grabMouse();
  captured_ = hwnd;
}

void QtPlatform::releaseCapture() {
  if (!onGuiThread()) return offThread().releaseCapture();
  if (captured_ == 0) return;
  auto it = controls_.find(captured_);
  if (it != controls_.end())
    if (ControlWidget* w = it->second->widget(); w && QWidget::mouseGrabber() == w) w->releaseMouse();
  captured_ = 0;
}

int32_t QtPlatform::capturedWindow() {
  if (!onGuiThread()) return offThread().capturedWindow();
  return captured_;
}

// There are 1440 twips per inch, so 96 dpi gives 15 and 120 dpi gives 12. With no screen, or a
// non-positive dpi, 96 dpi is assumed.
double QtPlatform::twipsPerPixel() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// Rounds to the nearest pixel, so 1000 twips at 15 twips a pixel gives 67.
int QtPlatform::pixels(double twips) const {
  return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

// Uses the named family when it is installed, otherwise the first installed face from the known
// list, otherwise the first family that writes Simplified Chinese, and failing all of those, Qt's
// default family. Only the name, size and bold are taken from spec, and a size of 0 or less
// becomes 9 points.
QFont chineseCapableFont(const FontSpec& spec) {
  QString asked = qstr(spec.name);
  QString family;
  if (!asked.isEmpty() && QFontDatabase::hasFamily(asked)) {
    family = asked;
  } else {
    // The usual Chinese faces by their installed names, then any font that writes
    // Simplified Chinese.
    static const char* const kKnown[] = {"SimSun",           "NSimSun",         "Noto Serif CJK SC",
                                         "Noto Sans CJK SC", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
                                         "AR PL UMing CN"};
    for (const char* k : kKnown)
      if (QFontDatabase::hasFamily(k)) {
        family = k;
        break;
      }
    if (family.isEmpty()) {
      QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
      if (!chinese.isEmpty()) family = chinese.front();
    }
  }
  QFont font;
  if (!family.isEmpty()) font.setFamily(family);
  font.setPointSizeF(spec.points > 0 ? spec.points : 9.0);
  font.setBold(spec.bold);
  return font;
}

}  // namespace qz
