// The POSIX platform's clock and event loop: timers and watched descriptors run in a
// poll(2) loop, only inside doEvents and waitUntil.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/os/posix_platform.h"

namespace qz {

PosixPlatform::PosixPlatform() = default;
PosixPlatform::~PosixPlatform() = default;

// Milliseconds of the monotonic clock, unaffected by changes to the wall clock; for example 2 s
// and 500000000 ns give 2500.
int64_t PosixPlatform::tickMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

Date PosixPlatform::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t t = ts.tv_sec;
  tm local{};
  localtime_r(&t, &local);
  return makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
}

void PosixPlatform::sleep(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A non-negative throttle_ overrides the requested pause; a negative one uses ms. sleep ignores
// values of 0 and below.
void PosixPlatform::throttle(int32_t ms) {
  sleep(throttle_ >= 0 ? throttle_ : ms);
}

// The first run is due one interval from now. Timer and watch ids come from the same nextId_
// counter.
TimerId PosixPlatform::startTimer(int32_t intervalMs, std::function<void()> handler) {
  TimerId id = nextId_++;
  timers_[id] = Timer{intervalMs, tickMs() + intervalMs, std::move(handler)};
  return id;
}

void PosixPlatform::stopTimer(TimerId id) {
  timers_.erase(id);
}

WatchId PosixPlatform::watchFd(int fd, short events, std::function<void(short)> handler) {
  WatchId id = nextId_++;
  watches_[id] = Watch{fd, events, std::move(handler)};
  return id;
}

void PosixPlatform::unwatchFd(WatchId id) {
  watches_.erase(id);
}

// Returns -1 when no timer can fire and 0 when one is overdue. A timer whose handler is still
// running is skipped, so a wait nested in that handler does not count it.
int64_t PosixPlatform::msToNextTimer() {
  int64_t best = -1;
  int64_t now = tickMs();
  for (auto& [id, t] : timers_) {
    if (t.running) continue;
    int64_t wait = std::max<int64_t>(0, t.due - now);
    if (best < 0 || wait < best) best = wait;
  }
  return best;
}

// Polls a snapshot of the watches, so handlers may add or remove watches. With no watches, poll
// serves as a sleep of waitMs, and waitMs 0 skips it.
void PosixPlatform::runOnce(int64_t waitMs) {
  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  for (auto& [id, w] : watches_) {
    fds.push_back(pollfd{w.fd, w.events, 0});
    ids.push_back(id);
  }
  if (!fds.empty() || waitMs > 0) {
    // The timeout is capped at 1 << 30 so it fits the int that poll takes.
    int n = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<int64_t>(waitMs, 1 << 30)));
    if (n > 0) {
      for (size_t i = 0; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        auto it = watches_.find(ids[i]);  // an earlier handler may have removed it
        if (it != watches_.end()) {
          auto handler = it->second.handler;
          handler(fds[i].revents);
        }
      }
    }
  }
  // Due timers, each at most once per pass; a handler may start or stop timers.
  std::vector<TimerId> due;
  int64_t now = tickMs();
  for (auto& [id, t] : timers_)
    if (!t.running && t.due <= now) due.push_back(id);
  for (TimerId id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.running) continue;
    // Marked running so that a wait nested in the handler cannot start this timer again.
    it->second.running = true;
    auto handler = it->second.handler;
    try {
      handler();
    } catch (...) {
      // A throwing handler still gets its next due time. The exception then leaves this pass, and
      // the remaining due timers wait for a later one.
      auto again = timers_.find(id);
      if (again != timers_.end()) {
        again->second.running = false;
        again->second.due = tickMs() + again->second.interval;
      }
      throw;
    }
    // The next due time counts from the end of the handler, so a slow handler does not set off a
    // burst of catch-up runs.
    auto again = timers_.find(id);
    if (again != timers_.end()) {
      again->second.running = false;
      again->second.due = tickMs() + again->second.interval;
    }
  }
}

void PosixPlatform::doEvents() {
  runOnce(0);
}

bool PosixPlatform::waitUntil(const std::function<bool()>& done, int64_t timeoutMs) {
  int64_t deadline = timeoutMs < 0 ? -1 : tickMs() + timeoutMs;
  for (;;) {
    if (done()) return true;
    int64_t now = tickMs();
    // One last look at done() once the deadline has passed.
    if (deadline >= 0 && now >= deadline) return done();
    int64_t wait = msToNextTimer();
    // With the next timer in 30 ms and the deadline in 10 ms, wait becomes 10.
    if (deadline >= 0) wait = wait < 0 ? deadline - now : std::min(wait, deadline - now);
    // Without timers or a deadline, poll the watches in short slices so that done()
    // is looked at again.
    if (wait < 0) wait = 100;
    // With nothing to poll, sleep at most 100 ms instead. runOnce(0) then only fires the timers
    // that are due.
    if (watches_.empty() && wait > 0) {
      sleep(static_cast<int32_t>(std::min<int64_t>(wait, 100)));
      wait = 0;
    }
    runOnce(std::min<int64_t>(wait, 100));
  }
}

}  // namespace qz
