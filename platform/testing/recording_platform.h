// A platform test double that records, in order, every user-interface call a
// component makes: doEvents, throttle, sleep, timer start/stop/tick, message boxes and
// window calls. It never sleeps and never shows anything; files and process facts go
// to the wrapped platform. Tests of every folder use it.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qz::testing {

class RecordingPlatform : public PlatformWrapper {
 public:
  RecordingPlatform();
  explicit RecordingPlatform(Platform& files);

  // Every call in order, e.g. "doEvents", "throttle 50", "sleep 6000", "timer",
  // "messageBox 提示|text|64", "window.create", "window.min 1", "window.max 3",
  // "window.value 2", "window.label 67%", "window.refresh", "window.close",
  // "shellOpen PATH", "runProgram ARGV0|FOLDER", "verifySignature PUBLISHER". UTF-8.
  // Controls: "control.create 4800x2010", "control.resize W x H", "setCapture HWND",
  // "releaseCapture", and their surfaces' drawing: "surface.clear",
  // "surface.paint HANDLE X,Y WxH", "surface.print TEXT @X,Y color 0x80000012 font 宋体 9
  // [bold] [italic] [underline] [strikethrough]", "surface.refresh" (measures are not
  // recorded). A control window is the headless one (ui::HeadlessControlWindow, whose
  // surface keeps pixels and printed texts) with its surface's calls recorded.
  const std::vector<std::string>& events() const { return events_; }
  std::vector<std::string> eventsStartingWith(const std::string& prefix) const;
  size_t count(const std::string& event) const;
  void clear() { events_.clear(); }

  // What message boxes answer (default: OK for OK-only boxes, this for questions).
  int questionAnswer = msgbox::kNo;
  // When true (default), every doEvents runs each live timer once, as if its interval
  // had passed ("timer" is recorded before its handler runs).
  bool fireTimersOnDoEvents = true;
  // The clock now() returns; tickMs() advances by what sleep and throttle were asked.
  Date clock{};

  // Manual clock: timers fire only when they fall due. advance(ms) moves the clock and
  // fires, in due order, each timer that falls due on the way, with now() (clock plus
  // tickMs()) and tickMs() at its due time; doEvents fires what is due now and runs the
  // wrapped platform's ready I/O; waitUntil blocks in the wrapped platform's real poll
  // until I/O arrives or the next timer (or its own time-out) is due, the clock following
  // real time meanwhile, and then fires what is due. Turns fireTimersOnDoEvents off.
  void useManualClock();
  void advance(int64_t ms);

  void doEvents() override;
  bool waitUntil(const std::function<bool()>& done, int64_t timeoutMs) override;
  void throttle(int32_t ms) override;
  void setThrottle(int32_t ms) override { throttleSetting_ = ms; }
  int32_t throttleSetting() const override { return throttleSetting_; }
  void sleep(int32_t ms) override;
  Date now() override;
  int64_t tickMs() override { return ticks_; }
  TimerId startTimer(int32_t intervalMs, std::function<void()> handler) override;
  void stopTimer(TimerId id) override;
  WatchId watchFd(int fd, short events, std::function<void(short)> handler) override;
  int messageBox(const Text& text, const Text& title, int style) override;
  std::unique_ptr<Window> createWindow(const WindowSpec& spec) override;
  std::unique_ptr<ui::ControlWindow> createControlWindow(double width, double height) override;
  void setCapture(int32_t hwnd) override;
  void releaseCapture() override;
  int32_t capturedWindow() override { return captured_; }

  // Verdicts verifySignature returns, first to last; once they run out it asks the
  // wrapped platform (the real check).
  std::deque<SignatureVerdict> scriptedVerdicts;
  // What runProgram was given, in order. Nothing is ever started or opened.
  struct ProgramRun {
    std::string image, argv0, folder;
  };
  std::vector<ProgramRun> programsRun;

  void shellOpen(const std::string& path) override;
  void runProgram(std::string_view image, const std::string& argv0,
                  const std::string& folder) override;
  SignatureVerdict verifySignature(std::string_view signedFile, const std::string& trustFile,
                                   const std::string& publisher) override;

  void record(std::string event) { events_.push_back(std::move(event)); }

 private:
  struct Timer {
    int32_t interval;
    std::function<void()> handler;
    int64_t due = 0;  // manual clock
    bool running = false;
  };
  void fireTimers();
  void fire(TimerId id);
  // Manual clock: fires the timers due by tickMs(), each at most once, in due order.
  void fireDueTimers();
  // The earliest due time of an idle timer, or -1.
  int64_t nextDue() const;
  bool manualWaitUntil(const std::function<bool()>& done, int64_t timeoutMs);

  std::vector<std::string> events_;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  int64_t ticks_ = 0;
  int32_t throttleSetting_ = -1;
  bool manual_ = false;
  uint64_t ioEvents_ = 0;  // watched I/O handled so far (manual clock)
  int32_t captured_ = 0;
};

}  // namespace qz::testing
