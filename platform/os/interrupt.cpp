// Deferred interrupts on POSIX: handlers that store the signal number, restored and
// re-raised once the caller has finished what it was writing.
#include "platform/interrupt.h"

#include <signal.h>

#include <atomic>

namespace qz {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> recorded{0};
struct sigaction previous[std::size(kSignals)];
bool installed = false;

// A second signal while the first waits ends the process at once: a write blocked on a
// pipe nobody reads would otherwise never let the first take effect.
extern "C" void record(int signal) {
  if (recorded.exchange(signal, std::memory_order_relaxed) != 0) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
  }
}

void restore() {
  if (!installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  installed = false;
}

}  // namespace

DeferredInterrupt::DeferredInterrupt() {
  recorded.store(0);
  struct sigaction action {};
  action.sa_handler = record;
  sigemptyset(&action.sa_mask);
  // Writes in progress carry on: a block goes out whole.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &previous[i]);
    // A signal the program was told to ignore (nohup, a background job) stays ignored.
    if (previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
  installed = true;
}

DeferredInterrupt::~DeferredInterrupt() {
  restore();
  recorded.store(0);
}

bool DeferredInterrupt::pending() const {
  return recorded.load(std::memory_order_relaxed) != 0;
}

void DeferredInterrupt::deliverPending() {
  const int signal = recorded.exchange(0);
  if (signal == 0) return;
  restore();
  raise(signal);
}

}  // namespace qz
