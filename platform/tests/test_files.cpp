// The POSIX file layer under attack: temporaries that cannot be redirected, modes and
// owners kept by a replacement, links followed only when their owner is trusted,
// non-regular files refused, reads bounded by memory, locks waited for with a bound,
// and path texts that UTF-8 cannot carry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/automation/error.h"
#include "platform/paths.h"
#include "platform/testing/as_user.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/headless/headless_platform.h"

namespace qz {
namespace {

using testing::TempDir;

// lstat reports a link itself rather than its target, which the S_ISLNK checks need. On failure
// the error is recorded and a zero mode returned.
mode_t modeOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// A folder that every user may write, as /tmp is: sticky and 01777.
void openToEveryone(const TempDir& dir) {
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
}

// -1 keeps the existing mode bits, even an unusual 0604; any other value replaces them.
TEST(FileLayer, ReplacementKeepsTheModeOrSetsTheOneAsked) {
  struct Case {
    mode_t before;
    int32_t asked;
    mode_t after;
  } cases[] = {
      {0600, -1, 0600}, {0640, -1, 0640}, {0755, -1, 0755}, {0604, -1, 0604},
      {0644, 0755, 0755}, {0600, 0700, 0700},
  };
  HeadlessPlatform p;
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir.write("store", "old");
    ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    p.atomicReplace(path, "new", c.asked);
    EXPECT_EQ(dir.read("store"), "new");
    EXPECT_EQ(modeOf(path) & 07777, c.after) << std::oct << c.before << " " << c.asked;
  }
  // A new file gets what the umask leaves of 0666.
  TempDir dir;
  // The umask is restored right away, so later files in the process are not affected.
  mode_t old = ::umask(027);
  p.atomicReplace(dir.file("fresh"), "x");
  ::umask(old);
  EXPECT_EQ(modeOf(dir.file("fresh")) & 07777, 0640u);
}

// A root process replaces a file owned by nobody. The owner, group and 0600 mode must all survive.
TEST(FileLayer, ReplacementKeepsTheOwnerWhenTheWriterMay) {
  if (!testing::canSwitchUser()) GTEST_SKIP() << "needs root to own files as another user";
  HeadlessPlatform p;
  TempDir dir;
  std::string path = dir.write("store", "old");
  ASSERT_EQ(::chown(path.c_str(), testing::nobodyUid(), testing::nobodyGid()), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  p.atomicReplace(path, "new");
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, testing::nobodyUid());
  EXPECT_EQ(st.st_gid, testing::nobodyGid());
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// In a folder everyone may write, nobody plants 64 links to the victim. After three replacements
// the store holds the last content and the victim is untouched.
TEST(FileLayer, PlantedTemporariesNeverRedirectTheWrite) {
  HeadlessPlatform p;
  TempDir dir;
  openToEveryone(dir);
  std::string victim = dir.write("victim", "secret");
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  std::string store = dir.file("store");
  // Another user plants links under every name of the old scheme ("<name>.tmp-<pid>-<n>").
  int planted = testing::runAsNobody([&] {
    for (int n = 0; n < 64; ++n) {
      // runAsNobody runs in a child, so getppid gives this test process's pid, the one the old
      // names used.
      std::string name = store + ".tmp-" + std::to_string(::getppid()) + "-" + std::to_string(n);
      if (::symlink(victim.c_str(), name.c_str()) != 0) return 1;
    }
    return 0;
  });
  ASSERT_EQ(planted, 0);
  for (int i = 0; i < 3; ++i) p.atomicReplace(store, "mine " + std::to_string(i));
  EXPECT_EQ(dir.read("store"), "mine 2");
  EXPECT_EQ(dir.read("victim"), "secret");
  // An exclusive creation refuses a name that exists, a link to nowhere included.
  ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("link").c_str()), 0);
  NewFileOptions exclusive;
  exclusive.exclusive = true;
  expectError(58, [&] { return p.newWritableFile(dir.file("link"), exclusive); });
  expectError(58, [&] { return p.newWritableFile(victim, exclusive); });
  EXPECT_FALSE(p.fileExists(dir.file("nowhere")));
  EXPECT_EQ(dir.read("victim"), "secret");
}

// Both a link and a chain of links are written at their final file, and a dangling link creates
// its target; each name stays a link and real keeps 0600. A link planted by nobody in a sticky
// folder everyone may write raises 70 instead.
TEST(FileLayer, LinksAreReplacedAtTheirFileOnlyWhenTheirOwnerIsTrusted) {
  HeadlessPlatform p;
  TempDir dir;
  std::string real = dir.write("real", "old");
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("real", dir.file("link").c_str()), 0);
  ASSERT_EQ(::symlink("link", dir.file("chain").c_str()), 0);
  ASSERT_EQ(::symlink("absent", dir.file("dangling").c_str()), 0);
  struct Case {
    const char* name;
    const char* content;
    const char* file;  // where the content lands
  } cases[] = {{"link", "one", "real"}, {"chain", "two", "real"}, {"dangling", "three", "absent"}};
  for (const Case& c : cases) {
    p.atomicReplace(dir.file(c.name), c.content);
    EXPECT_TRUE(S_ISLNK(modeOf(dir.file(c.name)))) << c.name << " must stay a link";
    EXPECT_EQ(dir.read(c.file), c.content) << c.name;
  }
  EXPECT_EQ(modeOf(real) & 07777, 0600u);

  // A link another user planted in a folder everyone may write is refused.
  if (!testing::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
  TempDir open;
  openToEveryone(open);
  std::string victim = open.write("victim", "secret");
  std::string store = open.file("store");
  ASSERT_EQ(testing::runAsNobody([&] { return ::symlink(victim.c_str(), store.c_str()); }), 0);
  expectError(70, [&] { p.atomicReplace(store, "mine"); });
  EXPECT_EQ(open.read("victim"), "secret");
  EXPECT_TRUE(S_ISLNK(modeOf(store)));
}

// A FIFO, a folder and a link to a device all raise 75, for reading and for replacing. The FIFO
// stays as it was, and no temporary named after it is left in the folder.
TEST(FileLayer, TargetsThatAreNotRegularFilesAreRefused) {
  HeadlessPlatform p;
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("/dev/null", dir.file("device").c_str()), 0);
  for (const char* name : {"fifo", "folder", "device"}) {
    SCOPED_TRACE(name);
    expectError(75, [&] { p.atomicReplace(dir.file(name), "x"); });
    expectError(75, [&] { return p.readFile(dir.file(name), false); });
  }
  EXPECT_TRUE(S_ISFIFO(modeOf(dir.file("fifo"))));
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
  expectError(75, [&] { return p.readFile("/dev/zero", false); });
  EXPECT_EQ(p.listFolder(dir.path(), "fifo.tmp").size(), 0u);
}

// A platform with as little memory as a test wants.
class SmallMemory : public HeadlessPlatform {
 public:
  // Reports whatever bytes holds, 1000 unless a test changes it.
  uint64_t availableMemory() override { return bytes; }
  uint64_t bytes = 1000;
};

// The bound is inclusive: 1000 bytes read and 1001 raise 7. readInput stops /dev/zero at the bound
// instead of reading forever. Unlike readFile, it accepts a FIFO.
TEST(FileLayer, ReadsStopAtTheMemoryBound) {
  SmallMemory p;
  TempDir dir;
  std::string big = dir.write("big", std::string(1001, 'x'));
  std::string fits = dir.write("fits", std::string(1000, 'x'));
  expectError(7, [&] { return p.readFile(big, false); });
  EXPECT_EQ(p.readFile(fits, false).size(), 1000u);
  expectError(7, [&] { return p.readInput("/dev/zero"); });
  expectError(7, [&] { return p.readInput(big); });
  expectError(75, [&] { return p.readInput(dir.path()); });
  // A FIFO the user names is read to its end.
  p.bytes = 1 << 20;
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until the reader opens it, so the writer needs its own
  // thread.
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "1 2 3\n", 6), 6);
    ::close(fd);
  });
  EXPECT_EQ(p.readInput(fifo), "1 2 3\n");
  writer.join();
}

// With create set, a link name raises 70 and its target is not made; a plain missing name is
// created empty.
TEST(FileLayer, CreatingOnReadNeverFollowsALink) {
  HeadlessPlatform p;
  TempDir dir;
  ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("store").c_str()), 0);
  expectError(70, [&] { return p.readFile(dir.file("store"), true); });
  EXPECT_FALSE(p.fileExists(dir.file("elsewhere")));
  EXPECT_EQ(p.readFile(dir.file("new"), true), "");
  EXPECT_TRUE(p.fileExists(dir.file("new")));
}

TEST(FileLayer, LocksAreWaitedForWithABoundAndNeverMadeThroughALink) {
  HeadlessPlatform p;
  TempDir dir;
  std::string lock = dir.file("store.lock");
  int64_t before = Platform::lockWaitMs();
  Platform::setLockWaitMs(150);
  {
    // An exclusive lock is taken with mode 0600. A shared request then waits 150 ms and raises 70
    // naming the path. Two shared locks can be held together.
    auto held = p.lockFile(lock, true, 0600);
    EXPECT_EQ(modeOf(lock) & 0777, 0600u);
    try {
      p.lockFile(lock, false);
      ADD_FAILURE() << "a held lock was granted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), 70);
      EXPECT_NE(e.description().find(fromUtf8(lock)), Text::npos) << e.what();
    }
  }
  auto shared1 = p.lockFile(lock, false), shared2 = p.lockFile(lock, false);
  Platform::setLockWaitMs(before);
  ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("link.lock").c_str()), 0);
  expectError(70, [&] { return p.lockFile(dir.file("link.lock"), true); });
  EXPECT_FALSE(p.fileExists(dir.file("elsewhere")));
  ASSERT_EQ(::mkfifo(dir.file("fifo.lock").c_str(), 0600), 0);
  expectError(75, [&] { return p.lockFile(dir.file("fifo.lock"), true); });
}

// Unpaired surrogates raise 52; empty text and an embedded NUL raise 75. A surrogate pair and CJK
// text must convert to UTF-8 and back unchanged.
TEST(FileLayer, PathTextsUtf8CannotCarryAreRefused) {
  struct Case {
    Text path;
    int error;  // 0: accepted
  } cases[] = {
      {u"a\xD800" u"b", 52}, {u"\xDC00", 52},    {u"x\xDBFF", 52},    {u"\xDC00\xD800", 52},
      {u"", 75},             {Text(u"a\0b", 3), 75}, {u"\xD83D\xDE00.txt", 0}, {u"中奖.dat", 0},
  };
  for (const Case& c : cases) {
    if (c.error)
      expectError(c.error, [&] { return pathFromText(c.path); });
    else
      EXPECT_EQ(fromUtf8(pathFromText(c.path)), c.path);
  }
}

// In a child running as nobody, RLIMIT_DATA is set to 64 MiB and availableMemory must not exceed
// it. The child returns 2 if setrlimit fails.
TEST(FileLayer, AvailableMemoryHonoursTheDataLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot map its shadow memory under a 64 MiB data limit";
#endif
  // In a child: the limit stays with it.
  int rc = testing::runAsNobody([] {
    rlimit rl{64u << 20, 64u << 20};
    if (::setrlimit(RLIMIT_DATA, &rl) != 0) return 2;
    HeadlessPlatform p;
    return p.availableMemory() <= (64u << 20) ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

}  // namespace
}  // namespace qz
