// Deferred interrupts: a signal only recorded while the guard lives, then delivered with
// its own effect; dispositions restored afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/interrupt.h"

namespace qz {
namespace {

TEST(DeferredInterrupt, RecordsThenDeliversTheSignal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DeferredInterrupt guard;
      if (guard.pending()) _exit(10);
      raise(signal);
      if (!guard.pending()) _exit(11);  // it did not stop the process, only was noted
      guard.deliverPending();
      _exit(12);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << " exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

TEST(DeferredInterrupt, ASecondSignalEndsTheProcessAtOnce) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DeferredInterrupt guard;
    raise(SIGINT);
    raise(SIGINT);
    _exit(10);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(DeferredInterrupt, LeavesIgnoredSignalsAndRestoresTheRest) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    {
      DeferredInterrupt guard;
      raise(SIGHUP);  // ignored before, so still ignored
      if (guard.pending()) _exit(10);
      guard.deliverPending();  // nothing pending: returns
    }
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    _exit(now.sa_handler == SIG_DFL ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qz
