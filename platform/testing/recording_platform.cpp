// Recording test double of the platform.
#include "platform/testing/recording_platform.h"

#include <cstdio>

namespace qz::testing {

namespace {
std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

class RecordingWindow : public Window {
 public:
  explicit RecordingWindow(RecordingPlatform& p) : p_(p) { p_.record("window.create"); }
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

std::vector<std::string> RecordingPlatform::eventsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

size_t RecordingPlatform::count(const std::string& event) const {
  size_t n = 0;
  for (const auto& e : events_)
    if (e == event) ++n;
  return n;
}

void RecordingPlatform::doEvents() {
  record("doEvents");
  if (fireTimersOnDoEvents) fireTimers();
}

void RecordingPlatform::fireTimers() {
  std::vector<TimerId> ids;
  for (auto& [id, t] : timers_) ids.push_back(id);
  for (TimerId id : ids) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.running) continue;
    record("timer");
    it->second.running = true;
    auto handler = it->second.handler;
    handler();
    auto again = timers_.find(id);
    if (again != timers_.end()) again->second.running = false;
  }
}

bool RecordingPlatform::waitUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  record("waitUntil " + std::to_string(timeoutMs));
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
  ticks_ += throttleSetting_ >= 0 ? throttleSetting_ : ms;
}

void RecordingPlatform::sleep(int32_t ms) {
  record("sleep " + std::to_string(ms));
  ticks_ += ms;
}

TimerId RecordingPlatform::startTimer(int32_t intervalMs, std::function<void()> handler) {
  record("startTimer " + std::to_string(intervalMs));
  TimerId id = nextTimer_++;
  timers_[id] = Timer{intervalMs, std::move(handler)};
  return id;
}

void RecordingPlatform::stopTimer(TimerId id) {
  if (timers_.erase(id)) record("stopTimer");
}

int RecordingPlatform::messageBox(const Text& text, const Text& title, int style) {
  record("messageBox " + toUtf8(title) + "|" + toUtf8(text) + "|" + std::to_string(style));
  return (style & 7) == msgbox::kYesNo ? questionAnswer : msgbox::kOk;
}

std::unique_ptr<Window> RecordingPlatform::createWindow(const WindowSpec&) {
  return std::make_unique<RecordingWindow>(*this);
}

void RecordingPlatform::shellOpen(const std::string& path) {
  record("shellOpen " + path);
}

void RecordingPlatform::runProgram(std::string_view image, const std::string& argv0,
                                   const std::string& folder) {
  record("runProgram " + argv0 + "|" + folder);
  programsRun.push_back(ProgramRun{std::string(image), argv0, folder});
}

SignatureVerdict RecordingPlatform::verifySignature(std::string_view signedFile,
                                                    const std::string& trustFile,
                                                    const std::string& publisher) {
  record("verifySignature " + publisher);
  if (scriptedVerdicts.empty()) return target().verifySignature(signedFile, trustFile, publisher);
  SignatureVerdict v = std::move(scriptedVerdicts.front());
  scriptedVerdicts.pop_front();
  return v;
}

}  // namespace qz::testing
