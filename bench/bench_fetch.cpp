// Fetching a 100 MB body over loopback, side by side with the curl command line in one
// run: Transfer::OpenURL (the whole body in memory) and the whole `qz fetch` (GetString:
// fetch, decode as UTF-8, print) against `curl -s -o /dev/null` on the same URL. Prints
// the best and median wall time of each over several rounds, and the ratios.
// Usage: build/bin/bench_fetch [ROUNDS]   (default 5; curl must be installed)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/transfer.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/testing/http_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double threadCpu() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Runs a program with stdout on /dev/null and adds its CPU time to cpu; false when it
// cannot be started or fails.
bool run(const std::vector<std::string>& argv, double& cpu) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  cpu += seconds(u.ru_utime) + seconds(u.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  std::string name;
  std::vector<double> wall, cpu;
};

// Times f, which adds the CPU time of what it runs to its argument.
void measure(Times& t, const std::function<void(double&)>& f) {
  auto start = Clock::now();
  double cpu = 0;
  f(cpu);
  t.wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  t.cpu.push_back(cpu);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // Lottery lines with Chinese text: a third of the bytes are 3-byte sequences.
  const std::string line = "双色球 第2024001期 开奖号码 03 07 12 18 25 31 + 09\n";
  std::string body;
  body.reserve(100u << 20);
  while (body.size() + line.size() <= (100u << 20)) body += line;
  qz::testing::HttpServer server;
  server.route("/body", qz::testing::Route::text(body));
  const std::string url = server.url("/body");
  const std::string qz = qz::joinPath(qz::Platform::current().programFolder(), "qz");
  std::printf("body: %zu bytes at %s\n", body.size(), url.c_str());

  Times open{"Transfer::OpenURL", {}, {}}, fetch{"qz fetch > /dev/null", {}, {}},
      curl{"curl -s -o /dev/null", {}, {}};
  auto transfer = qz::net::Transfer::create();
  for (int r = 0; r <= rounds; ++r) {  // round 0 warms up and checks
    Times* sink = r == 0 ? nullptr : &open;
    Times scratch;
    measure(sink ? *sink : scratch, [&](double& cpu) {
      double before = threadCpu();
      auto got = transfer->OpenURL(qz::fromUtf8(url));
      cpu += threadCpu() - before;
      if (got.size() != body.size()) std::abort();
    });
    measure(r == 0 ? scratch : curl, [&](double& cpu) {
      if (!run({"curl", "-s", "-o", "/dev/null", url}, cpu)) {
        std::fprintf(stderr, "curl failed (is it installed?)\n");
        std::exit(1);
      }
    });
    measure(r == 0 ? scratch : fetch, [&](double& cpu) {
      if (!run({qz, "fetch", url}, cpu)) {
        std::fprintf(stderr, "qz fetch failed\n");
        std::exit(1);
      }
    });
  }
  std::printf("%d rounds, medians:\n", rounds);
  for (const Times* t : {&curl, &open, &fetch})
    std::printf("  %-24s %7.3f s wall  %7.3f s cpu\n", t->name.c_str(), median(t->wall),
                median(t->cpu));
  auto ratio = [&](const char* what, const Times& t, double target) {
    std::printf("ratio %-18s %5.2fx wall  %5.2fx cpu   (target %.1fx)\n", what,
                median(t.wall) / median(curl.wall), median(t.cpu) / median(curl.cpu), target);
  };
  ratio("OpenURL / curl:", open, 1.5);
  ratio("qz fetch / curl:", fetch, 3);
  return 0;
}
