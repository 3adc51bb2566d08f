// The store under real processes: writers killed with SIGKILL at random moments, and
// writers (processes or threads) changing the store at the same time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "conf/config_store.h"
#include "conf/tests/support.h"
#include "platform/platform.h"
#include "platform/testing/temp_dir.h"

namespace qzconf {
namespace {

using namespace qzconf::testing;
using namespace qz::testing;
using qz::Text;

Text number(long n) {
  return qz::fromAscii(std::to_string(n));
}

// A large configuration (about 1 MB on disk) whose first entry is Gen=gen and whose
// other entries depend on fill, so that texts of two generations differ throughout.
Text configuration(long gen, long fill) {
  Text t = u"Gen=" + number(gen);
  for (int i = 0; i < 25000; ++i) t += u"@键" + number(i) + u"=值 " + number(fill % 97 + i);
  return t;
}
// The writer saves odd generations whole and reaches even ones by changing Gen alone.
Text generation(long g) {
  return configuration(g, g % 2 ? g : g - 1);
}

// Runs body in a child process; the child exits 0 when body returns, 1 when it throws.
template <class F>
pid_t spawn(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    int status = 0;
    try {
      body();
    } catch (...) {
      status = 1;
    }
    _exit(status);
  }
  return pid;
}

int exitStatus(pid_t pid) {
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(StoreProcesses, AWriterKilledAtAnyMomentLeavesAWholeText) {
  TempDir dir;
  const std::string path = dir.file("CFFile.dll");
  ConfigStore(path).save(generation(0));
  std::mt19937 rng(2011);
  long reached = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t child = spawn([&] {
      ConfigStore store(path);
      for (long g = reached + 1;; ++g) {
        if (g % 2)
          store.save(generation(g));
        else
          store.put(u"Gen", number(g));
      }
    });
    ASSERT_GT(child, 0);
    // The writer is nearly always inside a write, so most kills land in one; the
    // longer waits let it finish some on a busy machine.
    usleep(std::uniform_int_distribution<useconds_t>(0, 120000)(rng));
    kill(child, SIGKILL);
    exitStatus(child);

    Text text = ConfigStore(path).text();
    ASSERT_EQ(text.compare(0, 4, u"Gen="), 0) << "round " << round;
    long g = std::stol(qz::toUtf8(text.substr(4, text.find(u'@') - 4)));
    ASSERT_GE(g, reached) << "round " << round;
    ASSERT_TRUE(text == generation(g)) << "round " << round << ": a mixed or cut text";
    reached = g;
  }
  EXPECT_GT(reached, 0) << "the writers made no progress";
  // Killed writers leave temporaries; the next write clears them.
  ConfigStore(path).put(u"Gen", number(reached + 1));
  EXPECT_TRUE(qz::Platform::current().listFolder(dir.path(), "CFFile.dll.tmp-").empty());
}

// Each writer sets its own keys twice; every key ends with its second value.
void concurrentWriters(bool processes) {
  TempDir dir;
  const std::string path = dir.file("CFFile.dll");
  constexpr int kWriters = 4, kKeys = 40;
  auto key = [](int w, int k) { return u"W" + number(w) + u"K" + number(k); };
  auto write = [&](int w) {
    ConfigStore store(path);
    for (int k = 0; k < kKeys; ++k) store.put(key(w, k), u"first");
    for (int k = 0; k < kKeys; ++k) store.put(key(w, k), u"last " + number(k));
  };
  if (processes) {
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) children.push_back(spawn([&, w] { write(w); }));
    for (pid_t c : children) EXPECT_EQ(exitStatus(c), 0);
  } else {
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) threads.emplace_back(write, w);
    for (auto& t : threads) t.join();
  }
  ConfigStore store(path);
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store.read(key(w, k)), u"last " + number(k));
  Text text = store.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), u'@'), kWriters * kKeys - 1);
}

TEST(StoreProcesses, ConcurrentProcessesLoseNoChange) {
  concurrentWriters(true);
}

TEST(StoreProcesses, ConcurrentThreadsLoseNoChange) {
  concurrentWriters(false);
}

}  // namespace
}  // namespace qzconf
