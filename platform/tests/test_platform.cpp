// The headless platform's event loop and files, and the recording test double.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing/recording_platform.h"
#include "platform/tests/expect_error.h"
#include "platform/ui/headless/headless_platform.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/qzplatformXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(HeadlessPlatform, TimersFireOnlyInsideTheLoopAndNeverReenter) {
  HeadlessPlatform p;
  int ticks = 0, depth = 0, maxDepth = 0;
  TimerId id = p.startTimer(1, [&] {
    ++ticks;
    maxDepth = std::max(maxDepth, ++depth);
    p.doEvents();  // a handler that runs the loop must not run itself again
    --depth;
  });
  p.sleep(5);
  EXPECT_EQ(ticks, 0);  // due, but nothing runs outside the loop
  p.doEvents();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_TRUE(p.waitUntil([&] { return ticks >= 3; }, 5000));
  p.stopTimer(id);
  int before = ticks;
  p.sleep(5);
  p.doEvents();
  EXPECT_EQ(ticks, before);
}

TEST(HeadlessPlatform, WaitUntilHonoursTheDeadline) {
  HeadlessPlatform p;
  int64_t start = p.tickMs();
  EXPECT_FALSE(p.waitUntil([] { return false; }, 50));
  EXPECT_GE(p.tickMs() - start, 50);
}

TEST(HeadlessPlatform, WatchedDescriptorsRunInTheLoop) {
  HeadlessPlatform p;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  bool ready = false;
  WatchId w = p.watchFd(fds[0], POLLIN, [&](short) { ready = true; });
  p.doEvents();
  EXPECT_FALSE(ready);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_TRUE(p.waitUntil([&] { return ready; }, 2000));
  p.unwatchFd(w);
  close(fds[0]);
  close(fds[1]);
}

TEST(HeadlessPlatform, ThrottleIsASetting) {
  HeadlessPlatform p;
  EXPECT_EQ(p.throttleSetting(), -1);
  p.setThrottle(0);
  int64_t start = p.tickMs();
  for (int i = 0; i < 20; ++i) p.throttle(50);
  EXPECT_LT(p.tickMs() - start, 500);  // not 20 x 50 ms
}

TEST(HeadlessPlatform, FileErrorsMapToVbNumbers) {
  TempDir dir;
  HeadlessPlatform p;
  expectError(53, [&] { return p.readFile(dir.path + "/missing", false); });
  expectError(76, [&] { return p.readFile(dir.path + "/nofolder/x", false); });
  expectError(76, [&] { return p.newWritableFile(dir.path + "/nofolder/x"); });
  expectError(75, [&] { return p.readFile(dir.path, false); });
  EXPECT_EQ(p.readFile(dir.path + "/new", true), "");
  EXPECT_TRUE(p.fileExists(dir.path + "/new"));
}

// Fails the append of one chosen file, as a full disk would.
class FailingWrites : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  std::unique_ptr<WritableFile> newWritableFile(const std::string& path) override {
    struct Failing : WritableFile {
      void append(std::string_view) override { raise(err::kDiskFull); }
      void sync() override {}
      void close() override {}
    };
    if (failNext) {
      failNext = false;
      PlatformWrapper::newWritableFile(path);  // the temporary exists, then the write fails
      return std::make_unique<Failing>();
    }
    return PlatformWrapper::newWritableFile(path);
  }
  bool failNext = false;
};

TEST(Platform, AtomicReplaceKeepsTheOldContentOnFailure) {
  TempDir dir;
  HeadlessPlatform real;
  FailingWrites p(real);
  std::string path = dir.path + "/CFFile.dll";
  p.atomicReplace(path, "old");
  EXPECT_EQ(p.readFile(path, false), "old");
  p.failNext = true;
  expectError(61, [&] { p.atomicReplace(path, "new"); });
  EXPECT_EQ(p.readFile(path, false), "old");
  EXPECT_EQ(p.listFolder(dir.path, "CFFile.dll.tmp-").size(), 0u);
  p.atomicReplace(path, "new");
  EXPECT_EQ(p.readFile(path, false), "new");
}

TEST(Platform, StaleTemporariesOfDeadProcessesAreRemoved) {
  TempDir dir;
  HeadlessPlatform p;
  std::string path = dir.path + "/CFFile.dll";
  // A pid far beyond pid_max belongs to no process; our own pid is alive.
  std::string stale = path + ".tmp-999999999-0";
  std::string live = path + ".tmp-" + std::to_string(getpid()) + "-77";
  for (const auto& f : {stale, live}) p.atomicReplace(f, "x");
  p.removeStaleTemporaries(path);
  EXPECT_FALSE(p.fileExists(stale));
  EXPECT_TRUE(p.fileExists(live));
}

TEST(Platform, InstallAndRestore) {
  Platform& before = Platform::current();
  {
    testing::RecordingPlatform rec;
    ScopedPlatform scope(rec);
    EXPECT_EQ(&Platform::current(), &rec);
  }
  EXPECT_EQ(&Platform::current(), &before);
  EXPECT_GT(before.availableMemory(), 0u);
}

TEST(RecordingPlatform, RecordsUserInterfaceCallsInOrder) {
  testing::RecordingPlatform rec;
  int ticks = 0;
  TimerId t = rec.startTimer(100, [&] { ++ticks; });
  rec.doEvents();
  rec.throttle(50);
  rec.sleep(6000);
  EXPECT_EQ(rec.messageBox(u"排列数应在范围[3,10]！", u"提示", msgbox::kInformation), msgbox::kOk);
  EXPECT_EQ(rec.messageBox(u"Install?", u"qz", msgbox::kYesNo), msgbox::kNo);
  {
    auto w = rec.createWindow(WindowSpec{});
    w->setProgressMin(1);
    w->setProgressMax(3);
    w->setProgressValue(7);  // clamped
    EXPECT_EQ(w->progressValue(), 3.0f);
  }
  rec.stopTimer(t);
  rec.doEvents();
  EXPECT_EQ(ticks, 1);
  std::vector<std::string> want = {"startTimer 100",
                                   "doEvents",
                                   "timer",
                                   "throttle 50",
                                   "sleep 6000",
                                   "messageBox 提示|排列数应在范围[3,10]！|64",
                                   "messageBox qz|Install?|4",
                                   "window.create",
                                   "window.min 1",
                                   "window.max 3",
                                   "window.value 3",
                                   "window.close",
                                   "stopTimer",
                                   "doEvents"};
  EXPECT_EQ(rec.events(), want);
}

}  // namespace
}  // namespace qz
