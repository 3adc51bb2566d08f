// Recording test double of the platform.
#include "platform/testing/recording_platform.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/handles.h"
#include "platform/ui/headless/headless_control.h"
#include "platform/ui/picture.h"

namespace qz::testing {

namespace {
// Uses up to nine significant digits with trailing zeros dropped, so 4800.0 records as "4800" and
// 0.5 as "0.5", which keeps event strings exact enough to compare whole.
std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Always eight upper-case digits, zero-padded: a colour of 0x12 records as "0x00000012".
std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// Each drawing call is recorded and then passed on to the headless surface, so its pixels and
// printed texts stay as they would be without recording; refresh is only recorded.
class RecordingSurface : public ui::HeadlessSurface {
 public:
  RecordingSurface(RecordingPlatform& p, double width, double height)
      : HeadlessSurface(width, height), p_(p) {}
  void paintPicture(const ui::StdPicture& picture, double x, double y, double width,
                    double height) override {
    p_.record("surface.paint " + std::to_string(picture.Handle()) + " " + num(x) + "," + num(y) +
              " " + num(width) + "x" + num(height));
    HeadlessSurface::paintPicture(picture, x, y, width, height);
  }
  void print(const Text& text) override {
    // Style words are added only when set, always in the order bold, italic, underline,
    // strikethrough; the position is read before HeadlessSurface::print runs.
    std::string f = "font " + toUtf8(font.name) + " " + num(font.points);
    if (font.bold) f += " bold";
    if (font.italic) f += " italic";
    if (font.underline) f += " underline";
    if (font.strikethrough) f += " strikethrough";
    p_.record("surface.print " + toUtf8(text) + " @" + num(currentX) + "," + num(currentY) +
              " color " + hex(foreColor) + " " + f);
    HeadlessSurface::print(text);
  }
  void clear() override {
    p_.record("surface.clear");
    HeadlessSurface::clear();
  }
  void refresh() override { p_.record("surface.refresh"); }

 private:
  RecordingPlatform& p_;
};

class RecordingControlWindow : public ui::HeadlessControlWindow {
 public:
  // The surface gets the same platform as the window, so control calls and their drawing land in
  // one ordered event list.
  RecordingControlWindow(RecordingPlatform& p, double width, double height)
      : HeadlessControlWindow(std::make_unique<RecordingSurface>(p, width, height)), p_(p) {
    p_.record("control.create " + num(width) + "x" + num(height));
  }
  void resize(double width, double height) override {
    p_.record("control.resize " + num(width) + "x" + num(height));
    HeadlessControlWindow::resize(width, height);
  }

 private:
  RecordingPlatform& p_;
};

class RecordingWindow : public Window {
 public:
  explicit RecordingWindow(RecordingPlatform& p) : p_(p) { p_.record("window.create"); }
  // A window dropped without close() still records "window.close"; closed_ keeps an explicit close
  // followed by destruction to a single record.
  ~RecordingWindow() override { close(); }
  void move(double left, double top) override {
    p_.record("window.move " + num(left) + " " + num(top));
  }
  void setPersistentDrawing(bool on) override {
    p_.record(std::string("window.persistent ") + (on ? "1" : "0"));
  }
  void drawText(double x, double y, const Text& text) override {
    p_.record("window.drawText " + num(x) + " " + num(y) + " " + toUtf8(text));
  }
  void show() override { p_.record("window.show"); }
  void setProgressMin(float min) override {
    min_ = min;
    clamp();
    p_.record("window.min " + num(min));
  }
  void setProgressMax(float max) override {
    max_ = max;
    clamp();
    p_.record("window.max " + num(max));
  }
  // min and max record the value given, but value records the clamped value_: with min 0 and max
  // 100, setProgressValue(150) records "window.value 100".
  void setProgressValue(float value) override {
    value_ = value;
    clamp();
    p_.record("window.value " + num(value_));
  }
  float progressValue() const override { return value_; }
  void setLabel(const Text& text) override { p_.record("window.label " + toUtf8(text)); }
  void refresh() override { p_.record("window.refresh"); }
  void close() override {
    if (closed_) return;
    closed_ = true;
    p_.record("window.close");
  }

 private:
  // An empty or inverted range pins the value to min (min 5, max 3 gives 5). Runs after each
  // setter, so raising min later pulls an earlier value up with it.
  void clamp() {
    if (max_ <= min_)
      value_ = min_;
    else if (value_ < min_)
      value_ = min_;
    else if (value_ > max_)
      value_ = max_;
  }
  RecordingPlatform& p_;
  float min_ = 0, max_ = 100, value_ = 0;
  bool closed_ = false;
};
}  // namespace

RecordingPlatform::RecordingPlatform() : PlatformWrapper(Platform::current()) {}
RecordingPlatform::RecordingPlatform(Platform& files) : PlatformWrapper(files) {}

// An event shorter than the prefix never matches; an empty prefix matches every event.
std::vector<std::string> RecordingPlatform::eventsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

// Counts whole-string matches only, so "timer" does not count "timer x".
size_t RecordingPlatform::count(const std::string& event) const {
  size_t n = 0;
  for (const auto& e : events_)
    if (e == event) ++n;
  return n;
}

// Without the manual clock, ticks are ignored. With it, ticks are added as days at 86,400,000 ms
// each: 43,200,000 ticks add 0.5 to the serial.
Date RecordingPlatform::now() {
  if (!manual_) return clock;
  return Date{clock.serial + static_cast<double>(ticks_) / 86400000.0};
}

// Manual clock: real pending I/O, then only timers already due. Otherwise every idle timer fires
// once regardless of its due time, or nothing when fireTimersOnDoEvents is off.
void RecordingPlatform::doEvents() {
  record("doEvents");
  if (manual_) {
    target().doEvents();
    fireDueTimers();
  } else if (fireTimersOnDoEvents) {
    fireTimers();
  }
}

void RecordingPlatform::fire(TimerId id) {
  auto it = timers_.find(id);
  // A running timer is skipped, so a handler that calls doEvents or waitUntil never re-enters
  // itself.
  if (it == timers_.end() || it->second.running) return;
  record("timer");
  it->second.running = true;
  // The handler is copied because it may stop its own timer, erasing the map entry it lives in.
  auto handler = it->second.handler;
  try {
    handler();
  } catch (...) {
    auto again = timers_.find(id);
    if (again != timers_.end()) again->second.running = false;
    throw;
  }
  // Looked up again because the handler may have stopped the timer. The next due time counts from
  // the clock after the handler: interval 100 fired at 100 by a handler that sleeps 30 is next due
  // at 230.
  auto again = timers_.find(id);
  if (again != timers_.end()) {
    again->second.running = false;
    // Never due again at the same instant: advance() would otherwise spin on a 0 ms timer.
    again->second.due = ticks_ + std::max(again->second.interval, 1);
  }
}

void RecordingPlatform::fireTimers() {
  std::vector<TimerId> ids;
  // Ids are taken first because handlers may start or stop timers; timers started during the pass
  // wait for the next one.
  for (auto& [id, t] : timers_) ids.push_back(id);
  for (TimerId id : ids) fire(id);
}

int64_t RecordingPlatform::nextDue() const {
  int64_t best = -1;
  for (const auto& [id, t] : timers_)
    if (!t.running && (best < 0 || t.due < best)) best = t.due;
  return best;
}

void RecordingPlatform::fireDueTimers() {
  // The due list is a snapshot: a timer that falls due only because a handler moved the clock
  // waits for the next pass. Sorting fires earlier due times first, ties by id.
  std::vector<std::pair<int64_t, TimerId>> due;
  for (const auto& [id, t] : timers_)
    if (!t.running && t.due <= ticks_) due.emplace_back(t.due, id);
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    auto it = timers_.find(id);  // an earlier handler may have stopped or restarted it
    if (it != timers_.end() && it->second.due == when) fire(id);
  }
}

// Due times were set at startTimer as tickMs() plus interval, so timers started before the switch
// keep valid deadlines.
void RecordingPlatform::useManualClock() {
  manual_ = true;
  fireTimersOnDoEvents = false;
}

// The clock jumps to each due time in turn. Interval 100 started at 0, advance(250): it fires at
// 100 and at 200. The next due time is 300, which is past the end, so the clock stops at 250.
void RecordingPlatform::advance(int64_t ms) {
  const int64_t end = ticks_ + ms;
  for (;;) {
    int64_t next = nextDue();
    if (next < 0 || next > end) break;
    ticks_ = std::max(ticks_, next);
    fireDueTimers();
  }
  // A handler that slept has moved the clock on already; it never goes back.
  ticks_ = std::max(ticks_, end);
}

WatchId RecordingPlatform::watchFd(int fd, short events, std::function<void(short)> handler) {
  // Counting handled I/O lets manualWaitUntil tell whether its real wait ended on I/O.
  return target().watchFd(fd, events, [this, handler = std::move(handler)](short revents) {
    ++ioEvents_;
    handler(revents);
  });
}

// With no timeout the deadline is -1. With no timer and no deadline either, it waits in the
// wrapped platform until I/O arrives.
bool RecordingPlatform::manualWaitUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  const int64_t deadline = timeoutMs < 0 ? -1 : ticks_ + timeoutMs;
  for (;;) {
    if (done()) return true;
    fireDueTimers();
    if (done()) return true;
    if (deadline >= 0 && ticks_ >= deadline) return false;
    int64_t until = nextDue();
    if (deadline >= 0 && (until < 0 || deadline < until)) until = deadline;
    // Real time passes while the wrapped platform polls; the clock follows it, up to the
    // moment the next timer (or the deadline) falls due.
    uint64_t seen = ioEvents_;
    int64_t start = target().tickMs();
    bool io =
        target().waitUntil([&] { return ioEvents_ != seen; }, until < 0 ? -1 : until - ticks_);
    int64_t later = ticks_ + (target().tickMs() - start);
    // With ticks at 1000 and a timer due at 1500: I/O after 120 real ms sets the clock to 1120; no
    // I/O sets it to 1500, and the next pass fires that timer.
    ticks_ = until < 0 ? later : io ? std::min(later, until) : until;
  }
}

bool RecordingPlatform::waitUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  record("waitUntil " + std::to_string(timeoutMs));
  if (manual_) return manualWaitUntil(done, timeoutMs);
  // Runs the loop with a fake clock: each pass advances time by 10 ms.
  for (int64_t waited = 0;; waited += 10) {
    if (done()) return true;
    if (timeoutMs >= 0 && waited >= timeoutMs) return false;
    target().doEvents();  // real I/O of the wrapped platform
    fireTimers();
    ticks_ += 10;
  }
}

void RecordingPlatform::throttle(int32_t ms) {
  record("throttle " + std::to_string(ms));
  // A setThrottle value of 0 or more replaces the requested time: after setThrottle(0),
  // throttle(50) records "throttle 50" but leaves the clock.
  ticks_ += throttleSetting_ >= 0 ? throttleSetting_ : ms;
}

void RecordingPlatform::sleep(int32_t ms) {
  record("sleep " + std::to_string(ms));
  // Only the clock moves; timers that fall due meanwhile fire at the next doEvents, advance or
  // waitUntil.
  ticks_ += ms;
}

TimerId RecordingPlatform::startTimer(int32_t intervalMs, std::function<void()> handler) {
  record("startTimer " + std::to_string(intervalMs));
  // Ids start at 1 and are never reused; a 0 ms timer is due at once on the manual clock.
  TimerId id = nextTimer_++;
  timers_[id] = Timer{intervalMs, std::move(handler), ticks_ + intervalMs};
  return id;
}

void RecordingPlatform::stopTimer(TimerId id) {
  // An unknown or already-stopped id records nothing. A handler stopping its own timer erases it,
  // and fire then skips rescheduling.
  if (timers_.erase(id)) record("stopTimer");
}

int RecordingPlatform::messageBox(const Text& text, const Text& title, int style) {
  record("messageBox " + toUtf8(title) + "|" + toUtf8(text) + "|" + std::to_string(style));
  // The low three bits select the button set; only kYesNo returns questionAnswer, and any other
  // set answers kOk.
  return (style & 7) == msgbox::kYesNo ? questionAnswer : msgbox::kOk;
}

std::unique_ptr<Window> RecordingPlatform::createWindow(const WindowSpec&) {
  return std::make_unique<RecordingWindow>(*this);
}

std::unique_ptr<ui::ControlWindow> RecordingPlatform::createControlWindow(double width,
                                                                          double height) {
  return std::make_unique<RecordingControlWindow>(*this, width, height);
}

void RecordingPlatform::setCapture(int32_t hwnd) {
  record("setCapture " + std::to_string(hwnd));
  // Every call is recorded, but the capture changes only for a handle ui::handleInUse accepts;
  // otherwise the previous capture stays.
  if (ui::handleInUse(hwnd)) captured_ = hwnd;
}

void RecordingPlatform::releaseCapture() {
  record("releaseCapture");
  captured_ = 0;
}

void RecordingPlatform::shellOpen(const std::string& path) {
  record("shellOpen " + path);
}

void RecordingPlatform::runProgram(std::string_view image, const std::string& argv0,
                                   const std::string& folder) {
  record("runProgram " + argv0 + "|" + folder);
  // image is copied into an owned string because the view is not kept valid past the call.
  programsRun.push_back(ProgramRun{std::string(image), argv0, folder});
}

SignatureVerdict RecordingPlatform::verifySignature(std::string_view signedFile,
                                                    const std::string& trustFile,
                                                    const std::string& publisher) {
  record("verifySignature " + publisher);
  // Scripted verdicts are used first-in, first-out, and every call is recorded.
  if (scriptedVerdicts.empty()) return target().verifySignature(signedFile, trustFile, publisher);
  SignatureVerdict v = std::move(scriptedVerdicts.front());
  scriptedVerdicts.pop_front();
  return v;
}

}  // namespace qz::testing
