// The POSIX platform's event loop, files and process facts (through the standard
// headless backend), and the recording test double.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/testing/expect_error.h"
#include "platform/testing/recording_platform.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/headless/headless_platform.h"

namespace qz {
namespace {

using testing::TempDir;

// The handler calls doEvents itself, and maxDepth staying at 1 shows the loop does not start a
// timer that is already running. sleep lets the timer fall due without running the loop, so ticks
// stays 0 until doEvents.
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
  // waitUntil runs the loop until the predicate holds, returning true, or until the 5000 ms
  // deadline passes.
  EXPECT_TRUE(p.waitUntil([&] { return ticks >= 3; }, 5000));
  p.stopTimer(id);
  int before = ticks;
  p.sleep(5);
  p.doEvents();
  EXPECT_EQ(ticks, before);
}

// A predicate that never holds makes waitUntil return false, and only after tickMs has moved at
// least the full 50 ms.
TEST(HeadlessPlatform, WaitUntilHonoursTheDeadline) {
  HeadlessPlatform p;
  int64_t start = p.tickMs();
  EXPECT_FALSE(p.waitUntil([] { return false; }, 50));
  EXPECT_GE(p.tickMs() - start, 50);
}

// The watch is on the pipe's read end for POLLIN. An empty pipe gives no callback; once a byte is
// written, the callback runs from inside the loop. The watch is removed before the descriptors are
// closed.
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

// throttleSetting starts at -1. After setThrottle(0), twenty throttle(50) calls finish in under
// 500 ms, so the requested pauses are skipped rather than slept.
TEST(HeadlessPlatform, ThrottleIsASetting) {
  HeadlessPlatform p;
  EXPECT_EQ(p.throttleSetting(), -1);
  p.setThrottle(0);
  int64_t start = p.tickMs();
  for (int i = 0; i < 20; ++i) p.throttle(50);
  EXPECT_LT(p.tickMs() - start, 500);  // not 20 x 50 ms
}

// readFile's second argument true creates a missing file and returns its empty contents. Both
// readFile and deleteFile raise 53 for a missing file and 76 for a missing folder on the path, and
// reading a folder raises 75.
TEST(HeadlessPlatform, FileErrorsMapToVbNumbers) {
  TempDir dir;
  HeadlessPlatform p;
  expectError(53, [&] { return p.readFile(dir.path() + "/missing", false); });
  expectError(76, [&] { return p.readFile(dir.path() + "/nofolder/x", false); });
  expectError(76, [&] { return p.newWritableFile(dir.path() + "/nofolder/x"); });
  expectError(75, [&] { return p.readFile(dir.path(), false); });
  EXPECT_EQ(p.readFile(dir.path() + "/new", true), "");
  EXPECT_TRUE(p.fileExists(dir.path() + "/new"));
  EXPECT_FALSE(p.fileExists(dir.path()));  // a folder is not a file
  expectError(53, [&] { p.deleteFile(dir.file("missing")); });
  expectError(76, [&] { p.deleteFile(dir.file("nofolder/x")); });
}

// atomicReplace with empty content creates each file. Names sort by character, not by number, so
// "b.tmp-10" precedes "b.tmp-2"; the second argument keeps only names beginning with it. A missing
// path and a regular file both raise 76.
TEST(HeadlessPlatform, ListFolderIsSortedAndRefusesAMissingFolder) {
  TempDir dir;
  HeadlessPlatform p;
  for (const char* name : {"b.tmp-2", "a.tmp-1", "b.tmp-10", "other"})
    p.atomicReplace(dir.file(name), "");
  EXPECT_EQ(p.listFolder(dir.path(), ""),
            (std::vector<std::string>{"a.tmp-1", "b.tmp-10", "b.tmp-2", "other"}));
  EXPECT_EQ(p.listFolder(dir.path(), "b."), (std::vector<std::string>{"b.tmp-10", "b.tmp-2"}));
  expectError(76, [&] { return p.listFolder(dir.file("missing"), ""); });
  expectError(76, [&] { return p.listFolder(dir.file("other"), ""); });  // not a folder
}

// Both this process and pid 1 are reported alive. Pid 0, -1, a pid beyond any running process and
// 2^40 are reported dead.
TEST(HeadlessPlatform, ProcessFacts) {
  HeadlessPlatform p;
  EXPECT_EQ(p.processId(), static_cast<int64_t>(getpid()));
  EXPECT_TRUE(p.processAlive(p.processId()));
  EXPECT_TRUE(p.processAlive(1));
  for (int64_t pid : {int64_t{0}, int64_t{-1}, int64_t{999999999}, int64_t{1} << 40})
    EXPECT_FALSE(p.processAlive(pid)) << pid;
  EXPECT_GT(p.availableMemory(), 0u);
}

// Only the existing shared library at a full path loads, and loading it a second time also returns
// true. A bare name, a missing file, a folder, a text file and a FIFO all return false.
TEST(HeadlessPlatform, LoadLibraryTakesOnlyARegularFileAtAnAbsolutePath) {
  TempDir dir;
  HeadlessPlatform p;
  const std::string lib = p.programFolder() + "/libqztestlib.so";
  ASSERT_TRUE(p.fileExists(lib));
  EXPECT_FALSE(p.loadLibrary("libqztestlib.so"));  // a bare name would make dlopen search
  EXPECT_FALSE(p.loadLibrary(dir.file("missing.so")));
  EXPECT_FALSE(p.loadLibrary(dir.path()));
  p.atomicReplace(dir.file("text.so"), "not a library");
  EXPECT_FALSE(p.loadLibrary(dir.file("text.so")));
  ASSERT_EQ(mkfifo((dir.file("fifo.so")).c_str(), 0600), 0);
  EXPECT_FALSE(p.loadLibrary(dir.file("fifo.so")));  // returns instead of blocking on the open
  EXPECT_TRUE(p.loadLibrary(lib));
  EXPECT_TRUE(p.loadLibrary(lib));  // already loaded
}

// Fails the append of one chosen file, as a full disk would.
class FailingWrites : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  // When failNext is set, the real file is still created through the wrapped platform, and the
  // returned file raises kDiskFull on append. failNext is cleared first, so only one call fails.
  std::unique_ptr<WritableFile> newWritableFile(const std::string& path,
                                                const NewFileOptions& options = {}) override {
    struct Failing : WritableFile {
      void append(std::string_view) override { raise(err::kDiskFull); }
      void sync() override {}
      void close() override {}
    };
    if (failNext) {
      failNext = false;
      PlatformWrapper::newWritableFile(path, options);  // the temporary exists, then the write fails
      return std::make_unique<Failing>();
    }
    return PlatformWrapper::newWritableFile(path, options);
  }
  bool failNext = false;
};

// The failing replace raises 61 and leaves both the old content and no "CFFile.dll.tmp-" file
// behind. The next replace through the same wrapper succeeds.
TEST(Platform, AtomicReplaceKeepsTheOldContentOnFailure) {
  TempDir dir;
  HeadlessPlatform real;
  FailingWrites p(real);
  std::string path = dir.path() + "/CFFile.dll";
  p.atomicReplace(path, "old");
  EXPECT_EQ(p.readFile(path, false), "old");
  p.failNext = true;
  expectError(61, [&] { p.atomicReplace(path, "new"); });
  EXPECT_EQ(p.readFile(path, false), "old");
  EXPECT_EQ(p.listFolder(dir.path(), "CFFile.dll.tmp-").size(), 0u);
  p.atomicReplace(path, "new");
  EXPECT_EQ(p.readFile(path, false), "new");
}

// Reports chosen process ids as alive.
class AliveProcesses : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  // Records every pid it is asked about, and reports the chosen pid alive on top of the wrapped
  // platform's answer.
  bool processAlive(int64_t pid) override {
    asked.push_back(pid);
    return pid == alive || PlatformWrapper::processAlive(pid);
  }
  int64_t alive = 0;
  std::vector<int64_t> asked;
};

// removeStaleTemporaries asks only about names of the form path.tmp-pid-n. The "x1" name and a
// file with another base name are never asked about, so asked holds exactly two pids. A stale file
// stays while its pid is said to be alive and is removed once it is not.
TEST(Platform, StaleTemporariesOfDeadProcessesAreRemoved) {
  TempDir dir;
  HeadlessPlatform real;
  AliveProcesses p(real);
  std::string path = dir.file("CFFile.dll");
  // A pid far beyond pid_max belongs to no process; our own pid is alive.
  std::string stale = path + ".tmp-999999999-0";
  std::string live = path + ".tmp-" + std::to_string(getpid()) + "-77";
  std::string odd = path + ".tmp-x1-0", other = dir.file("other.tmp-999999999-0");
  for (const auto& f : {stale, live, odd, other}) p.atomicReplace(f, "x");
  p.alive = 999999999;  // the platform says the stale one's process still runs
  p.removeStaleTemporaries(path);
  EXPECT_TRUE(p.fileExists(stale));
  // Sorted so the check does not depend on the order in which the folder was read.
  std::sort(p.asked.begin(), p.asked.end());
  EXPECT_EQ(p.asked, (std::vector<int64_t>{getpid(), 999999999}));
  p.alive = 0;
  p.removeStaleTemporaries(path);
  EXPECT_FALSE(p.fileExists(stale));
  for (const auto& f : {live, odd, other}) EXPECT_TRUE(p.fileExists(f)) << f;
}

// ScopedPlatform installs rec as current for its lifetime and restores the previous platform when
// it is destroyed. It is declared after rec, so it is destroyed first, before rec goes away.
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

// Each call is logged as a line of text. messageBox answers OK to the information box and No to
// the yes/no box and logs title|text|style. The progress value 7 is clamped to the maximum 3 and
// logged as 3. The timer fires once, in the first doEvents, and not after stopTimer.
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
