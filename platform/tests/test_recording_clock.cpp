// The recording platform's manual clock: timers fire when the clock reaches them, in
// order, and waitUntil blocks in the real poll until I/O or the next timer.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/testing/recording_platform.h"
#include "platform/ui/headless/headless_platform.h"

namespace qz {
namespace {

TEST(ManualClock, AdvanceFiresTimersInDueOrderAtTheirTimes) {
  testing::RecordingPlatform rec;
  rec.useManualClock();
  rec.clock = makeDate(2011, 1, 2, 16, 5, 0);
  std::vector<std::string> fired;
  auto note = [&](const char* name) {
    fired.push_back(std::string(name) + "@" + std::to_string(rec.tickMs()) + " " +
                    toUtf8(dateToText(rec.now())));
  };
  TimerId slow = rec.startTimer(5000, [&] { note("5000"); });
  TimerId fast = rec.startTimer(1000, [&] { note("1000"); });
  rec.doEvents();  // nothing is due yet
  EXPECT_TRUE(fired.empty());
  rec.advance(999);
  EXPECT_TRUE(fired.empty());
  rec.advance(5001);
  EXPECT_EQ(fired, (std::vector<std::string>{
                       "1000@1000 2011-01-02 16:05:01", "1000@2000 2011-01-02 16:05:02",
                       "1000@3000 2011-01-02 16:05:03", "1000@4000 2011-01-02 16:05:04",
                       "5000@5000 2011-01-02 16:05:05", "1000@5000 2011-01-02 16:05:05",
                       "1000@6000 2011-01-02 16:05:06"}));
  EXPECT_EQ(rec.tickMs(), 6000);
  rec.stopTimer(slow);
  rec.stopTimer(fast);
}

TEST(ManualClock, WaitUntilWakesForIoAndForTheNextTimer) {
  HeadlessPlatform real;
  testing::RecordingPlatform rec(real);
  rec.useManualClock();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  bool read = false;
  WatchId w = rec.watchFd(fds[0], POLLIN, [&](short) {
    char c;
    read = ::read(fds[0], &c, 1) == 1;
  });
  bool written = false;
  rec.startTimer(30, [&] { written = ::write(fds[1], "x", 1) == 1; });
  // The timer falls due while waiting (real time passes), then its write wakes the poll.
  EXPECT_TRUE(rec.waitUntil([&] { return read; }, -1));
  EXPECT_TRUE(written);
  EXPECT_GE(rec.tickMs(), 30);
  // A deadline with nothing to do: the clock moves to it exactly.
  int64_t before = rec.tickMs();
  EXPECT_FALSE(rec.waitUntil([] { return false; }, 20));
  EXPECT_EQ(rec.tickMs(), before + 20);
  rec.unwatchFd(w);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace qz
