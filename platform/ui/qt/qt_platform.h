// QtPlatform: the desktop backend on Qt 6 Widgets. It keeps the POSIX platform's files,
// clock, locks and process facts and replaces the user interface and the event loop:
// timers are QTimers, watched descriptors QSocketNotifiers, doEvents and waitUntil run
// Qt's loop, boxes are QMessageBoxes and windows are widgets with a persistent surface.
//
// Threads. Qt makes widgets on one thread only, the thread that created the platform.
// Called from any other thread (a generation run from a worker thread), the platform
// shows nothing: windows keep their state without appearing, boxes are written on stderr
// and answered as the terminal backend answers them without a terminal, and that
// thread's timers and watches run in a loop of its own inside its doEvents and
// waitUntil. Nothing Qt is touched off the GUI thread.
#pragma once

#include <QString>
#include <exception>
#include <map>
#include <memory>

#include "platform/os/posix_platform.h"
#include "platform/ui/control.h"

class QApplication;
class QFont;

namespace qz {

class QtControlWindow;

class QtPlatform : public PosixPlatform {
 public:
  // Starts Qt on the calling thread, which becomes the GUI thread. qpa names the Qt
  // platform plugin ("xcb", "wayland", "offscreen"); empty: Qt's own choice (its
  // environment settings). Only one QtPlatform may exist, and it must be created before
  // any other QApplication; ~QtPlatform ends Qt.
  explicit QtPlatform(const std::string& qpa = {});
  ~QtPlatform() override;

  void doEvents() override;
  bool waitUntil(const std::function<bool()>& done, int64_t timeoutMs) override;
  TimerId startTimer(int32_t intervalMs, std::function<void()> handler) override;
  void stopTimer(TimerId id) override;
  WatchId watchFd(int fd, short events, std::function<void(short)> handler) override;
  void unwatchFd(WatchId id) override;
  int messageBox(const Text& text, const Text& title, int style) override;
  std::unique_ptr<Window> createWindow(const WindowSpec& spec) override;
  // A control's window is a widget (QtControlWindow::widget()) that the host places on
  // its own window; capture is Qt's mouse grab of that widget.
  std::unique_ptr<ui::ControlWindow> createControlWindow(double width, double height) override;
  void setCapture(int32_t hwnd) override;
  void releaseCapture() override;
  int32_t capturedWindow() override;

  // True on the thread that created the platform.
  bool onGuiThread() const;
  // Twips per pixel of the primary screen: 1440 / its logical dpi (15 at 96 dpi).
  double twipsPerPixel() const;
  // Pixels of a length in twips, rounded.
  int pixels(double twips) const;

  // The control windows alive, by handle (QtControlWindow registers itself).
  void addControlWindow(int32_t hwnd, QtControlWindow* window);
  void removeControlWindow(int32_t hwnd);

  // While a suspension is held, timer ticks are skipped (each timer fires again one
  // interval later) and watched descriptors are not reported, so that Qt may deliver
  // window-system events (exposure) without running any of the components' handlers.
  class Suspension {
   public:
    explicit Suspension(QtPlatform& p) : p_(p) { ++p_.suspended_; }
    ~Suspension() { --p_.suspended_; }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

   private:
    QtPlatform& p_;
  };

 private:
  struct Timer;
  struct Watch;
  // Rethrows the first exception a handler raised inside Qt's loop.
  void rethrowPending();
  // Runs a handler inside Qt's loop: an exception is kept for rethrowPending, since it
  // must not unwind through Qt.
  void guarded(const std::function<void()>& body);
  // The loop of a thread other than the GUI thread.
  Platform& offThread();

  std::unique_ptr<QApplication> app_;
  std::map<TimerId, std::shared_ptr<Timer>> timers_;
  std::map<WatchId, std::shared_ptr<Watch>> watches_;
  std::map<int32_t, QtControlWindow*> controls_;
  int32_t captured_ = 0;
  int64_t nextId_ = 1;
  std::exception_ptr pending_;
  int suspended_ = 0;
};

// The font asked for, or when its family is not installed, an installed font that
// writes Chinese (charset 134 and any text with Han characters need one).
QFont chineseCapableFont(const FontSpec& spec);

}  // namespace qz
