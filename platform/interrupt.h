// Deferred interrupts for programs that stream output: while a DeferredInterrupt lives,
// Ctrl-C (SIGINT), SIGTERM and SIGHUP only record that they came, so that a block of
// output being written goes out whole; the program then finishes the block and ends as
// the signal would have ended it. A second signal before that ends the process at once
// by its default action. Not a cancellation of component work: the components
// cannot be interrupted.
#pragma once

namespace qz {

class DeferredInterrupt {
 public:
  // Installs handlers that record the signal; the previous dispositions are kept.
  // Only one may live at a time; main thread only.
  DeferredInterrupt();
  // Restores the previous dispositions. A signal recorded and not delivered is dropped:
  // the work it would have stopped is done.
  ~DeferredInterrupt();
  DeferredInterrupt(const DeferredInterrupt&) = delete;
  DeferredInterrupt& operator=(const DeferredInterrupt&) = delete;

  // A signal has come since construction. Async-signal-safe to read; any thread.
  bool pending() const;
  // When a signal has come: restores the previous dispositions and raises it again, which
  // ends the process unless the previous disposition handles it (then returns).
  // Otherwise returns at once.
  void deliverPending();
};

}  // namespace qz
